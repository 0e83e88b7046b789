/*
 * Copies a fragment, that is shapes of a page, masters or styles, from one document into another
 * or into the same one. MergeFragment looks up what the policy allows, PrepareMerge collects the
 * source ids and all they depend on into translation tables, and ExecuteMerge creates the parts in
 * order of dependency, each step translating ids through the tables filled before it. The tables
 * are the state shared by all steps; they move as they grow, so their addresses are refreshed
 * between steps. At the end they are stored for undo under an id or freed. A failing merge is
 * rolled back through the undo log.
 */
#include "document/merge/merge_fragment.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "core/store/block_walk.h"
#include "core/text/resource_loaders.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/pages.h"
#include "document/merge/merge_log.h"
#include "document/merge/merge_policy.h"
#include "document/merge/merge_resources.h"
#include "document/merge/merge_services.h"
#include "document/merge/merge_shapes.h"
#include "document/merge/sheet_copy.h"
#include "document/merge/translation_tables.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/transform_row.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 29000;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kDataLinksType = 61;
constexpr WORD kUserNameTableType = 50;
constexpr WORD kLocalNamesType = 202;
constexpr WORD kFontTableChild = 3;
constexpr WORD kStyleListChild = 5;
// The image row: four number cells, then the kind of picture.
constexpr DWORD kImageKindOffset = 4 * sizeof(StoredNumberCell);
constexpr DWORD kImageRowSize = 64;
constexpr WORD kImageEmbedded = 2;
constexpr UINT kFirstBackgroundNameString = 5091;  // "Background-1"
constexpr UINT kFirstPageNameString = 5092;        // "Page-1"

// The pointer leads into the block the cursor holds, so it is good only until the cursor moves on.
const SheetRecord* RecordOf(SheetCursor* c) { return reinterpret_cast<const SheetRecord*>(c->sheetRef->address); }

// 0xFFFF stands for no style and is never entered.
void AddStyles(BlockRef* styles, const SheetRecord* r) {
    for (WORD id : {r->lineStyle, r->fillStyle, r->textStyle})
        if (id < 0xFFFF) AddTranslationEntry(styles, MakeTranslationEntry(id));
}

// The font ids of a sheet's Char rows into the fonts table.
void AddFonts(SheetCursor* c, BlockRef* fonts) {
    const WORD sheet = c->sheet;
    for (WORD row = 0; SeekSheetCell(c, sheet, kSectionChar, row, kNoCell) == 0; ++row) {
        // The font id sits in bytes 2 and 3, so a shorter row has none and is passed over.
        if (!c->rowRef || c->rowRef->size < 4) continue;
        WORD id;
        std::memcpy(&id, c->rowRef->address + 2, 2);
        if (id < 0xFFFF) AddTranslationEntry(fonts, MakeTranslationEntry(id));
    }
    // The loop ends by a failed seek, whose trace is no error. The cursor then goes back to the
    // sheet it came with, because the caller is still working on it.
    ClearErrorTrace();
    SeekSheet(c, sheet);
}

struct Collect {
    BlockRef* table;
    BlockRef* selection;
};

// A shape whose image row (section 1, row 9) names an embedded object.
bool HoldsEmbeddedObject(BlockRef* store, WORD sheet) {
    // A cursor of its own, as the walk that calls AddShape is still using the other one.
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    BYTE row[kImageRowSize] = {};
    const bool embedded = SeekSheet(&c, sheet) == 0 && ReadSingleRow(&c, kImageRow, row, sizeof row) == 0 &&
                          (row[kImageKindOffset] | (row[kImageKindOffset + 1] << 8)) == kImageEmbedded;
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return embedded;
}

// Callback of the sheet tree walk. A shape whose parent is sheet 0 lies directly on the page and
// is flagged as referenced; shapes inside groups are entered without that flag.
ErrorCode AddShape(SheetCursor* c, void* context) {
    auto* k = static_cast<Collect*>(context);
    if (c->sheet == 0) return 0;  // the page's own sheet
    TranslationEntry e = MakeTranslationEntry(c->sheet);
    if (RecordOf(c)->parent == 0) e.flags |= kEntryReferenced;
    if (HoldsEmbeddedObject(c->store, c->sheet)) e.flags |= kEntryEmbedded;
    return AddTranslationEntry(k->table, e);
}

ErrorCode NewSheetTable(BlockRef* tables, WORD sourceSheet, bool whole, BlockRef** out) {
    // The child number follows from the tables already appended: with two present, the third gets
    // the first number plus 2. A new table must therefore be appended before another is made, or
    // both would get the same number.
    const WORD child = static_cast<WORD>(kFirstSheetTableChild + SheetTableCount(tables));
    if (ErrorCode e = CreateTranslationTable(TablesStorage(tables), out, child)) return e;
    TableHeader(*out)->sourceSheet = sourceSheet;
    TableHeader(*out)->wholeSheet = whole ? 1 : 0;
    TableHeader(*out)->inUse = 1;
    return 0;
}

// Extends the tables by what their entries use. The order matters: masters come from the shapes,
// styles from shapes and masters, then the styles' own styles, and fonts last, from all of these.
// It is best effort: a sheet or master that cannot be opened is skipped.
void CollectDependencies(DocumentRecord* source, BlockRef* tables, WORD flags, BlockRef* page) {
    BlockRef* masters = KindTable(tables, kMastersTable);
    BlockRef* styles = KindTable(tables, kStylesTable);
    BlockRef* fonts = KindTable(tables, kFontsTable);
    // The masters and styles of the shapes.
    if (page && (flags & (kMergeStyles | kMergeMasters))) {
        SheetCursor c;
        InitSheetCursor(&c, page, 0);
        for (WORD t = 0; t < SheetTableCount(tables); ++t) {
            // Header and entries are fetched anew at each use rather than kept in pointers, since
            // adding entries can move a table.
            BlockRef* table = SheetTable(tables, t);
            for (WORD i = 0; i < TableHeader(table)->count; ++i) {
                if (SeekSheet(&c, TableEntries(table)[i].sourceId) != 0) continue;
                const SheetRecord* r = RecordOf(&c);
                if ((flags & kMergeMasters) && masters && r->masterId < 0xFFFF)
                    AddTranslationEntry(masters, MakeTranslationEntry(r->masterId));
                if ((flags & kMergeStyles) && styles) AddStyles(styles, RecordOf(&c));
            }
        }
        ReleaseSheetCursor(&c);
    }
    // The styles of the masters' shapes.
    if ((flags & kMergeMasters) && (flags & kMergeStyles) && masters && styles && source->masterList) {
        // Masters themselves are not added here, only styles, so this list is complete before the
        // loop starts.
        for (WORD i = 0; i < TableHeader(masters)->count; ++i) {
            BlockRef* m = nullptr;
            if (OpenBlockById(source->masterList, &m, TableEntries(masters)[i].sourceId, 0) == 0)
                ForEachSheetOf(m, [&](SheetCursor* c) -> ErrorCode {
                    AddStyles(styles, RecordOf(c));
                    return 0;
                });
            if (m) ReleaseBlock(&m, nullptr, 0);
        }
    }
    // Styles based on styles, to the closure (the count re-read each time).
    if ((flags & kMergeStyles) && styles && source->styleList) {
        SheetCursor c;
        InitSheetCursor(&c, source->styleList, 0);
        // The table grows while it is read. If it holds style 7, and 7 names style 3, then 3 is
        // appended and reached later in the same loop, which adds the styles that 3 names in turn.
        for (WORD i = 0; i < TableHeader(styles)->count; ++i)
            if (SeekSheet(&c, TableEntries(styles)[i].sourceId) == 0) AddStyles(styles, RecordOf(&c));
        ReleaseSheetCursor(&c);
    }
    // Fonts are gathered only now because the styles table must be complete; a style added later
    // would bring fonts that nobody had entered.
    if (!(flags & kMergeFonts) || !fonts) return;
    if (styles && source->styleList) {
        SheetCursor c;
        InitSheetCursor(&c, source->styleList, 0);
        for (WORD i = 0; i < TableHeader(styles)->count; ++i)
            if (SeekSheet(&c, TableEntries(styles)[i].sourceId) == 0) AddFonts(&c, fonts);
        ReleaseSheetCursor(&c);
    }
    if (masters && source->masterList) {
        for (WORD i = 0; i < TableHeader(masters)->count; ++i) {
            BlockRef* m = nullptr;
            if (OpenBlockById(source->masterList, &m, TableEntries(masters)[i].sourceId, 0) == 0)
                ForEachSheetOf(m, [&](SheetCursor* c) -> ErrorCode {
                    AddFonts(c, fonts);
                    return 0;
                });
            if (m) ReleaseBlock(&m, nullptr, 0);
        }
    }
    if (page) {
        SheetCursor c;
        InitSheetCursor(&c, page, 0);
        for (WORD t = 0; t < SheetTableCount(tables); ++t) {
            BlockRef* table = SheetTable(tables, t);
            for (WORD i = 0; i < TableHeader(table)->count; ++i)
                if (SeekSheet(&c, TableEntries(table)[i].sourceId) == 0) AddFonts(&c, fonts);
        }
        ReleaseSheetCursor(&c);
    }
    ClearErrorTrace();
}

// The type goes into the high word and the sheet into the low one: type 2 with sheet 5 gives
// 0x00020005. Two items agree only if both words do.
DWORD ItemKey(WORD sheetType, WORD sheet) { return DWORD{sheetType} << 16 | sheet; }

// The block type and sheet words of the selection's items, read once: every
// member of the page is looked for among them.
std::unordered_set<DWORD> SelectedItemKeys(BlockRef* selection) {
    std::unordered_set<DWORD> keys;
    BlockRef* child = nullptr;
    // The one reference is stepped from child to child and released once after the loop. The
    // failing step that ends the loop leaves a trace, which is cleared.
    for (WORD e = OpenBlockStep(selection, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext)) {
        // An item too short for a word counts as holding 0 there.
        WORD w[2] = {0, 0};
        if (child->address && child->size >= 2) std::memcpy(&w[0], child->address, 2);
        if (child->address && child->size >= 4) std::memcpy(&w[1], child->address + 2, 2);
        keys.insert(ItemKey(w[0], w[1]));
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    ClearErrorTrace();
    return keys;
}

// Fills one sheet table with the shapes to copy, either the page's whole tree or the selected
// members with their subtrees, then adds what they depend on.
ErrorCode CollectShapes(DocumentRecord* source, BlockRef* page, BlockRef* selection, BlockRef* tables, WORD flags) {
    // No selection, one without a header and one with no top items all mean the whole page.
    const bool whole = !selection || !SelectionHeaderOf(selection) || SelectionHeaderOf(selection)->topItems == 0;
    BlockRef* table = nullptr;
    if (ErrorCode e = NewSheetTable(tables, page->id, whole, &table)) return e;
    Collect k{table, selection};
    ErrorCode e = 0;
    if (whole) {
        e = ForEachSheetInTreeOf(page, 0, AddShape, nullptr, &k);
    } else {
        SheetCursor c;
        InitSheetCursor(&c, page, 0);
        std::vector<WORD> members;
        // Sheet 0 is the page itself, and its member rows are walked instead of the selection so
        // that the entries follow the page's order, not the order of selecting.
        for (WORD row = 0; SeekSheetCell(&c, 0, kSectionMembers, row, kNoCell) == 0; ++row) {
            // A member row without an id is an error and not skipped, as the copy would silently
            // lack a shape.
            if (!c.rowRef || c.rowRef->size < 2) {
                e = Fail(kErrSelectionMemberEmpty, __LINE__);
                break;
            }
            WORD id;
            std::memcpy(&id, c.rowRef->address, 2);
            members.push_back(id);
        }
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        const std::unordered_set<DWORD> selected = SelectedItemKeys(selection);
        for (WORD id : members) {
            if (e) break;
            SheetCursor s;
            InitSheetCursor(&s, page, 0);
            // A member whose sheet cannot be found gets type 0xFFFF, which keeps it from matching
            // an ordinary selection item.
            WORD type = SeekSheet(&s, id) == 0 ? s.sheetType : 0xFFFF;
            ReleaseSheetCursor(&s);
            if (!selected.count(ItemKey(type, id))) continue;
            // The walk starts at the member, so a selected group brings all the shapes inside it.
            e = ForEachSheetInTreeOf(page, id, AddShape, nullptr, &k);
            MarkEntryReferenced(table, id);
        }
        // The primary item's copy is the primary result.
        const WORD primary = e ? 0xFFFF : SelectionHeaderOf(selection)->primary;
        TranslationEntry* en = TableEntries(table);
        for (WORD i = 0; i < TableHeader(table)->count; ++i)
            if (en[i].sourceId == primary) en[i].flags |= kEntryPrimary;
    }
    // Until it is appended, the table belongs to this function and has to be deleted on failure;
    // afterwards it is freed with the others.
    if (!e) e = AppendSheetTable(tables, table);
    if (e) {
        DeleteTranslationTable(&table);
        return Fail(e, __LINE__);
    }
    CollectDependencies(source, tables, flags, page);
    if (flags & kMergeCrossReferences) {
        // Works on the table just appended, the last one. A failure needs no cleaning up here,
        // since PrepareMerge frees all the tables.
        if (ErrorCode e = CollectCrossReferences(page, SheetTable(tables, SheetTableCount(tables) - 1))) return e;
        RefreshTableAddresses(tables);
    }
    return 0;
}

// The listed masters or styles (all of the list's children of the type when
// none are listed) into their table, then what they depend on.
ErrorCode CollectListed(DocumentRecord* source, BlockRef* tables, WORD flags, BlockRef* table, BlockRef* list,
                        WORD type, std::vector<WORD> ids) {
    // The ids come by value, so the list can be filled here without changing the caller's
    // endpoint.
    if (ids.empty()) {
        BlockRef* child = nullptr;
        for (WORD e = OpenBlockStep(list, &child, kAccessNoLoad, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext))
            if (child->type == type) ids.push_back(child->id);
        if (child) ReleaseBlock(&child, nullptr, 0);
        ClearErrorTrace();
    }
    // Flagged as referenced because they were asked for themselves; masters and styles entered as
    // dependencies lack the flag. Unlike those, an entry that cannot be added here fails the
    // merge.
    for (WORD id : ids)
        if (ErrorCode e = AddTranslationEntry(table, MakeTranslationEntry(id, kEntryReferenced))) return e;
    CollectDependencies(source, tables, flags, nullptr);
    return 0;
}

ErrorCode CollectFragment(DocumentRecord* source, const MergeEndpoint& from, WORD flags, BlockRef* tables) {
    // Reads the kind PrepareMerge stored in the tables' header, so that must be set first. Kinds
    // not listed, and lists the source or the tables lack, collect nothing and succeed.
    switch (TablesHeader(tables)->sourceKind) {
        case kPageType:
        case kMasterType: {
            BlockRef* page = nullptr;
            if (ErrorCode e = OpenDocumentObject(source, from.objectKind, from.objectIndex, &page)) return e;
            ErrorCode e = CollectShapes(source, page, from.selection, tables, flags);
            ReleaseBlock(&page, nullptr, 0);
            return e;
        }
        case kMasterListType: {
            BlockRef* masters = KindTable(tables, kMastersTable);
            if (!masters || !source->masterList) return 0;
            // Instances have no source sheet, so their table is entered with 0xFFFF, empty and not
            // in use. It exists already while the masters are being collected.
            if (flags & kMergeInstances) {
                BlockRef* table = nullptr;
                if (ErrorCode e = NewSheetTable(tables, 0xFFFF, true, &table)) return e;
                TableHeader(table)->inUse = 0;
                if (ErrorCode e = AppendSheetTable(tables, table)) return e;
            }
            return CollectListed(source, tables, flags, masters, source->masterList, kMasterType, from.listed);
        }
        case kStyleListType: {
            BlockRef* styles = KindTable(tables, kStylesTable);
            if (!styles || !source->styleList) return 0;
            return CollectListed(source, tables, flags, styles, source->styleList, kSheetStyle, from.listed);
        }
        default: return 0;
    }
}

// Measures the selection on its source page. The page reference is released before the result is
// looked at, so no path keeps it.
ErrorCode GetFragmentCentre(DocumentRecord* source, const MergeEndpoint& from, double* a, double* b) {
    BlockRef* page = nullptr;
    if (ErrorCode e = OpenDocumentObject(source, from.objectKind, from.objectIndex, &page)) return e;
    const MergeServices* s = MergeSvc();
    double r[4];
    ErrorCode e = s->GetSelectionExtents
                      ? s->GetSelectionExtents(page, from.selection, from.view, false, r)
                      : Fail(kErrMergeServiceMissing, __LINE__);
    ReleaseBlock(&page, nullptr, 0);
    if (e) return e;
    RectCentre(MergeRect{r[0], r[1], r[2], r[3]}, a, b);
    return 0;
}

// Deletes the merge's second undo unit with its log.
void DropSecondUnit(UndoUnit** second) {
    if (!*second) return;
    // The marking has to come before the free. MergeFragment frees the unit of a kept merge
    // without it, because that unit's log is still needed.
    MarkUndoUnitUsed(*second);
    FreeUndoUnit(second);
}

// Hands back the filled tables, the second undo unit and the centre of the fragment. On failure
// all that was made here is freed again and *out stays null.
ErrorCode PrepareMerge(DocumentRecord* source, DocumentRecord* target, UndoLog* log, const MergeEndpoint& from,
                       WORD flags, BlockRef** out, UndoUnit** second, double* a, double* b, BYTE* keepPositions,
                       const MergeRect* rect) {
    *out = nullptr;
    *second = nullptr;
    *a = *b = 0;
    // A policy that allows nothing is no error: the null tables tell MergeFragment to stop with an
    // empty result.
    if (flags == 0) return 0;
    if (ErrorCode e = EnsureUndoStorage(log)) return e;
    BlockRef* tables = nullptr;
    if (ErrorCode e = CreateTranslationTables(&tables, log->storage, flags)) return e;
    TablesHeader(tables)->sourceKind = from.objectKind;
    // 0xFFFF means no unit yet; the real index is written once the second unit has a log in the
    // target document.
    TablesHeader(tables)->secondUnit = 0xFFFF;
    TablesHeader(tables)->redoUnit = 0xFFFF;
    // The second unit records the instance making and the carried references
    // in a log of its own, which the whole-merge undo rolls back.
    ErrorCode e = CreateUndoUnit(second);
    UndoLog* secondLog = nullptr;
    if (!e) e = GetDocumentUndoLog(*second, target, &secondLog);
    if (!e) TablesHeader(tables)->secondUnit = SecondUnitIndex(*second, target);
    if (!e) e = CollectFragment(source, from, flags, tables);
    RefreshTableAddresses(tables);
    if (!e && *keepPositions) {
        const MergeServices* s = MergeSvc();
        // Elements 0 and 1 gather the smallest cell, 2 and 3 the largest, hence the opposite
        // starting values. With no masters in the table they give (32767 - 32768) / 2, which is 0
        // in whole numbers.
        SHORT lo[4] = {SHRT_MAX, SHRT_MAX, SHRT_MIN, SHRT_MIN};
        bool ok = s->GetMasterGridCell != nullptr && KindTable(tables, kMastersTable);
        for (WORD i = 0; ok && i < TableHeader(KindTable(tables, kMastersTable))->count; ++i) {
            SHORT cell[4];
            ok = s->GetMasterGridCell(source->masterList, TableEntries(KindTable(tables, kMastersTable))[i].sourceId,
                                      cell) == 0;
            if (!ok) break;
            lo[0] = std::min(lo[0], cell[0]);
            lo[1] = std::min(lo[1], cell[1]);
            lo[2] = std::max(lo[2], cell[2]);
            lo[3] = std::max(lo[3], cell[3]);
        }
        // The middle cell is a whole number: columns 1 to 4 give 2. If one master's cell cannot be
        // read, the merge goes on without keeping positions, and ExecuteMerge is told so through
        // *keepPositions.
        if (ok) {
            *a = static_cast<double>((lo[0] + lo[2]) / 2);
            *b = static_cast<double>((lo[1] + lo[3]) / 2);
        } else {
            *keepPositions = 0;
            ClearErrorTrace();
        }
    }
    // A rectangle from the caller saves measuring the source; one with all sides 0 counts as not
    // given.
    if (!e && (flags & kMergeShapes) && SheetTableCount(tables) > 0) {
        if (rect && (rect->xmin != 0 || rect->xmax != 0 || rect->ymin != 0 || rect->ymax != 0))
            RectCentre(*rect, a, b);
        else
            e = GetFragmentCentre(source, from, a, b);
    }
    if (e) {
        FreeTranslationTables(&tables);
        DropSecondUnit(second);
        return Fail(e, __LINE__);
    }
    *out = tables;
    return 0;
}

// Tells whether the merge really added something, as opposed to matching entries to what the
// target had.
bool AnyCreated(BlockRef* table) {
    if (!table) return false;
    for (WORD i = 0; i < TableHeader(table)->count; ++i)
        if (TableEntries(table)[i].state == kEntryCreated) return true;
    return false;
}

bool Empty(BlockRef* table) { return !table || TableHeader(table)->count == 0; }

// Runs the merge steps in order of dependency: styles refer to fonts, masters to styles, and
// shapes to all three, so each step needs the target ids found by those before it. The first
// failure skips the remaining steps and undoes the finished ones.
ErrorCode ExecuteMerge(DocumentRecord* target, DocumentRecord* source, BlockRef* tables, BlockRef* targetObject,
                       double dx, double dy, WORD flags, const MergePolicy& policy, BYTE keepPositions, bool fresh,
                       bool keepIdentifiers, UndoLog* log) {
    // The log may already hold entries of the same command. This count separates them from the
    // merge's own, for the rollback as well as for the dropping at the end.
    const int mark = static_cast<int>(log->entries.size());
    // Within one document the font ids are valid as they stand. The lines after this also switch
    // off each kind for which nothing was collected.
    if (source == target) flags &= static_cast<WORD>(~kMergeFonts);
    if (Empty(KindTable(tables, kFontsTable))) flags &= static_cast<WORD>(~kMergeFonts);
    if (Empty(KindTable(tables, kStylesTable))) flags &= static_cast<WORD>(~kMergeStyles);
    if (Empty(KindTable(tables, kMastersTable))) flags &= static_cast<WORD>(~kMergeMasters);
    ErrorCode e = 0;
    if (flags & kMergeFonts) e = MergeFonts(target, source, tables, flags, log);
    if (!e && (flags & kMergeStyles)) e = MergeStyles(target, source, tables, flags, policy.styleOptions, log);
    if (!e && (flags & kMergeMasters))
        e = MergeMasters(target, source, tables, flags, policy.masterOptions, keepPositions, dx, dy, fresh, log);
    RefreshTableAddresses(tables);
    const bool shapes = (flags & kMergeShapes) && SheetTableCount(tables) > 0;
    // Shapes need a page or a master to go to. When masters or styles are merged into their lists,
    // the work is done by now.
    if (!e && (shapes || (flags & kMergeInstances)) && targetObject &&
        (targetObject->type == kPageType || targetObject->type == kMasterType)) {
        if (shapes)
            e = CopyShapes(target, source, tables, flags, targetObject, dx, dy, policy.keepUnlisted, fresh,
                           keepIdentifiers, log);
        else
            e = MakeMasterInstances(target, tables, targetObject, dx, dy, log);
    }
    // Undoes only the entries after the mark, so what the command logged earlier stays for its
    // caller.
    if (e) {
        RollBackMergeLog(target, log, mark);
        return Fail(e, __LINE__);
    }
    if (AnyCreated(KindTable(tables, kStylesTable)) && MergeSvc()->ScheduleBarRefresh) MergeSvc()->ScheduleBarRefresh();
    RefreshTableAddresses(tables);
    // The rollback entries serve only a merge that fails midway.
    if (static_cast<int>(log->entries.size()) > mark)
        DropUndoEntries(log, static_cast<DWORD>(log->entries.size() - mark));
    return 0;
}

// Replaces the root's child of the type (at the id) by a copy of the source's.
ErrorCode ReplacePart(BlockRef* targetRoot, BlockRef* sourcePart, WORD id, BlockRef** keep) {
    // When keep is given it is the document's own reference to the part. It is cleared before the
    // old block is deleted, so a failing copy leaves null there and not a reference to a deleted
    // block.
    BlockRef* old = nullptr;
    if (keep && *keep) {
        old = *keep;
        *keep = nullptr;
    } else if (OpenBlockById(targetRoot, &old, id, 0) != 0) {
        if (old) ReleaseBlock(&old, nullptr, 0);
        old = nullptr;
        ClearErrorTrace();
    }
    if (old) {
        DeleteBlock(old);
        ReleaseBlock(&old, nullptr, 0);
    }
    BlockRef* copy = nullptr;
    ErrorCode e = CopyBlock(targetRoot, &copy, sourcePart, id, kNoIndex, nullptr);
    if (e) return e;
    if (keep)
        *keep = copy;
    else
        ReleaseBlock(&copy, nullptr, 0);
    return 0;
}

// A part the source does not have is no error, and the target's own part then stays. With replace
// the target's block of the type is deleted before the copy; otherwise the copy is added without
// looking for one.
ErrorCode CopyOptionalPart(BlockRef* sourceRoot, BlockRef* targetRoot, WORD type, bool replace) {
    BlockRef* part = nullptr;
    if (OpenBlockByType(sourceRoot, &part, type, 0) != 0) {
        if (part) ReleaseBlock(&part, nullptr, 0);
        ClearErrorTrace();
        if (replace) return 0;
        return 0;
    }
    if (replace) {
        BlockRef* old = nullptr;
        if (OpenBlockByType(targetRoot, &old, type, 0) == 0) DeleteBlock(old);
        if (old) ReleaseBlock(&old, nullptr, 0);
        ClearErrorTrace();
    }
    BlockRef* copy = nullptr;
    ErrorCode e = CopyBlock(targetRoot, &copy, part, kNoId, kNoIndex, nullptr);
    if (copy) ReleaseBlock(&copy, nullptr, 0);
    ReleaseBlock(&part, nullptr, 0);
    return e;
}

// The fresh target's first page and its background take the first default
// names; best effort (a string that does not load names nothing).
void NameFirstPages(DocumentRecord* target) {
    BlockRef* page = nullptr;
    if (target->pageList && OpenFirstInOrder(target->pageList, kPageType, &page) == 0) {
        char name[32];
        if (LoadResString(0, kFirstPageNameString, name, sizeof name) > 0) SetPageName(page, name);
        // 0xFFFF means that the page has no background, and then only the page itself is named.
        const WORD background = BackgroundPageOf(page);
        BlockRef* back = nullptr;
        if (background != 0xFFFF && OpenBlockById(target->pageList, &back, background, 0) == 0 &&
            LoadResString(0, kFirstBackgroundNameString, name, sizeof name) > 0)
            SetPageName(back, name);
        if (back) ReleaseBlock(&back, nullptr, 0);
    }
    if (page) ReleaseBlock(&page, nullptr, 0);
    ClearErrorTrace();
}

}  // namespace

// The caller must release the reference handed back. On failure *out is null and the trace is
// cleared, so callers may treat an empty list as an ordinary case.
ErrorCode OpenFirstInOrder(BlockRef* list, WORD type, BlockRef** out) {
    *out = nullptr;
    // The block at index 0 is accepted only if it has the wanted type; otherwise it is released
    // and the children are searched one by one.
    if (OpenBlockByIndex(list, out, 0, 0) == 0 && (*out)->type == type) return 0;
    if (*out) ReleaseBlock(out, nullptr, 0);
    ClearErrorTrace();
    // A list whose blocks keep no order: the first of the type.
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(list, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext))
        if (child->type == type) {
            *out = child;
            return 0;
        }
    if (child) ReleaseBlock(&child, nullptr, 0);
    ClearErrorTrace();
    return kErrNoElement;
}

// Sides of 2 and 6 give 4. A side at plus or minus DBL_MAX is unbounded and counts as -1 for a
// minimum and 1 for a maximum, so a rectangle with no bounds has its centre at 0 instead of at
// some huge number.
void RectCentre(const MergeRect& r, double* x, double* y) {
    auto bound = [](double v, double empty) { return std::fabs(v) == DBL_MAX ? empty : v; };
    *x = (bound(r.xmin, -1.0) + bound(r.xmax, 1.0)) / 2;
    *y = (bound(r.ymin, -1.0) + bound(r.ymax, 1.0)) / 2;
}

ErrorCode GetTargetLog(UndoUnit* unit, DocumentRecord* document, UndoLog** out) {
    return GetDocumentUndoLog(unit, document, out);
}

// Reads the outcome from the tables, so it has to run before they are closed or freed. 0xFFFF
// means that there is no primary result.
void GetMergeResult(BlockRef* tables, WORD* primaryId, bool* multiple) {
    *primaryId = 0xFFFF;
    *multiple = false;
    if (!tables) return;
    // As soon as a sheet table exists, it alone decides: an empty one gives no result, even if
    // masters were merged. Only the first table is looked at.
    if (SheetTableCount(tables) > 0) {
        BlockRef* t = SheetTable(tables, 0);
        const TranslationEntry* e = TableEntries(t);
        const WORD n = TableHeader(t)->count;
        if (n == 0) return;
        *primaryId = e[0].targetId;
        for (WORD i = 0; i < n; ++i)
            if (e[i].flags & kEntryPrimary) {
                *primaryId = e[i].targetId;
                break;
            }
        *multiple = n > 1;
        return;
    }
    // Without shapes, the first master is the result, or else the first style; multiple stays
    // false even if there are several.
    for (int slot : {kMastersTable, kStylesTable}) {
        BlockRef* t = KindTable(tables, slot);
        if (t && TableHeader(t)->count > 0) {
            *primaryId = TableEntries(t)[0].targetId;
            return;
        }
    }
}

// Gives a fresh target the source's data links, fonts, names and styles as whole blocks. The ids
// inside them thus stay the same, which is why MergeFragment then skips merging fonts and styles.
ErrorCode CopyDocumentResources(DocumentRecord* source, DocumentRecord* target) {
    if (!source || !target || !source->root || !target->root) return Fail(kErrNullRef, __LINE__);
    if (ErrorCode e = CopyOptionalPart(source->root, target->root, kDataLinksType, false)) return Fail(e, __LINE__);
    if (source->fontTable)
        if (ErrorCode e = ReplacePart(target->root, source->fontTable, kFontTableChild, &target->fontTable))
            return Fail(e, __LINE__);
    if (ErrorCode e = CopyOptionalPart(source->root, target->root, kUserNameTableType, true)) return Fail(e, __LINE__);
    // The result is not looked at: the copy goes on without these names, whereas a failure of the
    // parts around it ends the function.
    CopyOptionalPart(source->root, target->root, kLocalNamesType, true);
    NameFirstPages(target);
    if (source->styleList)
        if (ErrorCode e = ReplacePart(target->root, source->styleList, kStyleListChild, &target->styleList))
            return Fail(e, __LINE__);
    return 0;
}

// On success the caller holds the object in the endpoint and has to release it. If the service
// fails, the endpoint is left untouched.
ErrorCode MergeTargetOfAction(ActionContext* context, WORD formatSet, MergeEndpoint* to, BlockRef** selection) {
    const MergeServices* s = MergeSvc();
    if (!s->GetActionTarget) return kErrMergeServiceMissing;
    BlockRef* object = nullptr;
    BlockRef* chosen = nullptr;
    WORD view = 0;
    if (ErrorCode e = s->GetActionTarget(context, &object, &chosen, &view)) return e;
    to->document = context->document;
    to->formatSet = formatSet;
    to->object = object;
    to->view = view;
    if (selection) *selection = chosen;
    return 0;
}

// The entry point of a merge. With absolute, x and y are the displacement itself; otherwise they
// are the point where the fragment's centre should come to lie. The result is reset first, so it
// can be read after a failure too.
ErrorCode MergeFragment(const MergeEndpoint& source, const MergeEndpoint& target, WORD policyRow, UndoUnit* unit,
                        double x, double y, bool absolute, MergeResult* result, const MergeRect* rect, bool fresh,
                        bool keepIdentifiers, bool keep) {
    *result = MergeResult{};
    if (!source.document || !target.document) return Fail(kErrNullRef, __LINE__);
    MergePolicy policy = LookupMergePolicy(source.formatSet, target.formatSet, policyRow);
    WORD flags = policy.flags;
    // These two kinds are switched off because the whole lists are copied in the next step;
    // merging them as well would enter them twice.
    if (fresh) {
        flags &= static_cast<WORD>(~(kMergeFonts | kMergeStyles));
        if (ErrorCode e = CopyDocumentResources(source.document, target.document)) return e;
    } else if (source.document != target.document && MergeSvc()->MergeDocumentLinks) {
        // Needed only between two documents, and a fresh target has received the links with the
        // other resources.
        if (ErrorCode e = MergeSvc()->MergeDocumentLinks(source.document, target.document)) return Fail(e, __LINE__);
    }
    UndoLog* log = nullptr;
    if (ErrorCode e = GetTargetLog(unit, target.document, &log)) return Fail(e, __LINE__);
    BlockRef* tables = nullptr;
    double a = 0, b = 0;
    BYTE keepPositions = policy.keepPositions;
    UndoUnit* second = nullptr;
    if (ErrorCode e = PrepareMerge(source.document, target.document, log, source, flags, &tables, &second, &a, &b,
                                   &keepPositions, rect))
        return e;
    if (!tables) return 0;
    if (flags & kMergeInstances) {
        // Doubling makes the centre minus the point come out as the point again (2x - x = x), the
        // same value that the selection of dx gives for instances.
        a = 2 * x;
        b = 2 * y;
    }
    // The displacement is what gets subtracted from the source's positions: a fragment centred at
    // 5 and wanted at 2 has dx = 3, and 5 - 3 = 2.
    double dx = absolute || (flags & kMergeInstances) ? x : a - x;
    double dy = absolute || (flags & kMergeInstances) ? y : b - y;
    ErrorCode e = ExecuteMerge(target.document, source.document, tables, target.object, dx, dy, flags, policy,
                               keepPositions, fresh, keepIdentifiers, log);
    // ExecuteMerge has already rolled the document back, so only the tables and the second unit
    // remain to be freed.
    if (e) {
        FreeTranslationTables(&tables);
        DropSecondUnit(&second);
        return Fail(e, __LINE__);
    }
    GetMergeResult(tables, &result->primaryId, &result->multiple);
    // The second unit stays with the command's undo; a merge kept for no
    // undo needs it no more.
    if (!keep) DropSecondUnit(&second);
    FreeUndoUnit(&second);
    // Storing the tables yields the id by which undo and redo find them. A merge that is not kept
    // hands back no such id.
    if (keep)
        return CloseTranslationTables(&tables, &result->storageId);
    return FreeTranslationTables(&tables);
}
