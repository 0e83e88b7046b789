// The frame fits' setters over the shape model's cell setters, and the row
// writers the paths write through over its rows, as start-up registers them
// (and tests that fit frames and write paths on real sheets).
#pragma once

#include "geometry/shapes/frame_fit.h"
#include "geometry/shapes/geometry_rows.h"

const FrameCellSetters* ShapeModelFrameSetters();
const GeometryRowWriters* ShapeModelRowWriters();
