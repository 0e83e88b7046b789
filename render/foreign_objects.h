// Foreign objects: shapes whose content is a picture (a metafile, a bitmap
// or an embedded object). Their frame, shadow, fill and frame line are drawn
// here, the picture by the picture renderer; on a screen a bitmap of the
// rendered object is kept with its device geometry, limited to the window's
// neighbourhood, so that repainting copies it instead of playing the
// picture again.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "geometry/base/render_context.h"
#include "geometry/shapes/shape_draw_record.h"
#include "platform/gdi/gdi_types.h"
#include "render/extent_rect.h"
#include "render/render_cache.h"
#include "render/render_context.h"

struct SheetCursor;

#pragma pack(push, 1)
struct ForeignImageRow {  // section 1 row 9 as stored
    StoredNumberCell ImgOffsetX, ImgOffsetY, ImgWidth, ImgHeight;
    WORD kind;  // 0 metafile, 1 bitmap, 2 embedded object
    BYTE rest[21];
};
#pragma pack(pop)
static_assert(sizeof(ForeignImageRow) == 59);

constexpr WORD kPictureBitmap = 1;
constexpr ErrorCode kErrNotForeign = 2;

struct ForeignObjectInfo {
    WORD shape;
    BlockRef* store;
    ForeignImageRow image;
    TransformRow transform;
    LineFormatRow line;
    FillFormatBytes fill;
    COLORREF tint;  // CLR_INVALID when the shape's layers give no colour
};

// What plays the pictures, filled in by the picture renderer at its start-up.
// With nothing registered a picture cannot be played (its placeholder shows),
// no off-screen image is kept and an outline-only drawing draws nothing.
struct ForeignPictureServices {
    // Plays the object's picture into the closed image polygon.
    ErrorCode (*DrawPictureData)(HDC dc, BlockRef* store, WORD shape, WORD kind, const POINT image[5],
                                 COLORREF tint);
    bool (*CanCacheForeignImage)();
    void (*DrawPictureOutline)(HDC dc, const RECT& frame);
};
void RegisterForeignPictureServices(const ForeignPictureServices* services);

// 2 when the sheet is not a foreign object.
ErrorCode ReadForeignObjectInfo(BlockRef* store, WORD shape, ForeignObjectInfo* out);
// Plays the object's picture into the closed image polygon (device units of
// the context), its placeholder when it cannot be played.
ErrorCode PlayForeignPicture(HDC dc, BlockRef* store, WORD shape, const POINT image[5]);
ErrorCode DrawForeignObject(RenderContext* ctx, BlockRef* store, WORD shape, INT shadowX, INT shadowY,
                            bool outlineOnly);
// The render walk's entry (flags bit 0: outline only).
ErrorCode DrawForeignObjectEntry(RenderContext* ctx, BlockRef* store, WORD shape, const INT shadow[2], DWORD flags);

// The object's frame on the stop sheet: its extent and, when asked, the four
// corners and the pin (ten values).
ErrorCode ComputeForeignFrame(RenderContext* ctx, const ForeignObjectInfo& info, ExtentRect* extent,
                              double* corners);
// The box entry of the render cache: rows, extent (half the line weight
// around the frame, the shadow offset towards its side) and corners.
ErrorCode CacheForeignExtent(RenderContext* ctx, SheetCursor* cursor, WORD shape, const double shadow[2],
                             ShapeBoxEntry* entry);

XformRecord MakeXformRecordFromRow(const TransformRow& row);
// (x, y), (x + w, y), (x + w, y + h), (x, y + h), (x, y) through the device matrix.
ErrorCode FrameToDevicePolygon(const RenderContext* ctx, double x, double y, double w, double h, POINT out[5]);
// The rectangle limited to the window's client area grown by half its size
// on every side; a metafile context is not clipped.
RECT ClipToWorkArea(const RECT& rect, const RenderContext* ctx);
void DrawPicturePlaceholder(HDC dc, INT left, INT top, INT right, INT bottom);
bool IsMatrixUnrotated(const AffineMatrix& m);

// Makes the object's off-screen image (screens only); nothing for other shapes.
ErrorCode RefreshForeignImage(RenderContext* ctx, BlockRef* store, WORD shape, ShapeDeviceGeometry* geometry);
// After the device geometry was prepared: a rebuilt geometry gets a new
// image, a reused one only when its bitmap is gone or no longer covers the
// part of the object the clip box needs.
void RefreshForeignImageIfNeeded(RenderContext* ctx, BlockRef* store, WORD shape, ShapeDeviceGeometry* geometry,
                                 bool rebuilt);
// Whether the clip box reaches past the covered rectangle on a side where the
// object does too.
bool ClipExceedsCachedArea(const RenderContext* ctx, const RECT& covered, const RECT& full);
