/*
 * Runs two drags on a picture shape, one moving the edges of its frame and one sliding the image
 * behind it, and carries out the command that commits either. The hit kind picks the mode at the
 * start; from then on the command number in the tail decides how the pointer is read and which box
 * moves. The drag itself changes only the tail, and CropDragEnd turns its boxes and a glue result
 * into one operand for CropPanCommand, which writes the cells under the undo log. Boxes are in
 * page coordinates with y growing upward, so a height is top minus bottom.
 */
#include "drawwin/tools/connectors/crop_tool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "drawwin/tools/tracker_call.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/select/select_commands.h"
#include "drawwin/tools/connectors/control_handle_drag.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/pointer/selection_readout.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_drag_start.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "formula/eval/cell_inheritance.h"
#include "model/commands/geometry_row_commands.h"
#include "model/commands/selection_commands.h"
#include "model/glue/glue_records.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/structure/model_undo.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "render/foreign_objects.h"
#include "ui/app_palette.h"
#include "ui/text_fitting.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/status_bar.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kCursorCropIdle = 10019, kCursorCropping = 10049;
constexpr WORD kTransformRow = 1, kImageRow = 9;
constexpr DWORD kPropResultFlag8 = 8;
constexpr ErrorCode kErrNoPanPicture = 8309;

const MouseTrackState* Track(void* parameter) { return static_cast<const MouseTrackState*>(parameter); }

// Handles 0 to 3 are the corners bottom left, bottom right, top right and top left; 4 to 7 are the
// left, right, bottom and top edges. A corner answers true to two of these tests, an edge to one:
// handle 3 moves left and top.
bool MovesLeft(WORD h) { return h == 0 || h == 3 || h == 4; }
bool MovesRight(WORD h) { return h == 1 || h == 2 || h == 5; }
bool MovesBottom(WORD h) { return h == 0 || h == 1 || h == 6; }
bool MovesTop(WORD h) { return h == 2 || h == 3 || h == 7; }

CropDragRecord* DragOf(MessageRecord* record, void* parameter, DrawingViewRecord** view) {
    return TrackerRecordOf<CropDragRecord>(record, parameter, view);
}

RECT BoxToDevice(const DrawingViewRecord* view, const CropBox& b) {
    const PageRect r{b.left, b.top, b.right, b.bottom};
    RECT d{};
    PageRectToDevice(view, &r, &d);
    return d;
}

// The outline of the drawn rectangle with the inverting pen: drawing it again erases it.
void DrawOutline(DrawingViewRecord* view, const void* tail) {
    HDC dc = view->dragDC;
    if (!dc) return;
    CropDragTail t;
    std::memcpy(&t, tail, sizeof t);
    const RECT r = t.device;
    if (r.left == r.right || r.top == r.bottom) {
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.right, r.bottom);
        MoveToEx(dc, r.right, r.bottom, nullptr);
        LineTo(dc, r.left, r.top);
        return;
    }
    // The fifth point repeats the first because Polyline does not close a figure.
    const POINT k[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    Polyline(dc, k, 5);
}

// Pan: the picture copied at the image's place, clipped to the frame; each
// move overwrites it and the command repaints.
void DrawPicture(DrawingViewRecord* view, const CropDragTail& t) {
    HDC dc = view->dragDC;
    const RECT frame = BoxToDevice(view, t.frame), image = t.device;
    const POINT offset = t.pictureOffset;
    // The clip to the frame must not outlast this call, or later feedback on the same DC would be
    // cut off too.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, frame.left, frame.top, frame.right, frame.bottom);
    // The size matches the bitmap made by MakePanPicture. An image from 100 to 180 with an offset
    // of 20 is copied to 80 with a width of 181 - 100 + 40 = 121, covering 80 to 200. The white
    // margins paint over what the previous position left beside the image.
    BitBlt(dc, image.left - offset.x, image.top - offset.y, image.right - image.left + 1 + 2 * offset.x,
           image.bottom - image.top + 1 + 2 * offset.y, t.pictureDC, 0, 0, SRCCOPY);
    RestoreDC(dc, saved);
}

// A picture DC exists only for a pan whose bitmap could be made, so this one field selects the
// drawing method for both modes.
void DrawFeedback(DrawingViewRecord* view, const CropDragTail& t) {
    if (t.pictureDC) DrawPicture(view, t);
    else DrawOutline(view, &t);
}

// The DC goes first, because GDI does not delete a bitmap that is still selected into one.
// Clearing both fields makes a second call harmless.
void FreePicture(CropDragTail* t) {
    if (t->pictureDC) DeleteDC(t->pictureDC);
    if (t->pictureBitmap) DeleteObject(t->pictureBitmap);
    t->pictureDC = t->pictureBitmap = 0;
}

// The image drawn once into a bitmap of the image widened by the margins:
// of the display's depth when that stays under the limit, else monochrome.
// 8309 when neither can be made; the pan then draws outlines.
ErrorCode MakePanPicture(DrawingViewRecord* view, CropDragTail* t) {
    // The top margin is added and the bottom one subtracted because page y grows upward.
    const CropBox wide{t->image.left - t->marginX, t->image.top + t->marginY, t->image.right + t->marginX,
                       t->image.bottom - t->marginY};
    const RECT r = BoxToDevice(view, wide), image = BoxToDevice(view, t->image);
    const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    HBITMAP bitmap = FitsBitmapLimit(w, h)    ? CreateCompatibleBitmap(view->dragDC, w, h)
                     : IsAreaUnderLimit(w, h) ? CreateBitmap(w, h, 1, 1, nullptr)
                                              : 0;
    HDC dc = bitmap ? CreateMemoryDC(view->dragDC) : 0;
    // No DC is attempted without a bitmap, so the bitmap is the only thing to give back here. The
    // tail's handles are still zero at this point.
    if (!bitmap || !dc) {
        if (bitmap) DeleteObject(bitmap);
        return ReportError(kErrNoPanPicture, nullptr, kLine + __LINE__);
    }
    // From here the tail owns both objects, and FreePicture releases them.
    t->pictureDC = dc, t->pictureBitmap = bitmap;
    SelectObject(dc, bitmap);
    // A new compatible bitmap has undefined contents, and the margins must be white to cover the
    // old position.
    PatBlt(dc, 0, 0, w, h, WHITENESS);
    // Where the image starts inside the widened bitmap: image left 100 and widened left 80 give
    // 20. DrawPicture subtracts the same offset when it places the copy.
    const POINT at{image.left - r.left, image.top - r.top};
    t->pictureOffset = at;
    const int iw = image.right - image.left, ih = image.bottom - image.top;
    // Corners run from bottom left through bottom right, top right and top left back to the start;
    // device y grows downward, so the bottom is at.y + ih.
    const POINT polygon[5] = {{at.x, at.y + ih}, {at.x + iw, at.y + ih}, {at.x + iw, at.y}, {at.x, at.y}, {at.x, at.y + ih}};
    // A picture that fails to play leaves the bitmap white, and the pan still goes on with it.
    if (PlayForeignPicture(dc, view->shownSheetRef, t->shape, polygon) != 0) ClearErrorTrace();
    return 0;
}

// The pointer of the drag on the page: snapped for a crop.
void PointerOnPage(DrawingViewRecord* view, const CropDragRecord* d, SnapResult* glue, double* x, double* y) {
    const POINT window{d->head.targetX, d->head.targetY};
    PagePoint p{};
    WindowToPage(view, &window, &p);
    *x = p.x, *y = p.y;
    // A pan follows the raw pointer; only a crop looks for something to snap to.
    if (d->tail.command != kCmdCropObject) return;
    SnapResult ignored{};
    double page[2] = {p.x, p.y};
    // Begin and Move pass no glue result, so theirs is dropped. CropDragEnd passes one to learn
    // what the edge snapped to. If the search fails, the raw point set above stands.
    if (SnapDevicePoint(view, window, view->snapFlags, glue ? glue : &ignored, nullptr, nullptr, page) == 0)
        *x = page[0], *y = page[1];
    else
        ClearErrorTrace();
}

// Shared by Begin, Move and the end of a crop. It updates the box and its device rectangle but
// draws no feedback, so callers can erase the old outline afterwards.
void Step(DrawingViewRecord* view, CropDragRecord* d, SnapResult* glue) {
    double x = 0, y = 0;
    PointerOnPage(view, d, glue, &x, &y);
    CropDragTail& t = d->tail;
    if (t.command == kCmdCropObject) {
        CropFrameStep(x, y, &t);
        t.device = BoxToDevice(view, t.frame);
        ShowLengthReadout(view->drawingUnit, true, true, t.frame.right - t.frame.left, t.frame.top - t.frame.bottom);
    } else {
        PanImageStep(x, y, &t);
        t.device = BoxToDevice(view, t.image);
    }
}

// The shape's frame and image boxes from its transform and image rows.
ErrorCode ReadBoxes(DrawingViewRecord* view, CropDragTail* t, TransformRow* transform) {
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ErrorCode e = SeekSheet(&c, t->shape);
    if (!e)
        e = GetRowWithInheritance(&c, kSectionSingleRows, kTransformRow, reinterpret_cast<BYTE*>(transform),
                                  sizeof *transform, nullptr, nullptr);
    double img[4] = {};
    // Cells 0 to 3 are the image's x and y offset from the frame's bottom left corner, then its
    // width and height.
    if (!e)
        for (BYTE i = 0; i < 4; ++i) img[i] = ReadCellNumber(&c, kSectionSingleRows, kImageRow, i);
    ReleaseSheetCursor(&c);
    if (e) return e;
    // PinX 5, LocPinX 1 and Width 2 give a frame from 4 to 6. An image offset of -0.5 and width of
    // 3 then give an image from 3.5 to 6.5.
    t->frame.left = transform->PinX.value - transform->LocPinX.value;
    t->frame.right = t->frame.left + transform->Width.value;
    t->frame.bottom = transform->PinY.value - transform->LocPinY.value;
    t->frame.top = t->frame.bottom + transform->Height.value;
    t->image.left = t->frame.left + img[0];
    t->image.right = t->image.left + img[2];
    t->image.bottom = t->frame.bottom + img[1];
    t->image.top = t->image.bottom + img[3];
    // A quarter of the image's size, taken once and kept for the whole drag. It limits how far
    // either step may go and sets the white border of the pan bitmap.
    t->marginX = (t->image.right - t->image.left) / 4;
    t->marginY = (t->image.top - t->image.bottom) / 4;
    return 0;
}

WORD Begin(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    CropDragRecord* d = DragOf(record, parameter, &view);
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    if (!d) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    if (!view->dragDC) return ReportError(kErrNoFeedbackDC, nullptr, kLine + __LINE__);
    CropDragTail& t = d->tail;
    TransformRow transform{};
    if (ErrorCode e = ReadBoxes(view, &t, &transform)) return ReportError(e, nullptr, kLine + __LINE__);
    if (t.command == kCmdPanObject) {
        // The grab distance comes from the press, so the image does not jump to the pointer.
        // Pressing at 5 with the image's left at 3.5 gives 1.5; a pointer at 5.2 then puts the
        // left at 3.7. Step needs it, so it is set first.
        const POINT press{d->head.sourceX, d->head.sourceY};
        PagePoint p{};
        WindowToPage(view, &press, &p);
        t.grabX = p.x - t.image.left, t.grabY = p.y - t.image.bottom;
    }
    // The begin point is the press.
    const int32_t x = d->head.targetX, y = d->head.targetY;
    d->head.targetX = d->head.sourceX, d->head.targetY = d->head.sourceY;
    Step(view, d, nullptr);
    // The real target is put back after the step, so the record leaves Begin with the pointer
    // position it came with.
    d->head.targetX = x, d->head.targetY = y;
    // Failure is not reported as an error of the drag: the handles stay zero and DrawFeedback
    // falls back to the outline. This must come before the first drawing, which chooses by those
    // handles.
    if (t.command == kCmdPanObject && MakePanPicture(view, &t) != 0) FreePicture(&t);
    DrawFeedback(view, t);
    if (t.command == kCmdCropObject) {
        ShowStatusPrompt(2, kPromptWidth);
        ShowStatusPrompt(4, kPromptHeight);
        ShowLengthReadout(view->drawingUnit, true, true, t.frame.right - t.frame.left, t.frame.top - t.frame.bottom);
    }
    return 0;
}

WORD Move(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    CropDragRecord* d = DragOf(record, parameter, &view);
    if (!d) return 0;
    // This copy carries the picture handles as well but does not own them; it serves only to erase
    // the old outline.
    const CropDragTail drawn = d->tail;
    Step(view, d, nullptr);
    // An outline has to be inverted away, while a picture is simply overwritten by the next copy.
    if (!drawn.pictureDC) DrawOutline(view, &drawn);
    DrawFeedback(view, d->tail);
    return 0;
}

WORD Scrolled(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    CropDragRecord* d = DragOf(record, parameter, &view);
    // Copying the picture again gives the same pixels, so it can be repeated freely. A second
    // inverted outline would erase itself wherever the first survived, hence the separate path.
    if (d && d->tail.pictureDC) DrawPicture(view, d->tail);
    else if (d) RedrawFeedbackWithin(view, d->head, [&] { DrawOutline(view, &d->tail); });
    return 0;
}

WORD End(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    CropDragRecord* d = DragOf(record, parameter, &view);
    if (!view) return 0;
    // Only an outline is undone here, by inverting it once more.
    if (d && !d->tail.pictureDC) DrawOutline(view, &d->tail);
    // The tail holds the handles, so they are released before the tracker ends.
    if (d) FreePicture(&d->tail);
    EndToolTracker(node, view);
    return 0;
}

const MessageMapEntry kTrackerMap[] = TOOL_TRACKER_MAP(&Begin, &Move, &Scrolled, &End);

// Writes an existing glue record back as one axis of a snap result, as if that axis had just
// snapped to the record's target. The coordinate is the pin's, the reference is the place of the
// glued edge or guide, and the part says which edge is held.
void GuideHalf(const GlueRecord& g, double coordinate, double reference, SnapPart* half) {
    half->coordinate = coordinate;
    half->kind = kSnapGuide;
    half->sheet = g.target.sheet, half->row = g.target.row;
    half->section = g.target.section, half->cell = g.target.cell;
    half->reference = reference;
    half->extra = g.part;
}

// The crop's place: the pin inside the new frame at the shape's ratios, the
// axis the snap glued aligned by the handle, the shape's own edge glue kept
// where its edge does not move.
ErrorCode CropPlace(DrawingViewRecord* view, const CropDragTail& t, SnapResult glue, SnapResult* out) {
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    // Stands for a centred pin until the ratios are read.
    double rx = 0.5, ry = 0.5;
    GlueList list{};
    TransformRow row{};
    ErrorCode e = SeekSheet(&c, t.shape);
    if (!e) e = GetRowWithInheritance(&c, kSectionSingleRows, kTransformRow, reinterpret_cast<BYTE*>(&row), sizeof row, nullptr, nullptr);
    // A local pin that is no multiple of the size (a plain number) keeps its
    // place by the ratio of the values.
    auto ratio = [&](bool width, double* out) {
        const ErrorCode r = width ? GetCellWidthRatio(&c, t.shape, kSectionSingleRows, kTransformRow, kCellLocPinX, out)
                                  : GetCellHeightRatio(&c, t.shape, kSectionSingleRows, kTransformRow, kCellLocPinY, out);
        if (r == 0) return;
        ClearErrorTrace();
        // A pin of 1 in a width of 4 gives 0.25. A size of zero, or a quotient that is not finite,
        // gives 0.5.
        const double size = width ? row.Width.value : row.Height.value, pin = width ? row.LocPinX.value : row.LocPinY.value;
        *out = size != 0 && std::isfinite(pin / size) ? pin / size : 0.5;
    };
    if (!e) ratio(true, &rx), ratio(false, &ry);
    // Unreadable glue counts as none; the crop itself still goes through.
    if (!e && GetShapeGlueFlags(&c, &list) != 0) {
        ClearErrorTrace();
        list.count = 0;
    }
    ReleaseSheetCursor(&c);
    if (e) return e;
    const double w = t.frame.right - t.frame.left, h = t.frame.top - t.frame.bottom;
    // The pin sits at the same fraction of the new frame: left 2, width 3 and ratio 0.25 give
    // 2.75.
    const double pin[2] = {t.frame.left + w * rx, t.frame.bottom + h * ry};
    const WORD hd = t.handle;
    for (int axis = 0; axis < 2; ++axis) {
        SnapPart& half = glue.part[axis];
        // The snap search returned the edge's position, but the result has to carry the pin's, so
        // the coordinate is replaced. The part names the dragged edge: handle 5 gives kGlueRight
        // for x. A handle that moves no edge on this axis gives the centre or middle.
        if (half.kind != kSnapFree) {
            half.coordinate = pin[axis];
            if (axis == 0) half.extra = MovesRight(hd) ? kGlueRight : MovesLeft(hd) ? kGlueLeft : kGlueCenter;
            else half.extra = MovesBottom(hd) ? kGlueBottom : MovesTop(hd) ? kGlueTop : kGlueMiddle;
            continue;
        }
        // An axis that did not snap starts empty, which drops any old glue the loop below does not
        // put back.
        half = SnapPart{};
        half.coordinate = pin[axis];
        for (WORD i = 0; i < list.count && i < kMaxGlueRecords; ++i) {
            const GlueRecord& g = list.records[i];
            if (g.kind != (axis == 0 ? kGlueToGuideX : kGlueToGuideY)) continue;
            double edge = 0;
            bool kept = false;
            // Glue survives only on an edge the handle leaves alone. Dragging handle 5 keeps glue
            // on the left edge, with that edge as reference, and lets go of glue on the right.
            // Centre and middle glue match none of the four tests. If several records qualify, the
            // last one wins.
            if (axis == 0 && g.part == kGlueLeft && !MovesLeft(hd)) kept = true, edge = t.frame.left;
            if (axis == 0 && g.part == kGlueRight && !MovesRight(hd)) kept = true, edge = t.frame.right;
            if (axis == 1 && g.part == kGlueBottom && !MovesBottom(hd)) kept = true, edge = t.frame.bottom;
            if (axis == 1 && g.part == kGlueTop && !MovesTop(hd)) kept = true, edge = t.frame.top;
            if (kept) GuideHalf(g, pin[axis], edge, &half);
        }
    }
    *out = glue;
    return 0;
}

// The pan's place: the pin unchanged, the shape's last glue of each axis kept.
ErrorCode PanPlace(DrawingViewRecord* view, const CropDragTail& t, SnapResult* out) {
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    TransformRow row{};
    GlueList list{};
    ErrorCode e = SeekSheet(&c, t.shape);
    if (!e) e = GetRowWithInheritance(&c, kSectionSingleRows, kTransformRow, reinterpret_cast<BYTE*>(&row), sizeof row, nullptr, nullptr);
    if (!e && GetShapeGlueFlags(&c, &list) != 0) {
        ClearErrorTrace();
        list.count = 0;
    }
    ReleaseSheetCursor(&c);
    if (e) return e;
    EmptySnapResult(out);
    const double pin[2] = {row.PinX.value, row.PinY.value};
    out->part[0].coordinate = pin[0], out->part[1].coordinate = pin[1];
    for (WORD i = 0; i < list.count && i < kMaxGlueRecords; ++i) {
        const GlueRecord& g = list.records[i];
        // Relies on the part constants being ordered, left to right in one run and bottom to top
        // in another. Anything outside both gives -1 and is skipped.
        const int axis = g.part >= kGlueLeft && g.part <= kGlueRight ? 0 : g.part >= kGlueBottom && g.part <= kGlueTop ? 1 : -1;
        // The reference is the pin less the recorded offset: a pin at 5 with an offset of 2 gives
        // 3. A later record for the same axis overwrites an earlier one.
        if (axis >= 0) GuideHalf(g, pin[axis], pin[axis] - g.offset, &out->part[axis]);
    }
    return 0;
}

// Covers the four sides of both boxes and the coordinate and reference of both glue axes. One NaN
// among them would otherwise be written into the shape's cells.
bool Finite(const CropPanParams& p) {
    const double v[] = {p.image.left,  p.image.top,  p.image.right,  p.image.bottom, p.frame.left,
                        p.frame.top,   p.frame.right, p.frame.bottom, p.glue.part[0].coordinate,
                        p.glue.part[1].coordinate, p.glue.part[0].reference, p.glue.part[1].reference};
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

}  // namespace

// Both steps work on copies: the tail is a packed record.
void PanImageStep(double pointerX, double pointerY, CropDragTail* t) {
    CropBox i = t->image;
    const CropBox f = t->frame;
    const double mx = t->marginX, my = t->marginY;
    const double w = i.right - i.left, h = i.top - i.bottom;
    i.left = pointerX - t->grabX, i.bottom = pointerY - t->grabY;
    // The image may leave a gap of at most one margin inside the frame. For a frame from 0 to 4,
    // image width 8 and margin 2, left stays between -6 and 2. When the image is too small to meet
    // both limits, the later test wins and the left limit holds; the bottom works the same way.
    if (i.left + w < f.right - mx) i.left = f.right - mx - w;
    if (i.left > f.left + mx) i.left = f.left + mx;
    if (i.bottom + h < f.top - my) i.bottom = f.top - my - h;
    if (i.bottom > f.bottom + my) i.bottom = f.bottom + my;
    // Right and top are rebuilt from the saved size, so a pan cannot stretch the image.
    i.right = i.left + w, i.top = i.bottom + h;
    t->image = i;
}

void CropFrameStep(double x, double y, CropDragTail* t) {
    const CropBox i = t->image;
    CropBox f = t->frame;
    const double mx = t->marginX, my = t->marginY;
    // The pointer may pass the image by one margin: an image from 0 to 8 with margin 2 allows -2
    // to 10. The sides are sorted first because std::clamp needs its lower limit not to exceed the
    // upper.
    x = std::clamp(x, std::min(i.left, i.right) - mx, std::max(i.left, i.right) + mx);
    y = std::clamp(y, std::min(i.bottom, i.top) - my, std::max(i.bottom, i.top) + my);
    const WORD h = t->handle;
    // The moving edge stops kMinCropSize short of the opposite one, so the frame can neither
    // collapse nor turn over. A corner handle passes two of these tests, one for each axis.
    if (MovesLeft(h)) f.left = std::min(x, f.right - kMinCropSize);
    if (MovesRight(h)) f.right = std::max(x, f.left + kMinCropSize);
    if (MovesBottom(h)) f.bottom = std::min(y, f.top - kMinCropSize);
    if (MovesTop(h)) f.top = std::max(y, f.bottom + kMinCropSize);
    t->frame = f;
}

const MessageMapEntry* CropTrackerMap() { return kTrackerMap; }

WORD CropHover(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = record ? GetDrawingView(record->target) : nullptr;
    const MouseTrackState* track = Track(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    UpdateToolHit(view, POINT{track->x, track->y}, false, kDragAreaSelect, kCursorCropIdle, true, track->keys);
    ClearViewRulerMarks(view);
    return 0;
}

static ErrorCode StartCropDrag(DrawingViewRecord* view, const MouseTrackState* track, bool* handled) {
    // For other hits the handled flag is left as it was, so the caller can tell that no crop or
    // pan began.
    if (view->hitKind != kDragCrop && view->hitKind != kDragPanImage) return 0;
    *handled = true;
    const bool crop = view->hitKind == kDragCrop;
    CropDragRecord d{};
    // CropDragEnd compares this size with the full record before it reads the tail.
    d.head.track.size = sizeof d;
    d.tail.shape = view->hitShape;
    d.tail.handle = crop ? view->hitPart : 0;
    d.tail.command = crop ? kCmdCropObject : kCmdPanObject;
    const ErrorCode e =
        PushTrackingHandler(track, view->viewWindow, view->hitKind, kTrackFixedTarget, crop ? kMsgCropEnd : kMsgPanImageEnd, &d);
    SetProgramCursor(kCursorCropping);
    return e;
}

WORD CropDragStart(HandlerNode* node, MessageRecord* record, void* parameter) {
    return ToolDragStart(node, record, parameter, true, &StartCropDrag);
}

WORD CropDragEnd(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = ToolView(record);
    if (!view) return PassToNextHandler(node, record, parameter);
    auto* head = static_cast<DragRecord*>(parameter);
    // The cast below reads the whole record, so a shorter one is refused first.
    if (!head || head->track.size < sizeof(CropDragRecord)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // Works on a copy; the last step and the glue below do not alter the caller's record.
    CropDragRecord d = *reinterpret_cast<CropDragRecord*>(head);
    CropPanParams p{};
    p.length = sizeof p;
    p.shape = d.tail.shape;
    ErrorCode e = 0;
    if (d.tail.command == kCmdCropObject) {
        SnapResult glue{};
        EmptySnapResult(&glue);
        // One more step at the final target, this time keeping what the edge snapped to. The frame
        // and the glue result therefore come from the same pointer position.
        Step(view, &d, &glue);
        e = CropPlace(view, d.tail, glue, &p.glue);
    } else {
        // A pan takes no further step: the image box is sent as the record holds it.
        e = PanPlace(view, d.tail, &p.glue);
    }
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // Both boxes are sent in either mode, since the image cells are measured from the frame and
    // change when its left or bottom edge moves.
    p.image = d.tail.image;
    p.frame = d.tail.frame;
    return RunCommand(view->viewWindow, d.tail.command, &p);
}

WORD CropPanCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(CropPanParams), 0, kPropResultFlag8); return 0;
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    // Doing and redoing share the path below, so the operand must hold all that is needed to
    // repeat the change.
    case kPhaseDo:
    case kPhaseRedo: break;
    default: return 0;
    }
    CropPanParams p{};
    // The length is checked before the copy, which would otherwise read past a short record. A
    // longer one is accepted and its extra bytes are ignored.
    if (!parameter || ActionRecordLength(context, parameter) < sizeof p)
        return ReportError(kErrDamagedOperand, nullptr, kLine + __LINE__);
    std::memcpy(&p, parameter, sizeof p);
    if (!Finite(p)) return ReportError(kErrDamagedOperand, nullptr, kLine + __LINE__);
    BlockRef* store = GeometryCommandStore(context);
    if (!store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    UndoLog* log = context->undoUnit;
    // Taken before the first write, so that a failure returns exactly to this point and leaves
    // earlier entries in the log.
    const int mark = log ? UndoMarkOf(log) : 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, p.shape);
    // Each step runs only if the ones before it succeeded. The size is written before the move,
    // and the glue's coordinates are pins already worked out for that size.
    if (!e) e = SetShapeWidth(&c, p.frame.right - p.frame.left, log);
    if (!e) e = SetShapeHeight(&c, p.frame.top - p.frame.bottom, log);
    if (!e) e = MoveShapeBySnap(&c, p.glue, log);
    // Offsets are relative to the new frame. If a crop moves the frame's left from 4 to 4.5 while
    // the image stays at 3.5, the offset goes from -0.5 to -1 and the picture keeps its place on
    // the page.
    if (!e)
        e = SetImageCells(&c, p.image.left - p.frame.left, p.image.bottom - p.frame.bottom, p.image.right - p.image.left,
                          p.image.top - p.image.bottom, log);
    // The rollback takes the cursor, so it runs before the release.
    if (e && log) RollBackToMark(log, mark, &c);
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

void JoinCropTool() {
    SetToolHandler(ToolMap::Crop, ToolSlot::Hover, &CropHover);
    SetToolHandler(ToolMap::Crop, ToolSlot::DragStart, &CropDragStart);
    SetToolHandler(ToolMap::Crop, ToolSlot::Other, &CropDragEnd);
    // Both kinds share one tracker map, since its handlers tell the modes apart by the command in
    // the tail. CropPanCommand serves both command numbers because it writes frame, place and
    // image in either case.
    SetDragTrackerMap(kDragCrop, CropTrackerMap());
    SetDragTrackerMap(kDragPanImage, CropTrackerMap());
    JoinDrawingCommand(kCmdCropObject, &CropPanCommand);
    JoinDrawingCommand(kCmdPanObject, &CropPanCommand);
}
