// Text ranges of shapes as users and clients count them: a field counts as
// many characters as its displayed text has (shown positions), while the
// stored text counts it as one (stored positions). One walk of the stored
// text, on its character index, gives both, the run table of boundaries, the
// visible text of a range, the field a range is, and the moves by units.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/text/text_units.h"
#include "platform/kernel/memory.h"
#include "platform/types.h"

struct ObjectRef;

#pragma pack(push, 1)
// One boundary of the walk.
struct TextBoundaryRecord {
    WORD kind;    // 0 start, 1 end of a plain stretch, 2 end of a field
    WORD offset;  // byte offset in the stored text
    DWORD stored;
    DWORD shown;
};
#pragma pack(pop)
static_assert(sizeof(TextBoundaryRecord) == 12);
constexpr WORD kRunStart = 0, kRunPlain = 1, kRunField = 2;

constexpr WORD kErrTextInconsistent = 1110;
constexpr WORD kErrTextMemory = 3111;
constexpr WORD kErrTextUnit = 3133;

// Units of MoveForward and MoveBackward.
constexpr WORD kUnitCharRun = 1, kUnitParaRun = 2, kUnitTabRun = 3;
constexpr WORD kUnitWord = 10, kUnitSentence = 11;
constexpr WORD kUnitField = 20;

// The displayed text of a field from its four stored bytes.
using FieldTextFn = std::function<std::string(const BYTE* field)>;

class ShownText {
public:
    // 1110 when a field runs past the end of the text.
    WORD Walk(std::string_view bytes, const FieldTextFn& fieldText);

    LONG StoredCount() const { return chars_.Count(); }
    LONG ShownCount() const { return static_cast<LONG>(shownAt_.back()); }
    const std::vector<TextBoundaryRecord>& Runs() const { return runs_; }

    // A shown range pulled into the text and widened so that no field is
    // split, with the stored positions of its edges.
    void MapShown(LONG* first, LONG* last, LONG* storedFirst, LONG* storedLast) const;
    // A stored range pulled into the text, with the shown positions of its edges.
    void MapStored(LONG* first, LONG* last, LONG* shownFirst, LONG* shownLast) const;
    // Plain characters as stored, fields replaced by their displayed text.
    std::string VisibleText(LONG storedFirst, LONG storedLast) const;

    // A shown position inside a field maps to the field, or to the position
    // after it at the field's end or when asked; 1110 outside the text.
    WORD ShownToStored(LONG shown, bool atFieldEnd, LONG* stored) const;
    WORD StoredToShown(LONG stored, LONG* shown) const;
    // The byte offset of the stored text that a shown position falls on.
    WORD TextOffsetOf(LONG shown, WORD* offset) const;
    // True when the stored range is exactly one field, with its bytes less 32.
    bool FieldInfo(LONG storedFirst, LONG storedLast, bool* formula, BYTE* category, BYTE* code, BYTE* format) const;

    // The next (previous) field boundary or word or sentence start, as shown positions.
    WORD Move(LONG shown, WORD unit, bool forward, LONG* out) const;

private:
    bool IsField(LONG stored) const;
    std::string bytes_;
    TextChars chars_;
    std::vector<DWORD> shownAt_{0};  // per stored position, then the end
    std::vector<std::string> fieldTexts_;  // per stored position, empty for plain characters
    std::vector<LONG> fieldsAt_;           // the stored positions of the fields, in order
    bool singleBytes_ = true;              // every plain character is one byte
    std::vector<TextBoundaryRecord> runs_;
};

// The text positions (byte offsets) covered by the row-th run of a
// section's rows given by their counts; the last row runs to the end of the
// text and a lone row of count 0 covers it all. 1110 beyond the rows.
WORD RunBoundsOf(const std::vector<WORD>& counts, WORD row, LONG textLength, LONG* first, LONG* last);
// The end (forward) or start of the run that holds the text position.
LONG MoveByRuns(const std::vector<WORD>& counts, LONG textLength, LONG position, bool forward);

// ---- Shapes in open documents ----

// first and last are shown positions; the outputs the stored first and the
// stored position reached at last, the visible text (moveable global memory)
// and the run table (moveable memory of TextBoundaryRecord) when asked. A shape
// without text gives all zeros.
WORD MapTextRange(const ObjectRef* shape, LONG* first, LONG* last, LONG* storedFirst, LONG* storedLast,
                  HGLOBAL* text, HGLOBAL* runs);
// The twin with stored positions in and shown positions out.
WORD GetShapeText(const ObjectRef* shape, LONG* first, LONG* last, LONG* shownFirst, LONG* shownCount,
                  HGLOBAL* text, HGLOBAL* runs);
LONG ShapeCharCount(const ObjectRef* shape);
// MapTextRange, then the byte offsets of the two edges in the stored text.
WORD TextByteRange(const ObjectRef* shape, LONG* first, LONG* last, WORD* firstOffset, WORD* lastOffset);
bool FieldInfoOfRange(const ObjectRef* shape, LONG first, LONG last, bool* formula, BYTE* category, BYTE* code,
                      BYTE* format);
// section 3 characters, 4 paragraphs, 5 tabs.
WORD RunBounds(const ObjectRef* shape, WORD section, WORD row, LONG* first, LONG* last);
WORD MoveForward(const ObjectRef* shape, LONG position, WORD unit, LONG* out);
WORD MoveBackward(const ObjectRef* shape, LONG position, WORD unit, LONG* out);
