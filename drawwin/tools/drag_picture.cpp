/*
 * Packs what is needed to draw the picture of a shape drag into a flat request, checks such a
 * request when it arrives as raw bytes, and picks a bitmap kind for its size. The builder and the
 * check share one rule: width and height count both edge pixels of the picture box.
 */
#include "drawwin/tools/drag_picture.h"

#include <cmath>
#include <cstring>

#include "drawwin/tools/shape_drag_tracker.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "ui/text_fitting.h"

void BuildDragPictureRequest(const DrawingViewRecord* view, const ShapeDragTail& tail, DragPictureRequest* out) {
    std::memset(out, 0, sizeof *out);
    const PageRect picture = tail.info.pictureBox, frame = tail.info.startBox;
    RECT p{}, f{};
    PageRectToDevice(view, &picture, &p);
    PageRectToDevice(view, &frame, &f);
    const INT pb[4] = {p.left, p.top, p.right, p.bottom}, fb[4] = {f.left, f.top, f.right, f.bottom};
    std::memcpy(out->pictureBox, pb, sizeof pb);
    std::memcpy(out->frameBox, fb, sizeof fb);
    // Both edges count: a box from 10 to 109 is 100 wide. The WORD keeps the low 16 bits, so a box
    // 65537 wide is stored as 1, which IsDragPictureRequestSound then refuses.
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
    // The difference is taken in 64 bits because the edges may be any INT. A reversed box gives
    // zero or less and cannot match a width above zero.
    const long long w = static_cast<long long>(r.pictureBox[2]) - r.pictureBox[0] + 1;
    const long long h = static_cast<long long>(r.pictureBox[3]) - r.pictureBox[1] + 1;
    if (w != r.width || h != r.height || r.width == 0 || r.height == 0) return false;
    DeviceMapping m;
    std::memcpy(&m, r.mapping, sizeof m);
    const double v[] = {m.pageOriginX, m.pageOriginY, m.pageExtentX, m.pageExtentY, m.xScale, m.yScale};
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

PictureBitmap ChoosePictureBitmap(int width, int height) {
    // Colour is tried first, then monochrome under its own area limit; a size that passes neither
    // gets no bitmap.
    if (width <= 0 || height <= 0) return PictureBitmap::None;
    if (FitsBitmapLimit(width, height)) return PictureBitmap::Colour;
    if (IsAreaUnderLimit(width, height)) return PictureBitmap::Monochrome;
    return PictureBitmap::None;
}
