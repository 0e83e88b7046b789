/*
 * Works out what the pointer is over and records it in the view record, which the testers share.
 * UpdateToolHit stores the device point in view->hitPoint, clears view->hitKind, then tries
 * vertices, handles and shapes in that order; a later tester runs only while hitKind is still
 * zero. Vertices and handles come from the outline cache, where the nearest candidate wins. Shapes
 * come from a walk that stops at the first hit, with callbacks that share one HitWalk. A handle or
 * vertex hit also moves hitPoint onto the point found, so code that needs the original press must
 * save it first.
 */
#include "drawwin/tools/tool_hit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "controlbars/popup_tip.h"
#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "drawwin/select/outline_entry.h"
#include "drawwin/select/vertex_records.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/shape_grid_index.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/functions/point_functions.h"
#include "formula/recalc/cell_text.h"
#include "geometry/shapes/shape_walk.h"
#include "model/glue/connection_points.h"
#include "model/services/shape_services.h"
#include "model/shapes/selection_blocks.h"
#include "render/hit_testing.h"
#include "render/render_cache.h"
#include "render/render_context.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "ui/program_cursors.h"

namespace {

constexpr WORD kKeyShift = 4, kKeyCtrl = 8;
constexpr WORD kHandleToolMask = 0x2FF;  // pointer, geometry, rectangle, ellipse, connector, stamp
constexpr WORD kTextToolMask = kToolBitText | kToolBitTextBlock;
constexpr WORD kGuideRow = 7;
constexpr WORD kLockTextEdit = 0x800;
// A candidate is tested against a half-open box: with the pointer at x = 100, a handle at 96 to
// 103 counts and one at 104 does not.
constexpr int kHandleHalf = 4, kMiddleRule = 16, kHitTolerance = 2;

bool CtrlShift(WORD keys) { return (keys & (kKeyCtrl | kKeyShift)) == (kKeyCtrl | kKeyShift); }
bool IsGeometryTool(WORD tools) { return (tools & kGeometryToolMask) != 0; }
bool IsTextTool(WORD tools) { return (tools & kTextToolMask) != 0; }
// The connector tool shows points regardless of connectDisplay; the connection point tool depends
// on it.
bool PointsShown(const DrawingViewRecord* v) {
    return (v->toolMode & kToolBitConnector) || ((v->toolMode & kToolBitConnectionPoint) && v->connectDisplay);
}
// A view with no selection block, or one whose header cannot be had, counts as empty.
bool SelectionEmpty(DrawingViewRecord* view) {
    const SelectionHeader* h = view->selectionRef ? SelectionHeaderOf(view->selectionRef) : nullptr;
    return !h || h->topItems == 0;
}
// The shown bit is required, and either the member or the locked bit vetoes it.
bool Shown(BYTE flags) { return (flags & kHandleShown) && !(flags & (kHandleMember | kHandleLocked)); }
LONG Square(LONG v) { return v * v; }

// A newCursor of 0 keeps the caller's cursor, as the connection copy hit does.
void SetHit(DrawingViewRecord* view, WORD kind, WORD* cursor, WORD newCursor) {
    view->hitKind = kind;
    if (newCursor) *cursor = newCursor;
}

// The current master of the stamp tool: 0 none, 1 a single shape, 2 other.
int StampMaster(const DrawingViewRecord* view) {
    if (!(view->toolMode & kToolBitStamp)) return 0;
    const ShapeEditingServices* s = ShapeEditing();
    if (!s || !s->GetCurrentMasterSelection) return 0;
    const CurrentMasterSelection m = s->GetCurrentMasterSelection();
    // No master window gives 0, so BodyHit falls through to copy or move.
    if (!m.window) return 0;
    return (m.kindWord & 1) ? 1 : 2;
}

// The body kinds: stamp, copy (Ctrl) or move.
void BodyHit(DrawingViewRecord* view, WORD keys, bool selected, WORD* cursor) {
    // A selected shape is never stamped on: its stamp value is forced to 0, so it can still be
    // moved or copied with the stamp tool.
    const int stamp = selected ? 0 : StampMaster(view);
    if (stamp == 1) return SetHit(view, kHitStampSingle, cursor, 10015);
    if (stamp == 2) return SetHit(view, kHitStampGroup, cursor, 10016);
    if (keys & kKeyCtrl) {
        if ((view->toolMode & kToolBitConnectionPoint) && view->connectDisplay) return SetHit(view, kHitConnectionCopy, cursor, 0);
        return SetHit(view, kDragCopyShapes, cursor, kCursorCopy);
    }
    SetHit(view, kDragMoveShapes, cursor, kCursorMove);
}

// The choice of kind matters later: HitShapes looks up the nearest point for kHitConnectionPoint,
// but not for kHitConnector.
void ConnectionHit(DrawingViewRecord* view, WORD* cursor) {
    if (view->toolMode & kToolBitConnector) SetHit(view, kHitConnector, cursor, 10028);
    else SetHit(view, kHitConnectionPoint, cursor, kCursorPoint);
}

// --- handles --------------------------------------------------------------------

struct HandleBest {
    // Squared distance. The handle box allows offsets of at most 4 on each axis, so at most 16 +
    // 16 = 32, and the first candidate inside it beats this start value.
    LONG distance = 256;
    WORD shape = 0;
    int index = -1;  // handle index; -1 none
    // When set, index stays -1 and controlRow names the hit instead.
    bool control = false;
    WORD controlRow = 0;
    BYTE cursorByte = 0;
    POINT at{};
};

// Looks through the control handle records stored as children of one outline entry and keeps the
// nearest in best, which carries over from entry to entry.
void ConsiderControls(DrawingViewRecord* view, BlockRef* entryRef, WORD shape, HandleBest* best) {
    const POINT p = view->hitPoint;
    BlockRef* child = nullptr;
    for (ErrorCode s = OpenBlockStep(entryRef, &child, 0, kStepFirst); s == 0; s = StepBlockRef(child, kStepNext)) {
        if (child->type != kControlHandleType) continue;
        ControlHandleRecord c;
        std::memcpy(&c, child->address, sizeof c);
        if (!Shown(c.flags)) continue;
        if (c.x < p.x - kHandleHalf || c.x >= p.x + kHandleHalf || c.y < p.y - kHandleHalf || c.y >= p.y + kHandleHalf)
            continue;
        const LONG d = Square(c.x - p.x) + Square(c.y - p.y);
        // Strictly nearer wins, so on a tie the earlier candidate stays. HitHandles calls this
        // before ConsiderHandles, which lets a control beat a size handle of the same shape at
        // equal distance.
        if (d < best->distance) *best = {d, shape, -1, true, c.row, 0, POINT{c.x, c.y}};
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
}

void ConsiderHandles(DrawingViewRecord* view, const OutlineCacheEntry& e, HandleBest* best) {
    const POINT p = view->hitPoint;
    // The middle is halfway between the two ends of a 1D shape or two opposite corners of a 2D
    // one, which holds for a rotated shape as well.
    const HandleRecord& a = e.handles[e.oneD ? kHandleLeft : kHandleLowerLeft];
    const HandleRecord& b = e.handles[e.oneD ? kHandleRight : kHandleUpperRight];
    const LONG cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
    const bool nearMiddle = std::abs(p.x - cx) <= kMiddleRule && std::abs(p.y - cy) <= kMiddleRule;
    const LONG middle = Square(cx - p.x) + Square(cy - p.y);
    // Counting down with a strict comparison gives the handle with the higher index the tie.
    for (int i = kHandleCount - 1; i >= 0; --i) {
        const HandleRecord& h = e.handles[i];
        if (!Shown(h.flags)) continue;
        if (h.x < p.x - kHandleHalf || h.x >= p.x + kHandleHalf || h.y < p.y - kHandleHalf || h.y >= p.y + kHandleHalf)
            continue;
        const LONG d = Square(h.x - p.x) + Square(h.y - p.y);
        // With the middle at (100,100) and a handle at (103,100), a pointer at (101,100) has
        // middle = 1 and d = 4, so the handle is passed over. At (102,100) they are 4 and 1, and
        // the handle is taken.
        if (nearMiddle && middle < d) continue;  // small shapes are grabbed by their middle
        if (d < best->distance) *best = {d, e.shape, i, false, 0, h.cursor, POINT{h.x, h.y}};
    }
}

// --- shapes ---------------------------------------------------------------------

struct HitWalk {
    // Must stay the first member: WalkOf casts the walk record's address back to the whole
    // HitWalk.
    ShapeWalkRecord walk;
    DrawingViewRecord* view;
    WORD keys;
    WORD* cursor;
    PageRect square;  // page, top above bottom
    BlockRef* level;  // the selection level the walk is in
    bool memberHit;
};

HitWalk* WalkOf(ShapeWalkRecord* w) { return reinterpret_cast<HitWalk*>(w); }

// A hit ends the walk on its shape.
ErrorCode Found(HitWalk* w, WORD shape) {
    // Returning 0 keeps a hit apart from an error; the stop flag is what ends the walk.
    w->view->hitShape = shape;
    w->walk.stop = 1;
    return 0;
}
// Groups, guides and foreign objects are not for the geometry and text tools.
bool ShapesOnly(const DrawingViewRecord* v) { return IsGeometryTool(v->toolMode) || IsTextTool(v->toolMode); }

// Looks the shape up at the current selection level. With no level the answer is 0, so the shape
// is treated as unselected. Callers take bit 1 as selected and use bits 2 and 16 to choose which
// tests to run.
int Answer(HitWalk* w, WORD shape, WORD rowType) {
    return w->level ? FindSelectionItemById(w->level, shape, rowType) : 0;
}

// Render-cache hit bits of the shape at the hit point.
WORD Test(HitWalk* w, WORD shape, WORD bits) {
    // Goes in as the bits to test and comes back as the bits hit. A failed test counts as a miss,
    // so one bad shape does not end the search.
    WORD kinds = bits;
    DrawingViewRecord* v = w->view;
    if (HitTestShape(&v->render, v->hitPoint.x, v->hitPoint.y, shape, v->shownSheetId, v->shownSheetRef, kHitTolerance,
                     &kinds) != 0) {
        ClearErrorTrace();
        return 0;
    }
    return kinds;
}

// If the shape has no selection item the result is 0, meaning no locks.
WORD LockBits(DrawingViewRecord* view, WORD shape) {
    BlockRef* item = nullptr;
    WORD bits = 0;
    if (GetSelectionItem(view->selectionRef, &item, shape) == 0 && item) bits = SelectionItemOf(item)->lockBits;
    else ClearErrorTrace();
    if (item) ReleaseSelectionItem(&item);
    return bits;
}

// Returns 1 to leave a shape out and 0 to let it reach its callback. HitShapes calls it directly
// for the selected items.
DWORD Filter(WORD shape, WORD rowType, WORD parent, void* context) {
    HitWalk* w = static_cast<HitWalk*>(context);
    DrawingViewRecord* v = w->view;
    // Guides count only directly on the shown sheet, and only while guides are displayed.
    if (rowType == kMemberGuide && (parent != v->shownSheetId || !v->guideDisplay)) return 1;
    if (v->textEditWindow && shape == v->textEditShapeId) return 1;
    bool hidden = false;
    double culled[4];
    // A shape is dropped as hidden only if the lookup succeeds; if it fails, the rectangle test
    // below decides.
    if (GetCachedShapeCulling(v->render.renderCache, shape, kLayerStateVisible, &hidden, culled) == 0 && hidden) return 1;
    PageRect r{};
    if (GetCachedShapeRect(v, shape, rowType, &r) != 0) {
        ClearErrorTrace();
        return 1;
    }
    // The cached rectangle may have its top and bottom in either order, so they are sorted before
    // the comparison.
    const double top = std::max(r.top, r.bottom), bottom = std::min(r.top, r.bottom);
    const PageRect& s = w->square;
    // The comparisons are strict, so a rectangle that just touches the square is kept.
    return (r.right < s.left || r.left > s.right || top < s.bottom || bottom > s.top) ? 1 : 0;
}

// The tool decides which bits to request, and the bits that come back decide the hit kind.
// Returning 0 without Found lets the walk go on to the next shape.
ErrorCode OnShape(SheetCursor*, WORD shape, ShapeWalkRecord* walk) {
    HitWalk* w = WalkOf(walk);
    DrawingViewRecord* v = w->view;
    const WORD tools = v->toolMode;
    const int answer = Answer(w, shape, kMemberShape);
    WORD bits;
    if (IsGeometryTool(tools)) {
        // Geometry tools consider only shapes whose answer has bit 16, and none while Ctrl and
        // Shift are both down.
        if (!(answer & 16) || CtrlShift(w->keys)) return 0;
        bits = 16;
    } else if (IsTextTool(tools)) {
        if (LockBits(v, shape) & kLockTextEdit) return 0;
        // 40 is 32 + 8: a selected shape is also tested for bit 32, which the chain below reports
        // as a text block hit.
        bits = (answer & 1) ? 40 : 8;
    } else {
        // 31 is 15 + 16, so bit 16 is requested only where the selection answer has it. Bit 64
        // asks for connection points when they are shown.
        bits = (answer & 16) ? 31 : 15;
        if (PointsShown(v)) bits |= 64;
    }
    const WORD hit = Test(w, shape, bits);
    // The order of the tests is the priority: text comes before a connection point, and that
    // before the body. A result of 1 or 4 alone continues to the next shape, while 9 (8 + 1) is a
    // body hit for the pointer tool.
    if (hit & 32) SetHit(v, kHitOverTextBlock, w->cursor, 10025);
    else if ((tools & kToolBitTextBlock) && (hit & 8)) SetHit(v, kHitOverTextBlock, w->cursor, 10025);
    else if ((tools & kToolBitText) && (hit & 8)) SetHit(v, kHitOverText, w->cursor, 10051);
    else if (hit & 64) ConnectionHit(v, w->cursor);
    else if (hit == 0 || hit == 1 || hit == 4) return 0;  // the box alone is no hit
    else BodyHit(v, w->keys, answer & 1, w->cursor);
    return Found(w, shape);
}

ErrorCode OnGroup(SheetCursor*, WORD group, ShapeWalkRecord* walk) {
    HitWalk* w = WalkOf(walk);
    DrawingViewRecord* v = w->view;
    if (ShapesOnly(v)) return 0;
    const int answer = Answer(w, group, kMemberGroup);
    // With bit 16 set and bit 2 clear, the group is first tested as one selected object. If that
    // misses, the members are still walked below.
    if ((answer & 16) && !(answer & 2)) {
        const WORD hit = Test(w, group, PointsShown(v) ? 16 | 64 : 16);
        if (hit & 64) ConnectionHit(v, w->cursor);
        else if (hit) BodyHit(v, w->keys, true, w->cursor);
        if (hit) return Found(w, group);
    }
    // With bit 2 set, the group is neither tested as a whole nor entered.
    if (answer & 2) return 0;
    BlockRef* level = w->level;
    BlockRef* item = nullptr;
    if (level && FindSelectionItem(level, kMemberGroup, group, &item) != 0) ClearErrorTrace();
    // Members look up their selection state under this group's own item. A group without an item
    // gives a null level, so Answer returns 0 for its members.
    w->level = item;
    const ErrorCode e = WalkSheetShapes(v->shownSheetRef, group, 0, walk);
    // The outer level is put back before the item is released, so level does not point at a
    // released block and the group's siblings are looked up in the right place.
    w->level = level;
    if (item) ReleaseBlock(&item, nullptr, 0);
    // A member of a selected group need not be selected itself, so BodyHit may have chosen a stamp
    // kind for it. The group's selection overrides that with copy or move.
    if (walk->stop && (answer & 1) && (v->toolMode & kToolBitStamp)) {
        if (w->keys & kKeyCtrl) SetHit(v, kDragCopyShapes, w->cursor, kCursorCopy);
        else SetHit(v, kDragMoveShapes, w->cursor, kCursorMove);
    }
    return e;
}

ErrorCode OnGuide(SheetCursor*, WORD guide, ShapeWalkRecord* walk) {
    HitWalk* w = WalkOf(walk);
    DrawingViewRecord* v = w->view;
    // Also checked here, although Filter tests the guide display too.
    if (ShapesOnly(v) || !v->guideDisplay) return 0;
    SheetCursor c;
    InitSheetCursor(&c, v->shownSheetRef, 0);
    BYTE row[24] = {};
    ErrorCode e = SeekSheet(&c, guide);
    if (!e) e = GetRowWithInheritance(&c, kSectionSingleRows, kGuideRow, row, sizeof row, nullptr, nullptr);
    // Released before the error check so that both outcomes give the cursor back.
    ReleaseSheetCursor(&c);
    if (e) {
        ClearErrorTrace();
        return 0;
    }
    double gx, gy;
    WORD flags;
    // Each number follows a one-byte prefix: x at 1 to 8, y at 10 to 17, the flags at 18. The
    // numbers are therefore unaligned and must be read with memcpy.
    std::memcpy(&gx, row + 1, 8);
    std::memcpy(&gy, row + 10, 8);
    std::memcpy(&flags, row + 18, 2);
    const WORD axes = flags & 0xC00;
    if (axes == 0) return 0;
    // A guide with both axis bits is a point, so its rectangle alone is not precise enough. It
    // gets a box a quarter of a logical inch wide: at 96 pixels per inch, 24 pixels, 12 on each
    // side.
    if (axes == 0xC00) {
        double bx = 0, by = 0;
        DeviceLengthToPageX(&v->render, rsvd_appcb.ScreenLogPixelsX / 4, &bx);
        DeviceLengthToPageY(&v->render, rsvd_appcb.ScreenLogPixelsY / 4, &by);
        // Converted lengths can be negative where the page and device axes run opposite ways,
        // hence fabs before halving.
        bx = std::fabs(bx) / 2, by = std::fabs(by) / 2;
        const PageRect& s = w->square;
        if (s.right < gx - bx || s.left > gx + bx || s.bottom > gy + by || s.top < gy - by) return 0;
    }
    BodyHit(v, w->keys, Answer(w, guide, kMemberGuide) & 1, w->cursor);
    // Set after BodyHit, so a guide with one axis bit shows its own cursor even for a copy or
    // stamp hit. The hit kind stays as BodyHit chose it.
    if (axes == 0x800) *w->cursor = 10003;
    else if (axes == 0x400) *w->cursor = 10004;
    return Found(w, guide);
}

ErrorCode OnForeign(SheetCursor*, WORD shape, ShapeWalkRecord* walk) {
    HitWalk* w = WalkOf(walk);
    DrawingViewRecord* v = w->view;
    if (ShapesOnly(v)) return 0;
    // There is no body test for these objects: one that passed Filter's rectangle check is a hit.
    // A connection point comes first, then crop panning of a selected object, then the body.
    const bool selected = Answer(w, shape, kMemberForeign) & 1;
    if (PointsShown(v) && (Test(w, shape, 64) & 64)) ConnectionHit(v, w->cursor);
    else if ((v->toolMode & kToolBitCrop) && selected) SetHit(v, kHitCropPan, w->cursor, 10027);
    else BodyHit(v, w->keys, selected, w->cursor);
    return Found(w, shape);
}

void InitWalk(HitWalk* w, DrawingViewRecord* view, WORD keys, POINT hitPoint, WORD* cursor) {
    // Zeroing clears the stop flag, without which the walk could end before its first shape.
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    // The walk stops at its first hit, so going backward gives the later of two overlapping shapes
    // precedence.
    w->walk.direction = kWalkBackward;
    w->walk.shape = OnShape;
    w->walk.group = OnGroup;
    w->walk.guide = OnGuide;
    w->walk.foreign = OnForeign;
    w->walk.filter = Filter;
    // Points back at this very object, so a HitWalk must not be copied or moved once it is set up.
    w->walk.filterContext = w;
    w->view = view;
    w->keys = keys;
    w->cursor = cursor;
    w->level = view->selectionRef;
    DevicePointToPageSquare(&view->render, &hitPoint, &w->square);
    // Filter and OnGuide compare against this square on the understanding that top is not below
    // bottom.
    if (w->square.top < w->square.bottom) std::swap(w->square.top, w->square.bottom);
}

// --- vertices -------------------------------------------------------------------

// Role bits of the nine handles as shape-level candidates.
constexpr WORD kRoles2D[kHandleCount] = {6, 10, 9, 5, 4, 8, 2, 1, 64};
// Entries 0 to 3, whose 2D roles are sums such as 6 = 4 + 2, have no role here. Entries 4 and 5
// carry 16 and 32 instead of 4 and 8.
constexpr WORD kRoles1D[kHandleCount] = {0, 0, 0, 0, 16, 32, 2, 1, 64};
constexpr BYTE kRowClassHandle = 104, kRowClassGeometry = 108;
constexpr WORD kCodeShapeHandle = 157;
constexpr WORD kRowFirst = 32, kRowLast = 64, kRowNoEnds = 0x400;

struct VertexBest {
    bool found = false;
    bool preferred = false;
    // Squared, so the reach is 8 units. A point exactly 8 away along one axis has d = 64 and is
    // accepted only if preferred, because only preferred candidates may equal the best.
    LONG distance = 64;
    WORD shape = 0xFFFF;
    BYTE rowClass = 0;
    WORD code = 0;
    WORD row = 0;
    WORD flags = 0xFFFF;
    WORD role = 0;
    POINT at{};
};

// A marked or row-end point of role 2 keeps its place against later ties: Consider then ignores
// their preference, and they must be strictly nearer.
bool Locks(const VertexBest& b) { return b.found && b.role == 2 && (b.flags & (2 | kRowFirst | kRowLast)); }

void Consider(VertexBest* best, POINT p, POINT at, bool preferred, WORD shape, BYTE rowClass, WORD code, WORD row,
              WORD flags, WORD role) {
    if (Locks(*best)) preferred = false;
    const LONG d = Square(at.x - p.x) + Square(at.y - p.y);
    // If the best is at 9, a preferred candidate at 9 replaces it and an ordinary one needs 8 or
    // less.
    if (preferred ? d > best->distance : d >= best->distance) return;
    *best = {true, preferred, d, shape, rowClass, code, row, flags, role, at};
}

// 0 means the record is no vertex; WalkVertexRecords skips it without giving it a row number.
constexpr WORD CodeOfType(WORD type) {
    switch (type) {
    case kVertexStartType: return 138;
    case kVertexLineType: return 139;
    case kVertexArcType: return 140;
    case kVertexEllipticalType: return 144;
    case kVertexKnotType: return 165;
    case kVertexSplineStartType: return 166;
    default: return 0;
    }
}

// Recurses into geometry sections. The row counter is passed by pointer, so numbering runs on
// across all sections of one shape.
void WalkVertexRecords(DrawingViewRecord* view, BlockRef* parent, WORD shape, bool ctrl, VertexBest* best, WORD* row) {
    const POINT p = view->hitPoint;
    BlockRef* c = nullptr;
    for (ErrorCode s = OpenBlockStep(parent, &c, 0, kStepFirst); s == 0; s = StepBlockRef(c, kStepNext)) {
        if (c->type == kGeometrySectionRecordType) {
            WalkVertexRecords(view, c, shape, ctrl, best, row);
            continue;
        }
        const WORD code = CodeOfType(c->type);
        if (!code) continue;
        // Counted before the hidden test, so hidden vertices keep their numbers and the rows after
        // them do not shift.
        const WORD index = (*row)++;
        WORD flags;
        std::memcpy(&flags, c->address, 2);
        VertexPoint v;
        std::memcpy(&v, c->address + 2, sizeof v);
        if (flags & 0x80) continue;  // hidden
        Consider(best, p, POINT{v.x, v.y}, (flags & (2 | kRowFirst | kRowLast)) != 0, shape, kRowClassGeometry, code,
                 index, flags, 2);
        // Only the pencil tool can take hold of the points below.
        if (!(view->toolMode & kToolBitPencil)) continue;
        if (c->type == kVertexLineType || c->type == kVertexArcType || c->type == kVertexEllipticalType) {
            VertexPoint second;
            // The second point lies directly after the first, which itself follows the two flag
            // bytes.
            std::memcpy(&second, c->address + 2 + sizeof(VertexPoint), sizeof second);
            Consider(best, p, POINT{second.x, second.y}, (flags & 4) != 0, shape, kRowClassGeometry, code, index,
                     flags, 4);
        }
        if (c->type == kVertexEllipticalType && (flags & kVertexEccentricityShown)) {  // only where shown
            VertexEllipticalRecord e;
            std::memcpy(&e, c->address, sizeof e);
            for (int k = 0; k < 2; ++k) {
                // The role values 8 and 16 are also the flag bits that make each point preferred.
                // Ctrl makes both preferred, so they can win ties.
                const WORD role = k ? 16 : 8;
                Consider(best, p, POINT{e.eccentricity[k].x, e.eccentricity[k].y}, ctrl || (flags & role), shape,
                         kRowClassGeometry, code, index, flags, role);
            }
        }
    }
    if (c) ReleaseBlock(&c, nullptr, 0);
}

}  // namespace

// Needs view->hitPoint in device coordinates. When nothing is near, it returns 0 with the view and
// cursor unchanged, so callers look at hitKind rather than at the result.
ErrorCode HitHandles(DrawingViewRecord* view, WORD* cursor) {
    if (!view || !view->outlineCacheRef) return 0;
    HandleBest best;
    BlockRef* e = nullptr;
    for (ErrorCode s = OpenBlockStep(view->outlineCacheRef, &e, 0, kStepLast); s == 0; s = StepBlockRef(e, kStepPrevious)) {
        const OutlineCacheEntry* entry = OutlineEntryOf(e);
        if (!entry || entry->rowType == kMemberGuide) continue;
        if (view->textEditWindow && entry->shape == view->textEditShapeId) continue;
        // The copy stays valid for both tests, whatever stepping through the child blocks does to
        // the entry's memory.
        const OutlineCacheEntry copy = *entry;
        ConsiderControls(view, e, copy.shape, &best);
        ConsiderHandles(view, copy, &best);
    }
    if (e) ReleaseBlock(&e, nullptr, 0);
    if (!best.control && best.index < 0) return 0;
    view->hitShape = best.shape;
    if (best.control) {
        // Unlike a size handle, a control leaves hitPoint at the pointer. Its row goes into
        // hitPart, where UpdateHoverTip reads it.
        view->hitKind = kHitControlHandle;
        view->hitPart = best.controlRow;
        *cursor = kCursorPoint;
        return 0;
    }
    view->hitPart = static_cast<WORD>(best.index);
    // The hit point moves onto the handle itself. The cursor is 10000 plus the handle's byte, so a
    // byte of 2 gives 10002, the value of kCursorPoint.
    view->hitPoint = best.at;
    *cursor = static_cast<WORD>(10000 + best.cursorByte);
    const WORD tools = view->toolMode;
    // The first matching tool group decides. For a tool in none of them hitKind keeps its value,
    // and UpdateToolHit goes on to the shapes if it is zero.
    if (tools & kHandleToolMask) view->hitKind = kDragSizeHandle;
    else if (IsTextTool(tools)) view->hitKind = best.cursorByte == kCursorRotate ? kHitTextRotate : kHitTextHandle;
    else if (tools & kToolBitRotation)
        view->hitKind = best.index == kHandlePin ? kHitRotationPin
                        : best.cursorByte == kCursorRotate ? kHitRotationHandle
                                                           : kDragSizeHandle;
    else if (tools & kToolBitCrop) view->hitKind = kHitCropHandle;
    return 0;
}

// view->hitPoint must hold the same point as the argument: Test reads the view's copy, while the
// search square is built from the argument.
ErrorCode HitShapes(DrawingViewRecord* view, WORD keys, bool selectedOnly, POINT hitPoint, WORD* cursor) {
    if (!view || !view->shownSheetRef) return 0;
    HitWalk w;
    InitWalk(&w, view, keys, hitPoint, cursor);
    ErrorCode e = 0;
    if (!selectedOnly) {
        e = WalkShapesMeeting(view, w.square, &w.walk);
    } else if (view->selectionRef) {
        BlockRef* c = nullptr;
        for (ErrorCode s = OpenBlockStep(view->selectionRef, &c, 0, kStepFirst); s == 0 && !w.walk.stop;
             s = StepBlockRef(c, kStepNext)) {
            if (c->type != kSelectionItemType) continue;
            const SelectionItem* i = SelectionItemOf(c);
            // Opened groups and items inside a group are not tested as objects of their own here.
            if (!i || (i->flags & (kItemOpenedGroup | kItemInside))) continue;
            // Passing the shown sheet as parent satisfies the top-level condition that Filter puts
            // on guides.
            if (Filter(i->sheet, i->sheetType, view->shownSheetId, &w)) continue;
            ShapeWalkCallback cb = i->sheetType == kMemberGroup ? w.walk.group
                                   : i->sheetType == kMemberGuide ? w.walk.guide
                                   : i->sheetType == kMemberForeign ? w.walk.foreign
                                                                    : w.walk.shape;
            // The callbacks do not use their cursor argument, so null will do. The first error is
            // kept and the loop goes on to the other items.
            if (ErrorCode r = cb(nullptr, i->sheet, &w.walk); r && !e) e = r;
        }
        if (c) ReleaseBlock(&c, nullptr, 0);
    }
    // The result is not checked, since a failure leaves hitConnection at kNoConnection.
    if (view->hitKind == kHitConnectionPoint) FindNearestConnection(view, view->hitShape, hitPoint, &view->hitConnection);
    return e;
}

ErrorCode FindNearestConnection(DrawingViewRecord* view, WORD shape, POINT hitPoint, WORD* index) {
    *index = kNoConnection;
    double px = 0, py = 0, x = 0, y = 0;
    DeviceToPage(&view->render, hitPoint.x, hitPoint.y, &px, &py);
    // The page point is brought into the shape's own coordinates, in which the connection cells
    // are compared.
    if (ErrorCode e = MapPointBetweenShapes(&x, &y, px, py, view->shownSheetId, shape, view->shownSheetRef)) return e;
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ErrorCode e = SeekSheet(&c, shape);
    double best = INFINITY;
    for (WORD row = 0; !e; ++row) {
        BYTE cells[64] = {};
        // Rows are read from 0 until one fails. That failure is the normal end of the list, which
        // is why the error trace is cleared below.
        if (GetRowWithInheritance(&c, kSectionConnections, row, cells, sizeof cells, nullptr, nullptr) != 0) break;
        double cx, cy;
        std::memcpy(&cx, cells + 1, 8);
        std::memcpy(&cy, cells + 10, 8);
        const double d = (cx - x) * (cx - x) + (cy - y) * (cy - y);
        // A strict comparison keeps the lowest row among points equally near.
        if (d < best) best = d, *index = row;
    }
    ClearErrorTrace();
    ReleaseSheetCursor(&c);
    return 0;
}

ErrorCode HitVertices(DrawingViewRecord* view, WORD keys, WORD* cursor) {
    if (!view) return 0;
    // The press point, in window coordinates: where a drag begun here starts
    // its line or arc, whatever the walk below moves the hit point onto.
    const POINT press = view->hitPoint;
    DeviceToWindow(view, &press, &view->lastHitPoint);
    if (!view->outlineCacheRef) return 0;
    const bool ctrl = keys & kKeyCtrl;
    // Cleared before the search so that a miss leaves no shape or vertex from an earlier call.
    view->hitShape = 0xFFFF;
    view->hitSection = 0xFF;
    view->hitConnection = kNoConnection;
    view->hitPart = 0;
    view->hitFlags = 0xFFFF;
    view->bestDistance = 64;
    VertexBest best;
    BlockRef* e = nullptr;
    for (ErrorCode s = OpenBlockStep(view->outlineCacheRef, &e, 0, kStepFirst); s == 0; s = StepBlockRef(e, kStepNext)) {
        const OutlineCacheEntry* entry = OutlineEntryOf(e);
        if (!entry) continue;
        const OutlineCacheEntry copy = *entry;
        // Groups and guides contribute no handles here, though their vertex records are still
        // walked.
        if (copy.rowType == kMemberShape || copy.rowType == kMemberForeign)
            for (int i = 0; i < kHandleCount; ++i) {
                const HandleRecord& h = copy.handles[i];
                if (!Shown(h.flags)) continue;
                const WORD role = copy.oneD ? kRoles1D[i] : kRoles2D[i];
                // A selected end carries its role as flags, so a role 2 handle passes Locks and
                // the marked vertex test below just as a geometry row does.
                const WORD flags = (h.flags & kHandleSelectedEnd) ? role : 0;
                Consider(&best, press, POINT{h.x, h.y}, (h.flags & kHandleSelectedEnd) != 0, copy.shape,
                         kRowClassHandle, kCodeShapeHandle, 3, flags, role);
            }
        WORD row = 0;
        WalkVertexRecords(view, e, copy.shape, ctrl, &best, &row);
    }
    if (e) ReleaseBlock(&e, nullptr, 0);
    if (best.found) {
        view->hitShape = best.shape;
        view->hitRowClass = best.rowClass;
        view->hitRowType = best.code;
        // Stored counting from one: geometry row 0 becomes 1.
        view->hitConnection = static_cast<WORD>(best.row + 1);
        view->hitFlags = best.flags;
        view->hitPart = best.role;
        // Fits a WORD, since no accepted distance exceeds 64.
        view->bestDistance = static_cast<WORD>(best.distance);
        view->hitPoint = best.at;
        DeviceToPage(&view->render, best.at.x, best.at.y, &view->hitPageX, &view->hitPageY);
    }
    // These keys ask for the primary selected shape whatever vertex is near. UpdateToolHit answers
    // them itself when the selection is empty, so this branch relies on one being present.
    if (CtrlShift(keys)) {
        WORD sheet = 0, type = 0, kind = 0;
        GetPrimarySelectionItem(view->selectionRef, &sheet, &type, &kind);
        const SelectionHeader* h = SelectionHeaderOf(view->selectionRef);
        if (!h || !h->primary) return SetHit(view, kHitZoom, cursor, kCursorZoom), 0;
        view->hitShape = h->primary;
        view->hitKind = kHitGeometryPrimary;
        return 0;
    }
    if (!best.found) return 0;
    const bool vertexRole = best.role & 2;
    auto handlesFirst = [&](WORD kind) {
        const POINT saved = view->hitPoint;
        // HitHandles tests view->hitPoint, which now lies on the vertex, so the press point is put
        // back for it. hitKind is cleared to show whether it found anything; if not, the vertex
        // position is restored.
        view->hitPoint = press;
        WORD c = *cursor;
        view->hitKind = 0;
        HitHandles(view, &c);
        if (view->hitKind) {
            *cursor = c;
            return;
        }
        view->hitPoint = saved;
        SetHit(view, kind, cursor, kCursorPoint);
    };
    if ((best.flags & 2) && vertexRole) {
        // A marked vertex at the end of a row lets a handle under the press win; any other marked
        // vertex is taken at once.
        if (best.flags & (kRowFirst | kRowLast)) handlesFirst(kHitVertex);
        else SetHit(view, kHitVertex, cursor, kCursorPoint);
    } else if ((best.flags & kRowLast) && !(best.flags & kRowNoEnds) && vertexRole) {
        // Tested before the first vertex, so a point flagged as both reports as the last.
        SetHit(view, kHitLastVertex, cursor, 10000);
    } else if ((best.flags & kRowFirst) && !(best.flags & kRowNoEnds) && vertexRole) {
        SetHit(view, kHitFirstVertex, cursor, 10000);
    } else {
        // Role 2 is a vertex, 4 an arc control, and other values such as 8 or 16 a geometry part;
        // a handle under the press still goes first.
        handlesFirst(best.role == 2 ? kHitVertex : best.role == 4 ? kHitArcControl : kHitGeometryPart);
    }
    return 0;
}

void UpdateHoverTip(DrawingViewRecord* view) {
    if (!view) return;
    if (view->hitKind != kHitControlHandle) {
        if (view->tipShape != 0xFFFF || view->tipRow != 0xFFFF) CloseTipPopup();
        view->tipShape = view->tipRow = 0xFFFF;
        return;
    }
    // The tip for this control has already been dealt with, so moving within it does no further
    // work.
    if (view->tipShape == view->hitShape && view->tipRow == view->hitPart) return;
    // Remembered before the prompt is read, so a control with an empty prompt is not looked up
    // again on each mouse move.
    view->tipShape = view->hitShape;
    view->tipRow = view->hitPart;
    char text[128] = {};
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ErrorCode e = SeekSheet(&c, view->hitShape);
    if (!e) e = GetCellTextBuffer(&c, kSectionControls, view->hitPart, kCellCtlPrompt, 0, 0, 0, 0, text, sizeof text);
    ReleaseSheetCursor(&c);
    if (e || !text[0] || !rsvd_appcb.ToolbarShowToolTips) {
        ClearErrorTrace();
        CloseTipPopup();
        return;
    }
    POINT at{};
    DeviceToWindow(view, &view->hitPoint, &at);
    ShowTipPopup(view->viewWindow, rsvd_appcb.ToolbarStyle == 2 ? 7 : 6, nullptr, false);
    // Placed 17 units below the hit point, which for a control is the pointer's own position.
    UpdateTipPopup(view->viewWindow, text, at.x, at.y + 17, 0, true, true);
}

// Sets the zoom hit without testing anything under the pointer; an inactive window gets no hit and
// the move cursor.
void ShowZoomHit(DrawingViewRecord* view) {
    if (!view) return;
    const bool active = IsActiveDrawingWindow(view->viewWindow);
    view->hitKind = active ? kHitZoom : kHitNothing;
    SetProgramCursor(active ? kCursorZoom : kCursorMove);
    ShowDragStatus(view->hitKind);
}

WORD UpdateToolHit(DrawingViewRecord* view, POINT point, bool selectedOnly, WORD defaultKind, WORD defaultCursor,
                   bool setCursor, WORD keys) {
    if (!view) return kCursorMove;
    WORD cursor = defaultCursor;
    if (!IsActiveDrawingWindow(view->viewWindow)) {
        // An inactive window reports nothing at all, not even the caller's default kind.
        view->hitKind = kHitNothing;
        cursor = kCursorMove;
    } else if (CtrlShift(keys) && (!IsGeometryTool(view->toolMode) || SelectionEmpty(view))) {
        // Geometry tools with a selection do not come here, because HitVertices uses these keys to
        // pick the primary shape.
        view->hitKind = kHitZoom;
        cursor = kCursorZoom;
    } else {
        // Must be zero before the testers run, or the result of the last call would block them.
        view->hitKind = kHitNothing;
        WindowToDevice(view, &point, &view->hitPoint);
        if (IsGeometryTool(view->toolMode)) HitVertices(view, keys, &cursor);
        if (!view->hitKind) HitHandles(view, &cursor);
        if (!view->hitKind) HitShapes(view, keys, selectedOnly, view->hitPoint, &cursor);
        // The cursor needs no matching line, as it started out as defaultCursor.
        if (!view->hitKind) view->hitKind = defaultKind;
    }
    if (setCursor) {
        SetProgramCursor(cursor);
        ShowDragStatus(view->hitKind);
    }
    // Reached for misses, zoom and inactive windows too, which is how a tip closes when the
    // pointer leaves its control.
    UpdateHoverTip(view);
    return cursor;
}
