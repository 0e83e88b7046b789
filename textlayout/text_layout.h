// Line layout of a shape's text: the text broken into lines at the width of
// its text block, every piece of one format on one line written as a text run
// record with its position, width and font in paper inches, measured with
// fonts realised on the document's reference device.
#pragma once

#include <cstddef>
#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "textlayout/font_cache.h"
#include "textlayout/text_layout_blocks.h"

#pragma pack(push, 1)
// A number cell as a row stores it.
struct CellValue {
    BYTE unit;
    double value;  // inches for lengths
};
struct TextBlockFormatRow {  // section 1, row 11
    CellValue leftMargin, rightMargin, topMargin, bottomMargin;
    BYTE verticalAlign;  // 0 top, 1 middle, 2 bottom
    BYTE background;     // colour index + 1; 0 and 255 none
};
struct CharRunRow {  // section 3
    WORD count;
    WORD font;
    BYTE colour;
    BYTE style;     // 1 bold, 2 italic, 4 underline, 8 small capitals
    BYTE caseForm;  // 0 normal, 1 all capitals, 2 initial capitals
    BYTE position;  // 0 normal, 1 superscript, 2 subscript
    BYTE unread[3];
    CellValue size;
};
struct ParaRunRow {  // section 4
    WORD count;
    CellValue firstIndent, leftIndent, rightIndent, lineSpacing, spaceBefore, spaceAfter;
    BYTE align;  // 0 left, 1 centre, 2 right, 3 justify, 4 force justify
};
struct TabStop {
    CellValue position;  // from the left margin
    BYTE align;          // 0 left, 1 centre, 2 right, 3 decimal, 4 comma
    BYTE unread;
};
struct TabsRunRow {  // section 5
    WORD count;
    BYTE stops;  // at most 10
    TabStop stop[10];
};
#pragma pack(pop)
static_assert(sizeof(TextBlockFormatRow) == 38);
static_assert(sizeof(CharRunRow) == 20);
static_assert(offsetof(CharRunRow, size) == 11);
static_assert(sizeof(ParaRunRow) == 57);
static_assert(sizeof(TabsRunRow) == 113);

constexpr BYTE kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2, kAlignJustify = 3, kAlignForceJustify = 4;
constexpr BYTE kTabDecimal = 3, kTabComma = 4;
constexpr BYTE kCaseAllCaps = 1, kCaseInitialCaps = 2;
constexpr BYTE kPositionSuper = 1, kPositionSub = 2;

// What the layout reads of a shape: its text and the rows of its run
// sections, in order (the rows as the inheritance chain supplies them).
struct TextSource {
    std::vector<BYTE> text;  // closed by a NUL; empty: no text
    TextBlockFormatRow format{};
    std::vector<CharRunRow> chars;
    std::vector<ParaRunRow> paras;
    std::vector<TabsRunRow> tabs;
    BlockRef* store = nullptr;  // for fields
    WORD shape = 0;
    BlockRef* page = nullptr;   // the page being displayed
    // The sheet's flag that its text holds fields as it stood when the text
    // was read (0 or 1); 255 not read.
    BYTE fieldsFlag = 255;
};

// A vector that takes the room its thread keeps for it and gives the room
// back when it goes, so that what is made label after label allocates once.
// Taken by swapping: one used inside another (a field's text laid out while
// a layout is made) takes an empty vector and gives back its own. Room past
// 64 KiB is not kept.
template <typename T>
class KeptRoom {
public:
    explicit KeptRoom(std::vector<T>* v) : v_(v) {
        v_->swap(Kept());
        v_->clear();
    }
    ~KeptRoom() {
        v_->clear();
        if (v_->capacity() * sizeof(T) > 65536) std::vector<T>().swap(*v_);
        v_->swap(Kept());
    }
    KeptRoom(const KeptRoom&) = delete;
    KeptRoom& operator=(const KeptRoom&) = delete;

private:
    static std::vector<T>& Kept() {
        thread_local std::vector<T> kept;
        return kept;
    }
    std::vector<T>* v_;
};

// The expansion of a text field, filled in by the fields at start-up; with
// nothing registered every field gives an empty text.
struct TextFieldServices {
    // Writes at most size - 1 bytes and a NUL.
    ErrorCode (*FormatTextField)(BlockRef* store, WORD shape, BYTE category, BYTE code, BYTE format, char* out,
                                 DWORD size, BlockRef* page);
};
void RegisterTextFieldServices(const TextFieldServices* services);
// A field's text into a 128-byte buffer (empty when it fails).
void FormatFieldText(const TextSource& source, const BYTE* field, char out[128]);

struct LayoutResult {
    BYTE verticalAlign;
    double heightUsed;
    double widthUsed;
    bool hasFields;
};

// The reference device and the font cache a layout measures with.
struct LayoutDevice {
    HDC dc;
    FontCacheCursor* fonts;
};

// pixels per inch x x + 0.5, truncated; lengths beyond the device's
// coordinate range (or not numbers) are held at its ends.
inline INT InchesToDevice(INT pixelsPerInch, double x) {
    double v = pixelsPerInch * x + 0.5;
    if (!(v >= -1e9)) return v > 0 ? 1000000000 : -1000000000;
    return v > 1e9 ? 1000000000 : static_cast<INT>(v);
}

// Breaks the text into lines at `width` paper inches, writing the run
// records under the open layout block (type 292). 103: the block is full;
// what was laid out so far is kept.
ErrorCode BreakTextIntoLines(BlockRef* layout, const TextSource& source, const LayoutDevice& device, double width,
                             LayoutResult* result);
// Moves every run down for middle and bottom alignment.
ErrorCode ApplyVerticalAlign(BlockRef* layout, BYTE align, double height, double heightUsed);
// Lays the text out at the text block's size (drawing units) times the scale.
ErrorCode LayOutTextBlock(BlockRef* layout, const TextSource& source, const LayoutDevice& device, double width,
                          double height, double scale, LayoutResult* result);
// Measures a text: laid out at `width` drawing units (clamped to 0 .. 52
// paper inches) in a block of its own, deleted after; the width and height
// used in drawing units.
ErrorCode LayoutText(const TextSource& source, const LayoutDevice& device, double width, double scale,
                     double* outWidth, double* outHeight);

// A run record and its bytes, read from a layout block.
struct TextRunView {
    TextRunRecord* record;  // in place, valid until the next store change
    const BYTE* bytes;
    DWORD length;
};
DWORD TextRunCount(BlockRef* layout);
bool TextRunAt(BlockRef* layout, DWORD index, TextRunView* out);
