// The undo entries of a merge in the target document's log and their
// handlers: a font, style or master created (339, 340, 341), a shape added
// to the members of a page or master (342), a sheet copied into one (365),
// and work recorded in the merge's second undo unit (361). Each entry starts
// with the packed reference of the container the object was made in; the
// handlers stand on a cursor over that container.
//
// The shape model writes its own entries with the reference 0xFFFF (its own
// object); the merge stamps them with the container they were made in, so
// that its roll back, and the shell's, find the right store for each entry.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct UndoLog;
struct UndoUnit;

constexpr WORD kUndoMergeFont = 339;
constexpr WORD kUndoMergeStyle = 340;
constexpr WORD kUndoMergeMaster = 341;
constexpr WORD kUndoMergeInstance = 342;
constexpr WORD kUndoMergeProxy = 361;
constexpr WORD kUndoMergeSheetCopy = 365;
constexpr WORD kUndoPlaceCopy = 356;

// The packed reference of a document part: the font table (24), the styles
// (26), the masters list (29), or a page (21) or master (30) by its id.
DWORD PackedRefOfContainer(BlockRef* container);

// Appends an entry of the kind naming the container, with the id after the
// reference; nothing without a log.
ErrorCode RecordMergeEntry(WORD kind, WORD objectId, UndoLog* undoLog, BlockRef* container);
// Appends entry 361: the work recorded in the second unit's log (by its
// document index) from the mark on.
ErrorCode RecordMergeProxy(UndoLog* undoLog, BlockRef* container, WORD unit, WORD mark);
// Deletes the shape of every placement entry (356) of the log, from the
// last to the first, recording the deletions in the redo log; a shape gone
// already is skipped. The log itself is left as it is.
ErrorCode TakeOutPlacedCopies(DocumentRecord* target, UndoLog* log, UndoLog* redo);
// Gives the entries from index `from` on that name their own object the
// container's reference.
void StampOwnEntries(UndoLog* log, int from, BlockRef* container);

// Replays the log from its end back to the mark on the target document's
// parts and drops the entries; an entry whose container is gone is skipped.
ErrorCode RollBackMergeLog(DocumentRecord* target, UndoLog* log, int mark);
// The whole log of the document in the unit back to the mark (UndoToMark).
ErrorCode RollBackUnitLog(DocumentRecord* target, UndoUnit* unit, int mark);

// Registers the handlers of the merge's entry kinds with the shell.
void RegisterMergeUndoHandlers();
