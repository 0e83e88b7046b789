/*
 * Offers points of shapes and guides to a snap request during a shape walk and keeps the best one
 * for each axis. InstallSnapCandidates sets the callbacks; SnapShapeFilter picks the shapes, and
 * the visits turn pins, connection points, vertexes, handles and outlines into candidates for
 * OfferSnapCandidate. They share the SnapRequest: axis holds the best kind and distance so far,
 * snapFlags the kinds still wanted. When a shape's candidate takes, flags of weaker kinds are
 * cleared, so the order of the steps in Visit matters.
 */
#include "drawwin/glue/snap_candidates.h"

#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_record.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/shapes/geom_shape.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "platform/kernel/handles.h"
#include "render/hit_testing.h"
#include "render/render_cache.h"
#include "render/render_context.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/transform_row.h"
#include "shell/tracking/mouse_tracking.h"

namespace {

constexpr const char* kSource = "drawwin/glue/snap_candidates";
constexpr WORD kEndpointsRow = 4, kGuideRow = 7;
constexpr WORD kGuideVertical = 0x400, kGuideHorizontal = 0x800;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// Holds only while the walk record is the first member of SnapRequest and the walk in use is the
// request's own.
SnapRequest* RequestOf(ShapeWalkRecord* walk) { return reinterpret_cast<SnapRequest*>(walk); }

// A shape's frame on the page: local to page and back.
struct Frame {
    AffineMatrix m{1, 0, 0, 1, 0, 0};
    bool ToPage(double x, double y, double out[2]) const {
        out[0] = m.m00 * x + m.m01 * y + m.tx;
        out[1] = m.m10 * x + m.m11 * y + m.ty;
        return true;
    }
    // Inverse of ToPage. For a quarter turn (m01 = -1, m10 = 1, m00 = m11 = 0) with tx = 5, ToPage
    // takes (2, 0) to (5, 2); here dx = 0, dy = 2 and det = 1 lead back to (2, 0).
    bool ToLocal(double x, double y, double out[2]) const {
        const double det = m.m00 * m.m11 - m.m01 * m.m10;
        // A flattened matrix has no inverse. Written as a negated test, this turns away a NaN
        // determinant too.
        if (!(std::fabs(det) > 1e-300)) return false;
        const double dx = x - m.tx, dy = y - m.ty;
        out[0] = (m.m11 * dx - m.m01 * dy) / det;
        out[1] = (-m.m10 * dx + m.m00 * dy) / det;
        return true;
    }
};

// The shown sheet is the page itself, so its frame stays the identity. A result of 0xFFFF is not
// passed on as an error, and the caller goes on with the matrix as it then is.
ErrorCode FrameOf(SnapRequest* r, WORD sheet, Frame* f) {
    if (sheet == r->view->shownSheetId) return 0;
    ErrorCode e = GetShapeToAncestorMatrix(&f->m, r->view->shownSheetRef, sheet, r->view->shownSheetId);
    return e == 0xFFFF ? 0 : e;
}

// Sets the glue halves the taking axes name; clears the request's flags.
void FillHalf(SnapResult* g, int axis, WORD kind, WORD shape, WORD row, BYTE section, BYTE cell, double parameter) {
    // Only the given axis changes, and its coordinate is left alone; narrowing snapFlags is up to
    // the caller.
    SnapPart& p = g->part[axis];
    p.kind = kind;
    p.sheet = shape;
    p.row = row;
    p.section = section;
    p.cell = cell;
    p.reference = parameter;
}

// Offers a page candidate to every point; stores the taking point index
// and the page coordinate on each axis that took it. With the shape's frame
// and one or two points, the candidate and the points meet in the shape's
// own coordinates (its tolerance box turns with the shape).
int OfferToAll(SnapRequest* r, double x, double y, double tx, double ty, WORD kind, const Frame* frame = nullptr) {
    int all = 0;
    double local[2];
    // With three or more points, or a frame that cannot be inverted, the comparison stays in page
    // coordinates. local has values only when inFrame is true.
    const bool inFrame = frame && r->count <= 2 && frame->ToLocal(x, y, local);
    for (WORD i = 0; i < r->count; ++i) {
        double point[2];
        int took;
        if (inFrame && frame->ToLocal(r->points[i][0], r->points[i][1], point))
            took = OfferSnapCandidate(r, point, local[0], local[1], tx, ty, kind, 0);
        else
            took = OfferSnapCandidate(r, r->points[i], x, y, tx, ty, kind, 0);
        // The page position is stored even when the comparison ran in the shape's coordinates.
        // Between points offered the same candidate, a later one takes over only if strictly
        // nearer.
        if (took & 1) r->axis[0].point = i, r->snappedX = x;
        if (took & 2) r->axis[1].point = i, r->snappedY = y;
        all |= took;
    }
    return all;
}

double TolX(const SnapRequest* r, bool guide) { return r->view->snapTolerances[guide ? kTolGuideX : kTolPointX]; }
double TolY(const SnapRequest* r, bool guide) { return r->view->snapTolerances[guide ? kTolGuideY : kTolPointY]; }

// Releases the cursor on every return, so the early exits of the visits need no cleanup of their
// own.
struct ShapeCursor {
    SheetCursor c;
    explicit ShapeCursor(BlockRef* store) { InitSheetCursor(&c, store, 0); }
    ~ShapeCursor() { ReleaseSheetCursor(&c); }
};

// Only the found flag counts: a shape with an endpoints row is one-dimensional whatever the cell
// holds.
bool IsOneD(SheetCursor* c) {
    bool found = false;
    ReadCellNumber(c, kSectionSingleRows, kEndpointsRow, 0, &found);
    return found;
}

ErrorCode WholeShape(SnapRequest* r, WORD shape, const Frame& f) {
    if (!(r->snapFlags & kSnapWholeShapes)) return 0;
    ShapeCursor s(r->view->shownSheetRef);
    if (ErrorCode e = SeekSheet(&s.c, shape)) return Fail(e, __LINE__);
    // One-dimensional shapes are not offered as a whole; their endpoints come up in Handles.
    if (IsOneD(&s.c)) return 0;
    TransformRow t{};
    ErrorCode e = GetRowWithInheritance(&s.c, kSectionSingleRows, 1, reinterpret_cast<BYTE*>(&t), sizeof t, nullptr,
                                        nullptr);
    if (e) return Fail(e, __LINE__);
    const SheetRecord* record = CursorSheetRecord(&s.c);
    // The pin is in the parent's coordinates, hence a second frame. Without a sheet record it
    // stays the identity and the pin is read as a page position.
    Frame parent;
    if (record && (e = FrameOf(r, record->parent, &parent)) != 0) return Fail(e, __LINE__);
    double pin[2];
    parent.ToPage(t.PinX.value, t.PinY.value, pin);
    // Infinite tolerances let the pin pass the box test at any finite distance, so whole shapes
    // compete by nearness of their pins alone.
    const int took = OfferToAll(r, pin[0], pin[1], INFINITY, INFINITY, kSnapWholeShapes, &f);
    if (!took) return 0;
    // Gluing to a whole shape concerns both axes, so both halves are filled even if only one axis
    // took the pin.
    if (r->glue && (r->glueInForce & kGlueWholeShapes))
        for (int a = 0; a < 2; ++a) FillHalf(r->glue, a, kSnapShape, shape, 1, 1, 255, 0);
    // With these kinds off, the remaining steps of Visit return at once, for this shape and for
    // those visited later.
    r->snapFlags &= ~(kSnapRuler | kSnapGrid | kSnapGuides | kSnapHandles | kSnapVertexes | kSnapConnections |
                      kSnapGeometry);
    return 0;
}

ErrorCode ConnectionPoints(SnapRequest* r, WORD shape, const Frame& f) {
    if (!(r->snapFlags & kSnapConnections)) return 0;
    ShapeCursor s(r->view->shownSheetRef);
    for (WORD row = 0;; ++row) {
        // The first missing row is the normal way out, also for a shape without connection points.
        if (SeekSheetCell(&s.c, shape, kSectionConnections, row, kNoCell) != 0) return 0;
        double local[2] = {ReadCellNumber(&s.c, kSectionConnections, row, 0),
                           ReadCellNumber(&s.c, kSectionConnections, row, 1)};
        double page[2];
        f.ToPage(local[0], local[1], page);
        const int took = OfferToAll(r, page[0], page[1], TolX(r, false), TolY(r, false), kSnapConnections, &f);
        if (!took) continue;
        if (r->glue && (r->glueInForce & kGlueConnections))
            for (int a = 0; a < 2; ++a)
                if (took & (1 << a)) FillHalf(r->glue, a, kSnapConnection, shape, row, kSectionConnections, a, 0);
        // kSnapConnections itself stays on, so a nearer connection point of this or a later shape
        // can still take over.
        r->snapFlags &= ~(kSnapRuler | kSnapGrid | kSnapGuides | kSnapHandles | kSnapVertexes | kSnapGeometry);
    }
}

ErrorCode Vertexes(SnapRequest* r, WORD shape, const Frame& f) {
    if (!(r->snapFlags & kSnapVertexes)) return 0;
    ShapeCursor s(r->view->shownSheetRef);
    if (ErrorCode e = SeekSheet(&s.c, shape)) return Fail(e, __LINE__);
    // The test for 0 ends the loop should the BYTE counter wrap past 255. A missing section is
    // skipped and does not end the search.
    for (BYTE section = kFirstGeometrySection; section && section <= kLastGeometrySection; ++section) {
        if (SeekSheetCell(&s.c, shape, section, kNoRow, kNoCell) != 0) continue;
        // Points are read from row 1 on; row 0 of a section is not offered.
        for (WORD row = 1;; ++row) {
            if (SeekSheetCell(&s.c, shape, section, row, kNoCell) != 0) break;
            bool found = false;
            const double x = ReadCellNumber(&s.c, section, row, 0, &found);
            const double y = ReadCellNumber(&s.c, section, row, 1);
            if (!found) return Fail(8308, __LINE__);
            if (!(r->snapFlags & kSnapVertexes)) return 0;
            double page[2];
            f.ToPage(x, y, page);
            const int took = OfferToAll(r, page[0], page[1], TolX(r, false), TolY(r, false), kSnapVertexes, &f);
            if (!took) continue;
            if (r->glue && (r->glueInForce & kGlueVertexes))
                for (int a = 0; a < 2; ++a)
                    if (took & (1 << a)) FillHalf(r->glue, a, kSnapCellPoint, shape, row, section, a, 0);
            r->snapFlags &= ~(kSnapRuler | kSnapGrid | kSnapGuides | kSnapHandles | kSnapGeometry);
        }
    }
    return 0;
}

ErrorCode Handles(SnapRequest* r, WORD shape, const Frame& f) {
    if (!(r->snapFlags & kSnapHandles)) return 0;
    ShapeCursor s(r->view->shownSheetRef);
    if (ErrorCode e = SeekSheet(&s.c, shape)) return Fail(e, __LINE__);
    double w = 0, h = 0;
    if (ErrorCode e = GetGroupSize(&s.c, shape, &w, &h)) return Fail(e, __LINE__);
    // Records a handle as fractions of the shape's size: (2, 1) in a 4 by 2 shape becomes 0.5 and
    // 0.5. A zero width or height gives 0 in place of a division by zero.
    const auto glue = [&](int took, double lx, double ly) {
        if (!took) return;
        if (r->glue && (r->glueInForce & kGlueHandles)) {
            const double p[2] = {w != 0 ? lx / w : 0, h != 0 ? ly / h : 0};
            for (int a = 0; a < 2; ++a)
                if (took & (1 << a)) FillHalf(r->glue, a, kSnapFraction, shape, 0xFFFF, 0xFF, 0xFF, p[a]);
        }
        r->snapFlags &= ~(kSnapRuler | kSnapGrid | kSnapGuides | kSnapGeometry);
    };
    if (IsOneD(&s.c)) {
        const SheetRecord* record = CursorSheetRecord(&s.c);
        Frame parent;
        if (record)
            if (ErrorCode e = FrameOf(r, record->parent, &parent)) return Fail(e, __LINE__);
        // Cells 0 and 1 hold the begin point, 2 and 3 the end point, in the parent's coordinates.
        // Each goes to the page for the offer, then into the shape's own frame for its fractions.
        for (int end = 0; end < 2; ++end) {
            const double x = ReadCellNumber(&s.c, kSectionSingleRows, kEndpointsRow, static_cast<BYTE>(2 * end));
            const double y = ReadCellNumber(&s.c, kSectionSingleRows, kEndpointsRow, static_cast<BYTE>(2 * end + 1));
            double page[2], local[2];
            parent.ToPage(x, y, page);
            if (!f.ToLocal(page[0], page[1], local)) local[0] = local[1] = 0;
            glue(OfferToAll(r, page[0], page[1], TolX(r, false), TolY(r, false), kSnapHandles, &f), local[0], local[1]);
        }
        return 0;
    }
    if (w < 0 || h < 0) return 0;
    // Gives a grid of three by three handles: corners, side middles and centre. A zero size gets
    // step 1, so its loop runs once: 4 by 0 yields x = 0, 2, 4 at y = 0. A step of 0 would never
    // end.
    const double sx = w != 0 ? w / 2 : 1, sy = h != 0 ? h / 2 : 1;
    for (double x = 0; x <= w; x += sx)
        for (double y = 0; y <= h; y += sy) {
            double page[2];
            f.ToPage(x, y, page);
            glue(OfferToAll(r, page[0], page[1], TolX(r, false), TolY(r, false), kSnapHandles, &f), x, y);
        }
    return 0;
}

// The nearest point of the geometry (caller value set) or of the drawn
// outline (caller value 0).
ErrorCode Geometry(SnapRequest* r, WORD shape, const Frame& f) {
    if (!(r->snapFlags & kSnapGeometry)) return 0;
    DrawingViewRecord* view = r->view;
    // The nearest place on an outline differs from point to point, so each point gets a candidate
    // of its own. No glue is recorded for this kind.
    for (WORD i = 0; i < r->count; ++i) {
        const double* p = r->points[i];
        double page[2];
        if (r->callerValue) {
            double local[2], nearest[2], d = 0;
            if (!f.ToLocal(p[0], p[1], local)) continue;
            const DWORD store = AddressToHandle32(view->shownSheetRef);
            ErrorCode e = FindNearestPointOnShape(store, shape, local, nearest, &d);
            // Released before the error is looked at, so a failure does not leave the handle
            // behind.
            ReleaseHandle32(store);
            if (e) return Fail(e, __LINE__);
            f.ToPage(nearest[0], nearest[1], page);
        } else {
            INT dx = 0, dy = 0;
            PageToDevice(&view->render, p[0], p[1], &dx, &dy);
            INT hit = 0;
            POINT nearest{};
            // The test works in device pixels, so the position converted back below is only as
            // fine as a pixel.
            ErrorCode e = HitTestShapePaths(&view->render, dx, dy, shape, view->shownSheetId, view->shownSheetRef,
                                            rsvd_appcb.SnapPointX, &hit, &nearest);
            if (e) return Fail(e, __LINE__);
            if (!hit) continue;
            DeviceToPage(&view->render, nearest.x, nearest.y, &page[0], &page[1]);
        }
        const int took = OfferSnapCandidate(r, p, page[0], page[1], TolX(r, false), TolY(r, false), kSnapGeometry, 0);
        if (took & 1) r->axis[0].point = i, r->snappedX = page[0];
        if (took & 2) r->axis[1].point = i, r->snappedY = page[1];
        if (took) r->snapFlags &= ~(kSnapRuler | kSnapGrid);
    }
    return 0;
}

// Runs the steps from the strongest kind to the weakest, since each one that takes switches off
// those after it. The frame is worked out once and shared by all steps; the first error ends the
// visit.
ErrorCode Visit(SheetCursor*, WORD shape, ShapeWalkRecord* walk, bool vertexes, bool geometry) {
    SnapRequest* r = RequestOf(walk);
    Frame f;
    if (ErrorCode e = FrameOf(r, shape, &f)) return Fail(e, __LINE__);
    if (ErrorCode e = WholeShape(r, shape, f)) return e;
    ErrorCode e = ConnectionPoints(r, shape, f);
    if (!e && vertexes) e = Vertexes(r, shape, f);
    if (!e) e = Handles(r, shape, f);
    if (!e && geometry) e = Geometry(r, shape, f);
    return e;
}

}  // namespace

// Returns bit 0 if the x axis took the candidate and bit 1 for y. Point, candidate and tolerances
// must be in the same coordinates; the tolerances are half the width and height of a box around
// the candidate.
int OfferSnapCandidate(SnapRequest* r, const double p[2], double x, double y, double tx, double ty, WORD kind,
                       WORD exclusions) {
    double d;
    // With one direction ignored, the gap in the other alone decides both acceptance and rank.
    if (r->snapFlags & kSnapIgnoreX) {
        d = std::fabs(y - p[1]);
        if (d > ty) return 0;
    } else if (r->snapFlags & kSnapIgnoreY) {
        d = std::fabs(x - p[0]);
        if (d > tx) return 0;
    } else {
        // The box decides whether a candidate counts, the straight distance how it ranks: with
        // tolerances of 1, an offset of (0.9, 0.9) is accepted at a distance of about 1.27.
        if (!(x - tx <= p[0] && p[0] <= x + tx && y - ty <= p[1] && p[1] <= y + ty)) return 0;
        d = std::hypot(p[0] - x, p[1] - y);
    }
    int took = 0;
    for (int a = 0; a < 2; ++a) {
        if (exclusions & (a == 0 ? kLeaveX : kLeaveY)) continue;
        // If open is 0.3 and a stronger kind comes at 0.5, it takes the axis and open grows to
        // 0.5. A weaker kind nearer than that would then win, which is why the visits clear the
        // weaker flags. The kind values must therefore rise with strength.
        SnapAxis& axis = r->axis[a];
        // A stronger kind wins at any distance; otherwise only a strictly nearer one.
        if (axis.kind < kind || d < axis.open) {
            axis.kind = kind;
            axis.open = d;
            took |= 1 << a;
        }
    }
    return took;
}

// The walk must be the one inside request: the visits cast it back, while the filter gets the
// request by pointer. Members not set here keep their values.
void InstallSnapCandidates(ShapeWalkRecord* walk, SnapRequest* request) {
    walk->direction = kWalkBackward;
    walk->stop = 0;
    walk->shape = SnapShapeCandidates;
    walk->group = SnapGroupCandidates;
    walk->guide = SnapGuideCandidates;
    walk->foreign = SnapForeignObjectCandidates;
    walk->filter = SnapShapeFilter;
    walk->filterContext = request;
}

DWORD SnapShapeFilter(WORD shape, WORD rowType, WORD, void* context) {
    SnapRequest* r = static_cast<SnapRequest*>(context);
    // When no glue result is wanted, a mouse movement ends the whole walk through stop, not just
    // this shape.
    if (!r->glue && HasMouseMoved()) {
        r->walk.stop = 1;
        return 1;
    }
    if (shape == r->skipShape) return 1;
    // Whole-shape snapping is a kind of its own: the shape's pin is offered
    // with no other kind on.
    const WORD f = r->snapFlags;
    // Leaves a shape out when none of the kinds listed for its type is still on. As the visits
    // clear snapFlags, more shapes drop out while the walk goes on.
    switch (rowType) {
    case kMemberGroup:
        if (!(f & (kSnapHandles | kSnapVertexes | kSnapConnections | kSnapWholeShapes))) return 1;
        break;
    case kMemberShape:
        if (!(f & (kSnapHandles | kSnapVertexes | kSnapConnections | kSnapGeometry | kSnapWholeShapes))) return 1;
        break;
    case kMemberGuide:
        if (!(f & kSnapGuides)) return 1;
        break;
    case kMemberForeign:
        if (!(f & (kSnapHandles | kSnapConnections | kSnapWholeShapes))) return 1;
        break;
    default: break;
    }
    // The render cache keeps the shape's miscellaneous bits, not whether it
    // may be snapped or glued to: every shape may.
    r->glueInForce = r->glueFlags;
    PageRect rect{};
    if (GetCachedShapeRect(r->view, shape, rowType, &rect) == 0) {
        // Top and bottom are put in order first, so the overlap test works whichever of the two is
        // larger.
        const double top = std::max(rect.top, rect.bottom), bottom = std::min(rect.top, rect.bottom);
        if (r->right < rect.left || r->left > rect.right || r->bottom > top || r->top < bottom) return 1;
    } else {
        ClearErrorTrace();
    }
    if (r->selection) {
        // A shape found in the request's selection is left out unless bit 1 of the answer is set
        // as well.
        const int found = FindSelectionItemById(r->selection, shape, rowType);
        if ((found & 1) && !(found & 2)) return 1;
    }
    return 0;
}

ErrorCode SnapShapeCandidates(SheetCursor* cursor, WORD shape, ShapeWalkRecord* walk) {
    return Visit(cursor, shape, walk, true, true);
}

// Groups, like foreign objects below, offer pin, connection points and handles but no vertexes or
// outline.
ErrorCode SnapGroupCandidates(SheetCursor* cursor, WORD shape, ShapeWalkRecord* walk) {
    return Visit(cursor, shape, walk, false, false);
}

ErrorCode SnapForeignObjectCandidates(SheetCursor* cursor, WORD shape, ShapeWalkRecord* walk) {
    return Visit(cursor, shape, walk, false, false);
}

// Guides are compared in page coordinates with tolerances of their own. A guide fixes x, y or
// both, depending on its flags; one with neither flag offers nothing.
ErrorCode SnapGuideCandidates(SheetCursor*, WORD shape, ShapeWalkRecord* walk) {
    SnapRequest* r = RequestOf(walk);
    if (!(r->snapFlags & kSnapGuides)) return 0;
    ShapeCursor s(r->view->shownSheetRef);
    BYTE row[24] = {};
    ErrorCode e = SeekSheet(&s.c, shape);
    if (!e) e = GetRowWithInheritance(&s.c, kSectionSingleRows, kGuideRow, row, sizeof row, nullptr, nullptr);
    if (e) return Fail(e, __LINE__);
    double gx, gy;
    WORD flags;
    // The numbers sit at odd offsets in the packed row, so they are copied out instead of being
    // read through a cast pointer.
    std::memcpy(&gx, row + 1, 8);
    std::memcpy(&gy, row + 10, 8);
    std::memcpy(&flags, row + 18, 2);
    const double tx = TolX(r, true), ty = TolY(r, true);
    const bool vertical = flags & kGuideVertical, horizontal = flags & kGuideHorizontal;
    for (WORD i = 0; i < r->count; ++i) {
        const double* p = r->points[i];
        int took = 0;
        if (vertical && horizontal) {
            // A guide fixed in both directions acts as a point, and is not offered while either
            // direction is ignored.
            if (r->snapFlags & (kSnapIgnoreX | kSnapIgnoreY)) continue;
            took = OfferSnapCandidate(r, p, gx, gy, tx, ty, kSnapGuides, 0);
            if (took & 1) r->snappedX = gx;
            if (took & 2) r->snappedY = gy;
        } else if (vertical) {
            if (r->snapFlags & kSnapIgnoreX) continue;
            // Using the point's own y makes the distance purely horizontal: a guide at x = 4 and a
            // point at (4.1, 7) are 0.1 apart. kLeaveY keeps the y axis free for another
            // candidate.
            took = OfferSnapCandidate(r, p, gx, p[1], tx, ty, kSnapGuides, kLeaveY);
            if (took & 1) r->snappedX = gx;
        } else if (horizontal) {
            if (r->snapFlags & kSnapIgnoreY) continue;
            took = OfferSnapCandidate(r, p, p[0], gy, tx, ty, kSnapGuides, kLeaveX);
            if (took & 2) r->snappedY = gy;
        }
        if (took & 1) r->axis[0].point = i;
        if (took & 2) r->axis[1].point = i;
        if (!took) continue;
        if (r->glue && (r->glueInForce & kGlueGuides)) {
            if (took & 1) FillHalf(r->glue, 0, kSnapGuide, shape, kGuideRow, 1, 0, r->snappedX);
            if (took & 2) FillHalf(r->glue, 1, kSnapGuide, shape, kGuideRow, 1, 1, r->snappedY);
        }
        // Only a guide that fixes both directions switches other kinds off; after a
        // single-direction guide they can still take the free axis.
        if (vertical && horizontal) r->snapFlags &= ~(kSnapRuler | kSnapGrid | kSnapGeometry);
    }
    return 0;
}
