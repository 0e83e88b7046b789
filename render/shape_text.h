// The text engine's part in drawing and measuring shapes, kept apart from
// the render cache's records so that the text engine can fill it.
#pragma once

#include "core/base/errors.h"
#include "geometry/base/render_context.h"
#include "geometry/shapes/shape_draw_record.h"
#include "platform/gdi/gdi_types.h"

// What shape drawing and shape extents take from the text engine, filled in
// by it at start-up. With nothing registered no text is drawn and a shape's
// text has no extent.
struct ShapeTextDrawing {
    ErrorCode (*DrawTextBlock)(RenderContext* ctx, const ShapeDrawRecord& info, WORD stop, WORD flags,
                               COLORREF colour, BYTE colourOverride);
    // {left, right, top, bottom} in paper units of the text layout space.
    ErrorCode (*GetTextBlockExtent)(RenderContext* ctx, const ShapeDrawRecord& info, double out[4]);
};
void RegisterShapeTextDrawing(const ShapeTextDrawing* services);
const ShapeTextDrawing* RegisteredShapeTextDrawing();
