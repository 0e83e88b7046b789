// Hit testing in device units against a shape's device geometry: inside its
// fill, near its lines, inside its text, near its box or text block outline,
// near a connection or control point.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "geometry/base/render_context.h"
#include "platform/types.h"

// Hit kinds: the caller asks with a mask; the result holds those that hit.
constexpr WORD kHitFill = 1;
constexpr WORD kHitLine = 2;
constexpr WORD kHitFilled = 4;  // the shape has a fill, wherever the point is
constexpr WORD kHitText = 8;
constexpr WORD kHitBox = 16;
constexpr WORD kHitTextBlock = 32;
constexpr WORD kHitConnection = 64;
constexpr WORD kHitControl = 128;

// Even-odd over all polygons, so inner ones make holes; a polygon of fewer
// than 3 points makes the answer false.
bool PointInPolygons(INT x, INT y, const POINT* points, const INT* counts, INT n);
// Within the tolerance of a segment; a polyline of fewer than 2 points makes
// the answer false. The nearest point found goes to nearest when given.
bool NearPolylines(INT x, INT y, const POINT* points, const INT* counts, INT n, INT tolerance, POINT* nearest);
// In the square of the half size around a point (right and bottom edges out).
bool NearAnyPoint(INT x, INT y, const POINT* points, INT n, INT halfSize);

ErrorCode HitTestShape(RenderContext* ctx, INT x, INT y, WORD shape, WORD stop, BlockRef* store, INT tolerance,
                       WORD* kinds);
ErrorCode HitTestShapePaths(RenderContext* ctx, INT x, INT y, WORD shape, WORD stop, BlockRef* store, INT tolerance,
                            INT* hit, POINT* nearest);
