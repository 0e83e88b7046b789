// The record that describes what a shape draws, as the renderer reads it:
// the shape, its store, and the stored images of its transform row and its
// text transform row (each with the two flip bytes after the seven cells).
#pragma once

#include "core/store/block_ref.h"
#include "sheet/transform_row.h"

struct ShapeDrawInfo {
    WORD shape;  // the shape's sheet id
    BlockRef* store;
    TransformRow transform;
    TransformRow textTransform;  // TxtPinX ... TxtAngle, then two bytes read as flips
};
