// One Geometry row as the geometry code describes it, and the shape model
// writes it: its row type and one standard formula per cell in cell order;
// kind 0 leaves the cell alone.
#pragma once

#include "formula/compile/standard_formulas.h"
#include "platform/types.h"

constexpr WORD kMaxGeometryCells = 6;

struct GeometryRowRecord {
    WORD rowType;
    StandardFormula cells[kMaxGeometryCells];
};
