#include "geometry/base/render_context.h"

#include <cmath>

INT RoundToInt(double x) {
    if (std::isnan(x)) return kDeviceCoordMin;
    const double y = x + 0.500000001;
    // Clamped first, so that the floor is a truncation corrected below zero
    // (cheaper than floor on every device point).
    if (y >= kDeviceCoordMax + 1.0) return kDeviceCoordMax;
    if (y < kDeviceCoordMin) return kDeviceCoordMin;
    const INT i = static_cast<INT>(y);
    return i > y ? i - 1 : i;
}

void DeviceLengthToPageX(const RenderContext* ctx, INT pixels, double* out) { *out = pixels / ctx->mapping.xScale; }

void DrawingToPaperLength(const RenderContext* ctx, double value, double* out) {
    *out = value * ctx->pageScale / ctx->drawingScale;
}

