// Event cells: cells that run when something happens rather than when their
// inputs change (the events row of a shape, section 1 row 5, and the
// document's event cells, section 1 row 10 of sheet 0 from cell 10 on). A
// trigger evaluates such a cell now, with the standing of whoever triggered
// it, and then runs the cells that depend on it even when its value stayed.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "formula/values/evaluation_source.h"
#include "platform/types.h"
#include "shell/actions/formula_actions.h"

struct SheetCursor;
struct UndoLog;

constexpr BYTE kEventSection = 1;
constexpr WORD kEventsRow = 5;
constexpr BYTE kCellTheText = 1;
constexpr BYTE kCellEventDblClick = 2;
constexpr BYTE kCellEventXFMod = 3;
constexpr BYTE kCellEventDrop = 4;
constexpr WORD kDocumentEventRow = 10;
constexpr BYTE kFirstDocumentEventCell = 10;

// Event codes of FireSheetEvents.
constexpr WORD kEventShapesChanged = 1;     // EventXFMod of each listed sheet, then document cell 10
constexpr WORD kEventFlaggedText = 32769;   // TheText of the sheets whose state has bit 2
constexpr WORD kEventAllText = 32770;       // TheText of every sheet
constexpr WORD kSheetStateTextFlag = 0x0004;

// Store block types of the stores whose triggered changes are recorded.
constexpr WORD kStyleStoreType = 26;
constexpr WORD kMasterStoreType = 30;
constexpr WORD kPageStoreType = 21;

constexpr int kTriggerBatch = 32;

// What the event cells ask of later subsystems. With nothing registered a
// foreign object is of no kind that opens, a document has no further sheet
// stores and recorded changes reach no instance or style user.
struct EventCellServices {
    // The kind of a foreign object (section 1 row 9 cell 59).
    WORD (*ReadShapeFlagCell)(SheetCursor* cursor, WORD sheet, WORD* value);
    // Queues the open action of a foreign object of the kind that opens.
    WORD (*QueueOpenObject)(BlockRef* store, WORD sheet);
    // Calls back with each sheet store of the store's document whose kind is
    // in the mask (23 or 2071); the first failure of a callback ends it.
    WORD (*ForEachDocumentSheet)(BlockRef* store, WORD mask, WORD (*callback)(BlockRef* sheetStore, void* context),
                                 void* context);
    // The handle of the store's document record (0 none).
    DWORD (*DocumentHandleOfStore)(BlockRef* store);
    // Bring the users of a style, or the instances of a master, up to date
    // with the cells recorded in the list (cell entries of kind 20).
    WORD (*PropagateStyleList)(BlockRef* store, BlockRef* list, UndoLog* undoLog);
    WORD (*ReplayMasterChangesOnPages)(BlockRef* store, BlockRef* list, UndoLog* undoLog);
};
void RegisterEventCellServices(const EventCellServices* services);
const EventCellServices* EventCells();

// Whether the evaluation in progress may act (queue commands, windows,
// help, files, sounds): a user's event or Automation asked for it.
bool EvaluationMayAct();
bool MayAct(EvaluationSource source);

// The target of a sheet of the store: its document, the store's kind (3 a
// page store, 2 a master, 1 a style) and id, the sheet. 2310 (reported) for
// a store of another type; the kind then stays 0.
constexpr ErrorCode kErrNotAnObjectStore = 2310;
ErrorCode MakeObjectTarget(BlockRef* store, WORD sheet, ObjectTarget* out);

// Evaluates the cell at the cursor's sheet (its own formula or an inherited
// one) with the caller's standing; a cell without formula runs the default
// action. Then, when the value stayed or runDependents is set, runs its
// dependents.
ErrorCode TriggerCell(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, bool runDependents, UndoLog* undoLog);
// TriggerCell through a cursor of its own; a missing sheet, row or cell is
// no error.
ErrorCode TriggerSheetCell(BlockRef* store, WORD sheet, BYTE section, WORD row, BYTE cell, bool runDependents,
                           UndoLog* undoLog);
// The default double-click action of EventDblClick without formula, by sheet
// type: a group opens (command 1029, unless the application mode flag is
// set), a shape's text is edited (command 1203), a foreign object of kind 2
// opens. Only an evaluation that may act does anything.
ErrorCode DefaultEventAction(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, UndoLog* undoLog);
// Queues the dependents of the cursor's cell and recalculates them in
// batches of 32; with recordChanges in a style or master store each one on
// its own, recording those whose value changed and handing the list on.
ErrorCode RunTriggeredDependents(SheetCursor* cursor, bool recordChanges, UndoLog* undoLog);
// Runs the event cells of the code in the store (allDocuments: in every
// sheet store of its document), with the standing of the command running;
// undone back to where it began when one fails.
ErrorCode FireSheetEvents(WORD code, BlockRef* store, const WORD* sheets, WORD count, bool allDocuments,
                          UndoLog* undoLog);
// The same in the form of the shape model's hook.
WORD FireStoreSheetEvents(BlockRef* store, const WORD* sheets, WORD count, WORD code);
ErrorCode TriggerTextCells(BlockRef* store, bool flaggedOnly, UndoLog* undoLog);
// The standing of event cells fired now: the running command's source
// (menu, toolbar, view and repeat are the user's; Automation its own);
// everything else is recalculation.
EvaluationSource StandingOfRunningCommand();
// The same for a command of that source.
EvaluationSource StandingOfCommandSource(WORD source);
