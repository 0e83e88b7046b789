// Undo and redo of a finished merge as a whole, from the translation tables
// its command keeps: undo removes what the tables say the merge created
// (copies and instances, masters, styles, fonts) and records the removals in
// a redo unit of its own; redo replays that unit backwards, which brings
// everything back under the same ids, and consumes it.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct UndoUnit;

ErrorCode UndoMerge(DocumentRecord* target, UndoUnit* unit, BlockRef* tables);
ErrorCode RedoMerge(DocumentRecord* target, UndoUnit* unit, BlockRef* tables);
// The tables reopened by their storage id, undone or redone, closed again
// (the storage id written back).
ErrorCode UndoMergeCommand(WORD* storageId, DocumentRecord* target, UndoUnit* unit);
ErrorCode RedoMergeCommand(WORD* storageId, DocumentRecord* target, UndoUnit* unit);
