/*
 * Finds what a dragged connector end would glue to near the cursor, working in window pixels.
 * InitGlueSearch prepares a GlueSearchRecord, and RunGlueSearch hands it to a shape walk that asks
 * GlueTargetFilter about a shape and calls GlueTargetVisit if it passes. The visits share that
 * record: a candidate strictly nearer than bestDistance replaces the best point, the marker, the
 * result and, if one was given, the snap record. With wholeShape set, WholeShapeGlueTarget offers
 * the shape's pin as its only candidate.
 */
#include "drawwin/glue/glue_target_search.h"

#include <climits>
#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/view/shape_grid_index.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_record.h"
#include "formula/eval/cell_inheritance.h"
#include "model/shapes/shape_cell_setters.h"
#include "platform/user/windows/rectangles.h"
#include "render/render_context.h"
#include "render/shape_extents.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/transform_row.h"

namespace {

constexpr const char* kSource = "drawwin/glue/glue_target_search";

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

GlueSearchRecord* SearchOf(void* p) { return static_cast<GlueSearchRecord*>(p); }

// Squared distance in pixels, enough for comparing: 3 across and 4 down gives 25. The sum of
// squares is formed in 64 bits and capped at INT_MAX, since two large squares would not fit an
// INT.
INT Distance2(POINT a, POINT b) {
    const long long dx = a.x - b.x, dy = a.y - b.y;
    const long long d = dx * dx + dy * dy;
    return d > INT_MAX ? INT_MAX : static_cast<INT>(d);
}

POINT PageToWin(const DrawingViewRecord* view, double x, double y) {
    PagePoint p{x, y};
    POINT w{};
    PageToWindow(view, &p, &w);
    return w;
}

void SetBest(GlueSearchRecord* s, POINT p) {
    s->best = p;
    // A RECT excludes its right and bottom edges, so -5 and +6 give an 11-pixel square with p as
    // its middle pixel.
    s->marker = {p.x - 5, p.y - 5, p.x + 6, p.y + 6};
}

void FillBoth(SnapResult* g, WORD kind, WORD shape, WORD row, BYTE section, double x, double y) {
    for (int a = 0; a < 2; ++a) {
        SnapPart& p = g->part[a];
        p.coordinate = a == 0 ? x : y;
        p.kind = kind;
        p.sheet = shape;
        p.row = row;
        p.section = section;
        // A connection point names a cell per axis, 0 for x and 1 for y; the other kinds get 0xFF
        // on both.
        p.cell = kind == kSnapConnection ? static_cast<BYTE>(a) : 0xFF;
    }
}

// Matrix from the shape's own coordinates to the shown page. The page itself gets the identity,
// and so does a shape whose matrix cannot be had, so a failure here does not end the search.
AffineMatrix FrameOf(const DrawingViewRecord* view, WORD shape) {
    AffineMatrix m{1, 0, 0, 1, 0, 0};
    if (shape != view->shownSheetId &&
        GetShapeToAncestorMatrix(&m, view->shownSheetRef, shape, view->shownSheetId) != 0) {
        m = AffineMatrix{1, 0, 0, 1, 0, 0};
        ClearErrorTrace();
    }
    return m;
}

}  // namespace

void InitGlueSearch(DrawingViewRecord* view, POINT cursor, bool wholeShape, bool centre, SnapResult* snap,
                    GlueSearchRecord* out) {
    // Zeroing comes first, so a callback not set below, such as the one for guides, stays null;
    // GlueTargetFilter keeps guides out of the walk.
    std::memset(out, 0, sizeof *out);
    out->walk.direction = kWalkBackward;
    out->walk.shape = GlueTargetVisit;
    out->walk.group = GlueTargetVisit;
    out->walk.foreign = GlueTargetVisit;
    out->walk.filter = GlueTargetFilter;
    // The filter reaches the record through this pointer, while the visits cast it from walk. So
    // walk must stay the first member, and the record must not be copied elsewhere before
    // RunGlueSearch.
    out->walk.filterContext = out;
    out->cursor = cursor;
    const INT sx = rsvd_appcb.SnapPointX, sy = rsvd_appcb.SnapPointY;
    out->search = {cursor.x - sx, cursor.y - sy, cursor.x + sx, cursor.y + sy};
    out->wholeShape = wholeShape;
    out->centre = centre;
    out->view = view;
    out->result = kGlueTargetNone;
    // A candidate must be strictly nearer than this: 13 pixels away (169) passes the limit of 196,
    // 14 pixels (196) does not. Whole shapes have no such limit and rely on the filter's box test.
    out->bestDistance = wholeShape ? INT_MAX : kGlueSearchStartDistance;
    out->snap = snap;
    if (snap) EmptySnapResult(snap);
}

ErrorCode RunGlueSearch(GlueSearchRecord* s) {
    if (!s || !s->view || !s->view->shownSheetRef) return Fail(kErrNullRef, __LINE__);
    // The shapes whose window rectangles may meet the search box: its page
    // square, a pixel wider on each side for the rectangles' rounding.
    RECT box = s->search;
    InflateRect(&box, 2, 2);
    PageRect square{};
    WindowRectToPage(s->view, &box, &square);
    ErrorCode e = WalkShapesMeeting(s->view, square, &s->walk);
    return e ? Fail(e, __LINE__) : 0;
}

// Returns 1 to leave the shape out. A shape whose window rectangle cannot be had is kept, since
// its candidates are measured against the cursor anyway.
DWORD GlueTargetFilter(WORD shape, WORD rowType, WORD, void* context) {
    GlueSearchRecord* s = SearchOf(context);
    if (rowType == kMemberGuide) return 1;
    // The render cache keeps the shape's miscellaneous bits, not whether it
    // may be glued to: every shape may.
    RECT r{};
    if (GetShapeWindowRect(s->view, shape, rowType, &r, true) == 0) {
        if (r.right < s->search.left || r.left > s->search.right || r.bottom < s->search.top ||
            r.top > s->search.bottom)
            return 1;
    } else {
        ClearErrorTrace();
    }
    return 0;
}

// Offers the shape's pin. With compare false the caller has already picked this shape by its
// centre, so the pin is taken without a distance test and bestDistance keeps the centre's
// distance.
ErrorCode WholeShapeGlueTarget(SheetCursor*, WORD shape, GlueSearchRecord* s, bool compare) {
    DrawingViewRecord* view = s->view;
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    TransformRow t{};
    ErrorCode e = SeekSheet(&c, shape);
    if (!e)
        e = GetRowWithInheritance(&c, kSectionSingleRows, 1, reinterpret_cast<BYTE*>(&t), sizeof t, nullptr, nullptr);
    const SheetRecord* record = e ? nullptr : CursorSheetRecord(&c);
    // PinX and PinY are in the parent's coordinates, so the parent's frame is needed, not the
    // shape's own. The id is copied out before the cursor that gave the record is released.
    const WORD parent = record ? record->parent : view->shownSheetId;
    ReleaseSheetCursor(&c);
    if (e) return Fail(e, __LINE__);
    const AffineMatrix m = FrameOf(view, parent);
    const double px = m.m00 * t.PinX.value + m.m01 * t.PinY.value + m.tx;
    const double py = m.m10 * t.PinX.value + m.m11 * t.PinY.value + m.ty;
    const POINT pin = PageToWin(view, px, py);
    const INT d = Distance2(pin, s->cursor);
    if (compare && d >= s->bestDistance) return 0;
    s->best = pin;
    if (compare) s->bestDistance = d;
    RECT box{};
    if (GetShapeWindowRect(view, shape, kMemberShape, &box, true) == 0) {
        s->marker = {box.left, box.top, box.right + 1, box.bottom + 1};
    } else {
        ClearErrorTrace();
        s->marker = {pin.x - 5, pin.y - 5, pin.x + 6, pin.y + 6};
    }
    s->result = kGlueTargetShape;
    if (s->snap) FillBoth(s->snap, kSnapShape, shape, 1, 1, px, py);
    return 0;
}

ErrorCode GlueTargetVisit(SheetCursor* cursor, WORD shape, ShapeWalkRecord* walk) {
    GlueSearchRecord* s = reinterpret_cast<GlueSearchRecord*>(walk);
    if (s->wholeShape) return WholeShapeGlueTarget(cursor, shape, s, true);
    DrawingViewRecord* view = s->view;
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ErrorCode e = SeekSheet(&c, shape);
    if (e) {
        ReleaseSheetCursor(&c);
        return Fail(e, __LINE__);
    }
    bool oneD = false;
    ReadCellNumber(&c, kSectionSingleRows, kEndpointsRow, 0, &oneD);
    const AffineMatrix m = FrameOf(view, shape);
    std::vector<POINT> candidates;
    // Rows run from 0 to the first missing one, so a candidate's index is also its row number,
    // which FillBoth stores later.
    for (WORD row = 0; SeekSheetCell(&c, shape, kSectionConnections, row, kNoCell) == 0; ++row) {
        const double x = ReadCellNumber(&c, kSectionConnections, row, 0);
        const double y = ReadCellNumber(&c, kSectionConnections, row, 1);
        candidates.push_back(PageToWin(view, m.m00 * x + m.m01 * y + m.tx, m.m10 * x + m.m11 * y + m.ty));
    }
    ReleaseSheetCursor(&c);
    const size_t n = candidates.size();
    // A shape with an endpoints row is one-dimensional and offers its connection points only.
    if (!oneD) {
        double corners[10];
        if (GetCachedShapeCorners(view->render.renderCache, shape, corners) == 0) {
            POINT k[4];
            for (int i = 0; i < 4; ++i) k[i] = PageToWin(view, corners[2 * i], corners[2 * i + 1]);
            POINT mid[4];
            for (int i = 0; i < 4; ++i) {
                const POINT a = k[i], b = k[(i + 1) % 4];
                mid[i] = {(a.x + b.x) / 2, (a.y + b.y) / 2};
                candidates.push_back(mid[i]);
            }
            // mid[0] and mid[2] belong to opposite sides, so the point halfway between them is the
            // centre.
            if (s->centre) candidates.push_back({(mid[0].x + mid[2].x) / 2, (mid[0].y + mid[2].y) / 2});
        } else {
            ClearErrorTrace();
        }
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        INT d = Distance2(candidates[i], s->cursor);
        // When the shape has connection points, its sides and centre count three times their
        // squared distance. At 8 pixels 64 becomes 192, still under 196; at 9 pixels 81 becomes
        // 243 and is dropped.
        if (i >= n && n > 0) d = d > INT_MAX / 3 ? INT_MAX : d * 3;
        // On equal distance the earlier candidate stays, be it from this shape or from one visited
        // before.
        if (d >= s->bestDistance) continue;
        SetBest(s, candidates[i]);
        s->bestDistance = d;
        PagePoint page{};
        // The page position is converted back from the window pixel, so it carries the pixel's
        // rounding.
        WindowToPage(view, &s->best, &page);
        if (i < n) {
            s->result = kGlueTargetConnection;
            if (s->snap) FillBoth(s->snap, kSnapConnection, shape, static_cast<WORD>(i), kSectionConnections, page.x, page.y);
        } else if (s->centre && i == candidates.size() - 1 && candidates.size() - n == 5) {
            // Replaces the point and marker just set by SetBest with the pin and the whole shape's
            // box.
            if (ErrorCode w = WholeShapeGlueTarget(cursor, shape, s, false)) return w;
        } else {
            const int side = static_cast<int>(i - n);
            // Side i lies between corners i and i + 1; these are its middle as fractions of width
            // and height, such as (1, 0.5) for side 1. The tables depend on the order in which the
            // render cache gives the corners.
            static constexpr double kFx[4] = {0.5, 1, 0.5, 0}, kFy[4] = {0, 0.5, 1, 0.5};
            s->result = kGlueTargetSide;
            if (s->snap) {
                FillBoth(s->snap, kSnapFraction, shape, 0xFFFF, 0xFF, page.x, page.y);
                s->snap->part[0].reference = kFx[side];
                s->snap->part[1].reference = kFy[side];
            }
        }
    }
    return 0;
}
