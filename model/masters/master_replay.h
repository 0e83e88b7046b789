// Replaying master changes on instances: an instance stores only what it
// overrides, so when a master gains or loses a member, a section, a row or a
// name, changes its group structure or its styles, every instance is brought
// in step, one master change record at a time, each through the handler of
// its kind, with a recalculation after each record.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "formula/eval/cell_entries.h"
#include "platform/types.h"

struct DocumentRecord;
struct SheetCursor;
struct UndoLog;

constexpr WORD kUndoSheetMapMoved = 343;
constexpr WORD kUndoListRowShown = 362;
constexpr WORD kMasterChangeKinds = 24;

// A master change: a CellEntry whose store field is the master id and whose
// kind field is the change kind (1 to 24; 0xFFFF none); extra is a second
// row (kinds 13 to 15).
using MasterChangeRecord = CellEntry;

// The state of one instance's replay.
struct ReplayContext {
    BlockRef* changes;
    WORD zero;
    UndoLog* undoLog;
    SheetCursor* root;      // on the instance root, its instance record open
    SheetCursor* instance;  // on the instance sheet of the record's sheet
    SheetCursor* master;    // on the record's sheet in the master
    WORD left;              // records still to replay
    WORD next;              // index of the next record
};

using MasterChangeHandler = ErrorCode (*)(const MasterChangeRecord& record, ReplayContext* context);
// The handler of a kind; null outside 1 to 24.
MasterChangeHandler GetMasterChangeHandler(WORD kind);

ErrorCode ReplayMasterChangesOnPages(BlockRef* changes, DocumentRecord* document, UndoLog* undoLog);
ErrorCode ReplayMasterChangesOnStore(BlockRef* changes, BlockRef* store, UndoLog* undoLog);
// Replays the records of the root's master on the instance whose root the
// cursor stands on.
ErrorCode ReplayOnInstance(SheetCursor* root, BlockRef* changes, UndoLog* undoLog);
ErrorCode ReplayMasterChanges(ReplayContext* context);

// The instance record moves from one sheet to another (undo 343).
ErrorCode TransferSheetMap(SheetCursor* from, SheetCursor* to, UndoLog* undoLog);
ErrorCode MoveReferenceRecord(SheetCursor* from, SheetCursor* to);
ErrorCode CenterNewGroup(SheetCursor* shape, SheetCursor* group, UndoLog* undoLog);
ErrorCode PlaceFormerMember(SheetCursor* formerGroup, SheetCursor* member, UndoLog* undoLog);
// Places a member of an instance from its master sheet, scaled by the
// root's size against the reference size. The writes go into the undo log,
// so that the undo of a replay puts the member back.
ErrorCode RepositionMember(SheetCursor* root, SheetCursor* member, UndoLog* undoLog);
ErrorCode RefitInstanceGroup(SheetCursor* root, UndoLog* undoLog);
ErrorCode ReconcileSectionRows(SheetCursor* instance, SheetCursor* master, UndoLog* undoLog);
ErrorCode AddDefaultRow(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog);
ErrorCode ShowInheritedListRow(SheetCursor* instance, SheetCursor* master, BYTE section, WORD row, UndoLog* undoLog);
ErrorCode HideInheritedListRow(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog);

// Registers the replays of entries 343 and 362 (start-up).
void RegisterMasterReplay();
