// Drag images of masters: the selected masters drawn as they would look in a
// view mode ("PlexaDynStnImage" and its mask "PlexaDynStnMask"), and the
// feedback node that shows such an image under the cursor of a drag over a
// window, keeping what lay under it.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct StencilDragRecord;

// Renders the dragged masters of a record of this process for view mode
// `mode`: R1's rectangle for the icon modes, R2's for names only. The image
// is white where nothing is drawn, the mask white where the image is opaque.
// The caller owns both bitmaps; on failure it gets none.
ErrorCode RenderDragImages(BlockRef* masterList, WORD viewMode, const StencilDragRecord* record, HBITMAP* image,
                           HBITMAP* mask);

// Where the image's top-left goes for the cursor (client pixels of the
// window), or x = 32768 to hide it.
using DragImageHotSpot = POINT (*)(const void* data, const struct DragRecord* drag);
using DragImageFree = void (*)(HBITMAP image, HBITMAP mask);

constexpr LONG kDragImageHidden = 32768;

// Pushes the image node on the window's handler chain: 2051 and 2052 move
// the image to the hot spot (after the nodes behind it chose the effect),
// 2055 follows a scroll, 2059 stamps it again where a paint wiped it, 2056
// hides it, takes the node off and hands the bitmaps to `release`. The callback data is copied. Images of unequal sizes,
// or no room, give 2.
ErrorCode PushDragImage(HWND window, HBITMAP image, HBITMAP mask, DragImageHotSpot hotSpot, DragImageFree release,
                        const void* data, size_t dataSize);

// Deletes both bitmaps.
void DeleteDragImages(HBITMAP image, HBITMAP mask);
