/*
 * Follows a shape drag over a drawing view with an outline or a picture of the shapes, and leaves
 * the final position and glue in the drag record. `kMap` ties the drag messages to the handlers:
 * `Begin` sets up the state, `Move` and `Rest` update it, `Scrolled` and `Painted` keep the
 * drawing in step with the window, and `End` computes the final place and cleans up. The handlers
 * share the state kept with the node and the tail of the record. Drawing the same thing twice
 * takes it off again, so the `drawn` flag has to match the screen.
 */
#include "drawwin/tools/pointer/shape_drag_tracker.h"

#include <cmath>
#include <cstring>

#include "drawwin/tools/tracker_call.h"
#include "core/base/app_control_block.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/tools/pointer/drag_picture.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/drop_effects.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/pointer/shape_drag_geometry.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/glue/shape_ends.h"
#include "model/shapes/selection_blocks.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/rectangles.h"
#include "sheet/sheet_cursor.h"
#include "sheet/status_bar.h"
#include "ui/app_palette.h"
#include "text/value_format.h"

static_assert(sizeof(ShapeTrackerState) <= kShapeTrackerStateBytes, "the tracker's state fits its room");

namespace {

constexpr SHORT kLine = 0;
constexpr int kCrossHalf = 8;
// How far the scale may lie from 1 and still count as unscaled, both for scaling the start box and
// for using a picture.
constexpr double kScaleEpsilon = 1e-9;
constexpr WORD kKeyShift = 4;
// The order of both prompt tables has to match the order in which `ShowStatus` fills its values.
constexpr UINT kPrompt2D[4] = {418, 419, 420, 421};  // Left, Right, Bottom, Top
constexpr UINT kPrompt1D[4] = {423, 424, 426, 427};  // Begin X, Begin Y, End X, End Y

// What a handler works with during one message. `Take` fills it, and nothing in it is owned.
struct Call {
    ShapeTrackerState* state;
    DrawingViewRecord* view;
    ShapeDragRecord* drag;
};

// A single NaN or infinity would spread through the coordinate conversions and the snap, so one
// bad field refuses the whole tail.
bool Finite(const ShapeDragTail& t) {
    const DragInfo& i = t.info;
    const double v[] = {i.pressX, i.pressY, i.startBox.left, i.startBox.top, i.startBox.right, i.startBox.bottom,
                        i.lineBeginX, i.lineBeginY, i.lineEndX, i.lineEndY, i.pictureBox.left, i.pictureBox.top,
                        i.pictureBox.right, i.pictureBox.bottom, i.sourceScale, t.currentBox.left, t.currentBox.top,
                        t.currentBox.right, t.currentBox.bottom, t.currentLine[0], t.currentLine[1],
                        t.currentLine[2], t.currentLine[3], t.scale, t.beginGlue.part[0].coordinate,
                        t.beginGlue.part[1].coordinate, t.beginGlue.part[0].reference, t.beginGlue.part[1].reference,
                        t.endGlue.part[0].coordinate, t.endGlue.part[1].coordinate, t.endGlue.part[0].reference,
                        t.endGlue.part[1].reference};
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

ErrorCode Take(HandlerNode* node, MessageRecord* record, void* parameter, Call* out) {
    out->state = static_cast<ShapeTrackerState*>(TrackerStateOf(node));
    out->view = record ? GetDrawingView(record->target) : nullptr;
    auto* head = static_cast<DragRecord*>(parameter);
    if (!out->view) return kErrShapeDragNoView;
    // The size is checked before the cast, so a record too short for the shape tail is refused
    // instead of being read past its end.
    if (!head || head->track.size < sizeof(ShapeDragRecord)) return kErrShapeDragRecord;
    out->drag = reinterpret_cast<ShapeDragRecord*>(head);
    if (!IsShapeDragTailSound(&out->drag->tail, head->track.size - sizeof(DragRecord))) return kErrShapeDragRecord;
    return 0;
}

// Goes by the kind alone. The pointer may still be over another window than the source, which is
// what `InSourceWindow` tells.
bool FromThisWindow(WORD kind) { return kind == kDragMoveShapes || kind == kDragCopyShapes; }

POINT CurrentDevice(const Call& c) {
    const POINT window{c.drag->head.targetX, c.drag->head.targetY};
    POINT device{};
    WindowToDevice(c.view, &window, &device);
    return device;
}

bool InSourceWindow(const Call& c) { return c.drag->head.target == c.drag->head.source; }

// More than a query: it also stores the decision in the record, so it has to run for a message
// even if the outline stays where it is.
DWORD Effect(const Call& c) {
    DropSituation s{};
    s.kind = c.drag->head.kind;
    s.keys = c.drag->head.targetKeys;
    s.inSourceWindow = InSourceWindow(c);
    s.offered = kAllDropEffects;
    const DropDecision d = DecideDropEffect(s);
    // The record carries the effect back to the drag's source.
    c.drag->head.dropEffect = WithDropEffect(c.drag->head.dropEffect, d.effect);
    return d.effect;
}

void DrawOutline(const DrawingViewRecord* view, const ShapeTrackerState& s) {
    HDC dc = view->dragDC;
    if (!dc) return;
    const RECT& b = s.outline;
    // The picture hangs from the same anchor as the outline, the line's begin or the box's top
    // left corner, at the offset fixed by `TakePicture`.
    if (s.pictureDC) {
        const POINT corner = s.oneD ? s.begin : POINT{b.left, b.top};
        BitBlt(dc, corner.x + s.pictureOffset.x, corner.y + s.pictureOffset.y, s.pictureWidth, s.pictureHeight,
               s.pictureDC, 0, 0, SRCINVERT);
        return;
    }
    switch (s.oneD ? OutlineForm::Line : OutlineFormOf(false, b)) {
    case OutlineForm::Line:
        MoveToEx(dc, s.begin.x, s.begin.y, nullptr);
        LineTo(dc, s.end.x, s.end.y);
        break;
    case OutlineForm::Cross:
        MoveToEx(dc, b.left - kCrossHalf, b.top, nullptr);
        LineTo(dc, b.left + kCrossHalf, b.top);
        MoveToEx(dc, b.left, b.top - kCrossHalf, nullptr);
        LineTo(dc, b.left, b.top + kCrossHalf);
        break;
    // With no width or no height, one stroke between opposite corners covers the shape. Going
    // round as for a box would pass over the same pixels twice.
    case OutlineForm::Sides:
        MoveToEx(dc, b.left, b.top, nullptr);
        LineTo(dc, b.right, b.bottom);
        break;
    // `LineTo` leaves out its last pixel, so the joined strokes touch each corner once and
    // inverted drawing does not cancel itself there.
    case OutlineForm::Box:
        MoveToEx(dc, b.left, b.top, nullptr);
        LineTo(dc, b.right, b.top);
        LineTo(dc, b.right, b.bottom);
        LineTo(dc, b.left, b.bottom);
        LineTo(dc, b.left, b.top);
        break;
    }
}

// Pixels and flag change together. While `drawn` is set, the positions and the picture in the
// state must stay as they were drawn, or the next toggle misses the old outline.
void Toggle(const DrawingViewRecord* view, ShapeTrackerState* s) {
    DrawOutline(view, *s);
    s->drawn = !s->drawn;
}

void FreePicture(ShapeTrackerState* s) {
    // The context goes first, because a bitmap still selected into a context cannot be deleted.
    // The cleared handles also make a second call do nothing.
    if (s->pictureDC) DeleteMemoryDC(s->pictureDC);
    if (s->picture) DeleteObject(s->picture);
    s->pictureDC = 0;
    s->picture = 0;
}

// The scale must already be set in the tail by `Begin`. A true result also assures `TakePicture`
// that the hook it calls is there.
bool WantsPicture(const Call& c) {
    const ShapeDragServices* hooks = ShapeDragHooks();
    return rsvd_appcb.DragBitmap && c.drag->tail.info.pictureFlag &&
           std::fabs(c.drag->tail.scale - 1) <= kScaleEpsilon && hooks && hooks->RequestDragPicture;
}

// Asks the drag's source for the picture of the shapes and keeps it in a
// memory context of the view; without one the outline stays.
void TakePicture(const Call& c) {
    ShapeTrackerState& s = *c.state;
    if (s.pictureDC || !WantsPicture(c)) return;
    const ShapeDragTail& t = c.drag->tail;
    DragPictureRequest request;
    BuildDragPictureRequest(c.view, t, &request);
    HBITMAP bitmap = 0;
    if (ShapeDragHooks()->RequestDragPicture(c.drag->head.dataObject, &request, &bitmap) != 0 || !bitmap) {
        // A bitmap handed over together with an error is still released here.
        if (bitmap) DeleteObject(bitmap);
        ClearErrorTrace();  // the outline serves
        return;
    }
    HDC memory = CreateMemoryDC(c.view->dragDC);
    if (!memory) {
        DeleteObject(bitmap);
        return;
    }
    SelectObject(memory, bitmap);
    // From here the state owns both handles until `FreePicture`.
    s.picture = bitmap;
    s.pictureDC = memory;
    s.pictureWidth = request.width;
    s.pictureHeight = request.height;
    // The picture box's corner from the outline's anchor, at the start.
    const PagePoint anchor = s.oneD ? PagePoint{t.info.lineBeginX, t.info.lineBeginY}
                                    : PagePoint{t.info.startBox.left, t.info.startBox.top};
    POINT from{};
    PageToDevicePoint(c.view, &anchor, &from);
    // Both points belong to the start of the drag, so the difference holds wherever the anchor
    // goes. A picture box at x 95 with the anchor at 100 gives -5, and the picture is drawn 5
    // pixels left of the anchor.
    s.pictureOffset = POINT{request.pictureBox[0] - from.x, request.pictureBox[1] - from.y};
}

void ShowStatus(const Call& c, bool dropPossible) {
    const ShapeTrackerState& s = *c.state;
    const ShapeDragTail& t = c.drag->tail;
    const UINT* prompts = s.oneD ? kPrompt1D : kPrompt2D;
    // The prompts go to panes 2, 4, 6 and 8, and their values to panes 3, 5, 7 and 9.
    for (int i = 0; i < 4; ++i) ShowStatusPrompt(static_cast<WORD>(2 + 2 * i), prompts[i]);
    if (dropPossible) {
        double values[4];
        if (s.oneD) {
            // Positions are shown from the ruler's zero point: a page x of 5 with the zero at 2
            // reads as 3.
            values[0] = t.currentLine[0] - c.view->rulerZeroX;
            values[1] = t.currentLine[1] - c.view->rulerZeroY;
            values[2] = t.currentLine[2] - c.view->rulerZeroX;
            values[3] = t.currentLine[3] - c.view->rulerZeroY;
        } else {
            values[0] = t.currentBox.left - c.view->rulerZeroX;
            values[1] = t.currentBox.right - c.view->rulerZeroX;
            values[2] = t.currentBox.bottom - c.view->rulerZeroY;
            values[3] = t.currentBox.top - c.view->rulerZeroY;
        }
        // An axis with a base lock keeps the values of the first display.
        for (int i = 0; i < 4; ++i) {
            // A line's values alternate x, y, x, y, while a box's come as x, x, y, y.
            const bool x = s.oneD ? (i % 2 == 0) : (i < 2);
            const DWORD baseLock = x ? t.info.baseXLock : t.info.baseYLock;
            if (baseLock && s.statusShown) continue;
            char text[kValueTextMax];
            FormatValueWithUnits(values[i], c.view->drawingUnit, text, rsvd_appcb.MeasurementDigits_StatBar,
                                 rsvd_appcb.MeasurementFlags_StatBar);
            SetStatusPaneText(static_cast<WORD>(3 + 2 * i), text);
        }
        c.state->statusShown = 1;
    } else {
        for (int i = 0; i < 4; ++i) SetStatusPaneText(static_cast<WORD>(3 + 2 * i), " ");
    }
    // The text comes from the effect in the state, so callers store a new effect before they call
    // this.
    ShowStatusMessage(DragModeText(s.adding, c.state->effect));
}

void MarkRulers(const Call& c) {
    const RulerMarkServices* marks = RulerMarkHooks();
    if (!c.view->horzRulerWindow || !marks || !marks->ShowDragMarks) return;
    const ShapeDragTail& t = c.drag->tail;
    if (c.state->oneD) {
        const double x[2] = {t.currentLine[0], t.currentLine[2]}, y[2] = {t.currentLine[1], t.currentLine[3]};
        marks->ShowDragMarks(c.view, x, 2, y, 2);
        return;
    }
    const PageRect b = t.currentBox;  // a copy: the tail is packed
    // A box is marked at its edges and its middle: from 2 to 6 the x marks are 2, 6 and 4. A line
    // is marked at its ends only.
    const double x[3] = {b.left, b.right, (b.left + b.right) / 2}, y[3] = {b.top, b.bottom, (b.top + b.bottom) / 2};
    marks->ShowDragMarks(c.view, x, 3, y, 3);
}

// Moves the outline to the pointer's device position, snapped and locked.
ErrorCode Step(const Call& c, POINT current) {
    ShapeTrackerState& s = *c.state;
    ShapeDragTail& t = c.drag->tail;
    // The pointer positions add up the unsnapped movement, and the snap works on copies. Were the
    // snapped place fed back, small moves could not pull the outline off a snap point.
    const int dx = current.x - s.last.x, dy = current.y - s.last.y;
    s.last = current;
    POINT press{};
    const PagePoint pressPage{t.info.pressX, t.info.pressY};
    PageToDevicePoint(c.view, &pressPage, &press);
    const bool shift = (c.drag->head.targetKeys & kKeyShift) != 0;
    // Shift compares the whole way from the press, not the last step, so the locked axis can
    // change while the drag goes on.
    const DragLocks locks = CurrentDragLocks(t.info.baseXLock, t.info.baseYLock, shift && FromThisWindow(c.drag->head.kind),
                                             InSourceWindow(c), current.x - press.x, current.y - press.y);
    // Kept in the record because `FinalPosition` reads the locks of the last step from there.
    t.xLock = locks.x;
    t.yLock = locks.y;
    SnapResult glue{};
    if (s.oneD) {
        s.pointerBegin.x += dx;
        s.pointerBegin.y += dy;
        s.pointerEnd.x += dx;
        s.pointerEnd.y += dy;
        PagePoint b{};
        DeviceToPagePoint(c.view, &s.pointerBegin, &b);
        // The end is rebuilt from the begin and the page extents instead of being converted from
        // its pixel, so rounding does not alter the line's length or angle.
        double first[2] = {b.x, b.y}, second[2] = {b.x + s.extentX, b.y + s.extentY};
        SnapResult endGlue{};
        if (ErrorCode e = SnapSegmentGluing(c.view, s.snapFlags, s.glueFlags, false, first, second, &glue, &endGlue))
            return e;
        // Applied after the snap, so that the snap cannot pull the line off a locked axis.
        if (locks.x) first[0] = t.info.lineBeginX, second[0] = t.info.lineEndX;
        if (locks.y) first[1] = t.info.lineBeginY, second[1] = t.info.lineEndY;
        t.currentLine[0] = first[0], t.currentLine[1] = first[1];
        t.currentLine[2] = second[0], t.currentLine[3] = second[1];
        const PagePoint pb{first[0], first[1]}, pe{second[0], second[1]};
        PageToDevicePoint(c.view, &pb, &s.begin);
        PageToDevicePoint(c.view, &pe, &s.end);
    } else {
        OffsetRect(&s.pointerOutline, dx, dy);
        PagePoint corner{};
        const POINT topLeft{s.pointerOutline.left, s.pointerOutline.top};
        DeviceToPagePoint(c.view, &topLeft, &corner);
        // Page y grows upwards, so the bottom is the top minus the height: a corner at y 10 with
        // height 4 gives 6. The order is left, top, right, bottom.
        double rect[4] = {corner.x, corner.y, corner.x + s.extentX, corner.y - s.extentY};
        if (ErrorCode e = SnapRectangle(c.view, s.snapFlags, s.glueFlags, false, rect, &glue)) return e;
        if (locks.x) rect[0] = t.info.startBox.left, rect[2] = t.info.startBox.right;
        if (locks.y) rect[1] = t.info.startBox.top, rect[3] = t.info.startBox.bottom;
        const PageRect box{rect[0], rect[1], rect[2], rect[3]};
        t.currentBox = box;  // the record is packed: no pointer into it
        PageRectToDevice(c.view, &box, &s.outline);
    }
    // Reads the current line or box from the tail, so it has to follow their update.
    MarkRulers(c);
    return 0;
}

// Whether the line being moved, the selection's primary shape, has walking
// glue: without it the line is offered no whole-shape glue, which its commit
// would refuse.
bool PrimaryShapeWalks(DrawingViewRecord* view) {
    WORD sheet = 0, type = 0, kind = 0;
    GetPrimarySelectionItem(view->selectionRef, &sheet, &type, &kind);
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    // The cursor is asked only after a successful seek; a shape that cannot be reached counts as
    // one without walking glue.
    const bool walks = SeekSheet(&c, sheet) == 0 && HasWalkingGlue(&c);
    ReleaseSheetCursor(&c);
    // A failed seek merely narrows the glue on offer, so its trace must not linger as an error of
    // the drag.
    ClearErrorTrace();
    return walks;
}

WORD Begin(HandlerNode* node, MessageRecord* record, void* parameter) {
    Call c{};
    if (ErrorCode e = Take(node, record, parameter, &c)) return ReportError(e, nullptr, kLine + __LINE__);
    ShapeTrackerState& s = *c.state;
    ShapeDragTail& t = c.drag->tail;
    const WORD kind = c.drag->head.kind;
    s = ShapeTrackerState{};
    t.xLock = t.yLock = 0;
    s.grabPoint = s.adding = FromThisWindow(kind) ? 0 : 1;
    // Shapes from another source travel as a box, even if the record calls them 1-D.
    s.oneD = t.info.shapeKind == kDragKindOneD && kind != kDragOtherSource;
    s.snapFlags = c.view->snapFlags;
    s.glueFlags = c.view->glueFlags;
    if (s.oneD && !PrimaryShapeWalks(c.view)) s.glueFlags &= ~kGlueWholeShapes;
    // A drawing scale of zero cannot be divided by and counts as a ratio of 1.
    const double ratio = c.view->drawingScale != 0 ? c.view->pageScale / c.view->drawingScale : 1;
    t.scale = ShapeDragScale(ratio, t.info.sourceScale, rsvd_appcb.AutoScaleConversionRatio);

    PageRect box = t.info.startBox;
    double line[4] = {t.info.lineBeginX, t.info.lineBeginY, t.info.lineEndX, t.info.lineEndY};
    if (std::fabs(t.scale - 1) > kScaleEpsilon) {
        const double k = t.scale;
        // Shapes of this kind are scaled about their centre, so they stay in place. The others are
        // scaled about zero, their grab point, which has to remain under the pointer. With a
        // factor of 2, a box from 2 to 6 becomes 0 to 8 in the first case and 4 to 12 in the
        // second.
        if (FromThisWindow(kind)) {
            const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
            box = PageRect{cx + (box.left - cx) * k, cy + (box.top - cy) * k, cx + (box.right - cx) * k,
                           cy + (box.bottom - cy) * k};
            const double lx = (line[0] + line[2]) / 2, ly = (line[1] + line[3]) / 2;
            for (int i = 0; i < 4; i += 2) line[i] = lx + (line[i] - lx) * k, line[i + 1] = ly + (line[i + 1] - ly) * k;
        } else {
            box = PageRect{box.left * k, box.top * k, box.right * k, box.bottom * k};
            for (double& v : line) v *= k;
        }
    }
    // Taken after the scaling, because `Step` and `FinalPosition` rebuild the far corner or end
    // from these extents. A line's extents are signed.
    if (s.oneD) s.extentX = line[2] - line[0], s.extentY = line[3] - line[1];
    else s.extentX = box.right - box.left, s.extentY = box.top - box.bottom;
    PageRectToDevice(c.view, &box, &s.outline);
    const PagePoint pb{line[0], line[1]}, pe{line[2], line[3]};
    PageToDevicePoint(c.view, &pb, &s.begin);
    PageToDevicePoint(c.view, &pe, &s.end);

    const POINT current = CurrentDevice(c);
    POINT shift{};
    if (FromThisWindow(kind)) {
        if (!InSourceWindow(c)) {
            // Centred on the pointer.
            const POINT centre = s.oneD ? POINT{(s.begin.x + s.end.x) / 2, (s.begin.y + s.end.y) / 2}
                                        : POINT{(s.outline.left + s.outline.right) / 2,
                                                (s.outline.top + s.outline.bottom) / 2};
            shift = POINT{current.x - centre.x, current.y - centre.y};
        } else {
            POINT press{};
            const PagePoint pressPage{t.info.pressX, t.info.pressY};
            PageToDevicePoint(c.view, &pressPage, &press);
            // Keeps the shape's place relative to the pointer: a press at x 100 and a pointer at
            // 104 shift the outline by 4.
            shift = POINT{current.x - press.x, current.y - press.y};
        }
    } else {
        // Coordinates from another window are relative to the grab point.
        POINT origin{};
        const PagePoint zero{0, 0};
        PageToDevicePoint(c.view, &zero, &origin);
        shift = POINT{current.x - origin.x, current.y - origin.y};
    }
    OffsetRect(&s.outline, shift.x, shift.y);
    s.begin.x += shift.x, s.begin.y += shift.y, s.end.x += shift.x, s.end.y += shift.y;
    // The unsnapped copies have to be taken before `Step`, which overwrites the shown outline with
    // the snapped one.
    s.pointerOutline = s.outline, s.pointerBegin = s.begin, s.pointerEnd = s.end;
    // Equal to the position passed to `Step` below, so the first step adds no movement and only
    // snaps and locks.
    s.last = current;
    s.lastKeys = c.drag->head.targetKeys;
    if (ErrorCode e = OpenDragDC(c.view)) return e;
    if (ErrorCode e = Step(c, current)) return ReportError(e, nullptr, kLine + __LINE__);
    // Comes before the first toggle, so that a picture, if there is one, is what gets drawn and
    // later taken off.
    TakePicture(c);
    s.effect = Effect(c);
    // Where no drop is possible, nothing is drawn and the status values stay blank.
    if (s.effect & kAllDropEffects) Toggle(c.view, &s);
    ShowStatus(c, (s.effect & kAllDropEffects) != 0);
    return 0;
}

// A rest without a picture makes one and draws it in place of the outline.
WORD Rest(HandlerNode* node, MessageRecord* record, void* parameter) {
    Call c{};
    if (ErrorCode e = Take(node, record, parameter, &c)) return ReportError(e, nullptr, kLine + __LINE__);
    ShapeTrackerState& s = *c.state;
    if (s.pictureDC || !c.view->dragDC || !WantsPicture(c)) return 0;
    const bool wasDrawn = s.drawn;
    // The outline has to come off before the picture is taken, as `DrawOutline` switches to the
    // picture once its context is set. The second toggle draws the picture, or the outline again
    // if none came.
    if (wasDrawn) Toggle(c.view, &s);
    TakePicture(c);
    if (wasDrawn) Toggle(c.view, &s);
    return 0;
}

WORD Move(HandlerNode* node, MessageRecord* record, void* parameter) {
    Call c{};
    if (ErrorCode e = Take(node, record, parameter, &c)) return ReportError(e, nullptr, kLine + __LINE__);
    ShapeTrackerState& s = *c.state;
    if (!c.view->dragDC) return ReportError(kErrNoFeedbackDC, nullptr, kLine + __LINE__);
    const POINT current = CurrentDevice(c);
    const RECT oldOutline = s.outline;
    const POINT oldBegin = s.begin, oldEnd = s.end;
    // Evaluated ahead of the early return, so the record gets its effect even when the pointer
    // rests.
    const DWORD effect = Effect(c);
    const bool keysSame = c.drag->head.targetKeys == s.lastKeys;
    // The keys count too, because pressing Shift can lock an axis while the pointer stands still.
    if (current.x == s.last.x && current.y == s.last.y && keysSame && effect == s.effect) {
        ShowStatus(c, (effect & kAllDropEffects) != 0);
        return 0;
    }
    ShapeTrackerState before = s;
    before.outline = oldOutline, before.begin = oldBegin, before.end = oldEnd;
    // The old outline comes off at its old place before `Step` moves it. If `Step` then fails,
    // `drawn` is already 0 and `End` does not draw it a second time.
    if (s.drawn) DrawOutline(c.view, before), s.drawn = 0;
    s.lastKeys = c.drag->head.targetKeys;
    if (ErrorCode e = Step(c, current)) return ReportError(e, nullptr, kLine + __LINE__);
    s.effect = effect;
    if (effect & kAllDropEffects) Toggle(c.view, &s);
    ShowStatus(c, (effect & kAllDropEffects) != 0);
    return 0;
}

WORD Scrolled(HandlerNode* node, MessageRecord* record, void* parameter) {
    Call c{};
    if (ErrorCode e = Take(node, record, parameter, &c)) return ReportError(e, nullptr, kLine + __LINE__);
    // The view's origin moved with the scroll: the context follows it and the
    // outline is drawn anew at its place.
    CloseDragDC(c.view);
    if (ErrorCode e = OpenDragDC(c.view)) return e;
    c.state->effect = Effect(c);
    // Starting again from 0 lets the toggle end at 1 with the outline shown. Left at 1, the flag
    // would say the opposite of the screen.
    c.state->drawn = 0;
    if (c.state->effect & kAllDropEffects) Toggle(c.view, c.state);
    return 0;
}

// The view painted part of itself again during the drag: the shown
// outline (or picture) is drawn there once more.
WORD Painted(HandlerNode* node, MessageRecord* record, void* parameter) {
    Call c{};
    if (ErrorCode e = Take(node, record, parameter, &c)) return ReportError(e, nullptr, kLine + __LINE__);
    if (!c.state->drawn) return 0;
    // Calls `DrawOutline` and not `Toggle`: the outline still counts as shown, so the flag must
    // not flip.
    return RedrawFeedbackWithin(c.view, c.drag->head, [&] { DrawOutline(c.view, *c.state); });
}

// The final position into the record's boxes and glue records.
ErrorCode FinalPosition(const Call& c) {
    ShapeTrackerState& s = *c.state;
    ShapeDragTail& t = c.drag->tail;
    const DragLocks locks{t.xLock, t.yLock};
    // The snap flags come straight from the view, but the glue flags from the state, where `Begin`
    // may have taken out whole-shape glue.
    const WORD snap = FinalSnapFlags(c.view->snapFlags, locks);
    const WORD glue = FinalGlueFlags(s.glueFlags, t.info.shapeKind, locks);
    // Emptied first, so that no earlier target survives a drop that glues nothing. For a 2-D shape
    // the end's record stays empty.
    EmptySnapResult(&t.beginGlue);
    EmptySnapResult(&t.endGlue);
    if (!s.oneD) {
        PagePoint corner{};
        // Starts from the unsnapped outline, so the final snap is not laid on top of the one
        // already shown.
        const POINT topLeft{s.pointerOutline.left, s.pointerOutline.top};
        DeviceToPagePoint(c.view, &topLeft, &corner);
        double rect[4] = {corner.x, corner.y, corner.x + s.extentX, corner.y - s.extentY};
        // Unlike in `Step`, the locked axes are set before the snap, since the final flags tell it
        // to ignore them.
        if (locks.x) rect[0] = t.info.startBox.left, rect[2] = t.info.startBox.right;
        if (locks.y) rect[1] = t.info.startBox.top, rect[3] = t.info.startBox.bottom;
        if (ErrorCode e = SnapRectangle(c.view, snap, glue, false, rect, &t.beginGlue)) return e;
        t.currentBox = PageRect{rect[0], rect[1], rect[2], rect[3]};
        return 0;
    }
    PagePoint b{}, e{};
    DeviceToPagePoint(c.view, &s.pointerBegin, &b);
    e = PagePoint{b.x + s.extentX, b.y + s.extentY};
    if (locks.x) b.x = t.info.lineBeginX, e.x = t.info.lineEndX;
    if (locks.y) b.y = t.info.lineBeginY, e.y = t.info.lineEndY;
    // `PlaceOneDEnds` measures from these points how far the snap moved each end.
    const PagePoint movedBegin = b, movedEnd = e;
    double pb[2] = {b.x, b.y}, pe[2] = {e.x, e.y};
    // Each end snaps by itself and fills its own glue record, which can change the line's extent
    // for the moment.
    if (ErrorCode err = SnapPoint(c.view, snap, glue, 0, false, 0, pb, &t.beginGlue)) return err;
    if (ErrorCode err = SnapPoint(c.view, snap, glue, 0, false, 0, pe, &t.endGlue)) return err;
    b = PagePoint{pb[0], pb[1]}, e = PagePoint{pe[0], pe[1]};
    const bool beginGlued[2] = {SnapGlued(t.beginGlue, 0), SnapGlued(t.beginGlue, 1)};
    const bool endGlued[2] = {SnapGlued(t.endGlue, 0), SnapGlued(t.endGlue, 1)};
    // Brings the extent back where glue allows. If nothing glued and the snap moved the begin by 2
    // and the end by 5, the end stays and the begin is set from it.
    PlaceOneDEnds(movedBegin, movedEnd, beginGlued, endGlued, PagePoint{s.extentX, s.extentY}, &b, &e);
    t.currentLine[0] = b.x, t.currentLine[1] = b.y, t.currentLine[2] = e.x, t.currentLine[3] = e.y;
    return 0;
}

WORD End(HandlerNode* node, MessageRecord* record, void* parameter) {
    // Read ahead of `Take`, since the tracker has to be removed even when that fails.
    const HWND window = record ? record->target : 0;
    Call c{};
    ErrorCode e = Take(node, record, parameter, &c);
    if (!e) {
        // The outline has to come off while the drag context is still open.
        if (c.state->drawn) Toggle(c.view, c.state);
        CloseDragDC(c.view);
        e = FinalPosition(c);
    }
    // Runs after a failure as well. The state is reached through the node, so the picture is freed
    // before the tracker is removed.
    FreePicture(static_cast<ShapeTrackerState*>(TrackerStateOf(node)));
    RemoveDragTracker(window, node);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

}  // namespace

// `Take` runs this on each message, so positions written by an earlier step are checked again
// before they are used.
bool IsShapeDragTailSound(const void* bytes, size_t size) {
    if (!bytes || size < sizeof(ShapeDragTail)) return false;
    ShapeDragTail t;
    // Copied out because the bytes need not be aligned for the structure.
    std::memcpy(&t, bytes, sizeof t);
    const WORD kind = t.info.shapeKind;
    if (kind != kDragKindOneD && kind != kDragKindTwoD && kind != kDragKindOther && kind != kDragKindSeveral)
        return false;
    // The scale is the tracker's; the source's scale must be usable as a ratio.
    return Finite(t) && t.info.sourceScale > 0;
}

namespace {

// `Begin` has to come first in a drag: the other handlers rely on the scale, extents and drag
// context it sets up.
const MessageMapEntry kMap[] = {
    MapNode(kMsgDragShow, kMsgDragShow, &Begin),
    MapNode(kMsgDragOver, kMsgDragOver, &Move),
    MapNode(kMsgDragRest, kMsgDragRest, &Rest),
    TRACKER_REDRAW_NODES(&Scrolled, &Painted),
    MapNode(kMsgDragLeave, kMsgDragLeave, &End),
    MapEnd(),
};

}  // namespace

const MessageMapEntry* ShapeDragTrackerMap() { return kMap; }
