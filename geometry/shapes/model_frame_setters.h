// The frame fits' setters over the shape model's cell setters, the row
// writers the paths write through over its rows, and the shape model's
// Behavior settings' refits through the frame fits, as start-up registers
// them (and tests that fit frames and write paths on real sheets).
#pragma once

#include "geometry/shapes/frame_fit.h"
#include "geometry/shapes/geometry_rows.h"
#include "model/commands/behavior_settings.h"

const FrameCellSetters* ShapeModelFrameSetters();
const GeometryRowWriters* ShapeModelRowWriters();
const BehaviorServices* GeometryBehaviorServices();
// Registers the shape model's refits through the frame fits: the Behavior
// settings' and the frame refit after a control handle is placed.
void InstallGeometryLinks();
