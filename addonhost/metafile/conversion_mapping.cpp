/*
 * Maps metafile coordinates onto a picture of a given size. SetUpConversionMapping chooses the
 * extents and derives the scale, which MapMetafilePoint then applies; whoever changes the extents
 * later must call RecomputeMappingScale first.
 */
#include "addonhost/metafile/conversion_mapping.h"

#include <cmath>

double UnitsPerInch(INT mode) {
    switch (mode) {
    case 1: return 96;
    case 2: return 254;
    case 3: return 2540;
    case 4: return 100;
    case 5: return 1000;
    case 6: return 1440;
    case 7:
    case 8: return 2540;
    default: return 0;
    }
}

ErrorCode SetUpConversionMapping(const PictureMapping& p, MappingState* m, bool* fixed) {
    *m = MappingState{};
    m->mode = p.mode;
    m->pictureWidth = p.width;
    m->pictureHeight = p.height;
    *fixed = false;
    // Placeable bounds win over given extents, and those over a size worked out from the mapping
    // mode, the one case that leaves fixed false.
    if (p.placeable) {
        m->originX = p.left;
        m->originY = p.top;
        m->extentX = double(p.right) - p.left;
        m->extentY = double(p.bottom) - p.top;
        *fixed = true;
    } else if (p.extentX > 0 && p.extentY > 0) {
        m->extentX = p.extentX;
        m->extentY = p.extentY;
        *fixed = true;
    } else if (const double upi = UnitsPerInch(p.mode)) {
        m->extentX = p.width * upi;
        m->extentY = p.height * upi;
    }
    return RecomputeMappingScale(m);
}

ErrorCode RecomputeMappingScale(MappingState* m) {
    if (m->extentX == 0 || m->extentY == 0) return kErrDamagedMetafile;
    const double sx = m->pictureWidth / m->extentX, sy = m->pictureHeight / m->extentY;
    if (!std::isfinite(sx) || !std::isfinite(sy)) return kErrDamagedMetafile;
    m->scaleX = sx;
    m->scaleY = sy;
    return 0;
}

ErrorCode MapMetafilePoint(const MappingState& m, double x, double y, double* X, double* Y) {
    // Turns y over: with origin 0, extent 100 and scale 0.05, y = 100 gives 0 and y = 0 gives 5.
    const double gx = (x - m.originX) * m.scaleX, gy = (m.extentY - y + m.originY) * m.scaleY;
    if (!std::isfinite(gx) || !std::isfinite(gy)) return kErrDamagedMetafile;
    *X = gx;
    *Y = gy;
    return 0;
}
