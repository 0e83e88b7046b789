// A shape's combined layer state and layer colour, read by its sheet id.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"

// The shape model's state (visible 0x01, printable 0x02, colour 0x40) and
// colour index (255 none); a sheet on no layer is visible and printable.
ErrorCode ReadShapeLayerState(BlockRef* store, WORD shape, BYTE* state, BYTE* colour);
