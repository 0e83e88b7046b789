// Drawing a picture shape's data into a destination box of device
// coordinates: a bitmap stretched (mirrored as its image row says), a
// metafile played with every record rewritten so that its window lands on
// the box, scale-dependent objects re-created, an optional colour forced on
// pens, brushes and text, viewport records refused and polylines outside
// the window's visible part skipped. The device context comes back as it
// came, also when playing stops with an error.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/gdi/gdi_types.h"

constexpr ErrorCode kErrPoorMetafile = 905;
constexpr ErrorCode kErrNothingDrawn = 0xFFFF;

// Four corners in device coordinates: corner 3 the origin, corner 2 along x,
// corner 0 along y (a clip box: corners 3 to 1, both inclusive).
struct PictureBox {
    POINT corner[4];
};

// The picture part of an image row, from the kind word on (23 bytes).
struct ForeignImageRow;

ErrorCode DrawPictureData(HDC dc, BlockRef* store, WORD shape, const PictureBox& clip, const PictureBox& destination,
                          COLORREF colourOverride, const ForeignImageRow& image);
// Only bitmap pictures, and none with TurnOffBitmapCache on.
bool CanCacheAsBitmap(const ForeignImageRow& image);
// The shape's metafile (or the given one) into the destination; window:
// culling of polylines against its client area when it is the DC's.
ErrorCode PlayPictureMetafile(HDC dc, BlockRef* store, WORD shape, const PictureBox& clip,
                              const PictureBox& destination, const ForeignImageRow* image, HMETAFILE metafile,
                              HWND window, COLORREF colourOverride);
// 0, an error, or 0xFFFF when nothing was drawn.
ErrorCode DrawDibPicture(HDC dc, BlockRef* store, WORD shape, const PictureBox& clip, const PictureBox& destination,
                         bool mirrorX, bool mirrorY);
// A packed DIB of size bytes (checked within them) into the destination.
ErrorCode DrawPackedDib(HDC dc, const BYTE* dib, size_t size, const PictureBox& clip, const PictureBox& destination,
                        bool mirrorX, bool mirrorY);
// White opaque background, white brush, system font, black pen and text,
// default alignment.
void ResetTextDC(HDC dc);
// A metafile's 16-bit logical font (50 bytes) widened to LOGFONTA.
void LogFont16To32(LOGFONTA* out, const BYTE* font16, size_t size);

// Fills the renderer's picture table and the shape editing's picture slots.
void InstallPictureServices();
