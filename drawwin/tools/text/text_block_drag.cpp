/*
 * Draws the outline that follows the pointer while a text block is resized or moved, and turns a
 * finished move into a Modify Text Block command. Each kind of drag has a message map whose begin,
 * move, redraw and end steps share one drag record, and the record's tail carries the last outline
 * from step to step. Drawing an outline a second time takes it off the screen, so a step must know
 * exactly what was drawn before. The end steps only clean up; the commit comes as a separate
 * message through HandleTextBlockToolMessage. JoinTextBlockCommands has to run before the maps and
 * the command can be reached.
 */
#include "drawwin/tools/text/text_block_drag.h"

#include <algorithm>
#include <cstring>

#include "drawwin/tools/tracker_call.h"
#include "core/base/app_control_block.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/text/text_block_change.h"
#include "drawwin/tools/text/text_block_resize.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "formula/functions/point_functions.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/region.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"
#include "render/render_context.h"
#include "render/shape_extents.h"
#include "sheet/status_bar.h"
#include "shell/actions/action.h"
#include "shell/commands/command_table.h"
#include "text/value_format.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kCursorDragging = 10049;
constexpr UINT kPromptWidth = 412, kPromptHeight = 413, kPromptLeft = 418;
constexpr WORD kBoxSnapBits = 0x0138;
constexpr WORD kNewRectHandle = 8;

// The entry check shared by the tracker steps and the move commit. The view is set, perhaps to
// null, before the drag record is looked at, and the drag pointer is left untouched on failure, so
// a caller that ignores the result must start it at null.
template <class Record>
ErrorCode Take(MessageRecord* record, void* parameter, DrawingViewRecord** view, Record** drag) {
    *view = record ? GetDrawingView(record->target) : nullptr;
    if (!*view) return kErrTrackerNoView;
    auto* head = static_cast<DragRecord*>(parameter);
    // The size the record states must cover the whole type it is about to be read as, or the tail
    // would be read past its end.
    if (!head || head->track.size < sizeof(Record)) return kErrNullRef;
    *drag = reinterpret_cast<Record*>(head);
    return 0;
}

POINT PageToWin(const DrawingViewRecord* view, double x, double y) {
    const PagePoint p{x, y};
    POINT w{};
    PageToWindow(view, &p, &w);
    return w;
}

// The outline through window points, drawn on the device-origin drag DC: a
// closed figure, or one line when it has no area.
void DrawOutline(DrawingViewRecord* view, const POINT* window, int count, bool flat) {
    HDC dc = view->dragDC;
    if (!dc) return;
    // Room for four corners and the closing point, so count may be at most 4.
    POINT p[5];
    for (int i = 0; i < count; ++i) WindowToDevice(view, &window[i], &p[i]);
    // A closed figure without area would run over its own line twice, and the second pass would
    // take away the first. A single stroke stays visible.
    if (flat) {
        Polyline(dc, p, 2);
        return;
    }
    p[count] = p[0];
    Polyline(dc, p, count + 1);
}

// The outline has to come off before CloseDragDC, since it is drawn on that DC. The tracker is
// removed even when the view or the drag record couldn't be had.
WORD EndTracker(HandlerNode* node, MessageRecord* record, DrawingViewRecord* view, void (*undraw)(DrawingViewRecord*, void*),
                void* drag) {
    const HWND window = record ? record->target : 0;
    if (view && drag) {
        undraw(view, drag);
        CloseDragDC(view);
    }
    RemoveDragTracker(window, node);
    return 0;
}

// --- resize (106) ---

void DrawResize(DrawingViewRecord* view, const TextBlockResizeTail& t) {
    INT w[4];  // the record is packed
    std::memcpy(w, t.window, sizeof w);
    const POINT k[4] = {{w[0], w[1]}, {w[2], w[1]}, {w[2], w[3]}, {w[0], w[3]}};
    const bool flat = w[0] == w[2] || w[1] == w[3];
    if (flat) {
        // When the box is flat, its diagonal from the first corner to the third is the line
        // itself, whether the width or the height is zero.
        const POINT line[2] = {k[0], k[2]};
        DrawOutline(view, line, 2, true);
    } else {
        DrawOutline(view, k, 4, false);
    }
}

// Fills the tail's page rectangle and window box from the pointer and shows the lengths, without
// drawing. The rectangle is worked out from t.start each time and not from the last result, so
// steps don't add up.
void ComputeResize(DrawingViewRecord* view, TextBlockResizeRecord* r) {
    TextBlockResizeTail& t = r->tail;
    double snapped[2] = {0, 0};
    SnapResult glue{};
    POINT outWindow{}, outDevice{};
    if (SnapDevicePoint(view, POINT{r->head.targetX, r->head.targetY}, view->snapFlags, &glue, &outWindow, &outDevice,
                        snapped) != 0) {
        // A failed snap doesn't stop the drag: the bare pointer position is converted to page
        // units and used instead.
        ClearErrorTrace();
        PagePoint p{};
        const POINT w{r->head.targetX, r->head.targetY};
        WindowToPage(view, &w, &p);
        snapped[0] = p.x, snapped[1] = p.y;
    }
    PagePoint press{};
    const POINT pw{r->head.sourceX, r->head.sourceY};
    WindowToPage(view, &pw, &press);
    double start[4], rect[4];  // the record is packed
    std::memcpy(start, t.start, sizeof start);
    TextBlockRectAfterDrag(t.handle, start, press.x, press.y, snapped[0], snapped[1], rect);
    std::memcpy(t.rect, rect, sizeof rect);
    // Page y grows upward and window y downward, so the page's top left is (rect[0], rect[3]).
    // Sorting the results keeps window[0] and window[1] the smaller values whichever way the axes
    // run.
    const POINT a = PageToWin(view, rect[0], rect[3]), b = PageToWin(view, rect[2], rect[1]);
    t.window[0] = std::min(a.x, b.x), t.window[1] = std::min(a.y, b.y);
    t.window[2] = std::max(a.x, b.x), t.window[3] = std::max(a.y, b.y);
    // Handles 6 and 7 can't change the width, nor 4 and 5 the height, so that length is left out
    // of the readout. Corners and a new rectangle show both.
    const bool width = t.handle != 6 && t.handle != 7, height = t.handle != 4 && t.handle != 5;
    ShowLengthReadout(view->drawingUnit, width, height, rect[2] - rect[0], rect[3] - rect[1]);
}

// The rectangle of the text edit window over the view, in page units.
bool TextEditRect(DrawingViewRecord* view, double out[4]) {
    if (!view->textEditWindow) return false;
    RECT r{};
    GetClientRect(view->textEditWindow, &r);
    POINT k[2] = {{r.left, r.top}, {r.right, r.bottom}};
    // The client rectangle is relative to the edit window itself, so its corners are moved into
    // the view window's coordinates before they can become page points.
    MapWindowPoints(view->textEditWindow, view->viewWindow, k, 2);
    PagePoint a{}, b{};
    WindowToPage(view, &k[0], &a);
    WindowToPage(view, &k[1], &b);
    // Sorted into x1, y1, x2, y2, the order t.start uses. The window's top edge has the larger
    // page y, so the two y values normally change places.
    out[0] = std::min(a.x, b.x), out[1] = std::min(a.y, b.y), out[2] = std::max(a.x, b.x), out[3] = std::max(a.y, b.y);
    return true;
}

WORD ResizeBegin(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view;
    TextBlockResizeRecord* r;
    if (ErrorCode e = Take(record, parameter, &view, &r)) return e;
    if (!view->dragDC) return kErrNoFeedbackDC;
    TextBlockResizeTail& t = r->tail;
    double edit[4];
    // With snapFlag below 0xFFFF an open text edit window replaces the starting rectangle;
    // otherwise the one already in the record stands. This comes before ComputeResize, which reads
    // t.start.
    if (t.snapFlag < 0xFFFF && TextEditRect(view, edit)) {
        std::memcpy(t.start, edit, sizeof edit);
        std::memcpy(t.rect, edit, sizeof edit);
    }
    ComputeResize(view, r);
    DrawResize(view, t);
    ShowStatusPrompt(2, kPromptWidth);
    ShowStatusPrompt(4, kPromptHeight);
    // ComputeResize asks only for the lengths the handle changes, so the first readout is made
    // again with both.
    ShowLengthReadout(view->drawingUnit, true, true, t.rect[2] - t.rect[0], t.rect[3] - t.rect[1]);
    SetProgramCursor(kCursorDragging);
    return 0;
}

WORD ResizeMove(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view;
    TextBlockResizeRecord* r;
    if (ErrorCode e = Take(record, parameter, &view, &r)) return e;
    if (!view->dragDC) return kErrNoFeedbackDC;
    // ComputeResize overwrites the tail, so the old one is kept to take its outline off the
    // screen.
    const TextBlockResizeTail drawn = r->tail;
    ComputeResize(view, r);
    DrawResize(view, drawn);
    DrawResize(view, r->tail);
    return 0;
}

WORD ResizeRedraw(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view;
    TextBlockResizeRecord* r;
    if (ErrorCode e = Take(record, parameter, &view, &r)) return e;
    // The tail is drawn as it stands, without recomputing. It has to match what is on the screen,
    // or the next move would fail to remove it.
    return RedrawFeedbackWithin(view, r->head, [&] { DrawResize(view, r->tail); });
}

WORD ResizeEnd(HandlerNode* node, MessageRecord* record, void* parameter) {
    // Both pointers start at null because the result of Take is ignored here; EndTracker draws
    // only when it has both, and takes the tracker away in either case.
    DrawingViewRecord* view = nullptr;
    TextBlockResizeRecord* r = nullptr;
    Take(record, parameter, &view, &r);
    return EndTracker(node, record, view,
                      [](DrawingViewRecord* v, void* d) { DrawResize(v, static_cast<TextBlockResizeRecord*>(d)->tail); },
                      r);
}

// --- move (110) ---

void DrawMove(DrawingViewRecord* view, const TextBlockMoveTail& t) {
    // Without corner points nothing was ever drawn, so there is nothing to take off either.
    if (!t.shown) return;
    POINT k[4];
    std::memcpy(k, t.movedWindow, sizeof k);
    if (t.degenerate) {
        const POINT line[2] = {k[t.minX], k[t.maxX]};
        DrawOutline(view, line, 2, true);
    } else {
        DrawOutline(view, k, 4, false);
    }
}

void Pane(WORD pane, double value, BYTE unit) {
    char text[kValueTextMax];
    FormatValueWithUnits(value, unit, text, rsvd_appcb.MeasurementDigits_StatBar, rsvd_appcb.MeasurementFlags_StatBar);
    SetStatusPaneText(pane, text);
}

// Moves the corners by the pointer's whole travel since the press, snaps them, and fills the
// window points and status panes. The tail's corners stay as MoveBegin read them: a press at 100
// with the pointer at 130 and then 150 moves by 30 and then 50 pixels, not 80.
void ComputeMove(DrawingViewRecord* view, TextBlockMoveRecord* r) {
    TextBlockMoveTail& t = r->tail;
    double dx = 0, dy = 0;
    DeviceLengthToPageX(&view->render, r->head.targetX - r->head.sourceX, &dx);
    DeviceLengthToPageY(&view->render, r->head.targetY - r->head.sourceY, &dy);
    double moved[4][2];
    for (int i = 0; i < 4; ++i) moved[i][0] = t.corners[i][0] + dx, moved[i][1] = t.corners[i][1] + dy;
    SnapResult glue{};
    if (SnapPoints(view, t.snapFlags, 0, false, 4, moved, &glue) != 0) ClearErrorTrace();
    std::memcpy(t.moved, moved, sizeof moved);
    POINT window[4];
    for (int i = 0; i < 4; ++i) window[i] = PageToWin(view, moved[i][0], moved[i][1]);
    std::memcpy(t.movedWindow, window, sizeof window);
    // The corner indexes found at the start still name the extremes, because a move shifts the
    // four corners together. Taking off the ruler's zero makes the panes agree with the rulers.
    Pane(3, moved[t.minX][0] - view->rulerZeroX, view->drawingUnit);
    Pane(5, moved[t.maxX][0] - view->rulerZeroX, view->drawingUnit);
    Pane(7, moved[t.minY][1] - view->rulerZeroY, view->drawingUnit);
    Pane(9, moved[t.maxY][1] - view->rulerZeroY, view->drawingUnit);
}

WORD MoveBegin(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view;
    TextBlockMoveRecord* r;
    if (ErrorCode e = Take(record, parameter, &view, &r)) return e;
    if (!view->dragDC) return kErrNoFeedbackDC;
    TextBlockMoveTail& t = r->tail;
    CornerPoints k{};
    // If the corners can't be read, the drag goes on without an outline. The cleared flag makes
    // the later steps and the commit do nothing.
    t.shown = GetShapeCornerPoints(t.shapeId, view->shownSheetId, view->shownSheetRef, &k) == 0;
    if (!t.shown) {
        ClearErrorTrace();
        return 0;
    }
    for (int i = 0; i < 4; ++i) t.corners[i][0] = k.x[i], t.corners[i][1] = k.y[i];
    // The drag keeps its own snap flags with these bits cleared, and the view's setting is left as
    // it is.
    t.snapFlags = view->snapFlags & ~kBoxSnapBits;
    // The prompts go to panes 2, 4, 6 and 8 with strings 418 to 421, each just before the pane
    // ComputeMove fills with its value: 3, 5, 7 and 9.
    for (UINT i = 0; i < 4; ++i) ShowStatusPrompt(static_cast<WORD>(2 + 2 * i), kPromptLeft + i);
    t.minX = t.maxX = t.minY = t.maxY = 0;
    // The comparisons are strict, so corners that tie keep the lowest index. The indexes must be
    // ready before ComputeMove, which reads them.
    for (WORD i = 1; i < 4; ++i) {
        if (k.x[i] < k.x[t.minX]) t.minX = i;
        if (k.x[i] > k.x[t.maxX]) t.maxX = i;
        if (k.y[i] < k.y[t.minY]) t.minY = i;
        if (k.y[i] > k.y[t.maxY]) t.maxY = i;
    }
    ComputeMove(view, r);
    const auto same = [&](int a, int b) { return k.x[a] == k.x[b] && k.y[a] == k.y[b]; };
    // Corners 1 and 3 are the neighbours of corner 0, so meeting either one means the box has no
    // width or no height. The flag is set before the first DrawMove so that drawing and removal
    // use the same form.
    t.degenerate = same(0, 1) || same(0, 3);
    DrawMove(view, t);
    SetProgramCursor(kCursorDragging);
    return 0;
}

WORD MoveMove(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view;
    TextBlockMoveRecord* r;
    if (ErrorCode e = Take(record, parameter, &view, &r)) return e;
    if (!view->dragDC) return kErrNoFeedbackDC;
    if (!r->tail.shown) return 0;
    const TextBlockMoveTail drawn = r->tail;
    ComputeMove(view, r);
    // The corners move together, so corner 0 on the same pixel means the same outline. Returning
    // here avoids taking it off and drawing it again for nothing.
    if (r->tail.movedWindow[0].x == drawn.movedWindow[0].x && r->tail.movedWindow[0].y == drawn.movedWindow[0].y)
        return 0;
    DrawMove(view, drawn);
    DrawMove(view, r->tail);
    return 0;
}

WORD MoveRedraw(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view;
    TextBlockMoveRecord* r;
    if (ErrorCode e = Take(record, parameter, &view, &r)) return e;
    return RedrawFeedbackWithin(view, r->head, [&] { DrawMove(view, r->tail); });
}

WORD MoveEnd(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    TextBlockMoveRecord* r = nullptr;
    Take(record, parameter, &view, &r);
    return EndTracker(node, record, view,
                      [](DrawingViewRecord* v, void* d) { DrawMove(v, static_cast<TextBlockMoveRecord*>(d)->tail); }, r);
}

// The tracker's life runs from show to leave, with any number of moves and redraws between. Both
// redraw messages go to the same handler.
const MessageMapEntry kResizeMap[] = {
    MapNode(kMsgDragShow, kMsgDragShow, &ResizeBegin),
    MapNode(kMsgDragOver, kMsgDragOver, &ResizeMove),
    TRACKER_REDRAW_NODES(&ResizeRedraw, &ResizeRedraw),
    MapNode(kMsgDragLeave, kMsgDragLeave, &ResizeEnd),
    MapEnd(),
};
const MessageMapEntry kMoveMap[] = {
    MapNode(kMsgDragShow, kMsgDragShow, &MoveBegin),
    MapNode(kMsgDragOver, kMsgDragOver, &MoveMove),
    TRACKER_REDRAW_NODES(&MoveRedraw, &MoveRedraw),
    MapNode(kMsgDragLeave, kMsgDragLeave, &MoveEnd),
    MapEnd(),
};

}  // namespace

// Starts from the rectangle at the press and moves only the edges the handle owns. Handle 8
// ignores that rectangle and spans the press and the pointer, in whichever direction the pointer
// went.
void TextBlockRectAfterDrag(WORD handle, const double start[4], double pressX, double pressY, double x, double y,
                            double out[4]) {
    std::memcpy(out, start, 4 * sizeof(double));
    if (handle == kNewRectHandle) {
        out[0] = std::min(pressX, x), out[2] = std::max(pressX, x);
        out[1] = std::min(pressY, y), out[3] = std::max(pressY, y);
        return;
    }
    // Which edges each handle moves: left, right, top (y2), bottom (y1).
    static constexpr bool kLeft[8] = {1, 0, 0, 1, 1, 0, 0, 0}, kRight[8] = {0, 1, 1, 0, 0, 1, 0, 0};
    static constexpr bool kTop[8] = {1, 1, 0, 0, 0, 0, 1, 0}, kBottom[8] = {0, 0, 1, 1, 0, 0, 0, 1};
    // The tables have eight entries, so a handle above 8 leaves the starting rectangle unchanged.
    if (handle > 7) return;
    // No handle moves both edges of a pair, so each edge is held against an opposite edge that
    // still has its starting value. A bottom edge dragged to y = 5 under a top of 2 stops at 2.
    if (kLeft[handle]) out[0] = std::min(x, out[2]);
    if (kRight[handle]) out[2] = std::max(x, out[0]);
    if (kTop[handle]) out[3] = std::max(y, out[1]);
    if (kBottom[handle]) out[1] = std::min(y, out[3]);
}

// Maps corner 0 before and after the move into the shape's local units and takes the difference,
// so the shape's position cancels out and its rotation is allowed for. On an unflipped shape
// turned by 90 degrees, a page move of (1, 0) comes out as (0, -1). On failure dx and dy aren't
// written.
ErrorCode TextBlockMoveOffset(DrawingViewRecord* view, const TextBlockMoveTail& move, double* dx, double* dy) {
    double bx, by, ax, ay;
    ErrorCode e = MapPointBetweenShapes(&bx, &by, move.corners[0][0], move.corners[0][1], view->shownSheetId,
                                        move.shapeId, view->shownSheetRef);
    if (!e) e = MapPointBetweenShapes(&ax, &ay, move.moved[0][0], move.moved[0][1], view->shownSheetId, move.shapeId,
                                      view->shownSheetRef);
    if (e) return e;
    *dx = ax - bx, *dy = ay - by;
    return 0;
}

WORD TextBlockMoveDone(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view;
    TextBlockMoveRecord* r;
    if (ErrorCode e = Take(record, parameter, &view, &r)) return e == kErrTrackerNoView ? kErrNoTextView : e;
    // Take checks only the size, so a large enough record of another drag kind would get this far.
    if (r->head.kind != kDragTextBlockMove) return ReportError(kErrBadRecord, nullptr, kLine + __LINE__);
    if (!r->tail.shown) return 0;
    TextBlockChange c{};
    c.length = sizeof c;
    c.shape = r->tail.shapeId;
    c.flags = kTextBlockOffset;
    double dx, dy;  // the record is packed
    if (ErrorCode e = TextBlockMoveOffset(view, r->tail, &dx, &dy)) return ReportError(e, nullptr, kLine + __LINE__);
    // A press that went nowhere runs no command.
    if (dx == 0 && dy == 0) return 0;
    c.dx = dx, c.dy = dy;
    return RunCommand(0, kCmdModifyTextBlock, &c);
}

// Returns false and leaves *result alone for messages that belong to others, so the caller can
// pass them on.
bool HandleTextBlockToolMessage(HandlerNode* node, MessageRecord* record, void* parameter, WORD* result) {
    if (!record) return false;
    if (record->id == kMsgTextBlockSizeEnd) *result = ApplyTextBlockResize(node, record, parameter);
    else if (record->id == kMsgTextBlockMoveEnd) *result = TextBlockMoveDone(node, record, parameter);
    else return false;
    return true;
}

const MessageMapEntry* TextBlockResizeTrackerMap() { return kResizeMap; }
const MessageMapEntry* TextBlockMoveTrackerMap() { return kMoveMap; }

// Ties each drag kind to its tracker map and the command number to its handler.
void JoinTextBlockCommands() {
    JoinDrawingCommand(kCmdModifyTextBlock, &ModifyTextBlockCommand);
    SetDragTrackerMap(kDragTextBlockResize, TextBlockResizeTrackerMap());
    SetDragTrackerMap(kDragTextBlockMove, TextBlockMoveTrackerMap());
}
