// The Chars object: a range [Begin, End) of one shape's text as clients
// count it (a field counts as the characters it shows). It reads the text
// through the text-range services and changes nothing itself: every edit
// first makes the range the text selection of the object's session
// (request 739), then sends the request of the matching text command, so
// that the command works on exactly that range, with undo.
#pragma once

#include <string>

#include "automation/base/document_content_object.h"
#include "automation/base/model_objects.h"
#include "automation/base/request_codes.h"
#include "platform/oleaut/typeinfo.h"
#include "shell/actions/formula_actions.h"

constexpr DWORD kObjectTypeChars = 5;
constexpr IID IID_PlexaChars = {0x000D0702, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
extern const InterfaceTable kCharsTable;  // 31 members in slot order

constexpr WORD kErrAutoBadCell = 1205;

// The range as the select request takes it.
#pragma pack(push, 1)
struct TextRangeBlock {
    WORD size = 0;
    DWORD session = 0;
    ObjectReference shape;
    DWORD begin = 0;
    DWORD end = 0;
};
#pragma pack(pop)
static_assert(sizeof(TextRangeBlock) == 36);

class CharsObject final : public DocumentContentObject {
public:
    // The whole text of the shape; a failure closes the session.
    CharsObject(const ObjectReference& reference, IUnknown* outer);

    bool IsSameReference(const ObjectReference& reference) const { return SameReference(reference_, reference); }
    const ObjectReference& Reference() const { return reference_; }
    void DocumentClosing(DWORD document) override;
    bool AcceptsEventCode(WORD code) override { return code == 0x2080; }

    LONG Begin() const { return static_cast<LONG>(range_.begin); }
    LONG End() const { return static_cast<LONG>(range_.end); }
    // The shape as the text-range services name it.
    ObjectRef TextShape() const;
    // The shown character count of the shape's text (0 when none).
    LONG ShapeCount() const;
    // The range pulled into the text.
    void PullIntoText();
    void SetBegin(LONG begin);
    void SetEnd(LONG end);
    // The visible text of the range ("" for an empty one); false when it
    // cannot be had.
    bool RangeText(std::string* out);
    // Makes the range the session's text selection: the error.
    WORD SelectRange();
    // After an edit that changed the count from the one taken before it.
    void AdjustAfterEdit(LONG countBefore);
    // Selects the range, sends the request and follows the edit: the error.
    WORD EditRequest(WORD code, void* record, WORD size);

private:
    ObjectReference reference_;
    TextRangeBlock range_;
};

// The factory: the live Chars of the same shape is reused with its range.
WORD CreateCharsObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);
// Fills the Chars slot of the model's factory table.
void InstallCharsObjectFactories();
