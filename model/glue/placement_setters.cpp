/*
 * Writes a shape's transform, alignment and endpoint cells in an order that lets glue formulas win
 * over plain numbers. For a placement, LocPin and size go in first, then the pin and angle, and
 * last GlueEdge or ClearAxis settles what the alignment row holds for an axis. The ends of
 * one-dimensional shapes go through WriteEnds, which stores glue first and gives plain coordinates
 * only to the cells no record took. The public setters that write several cells run inside a
 * WriteScope, and because they call one another these scopes nest. ClassifyAngle decides which
 * size formulas suit a turned shape.
 */
#include "model/glue/placement_setters.h"

#include <cmath>

#include "formula/recalc/standard_formula_read.h"
#include "model/structure/change_notices.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/glue/shape_ends.h"
#include "model/structure/sheet_structure.h"
#include "model/structure/undo_scope.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr SHORT kLine = 17000;  // trace lines of this file: kLine + line
constexpr BYTE kS1 = kSectionSingleRows;
constexpr BYTE kUnitAngle = 80;  // the document's default angle unit
// Formula kinds as GetCellFormulaKind reports them; they tell an unglued alignment cell and an
// already proportional LocPin from other contents.
constexpr WORD kKindMarker = 45, kKindWidthRatio = 5, kKindHeightRatio = 6;
constexpr double kPi = 3.1415926535898;
// In radians, about 0.006 degrees either side of a right angle or a half turn.
constexpr double kAngleTolerance = 1e-4;

// Alignment cell of glue parts 1-6.
constexpr BYTE kAlignCellOfPart[7] = {0, kCellAlignLeft, kCellAlignCenter, kCellAlignRight,
                                      kCellAlignBottom, kCellAlignMiddle, kCellAlignTop};

using PinSetter = ErrorCode (*)(SheetCursor*, UndoLog*);
using PinOffsetSetter = ErrorCode (*)(SheetCursor*, double, UndoLog*);
// Indexed directly by part code 1 to 6, in the same order as kAlignCellOfPart. Entry 0 is null, so
// a caller must check the part's range before it indexes.
constexpr PinSetter kPinOfPart[7] = {nullptr,
                                     SetPinXFromAlignLeft,
                                     SetPinXFromAlignCenter,
                                     SetPinXFromAlignRight,
                                     SetPinYFromAlignBottom,
                                     SetPinYFromAlignMiddle,
                                     SetPinYFromAlignTop};
// Same indexing as kPinOfPart, for the setters that also take the record's offset.
constexpr PinOffsetSetter kPinOffsetOfPart[7] = {nullptr,
                                                 SetPinXToAlignLeftOffset,
                                                 SetPinXToAlignCenterOffset,
                                                 SetPinXToAlignRightOffset,
                                                 SetPinYToAlignBottomOffset,
                                                 SetPinYToAlignMiddleOffset,
                                                 SetPinYToAlignTopOffset};

// Tells whether a width or height may be used as a divisor; negative sizes count by their
// magnitude.
bool Usable(double size) { return std::fabs(size) > kMinDivisor; }

// The angle brought into (-pi, pi], pi taken as the program takes it.
double AngleInHalfTurns(double a) {
    // Infinity and NaN go back unchanged; in ClassifyAngle they match no right angle and so end up
    // slanted.
    if (!std::isfinite(a)) return a;
    a = std::fmod(a, 2 * kPi);
    // fmod keeps the sign of its argument and leaves a value between -2 pi and 2 pi, so one
    // correction is enough. For example 3 pi / 2 becomes -pi / 2, and exactly -pi becomes pi.
    if (a <= -kPi) a += 2 * kPi;
    else if (a > kPi) a -= 2 * kPi;
    return a;
}

// The read error is dropped, so callers compare only the kind that comes back.
WORD Kind(SheetCursor* c, BYTE section, WORD row, BYTE cell) {
    ErrorCode e = 0;
    return GetCellFormulaKind(c, section, row, cell, &e);
}

ErrorCode SeekAlignmentRow(SheetCursor* c) { return SeekSheetCell(c, c->sheet, kS1, kAlignmentRow, kNoCell); }

// The cells first..first+2 of the cursor's alignment row := _MARKER(1).
ErrorCode MarkAxis(SheetCursor* c, BYTE first, UndoLog* log) {
    ErrorCode e = 0;
    for (BYTE cell = first; cell < first + 3 && !e; ++cell) {
        // The row is sought again for each cell, so no write depends on where the previous one
        // left the cursor.
        e = SeekAlignmentRow(c);
        if (!e) e = SetCurrentCellToMarker(c, cell, log);
    }
    return e;
}

// Glues one edge of one axis. The alignment row holds the horizontal cells at 0 to 2 and the
// vertical ones at 3 to 5. The axis is first set to markers and then at most one cell receives the
// guide reference, so an edge glued earlier on that axis does not survive beside the new one.
ErrorCode GlueEdge(SheetCursor* c, const GlueRecord& r, bool vertical, bool withOffset, UndoLog* log) {
    if (!c || c->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    WriteScope scope(c, log);
    const BYTE first = vertical ? 3 : 0, other = vertical ? 0 : 3;
    ErrorCode e = SeekAlignmentRow(c);
    // Only a missing row is created here; any other seek error skips the remaining steps and
    // reaches Finish.
    if (e == kErrNoElement) {
        WORD position = kAlignmentRow, entry = 0xFFFF;
        LocateRowBlock(nullptr, kS1, kAlignmentRow, &position, &entry);
        e = InsertRows(c, kS1, kAlignmentRowType, position, entry, nullptr, log);
        // In a new row the other axis must hold markers as well, because ClearAxis takes three
        // markers as the sign that an axis is free.
        if (!e) e = MarkAxis(c, other, log);
    }
    if (!e) e = MarkAxis(c, first, log);
    // A part of the other axis, or an end or control part, gets no reference: the axis is left
    // with markers and the call still succeeds. The test also keeps the table lookups below within
    // 1 to 6.
    const bool ours = vertical ? (r.part >= kGlueBottom && r.part <= kGlueTop) : (r.part >= kGlueLeft && r.part <= kGlueRight);
    if (!e && ours) {
        e = SeekAlignmentRow(c);
        if (!e) e = SetCurrentCellToRef(c, kAlignCellOfPart[r.part], r.target, log);
        // The pin setter runs after the alignment cell has its reference, since it ties the pin to
        // that cell.
        if (!e) e = withOffset ? kPinOffsetOfPart[r.part](c, r.offset, log) : kPinOfPart[r.part](c, log);
    }
    return scope.Finish(e, kLine + __LINE__);
}

// Drops the glue of one axis. When the other axis is free too, the whole row goes; otherwise only
// this axis is set to markers. With a reference in cell 4, clearing the horizontal axis rewrites
// cells 0 to 2 and keeps the row.
ErrorCode ClearAxis(SheetCursor* c, bool vertical, UndoLog* log) {
    if (!c || c->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // Without an alignment row there is no glue to drop, which counts as success and opens no
    // scope.
    if (SeekAlignmentRow(c) != 0) return 0;
    WriteScope scope(c, log);
    const BYTE first = vertical ? 3 : 0, other = vertical ? 0 : 3;
    bool otherFree = true;
    for (BYTE cell = other; cell < other + 3; ++cell)
        if (Kind(c, kS1, kAlignmentRow, cell) != kKindMarker) otherFree = false;
    ErrorCode e = otherFree ? RemoveAlignmentRow(c, log) : MarkAxis(c, first, log);
    // A result of 1 is not taken as a failure here, so the scope finishes as a success.
    if (e == 1) e = 0;
    return scope.Finish(e, kLine + __LINE__);
}

// LocPin := Width (Height) times the current factor, unless it is already so.
ErrorCode KeepLocPinProportional(SheetCursor* c, bool vertical, UndoLog* log) {
    const BYTE cell = vertical ? kCellLocPinY : kCellLocPinX;
    // A LocPin that already has the ratio formula keeps it, whatever its factor, and follows later
    // size changes by itself.
    if (Kind(c, kS1, kTransformRow, cell) == (vertical ? kKindHeightRatio : kKindWidthRatio)) return 0;
    ShapeXForm x{};
    ErrorCode e = GetShapeXForm(c, &x);
    if (e) return e;
    const double size = vertical ? x.height : x.width;
    const double locPin = vertical ? x.locPinY : x.locPinX;
    // With width 4 and LocPin 1 the factor is 0.25. The size must still be the old one: had the
    // width been set to 8 first, the same LocPin would give 0.125. A size too small to divide by
    // gives 0.
    const double factor = Usable(size) ? locPin / size : 0;
    return vertical ? SetCellToHeightRatio(c, kS1, kTransformRow, cell, factor, kNoSheetId, log)
                    : SetCellToWidthRatio(c, kS1, kTransformRow, cell, factor, kNoSheetId, log);
}

// Moves the pin along one axis and drops that axis's guide glue. The pin receives its new value
// before ClearAxis touches the alignment cells that a glued pin is tied to.
ErrorCode MovePin(SheetCursor* c, double value, bool vertical, bool keepLocPin, UndoLog* log) {
    if (!c || c->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    WriteScope scope(c, log);
    ErrorCode e = keepLocPin ? KeepLocPinProportional(c, vertical, log) : 0;
    if (!e) e = vertical ? SetVerticalCell(c, kS1, kTransformRow, kCellPinY, value, log)
                         : SetHorizontalCell(c, kS1, kTransformRow, kCellPinX, value, log);
    if (!e) e = ClearAxis(c, vertical, log);
    return scope.Finish(e, kLine + __LINE__);
}

ErrorCode WriteAngleIfChanged(SheetCursor* c, double stored, double angle, UndoLog* log) {
    // An exact comparison, so 0 and 2 pi count as different angles and the cell is rewritten.
    if (stored == angle) return 0;
    return SetCellNumber(c, kS1, kTransformRow, kCellAngle, angle, kUnitAngle, log);
}

// Writes width and height with the formulas that fit the angle. In an upright member the axes are
// swapped, so its width follows the group's height and its height the group's width. The two flags
// let SetShapeAngle leave out a dimension that has not changed.
ErrorCode SizeByClass(SheetCursor* c, double width, double height, double angle, bool onPage, UndoLog* log,
                      bool writeWidth = true, bool writeHeight = true) {
    AngleClass k = ClassifyAngle(angle);
    // A shape directly on the page has no group whose height or width it could follow, so an
    // upright one is sized by the general angle formulas.
    if (k == AngleClass::kUpright && onPage) k = AngleClass::kSlanted;
    ErrorCode e = 0;
    switch (k) {
    case AngleClass::kLevel:
        if (writeWidth) e = SetShapeWidth(c, width, log);
        if (!e && writeHeight) e = SetShapeHeight(c, height, log);
        break;
    case AngleClass::kUpright:
        if (writeWidth) e = SetShapeWidthFromGroupHeight(c, width, log);
        if (!e && writeHeight) e = SetShapeHeightFromGroupWidth(c, height, log);
        break;
    case AngleClass::kSlanted:
        if (writeWidth) e = SetShapeWidthAtAngle(c, width, angle, log);
        if (!e && writeHeight) e = SetShapeHeightAtAngle(c, height, angle, log);
        break;
    }
    return e;
}

// The ends of a one-dimensional shape: ends bit 1 the begin, bit 2 the end.
ErrorCode WriteEnds(SheetCursor* c, int ends, const double point[4], const GlueList* glue, UndoLog* log) {
    if (!c || c->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    WriteScope scope(c, log);
    bool glued[4] = {false, false, false, false};
    WORD oneAxisTarget[2] = {kNoSheetId, kNoSheetId};
    ErrorCode e = 0;
    // The count is capped at the array's size, so a larger stored count cannot read past records.
    const WORD count = glue ? std::min<WORD>(glue->count, kMaxGlueRecords) : 0;
    for (WORD i = 0; i < count && !e; ++i) {
        const GlueRecord& r = glue->records[i];
        if (r.part < kGlueBeginX || r.part > kGlueEnd) continue;
        // Part 11, for example, gives end 1 and which 1, and so the end's Y cell.
        const int end = r.part >= kGlueEndX ? 1 : 0;
        // A record that fails the check is passed over, and its cells then take the plain
        // coordinates from point.
        if (!(ends & (1 << end)) || !IsValidGlueRecord(c->store, r)) continue;
        const DWORD which = r.part - (end ? kGlueEndX : kGlueBeginX);  // 0 X, 1 Y, 2 both
        const BYTE xCell = end ? kCellEndX : kCellBeginX;
        if (which < 2) {
            const BYTE cell = static_cast<BYTE>(xCell + which);
            // The first record of a cell wins; a later one for the same cell is ignored.
            if (glued[cell]) continue;
            e = SeekSheetCell(c, c->sheet, kS1, kEndpointsRow, kNoCell);
            if (!e) e = SetCurrentCellToRef(c, cell, r.target, log);
            glued[cell] = true;
            oneAxisTarget[end] = r.target.sheet;
            continue;
        }
        // A record for both axes needs both cells free, so an earlier guide on either axis keeps
        // it out.
        if (glued[xCell] || glued[xCell + 1]) continue;
        if (r.kind == kGlueToShape) {
            e = SetWalkGlue(c, end ? 2 : 0, r.target.sheet, 0, log);
        } else {
            // The record names only the connection point's X cell; its Y is the next cell of the
            // same row.
            CellRef y = r.target;
            y.cell = static_cast<BYTE>(y.cell + 1);
            e = GiveEventsRow(c, c->sheet, log);
            if (!e) e = GiveEventsRow(c, r.target.sheet, log);
            // Both cells of the end get the same formula over the X and Y pair. GetEndParRef
            // counts on this when it reads the X cell alone.
            for (BYTE k = 0; k < 2 && !e; ++k) {
                e = SeekSheetCell(c, c->sheet, kS1, kEndpointsRow, kNoCell);
                if (!e) e = SetCurrentCellToPar(c, static_cast<BYTE>(xCell + k), r.target, y, log);
            }
            if (!e) e = SetEndTriggerTarget(c, end ? 2 : 0, r.target.sheet, log);
        }
        glued[xCell] = glued[xCell + 1] = true;
    }
    for (BYTE cell = 0; cell < 4 && !e; ++cell) {
        // cell / 2 is the end and cell % 2 the axis: cell 3 belongs to the end point and is
        // vertical.
        if (!(ends & (1 << (cell / 2))) || glued[cell]) continue;
        e = cell % 2 ? SetVerticalCell(c, kS1, kEndpointsRow, cell, point[cell], log)
                     : SetHorizontalCell(c, kS1, kEndpointsRow, cell, point[cell], log);
    }
    // An end tied to a guide in one direction only follows that guide.
    for (int end = 0; end < 2 && !e; ++end) {
        const BYTE xCell = end ? kCellEndX : kCellBeginX;
        // Applies when exactly one axis is glued. An end held by two guides, one per axis, does
        // not get its trigger set here.
        if (glued[xCell] != glued[xCell + 1] && oneAxisTarget[end] != kNoSheetId)
            e = SetEndTriggerTarget(c, end ? 2 : 0, oneAxisTarget[end], log);
    }
    // Taken before Finish, so the notice does not depend on where Finish leaves the cursor.
    const WORD sheetType = c->sheetType, sheet = c->sheet;
    ErrorCode result = scope.Finish(e, kLine + __LINE__);
    // Without a log there is no mark to roll back to, so cells may have changed even when the
    // write failed, and the notice is still sent.
    if (!result || !log) NotifyChange(kChangeCell, c->store, sheetType, sheet, 0);
    return result;
}

}  // namespace

AngleClass ClassifyAngle(double angle) {
    const double a = AngleInHalfTurns(angle);
    // An angle just above -pi stays there after the reduction, hence the separate test for -kPi.
    // An angle of 3 pi / 2 becomes -pi / 2 and is upright.
    auto near = [&](double v) { return std::fabs(a - v) <= kAngleTolerance; };
    if (near(0) || near(kPi) || near(-kPi)) return AngleClass::kLevel;
    if (near(kPi / 2) || near(-kPi / 2)) return AngleClass::kUpright;
    return AngleClass::kSlanted;
}

ErrorCode GlueAlignHorizontal(SheetCursor* c, const GlueRecord& r, UndoLog* log) { return GlueEdge(c, r, false, false, log); }
ErrorCode GlueAlignVertical(SheetCursor* c, const GlueRecord& r, UndoLog* log) { return GlueEdge(c, r, true, false, log); }
ErrorCode GlueAlignHorizontalOffset(SheetCursor* c, const GlueRecord& r, UndoLog* log) { return GlueEdge(c, r, false, true, log); }
ErrorCode GlueAlignVerticalOffset(SheetCursor* c, const GlueRecord& r, UndoLog* log) { return GlueEdge(c, r, true, true, log); }
ErrorCode ClearHorizontalAlignment(SheetCursor* c, UndoLog* log) { return ClearAxis(c, false, log); }
ErrorCode ClearVerticalAlignment(SheetCursor* c, UndoLog* log) { return ClearAxis(c, true, log); }

ErrorCode MovePinX(SheetCursor* c, double x, UndoLog* log) { return MovePin(c, x, false, false, log); }
ErrorCode MovePinY(SheetCursor* c, double y, UndoLog* log) { return MovePin(c, y, true, false, log); }
ErrorCode MovePinXKeepLocPin(SheetCursor* c, double x, UndoLog* log) { return MovePin(c, x, false, true, log); }
ErrorCode MovePinYKeepLocPin(SheetCursor* c, double y, UndoLog* log) { return MovePin(c, y, true, true, log); }

// Read the old transform first, since the stored angle is compared at the end. Glue comes last
// because it ties the pin to an alignment cell, and a plain pin value written afterwards would
// replace that tie.
ErrorCode SetShapePlacement(SheetCursor* c, double pinX, double pinY, double width, double height, double locPinX,
                            double locPinY, double angle, const GlueList* glue, UndoLog* log) {
    if (!c || c->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    WriteScope scope(c, log);
    ShapeXForm x{};
    WORD dimension = 0;
    ErrorCode e = GetShapeXForm(c, &x);
    if (!e) e = GetShapeDimension(c, &dimension);
    // The factor uses the new width, not the stored one: LocPin 1 with width 4 gives 0.25. A zero
    // size gives factor 0 instead of a division.
    if (!e) e = SetCellToWidthRatio(c, kS1, kTransformRow, kCellLocPinX, width != 0 ? locPinX / width : 0, kNoSheetId, log);
    if (!e) e = SetCellToHeightRatio(c, kS1, kTransformRow, kCellLocPinY, height != 0 ? locPinY / height : 0, kNoSheetId, log);
    // Dimension 0 takes plain sizes and dimension 1 sizes at the angle; for any other value the
    // size cells are left alone.
    if (!e && dimension == 0) {
        e = SetShapeWidth(c, width, log);
        if (!e) e = SetShapeHeight(c, height, log);
    } else if (!e && dimension == 1) {
        e = SetShapeWidthAtAngle(c, width, angle, log);
        if (!e) e = SetShapeHeightAtAngle(c, height, angle, log);
    }
    if (!e) e = SetHorizontalCell(c, kS1, kTransformRow, kCellPinX, pinX, log);
    if (!e) e = SetVerticalCell(c, kS1, kTransformRow, kCellPinY, pinY, log);
    if (!e) e = WriteAngleIfChanged(c, x.angle, angle, log);
    const WORD count = glue ? std::min<WORD>(glue->count, kMaxGlueRecords) : 0;
    // An empty or null list removes the alignment row. A list with only end or control parts
    // passes the loop without touching it.
    if (!e && count == 0) {
        e = RemoveAlignmentRow(c, log);
    } else if (!e) {
        bool horizontal = false, vertical = false;
        for (WORD i = 0; i < count && !e; ++i) {
            const GlueRecord& r = glue->records[i];
            const bool h = r.part >= kGlueLeft && r.part <= kGlueRight;
            const bool v = r.part >= kGlueBottom && r.part <= kGlueTop;
            if ((h && horizontal) || (v && vertical)) break;  // a second record of an axis ends the list
            if (h) {
                e = dimension == 0 ? GlueAlignHorizontal(c, r, log) : GlueAlignHorizontalOffset(c, r, log);
                horizontal = true;
            } else if (v) {
                e = dimension == 0 ? GlueAlignVertical(c, r, log) : GlueAlignVerticalOffset(c, r, log);
                vertical = true;
            }
        }
    }
    return scope.Finish(e, kLine + __LINE__);
}

// The two unnamed LocPin arguments are ignored; the factors come from the cells as they stand,
// which is why both LocPin calls precede SizeByClass.
ErrorCode SetShapePlacementRelative(SheetCursor* c, double pinX, double pinY, double width, double height,
                                    double, double, double angle, UndoLog* log) {
    if (!c || c->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    WriteScope scope(c, log);
    ShapeXForm x{};
    ErrorCode e = GetShapeXForm(c, &x);
    if (!e) e = KeepLocPinProportional(c, false, log);
    if (!e) e = KeepLocPinProportional(c, true, log);
    if (!e) e = SizeByClass(c, width, height, angle, GetShapeGroup(c) == kNoSheetId, log);
    if (!e) e = SetHorizontalCell(c, kS1, kTransformRow, kCellPinX, pinX, log);
    if (!e) e = SetVerticalCell(c, kS1, kTransformRow, kCellPinY, pinY, log);
    if (!e) e = WriteAngleIfChanged(c, x.angle, angle, log);
    if (!e) e = RemoveAlignmentRow(c, log);
    if (!e) e = RemoveEndpointsRow(c, log);
    return scope.Finish(e, kLine + __LINE__);
}

ErrorCode SetShapeEndpoints(SheetCursor* c, double beginX, double beginY, double endX, double endY,
                            const GlueList* glue, UndoLog* log) {
    const double p[4] = {beginX, beginY, endX, endY};
    return WriteEnds(c, 3, p, glue, log);
}
ErrorCode MoveBeginPoint(SheetCursor* c, double x, double y, const GlueList* glue, UndoLog* log) {
    // The zeros are placeholders for the other end, which the ends mask keeps from being written.
    const double p[4] = {x, y, 0, 0};
    return WriteEnds(c, 1, p, glue, log);
}
ErrorCode MoveEndPoint(SheetCursor* c, double x, double y, const GlueList* glue, UndoLog* log) {
    const double p[4] = {0, 0, x, y};
    return WriteEnds(c, 2, p, glue, log);
}

// Turns a shape and, unless its size is absolute, rewrites the sizes that depend on the angle. The
// angle cell is written every time, with the value as passed and not the reduced one.
ErrorCode SetShapeAngle(SheetCursor* c, double angle, double width, double height, int always, UndoLog* log) {
    if (!c || c->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    WriteScope scope(c, log);
    ShapeXForm x{};
    int absolute = 1;
    ErrorCode e = GetShapeXForm(c, &x);
    if (!e) e = IsShapeSizeAbsolute(c, c->sheet, &absolute);
    if (!e && !absolute) {
        const double brought = AngleInHalfTurns(angle);
        // The stored angle may be in either form, so it is compared with both. A stored -pi / 2
        // against a new 3 pi / 2 is no turn, and the sizes are rewritten only if they differ or
        // always is set.
        const bool turned = x.angle != angle && x.angle != brought;
        e = SizeByClass(c, width, height, brought, false, log, always || turned || x.width != width,
                        always || turned || x.height != height);
    }
    if (!e) e = SetCellNumber(c, kS1, kTransformRow, kCellAngle, angle, kUnitAngle, log);
    return scope.Finish(e, kLine + __LINE__);
}

// Writes a single cell and opens no WriteScope of its own.
ErrorCode SetHeightCell(SheetCursor* c, double length, UndoLog* log) {
    if (!c || c->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    return SetCellLength(c, kS1, kTransformRow, kCellHeight, length, log);
}
