// A shape's text: a byte array under its sheet (block type 14). An instance
// that never had its text edited has none and shows its master's. The text
// engine, the shape commands and the localizing operations get the text
// (own or inherited) here, make an own copy, replace a byte range with undo
// (entry 347) and release what they got.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kTextBlockType = 14;
constexpr WORD kUndoTextReplaced = 347;
constexpr DWORD kTextOwn = 0x10000000;
constexpr DWORD kTextFromMaster = 0x08000000;
constexpr WORD kTextEnd = 65534;  // a position or length that reaches the end

// A text in hand: the block, where it came from, and for the master's text
// the cursor on the master's sheet that keeps its store open. An own text
// is a child of the cursor's sheet: it is released before the cursor moves.
struct SheetText {
    BlockRef* text = nullptr;
    DWORD source = 0;
    SheetCursor* master = nullptr;
};

// The text of the cursor's sheet; 1 when there is none. ownOnly: never the
// master's; create: an own text is made when missing.
ErrorCode GetSheetText(SheetCursor* cursor, SheetText* out, bool ownOnly, bool create);
ErrorCode OpenMasterText(SheetCursor* cursor, SheetText* out);
// Makes the sheet's own text (a copy of the master's, else one zero byte).
ErrorCode CreateOwnText(SheetCursor* cursor, BlockRef** text);
ErrorCode DeleteOwnText(SheetCursor* cursor);
void ReleaseSheetText(SheetText* text);
// The number of bytes of a text.
DWORD TextByteCount(BlockRef* text);
ErrorCode SpliceTextBytes(BlockRef* text, WORD position, WORD deleteCount, const BYTE* bytes, WORD insertCount);
// Replaces length bytes at position of the cursor's sheet's own text (made
// when missing) by count bytes; both are clamped to the text.
ErrorCode ReplaceTextRange(SheetCursor* cursor, WORD position, WORD length, const BYTE* bytes, WORD count,
                           UndoLog* undoLog);

void RegisterShapeText();
