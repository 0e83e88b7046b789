/*
 * Builds, checks and answers requests for a picture of dragged shapes. BuildDragPictureRequest
 * packs the showing view's pixel boxes and mapping into a flat record, IsDragPictureRequestSound
 * vets such a record as raw bytes, and MakeShapePicture draws the selection for it into a new
 * bitmap. The drawing borrows the source view's render context, so its mapping, device matrix and
 * DC are saved first and put back on success and failure alike.
 */
#include "drawwin/tools/pointer/drag_picture.h"

#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/shape_drag_tracker.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "render/render_context.h"
#include "render/render_request.h"
#include "ui/app_palette.h"
#include "ui/text_fitting.h"

namespace {

constexpr SHORT kLine = 0;

// The selection drawn into the memory context, whose origin is the picture
// box's top-left corner, with the request's mapping in the view's context.
ErrorCode DrawSelectionInto(DrawingViewRecord* view, BlockRef* selection, const DragPictureRequest& r, HDC memory) {
    RenderContext* ctx = &view->render;
    const DeviceMapping savedMapping = ctx->mapping;
    const AffineMatrix savedDevice = ctx->device;
    const HDC savedDC = ctx->dc;
    // The device matrix is derived from the mapping, so it is recomputed as soon as the mapping is
    // swapped and before DeviceToPage is used below.
    std::memcpy(&ctx->mapping, r.mapping, sizeof ctx->mapping);
    ErrorCode e = ComputeDeviceMatrix(&ctx->device, &ctx->mapping, &ctx->current);
    // A picture box starting at (200, 150) sets the origin to (-200, -150), so device pixel (200,
    // 150) lands on bitmap pixel (0, 0).
    SetViewportOrgEx(memory, -r.pictureBox[0], -r.pictureBox[1], nullptr);
    SetRenderDevice(ctx, memory, ctx->deviceFlags);
    if (!e) {
        // The clip is the picture box grown by one pixel on each side, in page units of the
        // request's mapping rather than the view's own.
        double clip[4];
        DeviceToPage(ctx, r.pictureBox[0] - 1, r.pictureBox[1] - 1, &clip[0], &clip[1]);
        DeviceToPage(ctx, r.pictureBox[2] + 1, r.pictureBox[3] + 1, &clip[2], &clip[3]);
        SelectionRenderRequest request;
        InitSelectionRenderRequest(&request, ctx, 0, selection);
        e = RenderPage(&request.request, view->shownSheetRef, view->shownSheetId, 0, clip);
    }
    // This runs after a failed render too; an early return above it would leave the view painting
    // into the memory context with a foreign mapping.
    SetRenderDevice(ctx, savedDC, ctx->deviceFlags);
    ctx->mapping = savedMapping;
    ctx->device = savedDevice;
    if (e) return e;
    // The frame box, dotted in the primary colour.
    HPEN pen = CreatePen(PS_DOT, 1, rsvd_appcb.ColorPrimary);
    // The viewport origin is still shifted here, so frameBox is used in device coordinates as it
    // stands. LineTo leaves out its end point, which the next segment then draws. The pen has to
    // be selected out again before it can be deleted.
    HGDIOBJ old = SelectObject(memory, pen);
    const INT* f = r.frameBox;
    MoveToEx(memory, f[0], f[1], nullptr);
    LineTo(memory, f[2], f[1]);
    LineTo(memory, f[2], f[3]);
    LineTo(memory, f[0], f[3]);
    LineTo(memory, f[0], f[1]);
    SelectObject(memory, old);
    DeleteObject(pen);
    return 0;
}

}  // namespace

void BuildDragPictureRequest(const DrawingViewRecord* view, const ShapeDragTail& tail, DragPictureRequest* out) {
    std::memset(out, 0, sizeof *out);
    const PageRect picture = tail.info.pictureBox, frame = tail.info.startBox;
    RECT p{}, f{};
    PageRectToDevice(view, &picture, &p);
    PageRectToDevice(view, &frame, &f);
    const INT pb[4] = {p.left, p.top, p.right, p.bottom}, fb[4] = {f.left, f.top, f.right, f.bottom};
    std::memcpy(out->pictureBox, pb, sizeof pb);
    std::memcpy(out->frameBox, fb, sizeof fb);
    // Both edges count as pixels: left 10 and right 109 give 100. An extent past 65535 loses its
    // high bits in the WORD, and IsDragPictureRequestSound then finds that it no longer matches
    // the box.
    out->width = static_cast<WORD>(p.right - p.left + 1);
    out->height = static_cast<WORD>(p.bottom - p.top + 1);
    static_assert(sizeof view->render.mapping == sizeof out->mapping);
    std::memcpy(out->mapping, &view->render.mapping, sizeof out->mapping);
    const INT words[4] = {view->render.resolutionX, view->render.resolutionY, view->originDeviceX, view->originDeviceY};
    std::memcpy(out->deviceWords, words, sizeof words);
}

bool IsDragPictureRequestSound(const void* bytes, size_t size) {
    if (!bytes || size != sizeof(DragPictureRequest)) return false;
    DragPictureRequest r;
    std::memcpy(&r, bytes, sizeof r);
    // Widened before subtracting, because the extreme INT values would overflow. A reversed box
    // gives zero or less, which no non-zero WORD equals.
    const long long w = static_cast<long long>(r.pictureBox[2]) - r.pictureBox[0] + 1;
    const long long h = static_cast<long long>(r.pictureBox[3]) - r.pictureBox[1] + 1;
    if (w != r.width || h != r.height || r.width == 0 || r.height == 0) return false;
    DeviceMapping m;
    std::memcpy(&m, r.mapping, sizeof m);
    // A NaN or infinity in one of these would spread into the device matrix and from there into
    // the clip.
    const double v[] = {m.pageOriginX, m.pageOriginY, m.pageExtentX, m.pageExtentY, m.xScale, m.yScale};
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

PictureBitmap ChoosePictureBitmap(int width, int height) {
    if (width <= 0 || height <= 0) return PictureBitmap::None;
    // Colour is tried first because it needs more bits. At 32 bits per pixel, 100 x 100 takes
    // 320,000 bits and stays colour; 300 x 300 would take 2,880,000 and falls back to monochrome
    // at 90,000; 1100 x 1000 is too large for both.
    if (FitsBitmapLimit(width, height)) return PictureBitmap::Colour;
    if (IsAreaUnderLimit(width, height)) return PictureBitmap::Monochrome;
    return PictureBitmap::None;
}

ErrorCode MakeShapePicture(DrawingViewRecord* view, BlockRef* selection, const DragPictureRequest& request,
                           HBITMAP* out) {
    *out = 0;
    // The output is cleared before this test, so a caller sees a null bitmap after each failure.
    // Of the request only width and height are tested here; raw bytes need
    // IsDragPictureRequestSound first.
    if (!rsvd_appcb.DragBitmap || !selection || !view) return ReportError(kErrNoPicture, nullptr, kLine + __LINE__);
    const PictureBitmap kind = ChoosePictureBitmap(request.width, request.height);
    if (kind == PictureBitmap::None) return ReportError(kErrPictureTooLarge, nullptr, kLine + __LINE__);
    HDC memory = CreateMemoryDC(0);
    if (!memory) return ReportError(kErrNoFeedbackDC, nullptr, kLine + __LINE__);
    HBITMAP bitmap = 0;
    if (kind == PictureBitmap::Colour) {
        // The bitmap is made compatible with the screen, not with the memory context: a new memory
        // context holds a monochrome bitmap, and one compatible with it would be monochrome too.
        HDC screen = GetDC(0);
        bitmap = CreateCompatibleBitmap(screen, request.width, request.height);
        ReleaseDC(0, screen);
    } else {
        bitmap = CreateBitmap(request.width, request.height, 1, 1, nullptr);
    }
    ErrorCode e = bitmap ? 0 : kErrOutOfMemory;
    HGDIOBJ old = bitmap ? SelectObject(memory, bitmap) : 0;
    if (!e) {
        // A new bitmap's pixels are not defined, so the white ground has to be laid before the
        // shapes are drawn.
        PatBlt(memory, 0, 0, request.width, request.height, WHITENESS);
        e = DrawSelectionInto(view, selection, request, memory);
    }
    if (!e) {
        // Inverted with the white pattern: white becomes black, which the
        // feedback's inverting copy leaves as it was.
        SetViewportOrgEx(memory, 0, 0, nullptr);
        // PatBlt takes logical coordinates; with the origin DrawSelectionInto left behind, the
        // rectangle would miss part or all of the bitmap.
        HGDIOBJ brush = SelectObject(memory, GetStockObject(WHITE_BRUSH));
        PatBlt(memory, 0, 0, request.width, request.height, PATINVERT);
        SelectObject(memory, brush);
    }
    // The bitmap is selected out before the context goes, so that it can be deleted below or
    // handed to the caller.
    if (old) SelectObject(memory, old);
    DeleteMemoryDC(memory);
    if (e) {
        if (bitmap) DeleteObject(bitmap);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    *out = bitmap;
    return 0;
}
