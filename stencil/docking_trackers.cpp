/*
 * Carries the mouse work on stencil sets: picking a bar, dragging a stencil to another place and
 * sizing a docked set. A drag is first resolved to a zone by DragZone, and the release then moves
 * a floating window or transfers the stencil to another set. Sizing runs a proposed rectangle
 * through the set's own negotiation, both while tracking and at the end, so the final size follows
 * the same rules as the feedback.
 */
#include "stencil/docking_trackers.h"

#include <cstdlib>
#include <string>

#include "stencil/docked_stencil_set.h"
#include "stencil/docking_site.h"

namespace {

// Right and bottom are exclusive, so a point on the border between two adjoining zones belongs to
// one of them.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The limit is a square and inclusive: with distance 4 and a press at (100, 100), (104, 96) is
// still within it and (105, 100) is not.
bool WithinDragDistance(POINT press, POINT point, int distance) {
    return std::abs(point.x - press.x) <= distance && std::abs(point.y - press.y) <= distance;
}

}  // namespace

void PickStencilTracker::Init(LONG pressedIndex, LONG activeIndex, CVBDRStencilWindow* set) {
    pressed = pressedIndex;
    active = activeIndex;
    target = set;
    inside = 1;
}

// True only when the pointer enters or leaves the pressed bar, so moves within the same state
// report no change.
bool PickStencilTracker::Move(LONG barUnderPointer) {
    DWORD now = barUnderPointer == pressed ? 1 : 0;
    if (now == inside) return false;
    inside = now;
    return true;
}

ErrorCode PickStencilTracker::End() {
    if (inside && target) return target->Activate(pressed);
    return kErrNone;
}

// Until the pointer has left the drag distance the window's own side is the answer, whatever the
// keys say. After that Control forces floating, and where zones overlap the lowest side wins.
WORD DragZone(POINT press, POINT point, WORD keys, WORD windowSide, const RECT zones[4], int dragDistance) {
    if (WithinDragDistance(press, point, dragDistance)) return windowSide > 3 ? kZoneFloating : windowSide;
    WORD zone = kZoneFloating;
    for (WORD side = 0; side < 4; ++side)
        if (Inside(zones[side], point)) {
            zone = side;
            break;
        }
    return keys & kKeyControl ? kZoneFloating : zone;
}

RECT MovedRect(const RECT& r, POINT press, POINT point) {
    const int dx = point.x - press.x, dy = point.y - press.y;
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

ErrorCode EndStencilDrag(const DragStencilRelease& d) {
    if (WithinDragDistance(d.press, d.point, d.dragDistance) || !d.window || !d.entry) return kErrNone;
    RECT moved = MovedRect(d.windowRect, d.press, d.point);
    const WORD side = d.window->GetSide();
    // A floating window dropped as floating is only moved; no stencil is opened or deleted.
    if (side == kSideFloating && d.zone == kZoneFloating) {
        if (d.window->IsCollapsed()) moved.bottom = moved.top + (d.windowRect.bottom - d.windowRect.top);
        if (const DockedWindowSite* site = d.window->Site())
            if (site->SetWindowRect) site->SetWindowRect(site->self, d.window->SiteId(), moved, d.window->IsCollapsed());
        return kErrNone;
    }
    if (!d.site) return kErrNone;
    const std::string path = d.entry->Path();
    bool hadStencils = true;
    ErrorCode err = kErrNone;
    if (d.zone == kZoneFloating) {
        err = d.site->OpenFloatingStencil(path.c_str(), d.window->GetViewMode(), &moved);
    } else {
        // Must be asked before the insertion, after which the side would always seem to have had
        // stencils. The answer decides on the view mode and the relayout below.
        hadStencils = d.site->SideHasStencils(d.zone);
        CVBDRStencilWindow* there = d.site->GetDockedWindow(d.zone);
        if (!there) return ReportError(kErrOutOfMemory, nullptr, 40);
        if (there == d.window) return kErrNone;  // released on its own set
        // A set that already shows stencils keeps its own view mode; only an empty one takes over
        // that of the source.
        if (!hadStencils) there->SetViewMode(d.window->GetViewMode());
        CVBDRStencilName* added = nullptr;
        err = there->InsertStencil(-1, path.c_str(), &added);
        if (!err) added->Activate();
        else if (!there->HasStencils()) d.site->CloseDockedWindow(d.zone);
    }
    if (err) return err;  // the source set stays as it was
    // Taken out before the delete, so nothing of the release record is read once the source entry,
    // and perhaps its window, is gone.
    StencilDockingSite* site = d.site;
    d.entry->Delete();  // a set losing its last stencil closes
    if (!hadStencils) site->Relayout();
    return kErrNone;
}

WORD MovingEdgeOfSide(WORD side) {
    static constexpr WORD kEdges[4] = {64, 128, 16, 32};
    return side < 4 ? kEdges[side] : 0;
}

// Turns pointer travel into a new rectangle with the opposite edge held still. Edge 16 pulled 30
// to the left on a width of 200 proposes 230; if the set settles on 224, left becomes right minus
// 224. Without a set the proposal stands.
RECT SizeTrackRect(CVBDRStencilWindow* set, WORD edge, const RECT& w, POINT press, POINT point, int m) {
    const LONG width = w.right - w.left, height = w.bottom - w.top;
    const LONG dx = point.x - press.x, dy = point.y - press.y;
    const bool horizontal = edge == 16 || edge == 64;
    const LONG d = horizontal ? dx : dy;
    const bool grows = edge == 64 || edge == 128;  // right and bottom edges grow with d
    const LONG proposal = (horizontal ? width : height) + (grows ? d : -d);
    // 6 means the set grows, 5 that it shrinks, and 7 that the travel is within m either way. The
    // sign of d alone does not tell, as left and top edges grow with negative travel.
    WORD code = 7;
    if (d > m) code = grows ? 6 : 5;
    else if (d < -m) code = grows ? 5 : 6;
    PreferredSizeRecord r{};
    r.proposedWidth = r.width = horizontal ? proposal : width;
    r.proposedHeight = r.height = horizontal ? height : proposal;
    r.ruleX = horizontal ? code : 0;
    r.ruleY = horizontal ? 0 : code;
    if (set) set->NegotiateSize(&r);
    RECT out = w;
    switch (edge) {
        case 16: out.left = w.right - r.width; break;
        case 32: out.top = w.bottom - r.height; break;
        case 64: out.right = w.left + r.width; break;
        default: out.bottom = w.top + r.height; break;
    }
    return out;
}

void EndSizeTrack(CVBDRStencilWindow* set, WORD edge, const RECT& w, POINT press, POINT point, int m) {
    if (!set) return;
    RECT r = SizeTrackRect(set, edge, w, press, point, m);
    // Only the dimension across the dragged edge is stored; the other docked size is left alone.
    if (edge == 16 || edge == 64)
        set->SetDockedWidth(r.right - r.left);
    else
        set->SetDockedHeight(r.bottom - r.top);
}
