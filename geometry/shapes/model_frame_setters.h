// The frame fits' setters over the shape model's cell setters, as start-up
// registers them (and tests that fit frames on real sheets).
#pragma once

#include "geometry/shapes/frame_fit.h"

const FrameCellSetters* ShapeModelFrameSetters();
