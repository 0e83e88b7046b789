/*
 * Works out where a pointer gesture leads and carries out its result. StartStencilDrag takes the
 * set's window rectangle and the four docking zones in screen coordinates, puts a handler node on
 * the window of the press and passes its record to the mouse tracking. OnStencilDrag then opens
 * the pen on show, redraws on each move, closes the pen on leave and turns the end message into a
 * release for EndStencilDrag. Feedback and drop both get their zone from DragZone through Zone.
 * The pick and size functions stand apart from that path and are driven by their callers.
 */
#include "stencil/docking/docking_trackers.h"

#include <cstdlib>
#include <string>

#include "core/base/app_control_block.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/border_manager.h"
#include "shell/tracking/border_window_calls.h"
#include "shell/tracking/floating_frame.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/program_windows.h"
#include "stencil/docking/docked_stencil_set.h"

namespace {

// Right and bottom are exclusive, so an empty rectangle holds no point; StartStencilDrag relies on
// this for sides without a zone.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Each axis is tested on its own and the limit counts as within: with a distance of 3 an offset of
// (3, -3) is still a click, while (4, 0) is a drag.
bool WithinDragDistance(POINT press, POINT point, int distance) {
    return std::abs(point.x - press.x) <= distance && std::abs(point.y - press.y) <= distance;
}

}  // namespace

// If there is no device context or no brush, brush stays 0, which makes Draw do nothing and lets
// End release just what was obtained.
void DragFramePen::Begin() {
    dc = GetDC(0);
    brush = dc ? CreateDragFrameBrush() : 0;
    if (brush) oldBrush = SelectObject(dc, brush);
}

void DragFramePen::End() {
    if (brush) {
        // The old brush goes back first, because GDI does not delete a brush that is still
        // selected into a device context.
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        brush = 0;
    }
    if (dc) ReleaseDC(0, dc);
    // Clearing both handles makes a second End harmless; a drag calls it on leave and again at its
    // end message.
    dc = 0;
}

void DragFramePen::Draw(const RECT& now, const RECT& before, bool erase, bool draw, UINT sides) {
    if (!brush) return;
    const UINT parts = (erase ? kDragFrameOld : 0) | (draw ? kDragFrameNew : 0);
    DrawDragFrame(dc, draw ? &now : nullptr, erase ? &before : nullptr, sides | parts);
}

void PickStencilTracker::Init(LONG pressedIndex, LONG activeIndex, CVBDRStencilWindow* set) {
    pressed = pressedIndex;
    active = activeIndex;
    target = set;
    // The press itself was on the bar, so the gesture starts inside and a first Move over the same
    // bar reports no change.
    inside = 1;
}

// Only crossings are reported. With bar 2 pressed, the bars 2, 3, 4, 2 under the pointer give
// false, true, false, true.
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

// The distance test comes first, so a press that has hardly moved stays on the window's own side
// even with Control down. For overlapping zones the lowest side number wins.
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

// The offset is always taken from the press and applied to the rectangle of that time, so
// successive moves add up no error. A press at (110, 60) and a point at (150, 55) shift the
// rectangle by (40, -5) and keep its size.
RECT MovedRect(const RECT& r, POINT press, POINT point) {
    const int dx = point.x - press.x, dy = point.y - press.y;
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

ErrorCode EndStencilDrag(const DragStencilRelease& d) {
    // A click without a real move changes nothing, nor does a release without a set or an entry,
    // which happens when no stencil is active.
    if (WithinDragDistance(d.press, d.point, d.dragDistance) || !d.window || !d.entry) return kErrNone;
    RECT moved = MovedRect(d.windowRect, d.press, d.point);
    const WORD side = d.window->GetSide();
    // Floating to floating moves the whole window with all its stencils; the entry stays in its
    // set and no document is opened again.
    if (side == kSideFloating && d.zone == kZoneFloating) {
        if (d.window->IsCollapsed()) moved.bottom = moved.top + (d.windowRect.bottom - d.windowRect.top);
        if (const DockedWindowSite* site = d.window->Site())
            if (site->SetWindowRect) site->SetWindowRect(site->self, d.window->SiteId(), moved, d.window->IsCollapsed());
        return kErrNone;
    }
    const DockedWindowSite* site = d.site;
    if (!site || !site->OpenFloatingStencil || !site->GetDockedWindow || !site->SideHasStencils) return kErrNone;
    const std::string path = d.entry->Path();
    bool hadStencils = true;
    ErrorCode err = kErrNone;
    if (d.zone == kZoneFloating) {
        err = site->OpenFloatingStencil(site->self, path.c_str(), d.window->GetViewMode(), &moved);
    } else {
        // This must be asked before the insertion below, after which the side would count as
        // holding stencils. The answer decides the view mode, and the layout at the end.
        hadStencils = site->SideHasStencils(site->self, d.zone);
        CVBDRStencilWindow* there = site->GetDockedWindow(site->self, d.zone);
        if (!there) return ReportError(kErrOutOfMemory, nullptr, 40);
        if (there == d.window) return kErrNone;  // released on its own set
        // A side that was empty takes over the view mode of the source; a set already in use keeps
        // its own.
        if (!hadStencils) there->SetViewMode(d.window->GetViewMode());
        CVBDRStencilName* added = nullptr;
        // An index outside the set appends, so the dropped stencil becomes the last entry.
        err = there->InsertStencil(-1, path.c_str(), &added);
        if (!err)
            added->Activate();
        else if (!there->HasStencils() && site->CloseDockedWindow)
            site->CloseDockedWindow(site->self, d.zone);
    }
    if (err) return err;  // the source set stays as it was
    d.entry->Delete();    // a set losing its last stencil closes
    // Only a drop on a side that was empty asks for a layout here. For a floating result
    // hadStencils keeps its initial true.
    if (!hadStencils && site->Relayout) site->Relayout(site->self);
    return kErrNone;
}

// A docked set is resized at the edge facing away from its border: side 0 at the left moves its
// right edge (64), side 2 at the right its left edge (16). A floating set has no such edge and
// gets 0.
WORD MovingEdgeOfSide(WORD side) {
    static constexpr WORD kEdges[4] = {64, 128, 16, 32};
    return side < 4 ? kEdges[side] : 0;
}

// Computes a proposed extent from the pointer, lets the set adjust it, and rebuilds the rectangle
// with the opposite edge fixed. For edge 64, a width of 200 and a move of 30 to the right, the
// proposal is 230; for edge 16 the same proposal needs a move of 30 to the left.
RECT SizeTrackRect(CVBDRStencilWindow* set, WORD edge, const RECT& w, POINT press, POINT point, int m) {
    const LONG width = w.right - w.left, height = w.bottom - w.top;
    const LONG dx = point.x - press.x, dy = point.y - press.y;
    const bool horizontal = edge == 16 || edge == 64;
    const LONG d = horizontal ? dx : dy;
    const bool grows = edge == 64 || edge == 128;  // right and bottom edges grow with d
    const LONG proposal = (horizontal ? width : height) + (grows ? d : -d);
    // The code follows the extent, not the pointer: 6 when it grows by more than m, 5 when it
    // shrinks by more than m, and 7 in between, with a move of exactly m still giving 7.
    WORD code = 7;
    if (d > m) code = grows ? 6 : 5;
    else if (d < -m) code = grows ? 5 : 6;
    PreferredSizeRecord r{};
    r.proposedWidth = r.width = horizontal ? proposal : width;
    r.proposedHeight = r.height = horizontal ? height : proposal;
    // The axis across the movement gets rule 0 and its present extent, so just the dragged axis is
    // up for negotiation.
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
    // The same calculation as for the tracking rectangle, so the stored extent is the negotiated
    // one and not the raw pointer position.
    RECT r = SizeTrackRect(set, edge, w, press, point, m);
    if (edge == 16 || edge == 64)
        set->SetDockedWidth(r.right - r.left);
    else
        set->SetDockedHeight(r.bottom - r.top);
}

// --- the drag of a stencil on the screen -------------------------------------

namespace {

// The drag's record, then the tracker's state.
struct StencilDrag {
    // Stays the first member: the handler receives one untyped pointer, and its size and kind are
    // read through this record before anything behind it is used.
    DragRecord drag;
    CVBDRStencilWindow* set;
    HandlerNode* node;
    RECT windowRect;  // the set's window on the screen at the press
    RECT zones[4];    // the docking zones on the screen
    DragFramePen pen;
};

// The size is compared with the whole StencilDrag, since the set, the zones and the pen lie behind
// the DragRecord. A record of another gesture gives null, and the message goes on to the next
// handler.
StencilDrag* StencilDragOf(void* parameter) {
    auto* d = static_cast<StencilDrag*>(parameter);
    return d && d->drag.track.size >= sizeof(StencilDrag) && d->drag.kind == kTrackDragStencil ? d : nullptr;
}

// The setting MouseDetectDrag, as the mouse tracking reads it.
int DragDistance() { return rsvd_appcb.MouseDetectDrag ? rsvd_appcb.MouseDetectDrag : 3; }

// The record holds client coordinates, while the zones and the window rectangle are on the screen;
// all comparisons are made there.
POINT OnScreen(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
}

struct ZoneAt {
    WORD zone;
    RECT frame;
};

ZoneAt Zone(const StencilDrag* d, HWND window, int x, int y) {
    const POINT press = OnScreen(window, d->drag.sourceX, d->drag.sourceY), p = OnScreen(window, x, y);
    const WORD keys = d->drag.targetKeys;
    const WORD zone = DragZone(press, p, keys, d->set->GetSide(), d->zones, DragDistance());
    RECT frame{};
    if (zone == kZoneFloating) {
        frame = MovedRect(d->windowRect, press, p);
        // The feedback frame is kept in the work area; the rectangle that EndStencilDrag moves is
        // computed separately, without this step.
        KeepInWorkArea(&frame, ScreenWorkArea());
    } else {
        frame = d->zones[zone];
        const int width = frame.right - frame.left;
        // The frame keeps the zone's width and height but follows the pointer sideways: zone 2
        // starts at it, the others end at it. A zone from 0 to 100 with the pointer at 60 is shown
        // from -40 to 60.
        frame.left = zone == 2 ? p.x : p.x - width;
        frame.right = frame.left + width;
    }
    return ZoneAt{zone, frame};
}

// The docked set of a side that already holds stencils: it shows where the
// stencil would go in place of the zone's frame.
CVBDRStencilWindow* InsertionSet(const StencilDrag* d, WORD zone) {
    const DockedWindowSite* site = d->set->Site();
    if (zone > 3 || !site || !site->SideHasStencils || !site->GetDockedWindow || !site->SideHasStencils(site->self, zone))
        return nullptr;
    CVBDRStencilWindow* set = site->GetDockedWindow(site->self, zone);
    // A set without a window is treated as none, because InSet needs the window to convert the
    // point.
    return set && set->Window() ? set : nullptr;
}

POINT InSet(const CVBDRStencilWindow* set, HWND window, int x, int y) {
    POINT p = OnScreen(window, x, y);
    ScreenToClient(set->Window(), &p);
    return p;
}

// Derives the current and the previous feedback afresh from the two positions in the record.
// Either a single set shows both, the pen draws both frames in one call, or each position is
// handled on its own.
void DrawZones(StencilDrag* d, HWND window, bool erase, bool draw) {
    const ZoneAt now = Zone(d, window, d->drag.targetX, d->drag.targetY);
    const ZoneAt before = Zone(d, window, d->drag.previousX, d->drag.previousY);
    CVBDRStencilWindow* nowSet = InsertionSet(d, now.zone);
    CVBDRStencilWindow* beforeSet = InsertionSet(d, before.zone);
    // Within one set both points go into a single call, which lets the set relate the old mark to
    // the new one.
    if (now.zone == before.zone && nowSet) {
        const POINT a = InSet(nowSet, window, d->drag.previousX, d->drag.previousY);
        const POINT b = InSet(nowSet, window, d->drag.targetX, d->drag.targetY);
        nowSet->DrawInsertionFeedback(a.x, a.y, b.x, b.y, (erase ? kDragFrameOld : 0) | (draw ? kDragFrameNew : 0));
        return;
    }
    if (!nowSet && !beforeSet) {
        d->pen.Draw(now.frame, before.frame, erase, draw, kDragFrameAllSides);
        return;
    }
    // The zones differ: the previous one's feedback goes, the current one's comes.
    auto one = [&](CVBDRStencilWindow* set, const ZoneAt& z, int x, int y, bool old) {
        if (set) {
            const POINT p = InSet(set, window, x, y);
            set->DrawInsertionFeedback(p.x, p.y, p.x, p.y, old ? kDragFrameOld : kDragFrameNew);
        } else {
            d->pen.Draw(z.frame, z.frame, old, !old, kDragFrameAllSides);
        }
    };
    if (erase) one(beforeSet, before, d->drag.previousX, d->drag.previousY, true);
    if (draw) one(nowSet, now, d->drag.targetX, d->drag.targetY, false);
}

// Pen and feedback follow the messages: show must come before the first move, as Draw does nothing
// without a brush. Foreign records and other messages are passed on.
WORD OnStencilDrag(HandlerNode* node, MessageRecord* record, void* parameter) {
    StencilDrag* d = StencilDragOf(parameter);
    if (!d) return PassToNextHandler(node, record, parameter);
    const HWND window = record->target;
    switch (record->id) {
        case kMsgDragEnter: d->drag.rejected = 0; return 0;
        case kMsgDragShow:
            d->pen.Begin();
            DrawZones(d, window, false, true);
            return 0;
        case kMsgDragOver: DrawZones(d, window, true, true); return 0;
        case kMsgDragLeave:
            DrawZones(d, window, true, false);
            d->pen.End();
            return 0;
        case kMsgDragStencilEnd: {
            d->pen.End();
            // The node leaves the window's chain before it is freed, so the chain never holds a
            // freed node.
            RemoveHandlerNode(window, node);
            FreeHandlerNode(node);
            ResetMouseTracking();
            const ZoneAt at = Zone(d, window, d->drag.targetX, d->drag.targetY);
            // The values are positional and must keep the field order of DragStencilRelease.
            DragStencilRelease release{d->set->Site(),
                                       d->set,
                                       d->set->Item(d->set->GetActiveStencil()),
                                       d->windowRect,
                                       OnScreen(window, d->drag.sourceX, d->drag.sourceY),
                                       OnScreen(window, d->drag.targetX, d->drag.targetY),
                                       at.zone,
                                       DragDistance()};
            EndStencilDrag(release);
            return 0;
        }
        default: return PassToNextHandler(node, record, parameter);
    }
}

}  // namespace

bool StartStencilDrag(HWND setWindow, const TrackCopy* press) {
    const MouseTrackState* state = CurrentMouseTrackState();  // the press as the tracking holds it
    // The window kind is checked before the cast below, since the object of a window of another
    // kind would not be a stencil set.
    if (!setWindow || !press || !state || GetWindowKind(setWindow) != kWindowKindStencilColumn) return false;
    auto* set = static_cast<CVBDRStencilWindow*>(GetWindowObject(setWindow));
    if (!set || !set->Item(set->GetActiveStencil()) || !set->Site()) return false;
    const DockedWindowSite* site = set->Site();
    StencilDrag d{};
    // The size of the whole structure, not of the DragRecord alone; with less, StencilDragOf would
    // refuse the record and the drag would do nothing.
    d.drag.track.size = sizeof d;
    d.set = set;
    GetWindowRect(setWindow, &d.windowRect);
    // A side whose zone is not available gets an empty rectangle, so DragZone can never pick it by
    // position.
    for (WORD side = 0; side < 4; ++side)
        if (!site->GetDockZone || !site->GetDockZone(site->self, side, &d.zones[side])) d.zones[side] = RECT{};
    static const MessageMapEntry kMap[] = {
        MapNode(kMsgDragEnter, kMsgDragOver, &OnStencilDrag),
        MapNode(kMsgDragLeave, kMsgDragLeave, &OnStencilDrag),
        MapNode(kMsgDragStencilEnd, kMsgDragStencilEnd, &OnStencilDrag),
        MapEnd(),
    };
    // The handler sits on the window of the press, as the press is in that window's client
    // coordinates.
    HWND tracking = press->window ? press->window : setWindow;
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), kMap);
    if (!node) return false;
    if (!PushHandlerNode(tracking, node)) {
        FreeHandlerNode(node);
        return false;
    }
    d.node = node;
    if (PushTrackingHandler(state, tracking, kTrackDragStencil, kTrackNoAutoScroll | kTrackFixedTarget,
                            kMsgDragStencilEnd, &d) != kErrNone) {
        // By now the node is in the chain, so a failed start has to unlink it as well as free it;
        // the failure above needs only the free.
        RemoveHandlerNode(tracking, node);
        FreeHandlerNode(node);
        return false;
    }
    return true;
}
