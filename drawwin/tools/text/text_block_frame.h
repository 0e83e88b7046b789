// A shape's text block as its drags see it: the text transform row, or for a
// shape without one the block that row would give it when added (the
// shape's own box about its local pin), and the map from the block's frame
// (0..width, 0..height) to the page.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "geometry/base/render_context.h"
#include "platform/types.h"

struct TextBlockFrame {
    double pinX, pinY;  // in the shape's local coordinates
    double width, height;
    double locPinX, locPinY;
    double angle;  // radians, against the shape
    bool flipX, flipY;
    bool own;  // read from the shape's own or inherited row
    double shapeAngle;  // the shape's own, read with the block
    bool shapeFlipX, shapeFlipY;
};

ErrorCode ReadTextBlockFrame(BlockRef* store, WORD shape, TextBlockFrame* out);

// The block's frame to the coordinates of the stop sheet (0: the page).
ErrorCode TextBlockToSheetMatrix(BlockRef* store, WORD shape, WORD stop, AffineMatrix* out);
