/*
 * Runs the commands that act on a stencil's masters: properties, new, duplicate, select all, move,
 * delete, and opening windows on their icons or shapes. A handler is called once per phase and
 * switches on context->phase, so what Undo and Redo need cannot stay in locals; it is kept in the
 * map behind Kept under the undo unit. Do changes the blocks and keeps its record, and the release
 * phases erase it. ForEachMaster carries properties, duplicate and move, and calls back a second
 * time when a run fails.
 */
#include "stencil/masters/master_commands.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/commands/document_settings.h"
#include "document/commands/page_editing.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "document/documents/masters.h"
#include "model/structure/change_notices.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "shell/commands/command_table.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/program_windows.h"
#include "stencil/arrangement/arrange.h"
#include "stencil/masters/master_blocks.h"
#include "stencil/icons/icon_undo.h"
#include "stencil/masters/master_properties.h"
#include "stencil/masters/master_stamps.h"
#include "stencil/views/stencil_commands.h"
#include "stencil/views/stencil_window.h"

namespace {

constexpr SHORT kLine = 8600;
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

StencilWindowRecord* WindowOf(const ActionContext* context) {
    return context ? GetStencilWindow(context->commandWindow) : nullptr;
}

// The command's master list, or null when its target is none.
BlockRef* TargetList(const ActionContext* context) {
    // A list that is not null implies a window that is not null. Handlers rely on this when they
    // test only the list and then use w->selection.
    StencilWindowRecord* w = WindowOf(context);
    return w && w->masterList && w->masterList->type == kMasterListType ? w->masterList : nullptr;
}

WORD Describe(void* parameter, WORD size) {
    if (auto* p = static_cast<CommandProperties*>(parameter)) {
        p->level = kLevelWindow;
        p->parameterSize = size;
        // Adds the recorded flag and removes the repeatable one, leaving the other bits as the
        // caller set them.
        p->flags = (p->flags | kPropRecorded) & ~kPropRepeatable;
    }
    return 0;
}

// What each run keeps for its undo and redo, by its undo unit.
struct MasterUndo {
    std::vector<MasterPropertiesUndo> properties;
    MasterPropertiesRecord record{};
    // For Duplicate, the last field of each item holds the id of the copy made from it, or 0xFFFF
    // when there is none. Undo finds the copies by it.
    std::vector<MasterSelectionItem> items;
    WORD newMaster = 0xFFFF;
    MoveMastersRecord move{};
    // Deleted masters kept out of the document: the holder, and each one's
    // id, place and name.
    BlockRef* held = nullptr;
    struct Deleted {
        WORD id, index;
        std::string name;
    };
    std::vector<Deleted> deleted;
};
// Map entries stay where they are while others come and go, so a pointer from KeptUndo remains
// valid until its own entry is erased.
std::map<const void*, MasterUndo>& Kept() {
    static std::map<const void*, MasterUndo> kept;
    return kept;
}

// The records a run keeps under its undo unit, or nothing.
MasterUndo* KeptUndo(const void* key) {
    // Looks the key up without the [] operator, which would create an empty entry for a unit that
    // has none.
    auto it = Kept().find(key);
    return it != Kept().end() ? &it->second : nullptr;
}

// The masters a run works on: those kept by the run being redone, else the
// window's selection.
std::vector<MasterSelectionItem> ItemsToRun(const ActionContext* context, const StencilWindowRecord* w) {
    // By the time of a redo the window's selection may be a different one, so the kept items
    // decide. The result is a copy, and changes to it do not touch the selection.
    if (context->phase == kPhaseRedo) {
        if (const MasterUndo* kept = KeptUndo(context->undoUnit)) return kept->items;
    }
    return w->selection.items;
}

// The phases a command with kept records has no work for; dropping the
// run's record ends its records.
WORD OtherPhase(const ActionContext* context) {
    if (context->phase != kPhaseRelease && context->phase != kPhaseReleaseRedo) return 0;
    auto it = Kept().find(context->undoUnit);
    if (it == Kept().end()) return 0;
    if (it->second.held) {
        // The holder has no parent in the document, so nothing else would remove it. Once it is
        // deleted here, the masters in it can no longer come back.
        DeleteBlock(it->second.held);
        ReleaseBlock(&it->second.held, nullptr, 0);
    }
    Kept().erase(it);
    return 0;
}

// The command's own parameter record, else the one its run kept (redo).
template <class Record>
const Record* RecordOrKept(void* parameter, WORD size, const void* key, Record MasterUndo::*kept) {
    auto* r = static_cast<const Record*>(parameter);
    // The first WORD of a parameter record is its size. A record shorter than the command needs is
    // treated as absent, and the kept one is used instead.
    if (r && *reinterpret_cast<const WORD*>(r) >= size) return r;
    MasterUndo* undo = KeptUndo(key);
    return undo ? &(undo->*kept) : nullptr;
}

// Automation clients watching a master are told before it goes.
void FireBeforeDelete(BlockRef* master) {
    const PageEditingServices* events = PageEditing();
    if (events && events->FirePageEvent) events->FirePageEvent(master, kEventMasterBeforeDelete);
}

// Deletes a master made or copied by a command: its notice, its
// before-delete event when it was announced as added, its name entry and
// its block; an id that does not open is passed over.
void DeleteMadeMaster(BlockRef* list, WORD id, bool announced = true) {
    BlockRef* m = nullptr;
    if (OpenBlockById(list, &m, id, 0) == 0) {
        // The notice and the event go out while the block is still open and named, so their
        // receivers can look at it; only then are the name entry and the block removed.
        NotifyChange(kNoticeMasterDeleted, m, kMasterType, id, 0);
        if (announced) FireBeforeDelete(m);
        RemoveNameOfValue(m);
        DeleteBlock(m);
    }
    Release(m);
    ClearErrorTrace();
}

}  // namespace

// Calls back with pass 0 until an item fails, then goes through the whole list again in the same
// direction with pass 1. That includes the failed item and those never reached; DuplicateOne tells
// them apart by item->last. The results of the second pass are ignored and the first error is
// returned.
ErrorCode ForEachMaster(BlockRef* masterList, std::vector<MasterSelectionItem>* items, bool forward,
                        MasterWalkCallback callback, void* context) {
    if (!masterList || !items || !callback) return Fail(kErrNullRef, __LINE__);
    const size_t n = items->size();
    // Backward, index 0 of three items gives item 2. Both passes use this mapping, so the second
    // starts at the same end as the first.
    auto at = [&](size_t i) -> MasterSelectionItem& { return (*items)[forward ? i : n - 1 - i]; };
    ErrorCode first = 0;
    for (size_t i = 0; i < n && !first; ++i) {
        MasterSelectionItem& item = at(i);
        // Items of another kind are skipped in both passes and do not count as errors.
        if (item.objectKind != kMasterType) continue;
        BlockRef* m = nullptr;
        first = OpenBlockById(masterList, &m, item.masterId, 0);
        if (!first) first = callback(context, m, &item, 0);
        Release(m);
    }
    if (!first) return 0;
    for (size_t i = 0; i < n; ++i) {
        MasterSelectionItem& item = at(i);
        BlockRef* m = nullptr;
        if (item.objectKind == kMasterType && OpenBlockById(masterList, &m, item.masterId, 0) == 0)
            callback(context, m, &item, 1);
        Release(m);
    }
    // One notice for the whole list, sent only after a failed run has been gone through again.
    NotifyChange(kNoticeMastersReordered, masterList, kMasterListType, 0xFFFF, 0);
    return first;
}

WORD MasterCommandState(ActionContext* context, void* stateRecord, bool exactlyOne) {
    StencilWindowRecord* w = WindowOf(context);
    if (!w || !StencilMastersChangeable(w) || !TargetList(context)) return AnswerCommandState(stateRecord, 0);
    const size_t n = w->selection.items.size();
    // With two masters selected, a command that needs exactly one is disabled while the others
    // stay enabled. A missing window, a missing list or masters that may not be changed disable it
    // before the selection is looked at.
    return AnswerCommandState(stateRecord, (exactlyOne ? n == 1 : n >= 1) ? kStateEnabled : 0);
}

ErrorCode GridPositionBounds(BlockRef* masterList, const MasterSelection* selection, RECT* out) {
    *out = RECT{};
    if (!masterList) return Fail(kErrNullRef, __LINE__);
    bool any = false;
    auto widen = [&](BlockRef* m) {
        const MasterRecord* r = MasterRecordOf(m);
        if (!r) return;
        // The grid position is stored in WORDs but read as signed, so 0xFFFF counts as -1 and not
        // as 65535.
        const LONG x = SHORT(r->gridX), y = SHORT(r->gridY);
        // The first position sets all four sides. Starting from the empty rectangle would pull in
        // the origin: a single master at (5, 7) must give 5, 7, 5, 7 and not 0, 0, 5, 7.
        if (!any) *out = RECT{x, y, x, y};
        else *out = RECT{std::min(out->left, x), std::min(out->top, y), std::max(out->right, x), std::max(out->bottom, y)};
        any = true;
    };
    BlockRef* m = nullptr;
    // An empty selection means the same as none: all masters of the list are measured. If no
    // master can be read, the result stays the zero rectangle.
    if (selection && !selection->items.empty()) {
        for (const MasterSelectionItem& i : selection->items) {
            if (OpenBlockById(masterList, &m, i.masterId, 0) == 0) widen(m);
            Release(m);
        }
    } else {
        // The walk ends at the first index that does not open. The error left by that attempt is
        // expected and is cleared below.
        for (int i = 0; OpenMasterAt(masterList, i, &m) == 0; ++i) {
            widen(m);
            Release(m);
        }
    }
    ClearErrorTrace();
    return 0;
}

// --- master properties (1377) ---------------------------------------------------

namespace {

struct ApplyWalk {
    const MasterPropertiesRecord* record;
    MasterUndo* undo;
    BlockRef* list;
    UndoLog* log;
};

ErrorCode ApplyOne(void* context, BlockRef* master, MasterSelectionItem*, int pass) {
    auto* a = static_cast<ApplyWalk*>(context);
    if (pass == 1) return 0;  // the whole run is taken back after the walk
    MasterPropertiesUndo u;
    ErrorCode e = ApplyMasterProperties(master, a->record, &u, a->log);
    if (!e) e = AppendMasterPropertiesUndo(a->log, u);
    // The entry is kept even when the apply or the log entry failed, so a master changed halfway
    // is taken back with the rest. It comes last because the move empties u.
    a->undo->properties.push_back(std::move(u));
    return e;
}

// The fields come back from the log's entries (kind 336), the icons from
// what the run kept; without a log everything comes from what was kept.
ErrorCode UndoProperties(BlockRef* list, UndoLog* log, int mark, MasterUndo* undo) {
    // The mark limits how far back the log is undone: a failed run passes the mark it took at its
    // start, an Undo passes 0.
    ErrorCode first = log ? UndoMasterPropertiesEntries(log, mark, list) : 0;
    // The masters are restored last to first, against the order in which they were changed.
    for (auto it = undo->properties.rbegin(); it != undo->properties.rend(); ++it) {
        MasterPropertiesUndo iconOnly;
        const MasterPropertiesUndo* u = &*it;
        if (log) {
            // Only the id and the old icon are copied; the other fields keep their defaults, since
            // the log entries have already restored them.
            iconOnly.masterId = it->masterId;
            iconOnly.oldIcon = it->oldIcon;
            u = &iconOnly;
        }
        if (ErrorCode e = UndoMasterProperties(list, u); e && !first) first = e;
    }
    // With the list emptied, the same changes cannot be taken back twice.
    undo->properties.clear();
    return first;
}

}  // namespace

WORD MasterPropertiesCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    StencilWindowRecord* w = WindowOf(context);
    BlockRef* list = TargetList(context);
    const void* key = context->undoUnit;
    auto* record = static_cast<MasterPropertiesRecord*>(parameter);
    switch (context->phase) {
        case kPhaseDescribe: return Describe(parameter, kMasterPropertiesSize);
        case kPhaseEnable: return MasterCommandState(context, parameter, true);
        case kPhaseOperand:
            if (!record) return Fail(kErrNullRef, __LINE__);
            if (!list) return Fail(kErrTargetNotValid, __LINE__);
            return FillMasterProperties(list, &w->selection, record);
        case kPhaseDo:
        case kPhaseRedo: {
            if (!list) return Fail(kErrTargetNotValid, __LINE__);
            const MasterPropertiesRecord* given = RecordOrKept(parameter, kMasterPropertiesSize, key, &MasterUndo::record);
            if (!given) return Fail(kErrNullRef, __LINE__);
            MasterUndo undo;
            // The record is copied because given may point into the kept entry, which is replaced
            // at the end of a successful run.
            undo.record = *given;
            UndoLog* log = context->undoUnit;
            // The mark is taken before the first change, so that a failed run takes back its own
            // log entries and not earlier ones in the same unit.
            const int mark = log ? GetUndoMark(log) : 0;
            ApplyWalk walk{&undo.record, &undo, list, log};
            // The walk uses a copy, so it does not depend on the window's selection staying the
            // same while masters change.
            std::vector<MasterSelectionItem> items = w->selection.items;
            ErrorCode e = ForEachMaster(list, &items, true, ApplyOne, &walk);
            if (e) {
                UndoProperties(list, log, mark, &undo);
                return e;
            }
            // Only a complete run is kept. Without an undo unit there is no key, and nothing is
            // stored.
            if (key) Kept()[key] = std::move(undo);
            return 0;
        }
        case kPhaseUndo: {
            MasterUndo* kept = KeptUndo(key);
            return kept && list ? UndoProperties(list, context->undoUnit, 0, kept) : 0;
        }
        default: return OtherPhase(context);
    }
}

// --- New Master (1378) -------------------------------------------------------------

WORD NewMasterCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    // The command window's stencil when it shows the command's document; else
    // (Automation's Masters.Add) the document's own masters, placed without a window.
    StencilWindowRecord* w = WindowOf(context);
    // A window that shows another document than the command's is dropped, so the new master cannot
    // end up in the wrong stencil.
    if (w && context->document && w->doc.document != context->document) w = nullptr;
    DocumentRecord* d = w ? w->doc.document : context->document;
    BlockRef* list = w ? TargetList(context) : d && d->masterList && d->masterList->type == kMasterListType ? d->masterList : nullptr;
    const void* key = context->undoUnit;
    auto* record = static_cast<MasterPropertiesRecord*>(parameter);
    switch (context->phase) {
        case kPhaseDescribe: return Describe(parameter, kMasterPropertiesSize);
        case kPhaseEnable: return AnswerCommandState(parameter, list && DocumentMastersChangeable(d) ? kStateEnabled : 0);
        case kPhaseOperand:
            if (!record) return Fail(kErrNullRef, __LINE__);
            DefaultMasterProperties(record);
            return 0;
        case kPhaseDo:
        case kPhaseRedo: {
            if (!list) return Fail(kErrTargetNotValid, __LINE__);
            const MasterPropertiesRecord* given = RecordOrKept(parameter, kMasterPropertiesSize, key, &MasterUndo::record);
            if (!given) return Fail(kErrNullRef, __LINE__);
            // A copy takes the new id, and the caller's record is only told the id at the end.
            // This also keeps a record that came from the map unchanged during the run.
            MasterPropertiesRecord applied = *given;
            BlockRef* m = nullptr;
            if (ErrorCode e = CreateNewMaster(list, &m)) return e;
            const WORD id = m->id;
            applied.masterId = id;
            // No undo record is passed, because undoing this command deletes the whole master and
            // no single field has to be restored.
            ErrorCode e = ApplyMasterProperties(m, &applied, nullptr);
            if (!e && w) {
                // With a window, the place is found from its layout and view mode; without one,
                // PlaceMasterInGrid gets no grid window.
                StencilGridWindow grid{w->window, &w->layout, w->ownModeFlag != 0, w->ownMode, {}, {}};
                StencilViews(w, &grid.viewWithBars, &grid.viewWithoutBars);
                e = PlaceMasterInGrid(list, id, &grid);
            } else if (!e) {
                e = PlaceMasterInGrid(list, id, nullptr);
            }
            // The master has not been announced yet, so it is deleted without a notice. The id
            // 0xFFFF tells the caller that none was made.
            if (e) {
                DeleteBlock(m);
                Release(m);
                if (record) record->masterId = 0xFFFF;
                return e;
            }
            if (w) ClearMasterSelection(w->window);
            // The notice follows the properties and the placing, so its receivers find a finished
            // master at its final position.
            NotifyChange(kNoticeMasterAdded, m, kMasterType, id, kAddAndReveal);
            Release(m);
            if (record) record->masterId = id;
            if (key) {
                MasterUndo& kept = Kept()[key];
                // The applied values are kept for a redo, which makes another master from them.
                // Its id may differ, so newMaster is stored again by each run.
                kept.record = applied;
                kept.newMaster = id;
            }
            return 0;
        }
        case kPhaseUndo: {
            MasterUndo* kept = KeptUndo(key);
            if (!kept || !list) return 0;
            DeleteMadeMaster(list, kept->newMaster);
            // Marks that no made master exists now, until a redo stores the new one.
            kept->newMaster = 0xFFFF;
            return 0;
        }
        default: return OtherPhase(context);
    }
}

// --- Duplicate (1167) ----------------------------------------------------------------

namespace {

ErrorCode DuplicateOne(void* context, BlockRef* master, MasterSelectionItem* item, int pass) {
    BlockRef* list = static_cast<BlockRef*>(context);
    if (pass == 1) {
        // The second pass also visits items that never got a copy; for them last is still 0xFFFF
        // and there is nothing to delete.
        if (item->last != 0xFFFF) DeleteMadeMaster(list, item->last);
        item->last = 0xFFFF;
        return 0;
    }
    BlockRef* copy = nullptr;
    ErrorCode e = CopyBlock(list, &copy, master, kNoId, kAppendMaster, nullptr);
    if (e) return Fail(e, __LINE__);
    // The id is noted as soon as the copy exists, so that each later failure can find it and
    // delete it.
    item->last = copy->id;
    char name[33] = {};
    // The buffer takes 32 characters and the closing zero. A name that cannot be read becomes an
    // empty one and does not stop the duplication.
    if (GetMasterDisplayName(master, name, sizeof name) != 0) name[0] = 0;
    ClearErrorTrace();
    e = SetObjectName(copy, name, true, nullptr);
    MasterRecord* r = MasterRecordOf(copy);
    if (!e && r) {
        const WORD mode = GetStencilViewMode(list);
        // The copy is set off by a third of a cell both ways so that it does not cover its
        // original: a cell 96 units wide would give 32.
        r->gridX = WORD(r->gridX + CellWidthUnits(mode) / 3);
        r->gridY = WORD(r->gridY + CellHeightUnits(mode) / 3);
        e = StampMaster(master);
    }
    if (!e) NotifyChange(kNoticeMasterAdded, copy, kMasterType, copy->id, kAddToSelection);
    // The reference is given up first, because DeleteMadeMaster opens the copy again by its id.
    Release(copy);
    if (e) {
        DeleteMadeMaster(list, item->last, false);  // never noticed as added
        item->last = 0xFFFF;
    }
    return e;
}

// Deletes the copies last to first and resets each mark, so a second call finds nothing left to
// delete.
void DeleteCopies(BlockRef* list, std::vector<MasterSelectionItem>* items) {
    for (auto it = items->rbegin(); it != items->rend(); ++it) {
        if (it->last != 0xFFFF) DeleteMadeMaster(list, it->last);
        it->last = 0xFFFF;
    }
}

}  // namespace

WORD DuplicateMastersCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    StencilWindowRecord* w = WindowOf(context);
    BlockRef* list = TargetList(context);
    const void* key = context->undoUnit;
    switch (context->phase) {
        case kPhaseDescribe: return Describe(parameter, kParamNone);
        case kPhaseEnable: return MasterCommandState(context, parameter, false);
        case kPhaseDo:
        case kPhaseRedo: {
            if (!list) return Fail(kErrTargetNotValid, __LINE__);
            std::vector<MasterSelectionItem> items = ItemsToRun(context, w);
            // Items taken from the selection may carry an old value here. Both the second pass and
            // the undo read 0xFFFF as no copy, so it is set before the walk starts.
            for (MasterSelectionItem& i : items) i.last = 0xFFFF;
            // The items were copied above, so emptying the selection does not empty the walk. It
            // has to happen before the walk, since each copy's notice asks to be added to the
            // selection and only the copies should be in it afterwards.
            ClearMasterSelection(w->window);
            if (ErrorCode e = ForEachMaster(list, &items, true, DuplicateOne, list)) return e;
            if (key) Kept()[key].items = std::move(items);
            return 0;
        }
        case kPhaseUndo: {
            MasterUndo* kept = KeptUndo(key);
            if (!kept || !list) return 0;
            // The selection may still name the copies that are about to go, so it is emptied
            // before they are deleted.
            ClearMasterSelection(w->window);
            DeleteCopies(list, &kept->items);
            return 0;
        }
        default: return OtherPhase(context);
    }
}

// --- Select All (1171) and Move (1240) ---------------------------------------------

WORD SelectAllMastersCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    StencilWindowRecord* w = WindowOf(context);
    switch (context->phase) {
        case kPhaseDescribe:
            if (auto* p = static_cast<CommandProperties*>(parameter)) {
                p->level = kLevelWindow;
                p->parameterSize = kParamNone;
                p->flags = (p->flags | kPropNoUndo) & ~kPropRepeatable;
            }
            return 0;
        // A window is enough: selecting changes no master, so the command does not ask whether
        // they may be changed. For the same reason it is marked as having no undo and keeps no
        // record.
        case kPhaseEnable: return AnswerCommandState(parameter, w ? kStateEnabled : 0);
        case kPhaseDo:
            if (!w) return Fail(kErrTargetNotValid, __LINE__);
            SelectMastersInRect(w->window, nullptr, false);
            return 0;
        default: return 0;
    }
}

namespace {

ErrorCode MoveOne(void* context, BlockRef* master, MasterSelectionItem*, int pass) {
    const auto* m = static_cast<const MoveMastersRecord*>(context);
    MasterRecord* r = MasterRecordOf(master);
    if (!r) return Fail(kErrNullRef, __LINE__);
    // Pass 0 adds the offset and pass 1 subtracts it. Undo calls this function directly with pass
    // 1.
    const int sign = pass == 0 ? 1 : -1;
    // The sum wraps at 16 bits, which makes negative offsets work: -8 is 65528 as a WORD, and 100
    // + 65528 = 65628 wraps to 92. Subtracting it again gives 100.
    r->gridX = WORD(r->gridX + sign * WORD(m->dx));
    r->gridY = WORD(r->gridY + sign * WORD(m->dy));
    NotifyChange(kNoticeMasterMoved, master, kMasterType, master->id, 0);
    return 0;
}

}  // namespace

WORD MoveMastersCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    StencilWindowRecord* w = WindowOf(context);
    BlockRef* list = TargetList(context);
    const void* key = context->undoUnit;
    switch (context->phase) {
        case kPhaseDescribe: return Describe(parameter, sizeof(MoveMastersRecord));
        case kPhaseEnable: return AnswerCommandState(parameter, w ? kStateEnabled : 0);
        case kPhaseDo:
        case kPhaseRedo: {
            if (!list) return Fail(kErrTargetNotValid, __LINE__);
            const MoveMastersRecord* given = RecordOrKept(parameter, sizeof(MoveMastersRecord), key, &MasterUndo::move);
            if (!given) return Fail(kErrNullRef, __LINE__);
            MasterUndo undo;
            undo.move = *given;
            undo.items = w->selection.items;
            if (ErrorCode e = ForEachMaster(list, &undo.items, true, MoveOne, &undo.move)) return e;
            if (key) Kept()[key] = std::move(undo);
            return 0;
        }
        case kPhaseUndo: {
            MasterUndo* kept = KeptUndo(key);
            if (!kept || !list) return 0;
            // Each master is opened here and not through ForEachMaster, so one that no longer
            // opens is passed over and the others still move back. The entry stays in the map for
            // a redo.
            for (auto i = kept->items.rbegin(); i != kept->items.rend(); ++i) {
                BlockRef* m = nullptr;
                if (OpenBlockById(list, &m, i->masterId, 0) == 0) MoveOne(&kept->move, m, &*i, 1);
                Release(m);
            }
            ClearErrorTrace();
            return 0;
        }
        default: return OtherPhase(context);
    }
}

// --- Delete (1163, 1487) ------------------------------------------------------------

namespace {

// Puts the deleted masters back at their ids and places, with their names.
ErrorCode RestoreDeleted(BlockRef* list, MasterUndo* undo) {
    ErrorCode first = 0;
    // The last one deleted is restored first. Each index was read after the earlier masters of the
    // run had left, so it fits only the list as it was then. If positions close up, A and B of A,
    // B, C both have index 0, and B must return before A.
    for (auto it = undo->deleted.rbegin(); it != undo->deleted.rend(); ++it) {
        BlockRef *held = nullptr, *back = nullptr;
        ErrorCode e = OpenBlockById(undo->held, &held, it->id, 0);
        if (!e) e = MoveBlock(list, &back, held, it->id, it->index, nullptr);
        // The name entry was removed at the deletion and does not come back with the block, so it
        // is set again. A master without a name is left without one.
        if (!e && !it->name.empty()) SetObjectName(back, it->name.c_str(), true, nullptr);
        if (!e) NotifyChange(kNoticeMasterAdded, back, kMasterType, it->id, 0);
        Release(back);
        Release(held);
        // A master that cannot be restored does not stop the others; the first error is reported
        // at the end.
        if (e && !first) first = Fail(e, __LINE__);
    }
    // Only the entries are dropped. The holder stays in the record, and a redo puts the masters
    // into it again.
    undo->deleted.clear();
    return first;
}

// One master deleted as Delete does: its before-delete event, its notice,
// its name, its block kept for undo.
ErrorCode DeleteMasterSheet(BlockRef* master, MasterUndo* undo) {
    if (!MasterRecordOf(master) || !undo) return Fail(kErrNullRef, __LINE__);
    FireBeforeDelete(master);
    // One holder serves the whole run. It is created with the first master and, having no parent,
    // lies outside the document.
    if (!undo->held)
        if (ErrorCode e = CreateBlock(nullptr, &undo->held, kMasterListType, kNoId, kNoIndex)) return Fail(e, __LINE__);
    char name[33] = {};
    if (GetMasterDisplayName(master, name, sizeof name) != 0) name[0] = 0;
    ClearErrorTrace();
    // The id, the place and the parent are read before the move, because afterwards the master no
    // longer stands in the list.
    const WORD id = master->id, index = master->index;
    BlockRef* list = master->parent;
    NotifyChange(kNoticeMasterDeleted, list, kMasterType, id, 0);
    RemoveNameOfValue(master);
    BlockRef* moved = nullptr;
    // The block keeps its id inside the holder, and RestoreDeleted looks it up there by that id.
    ErrorCode e = MoveBlock(undo->held, &moved, master, id, kNoIndex, nullptr);
    Release(moved);
    if (e) return Fail(e, __LINE__);
    // The entry is added only after the move has succeeded, so a rollback does not look for a
    // master that never left the list.
    undo->deleted.push_back({id, index, name});
    return 0;
}

}  // namespace

WORD DeleteMastersCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    StencilWindowRecord* w = WindowOf(context);
    BlockRef* list = TargetList(context);
    const void* key = context->undoUnit;
    switch (context->phase) {
        case kPhaseDescribe: return Describe(parameter, kParamNone);
        case kPhaseEnable: return MasterCommandState(context, parameter, false);
        case kPhaseDo:
        case kPhaseRedo: {
            if (!list) return Fail(kErrTargetNotValid, __LINE__);
            std::vector<MasterSelectionItem> items = ItemsToRun(context, w);
            std::vector<WORD> ids;
            for (const MasterSelectionItem& i : items) ids.push_back(i.masterId);
            // A redo and a command from Automation both pass the quiet flag to the preparation.
            const bool quiet = context->phase == kPhaseRedo || context->source == kSourceAutomation;
            // The masters are prepared as a group, so a refusal comes before the first of them is
            // moved. Code 13 is returned as it is; other codes are reported through Fail.
            if (ErrorCode e = PrepareMastersForDelete(list, ids.data(), int(ids.size()), quiet, nullptr))
                return e == 13 ? e : Fail(e, __LINE__);
            // The run works in the kept entry itself. On a redo that entry still owns the holder
            // from the first run, and replacing it with a new record would lose the block.
            MasterUndo& undo = Kept()[key];
            undo.items = items;
            for (WORD id : ids) {
                BlockRef* m = nullptr;
                ErrorCode e = OpenBlockById(list, &m, id, 0);
                if (!e) e = DeleteMasterSheet(m, &undo);
                Release(m);
                if (e) {
                    // Masters already moved by this run return in the same way as on an Undo, and
                    // the error of the one that failed is what the caller gets.
                    RestoreDeleted(list, &undo);
                    return e;
                }
            }
            return 0;
        }
        case kPhaseUndo: {
            MasterUndo* kept = KeptUndo(key);
            return kept && list ? RestoreDeleted(list, kept) : 0;
        }
        default: return OtherPhase(context);
    }
}

// --- Edit Icon (1101) and Edit Master (1102) ---------------------------------------

namespace {

bool MasterShapesProtected(const StencilWindowRecord* w) {
    const DocumentRecord* d = w ? w->doc.document : nullptr;
    // The root's size is checked before the flag byte is read. A document without a root, or with
    // a shorter one, counts as not protected.
    return d && d->root && d->root->size > kRootProtectMasterShapes && d->root->address[kRootProtectMasterShapes];
}

// A window of the document on the master: the icon editor on it, or a
// drawing window on an editing copy of it.
HWND WindowOnMaster(DocumentRecord* document, WORD id, bool iconEditor) {
    for (DocWindowRecord* r = FirstWindowOfDocument(document); r; r = NextWindowOfDocument(r)) {
        const MasterRecord* m = r->sheet ? MasterRecordOf(r->sheet) : nullptr;
        // Windows on an ordinary page have no master record and are passed over.
        if (!m) continue;
        if (iconEditor ? r->viewKind == kWindowKindIconEditor && r->sheet->id == id
                       : r->viewKind == kWindowKindDrawingView && m->sourceId == id)
            return r->window;
    }
    return 0;
}

// For each selected master: its window brought to the front, else one
// opened of the view type; the first window in *first.
ErrorCode ShowMasterWindows(StencilWindowRecord* w, WORD viewType, HWND* first) {
    *first = 0;
    DocumentRecord* document = w->doc.document;
    // The loop runs over a copy of the selection, since activating or opening a window may change
    // the original.
    for (const MasterSelectionItem& i : std::vector<MasterSelectionItem>(w->selection.items)) {
        HWND h = WindowOnMaster(document, i.masterId, viewType == kViewTypeIconEditor);
        if (h) ActivateViewWindow(h);
        else if (ErrorCode e = OpenViewWindow(document, viewType, false, kMasterType, i.masterId, 0, nullptr,
                                              kShowNormal, &h))
            return e;
        // Set from the first master shown and not changed by later ones. If a later window fails
        // to open, those already shown stay and this value is still valid.
        if (!*first) *first = h;
    }
    return 0;
}

WORD DescribeNoUndo(void* parameter, WORD size) {
    if (auto* p = static_cast<CommandProperties*>(parameter)) {
        p->level = kLevelWindow;
        p->parameterSize = size;
        // The counterpart of Describe for commands that only open windows: there is nothing to
        // undo, so the recorded flag is removed as well.
        p->flags = (p->flags | kPropNoUndo) & ~(kPropRepeatable | kPropRecorded);
    }
    return 0;
}

}  // namespace

WORD EditIconCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    StencilWindowRecord* w = WindowOf(context);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeNoUndo(parameter, sizeof(EditIconRecord));
        case kPhaseEnable: return MasterCommandState(context, parameter, false);
        case kPhaseDo: {
            if (!TargetList(context)) return Fail(kErrTargetNotValid, __LINE__);
            HWND first = 0;
            ErrorCode e = ShowMasterWindows(w, kViewTypeIconEditor, &first);
            // The window goes into the record even when an error follows, so the caller learns
            // which one was shown; it is null if there was none.
            if (auto* r = static_cast<EditIconRecord*>(parameter)) r->window = first;
            return e;
        }
        default: return 0;
    }
}

WORD EditMasterCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    StencilWindowRecord* w = WindowOf(context);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeNoUndo(parameter, kParamNone);
        case kPhaseEnable: return MasterCommandState(context, parameter, false);
        case kPhaseDo: {
            if (!TargetList(context)) return Fail(kErrTargetNotValid, __LINE__);
            // With protected master shapes the command stays enabled but opens nothing and returns
            // 0, not an error. Edit Icon has no such check.
            if (MasterShapesProtected(w)) return 0;
            HWND first = 0;
            return ShowMasterWindows(w, kViewTypeDrawing, &first);
        }
        default: return 0;
    }
}

void RegisterMasterCommands() {
    // The table is static, so it still exists after this function returns. Two command ids lead to
    // DeleteMastersCommand, which treats them alike because it does not look at the id.
    static const CommandTableRecord kRecords[] = {
        {kCmdMasterProperties, &MasterPropertiesCommand}, {kCmdNewMaster, &NewMasterCommand},
        {kCmdDuplicateMasters, &DuplicateMastersCommand}, {kCmdSelectAllMasters, &SelectAllMastersCommand},
        {kCmdMoveMasters, &MoveMastersCommand},         {kCmdDeleteMasters, &DeleteMastersCommand},
        {kCmdDeleteMastersKey, &DeleteMastersCommand},   {kCmdEditIcon, &EditIconCommand},
        {kCmdEditMaster, &EditMasterCommand},
    };
    RegisterCommandTable(kRecords, int(sizeof kRecords / sizeof kRecords[0]));
    RegisterMasterPropertiesUndo();
    RegisterIconUndo();
}
