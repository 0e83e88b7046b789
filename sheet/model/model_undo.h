// Taking back the shape model's own changes within one operation: the undo
// entries from a mark on are replayed backwards through their handlers on
// the operation's cursor (which they move), then dropped.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"

struct SheetCursor;
struct UndoLog;

// The own-object reference that begins every entry the model writes.
constexpr BYTE kOwnObjectRef[4] = {0xFF, 0xFF, 0, 0};

int UndoMarkOf(const UndoLog* log);
ErrorCode RollBackToMark(UndoLog* log, int mark, SheetCursor* cursor);
// Appends an entry of the kind with the bytes after its object reference.
ErrorCode AppendModelUndo(UndoLog* log, WORD kind, const void* bytes, WORD size);
