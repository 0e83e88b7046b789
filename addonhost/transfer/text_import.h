// Plain text taken from a data object into a drawing: inserted at the caret
// of a text being edited, or as a new text shape placed at a point.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "exchange/transfer_formats.h"
#include "platform/types.h"

struct UndoLog;

// A text longer than this does not go in at the caret in one edit.
constexpr WORD kCaretTextLimit = 1023;

// A new shape on the target's page 1 x 1 inch with a rectangle geometry,
// style 1 for line, fill and text and the text (length bytes, no zero),
// then sized to its laid-out text with its pin at (x, y). The shape's
// creation notice is queued and Automation hears of it once it is whole; a
// failure leaves no shape.
ErrorCode CreateTextShape(const TransferTarget& target, double x, double y, WORD* shapeId, const char* text,
                          DWORD length, UndoLog* undoLog);

// The text of a CF_TEXT global (format 20 or 21) read into a string block
// under parent (the paste's record when the import can be undone; the
// caller deletes it), carriage returns removed. Into a text being edited
// (target set 3) it goes at the caret and *shapeId stays 0xFFFF; else a new
// text shape at (x, y). 927 for a global of 65,536 bytes or more.
ErrorCode ImportText(WORD format, const TransferTarget& target, double x, double y, WORD* shapeId, HGLOBAL text,
                     BlockRef* parent, UndoLog* undoLog);

// Redo of a text that went in at the caret: the first string block under the
// paste's record inserted into the selection's text.
ErrorCode InsertTextIntoShape(BlockRef* pasteRecord, BlockRef* selection, UndoLog* undoLog);
