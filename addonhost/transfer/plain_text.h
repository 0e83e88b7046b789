// Plain text in and out of the program: a shape's stored text (with its
// line ends, tabs, fields and special characters) made into plain text for
// the clipboard, the clipboard's text read back into a string block, and the
// plain-clipboard copy of a text being edited.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct ActionContext;
struct SheetCursor;

// Export flags.
constexpr WORD kPlainKeepChar31 = 1;
constexpr WORD kPlainNoFields = 2;
constexpr WORD kPlainTabOneBlank = 4;
constexpr WORD kPlainTabFourBlanks = 8;  // over kPlainTabOneBlank
constexpr WORD kPlainLineEndBlank = 16;
constexpr WORD kPlainAsciiQuotes = 32;
constexpr WORD kPlainCollapseBlanks = 64;

constexpr ErrorCode kErrClipboardBusy = 2901;
constexpr ErrorCode kErrClipboardTextTooLarge = 927;
// A clipboard text of this many bytes or more is not pasted.
constexpr SIZE_T kClipboardTextLimit = 65536;

// The bytes [first, end) of a stored text as plain text: a new movable,
// zero-filled global holding the text and its zero. Fields become their
// texts when a cursor on the shape is given with fields wanted (expandFields
// and no kPlainNoFields); otherwise their four bytes vanish.
ErrorCode ExportPlainText(SheetCursor* shape, const BYTE* first, const BYTE* end, WORD flags, bool expandFields,
                          HGLOBAL* out);
// In place: each run of blanks, tabs and characters 25-27 becomes one blank.
// The new length with the zero (1 for an empty text).
DWORD CollapseBlanks(char* text);

// The first text range item (267) at any depth under the selection: the
// shape and the range of bytes, first <= end. False when there is none.
bool GetTextSelectionRange(BlockRef* selection, WORD* shape, WORD* first, WORD* end);
// The range of the shape's text (first == end: the whole text; the end
// clamped to the text) as CF_TEXT on the clipboard, which is open.
ErrorCode PutTextRangeOnClipboard(BlockRef* store, WORD shape, WORD first, WORD end);
// The copy of a text being edited: the clipboard opened for the frame and
// emptied, the selection's text range put on it.
ErrorCode WriteClipboardFormats(ActionContext* context, void* data, DWORD flags);

// The clipboard's text read no further than its global's size into a new
// string block of the owner, carriage returns removed; 927 when the text with
// its zero (a global without a zero: all its bytes and a zero) is 65,536
// bytes or more.
ErrorCode ReadClipboardText(BlockRef* owner, HGLOBAL text, BlockRef** out);
