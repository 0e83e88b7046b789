// Taking back the shape model's own changes within one operation: the undo
// entries from a mark on are replayed backwards through their handlers on
// the operation's cursor (which they move), then dropped.
#pragma once

#include <cstring>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "shell/actions/undo.h"

struct SheetCursor;


// The own-object reference that begins every entry the model writes.
constexpr BYTE kOwnObjectRef[4] = {0xFF, 0xFF, 0, 0};

int UndoMarkOf(const UndoLog* log);
// The bytes of the entry the log stands on (null for none).
const BYTE* CurrentModelEntryBytes(UndoLog* log, WORD* size);
ErrorCode RollBackToMark(UndoLog* log, int mark, SheetCursor* cursor);
// Appends an entry of the kind with the bytes after its object reference.
ErrorCode AppendModelUndo(UndoLog* log, WORD kind, const void* bytes, WORD size);

// The record after the own-object reference of the entry the log stands on,
// and the cursor of the replay; false when either is missing or the entry
// is short.
template <class Record>
bool ReadModelEntry(UndoLog* log, ObjectCursorPair* pair, SheetCursor** cursor, Record* out) {
    WORD size = 0;
    const BYTE* bytes = CurrentModelEntryBytes(log, &size);
    *cursor = pair ? static_cast<SheetCursor*>(pair->cursor) : nullptr;
    if (!bytes || !*cursor || size < sizeof kOwnObjectRef + sizeof(Record)) return false;
    std::memcpy(out, bytes + sizeof kOwnObjectRef, sizeof(Record));
    return true;
}
