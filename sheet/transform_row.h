// The stored image of a shape's transform row (section 1, row 1), as the row
// reader gives it: seven length or angle cells {u8 unit code, f64 value in
// internal units} and three bytes. The text transform row (row 12) has the
// same layout. Also the mapping of points between a shape's local frame
// and its parent's that the row describes.
#pragma once

#include <cstddef>

#include "platform/types.h"

#pragma pack(push, 1)
struct StoredNumberCell {
    BYTE unit;
    double value;
};

struct TransformRow {
    StoredNumberCell PinX;
    StoredNumberCell PinY;
    StoredNumberCell Width;
    StoredNumberCell Height;
    StoredNumberCell LocPinX;
    StoredNumberCell LocPinY;
    StoredNumberCell Angle;  // radians
    BYTE FlipX;              // non-zero: flipped
    BYTE FlipY;
    BYTE ResizeMode;
};
#pragma pack(pop)
static_assert(sizeof(StoredNumberCell) == 9);
static_assert(sizeof(TransformRow) == 66);
static_assert(offsetof(TransformRow, Angle) == 54);
static_assert(offsetof(TransformRow, FlipX) == 63);

// Below one second of arc a shape's angle counts as no rotation.
constexpr double kAngleThreshold = 4.848136811095371e-6;

// A point of the shape's local frame in its parent's coordinates: less the
// local pin, flipped, rotated by Angle, plus the pin.
void LocalToParent(const TransformRow& row, double x, double y, double out[2]);
// The inverse: less the pin, rotated by -Angle, flipped, plus the local pin.
void ParentToLocal(const TransformRow& row, double x, double y, double out[2]);
// A displacement of the parent in the local frame: rotated by -Angle, then
// flipped.
void ParentToLocalVector(const TransformRow& row, double dx, double dy, double out[2]);
