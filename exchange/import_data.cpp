/*
 * Merges a data object's shapes or masters into a target and logs enough to take the import back
 * and bring it again. ImportDataObject drives the work: for data other than masters going to a
 * stencil it first makes a new master as the target, then merges through ImportNativeData, places
 * the master and writes an entry with RecordImport. UndoImports and RedoImports read those entries
 * later, either undoing and redoing the merge or removing and restoring the whole master. A
 * master's removal is logged in a separate unit held in g_keptMasters, and the entry's redoSlot
 * links the two.
 */
#include "exchange/import_data.h"

#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/names/name_lists.h"
#include "core/store/object_store.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/master_record.h"
#include "document/merge/duplicate_command.h"
#include "document/merge/merge_fragment.h"
#include "document/merge/merge_log.h"
#include "document/merge/merge_policy.h"
#include "document/merge/merge_services.h"
#include "document/merge/merge_undo.h"
#include "document/merge/sheet_copy.h"
#include "document/merge/translation_tables.h"
#include "exchange/native_source.h"
#include "model/structure/change_notices.h"
#include "model/structure/sheet_structure.h"
#include "shell/actions/undo.h"
#include "stencil/masters/master_blocks.h"
#include "stencil/icons/master_icons.h"
#include "stencil/views/stencil_window.h"

namespace {

// The reported position is this base plus __LINE__, so a __LINE__ of 100 gives 31300; the sum must
// fit a SHORT, at most 32767.
constexpr SHORT kLine = 31200;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kPageRow = 10;
constexpr WORD kPolicyMastersKeepPositions = 4;
constexpr DWORD kRootMasterShapesProtected = 31;
constexpr WORD kChangeMasterDeleted = 2114;
constexpr DWORD kEventBeforeDelete = 0x4008;
constexpr double kDefaultCentreX = 4.25, kDefaultCentreY = 5.5;
// 4 bytes of packed target reference and the 16 of the record, 20 in all; shorter entries are
// passed over when the log is read.
constexpr DWORD kEntryBytes = 4 + sizeof(ImportRecord);

// Gives the reference back on every return path of its scope; a null ref, when no master was made,
// is left alone.
struct Releaser {
    BlockRef* ref = nullptr;
    ~Releaser() {
        if (ref) ReleaseBlock(&ref, nullptr, 0);
    }
};

// The units that keep a new master taken back by an undo, by slot.
KeptUndoUnits g_keptMasters;

// The flag is the byte at offset 31, so the root block must hold at least 32 bytes; a missing or
// shorter root counts as unprotected.
bool MasterShapesProtected(const DocumentRecord* d) {
    return d && d->root && d->root->size > kRootMasterShapesProtected && d->root->address[kRootMasterShapesProtected];
}

// The fragment's extents, and the master's page sized to them.
ErrorCode FitMasterPageToFragment(BlockRef* master, const NativeSource& source) {
    const MergeServices* s = MergeSvc();
    if (!s->GetSelectionExtents) return Fail(kErrMergeServiceMissing, __LINE__);
    double r[4];
    if (ErrorCode e = s->GetSelectionExtents(source.page, source.selection, 0, rsvd_appcb.OLESizeIncludeBlackBits != 0, r))
        return Fail(e, __LINE__);
    // r holds the x pair, then the y pair: {1, 4, 2, 7} gives a page 3 wide and 5 high.
    return SetTransferPageSize(master, nullptr, 0, r[1] - r[0], r[3] - r[2], false);
}

// A new master at the end of the stencil's list for data that is not
// masters; its page is the target, its centre the point.
ErrorCode PrepareStencilTarget(TransferTarget* target, BlockRef** master, double* x, double* y) {
    DocumentRecord* d = target->document;
    if (!d || !d->masterList) return Fail(kErrNullRef, __LINE__);
    if (MasterShapesProtected(d)) return Fail(931, __LINE__);
    // The checks come before this so that a refused drop leaves no master behind. From here on the
    // caller holds the reference and deletes the master if a later step fails.
    if (ErrorCode e = CreateNewMaster(d->masterList, master)) return Fail(e, __LINE__);
    target->object = *master;
    target->pageSheet = 0;
    // An unreadable page size is no failure: the point falls back to 4.25, 5.5, the centre of a
    // page 8.5 by 11.
    if (GetPageCentre(*master, x, y)) {
        ClearErrorTrace();
        *x = kDefaultCentreX;
        *y = kDefaultCentreY;
    }
    return 0;
}

// Finishes a master whose contents have been merged. x and y are the drop's grid position, not the
// page centre used for the merge.
ErrorCode PlaceNewMaster(DocumentRecord* d, BlockRef* master, double x, double y, bool placeInGrid) {
    // Pending changes are flushed first, so that the icon and the bounds are updated after them.
    FlushAllChanges();
    if (UpdateMasterIcon(master)) ClearErrorTrace();  // an icon not drawn is no failure of the drop
    if (ErrorCode e = UpdateMasterBounds(master, false)) return Fail(e, __LINE__);
    const MergeServices* s = MergeSvc();
    if (placeInGrid && s->PlaceMasterInGrid) {
        if (ErrorCode e = s->PlaceMasterInGrid(d->masterList, master->id)) return Fail(e, __LINE__);
    } else if (master->size >= sizeof(MasterRecord)) {
        // The position is cut toward zero, so 2.9 becomes 2. The record is written in place, so
        // the block has to be marked changed by hand.
        auto* r = reinterpret_cast<MasterRecord*>(master->address);
        r->gridX = static_cast<WORD>(static_cast<int>(x));
        r->gridY = static_cast<WORD>(static_cast<int>(y));
        master->access |= kAccessChanged;
    }
    NotifyChange(kNoticeMasterAdded, master, kMasterType, master->id, kAddAndReveal);
    return 0;
}

// Resolves the source, describes both ends and hands them to MergeFragment. storageId is set only
// on success; undo and redo need it to name the merge.
ErrorCode ImportNativeData(DWORD dataObject, WORD format, WORD mode, const TransferTarget& target, UndoUnit* unit,
                           double x, double y, bool newMaster, ImportResult* out, WORD* storageId) {
    NativeSource source;
    if (ErrorCode e = ResolveNativeSource(dataObject, &source)) return e;
    // A resolved source is either shapes or masters, so the other native formats that
    // ImportDataObject lets through are refused here at the latest.
    if (source.format != format) return Fail(kErrFormatNotImportable, __LINE__);
    MergeEndpoint from, to;
    from.document = source.document;
    if (format == kFormatMasters) {
        from.formatSet = kSetMasters;
        from.objectKind = kMasterListType;
        from.objectIndex = source.document->masterList ? source.document->masterList->id : 0xFFFF;
        from.listed = source.masters;
    } else {
        from.formatSet = kSetShapes;
        from.objectKind = source.page->type;
        from.objectIndex = source.page->id;
        from.selection = source.selection;
    }
    to.document = target.document;
    to.object = target.object;
    // The set follows the target's block type: a masters list receives masters, other targets
    // receive shapes.
    to.formatSet = target.object->type == kMasterListType ? kSetMasters : kSetShapes;
    if (newMaster && format == kFormatShapes) {
        // The new master's page takes the shapes' size; they go to its centre.
        if (ErrorCode e = FitMasterPageToFragment(target.object, source)) return e;
        // The centre is read again because the page has just been resized: a page now 3 by 5 takes
        // the shapes at 1.5, 2.5.
        if (GetPageCentre(target.object, &x, &y)) {
            ClearErrorTrace();
            x = kDefaultCentreX;
            y = kDefaultCentreY;
        }
    }
    const WORD row = mode == kImportMastersOnStencil ? kPolicyMastersKeepPositions : kNoPolicyRow;
    MergeResult result;
    if (ErrorCode e = MergeFragment(from, to, row, unit, x, y, false, &result, nullptr, false, false, true)) return e;
    *storageId = result.storageId;
    // For a new master this is an id from the merge inside it; ImportDataObject replaces it with
    // the master's own id.
    out->shape = result.primaryId;
    // Several shapes came when several masters did, or copies of several
    // shapes (an instance's members are its own).
    out->merged = (format == kFormatMasters ? source.masters.size() > 1 : result.multiple) ? 1 : 0;
    return 0;
}

// Adds one entry to the target document's log in the command's unit. target must be the redirected
// one, so that for a new master the packed reference is made from that master and not from the
// stencil's list.
ErrorCode RecordImport(const TransferTarget& target, UndoUnit* unit, const ImportRecord& record) {
    UndoLog* log = nullptr;
    if (ErrorCode e = GetDocumentUndoLog(unit, target.document, &log)) return Fail(e, __LINE__);
    if (ErrorCode e = AppendUndoEntry(log, kUndoImport, kEntryBytes)) return Fail(e, __LINE__);
    BYTE* bytes = CurrentUndoEntryBytes(log);
    const DWORD ref = PackedRefOfContainer(target.object);
    std::memcpy(bytes, &ref, 4);
    std::memcpy(bytes + 4, &record, sizeof record);
    return 0;
}

// A new master taken out of its list, its removal kept for the redo.
ErrorCode TakeBackNewMaster(DocumentRecord* d, WORD id, WORD* slot) {
    *slot = 0xFFFF;
    if (!d->masterList) return 0;
    // Windows showing the master are closed first, since its block is about to be deleted.
    CloseWindowsShowing(d, kMasterType, id, 0, kCloseDiscard);
    BlockRef* m = nullptr;
    if (OpenBlockById(d->masterList, &m, id, 0) != 0) {
        if (m) ReleaseBlock(&m, nullptr, 0);
        ClearErrorTrace();
        return 0;  // gone meanwhile
    }
    UndoUnit* redo = nullptr;
    UndoLog* log = nullptr;
    // The deletion goes into a fresh unit, not the command's, so that a redo can roll back just
    // this deletion.
    ErrorCode e = CreateUndoUnit(&redo);
    if (!e) e = GetDocumentUndoLog(redo, d, &log);
    if (!e) {
        // The event and the name lookup need the master still present, so both come before the
        // deletion.
        if (MergeSvc()->FireEvent) MergeSvc()->FireEvent(d->masterList, id, kEventBeforeDelete);
        const NameId name = NameIdOfValue(d->masterList, id, kNoId);
        if (name != kNoName) RemoveNameFromList(d->masterList, name, id, nullptr);
        e = DeleteBlockWithUndo(&m, kNoSheetId, name, log);
        StampOwnEntries(log, 0, d->masterList);
    }
    if (m) ReleaseBlock(&m, nullptr, 0);
    // A removal that failed halfway is rolled back before its unit is discarded; log is null when
    // the failure came before it was obtained.
    if (e) {
        if (log) RollBackMergeLog(d, log, 0);
        DiscardUndoUnit(redo);
        return Fail(e, __LINE__);
    }
    // The notice goes out only once the removal has succeeded. The unit then passes to the kept
    // list, and its slot travels back into the import entry.
    NotifyChange(kChangeMasterDeleted, d->masterList, kMasterType, id, 0);
    *slot = g_keptMasters.Keep(redo);
    return 0;
}

// Redoing the creation means undoing the kept deletion, so the log is rolled back rather than
// replayed.
ErrorCode BringBackNewMaster(DocumentRecord* d, WORD id, WORD slot) {
    UndoUnit* redo = g_keptMasters.Take(slot);
    UndoLog* log = nullptr;
    // No kept unit, or one without a log for this document, counts as nothing to restore and not
    // as an error. TakeBackNewMaster leaves the slot at 0xFFFF when the master was already gone.
    if (!redo || GetDocumentUndoLog(redo, d, &log) != 0) {
        DiscardUndoUnit(redo);
        ClearErrorTrace();
        return 0;
    }
    ErrorCode e = RollBackMergeLog(d, log, 0);
    DiscardUndoUnit(redo);
    if (e) return Fail(e, __LINE__);
    BlockRef* m = nullptr;
    if (OpenBlockById(d->masterList, &m, id, 0) == 0) NotifyChange(kNoticeMasterAdded, m, kMasterType, id, kAddAndReveal);
    if (m) ReleaseBlock(&m, nullptr, 0);
    ClearErrorTrace();
    return 0;
}

// The import entries of the document's log in the unit, by entry index.
std::vector<std::pair<size_t, ImportRecord>> ImportEntries(UndoLog* log) {
    // The records are copies, not views into the log: whoever changes one must store it with
    // WriteBack.
    std::vector<std::pair<size_t, ImportRecord>> out;
    for (size_t i = 0; i < log->entries.size(); ++i) {
        const UndoEntry& e = log->entries[i];
        if (e.kind != kUndoImport || e.bytes.size() < kEntryBytes) continue;
        ImportRecord r;
        std::memcpy(&r, e.bytes.data() + 4, sizeof r);
        out.emplace_back(i, r);
    }
    return out;
}

// Index and length are checked again because undo or redo work has run since the entry was read.
// The first 4 bytes, the target reference, stay as they were.
void WriteBack(UndoLog* log, size_t index, const ImportRecord& r) {
    if (index < log->entries.size() && log->entries[index].bytes.size() >= kEntryBytes)
        std::memcpy(log->entries[index].bytes.data() + 4, &r, sizeof r);
}

}  // namespace

// Halves the first two cells of the page sheet's size row: 8.5 by 11 gives 4.25 and 5.5. On an
// error x and y keep their old values, so callers supply their own fallback.
ErrorCode GetPageCentre(BlockRef* page, double* x, double* y) {
    BYTE row[512] = {};
    if (ErrorCode e = ReadPageSheetRow(page, kPageRow, row, sizeof row)) return e;
    *x = StoredCellValue(row, 0) / 2;
    *y = StoredCellValue(row, 1) / 2;
    return 0;
}

ErrorCode ImportDataObject(DWORD dataObject, WORD format, WORD mode, const TransferTarget& given, UndoUnit* unit,
                           double x, double y, ImportResult* out, bool placeInGrid, bool move) {
    (void)move;  // the source-change test of native data waits for their transfer record
    if (!out || !given.document || !given.object) return Fail(kErrNullRef, __LINE__);
    *out = ImportResult{};
    // A copy, since a drop on a stencil redirects the target to the new master. From the target's
    // preparation on, errors are carried in e rather than returned, so that the cleanup at the end
    // still runs.
    TransferTarget target = given;
    // Imports outside an undoable command still merge through a unit of their own.
    UndoUnit* own = nullptr;
    if (!unit) {
        if (ErrorCode e = CreateUndoUnit(&own)) return Fail(e, __LINE__);
        unit = own;
    }
    Releaser master;
    // Kept because PrepareStencilTarget overwrites x and y with the new master's page centre,
    // while the placement needs the drop's own position.
    const double gridX = x, gridY = y;
    ErrorCode e = 0;
    if (target.formatSet == kTargetStencil && format != kFormatMasters)
        e = PrepareStencilTarget(&target, &master.ref, &x, &y);
    WORD storageId = 0xFFFF;
    if (!e) {
        switch (format) {
            case kFormatShapes:
            case kFormatStyles:
            case kFormatMasters:
            case kFormatIcon:
            case kFormatFigures:
            case kFormatOldStencil:
                e = ImportNativeData(dataObject, format, mode, target, unit, x, y, master.ref != nullptr, out, &storageId);
                break;
            default:
                // Text, pictures and other programs' objects come with their importers.
                e = Fail(kErrFormatNotImportable, __LINE__);
                break;
        }
    }
    if (!e && master.ref) {
        e = PlaceNewMaster(target.document, master.ref, gridX, gridY, placeInGrid);
        if (!e) {
            // Callers get the master's id, and merged is cleared: one master is one object,
            // however many shapes it holds.
            out->shape = master.ref->id;
            out->merged = 0;
        }
    }
    if (e && master.ref) {
        DeleteBlock(master.ref);  // nothing of a failed drop stays on the stencil
        ClearErrorTrace();
    }
    // An entry is written only into the caller's unit; a private unit is freed below, so no later
    // undo could reach an entry in it.
    if (!e && !own) {
        ImportRecord r{};
        r.format = format;
        r.created = out->shape;
        r.second = out->second;
        r.newMaster = master.ref ? 1 : 0;
        r.storageId = storageId;
        r.redoSlot = 0xFFFF;
        e = RecordImport(target, unit, r);
    }
    if (own) {
        MarkUndoUnitUsed(own);
        FreeUndoUnit(&own);
    }
    return e ? Fail(e, __LINE__) : 0;
}

// A missing document, unit or log means there is nothing to take back, which is success. Otherwise
// imports at entries 2, 5 and 9 are undone as 9, 5, 2, and the first failure stops the walk.
ErrorCode UndoImports(DocumentRecord* document, UndoUnit* unit) {
    UndoLog* log = nullptr;
    if (!document || !unit || FindUnitLog(unit, document, &log) != 0 || !log) {
        ClearErrorTrace();
        return 0;
    }
    auto entries = ImportEntries(log);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        ImportRecord& r = it->second;
        ErrorCode e = 0;
        // Removing a new master takes its shapes along, so the merge inside it is not undone
        // separately.
        if (r.newMaster)
            e = TakeBackNewMaster(document, r.created, &r.redoSlot);
        else if (r.format <= kFormatOldStencil)
            e = UndoMergeCommand(&r.storageId, document, unit);
        else
            e = Fail(kErrFormatNotImportable, __LINE__);
        // Stored before the error check, so that a slot or storage id changed by the call is kept
        // after a failure too.
        WriteBack(log, it->first, r);
        if (e) return Fail(e, __LINE__);
    }
    return 0;
}

ErrorCode RedoImports(DocumentRecord* document, UndoUnit* unit) {
    UndoLog* log = nullptr;
    if (!document || !unit || FindUnitLog(unit, document, &log) != 0 || !log) {
        ClearErrorTrace();
        return 0;
    }
    // The returned vector lives for the whole loop, and r refers into that copy, hence the
    // WriteBack below.
    for (auto& [index, r] : ImportEntries(log)) {
        ErrorCode e = 0;
        if (r.newMaster) {
            // The kept unit is used up by this call, so the slot is emptied afterwards and the
            // next undo fills it anew.
            e = BringBackNewMaster(document, r.created, r.redoSlot);
            r.redoSlot = 0xFFFF;
        } else if (r.format <= kFormatOldStencil) {
            e = RedoMergeCommand(&r.storageId, document, unit);
        } else {
            e = Fail(kErrFormatNotImportable, __LINE__);
        }
        WriteBack(log, index, r);
        if (e) return Fail(e, __LINE__);
    }
    return 0;
}
