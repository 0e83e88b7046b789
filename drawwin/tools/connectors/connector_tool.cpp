/*
 * Draws a connector by dragging from one place to another, and drops one between two given shapes
 * on request. The hover looks for a glue target and sets the view's hit kind; a drag started on
 * that kind pushes a tracking record whose tail carries the state of the whole drag. Begin fixes
 * the first end and creates the route object, Begin and Move refresh the second end through
 * EndStep, and End takes the feedback down. ConnectorDragEnd reads the two glue records out of the
 * tail, and both ways of connecting meet in DropConnectorBetween when there is a master source.
 * That source hangs on the view, where the search, the route and the drop all read it.
 */
#include "drawwin/tools/connectors/connector_tool.h"

#include <cmath>
#include <cstring>

#include "drawwin/tools/tracker_call.h"
#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "formula/eval/cell_inheritance.h"
#include "drawwin/glue/connector_route.h"
#include "drawwin/glue/glue_target_search.h"
#include "drawwin/glue/master_source.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/select/selection_handles.h"
#include "drawwin/tools/connectors/connection_point_tool.h"
#include "drawwin/tools/connectors/control_handle_drag.h"
#include "drawwin/tools/connectors/crop_tool.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/drop_params.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/pointer/selection_readout.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_drag_start.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/kernel/handles.h"
#include "render/render_context.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/status_bar.h"
#include "text/value_format.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kCursorConnector = 10028, kCursorConnectorIdle = 10029;
// Bits taken out of the view's own settings during a drag: 0x0138 clears bits 3, 4, 5 and 8 of the
// snap flags, 14 clears bits 1 to 3 of the glue flags.
constexpr WORD kConnectorSnapMask = 0x0138, kConnectorGlueMask = 14;
constexpr WORD kAngleFormatFlags = 0x8012;
constexpr WORD kAngleDigits = 2;
constexpr ErrorCode kErrNoDrop = 0xFFFF;

// Null until RegisterConnectorDropServices is called; ConnectorDragEnd tests it before use.
const ConnectorDropServices* g_drop = nullptr;
PLEXA_SERVICE_TABLE(ConnectorDropServices, g_drop);

const MouseTrackState* Track(void* parameter) { return static_cast<const MouseTrackState*>(parameter); }

IMasterSource* SourceOf(const DrawingViewRecord* view) { return static_cast<IMasterSource*>(view->connectorData); }

IConnectorRoute* RouteOf(const ConnectorDragTail& t) { return RouteOfHandle(t.routeObject); }

// The handle is copied to a local because the tail is packed and the field may be unaligned.
// Zeroing the field makes RouteOf see no route afterwards.
void ReleaseRoute(ConnectorDragTail* t) {
    DWORD handle = t->routeObject;
    ReleaseRouteHandle(&handle);
    t->routeObject = 0;
}

WORD SnapFlagsOf(const DrawingViewRecord* view) { return view->snapFlags & ~kConnectorSnapMask; }
WORD GlueFlagsOf(const DrawingViewRecord* view) { return view->glueFlags & ~kConnectorGlueMask; }

// Null when there is no record or the marker is not the connector's, but the view may still be
// set. Callers therefore test the two separately: End still cleans up a view whose record was not
// accepted.
ConnectorDragRecord* DragOf(MessageRecord* record, void* parameter, DrawingViewRecord** view) {
    ConnectorDragRecord* d = TrackerRecordOf<ConnectorDragRecord>(record, parameter, view);
    return d && d->tail.marker == kConnectorMarker ? d : nullptr;
}

void Pane(WORD pane, double value, BYTE unit, WORD digits, WORD flags) {
    char text[kValueTextMax];
    FormatValueWithUnits(value, unit, text, digits, flags);
    SetStatusPaneText(pane, text);
}

// The end at the current point, the route to it and the readout.
void EndStep(DrawingViewRecord* view, ConnectorDragRecord* d) {
    // Begin must have filled the begin fields and given the route its first end before this runs;
    // only the second end is renewed here.
    ConnectorDragTail& t = d->tail;
    POINT device{};
    RECT marker{};
    SnapResult glue{};
    const bool found = FindConnectorEnd(view, POINT{d->head.targetX, d->head.targetY}, d->head.targetKeys,
                                        SnapFlagsOf(view), GlueFlagsOf(view), &device, &marker, &glue);
    t.endFound = found ? 1 : 0;
    t.endDevice = device;
    // Without a target the rectangle is all zero, so Move's byte comparison finds two steps
    // without a target equal.
    t.endMarker = found ? marker : RECT{};
    t.endGlue = glue;
    // Cleared first, so that a missing route object or a failed route leaves 0 points and
    // DrawConnector falls back to a straight line.
    t.routePointCount = 0;
    if (IConnectorRoute* route = RouteOf(t)) {
        RoutePath path{};
        if (route->SetRouteEnd(kEndEnd, &glue) == 0 && route->GetRoute(&path) == 0) {
            // The tail's arrays hold kMaxRoutePoints entries; points of a longer route beyond that
            // are dropped, not written past the end.
            t.routePointCount = path.count > kMaxRoutePoints ? kMaxRoutePoints : path.count;
            for (WORD i = 0; i < t.routePointCount; ++i) {
                t.routePoints[i][0] = path.points[i][0], t.routePoints[i][1] = path.points[i][1];
                const PagePoint p{path.points[i][0], path.points[i][1]};
                POINT r{};
                PageToDevicePoint(view, &p, &r);
                t.routeDevice[i] = r;
            }
        } else {
            ClearErrorTrace();
        }
    }
    // Straight from glue to glue unless a route of two or more points exists; then its first and
    // last points count, since a route may meet a shape elsewhere than at the glue's coordinate.
    double x0 = t.beginX, y0 = t.beginY, x1 = glue.part[0].coordinate, y1 = glue.part[1].coordinate;
    if (t.routePointCount >= 2) {
        x0 = t.routePoints[0][0], y0 = t.routePoints[0][1];
        x1 = t.routePoints[t.routePointCount - 1][0], y1 = t.routePoints[t.routePointCount - 1][1];
    }
    // The readout is the direct distance between the ends, not the length of the path: a route (0,
    // 0), (3, 0), (3, 4) shows 5, not 7, and the angle atan2(4, 3), about 0.927 radians.
    const double dx = x1 - x0, dy = y1 - y0;
    Pane(3, std::hypot(dx, dy), view->drawingUnit, rsvd_appcb.MeasurementDigits_StatBar,
         rsvd_appcb.MeasurementFlags_StatBar);
    Pane(5, dx == 0 && dy == 0 ? 0 : std::atan2(dy, dx), static_cast<BYTE>(rsvd_appcb.MeasurementSystem_Angle),
         kAngleDigits, kAngleFormatFlags);
    ShowStatusPrompt(9, GlueKindText(glue));
}

// Move and End call this again with a tail already on screen to take that line off, so it must
// draw exactly the same from the same tail. It reads the stored device points only and needs no
// route object.
void DrawConnector(DrawingViewRecord* view, const void* tail) {
    HDC dc = view->dragDC;
    if (!dc) return;
    ConnectorDragTail t;
    std::memcpy(&t, tail, sizeof t);
    if (t.routePointCount >= 2) {
        POINT route[kMaxRoutePoints];
        std::memcpy(route, t.routeDevice, sizeof route);  // out of the packed record
        Polyline(dc, route, t.routePointCount > kMaxRoutePoints ? kMaxRoutePoints : t.routePointCount);
    } else {
        // No usable route: a straight line between the two device points, which are filled whether
        // or not a glue target was found.
        MoveToEx(dc, t.beginDevice.x, t.beginDevice.y, nullptr);
        LineTo(dc, t.endDevice.x, t.endDevice.y);
    }
}

void DrawWithMark(DrawingViewRecord* view, const ConnectorDragTail& t) {
    DrawConnector(view, &t);
    if (t.endFound) ShowGlueHighlight(view, t.endMarker);
    else HideGlueHighlight(view);
}

WORD Begin(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    ConnectorDragRecord* d = DragOf(record, parameter, &view);
    // DragOf gives null both without a view and without a record, so the view is tested first to
    // report the right error.
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    if (!d) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    if (!view->dragDC) return ReportError(kErrNoFeedbackDC, nullptr, kLine + __LINE__);
    // Labels go to the even panes 2 to 8, and the value of each to the pane after it: length in 3,
    // angle in 5, the begin's glue in 7 and the end's in 9.
    ShowStatusPrompt(2, kPromptLength);
    ShowStatusPrompt(4, kPromptAngle);
    ShowStatusPrompt(6, kPromptBegin);
    ShowStatusPrompt(8, kPromptEnd);
    HideGlueHighlight(view);
    ConnectorDragTail& t = d->tail;
    IMasterSource* source = SourceOf(view);
    // Set before the creation is tried, so a failure leaves "no route" for EndStep and End.
    t.routeObject = 0;
    t.routeStyle = source ? static_cast<WORD>(source->MasterSourceDynFeedback()) : 0;
    IConnectorRoute* route = nullptr;
    if (NewListCOMObject(view->shownSheetRef, &route) == 0 && route) {
        t.routeObject = AddressToHandle32(route);
        // End finds the route only through its handle; with no handle the object has to be
        // released here or it would leak.
        if (!t.routeObject) route->Release();
        else {
            route->SetRouteStyle(t.routeStyle);
            if (source) route->SetWalkPreference(static_cast<WORD>(source->MasterSourceWalkPreference()));
        }
    } else {
        ClearErrorTrace();
    }
    POINT device{};
    SnapResult glue{};
    // The first end is searched at the press position with the keys held then. No marker is asked
    // for, since only the moving end is highlighted.
    FindConnectorEnd(view, POINT{d->head.sourceX, d->head.sourceY}, d->head.sourceKeys, SnapFlagsOf(view),
                     GlueFlagsOf(view), &device, nullptr, &glue);
    t.beginDevice = device;
    t.beginGlue = glue;
    t.beginX = glue.part[0].coordinate, t.beginY = glue.part[1].coordinate;
    // The route keeps this end for the whole drag, as EndStep sets only the other one. A refusal
    // is not fatal; the error is cleared and the drag goes on.
    if (IConnectorRoute* r = RouteOf(t); r && r->SetRouteEnd(kEndBegin, &glue) != 0) ClearErrorTrace();
    ShowStatusPrompt(7, GlueKindText(glue));
    EndStep(view, d);
    DrawWithMark(view, t);
    SetProgramCursor(kCursorConnector);
    return 0;
}

WORD Move(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    ConnectorDragRecord* d = DragOf(record, parameter, &view);
    if (!d) return 0;
    // A copy of what is on screen, taken before EndStep overwrites the tail; without it the old
    // line could not be drawn over.
    const ConnectorDragTail drawn = d->tail;
    EndStep(view, d);
    const ConnectorDragTail& t = d->tail;
    // When neither the end's device point nor its marker changed, the redraw is skipped, which
    // avoids flicker on small pointer moves that snap to the same place.
    const bool same = t.endDevice.x == drawn.endDevice.x && t.endDevice.y == drawn.endDevice.y &&
                      std::memcmp(&t.endMarker, &drawn.endMarker, sizeof t.endMarker) == 0;
    if (!same) {
        DrawConnector(view, &drawn);
        DrawWithMark(view, t);
    }
    SetProgramCursor(kCursorConnector);
    return 0;
}

WORD Scrolled(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    if (ConnectorDragRecord* d = DragOf(record, parameter, &view))
        RedrawFeedbackWithin(view, d->head, [&] { DrawConnector(view, &d->tail); });
    return 0;
}

WORD End(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    ConnectorDragRecord* d = DragOf(record, parameter, &view);
    if (!view) return 0;
    if (d) {
        // The route can go before the last drawing because DrawConnector works from the points
        // saved in the tail.
        ReleaseRoute(&d->tail);
        DrawConnector(view, &d->tail);
    }
    HideGlueHighlight(view);
    EndToolTracker(node, view);
    return 0;
}

const MessageMapEntry kTrackerMap[] = TOOL_TRACKER_MAP(&Begin, &Move, &Scrolled, &End);

// A shape's transform row and the matrix from its parent to the shown page.
ErrorCode ShapeOnPage(DrawingViewRecord* view, WORD shape, TransformRow* row, AffineMatrix* m) {
    *m = AffineMatrix{1, 0, 0, 1, 0, 0};
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ErrorCode e = SeekSheet(&c, shape);
    const SheetRecord* record = e ? nullptr : CursorSheetRecord(&c);
    // When the seek failed the shown sheet stands in as the parent, so the matrix step below is
    // skipped and the seek's error is returned.
    const WORD parent = record ? record->parent : view->shownSheetId;
    // The row is read with inheritance, so cells the shape does not hold itself are filled in as
    // well.
    if (!e) e = GetRowWithInheritance(&c, kSectionSingleRows, 1, reinterpret_cast<BYTE*>(row), sizeof *row, nullptr, nullptr);
    ReleaseSheetCursor(&c);
    // A shape directly on the shown sheet keeps the identity matrix; only one inside another shape
    // needs the way up to the page.
    if (!e && parent != view->shownSheetId) e = GetShapeToAncestorMatrix(m, view->shownSheetRef, parent, view->shownSheetId);
    return e;
}

PagePoint OnPage(const AffineMatrix& m, double x, double y) {
    return {m.m00 * x + m.m01 * y + m.tx, m.m10 * x + m.m11 * y + m.ty};
}

// A whole shape as a glue target: its pin on the page.
ErrorCode WholeShapeGlue(DrawingViewRecord* view, WORD shape, SnapResult* out) {
    TransformRow row{};
    AffineMatrix m{};
    if (ErrorCode e = ShapeOnPage(view, shape, &row, &m)) return e;
    EmptySnapResult(out);
    const PagePoint pin = OnPage(m, row.PinX.value, row.PinY.value);
    for (int a = 0; a < 2; ++a) {
        SnapPart& p = out->part[a];
        p.coordinate = a == 0 ? pin.x : pin.y;
        p.kind = kSnapShape;
        p.sheet = shape;
        p.row = 1;
        p.section = 1;
        // 0xFF means no side chosen yet; DropConnectorBetween puts 0 or 1 into the first part once
        // a route tells which.
        p.cell = 0xFF;
    }
    return 0;
}

// Only a connector whose ends walk can be glued to a whole shape; any other
// end meant for one is glued to the middle of the shape's side that faces
// the point, as a point of the shape (fractions of its width and height).
ErrorCode GlueToFacingSide(DrawingViewRecord* view, PagePoint toward, SnapResult* end) {
    const WORD shape = end->part[0].sheet;
    TransformRow row{};
    AffineMatrix m{};
    if (ErrorCode e = ShapeOnPage(view, shape, &row, &m)) return e;
    const double w = row.Width.value, h = row.Height.value, a = row.Angle.value;
    const PagePoint pin = OnPage(m, row.PinX.value, row.PinY.value);
    // The point in the shape's own frame, its box from (0, 0) to (w, h).
    const double dx = toward.x - pin.x, dy = toward.y - pin.y;
    // Turning the page offset back by the shape's angle gives the point relative to the pin along
    // the shape's own axes.
    const double lx = std::cos(a) * dx + std::sin(a) * dy, ly = -std::sin(a) * dx + std::cos(a) * dy;
    double fx = 0.5, fy = 0.5;
    // Comparing lx/w with ly/h by cross products allows for the box's proportions and divides by
    // nothing, so a zero width or height is no problem. With w = 4, h = 2 and a point at (3, 2)
    // from the pin, 3 * 2 = 6 is less than 2 * 4 = 8, so the side y = h is taken (fx 0.5, fy 1)
    // although lx is larger.
    if (std::fabs(lx) * h >= std::fabs(ly) * w) fx = lx < 0 ? 0 : 1;
    else fy = ly < 0 ? 0 : 1;
    // A flipped shape's own frame is mirrored about its pin.
    if (row.FlipX) fx = 1 - fx;
    if (row.FlipY) fy = 1 - fy;
    // The offset is mirrored back, so the point stays on the side facing the other end. With w =
    // 4, LocPinX = 2, FlipX set and the target to the right, fx turns from 1 to 0 and ox = (0 - 2)
    // * -1 = 2, still to the right.
    const double ox = (fx * w - row.LocPinX.value) * (row.FlipX ? -1 : 1);
    const double oy = (fy * h - row.LocPinY.value) * (row.FlipY ? -1 : 1);
    const PagePoint at = OnPage(m, row.PinX.value + std::cos(a) * ox - std::sin(a) * oy,
                                row.PinY.value + std::sin(a) * ox + std::cos(a) * oy);
    // The coordinate is the page position, the reference the fraction of the shape's size. The
    // sheet stays as it came, so the end remains glued to the same shape.
    for (int i = 0; i < 2; ++i) {
        SnapPart& p = end->part[i];
        p.kind = kSnapFraction;
        p.coordinate = i == 0 ? at.x : at.y;
        p.reference = i == 0 ? fx : fy;
    }
    return 0;
}

}  // namespace

void RegisterConnectorDropServices(const ConnectorDropServices* services) { g_drop = services; }

UINT GlueKindText(const SnapResult& glue) {
    const WORD x = glue.part[0].kind, y = glue.part[1].kind;
    // The first part alone decides for a whole shape, as WholeShapeGlue gives both parts that
    // kind. Otherwise a guide on either axis wins: guide and free reads "Guide", while free and a
    // fraction reads "Point".
    if (x == kSnapShape) return kGlueTextShape;
    if (x == kSnapFree && y == kSnapFree) return kGlueTextFree;
    if (x != kSnapGuide && y != kSnapGuide) return kGlueTextPoint;
    return kGlueTextGuide;
}

bool FindConnectorEnd(DrawingViewRecord* view, POINT window, WORD keys, WORD snapFlags, WORD glueFlags,
                      POINT* outDevice, RECT* outMarker, SnapResult* glue) {
    IMasterSource* source = SourceOf(view);
    // A whole shape is a target only with Ctrl held and a walking master; without a source this is
    // false.
    const bool whole = (keys & kTrackKeyCtrl) && source && source->MasterSourceIsWalking();
    GlueSearchRecord s;
    InitGlueSearch(view, window, whole, false, glue, &s);
    // A failed search counts as no target, so the pointer still gets a snapped or plain position.
    if (RunGlueSearch(&s) != 0) {
        ClearErrorTrace();
        s.result = kGlueTargetNone;
    }
    if (s.result == kGlueTargetNone) {
        PagePoint p{};
        WindowToPage(view, &window, &p);
        double point[2] = {p.x, p.y};
        EmptySnapResult(glue);
        // If snapping fails, the plain page position is restored, because the call may already
        // have changed the point or the glue record.
        if (SnapPoint(view, snapFlags, glueFlags, 0, false, 0, point, glue) != 0) {
            ClearErrorTrace();
            EmptySnapResult(glue);
            point[0] = p.x, point[1] = p.y;
        }
        // Written in either case, so callers can read a page position from the glue even when
        // nothing was hit. The marker is not written on this path; callers start it at zero.
        glue->part[0].coordinate = point[0], glue->part[1].coordinate = point[1];
        if (outDevice) {
            const PagePoint snapped{point[0], point[1]};
            PageToDevicePoint(view, &snapped, outDevice);
        }
        return false;
    }
    const RulerMarkServices* marks = RulerMarkHooks();
    if (view->horzRulerWindow && marks && marks->ShowDragMarks) {
        PagePoint p{};
        WindowToPage(view, &s.best, &p);
        marks->ShowDragMarks(view, &p.x, 1, &p.y, 1);
    }
    if (outDevice) WindowToDevice(view, &s.best, outDevice);
    if (outMarker) WindowRectToDevice(view, &s.marker, outMarker);
    return true;
}

ErrorCode DropConnectorBetween(DrawingViewRecord* view, ActionContext* context, IMasterSource* source,
                               SnapResult begin, SnapResult end) {
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    if (!source) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    if (!source->MasterSourceIsWalking()) {
        // Both ends are kept as they were, so each side is chosen towards the other end's original
        // place and not towards a point just moved to a side.
        const SnapResult b = begin, e = end;
        const PagePoint towardEnd{e.part[0].coordinate, e.part[1].coordinate};
        const PagePoint towardBegin{b.part[0].coordinate, b.part[1].coordinate};
        if (b.part[0].kind == kSnapShape)
            if (ErrorCode err = GlueToFacingSide(view, towardEnd, &begin)) return ReportError(err, nullptr, kLine + __LINE__);
        if (e.part[0].kind == kSnapShape)
            if (ErrorCode err = GlueToFacingSide(view, towardBegin, &end)) return ReportError(err, nullptr, kLine + __LINE__);
    }
    // Reached only with a walking master, since the block above has turned whole-shape ends into
    // fractions. A temporary route is built just to learn by which direction it leaves each shape.
    if (begin.part[0].kind == kSnapShape || end.part[0].kind == kSnapShape) {
        IConnectorRoute* route = nullptr;
        if (NewListCOMObject(view->shownSheetRef, &route) == 0 && route) {
            route->SetWalkPreference(static_cast<WORD>(source->MasterSourceWalkPreference()));
            route->SetRouteEnd(kEndBegin, &begin);
            route->SetRouteEnd(kEndEnd, &end);
            const WORD leaving = route->GetLeavingDirections();
            route->Release();
            // Bit 0 of the answer belongs to the begin and bit 1 to the end: a value of 2 gives
            // cell 0 for the begin and 1 for the end. Without a route object the cells keep what
            // they had.
            if (begin.part[0].kind == kSnapShape) begin.part[0].cell = static_cast<BYTE>(leaving & 1);
            if (end.part[0].kind == kSnapShape) end.part[0].cell = static_cast<BYTE>((leaving >> 1) & 1);
        }
        ClearErrorTrace();
    }
    IUnknown* data = nullptr;
    if (ErrorCode e = source->GetMasterDataObject(&data); e || !data) return e ? e : ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    DropParams p{};
    p.length = sizeof p;
    p.dataObject = AddressToHandle32(data);
    p.shapeKind = 1;
    p.beginGlue = begin;
    p.endGlue = end;
    // The drop point is halfway between the ends: ends at x = 2 and x = 6 give 4.
    p.dropX = (begin.part[0].coordinate + end.part[0].coordinate) / 2;
    p.dropY = (begin.part[1].coordinate + end.part[1].coordinate) / 2;
    // Inside a running command the handler is called directly for its do phase; a drag has no
    // context and runs the drop as a command of the view's window.
    const ErrorCode e = context ? CallCommandHandler(context, kCmdDropOnPage, kPhaseDo, &p)
                                : RunCommand(view->viewWindow, kCmdDropOnPage, &p);
    // The command works on the parameters by address, so the handle is tested again before its
    // release. The data object goes back to the source only after the command has finished with
    // it, whether or not the drop succeeded.
    if (p.dataObject) ReleaseHandle32(p.dataObject);
    source->ReleaseMasterDataObject(data);
    return e;
}

DrawingViewRecord* ViewOfContext(const ActionContext* context) {
    return context && IsDrawingViewWindow(context->commandWindow) ? GetDrawingView(context->commandWindow) : nullptr;
}

ErrorCode DropSourceBetweenShapes(ActionContext* context, IMasterSource* source, WORD from, WORD to) {
    DrawingViewRecord* view = ViewOfContext(context);
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    SnapResult begin{}, end{};
    // The order of the shapes matters: the first becomes the connector's begin, the second its
    // end. A master that does not walk gets both ends moved to facing sides in the drop.
    if (ErrorCode e = WholeShapeGlue(view, from, &begin)) return ReportError(e, nullptr, kLine + __LINE__);
    if (ErrorCode e = WholeShapeGlue(view, to, &end)) return ReportError(e, nullptr, kLine + __LINE__);
    return DropConnectorBetween(view, context, source, begin, end);
}

ErrorCode DropConnectorBetweenShapes(ActionContext* context, WORD from, WORD to) {
    DrawingViewRecord* view = ViewOfContext(context);
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    IMasterSource* source = nullptr;
    if (ErrorCode e = NewSheetCOMObject(view->shownSheetRef, kMasterSourceBuiltIn, &source)) return e;
    const ErrorCode e = DropSourceBetweenShapes(context, source, from, to);
    // The source made here belongs to this call and is released whatever the drop returned; a
    // source passed to DropSourceBetweenShapes stays the caller's.
    source->Release();
    return e;
}

const MessageMapEntry* ConnectorTrackerMap() { return kTrackerMap; }

WORD ConnectorHover(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = record ? GetDrawingView(record->target) : nullptr;
    const MouseTrackState* track = Track(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    const POINT at{track->x, track->y};
    WORD cursor = UpdateToolHit(view, at, false, kDragConnector, kCursorConnectorIdle, false, track->keys);
    const WORD kind = view->hitKind;
    // Over a shape the hit would mean moving or copying it; with this tool such a place is also
    // tried as the start of a connector.
    if (kind == kDragConnector || kind == kDragMoveShapes || kind == kDragCopyShapes) {
        POINT device{};
        RECT marker{};
        SnapResult glue{};
        if (FindConnectorEnd(view, at, track->keys, 0, 0, &device, &marker, &glue)) {
            cursor = kCursorConnector;
            ShowGlueHighlight(view, marker);
            // Only a found target turns the hit into a connector drag; otherwise the kind from
            // UpdateToolHit stays.
            view->hitKind = kDragConnector;
        } else {
            HideGlueHighlight(view);
        }
        ShowStatusPrompt(6, kPromptBegin);
        ShowStatusPrompt(7, GlueKindText(glue));
    } else {
        HideGlueHighlight(view);
        // FindConnectorEnd may have left marks on the rulers during an earlier hover, so they are
        // removed once the pointer is over something else.
        ClearViewRulerMarks(view);
    }
    SetProgramCursor(cursor);
    ShowDragStatus(view->hitKind);
    return 0;
}

// The handle drag is the pointer's (end 2161); a connector drag of the tool's own.
static ErrorCode StartConnectorDrag(DrawingViewRecord* view, const MouseTrackState* track, bool* handled) {
    if (view->hitKind == kDragSizeHandle) {
        *handled = true;
        // The pointer tool expects a drag message, so one is made up for the view's window and its
        // own handler takes over the resize.
        MessageRecord record{view->viewWindow, kTrackDragFirst, nullptr};
        return PointerDragStart(nullptr, &record, const_cast<MouseTrackState*>(track));
    }
    // With any other hit, handled is left untouched and no tracker is pushed.
    if (view->hitKind != kDragConnector) return 0;
    *handled = true;
    ConnectorDragRecord d{};
    // The size and the marker identify the record later: ConnectorDragEnd checks the first before
    // reading the tail, DragOf the second.
    d.head.track.size = sizeof d;
    d.tail.marker = kConnectorMarker;
    return PushTrackingHandler(track, view->viewWindow, kDragConnector, kTrackFixedTarget, kMsgConnectorEnd, &d);
}

WORD ConnectorDragStart(HandlerNode* node, MessageRecord* record, void* parameter) {
    return ToolDragStart(node, record, parameter, false, &StartConnectorDrag);
}

WORD ConnectorDragEnd(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record || !IsActiveDrawingWindow(record->target)) return PassToNextHandler(node, record, parameter);
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    auto* head = static_cast<DragRecord*>(parameter);
    // The record must be long enough to hold the connector's tail before that tail is read.
    if (!head || head->track.size < sizeof(ConnectorDragRecord)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const ConnectorDragTail t = reinterpret_cast<ConnectorDragRecord*>(head)->tail;
    if (std::memcmp(&t.beginGlue, &t.endGlue, sizeof t.beginGlue) == 0) return 0;  // no connector of no extent
    // The view's source comes first; the registered service is used only without one, and with
    // neither the drag fails with kErrNoDrop.
    if (IMasterSource* source = SourceOf(view)) return DropConnectorBetween(view, nullptr, source, t.beginGlue, t.endGlue);
    if (!g_drop || !g_drop->DropMasterBetween) return ReportError(kErrNoDrop, nullptr, kLine + __LINE__);
    return g_drop->DropMasterBetween(view->viewWindow, &t.beginGlue, &t.endGlue);
}

void ReleaseConnectorSource(DrawingViewRecord* view) {
    if (!view || !view->connectorData) return;
    static_cast<IMasterSource*>(view->connectorData)->Release();
    // Cleared so that a second call does nothing and UpdateConnectorSource can tell that a new
    // source is needed.
    view->connectorData = nullptr;
}

void UpdateConnectorSource(DrawingViewRecord* view) {
    if (!view) return;
    const bool connector = view->toolMode == kToolBitConnector;
    // A source already held is kept while the tool stays current, so repeated calls do not create
    // new ones. Leaving the tool falls through to the release.
    if (connector && view->connectorData) return;
    ReleaseConnectorSource(view);
    if (!connector || !view->shownSheetRef) return;
    // The master selected in a stencil window when it is a single shape, else the built-in connector.
    IMasterSource* source = nullptr;
    // On failure the pointer stays null and the tool remains usable: the route takes style 0,
    // whole-shape glue is off, and the release goes to the registered drop service.
    if (NewSheetCOMObject(view->shownSheetRef, kMasterSourceBuiltIn, &source) == 0) view->connectorData = source;
    else ClearErrorTrace();
}

void JoinConnectionTools() {
    SetToolHandler(ToolMap::Connector, ToolSlot::Hover, &ConnectorHover);
    SetToolHandler(ToolMap::Connector, ToolSlot::DragStart, &ConnectorDragStart);
    SetToolHandler(ToolMap::Connector, ToolSlot::Other, &ConnectorDragEnd);
    // The tracker map is filed under the same kind StartConnectorDrag pushes; the two must agree
    // for Begin, Move, Scrolled and End to be reached.
    SetDragTrackerMap(kDragConnector, ConnectorTrackerMap());
    JoinConnectionPointTool();
    JoinControlHandleDrag();
    JoinCropTool();
}
