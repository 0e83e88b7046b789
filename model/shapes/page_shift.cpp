/*
 * Walks the sheet tree of a page and adds one offset to the position cells of each sheet whose
 * parent is the page. ShiftPageShapes starts the walk and ShiftOne picks the cells by kind: a
 * guide's position, the two ends of a line, or the pin of other shapes. Move writes a single cell
 * through the undo log carried in Shift. Glue is checked per coordinate, so a shape can move along
 * one axis and stay on the other.
 */
#include "model/shapes/page_shift.h"

#include "formula/eval/cell_inheritance.h"
#include "model/glue/glue_records.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 29950;
constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kPageSheet = 0;
constexpr WORD kGuideRow = 7, kEndpointsRow = 4;
constexpr BYTE kCellGuidePosX = 0, kCellGuidePosY = 1, kCellGuideFlags = 2;
constexpr WORD kGuideHasX = 0x400, kGuideHasY = 0x800;

struct Shift {
    double dx, dy;
    UndoLog* log;
};

// An end is held on an axis when it is glued as a whole point or on that axis alone.
bool Glued(const GlueList& glue, DWORD a, DWORD b) { return FindGluePart(glue, a, a) || FindGluePart(glue, b, b); }

// One cell moved along x (horizontal) or y, relative to the shape's group.
ErrorCode Move(SheetCursor* c, WORD row, BYTE cell, bool horizontal, const Shift& s) {
    // Remembered because the cursor may stand elsewhere after the setter, while ShiftOne and the
    // tree walk go on from this sheet. A failed write takes precedence over a failed return.
    const WORD sheet = c->sheet;
    const double v = ReadCellNumber(c, kS1, row, cell) + (horizontal ? s.dx : s.dy);
    ErrorCode e = horizontal ? SetHorizontalCell(c, kS1, row, cell, v, s.log) : SetVerticalCell(c, kS1, row, cell, v, s.log);
    const ErrorCode back = SeekSheet(c, sheet);
    return e ? e : back;
}

ErrorCode ShiftOne(SheetCursor* c, void* context) {
    const Shift& s = *static_cast<const Shift*>(context);
    const SheetRecord* r = CursorSheetRecord(c);
    if (!r || c->sheet == kPageSheet || r->parent != kPageSheet) return 0;  // the page, or a member of a group
    if (c->sheetType == kSheetGuide) {
        // The flags say which coordinates the guide has. With only 0x400 set, its x moves and its
        // y cell is left alone.
        const WORD flags = static_cast<WORD>(ReadCellNumber(c, kS1, kGuideRow, kCellGuideFlags));
        ErrorCode e = (flags & kGuideHasX) ? Move(c, kGuideRow, kCellGuidePosX, true, s) : 0;
        if (!e && (flags & kGuideHasY)) e = Move(c, kGuideRow, kCellGuidePosY, false, s);
        return e;
    }
    WORD dimension = 0;
    GlueList glue{};
    ErrorCode e = GetShapeDimension(c, &dimension);
    if (!e) e = GetShapeGlueFlags(c, &glue);
    if (e) return e;
    if (dimension == 2) {
        const struct {
            BYTE cell;
            bool horizontal;
            DWORD point, axis;
        } ends[] = {{kCellBeginX, true, kGlueBegin, kGlueBeginX},
                    {kCellBeginY, false, kGlueBegin, kGlueBeginY},
                    {kCellEndX, true, kGlueEnd, kGlueEndX},
                    {kCellEndY, false, kGlueEnd, kGlueEndY}};
        for (const auto& end : ends)
            if (!e && !Glued(glue, end.point, end.axis)) e = Move(c, kEndpointsRow, end.cell, end.horizontal, s);
        return e;
    }
    // An alignment edge glued along an axis holds the pin on that axis.
    const bool heldX = FindGluePart(glue, kGlueLeft, kGlueRight) != nullptr;
    const bool heldY = FindGluePart(glue, kGlueBottom, kGlueTop) != nullptr;
    if (!heldX) e = Move(c, kTransformRow, kCellPinX, true, s);
    if (!e && !heldY) e = Move(c, kTransformRow, kCellPinY, false, s);
    return e;
}

}  // namespace

ErrorCode ShiftPageShapes(BlockRef* page, double dx, double dy, UndoLog* undoLog) {
    if (!page) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    Shift s{dx, dy, undoLog};
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    // The walk also visits the page and the members of groups; ShiftOne answers 0 for them, which
    // lets it continue.
    ErrorCode e = ForEachSheetInTree(&c, kPageSheet, &ShiftOne, nullptr, &s);
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}
