// A transform row image with the cells the local and parent maps read.
#pragma once

#include "sheet/transform_row.h"

inline TransformRow MakeTransformRow(double pinX, double pinY, double locX, double locY, double angle, BYTE fx = 0,
                                     BYTE fy = 0) {
    TransformRow r{};
    r.PinX.value = pinX;
    r.PinY.value = pinY;
    r.LocPinX.value = locX;
    r.LocPinY.value = locY;
    r.Angle.value = angle;
    r.FlipX = fx;
    r.FlipY = fy;
    return r;
}
