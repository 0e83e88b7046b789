/*
 * Maps points and displacements between a shape's frame and its parent's by flipping and rotating
 * about the pin.
 */
#include "sheet/transform_row.h"

#include <cmath>

namespace {

// Rotates (x, y) by the angle unless it lies within the threshold.
void Rotate(double angle, double* x, double* y) {
    // Negated so that an angle that is not a number also leaves the point alone.
    if (!(std::fabs(angle) > kAngleThreshold)) return;
    double c = std::cos(angle), s = std::sin(angle);
    double rx = *x * c - *y * s;
    double ry = *x * s + *y * c;
    *x = rx;
    *y = ry;
}

void Flip(const TransformRow& row, double* x, double* y) {
    if (row.FlipX) *x = -*x;
    if (row.FlipY) *y = -*y;
}

}  // namespace

void LocalToParent(const TransformRow& row, double x, double y, double out[2]) {
    double dx = x - row.LocPinX.value, dy = y - row.LocPinY.value;
    Flip(row, &dx, &dy);
    Rotate(row.Angle.value, &dx, &dy);
    out[0] = dx + row.PinX.value;
    out[1] = dy + row.PinY.value;
}

void ParentToLocal(const TransformRow& row, double x, double y, double out[2]) {
    double dx = x - row.PinX.value, dy = y - row.PinY.value;
    // The steps of LocalToParent undone in reverse order; a flip is its own inverse, so Flip
    // serves both ways.
    Rotate(-row.Angle.value, &dx, &dy);
    Flip(row, &dx, &dy);
    out[0] = dx + row.LocPinX.value;
    out[1] = dy + row.LocPinY.value;
}

void ParentToLocalVector(const TransformRow& row, double dx, double dy, double out[2]) {
    // A displacement has no position, so the pins play no part.
    Rotate(-row.Angle.value, &dx, &dy);
    Flip(row, &dx, &dy);
    out[0] = dx;
    out[1] = dy;
}
