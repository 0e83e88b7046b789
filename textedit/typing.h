// Typing into an open text edit: the typed characters become the text of a
// replace-text command; consecutive typing at the caret where the last
// typing ended is merged into the newest undo record, so one Undo takes
// back a run of typing. Also the edit window's key table, the batching of
// waiting characters, the geometry fields of Ctrl+D, Ctrl+E and Ctrl+F, and
// the selection kept in place when the text changes.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "textedit/text_edit_commands.h"
#include "textedit/text_edit_state.h"

constexpr BYTE kEscapeCode = 27;
constexpr WORD kMaxTypedBatch = 8;   // bytes gathered from waiting messages
constexpr WORD kMaxTypedLead = 10;   // while a double-byte character is completed

// The key record of the caret commands.
#pragma pack(push, 1)
struct EditKeyRecord {
    WORD size;  // 18
    DWORD alt;
    DWORD control;
    DWORD shift;
    DWORD extend;  // the Shift state again
};
#pragma pack(pop)
static_assert(sizeof(EditKeyRecord) == 18);

// The caret command of a key (Page Up and Down, End, Home and the arrows),
// 0 for any other.
WORD EditKeyCommand(UINT virtualKey, bool control);
EditKeyRecord MakeEditKeyRecord(LPARAM keyData, bool control, bool shift);

// 13 becomes 10, 27 is dropped (false), the rest stays.
bool TranslateTypedChar(BYTE c, BYTE* out);
// The replace-text record of typed characters (closed by a NUL): {1042,
// 512}, the kept characters and their count.
WORD BuildTypingRecord(const BYTE* chars, TextWalkRecord* out);

// The field record that Ctrl+D, Ctrl+E and Ctrl+F (4, 5, 6) insert: a
// Geometry field of the width, height or angle without decimals; false for
// another character.
bool GeometryFieldRecord(BYTE c, FieldRecord* out);

// Types the characters into the edit of the view; see the merging above.
// The merged text never runs past the 1023 bytes of the recorded record:
// typing that would starts a new action; a merge whose handler call fails
// puts the recorded text and count back.
ErrorCode TypeText(HWND viewWindow, TextEditState* state, const BYTE* chars);
// The anchor becomes the caret's position (none for a range).
void UpdateTypingAnchor(TextEditState* state);
// Ends the merging: the anchor goes, and the newest typing or field record
// forgets its caret decision.
void BreakTypingMerge(TextEditState* state);

// The edit's selection after notice 2105 of its shape (position, signed
// change of length): from the active view both ends follow the inserted
// text (typedInsert bytes of typing being applied, else the change when it
// grew); from elsewhere positions at or after the change move with it.
void MoveRangeForTextChange(TextRangeItemRecord* range, WORD position, SHORT change, bool activeView,
                            WORD typedInsert = kNoTypingAnchor);
// The notice's handling for the edit of a view: only for its own shape;
// from the third notice since the last paint the window is painted at once.
void ViewTextChanged(TextEditState* state, WORD shape, DWORD where, bool activeView);

// A shape that shows nothing but its text, and no text: no line, no fill,
// a text of no more than its NUL.
bool IsEmptyTextOnlyShape(BlockRef* pageStore, WORD shape);
// A shape that is only text: no line, no fill, and no text transform row.
bool IsPlainTextShape(BlockRef* pageStore, WORD shape);
