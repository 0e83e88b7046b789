/*
 * Selects shapes by rectangle or by point, both through a walk over the shown sheet with callbacks
 * that share one context record. The area walk selects each shape as it visits it. The point walk
 * changes nothing: it records at most one hit on something selected and one on something
 * unselected, and the caller then decides what to clear, add or remove. Requests are in page
 * units, where y grows upward, so top is the larger value.
 */
#include "drawwin/select/area_selection.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/store/object_store.h"
#include "drawwin/select/geometry_part_hit.h"
#include "drawwin/select/selection_handles.h"
#include "drawwin/select/layer_filter.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/shape_grid_index.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/shapes/shape_walk.h"
#include "model/shapes/selection_blocks.h"
#include "render/hit_testing.h"
#include "render/render_cache.h"
#include "render/render_context.h"
#include "render/shape_extents.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "ui/focus_and_keys.h"

namespace {

constexpr const char* kSource = "drawwin/select/area_selection";
constexpr WORD kGuideRow = 7;
constexpr WORD kTextTools = 1024 | 2048;
// The same values as MK_SHIFT and MK_CONTROL in Windows mouse messages.
constexpr WORD kKeyShift = 4, kKeyCtrl = 8;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

struct SelectionWalk {
    // Must stay the first member: the visit callbacks receive the address of this record and cast
    // it back to the whole SelectionWalk.
    ShapeWalkRecord walk;
    DrawingViewRecord* view;
    const SelectRequest* request;
    BlockRef* level;  // the selection level matching the walked sheet
    WORD sheet;       // the walked sheet: the page, or a selected group
    double x, y;      // page
    POINT window;
    double hit[4];    // left, top, right, bottom (page)
    double tolerance;
    double best;  // distance of the nearest geometry row hit so far
    // candidate is the hit being recorded; the other two are the results, split by whether the
    // thing hit was already selected.
    PointHit candidate, selected, unselected;
    // True while the last hit recorded was a selected one, which lets the next unselected hit
    // replace an earlier one.
    bool selectedNewest;
};

PointHit WholeHit(WORD kind, WORD shape, WORD parent) {
    PointHit h;
    h.kind = kind, h.shape = shape, h.parent = parent;
    return h;
}

SelectionWalk* WalkOf(void* p) { return static_cast<SelectionWalk*>(p); }

// A failed lookup counts as visible, so a missing cache entry does not by itself keep a shape from
// being selected.
bool IsHidden(DrawingViewRecord* view, WORD shape) {
    bool hidden = false;
    double box[4];
    if (GetCachedShapeCulling(view->render.renderCache, shape, kLayerStateVisible, &hidden, box) != 0) return false;
    return hidden;
}

// Three device pixels expressed in page units, so the reach on screen stays the same at each zoom.
// If 96 pixels cover one unit it is 3/96, about 0.031; at twice the zoom it is half that.
double Tolerance(DrawingViewRecord* view) {
    const POINT a{0, 0}, b{3, 0};
    PagePoint pa{}, pb{};
    DeviceToPagePoint(view, &a, &pa);
    DeviceToPagePoint(view, &b, &pb);
    return std::fabs(pb.x - pa.x);
}

// If the shape's sheet cannot be found the code stays 0, which KindAllowed refuses. The error
// trace is cleared because such a shape is just passed over, not reported.
WORD KindCode(DrawingViewRecord* view, WORD shape, WORD rowType) {
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    WORD code = 0;
    if (SeekSheet(&c, shape) == 0) GetShapeKindCode(&c, shape, rowType, &code);
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return code;
}

// Whether the request lets the kind code be selected.
bool KindAllowed(const SelectRequest& r, WORD code) {
    if (code >= 1 && code <= 3) return r.guides;
    if (code == 4 || code == 5) return r.shapes;
    if (code == 6 || code == 7) return r.groups;
    if (code == 8 || code == 9) return r.foreign[0];
    if (code == 10 || code == 11) return r.foreign[1];
    if (code >= 12 && code <= 15) return r.foreign[2];
    return false;
}

void Finish(DrawingViewRecord* view) {
    RefreshBarsAtIdle();
    if (!IsTextEditOpenIn(view)) FlushBlock(view->selectionRef);
}

// --- area ---------------------------------------------------------------------

struct AreaWalk {
    // First for the same reason as in SelectionWalk: AreaVisit casts the walk record back to the
    // AreaWalk.
    ShapeWalkRecord walk;
    DrawingViewRecord* view;
    const SelectRequest* request;
    const char* layerName;  // filter mode 1
    double area[4];         // widened: left, top, right, bottom
};

// A guide runs across the page: it lies in the area when its line's
// coordinates do (both for a guide point).
bool GuideInArea(DrawingViewRecord* view, WORD guide, const double area[4]) {
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    BYTE row[24] = {};
    const bool read = SeekSheet(&c, guide) == 0 &&
                      GetRowWithInheritance(&c, kSectionSingleRows, kGuideRow, row, sizeof row, nullptr, nullptr) == 0;
    ReleaseSheetCursor(&c);
    if (!read) {
        ClearErrorTrace();
        return false;
    }
    double x, y;
    WORD flags;
    // The two doubles sit at offsets 1 and 10 and the flags at 18, none of the doubles aligned, so
    // the fields are copied out rather than read through pointers.
    std::memcpy(&x, row + 1, 8);
    std::memcpy(&y, row + 10, 8);
    std::memcpy(&flags, row + 18, 2);
    // Bit 0x400 makes the x coordinate count and 0x800 the y. With 0x400 alone, x = 3 lies in an
    // area from 2 to 5 whatever y is; with neither bit there is no line to test.
    if (!(flags & (0x400 | 0x800))) return false;
    if ((flags & 0x400) && (x < area[0] || x > area[2])) return false;
    if ((flags & 0x800) && (y < area[3] || y > area[1])) return false;
    return true;
}

// Returns 1 to leave a shape out and 0 to let it through to AreaVisit. A shape whose corners are
// not available is left out, since it cannot be shown to lie inside.
DWORD AreaFilter(WORD shape, WORD rowType, WORD, void* context) {
    AreaWalk* a = static_cast<AreaWalk*>(context);
    if (IsHidden(a->view, shape)) return 1;
    if (rowType == kMemberGuide) return GuideInArea(a->view, shape, a->area) ? 0 : 1;
    double corners[10];
    if (GetCachedShapeCorners(a->view->render.renderCache, shape, corners) != 0) {
        ClearErrorTrace();
        return 1;
    }
    // All four corners must be inside: with an area from 0 to 4, a shape reaching from 3 to 5 is
    // left out even though it overlaps.
    for (int i = 0; i < 4; ++i) {
        const double x = corners[2 * i], y = corners[2 * i + 1];
        if (x < a->area[0] || x > a->area[2] || y > a->area[1] || y < a->area[3]) return 1;
    }
    return 0;
}

// Takes the shape's row type with one cursor, then seeks again with a fresh one that SelectShape
// works on. Each path out releases the cursor and the selection item it holds.
ErrorCode AreaVisit(SheetCursor* cursor, WORD shape, ShapeWalkRecord* walk) {
    AreaWalk* a = reinterpret_cast<AreaWalk*>(walk);
    DrawingViewRecord* view = a->view;
    if (IsHidden(view, shape) || !IsShapeSelectable(view->shownSheetRef, shape)) return 0;
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ErrorCode e = SeekSheet(&c, shape);
    const WORD rowType = e ? 0 : c.sheetType;
    ReleaseSheetCursor(&c);
    if (e) return Fail(e, __LINE__);
    (void)cursor;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    e = SeekSheet(&c, shape);
    // Mode 0 selects by the kind flags, mode 1 the shapes of the named layer.
    const bool wanted = a->request->filterMode == 0 ? KindAllowed(*a->request, KindCode(view, shape, rowType))
                        : a->request->filterMode == 1 && !e && IsOnNamedLayer(&c, a->layerName);
    BlockRef* item = nullptr;
    if (!e && !wanted) {
        ReleaseSheetCursor(&c);
        return 0;
    }
    if (!e) e = SelectShape(view->selectionRef, &c, &item);
    ReleaseSheetCursor(&c);
    // Meeting a shape that is already selected is normal when an area is added to a selection, so
    // the walk goes on.
    if (e == kErrAlreadySelected) {
        ClearErrorTrace();
        ReleaseSelectionItem(&item);
        return 0;
    }
    if (e) return e;
    e = CompleteItemSelection(view, &item, false);
    ReleaseSelectionItem(&item);
    return e;
}

// --- point ----------------------------------------------------------------------

void RecordHit(SelectionWalk* w, bool isSelected) {
    const PointHit& c = w->candidate;
    const bool extend = w->request->mode == kSelectExtend;
    if (isSelected) {
        // A second selected hit is taken only for the same shape, which lets a hit on a geometry
        // row refine the whole-shape hit recorded just before.
        if (w->selected.Empty() || w->selected.shape == c.shape) {
            w->selected = c;
            w->selectedNewest = true;
            // When extending, the first hit directly on the page settles the matter. A hit inside
            // a selected group has that group as parent and does not stop the walk here.
            if (extend && c.parent == w->view->shownSheetId) w->walk.stop = 1;
        }
    } else if (w->unselected.Empty() || w->selectedNewest) {
        w->unselected = c;
        w->selectedNewest = false;
        if (extend && c.parent == w->view->shownSheetId) w->walk.stop = 1;
    }
    // Both results are known and the unselected one came last, so no later shape could change
    // them.
    if (!w->selected.Empty() && !w->unselected.Empty() && !w->selectedNewest) w->walk.stop = 1;
}

// 0 not selected, 1 selected; -1 to skip (not selected and not selectable).
int SelectionState(SelectionWalk* w, WORD shape, WORD rowType) {
    // level is null inside an unselected group, so its members count as unselected. Being selected
    // is tested before being selectable, so a selected shape can still be hit, and deselected, if
    // it no longer passes the second test.
    const int found = w->level ? FindSelectionItemById(w->level, shape, rowType) : 0;
    if (found & 1) return 1;
    return IsShapeSelectable(w->view->shownSheetRef, shape) ? 0 : -1;
}

// A cheap rejection by bounding box before the real hit tests. If the box is unknown, shapes and
// groups go on to their own tests, but guides and foreign items are dropped, as their callbacks
// rely on this one.
DWORD PointFilter(WORD shape, WORD rowType, WORD, void* context) {
    SelectionWalk* w = WalkOf(context);
    if (IsHidden(w->view, shape)) return 1;
    PageRect r{};
    if (GetCachedShapeRect(w->view, shape, rowType, &r) != 0) {
        ClearErrorTrace();
        return rowType == kMemberGuide || rowType == kMemberForeign ? 1 : 0;
    }
    // The cached rectangle may have top and bottom either way round, so they are put in order
    // before the overlap test.
    const double top = std::max(r.top, r.bottom), bottom = std::min(r.top, r.bottom);
    if (r.right < w->hit[0] || r.left > w->hit[2] || top < w->hit[3] || bottom > w->hit[1]) return 1;
    return 0;
}

ErrorCode PointHitShape(SheetCursor*, WORD shape, ShapeWalkRecord* walk) {
    SelectionWalk* w = reinterpret_cast<SelectionWalk*>(walk);
    if (!w->request->shapes) return 0;
    const int state = SelectionState(w, shape, kMemberShape);
    if (state < 0) return 0;
    // 47 is 15 plus bit 32, one more kind of hit asked for when the shape is selected and a text
    // tool is active.
    WORD kinds = state == 1 && (w->view->toolMode & kTextTools) ? 47 : 15;
    INT dx = 0, dy = 0;
    PageToDevice(&w->view->render, w->x, w->y, &dx, &dy);
    if (ErrorCode e = HitTestShape(&w->view->render, dx, dy, shape, w->view->shownSheetId, w->view->shownSheetRef, 2,
                                   &kinds))
        return Fail(e, __LINE__);
    // Bit 1 or bit 4 alone does not count as a hit; a result of 2, or of 3, does.
    if (kinds == 0 || kinds == 1 || kinds == 4) return 0;
    w->candidate = PointHit{};
    w->candidate.kind = kMemberShape, w->candidate.shape = shape, w->candidate.parent = w->sheet;
    RecordHit(w, state == 1);
    // Part mode: the geometry row of a selected shape hit on its outline.
    if (state == 1 && (kinds & 2) && (w->view->toolMode & kGeometryToolBits) && w->request->mode == kSelectPart) {
        // The whole shape has been recorded as a selected hit by now. A row that is not selected
        // yet becomes the unselected hit, so PointSelect can add it; a selected row replaces the
        // whole-shape hit.
        bool found = false;
        if (ErrorCode e = HitTestGeometryRows(w->view, shape, w->sheet, w->x, w->y, w->tolerance, &w->best,
                                              &w->candidate, &found))
            return e;
        if (found) RecordHit(w, IsHitRowSelected(w->level, w->candidate));
    }
    return 0;
}

ErrorCode WalkMembers(SelectionWalk* w, WORD group) {
    // Reuses the running walk record, so the callbacks, the filter and the stop flag also apply to
    // the nested walk.
    return WalkSheetShapes(w->view->shownSheetRef, group, 0, &w->walk);
}

ErrorCode PointHitGroup(SheetCursor*, WORD group, ShapeWalkRecord* walk) {
    SelectionWalk* w = reinterpret_cast<SelectionWalk*>(walk);
    if (!w->request->groups) return 0;
    const int state = SelectionState(w, group, kMemberGroup);
    if (state < 0) return 0;
    if (state == 0) {
        // An unselected hit is already held and no selected one came after it, so this group could
        // not replace it and its members need no walk.
        if (!w->unselected.Empty() && !w->selectedNewest) return 0;
        const PointHit selected = w->selected, unselected = w->unselected;
        const bool newest = w->selectedNewest;
        BlockRef* level = w->level;
        w->level = nullptr;  // members of an unselected group count as unselected
        // The hits so far are put aside so that the nested walk shows just whether the point meets
        // a member. They are restored below, and any hit inside then counts as one hit on the
        // whole group.
        w->selected = w->unselected = PointHit{};
        ErrorCode e = WalkMembers(w, group);
        const bool hit = !w->unselected.Empty() || !w->selected.Empty();
        w->level = level;
        w->selected = selected;
        // The nested walk may have set the flag on a member; left set, it would end the outer walk
        // early. RecordHit sets it again if the group's own hit calls for it.
        w->walk.stop = 0;
        if (e) return e;
        if (hit) {
            w->unselected = unselected;
            w->selectedNewest = newest;
            w->candidate = WholeHit(kMemberGroup, group, w->sheet);
            RecordHit(w, false);
        } else {
            w->unselected = unselected;
            w->selectedNewest = newest;
        }
        return 0;
    }
    // A selected group: its members are walked in its item's level.
    BlockRef* item = nullptr;
    if (FindSelectionItem(w->level, kMemberGroup, group, &item) != 0) return 0;
    BlockRef* level = w->level;
    const WORD sheet = w->sheet;
    const bool hadSelected = !w->selected.Empty();
    w->level = item;
    w->sheet = group;
    // Allows an unselected member to replace an unselected hit found before the group, so a click
    // on a selected group can reach inside it.
    w->selectedNewest = true;
    ErrorCode e = WalkMembers(w, group);
    // Level and sheet go back before the error is looked at, so the outer walk does not carry on
    // with the group's values.
    w->level = level;
    w->sheet = sheet;
    DWORD members = 0;
    BlockRef* c = nullptr;
    // Counts the items selected inside the group; the step reference and the group's item are both
    // released before any return.
    for (ErrorCode s = OpenBlockStep(item, &c, 0, kStepFirst); s == 0; s = StepBlockRef(c, kStepNext))
        if (c->type == kSelectionItemType) ++members;
    if (c) ReleaseBlock(&c, nullptr, 0);
    ReleaseBlock(&item, nullptr, 0);
    if (e) return e;
    // The point met the one selected member and no unselected one after it. The whole group is
    // then offered as the next choice, so clicking the same member again can go from the member
    // back to its group. The flag stays true, so a later shape can still take the group's place.
    if (!hadSelected && !w->selected.Empty() && members == 1 && (w->unselected.Empty() || w->selectedNewest)) {
        w->unselected = WholeHit(kMemberGroup, group, sheet);
        w->selectedNewest = true;
    }
    return 0;
}

ErrorCode PointHitGuide(SheetCursor*, WORD guide, ShapeWalkRecord* walk) {
    SelectionWalk* w = reinterpret_cast<SelectionWalk*>(walk);
    if (!w->request->guides || w->request->guidesHidden || w->sheet != w->view->shownSheetId) return 0;
    const int state = SelectionState(w, guide, kMemberGuide);
    if (state < 0) return 0;
    SheetCursor c;
    InitSheetCursor(&c, w->view->shownSheetRef, 0);
    BYTE row[24] = {};
    ErrorCode e = SeekSheet(&c, guide);
    if (!e) e = GetRowWithInheritance(&c, kSectionSingleRows, kGuideRow, row, sizeof row, nullptr, nullptr);
    ReleaseSheetCursor(&c);
    if (e) return Fail(e, __LINE__);
    double gx, gy;
    WORD flags;
    std::memcpy(&gx, row + 1, 8);
    std::memcpy(&gy, row + 10, 8);
    std::memcpy(&flags, row + 18, 2);
    // A guide point has two lines and is hit near either of them: with the guide at (3, 1), a
    // click at (1, 1) counts because y agrees. A guide with one coordinate has been tested well
    // enough by PointFilter's box.
    if ((flags & 0x400) && (flags & 0x800) && std::fabs(w->x - gx) > w->tolerance && std::fabs(w->y - gy) > w->tolerance)
        return 0;
    w->candidate = WholeHit(kMemberGuide, guide, w->view->shownSheetId);
    RecordHit(w, state == 1);
    return 0;
}

ErrorCode PointHitForeign(SheetCursor*, WORD shape, ShapeWalkRecord* walk) {
    SelectionWalk* w = reinterpret_cast<SelectionWalk*>(walk);
    const int state = SelectionState(w, shape, kMemberForeign);
    // No outline is tested for these: meeting the box in PointFilter is enough, provided the
    // request allows the kind.
    if (state < 0 || !KindAllowed(*w->request, KindCode(w->view, shape, kMemberForeign))) return 0;
    w->candidate = WholeHit(kMemberForeign, shape, w->sheet);
    RecordHit(w, state == 1);
    return 0;
}

// Fills the walk context and runs it without touching the selection. The point is the request's
// left and top; right and bottom are not read.
ErrorCode RunPointHitWalk(DrawingViewRecord* view, const SelectRequest& r, SelectionWalk* w) {
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    w->walk.direction = kWalkBackward;
    w->walk.shape = PointHitShape;
    w->walk.group = PointHitGroup;
    w->walk.guide = PointHitGuide;
    w->walk.foreign = PointHitForeign;
    w->walk.filter = PointFilter;
    w->walk.filterContext = w;
    w->view = view;
    w->request = &r;
    w->level = view->selectionRef;
    w->sheet = view->shownSheetId;
    w->x = r.left;
    w->y = r.top;
    const PagePoint p{w->x, w->y};
    PageToWindow(view, &p, &w->window);
    w->tolerance = Tolerance(view);
    // Starts at the largest double so that any first distance is nearer; it is then shared by all
    // shapes of the walk.
    w->best = DBL_MAX;
    // Top is y plus the tolerance because page y grows upward.
    w->hit[0] = w->x - w->tolerance, w->hit[1] = w->y + w->tolerance;
    w->hit[2] = w->x + w->tolerance, w->hit[3] = w->y - w->tolerance;
    // Set again after the memset, so the hits begin with PointHit's own defaults and not with
    // plain zero bytes.
    w->candidate = w->selected = w->unselected = PointHit{};
    const ErrorCode e = WalkShapesMeeting(view, PageRect{w->hit[0], w->hit[1], w->hit[2], w->hit[3]}, &w->walk);
    return e ? Fail(e, __LINE__) : 0;
}

void RequestAt(DrawingViewRecord* view, WORD keys, POINT point, SelectRequest* r) {
    InitSelectRequest(view, r);
    // InitSelectRequest took the mode from the keyboard as it is now. The key state handed in
    // replaces it, so a click is judged by the keys its caller gives.
    r->mode = (keys & kKeyShift) ? kSelectExtend : kSelectReplace;
    PagePoint p{};
    WindowToPage(view, &point, &p);
    r->left = p.x;
    r->top = p.y;
}

bool HasView(DrawingViewRecord* view) { return view && view->selectionRef && view->shownSheetRef; }

}  // namespace

void InitSelectRequest(DrawingViewRecord* view, SelectRequest* out) {
    std::memset(out, 0, sizeof *out);
    out->length = kSelectRequestSize;
    out->layer = -1;
    out->shapes = out->groups = 1;
    out->foreign[0] = out->foreign[1] = out->foreign[2] = 1;
    // The two guide fields are kept opposite to each other; without a view the guides are off.
    out->guides = view && view->guideDisplay ? 1 : 0;
    out->guidesHidden = out->guides ? 0 : 1;
    out->mode = IsShiftDown() ? kSelectExtend : kSelectReplace;
}

// Checks raw bytes before they are used as a request, copying them out because the buffer may not
// be aligned. The test for finite numbers matters: comparisons with NaN are false, so a NaN edge
// could let shapes through AreaFilter unchecked.
bool IsSelectRequestSound(const void* bytes, size_t size) {
    if (!bytes || size < kSelectRequestSize) return false;
    SelectRequest r;
    std::memcpy(&r, bytes, sizeof r);
    return r.length == kSelectRequestSize && std::isfinite(r.left) && std::isfinite(r.top) &&
           std::isfinite(r.right) && std::isfinite(r.bottom);
}

// Adds to the present selection: the request's mode is not read and nothing is cleared, so a fresh
// selection needs a clear beforehand.
ErrorCode AreaSelect(DrawingViewRecord* view, const SelectRequest& request, const char* layerName) {
    if (!HasView(view)) return Fail(kErrNoSelection, __LINE__);
    AreaWalk a{};
    a.layerName = layerName;
    a.walk.direction = kWalkBackward;
    a.walk.shape = a.walk.group = a.walk.foreign = AreaVisit;
    a.walk.guide = view->guideDisplay ? AreaVisit : nullptr;
    a.walk.filter = AreaFilter;
    a.walk.filterContext = &a;
    a.view = view;
    a.request = &request;
    const double t = Tolerance(view);
    const double l = request.left, r = request.right, top = request.top, b = request.bottom;  // packed
    // The corners may come in any order. From x = 5 to x = 2 with a tolerance of 0.03, the area
    // runs from 1.97 to 5.03.
    a.area[0] = std::min(l, r) - t;
    a.area[2] = std::max(l, r) + t;
    a.area[1] = std::max(top, b) + t;
    a.area[3] = std::min(top, b) - t;
    // The extents the filter reads: shapes made since the view last drew (a
    // window not painted yet, an add-on that draws and then selects) get theirs.
    if (UpdateRenderCache(&view->render, view->shownSheetRef, view->shownSheetId)) ClearErrorTrace();
    // Groups are selected whole: their members are not walked.
    const ErrorCode e = WalkSheetShapes(view->shownSheetRef, view->shownSheetId, 0, &a.walk);
    // Handles and bars are brought up to date even when the walk failed, because shapes selected
    // before the failure stay selected.
    if (DrawSelectionHandles(view)) ClearErrorTrace();
    Finish(view);
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode RubberBandSelect(DrawingViewRecord* view, POINT start, POINT end) {
    if (!HasView(view)) return Fail(kErrNoSelection, __LINE__);
    SelectRequest r;
    InitSelectRequest(view, &r);
    // Sorted so that a drag in any direction gives a proper rectangle for the conversion to page
    // units.
    RECT band{std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x), std::max(start.y, end.y)};
    PageRect area{};
    WindowRectToPage(view, &band, &area);
    r.left = area.left, r.top = area.top, r.right = area.right, r.bottom = area.bottom;
    return AreaSelect(view, r);
}

// Applies the recorded hits in two steps: first clear or remove according to the mode, then add
// the unselected hit if one is left. On empty ground in replace mode both hits are empty, so the
// selection is cleared and nothing is added.
ErrorCode PointSelect(DrawingViewRecord* view, const SelectRequest& request) {
    if (!HasView(view)) return Fail(kErrNoSelection, __LINE__);
    SelectionWalk w;
    ErrorCode e = RunPointHitWalk(view, request, &w);
    if (e) return e;
    PointHit unselected = w.unselected;
    if (request.mode == kSelectReplace || request.mode == kSelectPart) {
        // A part hit starts a part selection on its shape; a whole-shape hit replaces.
        const PointHit& h = unselected.Empty() ? w.selected : unselected;
        e = IsPartHit(h.part) ? ClearPartSelectionInView(view, h.shape) : ClearSelection(view, 0);
        if (e) return e;
    } else if (request.mode == kSelectExtend) {
        // With a text tool, extending does not build up a selection: the old one goes and the hit
        // replaces it.
        if (view->toolMode & kTextTools) {
            if ((e = ClearSelection(view, 0)) != 0) return e;
        } else if (!w.selected.Empty()) {
            e = IsPartHit(w.selected.part) ? RemoveHitPart(view, w.selected)
                                           : DeselectShapeInView(view, w.selected.shape, true);
            if (e) return e;
            // Extending toggles: having removed the selected hit, the same click must not also add
            // the shape found beneath it.
            unselected = PointHit{};
        }
    }
    if (!unselected.Empty()) {
        if (!IsPartHit(unselected.part)) {
            e = SelectShapeInView(view, unselected.shape, true);
        } else if ((e = AddHitPart(view, unselected)) == 1) {
            e = 0;  // its shape is not selected: nothing to add to
        }
    }
    Finish(view);
    return e;
}

ErrorCode ClickSelect(DrawingViewRecord* view, WORD keys, POINT point) {
    if (!HasView(view)) return Fail(kErrNoSelection, __LINE__);
    SelectRequest r;
    RequestAt(view, keys, point, &r);
    ErrorCode e = 0;
    // Ctrl picks geometry parts, but Shift wins if both are down and the click then extends as
    // usual.
    if ((view->toolMode & kGeometryToolBits) && (keys & kKeyCtrl) && !(keys & kKeyShift)) {
        r.mode = kSelectPart;
        e = ClearPartSelectionInView(view, 0xFFFF);
    }
    if (!e) e = PointSelect(view, r);
    // After a failure the selection may be half changed, so it is reset instead of being left in
    // that state.
    if (e) ResetSelection(view);
    return e;
}

// Keeps the selection if the point meets anything already selected: with three shapes selected, a
// click on one leaves all three. Otherwise an unselected hit directly on the page is selected,
// added to the others with Shift and replacing them without it.
ErrorCode ContextClickSelect(DrawingViewRecord* view, WORD keys, POINT point) {
    if (!HasView(view)) return Fail(kErrNoSelection, __LINE__);
    SelectRequest r;
    RequestAt(view, keys, point, &r);
    SelectionWalk w;
    ErrorCode e = RunPointHitWalk(view, r, &w);
    if (!e && !w.unselected.Empty() && w.unselected.parent == view->shownSheetId && w.selected.Empty()) {
        if (r.mode != kSelectExtend) e = ClearSelection(view, 0);
        if (!e) e = SelectShapeInView(view, w.unselected.shape, true);
    }
    if (e) ResetSelection(view);
    return e;
}

// Reports the shape at the point, selecting it if need be; 0xFFFF in *shape means none, or a
// failure. A selected hit is returned with the selection untouched, and it may be a member of a
// selected group.
ErrorCode SelectAtPoint(DrawingViewRecord* view, INT x, INT y, WORD* shape) {
    *shape = 0xFFFF;
    if (!HasView(view)) return Fail(kErrNoSelection, __LINE__);
    SelectRequest r;
    RequestAt(view, IsShiftDown() ? kKeyShift : 0, POINT{x, y}, &r);
    SelectionWalk w;
    ErrorCode e = RunPointHitWalk(view, r, &w);
    if (!e && !w.selected.Empty()) {
        *shape = w.selected.shape;
        return 0;
    }
    if (!e && !w.unselected.Empty() && w.unselected.parent == view->shownSheetId) {
        // A text tool replaces the selection even with Shift down, as in PointSelect.
        if (r.mode == kSelectReplace || (view->toolMode & kTextTools)) e = ClearSelection(view, 0);
        if (!e) e = SelectShapeInView(view, w.unselected.shape, true);
        if (!e) *shape = w.unselected.shape;
    }
    RefreshBarsAtIdle();
    if (e) {
        *shape = 0xFFFF;
        ResetSelection(view);
    }
    return e;
}
