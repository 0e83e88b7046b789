/*
 * Finds which geometry row of a shape lies nearest to a page point and relates that hit to the
 * part selection. HitTestGeometryRows brings the point into the shape's frame, walks the sections
 * row by row and measures lines and arcs with the two distance functions here. A negative distance
 * means no hit. The selection helpers look up a row's roles in the selection blocks, while changes
 * to part items go through a registered service table.
 */
#include "drawwin/select/geometry_part_hit.h"

#include <cmath>
#include <cstring>

#include "core/base/service_tables.h"
#include "core/store/object_store.h"
#include "drawwin/view/view_record.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/base/geom_point.h"
#include "geometry/editing/row_segment.h"
#include "geometry/segments/arc_math.h"
#include "geometry/shapes/geometry_rows.h"
#include "geometry/shapes/shape_draw_record.h"
#include "geometry/shapes/shape_walk.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "render/render_context.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr const char* kSource = "drawwin/select/geometry_part_hit";
constexpr WORD kLineFormatRow = 2;
constexpr double kStraightBow = 1e-6;  // of the squared half chord

const PartSelectionServices* g_parts = nullptr;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// Half the line's weight, so that a click on the visible stroke of a thick line counts: a weight
// of 0.02 widens the tolerance by 0.01. A row that can't be read or a weight that isn't finite
// gives 0, and the error trace is cleared because the hit test goes on without it.
double HalfLineWeight(SheetCursor* c) {
    LineFormatRow row{};
    if (GetRowWithInheritance(c, kSectionSingleRows, kLineFormatRow, reinterpret_cast<BYTE*>(&row), sizeof row,
                              nullptr, nullptr) != 0) {
        ClearErrorTrace();
        return 0;
    }
    return std::isfinite(row.LineWeight.value) ? std::fabs(row.LineWeight.value) / 2 : 0;
}

// 0 stands for a row that can't be reached; the row and section loops use it as their end mark.
WORD RowTypeOf(SheetCursor* c, WORD shape, BYTE section, WORD row) {
    return SeekSheetCell(c, shape, section, row, kNoCell) == 0 && c->rowRef ? c->rowRef->type : 0;
}

}  // namespace

double LineRowDistance(const CGeomPoint& start, const CGeomPoint& end, const CGeomPoint& q) {
    const CGeomPoint d = end - start;
    const double length = d.Length();
    // Written as a negation so that a NaN length is turned away together with zero, before the
    // division below.
    if (!(length > 0)) return -1;
    const CGeomPoint mid((start.x + end.x) / 2, (start.y + end.y) / 2);
    // From (0,0) to (4,0) the circle has its centre at (2,0) and radius 2. The point (2,1) is
    // inside and gets |4 * 1| / 4 = 1; (3.9,1) is about 2.15 from the centre and gets -1. The
    // reach thus narrows towards the ends.
    if ((q - mid).Length() > length / 2) return -1;
    return std::fabs(Cross(d, q - start)) / length;
}

double ArcRowDistance(const CGeomPoint& start, const CGeomPoint& middle, const CGeomPoint& end, const double ellipse[4],
                      const CGeomPoint& q) {
    // In this space the ellipse is a circle, so one circle calculation serves both kinds of arc.
    const CGeomPoint a = ApplyInverseUnitMatrix(ellipse, start.x, start.y);
    const CGeomPoint m = ApplyInverseUnitMatrix(ellipse, middle.x, middle.y);
    const CGeomPoint b = ApplyInverseUnitMatrix(ellipse, end.x, end.y);
    const CGeomPoint chord = b - a, half(chord.x / 2, chord.y / 2);
    // The height of the middle point above the chord; the divisor 1 avoids dividing by zero when
    // start and end coincide.
    const double bow = std::fabs(Cross(chord, m - a)) / (chord.Length() > 0 ? chord.Length() : 1);
    CGeomPoint centre;
    const double turn = CircleThroughThreePoints(a, m, b, &centre);
    // A nearly flat arc has a huge or undefined circle, so it is measured as a line, with the
    // original points rather than the converted ones. With a half chord of 1, a bow under 0.000001
    // counts as flat.
    if (bow < kStraightBow * half.Dot(half) || turn == 0) return LineRowDistance(start, end, q);
    const CGeomPoint local = ApplyInverseUnitMatrix(ellipse, q.x, q.y);
    // The sign of the turn gives the direction of the sweep, which decides which of the circle's
    // two arcs is meant.
    if (!IsAngleWithinSweep(a, centre, b, local, turn > 0 ? 1 : 0)) return -1;
    // The circle's point on the way from its centre to q, back in the shape's frame.
    const CGeomPoint v = local - centre;
    const double radius = (a - centre).Length(), along = v.Length();
    // For the upper unit half circle and q at (0,2), along is 2 and radius 1, so the point becomes
    // (0,1) and the distance 1. A q exactly at the centre has no direction, and the start point
    // stands in for it.
    const CGeomPoint onCircle = along > 0 ? centre + v * (radius / along) : a;
    const CGeomPoint nearest = ApplyLinear2x2(ellipse, onCircle.x, onCircle.y);
    return (q - nearest).Length();
}

// best carries over between calls, so a caller can pass several shapes in turn and keep the
// nearest; hit is left alone unless this shape beats it.
ErrorCode HitTestGeometryRows(DrawingViewRecord* view, WORD shape, WORD parent, double x, double y, double tolerance,
                              double* best, PointHit* hit, bool* found) {
    *found = false;
    RenderContext* ctx = &view->render;
    ErrorCode e = PushRenderTransform(ctx);
    if (e) return Fail(e, __LINE__);
    e = SetRenderShapeTransform(ctx, view->shownSheetRef, shape, view->shownSheetId);
    const CGeomPoint q = PageToShapeLocal(ctx, CGeomPoint(x, y));
    // Popped before the error is looked at, so the transform stack is balanced on both paths.
    PopRenderTransform(ctx);
    if (e) return Fail(e, __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    if ((e = SeekSheet(&c, shape)) != 0) {
        ReleaseSheetCursor(&c);
        return Fail(e, __LINE__);
    }
    tolerance += HalfLineWeight(&c);
    static const double kIdentity[4] = {1, 0, 0, 1};
    for (int s = kFirstGeometrySection; !e && s <= kLastGeometrySection; ++s) {
        const BYTE section = static_cast<BYTE>(s);
        // Sections are taken to be contiguous: the first one without a row 1 ends the search.
        if (!RowTypeOf(&c, shape, section, 1)) break;  // no more sections
        CGeomPoint from(0, 0);
        for (WORD row = 1;; ++row) {
            const WORD type = RowTypeOf(&c, shape, section, row);
            if (!type) break;
            // Cells 0 and 1 of a row are its end point; the start is the end of the row before,
            // kept in from.
            const CGeomPoint to(ReadCellNumber(&c, section, row, 0), ReadCellNumber(&c, section, row, 1));
            double d = -1;
            switch (type) {
            case kRowLineTo: d = LineRowDistance(from, to, q); break;
            case kRowArcTo: {
                const CGeomPoint middle = ArcPointFromBow(from, to, ReadCellNumber(&c, section, row, 2));
                d = ArcRowDistance(from, middle, to, kIdentity, q);
                break;
            }
            case kRowEllipticalArcTo: {
                const CGeomPoint control(ReadCellNumber(&c, section, row, 2), ReadCellNumber(&c, section, row, 3));
                double ellipse[4];
                EllipseMatrix(ellipse, ReadCellNumber(&c, section, row, 4), ReadCellNumber(&c, section, row, 5));
                d = ArcRowDistance(from, control, to, ellipse, q);
                break;
            }
            case kRowSplineStart: {
                CGeomPoint nearest;
                double t = 0;
                if (NearestSplinePoint(&c, section, row, q, &nearest, &t, &d) != 0) {
                    ClearErrorTrace();  // a spline that cannot be made is not hit
                    d = -1;
                }
                break;
            }
            // Other row types, such as a move, are not hit themselves but still set the start of
            // the next row.
            default: break;
            }
            // The strict comparison with best keeps the earlier row when two are equally near.
            if (d >= 0 && d < tolerance && d < *best) {
                *best = d;
                *found = true;
                *hit = PointHit{kMemberShape, shape, section, row, type, kPartSegment, parent};
            }
            // Must run for every row, hit or not, or the next segment would start from the wrong
            // point.
            from = to;
        }
    }
    ClearErrorTrace();
    ReleaseSheetCursor(&c);
    return 0;
}

// A row item holds three words, of which the second is the row and the third its roles. Shorter
// blocks are skipped so the copy stays within the block, and the first match ends the walk.
WORD SectionRowRoles(BlockRef* sectionItem, WORD row) {
    if (!sectionItem) return 0;
    BlockRef* r = nullptr;
    WORD roles = 0;
    for (ErrorCode s = OpenBlockStep(sectionItem, &r, 0, kStepFirst); s == 0; s = StepBlockRef(r, kStepNext)) {
        if (r->size < 6) continue;
        WORD words[3];
        std::memcpy(words, r->address, sizeof words);
        if (words[1] == row) {
            roles = words[2];
            break;
        }
    }
    if (r) ReleaseBlock(&r, nullptr, 0);
    return roles;
}

// A missing shape, section or row item simply means not selected, so the error trace is cleared.
// Roles 34 match a part of 32, since they share that bit; roles 2 do not.
bool IsHitRowSelected(BlockRef* level, const PointHit& hit) {
    if (!level) return false;
    BlockRef* item = nullptr;
    if (FindSelectionItem(level, kMemberShape, hit.shape, &item) != 0 || !item) {
        ClearErrorTrace();
        return false;
    }
    BlockRef* section = nullptr;
    WORD roles = 0;
    if (FindSelectionItem(item, kGeometrySectionType, hit.section, &section) == 0 && section) {
        roles = SectionRowRoles(section, hit.row);
        ReleaseBlock(&section, nullptr, 0);
    }
    ClearErrorTrace();
    ReleaseBlock(&item, nullptr, 0);
    return (roles & hit.part) != 0;
}

// Only the pointer is kept, so the table must outlive its use here.
void RegisterPartSelectionServices(const PartSelectionServices* services) { g_parts = services; }
PLEXA_SERVICE_TABLE(PartSelectionServices, g_parts);

ErrorCode ClearPartSelectionInView(DrawingViewRecord* view, WORD keepShape) {
    return g_parts ? g_parts->ClearPartSelection(view, keepShape) : 0;
}

ErrorCode AddHitPart(DrawingViewRecord* view, const PointHit& hit) {
    return g_parts ? g_parts->AddHitPartToSelection(view, hit) : 1;
}

ErrorCode RemoveHitPart(DrawingViewRecord* view, const PointHit& hit) {
    return g_parts ? g_parts->RemoveHitPartFromSelection(view, hit) : 0;
}
