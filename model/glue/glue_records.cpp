/*
 * Reads the glue of a shape back from the formulas in its cells and turns it into GlueRecords of
 * part, kind, target cell and offset. GetShapeGlueFlags chooses by the shape's dimension between
 * its two ends and its alignment row and fills a fixed GlueList; CollectShapeGlue appends those
 * records and the control handles' glue to a growable list block. ReadKind classifies the formulas
 * for all these readers. FilterBySelection then narrows a list to the selected targets, and
 * GlueCellOfPart leads from a part number back to its cell.
 */
#include "model/glue/glue_records.h"

#include <cstring>

#include "core/store/array_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "formula/compile/standard_formulas.h"
#include "formula/recalc/standard_formula_read.h"
#include "model/structure/cursor_spot.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/glue/shape_ends.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 16500;  // trace lines of this file: kLine + line
constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kGuidePositionRow = 7;  // GuidePosX, GuidePosY
constexpr WORD kKindRef = 3, kKindLoc = 4, kKindGlueLoc = 41, kKindMarker = 45, kKindPar = 46, kKindWalkGlue = 68;


// Compares raw bytes, so sheet, row, section and cell must all agree.
bool SameRef(const CellRef& a, const CellRef& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The sheet type of a sheet of the store; 0xFFFF when there is none.
WORD SheetTypeOf(BlockRef* store, WORD sheet) {
    // Uses a cursor of its own, so callers in the middle of reading a shape keep their position.
    if (!store || sheet == kNoSheetId) return 0xFFFF;
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    WORD type = SeekSheet(&t, sheet) == 0 ? t.sheetType : 0xFFFF;
    ReleaseSheetCursor(&t);
    return type;
}

// A cell's standard kind and, for the kinds asked, its operands (formulas
// from the master mapped to the shape's own sheets first).
WORD ReadKind(SheetCursor* c, BYTE section, WORD row, BYTE cell, StandardFormula* f, ErrorCode* error,
              std::initializer_list<WORD> decoded) {
    *f = StandardFormula{};
    *error = 0;
    // Kinds outside the decoded list are returned with f still zeroed, so a caller may use the
    // operands only for kinds it listed. On failure the result is 0 and the reason is in error.
    WORD kind = GetCellFormulaKind(c, section, row, cell, error);
    if (*error) return 0;
    for (WORD k : decoded)
        if (k == kind) {
            ErrorCode e = ReadStandardFormulaEx(c, section, row, cell, f, kind);
            if (e) {
                *error = e;
                return 0;
            }
            return kind;
        }
    return kind;
}

bool SameOperands(const StandardFormula& a, const StandardFormula& b, WORD kind) {
    if (kind == kKindWalkGlue) return true;  // both name the end's own trigger cells
    return SameRef(a.ref1, b.ref1) && SameRef(a.ref2, b.ref2);
}

ErrorCode Merge(GlueList* into, const GlueList& from) {
    // Checked before anything is copied, so a list that would overflow is left as it was.
    if (into->count + from.count > kMaxGlueRecords) return kErrBadGlue;
    for (WORD i = 0; i < from.count; ++i) into->records[into->count++] = from.records[i];
    return 0;
}

GlueRecord Record(DWORD part, DWORD kind, const CellRef& target, double offset = 0) {
    GlueRecord r{};
    r.part = part;
    r.kind = kind;
    r.target = target;
    r.offset = offset;
    return r;
}

// The glue of one end from cells x and y of the endpoints row.
ErrorCode ReadEnd(SheetCursor* c, BYTE xCell, BYTE yCell, DWORD pointPart, DWORD xPart, DWORD yPart,
                  GlueList* out) {
    out->count = 0;
    StandardFormula fx, fy;
    ErrorCode e = 0;
    // The two axes are read together because glue to a point or a shape counts only when X and Y
    // agree. Glue to guides is independent per axis: X referring to a guide with a plain number in
    // Y gives a single X record.
    WORD kx = ReadKind(c, kS1, kEndpointsRow, xCell, &fx, &e, {kKindRef, kKindPar, kKindWalkGlue});
    if (e) return e;
    WORD ky = ReadKind(c, kS1, kEndpointsRow, yCell, &fy, &e, {kKindRef, kKindPar, kKindWalkGlue});
    if (e) return e;
    if (kx == kKindPar && ky == kKindPar && SameOperands(fx, fy, kKindPar)) {
        out->records[out->count++] = Record(pointPart, kGlueToPoint, fx.ref1);
    } else if (kx == kKindWalkGlue && ky == kKindWalkGlue && fx.trigger == fy.trigger) {
        WORD target = kNoSheetId;
        // The formula itself does not name the shape; the sheet comes from the end's trigger. An
        // end without a trigger sheet yields no record and no error. The record's cell is kNoCell
        // because the glue is to the shape as a whole.
        if ((e = GetEndTriggerSheet(c, pointPart == kGlueBegin, &target)) != 0) return e;
        if (target != kNoSheetId)
            out->records[out->count++] = Record(pointPart, kGlueToShape, CellRef{target, kTransformRow, kS1, kNoCell});
    } else if (kx == kKindWalkGlue || ky == kKindWalkGlue) {
        // Walking glue on one axis only, or with different triggers, is an error, whereas point
        // references that differ or stand on one axis alone just mean no glue.
        return kErrBadGlue;
    } else if (kx == kKindPar || ky == kKindPar) {
        return 0;
    } else {
        if (kx == kKindRef) out->records[out->count++] = Record(xPart, kGlueToGuideX, fx.ref1);
        if (ky == kKindRef) out->records[out->count++] = Record(yPart, kGlueToGuideY, fy.ref1);
    }
    // One unacceptable record discards the whole end. A plain reference to a cell that is not a
    // guide's position therefore ends in kErrBadGlue.
    for (WORD i = 0; i < out->count; ++i)
        if (!IsValidGlueRecord(c->store, out->records[i])) {
            out->count = 0;
            return kErrBadGlue;
        }
    return 0;
}

// The alignment glue of one axis: cells 0-2 (vertical: 3-5) of row 14.
ErrorCode ReadAlignmentAxis(SheetCursor* c, bool vertical, WORD dimension, GlueList* out) {
    out->count = 0;
    // A shape without an alignment row is simply not glued, which is no error.
    if (SeekSheetCell(c, c->sheet, kS1, kAlignmentRow, kNoCell) != 0) return 0;
    // Indexed by cell, where top comes before bottom; the part numbers run the other way, from
    // bottom 4 to top 6.
    static const DWORD kParts[6] = {kGlueLeft, kGlueCenter, kGlueRight, kGlueTop, kGlueMiddle, kGlueBottom};
    for (BYTE i = 0; i < 3; ++i) {
        const BYTE cell = static_cast<BYTE>(vertical ? 3 + i : i);
        StandardFormula f;
        ErrorCode e = 0;
        WORD kind = ReadKind(c, kS1, kAlignmentRow, cell, &f, &e, {kKindRef});
        if (e) return e;
        if (kind != kKindRef) continue;  // _MARKER or any other formula: not glued
        const DWORD part = kParts[cell];
        // The referenced cell decides the kind: 0 is a vertical position's X, 1 is Y. Any other
        // cell gets a kind that fits neither axis and is skipped below.
        GlueRecord r = Record(part, f.ref1.cell == 0 ? kGlueToGuideX : f.ref1.cell == 1 ? kGlueToGuideY : 0xFFFFFFFF,
                              f.ref1);
        const bool guide = SheetTypeOf(c->store, r.target.sheet) == kSheetGuide;
        const bool fits = vertical ? (r.kind == kGlueToGuideY && part >= 4 && part <= 6)
                                   : (r.kind == kGlueToGuideX && part >= 1 && part <= 3);
        // Unlike in ReadEnd, a reference that is not to a guide of this axis is passed over and
        // the remaining cells are still read.
        if (!guide || !fits) continue;
        if (dimension == 1) {
            // The pin formula of the edge carries the offset.
            static const WORD kOffsetKind[7] = {0, 29, 30, 31, 32, 33, 34};
            // The expected formula kind depends on the glued edge: part 3, the right edge, needs
            // kind 31 in PinX. With another formula there the offset stays 0.
            StandardFormula pin{};
            const BYTE pinCell = vertical ? kCellPinY : kCellPinX;
            if (ReadStandardFormulaEx(c, kS1, kTransformRow, pinCell, &pin, kOffsetKind[part]) == 0) r.offset = pin.n;
        }
        // Only one edge per axis may be glued; a second one empties the result and reports an
        // error.
        if (out->count) {
            out->count = 0;
            return kErrBadGlue;
        }
        out->records[out->count++] = r;
    }
    return 0;
}

// The control handles' glue, appended to the list block.
ErrorCode CollectControls(SheetCursor* c, BlockRef* list) {
    // Handle rows are taken to be contiguous from 0: the first row that cannot be reached ends the
    // scan.
    for (WORD row = 0; row < kNoRow; ++row) {
        if (SeekSheetCell(c, c->sheet, kSectionControls, row, kNoCell) != 0) break;
        StandardFormula fx, fy;
        ErrorCode e = 0;
        WORD kx = ReadKind(c, kSectionControls, row, 0, &fx, &e, {kKindLoc, kKindGlueLoc});
        if (e) return e;
        WORD ky = ReadKind(c, kSectionControls, row, 1, &fy, &e, {kKindLoc, kKindGlueLoc});
        if (e) return e;
        GlueRecord found[2];
        WORD n = 0;
        // The row is coded into the part, so row 2 becomes kGlueControl + 2; GlueCellOfPart
        // subtracts the base again.
        const DWORD part = kGlueControl + row;
        // Both coordinates must carry the same operands. Point glue gives one record; guide glue
        // gives up to two, with the first operand as the X guide and the second as the Y guide, an
        // empty operand meaning that axis is free.
        if (kx == kKindLoc && ky == kKindLoc && SameOperands(fx, fy, kKindLoc)) {
            found[n++] = Record(part, kGlueToPoint, fx.ref1);
        } else if (kx == kKindGlueLoc && ky == kKindGlueLoc && SameOperands(fx, fy, kKindGlueLoc)) {
            if (!IsEmptyCellRef(fx.ref1)) found[n++] = Record(part, kGlueToGuideX, fx.ref1);
            if (!IsEmptyCellRef(fx.ref2)) found[n++] = Record(part, kGlueToGuideY, fx.ref2);
        }
        if (n && InsertElements(list, found, GetElementCount(list), n) != 0) return kErrOutOfMemory;
    }
    return 0;
}

const TypeDescriptor kGlueTypes[] = {
    {kGlueListType, 0, sizeof(GlueRecord), kKindArray, 0, nullptr, nullptr},
    {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
};

}  // namespace

// The count covers the real entry only, not the one that ends the table.
void RegisterGlueListType() { RegisterBlockTypes(kGlueTypes, 1); }

ErrorCode GetShapeGlueFlags(SheetCursor* cursor, GlueList* list) {
    if (!list) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    list->count = 0;
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    CursorSpot spot(cursor);
    WORD dimension = 0;
    ErrorCode e = GetShapeDimension(cursor, &dimension);
    GlueList part{};
    // Dimension 2 has two ends to read; every other dimension is read through its alignment row.
    // Both readers reset part on entry, so it can be reused for the second call.
    if (!e && dimension == 2) {
        e = ReadEnd(cursor, kCellBeginX, kCellBeginY, kGlueBegin, kGlueBeginX, kGlueBeginY, &part);
        if (!e) e = Merge(list, part);
        if (!e) e = ReadEnd(cursor, kCellEndX, kCellEndY, kGlueEnd, kGlueEndX, kGlueEndY, &part);
        if (!e) e = Merge(list, part);
    } else if (!e) {
        e = ReadAlignmentAxis(cursor, false, dimension, &part);
        if (!e) e = Merge(list, part);
        if (!e) e = ReadAlignmentAxis(cursor, true, dimension, &part);
        if (!e) e = Merge(list, part);
    }
    // Code 1 becomes success and keeps the records merged so far. After any other error the list
    // may hold the first half's records and should not be used.
    if (e == 1) e = 0;  // no such row or cell
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// Finds the first record, in list order, whose part lies in the range with both bounds included: 7
// to 9 finds any glue of the begin end. The pointer leads into the caller's list and lives no
// longer than it does.
const GlueRecord* FindGluePart(const GlueList& list, DWORD from, DWORD to) {
    for (WORD i = 0; i < list.count && i < kMaxGlueRecords; ++i)
        if (list.records[i].part >= from && list.records[i].part <= to) return &list.records[i];
    return nullptr;
}

ErrorCode GetSheetGlueFlags(BlockRef* store, WORD sheet, GlueList* list) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheet);
    // If the sheet is not found the list is emptied, so no records of an earlier call remain in
    // it.
    if (!e) e = GetShapeGlueFlags(&c, list);
    else if (list) list->count = 0;
    ReleaseSheetCursor(&c);
    return e;
}

ErrorCode CollectShapeGlue(SheetCursor* cursor, BlockRef** list) {
    if (!cursor || !list || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    GlueList own{};
    // Read before a list block is created, so a failure here leaves nothing to undo.
    ErrorCode e = GetShapeGlueFlags(cursor, &own);
    if (e) return e;
    bool made = false;
    // The caller must set the pointer to null or to an existing list beforehand. A block made here
    // belongs to the caller on success, even when the shape has no glue and it is empty.
    if (!*list) {
        e = CreateBlock(GetApplicationStoreRoot(), list, kGlueListType, kNoId, kNoIndex);
        if (e) return ReportError(e, nullptr, kLine + __LINE__);
        made = true;
    }
    CursorSpot spot(cursor);
    if (own.count && InsertElements(*list, own.records, GetElementCount(*list), own.count) != 0) e = kErrOutOfMemory;
    if (!e) e = CollectControls(cursor, *list);
    if (e) {
        // Only a block made by this call is deleted. A list passed in survives and may keep
        // records appended before the failure.
        if (made) {
            DeleteBlock(*list);
            *list = nullptr;
        }
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}

ErrorCode CollectSheetGlue(BlockRef* store, WORD sheet, BlockRef** list) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheet);
    if (!e) e = CollectShapeGlue(&c, list);
    ReleaseSheetCursor(&c);
    return e;
}

int IsValidGlueRecord(BlockRef* store, const GlueRecord& r) {
    const CellRef& t = r.target;
    switch (r.kind) {
    case kGlueToGuideX:
    case kGlueToGuideY: {
        // A guide's own position cell, by an end of a line or an edge of a box.
        if (SheetTypeOf(store, t.sheet) != kSheetGuide || t.section != kS1 || t.row != kGuidePositionRow) return 0;
        if (r.kind == kGlueToGuideX)
            return t.cell == 0 && (r.part == kGlueBeginX || r.part == kGlueEndX ||
                                   (r.part >= kGlueLeft && r.part <= kGlueRight));
        return t.cell == 1 &&
               (r.part == kGlueBeginY || r.part == kGlueEndY || (r.part >= kGlueBottom && r.part <= kGlueTop));
    }
    // Any part may be glued to a shape; only the target is checked, which must be cell 0, cell 1
    // or no cell of its transform row.
    case kGlueToShape:
        return t.section == kS1 && t.row == kTransformRow && (t.cell == 0 || t.cell == 1 || t.cell == kNoCell);
    // Accepts only the two whole-end parts. A handle's point record, whose part is kGlueControl
    // plus its row, gives 0.
    case kGlueToPoint:
        return t.section == kSectionConnections && t.row < kNoRow && t.cell == 0 &&
               (r.part == kGlueBegin || r.part == kGlueEnd);
    default: return 0;
    }
}

int IsShapeInSelection(WORD sheet, BlockRef* selection) {
    if (!selection || selection->type != kSelectionType || sheet == kNoSheetId) return 0;
    BlockRef* item = nullptr;
    if (GetSelectionItem(selection, &item, sheet) != 0) return 0;
    // The answer is taken before the item is released, because the release works on the same
    // pointer.
    const int in = item && item->type == kSelectionItemType;
    ReleaseSelectionItem(&item);
    return in;
}

ErrorCode FilterBySelection(GlueList* list, BlockRef* selection, int keepPointGlue) {
    if (!list) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const SelectionHeader* h = selection ? SelectionHeaderOf(selection) : nullptr;
    // With nothing selected, all glue is dropped, including glue to shapes that the loop below
    // would keep.
    if (!h || h->topItems == 0 || list->count == 0) {
        list->count = 0;
        return 0;
    }
    GlueList kept{};
    for (WORD i = 0; i < list->count && i < kMaxGlueRecords; ++i) {
        const GlueRecord& r = list->records[i];
        if (r.target.sheet == kNoSheetId) continue;
        // Guide glue needs its guide in the selection, and point glue its target shape unless
        // keepPointGlue is set. Glue to a whole shape is kept regardless of the selection.
        const bool needsTarget =
            r.kind == kGlueToGuideX || r.kind == kGlueToGuideY || (r.kind == kGlueToPoint && !keepPointGlue);
        if (needsTarget && !IsShapeInSelection(r.target.sheet, selection)) continue;
        kept.records[kept.count++] = r;
    }
    *list = kept;
    return 0;
}

int GlueCellOfPart(WORD sheet, DWORD part, WORD axis, CellRef* out) {
    // Indexed by part number; entry 0 is a filler, as parts begin at 1. Each of these parts has
    // its own cell, so axis plays no role for them.
    static const BYTE kAlignCell[7] = {0, kCellAlignLeft, kCellAlignCenter, kCellAlignRight,
                                       kCellAlignBottom, kCellAlignMiddle, kCellAlignTop};
    // The axis code for Y differs by group: 11 for the ends, 2 for control handles, and any other
    // value selects X. Part kGlueControl + 3 with axis 2 gives cell 1 of control row 3. The lower
    // bound is tested before the subtraction because part is unsigned and would wrap. An unknown
    // part gives -1 and an empty reference.
    if (part >= 1 && part <= 6) {
        *out = CellRef{sheet, kAlignmentRow, kS1, kAlignCell[part]};
    } else if (part >= 7 && part <= 9) {
        *out = CellRef{sheet, kEndpointsRow, kS1, axis == 11 ? kCellBeginY : kCellBeginX};
    } else if (part >= 10 && part <= 12) {
        *out = CellRef{sheet, kEndpointsRow, kS1, axis == 11 ? kCellEndY : kCellEndX};
    } else if (part >= kGlueControl && part - kGlueControl < kNoRow) {
        *out = CellRef{sheet, static_cast<WORD>(part - kGlueControl), kSectionControls, static_cast<BYTE>(axis == 2 ? 1 : 0)};
    } else {
        *out = CellRef{kNoSheetId, kNoRow, kNoSection, kNoCell};
        return -1;
    }
    return 0;
}
