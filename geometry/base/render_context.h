// The render context record and the device arithmetic that geometry needs of
// it: the one rounding rule for device coordinates, lengths between device,
// page and paper (points between a shape's local frame and its parent's come
// with the transform row).
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "sheet/transform_row.h"

// x' = m00 x + m01 y + tx, y' = m10 x + m11 y + ty.
struct AffineMatrix {
    double m00, m01, m10, m11, tx, ty;
};

// The mapping from page coordinates to device units, kept as one block of
// plain fields so that it can be compared byte for byte.
struct DeviceMapping {
    double pageOriginX, pageOriginY;  // the page point that lands on the device origin
    INT deviceOriginX, deviceOriginY;
    double pageExtentX;
    double pageExtentY;  // stored negated: the page's y axis points up
    INT deviceExtentX, deviceExtentY;
    double xScale;  // device extent x / page extent x
    double yScale;  // device extent y / stored page extent y
};
static_assert(sizeof(DeviceMapping) == 64);
static_assert(offsetof(DeviceMapping, pageExtentX) == 24);
static_assert(offsetof(DeviceMapping, xScale) == 48);

struct RenderContext {
    HDC dc;
    RECT deviceRect;       // the device area of the current pass
    DeviceMapping mapping;
    AffineMatrix current;  // the shape's local coordinates to page coordinates
    AffineMatrix device;   // local coordinates to device units
    HLOCAL transformStack;
    WORD deviceFlags;
    INT resolutionX, resolutionY;  // dots per inch
    DWORD renderCache[10];
    HWND window;
    double pageScale;     // 1.0 when the context carries no drawing scale
    double drawingScale;
    DWORD pageRef;
    INT blackAndWhite;
};

constexpr INT kDeviceCoordMax = 32760;
constexpr INT kDeviceCoordMin = -32761;

// floor(x + 0.500000001), kept within -32761 to 32760; NaN gives -32761.
INT RoundToInt(double x);

// n pixels in page units along x: n / x scale.
void DeviceLengthToPageX(const RenderContext* ctx, INT pixels, double* out);
// value x page scale / drawing scale.
void DrawingToPaperLength(const RenderContext* ctx, double value, double* out);

