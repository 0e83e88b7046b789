// Where shapes lie: the extent of a shape, group, guide, foreign object,
// selection or page in an ancestor sheet's coordinates, the corners of a
// shape's box and text block, the page's shadow offset seen from inside a
// shape, and the rectangle a shape's drawing can touch (line widths, line
// ends and shadow included), which the render cache keeps for culling.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "geometry/base/render_context.h"
#include "geometry/shapes/shape_draw_record.h"
#include "render/extent_rect.h"
#include "render/render_cache.h"

struct IGeomShape;
struct SheetCursor;

constexpr ErrorCode kErrNotAShape = 0xFFFF;
constexpr DWORD kSelectionExcluded = 2;

struct CornerPoints {
    double x[4], y[4];  // local (0, 0), (w, 0), (w, h), (0, h) in the stop sheet
};

// Brings an angle into (-pi, pi] in one step; a non-finite angle stays as it is.
double NormalizeAngle(double angle);

ErrorCode GetShapeExtents(BlockRef* store, WORD stop, ExtentRect* out, WORD shape);
// The same as four numbers: left, bottom, right, top.
ErrorCode GetShapeExtentsIn(BlockRef* store, WORD stop, WORD shape, double* left, double* bottom, double* right,
                            double* top);
// The union over a selection's items (those marked excluded skipped), or over
// the sheet's members without one; guides only with includeGuides.
ErrorCode GetShapesExtents(BlockRef* store, WORD sheet, bool includeGuides, BlockRef* selection, bool keepDefaults,
                           ExtentRect* out);
// The same over the boxes the render cache keeps for what is drawn.
ErrorCode GetDrawnExtents(RenderContext* ctx, BlockRef* store, WORD sheet, bool includeGuides, BlockRef* selection,
                          bool keepDefaults, ExtentRect* out);
ErrorCode AccumulateShapeExtents(RenderContext* ctx, BlockRef* store, WORD stop, WORD parent, WORD shape, WORD kind,
                                 ExtentRect* acc);
// By row type; the cursor's position is restored. Other types give zeros.
ErrorCode GetSheetExtents(RenderContext* ctx, SheetCursor* cursor, BlockRef* store, WORD sheet, ExtentRect* out);
ErrorCode GetShapeGeometryExtents(RenderContext* ctx, BlockRef* store, WORD shape, ExtentRect* out);
ErrorCode GetForeignObjectExtents(RenderContext* ctx, SheetCursor* cursor, BlockRef* store, WORD sheet,
                                  ExtentRect* out);
ErrorCode GetGroupExtents(RenderContext* ctx, SheetCursor* cursor, BlockRef* store, WORD group, ExtentRect* out);
// Every shown geometry section's extent through the current matrix; with
// arrows also the line ends'.
// read, when given, receives the geometry measured, as read (the caller's to
// release; left null when it could not be read or be put back as read).
ErrorCode MeasureShapeGeometry(RenderContext* ctx, const ShapeDrawRecord& info, SheetCursor* cursor, bool withArrows,
                               ExtentRect* rect, IGeomShape** read = nullptr);
ErrorCode SetRotationAboutPoint(RenderContext* ctx, double angle, double x, double y);

ErrorCode GetShapeBoxCorners(WORD shape, WORD stop, BlockRef* store, CornerPoints* out, double* width,
                             double* height, double* angle);
// The corners of the text block when the shape has a text transform row.
ErrorCode GetShapeCornerPoints(WORD shape, WORD stop, BlockRef* store, CornerPoints* out);
// The five points kept with a valid box entry: 1 when not valid, 65535
// without a cache.
ErrorCode GetCachedShapeCorners(const DWORD* cache, WORD shape, double out[10]);
ErrorCode GetSheetBoxRect(BlockRef* store, WORD sheet, ExtentRect* out);
// The page's shadow offset in drawing units, in the shape's local
// coordinates when a shape is named (kNoId: none).
ErrorCode GetShadowOffsetInShape(RenderContext* ctx, BlockRef* store, WORD page, WORD shape, double* x, double* y);

// What the shape's drawing can touch, in the coordinates of the current
// matrix; always 0 (the rectangle is left when the shape cannot be read).
// read, when given, receives the shape's geometry as measured (null when it
// was not read); the caller releases it. cursor, when given, is one of the
// shape's store that reads the sheet in place of a cursor of its own; it is
// left somewhere on the shape's sheet.
ErrorCode ComputeShapeDrawnBox(RenderContext* ctx, const ShapeDrawRecord& info, double dx, double dy, WORD stop,
                               ExtentRect* rect, double* corners, IGeomShape** read = nullptr,
                               SheetCursor* cursor = nullptr);

// The render cache's table of shape extents, and its registration (start-up).
const RenderCacheShapeServices* ShapeExtentServices();
void RegisterShapeExtents();

// What the shapes of a page or master (a selection's, or all of them; guides
// left out) cover {xmin, xmax, ymin, ymax}: their boxes, or what they draw
// (line widths and ends included) through the render cache. An empty axis
// keeps its bounds of magnitude DBL_MAX.
ErrorCode GetTopShapesExtents(BlockRef* store, BlockRef* selection, bool drawn, double out[4]);
