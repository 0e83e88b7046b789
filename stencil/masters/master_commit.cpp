/*
 * Writes an edited copy of a master back into its source and brings the document's pages and
 * masters in line with it. The differences between the two are listed first, then the source's
 * sheets are swapped for the copy's, and the list is replayed store by store. Along with each
 * replay, page cells that shapes in the copy refer to are carried to stores holding an instance. A
 * second, shorter route builds the list by hand for one shape whose object changed. The order
 * matters: once the swap is done, source and copy no longer differ and the list could not be made.
 */
#include "stencil/masters/master_commit.h"

#include <vector>

#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "document/commands/page_editing.h"
#include "document/document_table.h"
#include "document/documents/document_record.h"
#include "document/documents/master_record.h"
#include "formula/eval/cell_entries.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/recalc_loop.h"
#include "model/masters/carry_page_cells.h"
#include "model/masters/master_replay.h"
#include "model/masters/master_services.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/undo.h"
#include "sheet/section_map.h"
#include "sheet/sheet_record.h"
#include "stencil/masters/master_blocks.h"
#include "stencil/masters/master_copies.h"
#include "stencil/masters/master_diff.h"
#include "stencil/icons/master_icons.h"
#include "stencil/masters/master_stamps.h"
#include "stencil/views/stencil_window.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 9000;
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

// Null means no fault. A nonzero result for a sheet id becomes the error of the transfer, just
// before that sheet would be copied.
MasterWriteFault g_fault = nullptr;

// Takes the pointer by reference and leaves it null, so a second call, or one on a reference that
// was not opened, does nothing.
void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

void DeleteList(BlockRef*& list) {
    if (list) DeleteBlock(list);
    Release(list);
}

// The ids are gathered before anything is done with them, so callers can delete or add sheets
// without disturbing an open walk. The walk stops at the first nonzero step, and that code is not
// passed on.
std::vector<WORD> SheetIds(BlockRef* master) {
    std::vector<WORD> ids;
    BlockRef* sheet = nullptr;
    for (WORD e = OpenBlockStep(master, &sheet, 0, kStepFirst); e == 0; e = StepBlockRef(sheet, kStepNext))
        if (IsSheetBlockType(sheet->type)) ids.push_back(sheet->id);
    Release(sheet);
    ClearErrorTrace();
    return ids;
}

// Stops at the first failure, with the sheets before it already gone; a caller that needs the old
// state must have kept it.
ErrorCode DeleteSheets(BlockRef* master) {
    for (WORD id : SheetIds(master)) {
        BlockRef* sheet = nullptr;
        ErrorCode e = OpenBlockById(master, &sheet, id, 0);
        if (!e) e = DeleteBlock(sheet);
        Release(sheet);
        if (e) return e;
    }
    return 0;
}

// Every sheet of `from` copied into `to` under its own id; `to` holds no
// sheet before. On a failure the sheets copied so far are deleted again.
ErrorCode TransferSheets(BlockRef* from, BlockRef* to, bool faults) {
    ErrorCode e = 0;
    for (WORD id : SheetIds(from)) {
        if (faults && g_fault && (e = g_fault(id)) != 0) break;
        BlockRef* sheet = nullptr;
        BlockRef* made = nullptr;
        e = OpenBlockById(from, &sheet, id, 0);
        if (!e) e = CopyBlock(to, &made, sheet, id, kNoIndex, nullptr);
        Release(made);
        Release(sheet);
        if (e) break;
    }
    // The result of the clean-up is dropped so that the caller sees the error that stopped the
    // copying.
    if (e) DeleteSheets(to);
    return e;
}

// The copy's sheets replace the source's. The source's own are kept in a
// detached copy of the master until the write is whole, and put back on a
// failure.
ErrorCode WriteCopyIntoMaster(BlockRef* source, BlockRef* copy) {
    BlockRef* kept = nullptr;
    // Made before the first deletion, so a failure here leaves the source untouched.
    ErrorCode e = CopyBlock(source->parent, &kept, source, kNoId, kNoIndex, nullptr);
    if (e) return Fail(e, __LINE__);
    e = DeleteSheets(source);
    // Only this transfer is open to the fault hook; the restoring one below passes false, so an
    // injected fault cannot also break the way back.
    if (!e) e = TransferSheets(copy, source, true);
    if (e) {
        // The failure may have come from the deletion itself, with some old sheets still in place,
        // and the transfer needs an empty target.
        DeleteSheets(source);
        if (TransferSheets(kept, source, false) != 0) Fail(e, __LINE__);
    }
    DeleteBlock(kept);
    Release(kept);
    if (e) return Fail(e, __LINE__);
    // The copy now equals its source: all it holds counts as taken over.
    for (WORD id : SheetIds(copy))
        if (ErrorCode m = MarkUserPropRows(copy, id, true, nullptr)) return m;
    if (MasterRecordOf(source)->iconUpdate) UpdateMasterIcon(source);
    ClearErrorTrace();
    return 0;
}

// The first instance root of the master on the store (0xFFFF for none).
WORD FirstInstanceOf(BlockRef* store, WORD masterId) {
    struct Find {
        WORD master;
        WORD root = kNoId;
    } find{masterId};
    ForEachSheetInTreeOf(
        store, 0,
        [](SheetCursor* c, void* context) -> ErrorCode {
            auto* f = static_cast<Find*>(context);
            const SheetRecord* r = CursorSheetRecord(c);
            // A root is a sheet that is its own holder: sheet 5 with refHolder 5 matches, while
            // sheet 6 with refHolder 5 is passed over. The walk runs on after a match, and the
            // test on root keeps the first one.
            if (f->root == kNoId && r && r->refHolder == c->sheet && r->masterId == f->master) f->root = c->sheet;
            return 0;
        },
        nullptr, &find);
    ClearErrorTrace();
    return find.root;
}

// The page cells of the master that a store holding one of its instances
// must offer: rows made, references translated, formulas copied with their
// sheet references resolved through the instance's map. The carried cells
// are recalculated after the replay.
struct Carry {
    // The master and refs are shared by all stores, while list is this store's own working copy,
    // as its entries are translated for that store.
    BlockRef* master;
    const RefList* refs;
    RefList list;
    SheetCursor source, destination;
    bool active = false;
};

// Returns 0 and stays inactive when there is nothing to carry, the store is the master itself, or
// it holds no instance. Otherwise rows are made first, then the references are translated, then
// the formulas copied.
ErrorCode BeginCarry(Carry* c, BlockRef* store, UndoLog* log) {
    if (!c->refs || c->refs->empty() || store == c->master) return 0;
    const WORD root = FirstInstanceOf(store, c->master->id);
    if (root == kNoId) return 0;
    c->list = *c->refs;
    InitSheetCursor(&c->source, c->master, 0);
    InitSheetCursor(&c->destination, store, 0);
    // Set before the first step that can fail, so that EndCarry releases both cursors after a
    // partial carry too.
    c->active = true;
    ErrorCode e = SeekSheet(&c->source, 0);
    if (!e) e = SeekSheet(&c->destination, 0);
    if (!e) e = EnsureRefRows(&c->source, &c->destination, &c->list, log);
    if (!e) e = TranslateRefEntries(&c->source, &c->destination, &c->list);
    if (!e) e = CopyRefCellFormulas(&c->source, &c->destination, &c->list, false, log, root);
    return e;
}

// Must follow every BeginCarry, failed or not. After a failure nothing is queued, since the caller
// takes the carried cells back.
ErrorCode EndCarry(Carry* c, bool failed) {
    if (!c->active) return 0;
    ErrorCode e = failed ? 0 : QueueRefCellsForRecalc(&c->destination, c->list);
    for (RefEntry& x : c->list) x.state = 0;
    ReleaseSheetCursor(&c->destination);
    ReleaseSheetCursor(&c->source);
    c->active = false;
    return e;
}

// The change list replayed on every page and master of the document, each
// store's replay (with the page cells carried to it) taken back alone when
// it fails.
ErrorCode ReplayOnDocument(BlockRef* changes, DocumentRecord* document, BlockRef* master, const RefList* refs) {
    if (!document || GetElementCount(changes) == 0) return 0;
    UndoUnit* unit = nullptr;
    if (CreateUndoUnit(&unit) != 0) return Fail(2, __LINE__);
    struct Ctx {
        BlockRef* changes;
        UndoUnit* unit;
        BlockRef* master;
        const RefList* refs;
    } ctx{changes, unit, master, refs};
    ErrorCode e = ForEachDocumentStore(
        document, kStorePassPages | kStorePassMasters,
        [](BlockRef* store, WORD, void* context) -> ErrorCode {
            auto* c = static_cast<Ctx*>(context);
            // Taken before the carry, so a rollback covers both the carried cells and the replay.
            // If earlier stores left the mark at 4, a failure here undoes down to 4 and their work
            // stays.
            const int mark = GetUndoMark(c->unit);
            Carry carry{c->master, c->refs, {}, {}, {}};
            ErrorCode failed = BeginCarry(&carry, store, c->unit);
            if (!failed) failed = ReplayMasterChangesOnStore(c->changes, store, c->unit);
            if (EndCarry(&carry, failed != 0) != 0 && !failed) failed = 1;
            if (failed) UndoToMark(c->unit, mark, HandleOfObject(store), nullptr);
            SetRecalcOff(0);  // runs what the replay left pending
            ClearErrorTrace();
            // A failed store does not end the walk or reach the caller; the result of
            // ReplayOnDocument tells only of the walk itself.
            return 0;
        },
        &ctx);
    DiscardUndoUnit(unit);
    return e;
}

// True when the list holds a change of the kind for the sheet's section.
bool HasSectionChange(BlockRef* changes, WORD masterId, WORD kind, WORD sheet, BYTE section) {
    // The master's entries lie in one run, from first on. Both values start at zero, so a search
    // that finds nothing gives false.
    WORD first = 0, count = 0;
    FindEntriesOf(changes, masterId, &first, &count);
    for (WORD i = 0; i < count; ++i) {
        CellEntry e;
        if (ReadElements(changes, &e, WORD(first + i), 1) == 0 && e.kind == kind && e.sheet == sheet &&
            e.section == section)
            return true;
    }
    return false;
}

}  // namespace

ErrorCode CollectMasterRefs(BlockRef* copy, BlockRef* changes, WORD masterId, RefList* out) {
    out->clear();
    WORD first = 0, count = 0;
    if (!copy || FindEntriesOf(changes, masterId, &first, &count) != 0 || count == 0) return 0;
    SheetCursor c;
    InitSheetCursor(&c, copy, 0);
    ErrorCode e = SeekSheet(&c, 0);
    if (!e) e = CollectSheetRefs(&c, out);
    ReleaseSheetCursor(&c);
    if (e) {
        // A master without a page sheet has nothing to carry.
        out->clear();
        ClearErrorTrace();
        return 0;
    }
    // Keeps references from sections that gained a row or are new themselves. A reference from
    // sheet 7 stays if the list holds a row added in that same section of sheet 7; a mere cell
    // change there does not keep it.
    std::erase_if(*out, [&](const RefEntry& x) {
        return !HasSectionChange(changes, masterId, kChangeRowAdded, x.source.sheet, x.source.section) &&
               !HasSectionChange(changes, masterId, kChangeSectionAdded, x.source.sheet, x.source.section);
    });
    return 0;
}

void SetMasterWriteFault(MasterWriteFault fault) { g_fault = fault; }

ErrorCode UpdateMasterFromCopy(BlockRef* copy) {
    MasterRecord* record = MasterRecordOf(copy);
    if (!record || !copy->parent) return Fail(kErrNullRef, __LINE__);
    BlockRef* source = nullptr;
    if (record->sourceId == kNoId || OpenBlockById(copy->parent, &source, record->sourceId, 0) != 0) {
        Release(source);
        return Fail(kErrNullRef, __LINE__);
    }
    // If a caller already shows the wait cursor, it is left for that caller to take down.
    const bool wait = !IsWaitCursorUp();
    SetProgramCursor(kCursorWait);
    BlockRef* changes = nullptr;
    ErrorCode e = CreateCellEntryList(nullptr, &changes) ? 2 : 0;
    if (!e) e = DiffMasterCopy(source, copy, changes);
    RefList refs;
    // The references are read from the copy, but the entries are looked up under the source's id.
    if (!e) e = CollectMasterRefs(copy, changes, source->id, &refs);
    if (!e) e = WriteCopyIntoMaster(source, copy);
    if (!e) {
        DocumentRecord* document = DocumentOfBlock(source);
        // The result is not checked: the source is already written by now, so trouble in the
        // replay does not fail the update. The carry reads its cells from the source, which holds
        // the new sheets.
        ReplayOnDocument(changes, document, source, &refs);
        UpdateMasterBounds(source, false);
        // An error here is returned and holds back the event, but the copy is still marked
        // unchanged and the document dirty, because the sheets have been replaced.
        e = StampMaster(source);
        RefreshCurrentMasterItem(document, source->id);
        record = MasterRecordOf(copy);
        record->changed = 0;
        copy->access |= kAccessChanged;
        if (document) MarkDocumentDirty(document);
        const PageEditingServices* events = PageEditing();
        if (!e && events && events->FirePageEvent) events->FirePageEvent(source, kEventMasterChanged);
    }
    DeleteList(changes);
    Release(source);
    if (wait) RestoreProgramCursor();
    ClearErrorTrace();
    return e ? Fail(e, __LINE__) : 0;
}

// For a change made directly on a master. With both flags set the list holds width, height and
// object entries in that order; with neither, the object entry alone.
ErrorCode ReplayObjectChange(BlockRef* master, WORD shape, bool widthChanged, bool heightChanged) {
    MasterRecord* record = MasterRecordOf(master);
    if (!record) return Fail(kErrNullRef, __LINE__);
    // An editing copy is skipped, as its changes reach the document through UpdateMasterFromCopy.
    if (record->sourceId != kNoId) return 0;
    BlockRef* changes = nullptr;
    if (CreateCellEntryList(nullptr, &changes) != 0) return Fail(2, __LINE__);
    ErrorCode e = 0;
    if (widthChanged) e = InsertCellEntry(changes, master->id, kChangeCell, shape, kSectionSingleRows, 1, 2, kAnyWord);
    if (!e && heightChanged)
        e = InsertCellEntry(changes, master->id, kChangeCell, shape, kSectionSingleRows, 1, 3, kAnyWord);
    if (!e) e = InsertCellEntry(changes, master->id, kChangeObject, shape, kAnyByte, kAnyWord, kAnyByte, kAnyWord);
    // No references are passed, so no page cells are carried.
    if (!e) e = ReplayOnDocument(changes, DocumentOfBlock(master), master, nullptr);
    if (!e) e = UpdateMasterBounds(master, false);
    DeleteList(changes);
    return e ? Fail(e, __LINE__) : 0;
}
