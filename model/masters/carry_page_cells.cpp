/*
 * Makes cells of one sheet available on another by passing a single RefList through a chain of
 * steps. CarryFormulas runs the full chain: collect cells, drop those without dependents, add the
 * cells their formulas use, create rows, translate, copy formulas, register dependents and
 * recalculate. Later steps read what earlier ones left in the entries: a destination sheet of
 * kNoSheetId means skip, and the state tells the last step whether a formula was copied.
 * RemapRowRefs takes a shorter path that only registers dependents on rows the destination already
 * has.
 */
#include "model/masters/carry_page_cells.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/store/array_block.h"
#include "core/store/object_store.h"

#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/formula_refs.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/tokens.h"
#include "sheet/cell_parts.h"
#include "model/masters/master_instances.h"
#include "model/structure/sheet_structure.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 1112;
// A longer source formula is passed over without an error; its entry keeps state 0, so the last
// step queues only the destination cell's dependents.
constexpr WORD kMaxCarriedFormula = 306;
constexpr BYTE kCopied = 1;

constexpr int kMaxRowNameText = 40;

// The text of a User or Prop row's name.
bool RowNameText(BlockRef* store, WORD row, char* out, int size) {
    out[0] = 0;
    return GetUserNameText(DocumentOfBlock(store), row, out, size) == 0 && out[0];
}

bool SameCell(const CellRef& a, const CellRef& b) {
    return a.sheet == b.sheet && a.row == b.row && a.section == b.section && a.cell == b.cell;
}

bool Listed(const RefList& list, const CellRef& cell) {
    return std::any_of(list.begin(), list.end(), [&](const RefEntry& x) { return SameCell(x.source, cell); });
}

// The rows of the cursor's sheet in the sections whose cells can be carried.
std::vector<CellRef> CarriedRows(SheetCursor* c) {
    // In these entries the cell field holds the row's cell count, not a cell index: a row with
    // three cells is stored with cell 3, and CollectSheetRefs counts 0, 1, 2 from it.
    std::vector<CellRef> rows;
    const WORD sheet = c->sheet;
    for (BYTE s : {kSectionSingleRows, kSectionUser, kSectionProp}) {
        if (SeekSheetCell(c, sheet, s, kNoRow, kNoCell) != 0) continue;
        if (IsNamedRowSection(s)) {
            // Named rows go by their names' ids.
            const WORD n = CountRows(c);
            for (WORD i = 0; i < n; ++i) {
                // Positions run from 0 to n - 1, but an entry needs the id that stands for the
                // row. The seek that follows is also what sets the row type from which the cell
                // count is read.
                const long row = NameRowOfPosition(c->store, sheet, s, i);
                if (row < 0 || SeekSheetCell(c, sheet, s, static_cast<WORD>(row), kNoCell) != 0) continue;
                rows.push_back(CellRef{sheet, static_cast<WORD>(row), s, static_cast<BYTE>(GetRowCellCount(c->rowType))});
            }
            continue;
        }
        for (ErrorCode e = StepRow(c, kStepFirst); !e; e = StepRow(c, kStepNext))
            rows.push_back(CellRef{sheet, c->row, s, static_cast<BYTE>(GetRowCellCount(c->rowType))});
    }
    SeekSheet(c, sheet);
    return rows;
}

// A failed query counts as no dependents, so such a cell is dropped from the list instead of
// stopping the carry.
bool HasDependents(SheetCursor* c, const CellRef& cell) {
    CellRefList deps;
    return CollectDependents(c, cell, kInheritAll, &deps) == 0 && !deps.empty();
}

// The cell index is ignored, so callers can handle a row once however many of its cells are
// listed.
bool RowListed(const std::vector<CellRef>& rows, const CellRef& cell) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const CellRef& r) { return r.sheet == cell.sheet && r.section == cell.section && r.row == cell.row; });
}

// The sheet ids of references to other sheets go through the instance map.
struct MapContext {
    BlockRef* store;
    WORD root;
};
// Rewrites sheet ids in place, so the formula keeps its length. CopyRefCellFormulas hands it to
// CopyCellFormula as a callback, with a MapContext behind the untyped pointer.
ErrorCode MapSheetRefs(BYTE* formula, DWORD size, void* context) {
    auto* m = static_cast<MapContext*>(context);
    for (DWORD at = 0; at < size && formula[at] != kTokEnd;) {
        const WORD n = GetTokenSizeWithin(formula + at, size - at);
        // A token of size 0 would leave the walk standing on the same byte for ever.
        if (!n) return kErrBadDisk;
        const BYTE op = formula[at];
        // The id is the two bytes after the opcode, hence at least 3 bytes; memcpy copes with its
        // possibly odd address.
        if ((op == kTokSheetCell || op == kTokSheetBlock) && n >= 3) {
            WORD sheet;
            std::memcpy(&sheet, formula + at + 1, sizeof sheet);
            sheet = MapSheetOfInstance(m->store, m->root, sheet);
            std::memcpy(formula + at + 1, &sheet, sizeof sheet);
        }
        at += n;
    }
    return 0;
}

}  // namespace

void AddRefEntry(RefList* list, const CellRef& cell) {
    // Keeps the list free of duplicates, which is also what ends the walk in CollectNestedRefs
    // when formulas refer to each other in a circle.
    if (Listed(*list, cell)) return;
    list->push_back(RefEntry{cell, CellRef{kNoSheetId, kNoRow, kNoSection, kNoCell}, 0});
}

ErrorCode CollectSheetRefs(SheetCursor* cursor, RefList* list) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNoTarget, nullptr, 130);
    for (const CellRef& row : CarriedRows(cursor))
        for (BYTE cell = 0; cell < row.cell; ++cell) AddRefEntry(list, CellRef{row.sheet, row.row, row.section, cell});
    return 0;
}

ErrorCode CollectNestedRefs(SheetCursor* cursor, RefList* list) {
    const WORD sheet = cursor->sheet;
    // The list grows while it is walked, so cells added here are examined too: if A uses B and B
    // uses C, a list holding only A ends as A, B, C. The size must be read again on each pass, and
    // the entry is copied because an append can move the vector's storage.
    for (size_t i = 0; i < list->size(); ++i) {
        const CellRef cell = (*list)[i].source;
        BYTE formula[kMaxFormulaLength];
        DWORD sources = 0, length = 0;
        WORD type = 0;
        if (GetCellFormulaInherited(cursor, cell.section, cell.row, cell.cell, formula, sizeof formula, kInheritAll,
                                    &sources, &type, &length) != 0)
            continue;
        for (DWORD at = 0; at < length && formula[at] != kTokEnd;) {
            const WORD n = GetTokenSizeWithin(formula + at, length - at);
            if (!n) break;
            const BYTE op = formula[at];
            ReferenceSpan span;
            if ((op == kTokCell || op == kTokBlock || op == kTokName || op == kTokWidth || op == kTokHeight) &&
                ExpandReference(formula + at, &span, formula) == 1) {
                CellRef used;
                for (ErrorCode e = FirstSpanCell(&span, &used); !e; e = NextSpanCell(&span, &used)) {
                    // A reference may name its sheet by the placeholder for the sheet in work; it
                    // must become the real id before the comparison below, or such cells would be
                    // missed.
                    if (used.sheet == kSheetInWork) used.sheet = sheet;
                    if (used.sheet == sheet && (used.section == kSectionSingleRows || IsNamedRowSection(used.section)))
                        AddRefEntry(list, used);
                }
                FreeSpan(&span);
            }
            at += n;
        }
    }
    SeekSheet(cursor, sheet);
    return 0;
}

ErrorCode ExtendRefList(SheetCursor* cursor, RefList* list) {
    const WORD sheet = cursor->sheet;
    // The rows are gathered before anything is added, because appending to the list while
    // iterating over it would invalidate the iterators.
    std::vector<CellRef> rows;
    for (const RefEntry& x : *list)
        if (!RowListed(rows, x.source)) rows.push_back(x.source);
    for (const CellRef& row : rows) {
        ErrorCode e = SeekSheetCell(cursor, sheet, row.section, row.row, kNoCell);
        if (e) continue;
        const BYTE cells = static_cast<BYTE>(GetRowCellCount(cursor->rowType));
        for (BYTE cell = 0; cell < cells; ++cell) {
            const CellRef at{sheet, row.row, row.section, cell};
            if (Listed(*list, at)) continue;
            ValueRecord v;
            InitValue(&v);
            WORD flags = 0;
            // Only cells flagged as local constants are added; the value is freed whether or not
            // the read succeeded.
            if (ReadCellValue(cursor, row.section, row.row, cell, &v, &flags) == 0 && (flags & kCellValueLocalConstant))
                AddRefEntry(list, at);
            FreeValue(&v);
        }
    }
    SeekSheet(cursor, sheet);
    return 0;
}

// Rows outside the named sections keep their number and only the sheet changes. Named rows are ids
// of a document's name table, so the same name can have another id in the destination. On failure
// the output is left untouched.
ErrorCode TranslateRefEntry(SheetCursor* source, SheetCursor* destination, const CellRef& cell, CellRef* out) {
    CellRef r{destination->sheet, cell.row, cell.section, cell.cell};
    if (IsNamedRowSection(cell.section)) {
        // A named row is the row of the same name in the destination's document.
        char name[kMaxRowNameText];
        NameId id = kNoName;
        if (!RowNameText(source->store, cell.row, name, sizeof name) ||
            FindUserName(DocumentOfBlock(destination->store), name, &id) != 0)
            return kErrNoTarget;
        r.row = id;
    }
    *out = r;
    return 0;
}

// Stops at the first entry that can't be translated. CarryFormulas therefore calls it after
// EnsureRefRows, which passes the names of missing rows on for insertion.
ErrorCode TranslateRefEntries(SheetCursor* source, SheetCursor* destination, RefList* list) {
    for (RefEntry& x : *list)
        if (ErrorCode e = TranslateRefEntry(source, destination, x.source, &x.destination))
            return ReportError(e, nullptr, 721);
    return 0;
}

ErrorCode EnsureRefRows(SheetCursor* source, SheetCursor* destination, RefList* list, UndoLog* undoLog) {
    const WORD ss = source->sheet, ds = destination->sheet;
    std::vector<CellRef> rows;
    ErrorCode e = 0;
    for (const RefEntry& x : *list) {
        // The list has one entry per cell, but a row needs checking once: five listed cells of one
        // row lead to one insertion at most.
        if (e || RowListed(rows, x.source)) continue;
        rows.push_back(x.source);
        if ((e = SeekSheetCell(source, ss, x.source.section, x.source.row, kNoCell)) != 0) break;
        const WORD type = source->rowType;
        // A named row is found in the destination by its name.
        char name[kMaxRowNameText] = "";
        if (IsNamedRowSection(x.source.section)) {
            if (!RowNameText(source->store, x.source.row, name, sizeof name)) continue;
            NameId id = kNoName;
            // Both tests are needed: the name may be known in the document while this sheet has no
            // row for it, and then the row must still be inserted.
            if (FindUserName(DocumentOfBlock(destination->store), name, &id) == 0 &&
                SeekSheetCell(destination, ds, x.source.section, id, kNoCell) == 0)
                continue;
        } else if (SeekSheetCell(destination, ds, x.source.section, x.source.row, kNoCell) == 0) {
            continue;
        }
        WORD position = x.source.row, entry = kNoId;
        // Single rows need a definite place, so their position and entry are looked up from the
        // row number; named rows go to the end with no entry.
        if (x.source.section == kSectionSingleRows) LocateRowBlock(nullptr, x.source.section, x.source.row, &position, &entry);
        e = SeekSheet(destination, ds);
        if (!e) e = InsertRows(destination, x.source.section, type,
                               x.source.section == kSectionSingleRows ? position : kAtEnd, entry,
                               name[0] ? name : nullptr, undoLog);
        // CopyRowValues is given only the two cursors, so the source must stand on the row being
        // copied before the call.
        if (!e) e = SeekSheetCell(source, ss, x.source.section, x.source.row, kNoCell);
        if (!e) e = CopyRowValues(source, destination);
    }
    SeekSheet(source, ss);
    SeekSheet(destination, ds);
    return e ? ReportError(e, nullptr, 691) : 0;
}

ErrorCode CopyRefCellFormulas(SheetCursor* source, SheetCursor* destination, RefList* list, bool force,
                              UndoLog* undoLog, WORD instanceRoot) {
    const WORD ss = source->sheet, ds = destination->sheet;
    ErrorCode e = 0;
    for (RefEntry& x : *list) {
        const CellRef& d = x.destination;
        if (d.sheet == kNoSheetId) continue;
        if ((e = SeekSheetCell(destination, ds, d.section, d.row, d.cell)) != 0) break;
        // Without force, a formula already in the destination cell wins; the entry keeps its state
        // and the cell is not overwritten.
        if (!force && GetCellPart(destination, kPartFormula, false)) continue;
        if ((e = SeekSheetCell(source, ss, x.source.section, x.source.row, x.source.cell)) != 0) break;
        DWORD length = 0;
        // The bytes serve only as a test that the source cell has a formula of acceptable length;
        // the copy itself works from the cursors.
        const BYTE* own = CursorCellPart(source, kPartFormula, &length);
        if (!own || length > kMaxCarriedFormula) continue;
        MapContext map{destination->store, instanceRoot};
        e = CopyCellFormula(source, destination, MapSheetRefs, &map, undoLog);
        if (e) break;
        x.state = kCopied;
    }
    SeekSheet(source, ss);
    SeekSheet(destination, ds);
    return e ? ReportError(e, nullptr, 822) : 0;
}

ErrorCode QueueRefCellsForRecalc(SheetCursor* destination, const RefList& list) {
    ErrorCode e = 0;
    for (const RefEntry& x : list) {
        if (e || x.destination.sheet == kNoSheetId) continue;
        // A cell that received a formula is recalculated itself; for the others only their
        // dependents are queued. The closing Recalculate is skipped if any step failed.
        if (x.state == kCopied) {
            bool changed = false;
            e = RecalculateTriggered(destination->store, x.destination, &changed, false);
        } else {
            e = QueueDependents(destination->store, x.destination, kInheritAll);
        }
    }
    if (!e) e = Recalculate(nullptr, 0);
    return e ? ReportError(e, nullptr, 867) : 0;
}

namespace {

// The dependents of the listed source cells, registered again in their
// destination cells with their sheets mapped.
ErrorCode RegisterMappedDependents(SheetCursor* source, SheetCursor* destination, const RefList& list, WORD root) {
    const WORD ds = destination->sheet;
    ErrorCode e = 0;
    for (const RefEntry& x : list) {
        if (e || x.destination.sheet == kNoSheetId) continue;
        CellRefList deps;
        if (CollectDependents(source, x.source, kInheritAll, &deps) != 0) continue;
        for (const CellRef& d : deps) {
            // Without a root only dependents on the source's own sheet are kept, moved to the
            // destination's sheet: with source sheet 0 and destination sheet 4, a dependent on
            // sheet 0 goes to 4 and one on sheet 7 is dropped. With a root the instance map
            // decides.
            WORD sheet = root == kNoSheetId ? (d.sheet == source->sheet ? ds : kNoSheetId)
                                            : MapSheetOfInstance(destination->store, root, d.sheet);
            if (sheet == kNoSheetId) continue;  // no counterpart in the instance
            CellRef mapped = d;
            mapped.sheet = sheet;
            if ((e = ApplyDependentChange(destination, 1, x.destination, mapped, nullptr)) != 0) break;
        }
    }
    SeekSheet(destination, ds);
    return e;
}

}  // namespace

ErrorCode RemapRowRefs(SheetCursor* source, SheetCursor* destination, WORD instanceRoot) {
    RefList list;
    ErrorCode e = CollectSheetRefs(source, &list);
    if (!e) {
        // Only the cells that have dependents, and only those the destination offers.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const RefEntry& x) { return !HasDependents(source, x.source); }),
                   list.end());
        // A cell without a counterpart is no error here, unlike in TranslateRefEntries: it is
        // marked with kNoSheetId and RegisterMappedDependents passes over it. No rows or formulas
        // are created.
        for (RefEntry& x : list)
            if (TranslateRefEntry(source, destination, x.source, &x.destination) != 0 ||
                SeekSheetCell(destination, destination->sheet, x.destination.section, x.destination.row, kNoCell) != 0)
                x.destination.sheet = kNoSheetId;
        SeekSheet(destination, destination->sheet);
        e = RegisterMappedDependents(source, destination, list, instanceRoot);
    }
    return e ? ReportError(e, nullptr, 1334) : 0;
}

ErrorCode CarryFormulas(SheetCursor* source, SheetCursor* destination, WORD instanceRoot, UndoLog* undoLog) {
    if (!source || !destination) return ReportError(kErrNoTarget, nullptr, kLine);
    // Private cursors do the work on sheet 0 of both stores, so the callers' cursors are not
    // moved.
    SheetCursor s, d;
    InitSheetCursor(&s, source->store, 0);
    InitSheetCursor(&d, destination->store, 0);
    ErrorCode e = SeekSheet(&s, 0);
    if (!e) e = SeekSheet(&d, 0);
    RefList list;
    if (!e) e = CollectSheetRefs(&s, &list);
    if (!e)
        list.erase(std::remove_if(list.begin(), list.end(), [&](const RefEntry& x) { return !HasDependents(&s, x.source); }),
                   list.end());
    if (!e && !list.empty()) {
        // Cells without dependents are gone by now, and the nested pass puts back those that a
        // remaining formula needs. Rows must exist before translation, and destinations must be
        // known before formulas are copied or dependents registered.
        e = CollectNestedRefs(&s, &list);
        if (!e) e = ExtendRefList(&s, &list);
        if (!e) e = EnsureRefRows(&s, &d, &list, undoLog);
        if (!e) e = TranslateRefEntries(&s, &d, &list);
        if (!e) e = CopyRefCellFormulas(&s, &d, &list, false, undoLog, instanceRoot);
        if (!e) e = RegisterMappedDependents(&s, &d, list, instanceRoot);
        if (!e) e = QueueRefCellsForRecalc(&d, list);
    }
    ReleaseSheetCursor(&d);
    ReleaseSheetCursor(&s);
    return e ? ReportError(e, nullptr, kLine) : 0;
}
