// A shape's combined layer state and layer colour, read by its sheet id.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"

struct SheetCursor;

// The shape model's state (visible 0x01, printable 0x02, colour 0x40) and
// colour index (255 none); a sheet on no layer is visible and printable.
ErrorCode ReadShapeLayerState(BlockRef* store, WORD shape, BYTE* state, BYTE* colour);
// True for the shape model's reader that ReadShapeLayerState calls on the
// shape's sheet: what it gave a caller on that sheet is what this would read.
bool IsShapeLayerStateReader(ErrorCode (*reader)(SheetCursor* shape, BYTE* state, BYTE* colour));
