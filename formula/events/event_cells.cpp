/*
 * Turns an event code into the cells that must run and evaluates them at once. FireSheetEvents
 * sets the standing for the whole run, and FireEventForStore picks the cells of a store, which
 * reach TriggerCell through TriggerSheetCell. A cell with a formula is recalculated, one without
 * gets the default action, and RunTriggeredDependents then brings dependent cells up to date. The
 * standing decides whether anything run on the way may open windows or queue commands. Style and
 * master stores can also have their changed dependents recorded and handed to registered services.
 */
#include "formula/events/event_cells.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "core/base/small_helpers.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "formula/eval/cell_entries.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/recalc_queue.h"
#include "formula/values/value_context.h"
#include "sheet/cell_ref.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_context.h"
#include "shell/actions/action_queue.h"
#include "shell/commands/command_table.h"
#include "shell/actions/undo.h"

namespace {

// Added to the source line in the error reports here, so reported numbers lie above 27400 and
// shift when lines are added or removed.
constexpr SHORT kLine = 27400;
constexpr WORD kForeignKindThatOpens = 2;
// 2071 is 2048 + 23, so this mask covers the store kinds of the text mask and the one of bit 2048.
constexpr WORD kAllSheetStores = 2071;
constexpr WORD kTextSheetStores = 23;

const EventCellServices* g_services = nullptr;

bool IsMissing(ErrorCode e) { return e == kErrNoElement; }

// Whether the cell has a formula of its own or an inherited one.
bool HasAnyFormula(SheetCursor* cursor, BYTE section, WORD row, BYTE cell) {
    BYTE buffer[8];
    DWORD sources = 0;
    WORD rowType = 0;
    ErrorCode e = GetCellFormula(cursor, section, row, cell, buffer, sizeof buffer, &sources, &rowType);
    // Only the existence of a formula matters, so the buffer is tiny and a formula too long for it
    // counts as found. Other errors count as no formula.
    return e == 0 || e == kErrBufferTooSmall;
}

// The arguments of one firing, packed so that they pass through the single context pointer of
// ForEachDocumentSheet. The sheet list is borrowed and must last for the run.
struct StoreRun {
    WORD code;
    const WORD* sheets;
    WORD count;
    UndoLog* undoLog;
};

// Failures of text cells and of listed sheets are reported and dropped; only a failure of the
// document's event cell is returned, which ends the walk over the stores and leads to the
// rollback.
ErrorCode FireEventForStore(const StoreRun& run, BlockRef* store) {
    if (!store || !store->address) return 0;
    // The text codes must be taken out first: 32769 is 0x8001, whose lowest bit would otherwise
    // select document cell 10.
    if (run.code == kEventFlaggedText || run.code == kEventAllText) {
        ErrorCode e = TriggerTextCells(store, run.code == kEventFlaggedText, run.undoLog);
        if (e) ReportError(e, nullptr, kLine + __LINE__);
        return 0;
    }
    if (run.code == kEventShapesChanged) {
        for (WORD i = 0; i < run.count; ++i) {
            ErrorCode e =
                TriggerSheetCell(store, run.sheets[i], kEventSection, kEventsRow, kCellEventXFMod, false, run.undoLog);
            if (e) ReportError(e, nullptr, kLine + __LINE__);  // the list goes on
        }
    }
    // The lowest bit of the code picks the document cell: code 1 gives bit 0 and cell 10, code 4
    // gives bit 2 and cell 12. Code 0 runs none.
    const int bit = LowestSetBit(run.code);
    if (bit < 0) return 0;
    ErrorCode e = TriggerSheetCell(store, 0, kEventSection, kDocumentEventRow,
                                   static_cast<BYTE>(kFirstDocumentEventCell + bit), true, run.undoLog);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    return 0;
}

WORD FireForSheetStore(BlockRef* store, void* context) {
    return FireEventForStore(*static_cast<const StoreRun*>(context), store);
}

// Does nothing for a null list, so callers need not know whether one was made. The block is
// deleted while the reference is still held, then the reference is released.
void DeleteList(BlockRef** list) {
    if (!*list) return;
    DeleteBlock(*list);
    ReleaseBlock(list, nullptr, 0);
}

}  // namespace

void RegisterEventCellServices(const EventCellServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(EventCellServices, g_services);
const EventCellServices* EventCells() { return g_services; }

bool MayAct(EvaluationSource source) { return source == kEvalSourceUserEvent || source == kEvalSourceAutomation; }
bool EvaluationMayAct() { return MayAct(CurrentEvaluationSource()); }

EvaluationSource StandingOfRunningCommand() { return StandingOfCommandSource(RunningCommandSource()); }

EvaluationSource StandingOfCommandSource(WORD source) {
    switch (source) {
    case kSourceMenu:
    case kSourceToolbar:
    case kSourceView:
    case kSourceRepeat: return kEvalSourceUserEvent;
    case kSourceAutomation: return kEvalSourceAutomation;
    // A source not named above gets the standing that MayAct refuses, so a new command source
    // cannot act until it is added here.
    default: return kEvalSourceRecalc;
    }
}

ErrorCode MakeObjectTarget(BlockRef* store, WORD sheet, ObjectTarget* out) {
    *out = ObjectTarget{};
    // Sheet, store id and document are filled in before the store type is judged, so a caller that
    // goes on after the error still has them, with kind 0. Without a store only the sheet is set.
    out->sheet = sheet;
    if (!store) return ReportError(kErrNotAnObjectStore, nullptr, kLine + __LINE__);
    out->index = store->id;
    const EventCellServices* s = g_services;
    if (s && s->DocumentHandleOfStore) out->document = s->DocumentHandleOfStore(store);
    switch (store->type) {
    case kPageStoreType: out->kind = 3; break;
    case kMasterStoreType: out->kind = 2; break;
    case kStyleStoreType: out->kind = 1; break;
    default: return ReportError(kErrNotAnObjectStore, nullptr, kLine + __LINE__);
    }
    return 0;
}

ErrorCode TriggerCell(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, bool runDependents, UndoLog* undoLog) {
    if (!cursor) return kErrNullRef;
    // Kept now because the evaluation may move the cursor, and the cell has to be found again
    // afterwards.
    const WORD sheet = cursor->sheet;
    bool changed = false;
    ErrorCode e = 0;
    if (HasAnyFormula(cursor, section, row, cell)) {
        // With runDependents they run below, one by one where changes are recorded.
        e = RecalculateTriggered(cursor->store, CellRef{sheet, row, section, cell}, &changed, runDependents);
    } else {
        e = DefaultEventAction(cursor, section, row, cell, undoLog);
    }
    if (e) return e;
    // A changed value without runDependents is finished here. An unchanged value goes on, and so
    // does a cell that took the default action, since that leaves the flag false.
    if (changed && !runDependents) return 0;
    // The run may have left the cursor anywhere: the dependents are those of the cell.
    ErrorCode s = SeekSheetCell(cursor, sheet, section, row, cell);
    // A cell that cannot be found after the run has no dependents to run, which is not a failure.
    if (s) return IsMissing(s) ? 0 : s;
    return RunTriggeredDependents(cursor, runDependents, undoLog);
}

ErrorCode TriggerSheetCell(BlockRef* store, WORD sheet, BYTE section, WORD row, BYTE cell, bool runDependents,
                           UndoLog* undoLog) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheetCell(&c, sheet, section, row, cell);
    if (!e) {
        e = TriggerCell(&c, section, row, cell, runDependents, undoLog);
    } else if (IsMissing(e)) {
        // A sheet without the cell acts as one whose cell is empty.
        ClearErrorTrace();
        // Only the sheet has to exist: a group without an events row still opens on a
        // double-click. If the sheet is missing too, the result is 0.
        e = SeekSheet(&c, sheet) == 0 ? DefaultEventAction(&c, section, row, cell, undoLog) : 0;
        if (IsMissing(e)) e = 0;
    }
    ReleaseSheetCursor(&c);
    return e;
}

ErrorCode DefaultEventAction(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, UndoLog*) {
    if (section != kEventSection || row != kEventsRow || cell != kCellEventDblClick) return 0;
    // The cursor must already stand on a sheet, because the sheet's type selects the action.
    if (!EvaluationMayAct() || !cursor || !cursor->sheetRef) return 0;
    const WORD sheet = cursor->sheet;
    switch (cursor->sheetRef->type) {
    case kSheetGroup: {
        if (ApplicationModeFlag()) return 0;
        ObjectTarget t;
        ErrorCode e = MakeObjectTarget(cursor->store, sheet, &t);
        if (!e) e = QueueOpenTargetWindow(t, kCmdOpenGroupWindow);
        return e;
    }
    case kSheetShape: return QueueOpenTextWindow(sheet);
    case kSheetForeign: {
        const EventCellServices* s = g_services;
        WORD kind = 0;
        if (!s || !s->ReadShapeFlagCell || !s->QueueOpenObject) return 0;
        ErrorCode e = s->ReadShapeFlagCell(cursor, sheet, &kind);
        if (e) return e;
        return kind == kForeignKindThatOpens ? s->QueueOpenObject(cursor->store, sheet) : 0;
    }
    default: return 0;
    }
}

ErrorCode RunTriggeredDependents(SheetCursor* cursor, bool recordChanges, UndoLog* undoLog) {
    if (!cursor || !cursor->rowRef) return 0;
    BlockRef* store = cursor->store;
    CellRefList dependents;
    // The dependents are collected before any of them runs, so the loop below does not rely on the
    // cursor.
    ErrorCode e = CollectDependents(cursor, CursorCellRef(cursor), kInheritAll, &dependents);
    if (e) return e;
    const EventCellServices* s = g_services;
    BlockRef* list = nullptr;
    bool style = false;
    if (recordChanges && s) {
        style = store->type == kStyleStoreType;
        bool master = store->type == kMasterStoreType;
        // A list is made only when the service for this store type is there to take it, and the
        // call after the loop relies on that. If it cannot be made, the dependents still run, in
        // batches and unrecorded.
        if ((style && s->PropagateStyleList) || (master && s->ReplayMasterChangesOnPages))
            if (CreateCellEntryList(nullptr, &list)) list = nullptr;
    }
    int queued = 0;
    for (const CellRef& d : dependents) {
        if (IsEmptyCellRef(d)) continue;
        if (QueueCellForRecalc(store, d, false)) continue;  // the others still run  // the others still run
        ++queued;
        // Without a list, 70 dependents are recalculated after 32, after 64 and once more for the
        // last 6. With a list each cell runs alone, so that the changed flag speaks for that cell.
        if (!list && queued < kTriggerBatch) continue;
        bool changed = false;
        Recalculate(&changed, 0);
        queued = 0;
        if (list && changed) InsertCellEntry(list, store->id, kCellEntryKindSheet, d.sheet, d.section, d.row, d.cell, 0);
    }
    if (queued) Recalculate(nullptr, 0);
    e = 0;
    // With nothing recorded the service is not called. Its failure is both reported and returned,
    // so the caller can roll back.
    if (list && GetElementCount(list) > 0) {
        e = style ? s->PropagateStyleList(store, list, undoLog) : s->ReplayMasterChangesOnPages(store, list, undoLog);
        if (e) ReportError(e, nullptr, kLine + __LINE__);
    }
    DeleteList(&list);
    return e;
}

// Gathers the sheet ids first and triggers afterwards, because a cell that runs may change the
// store being walked.
ErrorCode TriggerTextCells(BlockRef* store, bool flaggedOnly, UndoLog* undoLog) {
    std::vector<WORD> sheets;
    BlockRef* child = nullptr;
    for (WORD r = OpenBlockStep(store, &child, 0, kStepFirst); r == 0; r = StepBlockRef(child, kStepNext)) {
        // Relies on the sheet types being numbered without a gap from page to foreign object;
        // other children of the store are passed over.
        if (child->type < kSheetPage || child->type > kSheetForeign) continue;
        if (flaggedOnly) {
            SheetRecord record;
            // A block without data or too small for a sheet record is skipped, so the copy below
            // cannot read past its end.
            if (!child->address || child->size < sizeof record) continue;
            std::memcpy(&record, child->address, sizeof record);
            if (!(record.state & kSheetStateTextFlag)) continue;
        }
        sheets.push_back(child->id);
    }
    // The walk moves one reference from child to child, so a single release at the end is enough.
    if (child) ReleaseBlock(&child, nullptr, 0);
    ErrorCode first = 0;
    for (WORD id : sheets) {
        ErrorCode e = TriggerSheetCell(store, id, kEventSection, kEventsRow, kCellTheText, false, undoLog);
        // The remaining sheets still run after a failure; the first error is the one returned.
        if (e && !first) first = e;
    }
    return first;
}

ErrorCode FireSheetEvents(WORD code, BlockRef* store, const WORD* sheets, WORD count, bool allDocuments,
                          UndoLog* undoLog) {
    // Taken before any cell runs, so a rollback removes what this firing recorded and keeps
    // earlier entries.
    const int mark = undoLog ? GetUndoMark(undoLog) : 0;
    // Holds until the function returns, so the cells, their dependents and the default actions all
    // run with the same standing.
    EvaluationSourceScope standing(StandingOfRunningCommand());
    StoreRun run{code, sheets, count, undoLog};
    ErrorCode e = 0;
    const EventCellServices* s = g_services;
    if (allDocuments) {
        if (s && s->ForEachDocumentSheet)
            e = s->ForEachDocumentSheet(store, code == kEventAllText ? kTextSheetStores : kAllSheetStores,
                                        &FireForSheetStore, &run);
    } else {
        e = FireEventForStore(run, store);
    }
    if (e && undoLog) {
        ObjectCursorPair pair{0, nullptr};
        RollBackUndoLog(undoLog, &pair, mark, true, nullptr);
    }
    return e;
}

// Passes no undo log, so a failure here is returned without a rollback.
WORD FireStoreSheetEvents(BlockRef* store, const WORD* sheets, WORD count, WORD code) {
    return FireSheetEvents(code, store, sheets, count, false, nullptr);
}
