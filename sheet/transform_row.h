// The stored image of a shape's transform row (section 1, row 1), as the row
// reader gives it: seven length or angle cells {u8 unit code, f64 value in
// internal units} and three bytes. The text transform row (row 12) has the
// same layout.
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
