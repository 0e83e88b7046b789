// The undo entry of a master's icon (kind 358): a copy of the whole icon
// block kept in the undo log's own storage, written back when the log is
// rolled back over the entry.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct UndoLog;

constexpr WORD kUndoMasterIcon = 358;

// Nothing without a log; else the entry referring to the master and the
// copy of its icon. A failure after the append takes the entry out again.
ErrorCode RecordIconUndo(BlockRef* master, UndoLog* log);
// The entry the log stands on written back into the master's icon (2111
// and 2123 queued) and its copy deleted; nothing for an entry of no copy.
ErrorCode ReplayIconUndoEntry(UndoLog* log, BlockRef* master);
// The master an entry of the log refers to, by its id in the list.
WORD IconUndoMasterId(const BYTE* bytes, WORD size);
// The handler of kind 358 in the shell's table (start-up).
void RegisterIconUndo();
