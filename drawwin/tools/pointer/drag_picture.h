// The picture of dragged shapes: the request with which a window showing a
// shape drag asks the drag's source for a picture of the shapes, and the
// kind of bitmap the picture may be made in.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/gdi/gdi_types.h"
#include "platform/types.h"

struct DrawingViewRecord;
struct ShapeDragTail;

constexpr ErrorCode kErrPictureTooLarge = 8309;

#pragma pack(push, 1)
struct DragPictureRequest {
    WORD width, height;     // pixels: the picture box's device extent plus 1
    INT pictureBox[4];      // left, top, right, bottom in the target view's device coordinates
    INT frameBox[4];        // the drag's starting box there
    BYTE mapping[64];       // the target view's page-to-device mapping, copied unchanged
    INT deviceWords[4];     // the target's resolution and device origin
};
#pragma pack(pop)
static_assert(sizeof(DragPictureRequest) == 116);
static_assert(offsetof(DragPictureRequest, mapping) == 36);

// The request for the tail's picture box in the view.
void BuildDragPictureRequest(const DrawingViewRecord* view, const ShapeDragTail& tail, DragPictureRequest* out);
// A request from another window or program: exactly its 116 bytes, sizes
// that match its picture box, and a mapping of finite numbers.
bool IsDragPictureRequestSound(const void* bytes, size_t size);

enum class PictureBitmap : BYTE { Colour, Monochrome, None };
// Colour while width x height x the display's bits per pixel stays below a
// megabit, else monochrome while width x height does, else none (8309).
PictureBitmap ChoosePictureBitmap(int width, int height);

// The picture of the selection shown in the source view, for the request:
// the shapes drawn on white through the view's render cache with the
// request's mapping, the frame box dotted in the primary colour, and the
// whole inverted, so that it inverts onto a window as the drag's feedback.
// The caller deletes the bitmap. 2 without DragBitmap or a selection, 8305
// without a memory context, 8309 past the size limits.
constexpr ErrorCode kErrNoPicture = 2;
ErrorCode MakeShapePicture(DrawingViewRecord* view, BlockRef* selection, const DragPictureRequest& request,
                           HBITMAP* out);
