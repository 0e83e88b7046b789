/*
 * Copies the shapes listed in translation tables from a source page to a target page, turns their
 * ids into the copies' ids and places them. CopyShapes works in passes over those tables: the
 * first makes the copies and writes their new ids into the entries, the second rewrites ids and
 * formulas by those entries, and the third moves and scales the copies that were hung on the page.
 * CollectCrossReferences reads the source page and leaves a list in a table, so it has to run
 * before the copy that is to carry those formulas. Undo goes to the caller's log, except for
 * carried formulas and master instances, which go to a second log that a proxy entry in the first
 * points at.
 */
#include "document/merge/merge_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "core/names/name_lists.h"
#include "core/store/array_block.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/merge/merge_log.h"
#include "document/merge/merge_resources.h"
#include "document/merge/merge_services.h"
#include "document/merge/sheet_copy.h"
#include "document/merge/translation_tables.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/formula_refs.h"
#include "formula/recalc/recalc_queue.h"
#include "formula/recalc/store_formula.h"
#include "sheet/cell_parts.h"
#include "model/glue/glue_records.h"
#include "model/glue/placement_setters.h"
#include "model/structure/change_notices.h"
#include "model/structure/formula_ref_walks.h"
#include "model/structure/group_members.h"
#include "model/shapes/layers.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_tree_walk.h"
#include "model/structure/undo_scope.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/transform_row.h"
#include "platform/kernel/handles.h"
#include "model/structure/reference_upkeep.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 28800;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kPageRow = 10;
constexpr WORD kGuideRow = 7;
constexpr WORD kGuideHorizontal = 0x400;
constexpr WORD kGuideVertical = 0x800;
constexpr DWORD kGuideFlagsOffset = 18;
constexpr DWORD kNoticeCopy = 16384;
constexpr DWORD kEventShapeAdded = 0x8040;
constexpr WORD kChangeMasterDeleted = 2114;
constexpr DWORD kEventBeforeDelete = 0x4008;

// Points straight into the block the cursor has open. Take it again after a seek or a lookup
// instead of keeping it across one.
SheetRecord* RecordAt(SheetCursor* c) { return reinterpret_cast<SheetRecord*>(c->sheetRef->address); }

// Events of the automation layer are held while shapes are copied.
struct EventPause {
    EventPause() {
        if (MergeSvc()->SuspendEvents) MergeSvc()->SuspendEvents();
    }
    // Resuming in the destructor covers each early return of the enclosing scope. Code that is to
    // fire events has to stand after that scope has ended.
    ~EventPause() {
        if (MergeSvc()->ResumeEvents) MergeSvc()->ResumeEvents();
    }
};

struct RefMap {
    BlockRef* table;
};
// Returns 0 whatever the lookup finds, so an id without a translation does not stop the walk over
// the formula. What such an id becomes is left to FindTargetId.
ErrorCode MapSheetRef(WORD old, WORD* replacement, void* context) {
    FindTargetId(old, replacement, static_cast<RefMap*>(context)->table);
    return 0;
}

// Four 16-bit parts side by side in 64 bits, so two different cells cannot share a key. Sheet 5,
// section 1, row 10, cell 2 gives 0x00050001000A0002. The parts are widened before the shift,
// because a shift by 32 or 48 does not fit an int.
uint64_t CellKey(WORD sheet, WORD section, WORD row, WORD cell) {
    return uint64_t{sheet} << 48 | uint64_t{section} << 32 | uint64_t{row} << 16 | cell;
}

// The cells of a reference list, looked up by cell: a large copy asks for
// every formula of every shape.
struct CarriedLookup {
    std::unordered_set<uint64_t> keys;
    explicit CarriedLookup(const ReferenceList* list) {
        // A null list leaves the set empty and Has then answers false for all cells. Passed as the
        // skip list, such a lookup leaves nothing out.
        if (!list) return;
        keys.reserve(list->cells.size());
        for (const CellRef& c : list->cells) keys.insert(CellKey(c.sheet, c.section, c.row, c.cell));
    }
    bool Has(WORD sheet, const SheetFormula& f) const {
        return !keys.empty() && keys.count(CellKey(sheet, f.section, f.row, f.cell)) != 0;
    }
};

// The formulas of the cursor's sheet stored again with their sheet
// references through the table, so that the references are resolved anew
// (the copy's dependents lists were stripped): those the reference list
// names (only) or all but them (skip).
ErrorCode RemapSheetRefs(SheetCursor* c, BlockRef* table, UndoLog* undoLog, const CarriedLookup* only,
                         const CarriedLookup* skip, WORD sourceSheet) {
    const WORD sheet = c->sheet;
    // All formulas are copied out before the first is written back, because reading steps the same
    // cursor that the loop below moves to single cells.
    std::vector<SheetFormula> all;
    if (ErrorCode e = ReadSheetFormulas(c, &all)) return e;
    RefMap map{table};
    for (SheetFormula& f : all) {
        // The lists were made on the source page and hold source ids, while the cursor stands on
        // the copy. The comparison therefore uses sourceSheet, not the cursor's sheet.
        if (only && !only->Has(sourceSheet, f)) continue;
        if (skip && skip->Has(sourceSheet, f)) continue;
        if (ErrorCode e = ForEachFormulaRef(f.bytes.data(), MapSheetRef, &map)) return e;
        if (ErrorCode e = SeekSheetCell(c, sheet, f.section, f.row, f.cell)) return Fail(e, __LINE__);
        const BYTE* data = nullptr;
        DWORD length = 0;
        // The formula is overwritten in place, which works only at equal length. Replacing sheet
        // ids leaves the byte count as it was, so a missing part or another length means that the
        // row is not the one that was read.
        if (!FindCellPartInBytes(c->rowRef->address, c->rowRef->size, c->rowType, f.cell, kPartFormula, &data,
                                 &length) ||
            length != f.bytes.size())
            return Fail(kErrBadDisk, __LINE__);
        std::memcpy(const_cast<BYTE*>(data), f.bytes.data(), length);
        // The bytes were written directly into the row block, past the cell setters, so the block
        // has to be marked as changed here.
        c->rowRef->access |= kAccessChanged;
        if (ErrorCode e = UpdateFormulaDependents(c, nullptr, f.bytes.data(), undoLog)) return Fail(e, __LINE__);
        // Updating the dependents may leave the cursor elsewhere, and QueueCursorCell queues
        // whatever cell the cursor stands on.
        if (ErrorCode e = SeekSheetCell(c, sheet, f.section, f.row, f.cell)) return Fail(e, __LINE__);
        QueueCursorCell(c);
    }
    return SeekSheet(c, sheet);
}

// Notes whether a formula names another sheet of the table.
struct ListedRefs {
    BlockRef* table;
    WORD self;
    bool found;
};
// Leaves the formula as it is and only looks. With shapes 3 and 7 in the table, a formula of shape
// 3 that names 7 sets found; one that names only 3 (itself) or 9 (not listed) does not. Entries
// that carry a reference list stand for no shape and are passed over.
ErrorCode NoteListedRef(WORD old, WORD* replacement, void* context) {
    auto* k = static_cast<ListedRefs*>(context);
    *replacement = old;
    if (old == k->self) return 0;
    const TranslationEntry* e = TableEntries(k->table);
    for (WORD i = 0; i < TableHeader(k->table)->count && !k->found; ++i)
        k->found = !(e[i].flags & kEntryReferenceList) && e[i].sourceId == old;
    return 0;
}

// The reference list of the table's entry (null for none).
ReferenceList* ListOf(const TranslationEntry& e) {
    // The entry stores a 32-bit handle, which is turned back into the address
    // CollectCrossReferences registered.
    return e.referenceList ? static_cast<ReferenceList*>(Handle32ToAddress(e.referenceList)) : nullptr;
}

// The carry of the table's listed cells' formulas into the copies, recorded
// in the merge's second unit (entry 361 in the target's log, written once,
// points at it).
ErrorCode CopyCrossReferences(DocumentRecord* target, BlockRef* tables, BlockRef* table, BlockRef* targetPage,
                              UndoLog* undoLog, bool* proxied) {
    UndoLog* second = SecondUnitLog(target, tables);
    for (WORD i = 0; i < TableHeader(table)->count; ++i) {
        const TranslationEntry en = TableEntries(table)[i];
        const ReferenceList* list = (en.flags & kEntryReferenceList) ? ListOf(en) : nullptr;
        if (!list || list->cells.empty()) continue;
        // The second log is needed only once there is something to carry, so its absence is no
        // error for tables without listed cells.
        if (!second) return Fail(kErrNoUndoDocument, __LINE__);
        // The flag belongs to the caller and lasts over all its tables. The proxy is written
        // before the first carried formula, so the size it records is the index of the first entry
        // that belongs to this carry.
        if (!*proxied) {
            if (ErrorCode e = RecordMergeProxy(undoLog, targetPage, TablesHeader(tables)->secondUnit,
                                               static_cast<WORD>(second->entries.size())))
                return e;
            *proxied = true;
        }
        // The list has one item per cell, but a sheet is remapped in one go. Cells on sheets 4, 4
        // and 9 give the visits 4 and 9.
        std::vector<WORD> sheets;
        for (const CellRef& cell : list->cells)
            if (std::find(sheets.begin(), sheets.end(), cell.sheet) == sheets.end()) sheets.push_back(cell.sheet);
        SheetCursor c;
        InitSheetCursor(&c, targetPage, 0);
        ErrorCode e = 0;
        const int own = static_cast<int>(second->entries.size());
        const CarriedLookup listed(list);
        for (WORD sheet : sheets) {
            WORD copy = kNoSheetId;
            FindTargetId(sheet, &copy, table);
            // A listed sheet that has no copy in the target has nothing to write to and is passed
            // over.
            if (copy == kNoSheetId) continue;
            if ((e = SeekSheet(&c, copy)) != 0) break;
            if ((e = RemapSheetRefs(&c, table, second, &listed, nullptr, sheet)) != 0) break;
        }
        ReleaseSheetCursor(&c);
        // Entries from index own onwards are stamped with the page. This comes before the error
        // check, so that entries written ahead of a failure are stamped too.
        StampOwnEntries(second, own, targetPage);
        if (e) return Fail(e, __LINE__);
    }
    return 0;
}

// The cells carried for the table (null for none).
const ReferenceList* CarriedCells(BlockRef* table) {
    // The flag alone does not promise a list: MakeMasterInstances sets it on its entries without
    // attaching one. The search therefore goes on until an entry really has a list.
    for (WORD i = 0; i < TableHeader(table)->count; ++i)
        if (TableEntries(table)[i].flags & kEntryReferenceList)
            if (const ReferenceList* l = ListOf(TableEntries(table)[i])) return l;
    return nullptr;
}

// Parent, root, member ids and the id list of a copy through the table.
ErrorCode FixCopiedShape(SheetCursor* c, BlockRef* table, bool fresh, bool* reroot) {
    const WORD sheet = c->sheet;
    if (ErrorCode e = StripExtraParts(c)) return e;
    if (ErrorCode e = SeekSheet(c, sheet)) return e;
    // A fresh copy is made with its source's id passed along, so its parent and root are left as
    // they came. Other copies get new ids and need both translated.
    if (!fresh) {
        SheetRecord* r = RecordAt(c);
        WORD parent = r->parent, root = r->refHolder;
        if (parent != kNoSheetId) FindTargetId(parent, &parent, table);
        if (root != kNoSheetId) {
            FindTargetId(root, &root, table);
            // The root was not copied along. The caller is told, and once all copies are placed it
            // makes the top-level ones concerned their own roots.
            if (root == kNoSheetId) *reroot = true;
        }
        // The record's address is taken again after the lookups, before anything is written
        // through it.
        r = RecordAt(c);
        r->parent = parent;
        r->refHolder = root;
        c->sheetRef->access |= kAccessChanged;
    }
    // The member rows have no count here: the loop runs until a row cannot be reached. That last
    // failed seek is the normal end, which is why the error trace is cleared afterwards.
    for (WORD row = 0; SeekSheetCell(c, sheet, kSectionMembers, row, kNoCell) == 0; ++row) {
        if (!c->rowRef || c->rowRef->size < 2) return Fail(kErrMemberRowEmpty, __LINE__);
        WORD member;
        std::memcpy(&member, c->rowRef->address, 2);
        FindTargetId(member, &member, table);
        std::memcpy(c->rowRef->address, &member, 2);
        c->rowRef->access |= kAccessChanged;
    }
    ClearErrorTrace();
    if (ErrorCode e = SeekSheet(c, sheet)) return e;
    BlockRef* ids = nullptr;
    // A sheet without this block is normal and simply has no list to translate. Slots that hold no
    // sheet stay as they are.
    if (OpenBlockByType(c->sheetRef, &ids, kReferenceRecordType, 0) == 0) {
        for (WORD i = 0, n = static_cast<WORD>(GetElementCount(ids)); i < n; ++i) {
            WORD v;
            ReadElements(ids, &v, i, 1);
            if (v == kNoSheetId) continue;
            FindTargetId(v, &v, table);
            WriteElements(ids, &v, i, 1);
        }
    }
    if (ids) ReleaseBlock(&ids, nullptr, 0);
    ClearErrorTrace();
    return SeekSheet(c, sheet);
}

struct PlaceWalk {
    DisplacementRecord* record;
    UndoLog* log;
};
// One record serves the whole walk over a tree, so what PlaceCopiedShape changes in it for one
// sheet is seen by the next.
ErrorCode PlaceVisited(SheetCursor* c, void* context) {
    auto* w = static_cast<PlaceWalk*>(context);
    return PlaceCopiedShape(c, w->record, w->log);
}

}  // namespace

// Replaces the contents of *out and leaves the cursor wherever the stepping ended, so a caller
// that goes on using the cursor must seek again.
ErrorCode ReadSheetFormulas(SheetCursor* c, std::vector<SheetFormula>* out) {
    out->clear();
    // A non-zero result of a section or row step ends that loop and is not passed on. A sheet
    // without formulas gives an empty list and success.
    for (ErrorCode s = StepSection(c, kStepFirst); s == 0; s = StepSection(c, kStepNext)) {
        const BYTE section = c->section;
        for (ErrorCode r = StepRow(c, kStepFirst); r == 0; r = StepRow(c, kStepNext)) {
            DWORD length = 0;
            const BYTE* area = RowPartArea(c->rowRef, &length);
            for (DWORD at = 0; area && at + kPartHeaderSize <= length;) {
                CellPartHeader h;
                std::memcpy(&h, area + at, sizeof h);
                // The length counts the header too and leads to the next part: 12 at offset 0 puts
                // the next part at 12. A length below the header size could keep the loop on one
                // spot, and one past the area would read outside the row, so both are refused.
                if (h.length < kPartHeaderSize || at + h.length > length) return Fail(kErrBadDisk, __LINE__);
                // Stores the bytes behind the header only. RemapSheetRefs later compares this size
                // with the length of the stored formula part.
                if (h.part == kPartFormula)
                    out->push_back({section, c->row, h.cell,
                                    std::vector<BYTE>(area + at + kPartHeaderSize, area + at + h.length)});
                at += h.length;
            }
        }
    }
    ClearErrorTrace();
    return 0;
}

// Works on the source page with source ids. It adds at most one entry to the table, holding the
// cells whose formulas name another listed shape; with no such cell the table stays unchanged and
// the result is 0.
ErrorCode CollectCrossReferences(BlockRef* page, BlockRef* table) {
    if (!page || !table) return Fail(kErrNullRef, __LINE__);
    std::vector<WORD> shapes;
    for (WORD i = 0; i < TableHeader(table)->count; ++i) {
        const TranslationEntry en = TableEntries(table)[i];
        if (!(en.flags & kEntryReferenceList)) shapes.push_back(en.sourceId);
    }
    auto* list = new ReferenceList;
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    ErrorCode e = 0;
    for (WORD shape : shapes) {
        // A listed shape that the page does not have is passed over and does not fail the
        // collection.
        if (SeekSheet(&c, shape) != 0) continue;
        std::vector<SheetFormula> all;
        if ((e = ReadSheetFormulas(&c, &all)) != 0) break;
        for (SheetFormula& f : all) {
            ListedRefs k{table, shape, false};
            if ((e = ForEachFormulaRef(f.bytes.data(), NoteListedRef, &k)) != 0) break;
            if (k.found) list->Add(CellRef{shape, f.row, f.section, f.cell});
        }
        if (e) break;
    }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    if (e || list->cells.empty()) {
        delete list;
        return e ? Fail(e, __LINE__) : 0;
    }
    TranslationEntry entry = MakeTranslationEntry(kNoSheetId, kEntryReferenceList);
    entry.referenceList = AddressToHandle32(list);
    // Once the entry is added, the table holds the list through its handle. If adding fails nobody
    // else knows of the list, so both the handle and the list are given up here.
    if (ErrorCode a = AddTranslationEntry(table, entry)) {
        ReleaseHandle32(entry.referenceList);
        delete list;
        return Fail(a, __LINE__);
    }
    return 0;
}

// The step is 3 % of the larger of the row's first two cells: 8.5 and 11 give 0.33. On failure
// *offset is left at 0.
ErrorCode GetPasteOffset(BlockRef* page, double* offset) {
    *offset = 0;
    BYTE row[512] = {};
    if (ErrorCode e = ReadPageSheetRow(page, kPageRow, row, sizeof row)) return Fail(e, __LINE__);
    *offset = 0.03 * std::max(StoredCellValue(row, 0), StoredCellValue(row, 1));
    return 0;
}

namespace {

// The copy's glue to shapes and guides that were copied with it (the ids its
// formulas name now are the copies'); glue to anything left behind goes.
GlueList KeptGlue(SheetCursor* c, BlockRef* sheetTable) {
    // Has to run after the sheet references were remapped, because the glue targets are looked up
    // as ids of copies. Three records of which one points to a shape without a copy give a list of
    // two, in their old order. Unreadable glue gives an empty list.
    GlueList all{}, kept{};
    if (GetShapeGlueFlags(c, &all) != 0) {
        ClearErrorTrace();  // unreadable glue is no glue
        return kept;
    }
    for (WORD i = 0; i < all.count && i < kMaxGlueRecords; ++i) {
        WORD source = kNoTranslation;
        FindSourceId(all.records[i].target.sheet, &source, sheetTable);
        if (source != kNoTranslation) kept.records[kept.count++] = all.records[i];
    }
    return kept;
}

}  // namespace

// The displacement is subtracted, not added: with dx = 2 a pin at x = 5 goes to 3. Expects the
// cursor on the copy, with its formulas already remapped.
ErrorCode PlaceCopiedShape(SheetCursor* c, DisplacementRecord* d, UndoLog* undoLog) {
    const WORD sheet = c->sheet;
    ErrorCode e = 0;
    if (c->sheetType == kSheetGuide) {
        BYTE row[64] = {};
        e = ReadSingleRow(c, kGuideRow, row, sizeof row);
        WORD flags = 0;
        std::memcpy(&flags, row + kGuideFlagsOffset, 2);
        // Each of the two flags moves its own cell, so a guide with both is moved in both and one
        // with neither stays where it is. Guides are not scaled.
        if (!e && (flags & kGuideHorizontal))
            e = SetCellLength(c, kSectionSingleRows, kGuideRow, 0, StoredCellValue(row, 0) - d->dx, undoLog);
        if (!e && (flags & kGuideVertical))
            e = SetCellLength(c, kSectionSingleRows, kGuideRow, 1, StoredCellValue(row, 1) - d->dy, undoLog);
    } else {
        WORD dimension = 0;
        e = GetShapeDimension(c, &dimension);
        const bool moved = d->dx != 0 || d->dy != 0;
        // Dimension 2 is the case placed by its two ends. Other shapes are placed by their pin.
        if (!e && dimension != 2) {
            ShapeXForm xf;
            e = GetShapeXForm(c, &xf);
            if (!e && moved) {
                // Both pins were read before: their dependents are worked
                // out once, for the pair.
                WriteScope scope(c, nullptr);
                e = SetCellLength(c, kSectionSingleRows, kTransformRow, 0, xf.pinX - d->dx, undoLog);
                if (!e) e = SetCellLength(c, kSectionSingleRows, kTransformRow, 1, xf.pinY - d->dy, undoLog);
                // Finish takes the error so far and its result replaces it, so a failed write is
                // still reported. It is called on both outcomes, before the cursor is used again.
                e = scope.Finish(e, static_cast<SHORT>(kLine + __LINE__));
                if (!e) e = SeekSheet(c, sheet);
            }
            // A factor within 1e-9 of 1 counts as no scaling, which spares the writes when both
            // pages have the same scale.
            if (!e && std::fabs(d->scale - 1.0) >= 1e-9) e = ScaleShape(c, d->scale, undoLog);
        } else if (!e) {
            // The glue is read before the ends are written, since SetShapeEndpoints needs it
            // together with the new positions.
            const GlueList glue = KeptGlue(c, d->sheetTable);
            BYTE row[64] = {};
            e = ReadSingleRow(c, kEndpointsRow, row, sizeof row);
            // Even cells are x and odd cells are y. With dx = 2 and dy = 1, the ends (3, 4) and
            // (6, 8) become (1, 3) and (4, 7).
            auto at = [&](BYTE i) { return StoredCellValue(row, i) - (i % 2 ? d->dy : d->dx); };
            // Glued ends are glued again where they now stand; the others take
            // their moved values.
            if (!e && moved) e = SetShapeEndpoints(c, at(0), at(1), at(2), at(3), glue.count ? &glue : nullptr, undoLog);
            if (!e) e = SeekSheet(c, sheet);
            if (!e && std::fabs(d->scale - 1.0) >= 1e-9) e = ScaleShape(c, d->scale, undoLog);
        }
    }
    if (!e) e = SeekSheet(c, sheet);
    // The copy takes its source's name and re-applies its styles.
    if (!e && !d->fresh && d->sourcePage) {
        WORD source = 0xFFFF;
        FindSourceId(sheet, &source, d->sheetTable);
        char name[33];
        if (source != 0xFFFF) StoredSheetName(d->sourcePage, source, name, sizeof name);
        // The name buffer is filled only when a source id was found, so that test has to come
        // before the look at name[0]. An unnamed source leaves the copy's name alone.
        if (source != 0xFFFF && name[0]) e = SetSheetName(c->store, sheet, name, undoLog);
        if (!e) e = SeekSheet(c, sheet);
        if (!e) {
            // The copied state bits are cleared before AfterSheetCopy runs, so it sees the sheet
            // without them.
            RecordAt(c)->state &= static_cast<WORD>(~kSheetCopiedBits);
            e = AfterSheetCopy(c);
        }
        const MergeServices* s = MergeSvc();
        if (!e && s->SetSheetStyles) {
            SheetRecord* r = RecordAt(c);
            // A record without a style holds 0xFFFF, which is turned into the service's value for
            // leaving a style as it is.
            auto keep = [](WORD id) { return id == 0xFFFF ? WORD(0xFFFE) : id; };
            e = s->SetSheetStyles(c, keep(r->lineStyle), keep(r->fillStyle), keep(r->textStyle), undoLog);
        }
        if (!e) e = SeekSheet(c, sheet);
    }
    // The displacement is used up by the first sheet of a tree. The sheets visited after it share
    // the record, find 0 and are only scaled; otherwise shapes inside a moved group would be moved
    // a second time.
    d->dx = d->dy = 0;
    return e ? Fail(e, __LINE__) : 0;
}

namespace {

// Steps 1 to 8 of the copy, with the automation layer's events held; the
// top-level copies in *tops.
ErrorCode CopyAndPlace(DocumentRecord* target, DocumentRecord* source, BlockRef* tables, WORD flags,
                       BlockRef* targetPage, double dx, double dy, BYTE keepUnlisted, bool fresh, bool keepIdentifiers,
                       UndoLog* undoLog, std::vector<WORD>* topIds) {
    EventPause pause;
    const MergeServices* s = MergeSvc();
    const WORD sourceKind = TablesHeader(tables)->sourceKind;
    const bool translate = (flags & (kMergeFonts | kMergeStyles | kMergeMasters)) != 0;
    CopyContext ctx{tables, (flags & kMergeFonts) != 0, (flags & kMergeStyles) != 0, (flags & kMergeMasters) != 0};
    bool reroot = false;
    std::vector<std::pair<BlockRef*, WORD>> tops;  // sheet table, top-level copy
    for (WORD t = 0; t < SheetTableCount(tables); ++t) {
        BlockRef* table = SheetTable(tables, t);
        TranslationTableHeader* h = TableHeader(table);
        if (!h->inUse || h->skip) continue;
        h->targetSheet = targetPage->id;
        h->targetKind = targetPage->type;
        BlockRef* page = nullptr;
        if (ErrorCode e = OpenDocumentObject(source, sourceKind, h->sourceSheet, &page)) return e;
        // 1. Embedded objects carry their current state.
        for (WORD i = 0; i < TableHeader(table)->count && s->SaveShapeOleObject; ++i)
            if (TableEntries(table)[i].flags & kEntryEmbedded) s->SaveShapeOleObject(page, TableEntries(table)[i].sourceId);
        // 2. The copies.
        ErrorCode e = 0;
        for (WORD i = 0; i < TableHeader(table)->count && !e; ++i) {
            // The entry is worked on as a copy and stored through a newly fetched table address
            // once the sheet is done, so no pointer into the table is held across the calls
            // between.
            TranslationEntry en = TableEntries(table)[i];
            if (en.flags & kEntryReferenceList) continue;
            WORD id = 0xFFFF;
            // A fresh copy passes on the source's id and index. Otherwise CopySheetBlock reports
            // the id that the copy received.
            if (fresh) {
                BlockRef* from = nullptr;
                BlockRef* copy = nullptr;
                e = OpenBlockById(page, &from, en.sourceId, 0);
                if (!e) e = CopyBlock(targetPage, &copy, from, en.sourceId, from->index, nullptr);
                if (!e) id = copy->id;
                if (copy) ReleaseBlock(&copy, nullptr, 0);
                if (from) ReleaseBlock(&from, nullptr, 0);
            } else {
                e = CopySheetBlock(page, en.sourceId, targetPage, nullptr, &id);
            }
            // Recorded directly after the block is made, so that a failure in the steps below
            // finds the copy already in the undo log.
            if (!e) e = RecordMergeEntry(kUndoMergeSheetCopy, id, undoLog, targetPage);
            SheetCursor from, to;
            InitSheetCursor(&from, page, 0);
            InitSheetCursor(&to, targetPage, 0);
            // Remembers where this copy's entries begin. A log with 12 entries gives 12, and what
            // is added from there on is stamped with the target page.
            const int own = undoLog ? static_cast<int>(undoLog->entries.size()) : 0;
            if (!e) e = SeekSheet(&from, en.sourceId);
            if (!e) e = SeekSheet(&to, id);
            if (!e) e = CopyLayerMembership(&from, &to, undoLog);
            if (!e) e = SeekSheet(&to, id);
            if (!e && translate) e = TranslateSheetIds(&to, ctx);
            if (!e && translate) e = TranslateFontCells(&to, ctx);
            // Unless identifiers are to be kept, the copy's GUID block is deleted, or source and
            // copy would carry the same identity. A shape without one is no error, so the failed
            // open is wiped from the trace.
            if (!e && !keepIdentifiers) {
                BlockRef* guid = nullptr;
                if (OpenBlockByType(to.sheetRef, &guid, kObjectGuidType, 0) == 0) e = DeleteBlock(guid);
                if (guid) ReleaseBlock(&guid, nullptr, 0);
                ClearErrorTrace();
            }
            ReleaseSheetCursor(&to);
            ReleaseSheetCursor(&from);
            StampOwnEntries(undoLog, own, targetPage);
            // The entry becomes created only when all steps for this copy succeeded. The passes
            // below work on created entries alone.
            if (!e) {
                en.targetId = id;
                en.state = kEntryCreated;
                TableEntries(SheetTable(tables, t))[i] = en;
            }
        }
        ReleaseBlock(&page, nullptr, 0);
        if (e) return Fail(e, __LINE__);
    }
    // All copies of all tables exist from here on. Translation has to wait for that: a formula in
    // the first shape may name the last one, whose new id is unknown until it has been copied.
    RefreshTableAddresses(tables);
    // 3.-5. Ids, references, names; the top-level copies join the target.
    bool proxied = false;
    for (WORD t = 0; t < SheetTableCount(tables); ++t) {
        BlockRef* table = SheetTable(tables, t);
        if (!TableHeader(table)->inUse || TableHeader(table)->skip) continue;
        TableHeader(table)->keepUnlisted = keepUnlisted;
        SheetCursor c;
        InitSheetCursor(&c, targetPage, 0);
        ErrorCode e = 0;
        const int own = undoLog ? static_cast<int>(undoLog->entries.size()) : 0;
        for (WORD i = 0; i < TableHeader(table)->count && !e; ++i) {
            const TranslationEntry en = TableEntries(table)[i];
            if (en.state != kEntryCreated) continue;
            e = SeekSheet(&c, en.targetId);
            if (!e) e = FixCopiedShape(&c, table, fresh, &reroot);
        }
        // 4. Formulas naming other copies are carried with their references.
        if (!e && (flags & kMergeCrossReferences))
            e = CopyCrossReferences(target, tables, table, targetPage, undoLog, &proxied);
        // Cells carried in step 4 are left out of the general remapping. A formula changed there
        // from shape 7 to its copy 12 would otherwise have 12 looked up as if it were a source id.
        const CarriedLookup carried(CarriedCells(table));
        for (WORD i = 0; i < TableHeader(table)->count && !e; ++i) {
            const TranslationEntry en = TableEntries(table)[i];
            if (en.state != kEntryCreated) continue;
            e = SeekSheet(&c, en.targetId);
            if (!e && !fresh) e = CopyUserNames(source, target, &c);
            // A fresh copy that keeps unlisted ids has its sheet references left as they are.
            if (!e && !(fresh && keepUnlisted)) e = RemapSheetRefs(&c, table, undoLog, nullptr, &carried, en.sourceId);
        }
        for (WORD i = 0; i < TableHeader(table)->count && !e; ++i) {
            const TranslationEntry en = TableEntries(table)[i];
            if (en.state != kEntryCreated || !(en.flags & kEntryReferenced)) continue;
            e = SeekSheet(&c, en.targetId);
            // The source's parent is dropped before the copy is appended to sheet 0 of the target
            // page, and the cursor lets go of its levels before the group is changed.
            if (!e) RecordAt(&c)->parent = kNoSheetId;
            UnlockCursorLevels(&c, kLevelsAll);
            if (!e) e = AddSheetToGroup(targetPage, 0, en.targetId, kLastRow, undoLog);
            if (!e) e = RecordMergeEntry(kUndoMergeInstance, en.targetId, undoLog, targetPage);
            if (!e) tops.emplace_back(table, en.targetId);
        }
        ReleaseSheetCursor(&c);
        StampOwnEntries(undoLog, own, targetPage);
        if (e) return Fail(e, __LINE__);
    }
    // 6. Placement.
    for (auto [table, top] : tops) {
        BlockRef* page = nullptr;
        if (ErrorCode e = OpenDocumentObject(source, sourceKind, TableHeader(table)->sourceSheet, &page)) return e;
        double factor = 1.0;
        // The result is not checked: factor starts at 1, for which placing does no scaling.
        GetScaleConversion(page, targetPage, &factor);
        // Made anew for each top-level copy, because placing a tree sets its displacement to 0.
        DisplacementRecord d{dx, dy, factor, table, page, fresh};
        PlaceWalk w{&d, undoLog};
        const int own = undoLog ? static_cast<int>(undoLog->entries.size()) : 0;
        ErrorCode e = ForEachSheetInTreeOf(targetPage, top, PlaceVisited, nullptr, &w);
        StampOwnEntries(undoLog, own, targetPage);
        ReleaseBlock(&page, nullptr, 0);
        if (e) return Fail(e, __LINE__);
        // Sent after placement, so that a receiver finds the copy at its final position.
        NotifyChange(kChangeNewSheetCopy, targetPage, kSheetShape, top, kNoticeCopy);
    }
    // 7. Copies whose root was not copied become roots of their own trees.
    if (reroot) {
        SheetCursor c;
        InitSheetCursor(&c, targetPage, 0);
        for (auto [table, top] : tops)
            if (SeekSheet(&c, top) == 0 && RecordAt(&c)->refHolder == kNoSheetId) RecordAt(&c)->refHolder = top;
        ReleaseSheetCursor(&c);
    }
    // 8. Masters dropped into a master's drawing leave no masters behind.
    if (targetPage->type == kMasterType && (flags & kMergeMasters)) {
        if (ErrorCode e = RemoveCreatedMasters(target, tables)) return e;
    }
    // Handed over on success only, so a copy that failed on the way gives the caller no shapes to
    // fire events for.
    for (auto [table, top] : tops) topIds->push_back(top);
    return 0;
}

}  // namespace

ErrorCode CopyShapes(DocumentRecord* target, DocumentRecord* source, BlockRef* tables, WORD flags,
                     BlockRef* targetPage, double dx, double dy, BYTE keepUnlisted, bool fresh, bool keepIdentifiers,
                     UndoLog* undoLog) {
    if (!tables || !targetPage || !source) return Fail(kErrNullRef, __LINE__);
    std::vector<WORD> tops;
    // The pause lives inside CopyAndPlace and has ended by the time this call returns. Firing from
    // within it would happen while events are held.
    if (ErrorCode e = CopyAndPlace(target, source, tables, flags, targetPage, dx, dy, keepUnlisted, fresh,
                                   keepIdentifiers, undoLog, &tops))
        return e;
    // 9. Events, once they are resumed.
    const MergeServices* s = MergeSvc();
    if (s->HasEvents && s->FireEvent && s->HasEvents(targetPage))
        for (WORD top : tops) s->FireEvent(targetPage, top, kEventShapeAdded);
    return 0;
}

// Takes away only masters that this merge created; entries that were matched to a master the
// target already had are in another state and stay.
ErrorCode RemoveCreatedMasters(DocumentRecord* target, BlockRef* tables) {
    BlockRef* masters = KindTable(tables, kMastersTable);
    if (!masters || !target || !target->masterList) return 0;
    const MergeServices* s = MergeSvc();
    for (WORD i = TableHeader(masters)->count; i-- > 0;) {
        TranslationEntry en = TableEntries(masters)[i];
        if (en.state != kEntryCreated || en.targetId == 0xFFFF) continue;
        BlockRef* m = nullptr;
        ErrorCode e = OpenBlockById(target->masterList, &m, en.targetId, 0);
        if (!e) {
            // The event and the removal of the name both come before the block is deleted, while
            // the master can still be found by its id.
            if (s->FireEvent) s->FireEvent(target->masterList, en.targetId, kEventBeforeDelete);
            NameId name = NameIdOfValue(target->masterList, en.targetId, kNoId);
            if (name != kNoName) RemoveNameFromList(target->masterList, name, en.targetId, nullptr);
            e = DeleteBlock(m);
        }
        if (m) ReleaseBlock(&m, nullptr, 0);
        if (e) return Fail(e, __LINE__);
        NotifyChange(kChangeMasterDeleted, target->masterList, kMasterType, en.targetId, 0);
        // The entry is reset so that a later lookup does not lead to the deleted master and a
        // second call passes it over.
        en.state = kEntryNotMerged;
        en.targetId = 0xFFFF;
        TableEntries(KindTable(tables, kMastersTable))[i] = en;
    }
    return 0;
}

ErrorCode MakeMasterInstances(DocumentRecord* target, BlockRef* tables, BlockRef* targetPage, double x, double y,
                              UndoLog* undoLog) {
    BlockRef* masters = KindTable(tables, kMastersTable);
    // Without a masters table, or with an empty one, there is nothing to do and the call succeeds
    // before it touches the page or a log.
    if (!masters || TableHeader(masters)->count == 0) return 0;
    if (!target || !targetPage || SheetTableCount(tables) == 0) return Fail(kErrNullRef, __LINE__);
    BlockRef* instances = SheetTable(tables, 0);
    TranslationTableHeader* h = TableHeader(instances);
    h->targetSheet = targetPage->id;
    h->targetKind = targetPage->type;
    h->wholeSheet = 1;
    h->inUse = 1;
    double s = 0;
    if (ErrorCode e = GetPasteOffset(targetPage, &s)) return e;
    // The instances are made in the second unit's log; entry 361 takes them
    // back when the merge fails further on.
    UndoLog* second = SecondUnitLog(target, tables);
    if (!second) return Fail(kErrNoUndoDocument, __LINE__);
    if (ErrorCode e = RecordMergeProxy(undoLog, targetPage, TablesHeader(tables)->secondUnit,
                                       static_cast<WORD>(second->entries.size())))
        return e;
    const MergeServices* svc = MergeSvc();
    for (WORD i = 0; i < TableHeader(KindTable(tables, kMastersTable))->count; ++i) {
        const TranslationEntry m = TableEntries(KindTable(tables, kMastersTable))[i];
        // A master that did not reach the target gives no instance and does not use up a position
        // either.
        if (m.targetId == 0xFFFF) continue;
        WORD id = 0xFFFF;
        ErrorCode e;
        {
            // The pause covers just the making of the instance and ends with the inner block,
            // before the event below is fired.
            EventPause pause;
            e = PlaceSheetCopy(target->masterList, m.targetId, targetPage, 0, x, y, nullptr, nullptr, true, &id,
                               second);
        }
        // Staggers the instances to the right and down. With a step of 0.33 and a start at (2, 5)
        // they come at (2, 5), (2.33, 4.67) and (2.66, 4.34).
        x += s;
        y -= s;
        // Source and target id are both the new shape's. The reference-list flag keeps the loops
        // that copy shapes or collect their ids from taking this entry for a source shape.
        TranslationEntry en = MakeTranslationEntry(id, kEntryReferenceList);
        en.targetId = id;
        if (!e) e = AddTranslationEntry(SheetTable(tables, 0), en);
        if (e) return Fail(e, __LINE__);
        if (svc->HasEvents && svc->FireEvent && svc->HasEvents(targetPage))
            svc->FireEvent(targetPage, id, kEventShapeAdded);
    }
    RefreshTableAddresses(tables);
    // Comes last, because the instances are made from these masters.
    if (targetPage->type == kMasterType) return RemoveCreatedMasters(target, tables);
    return 0;
}
