// The mapping of a metafile's logical points into the group its conversion
// builds: x from 0 at the left to the picture's width, y from 0 at the
// bottom to its height, in inches. It starts from the picture's own
// mapping (its mode, extents or placeable bounds) and follows the mapping
// records; a zero extent or a result that is not finite is a damaged
// metafile (905) instead of an undefined scale.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

constexpr ErrorCode kErrDamagedMetafile = 905;

struct MappingState {
    INT mode = 0;
    double originX = 0, originY = 0;
    double extentX = 0, extentY = 0;
    double pictureWidth = 0, pictureHeight = 0;
    double scaleX = 0, scaleY = 0;
};

// What the picture shape keeps of its metafile: the mode, the extents of its
// picture and the placeable bounds, with the picture's size in inches.
struct PictureMapping {
    SHORT mode = 8;
    SHORT extentX = 0, extentY = 0;
    bool placeable = false;
    SHORT left = 0, top = 0, right = 0, bottom = 0;
    double width = 1, height = 1;
};

// Units per inch of mapping modes 1 to 8; 0 for another mode.
double UnitsPerInch(INT mode);
// *fixed: the picture's own extents or bounds fixed the window.
ErrorCode SetUpConversionMapping(const PictureMapping& picture, MappingState* out, bool* fixed);
ErrorCode RecomputeMappingScale(MappingState* mapping);
ErrorCode MapMetafilePoint(const MappingState& mapping, double x, double y, double* X, double* Y);
