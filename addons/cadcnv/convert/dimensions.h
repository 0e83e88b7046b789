// Smart dimensions: a DIMENSION entity made an instance of a dimension
// master of the dimensioning stencil, one master a dimension style, its
// control points and cells set from the entity's definition points so that
// it keeps measuring when edited.
#pragma once

#include "addons/cadcnv/convert/converter.h"

struct DimPoint {
    double x = 0, y = 0;
};

// The answer of the ray normalisation (1 to 4) for vertex c, ray points a
// and b and probe p; with choose (four-point angles) or without it
// (three-point angles) a and b are swapped or reflected through c.
int NormaliseRays(DimPoint c, DimPoint* a, DimPoint* b, DimPoint p, bool choose);
// The end of a radius or diameter dimension from its centre m, its
// direction o (radians) and the text's height y; a horizontal direction
// ends at the text point's x itself.
DimPoint RadialEnd(DimPoint m, double o, DimPoint text);
// The master name of a dimension: the short code, "-" and the style's name
// (the unnamed style's name when it has none), cut to 31 characters.
std::string DimensionMasterName(const std::string& code, const std::string& style);

// A dimension with smart dimensions on and the stencil open: the shape (0
// with none made, and the caller converts its block instead).
int ConvertSmartDimension(ConverterContext* context, DXEGRIP entity, IShapeProxy** shape);
// The page's units cells from the drawing's unit settings, once a run.
void SetUnitsCells(ConverterContext* context);
