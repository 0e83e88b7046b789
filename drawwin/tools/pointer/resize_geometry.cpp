/*
 * Turns a pointer position into two extents measured from the edges that stay put, adjusts those
 * extents, and turns them back into a point or a box. The clamp and the box proposal share the
 * corner and aspect helpers, so both apply one rule. No state is kept between calls.
 */
#include "drawwin/tools/pointer/resize_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTiny = 1e-9;
constexpr double kRatioLimit = 10, kRatioOverflow = 999999999.9999999;

bool IsCorner(WORD handle) { return handle <= 3; }

// The extents a corner handle gives at (x, y), and the point back from them.
void CornerExtents(WORD h, double w, double hh, double x, double y, double* a, double* b) {
    *a = (h == 0 || h == 3) ? w - x : x;
    *b = (h == 0 || h == 1) ? hh - y : y;
}
void CornerPoint(WORD h, double w, double hh, double a, double b, double* x, double* y) {
    *x = (h == 0 || h == 3) ? w - a : a;
    *y = (h == 0 || h == 1) ? hh - b : b;
}

// Only grows an extent, never shrinks one. With w 4, h 2 and extents 5 and 1, a stays 5 and b
// becomes 2.5. Both results are computed before either is stored, and callers must rule out a zero
// w or h.
void KeepAspect(double w, double h, double* a, double* b) {
    const double na = std::max(*a, w / h * *b), nb = std::max(*b, h / w * *a);
    *a = na, *b = nb;
}

}  // namespace

WORD MapHandleForFlips(WORD handle, bool flipX, bool flipY) {
    static constexpr WORD kSwapX[8] = {1, 0, 3, 2, 5, 4, 6, 7};
    static constexpr WORD kSwapY[8] = {3, 2, 1, 0, 4, 5, 7, 6};
    if (handle > 7) return handle;
    // With both flips handle 0 goes to 1 and then to 2, the diagonal corner.
    if (flipX) handle = kSwapX[handle];
    if (flipY) handle = kSwapY[handle];
    return handle;
}

bool KeepsProportions(WORD handle, WORD lockBits, bool shift, double width, double height, bool textBlock) {
    if (width == 0 || height == 0 || textBlock) return false;
    // Tested before the size locks, so LockAspect wins even when width or height is locked too.
    if (lockBits & kResizeLockAspect) return true;
    const bool sizeLocked = lockBits & (kResizeLockWidth | kResizeLockHeight);
    if (IsCorner(handle)) return !shift && !sizeLocked;
    return shift && !sizeLocked;
}

void ClampResizePoint(WORD handle, double w, double h, bool keep, double* x, double* y) {
    switch (handle) {
    case 0: *x = std::min(*x, w), *y = std::min(*y, h); break;
    case 1: *x = std::max(*x, 0.0), *y = std::min(*y, h); break;
    case 2: *x = std::max(*x, 0.0), *y = std::max(*y, 0.0); break;
    case 3: *x = std::min(*x, w), *y = std::max(*y, 0.0); break;
    case 4: *x = std::min(*x, w), *y = h / 2; break;
    case 5: *x = std::max(*x, 0.0), *y = h / 2; break;
    case 6: *x = w / 2, *y = std::min(*y, h); break;
    case 7: *x = w / 2, *y = std::max(*y, 0.0); break;
    default: return;
    }
    if (keep && IsCorner(handle) && w != 0 && h != 0) {
        double a, b;
        CornerExtents(handle, w, h, *x, *y, &a, &b);
        KeepAspect(w, h, &a, &b);
        CornerPoint(handle, w, h, a, b, x, y);
    }
}

BoxProposal ProposeBox(WORD handle, double w, double h, bool keep, double x, double y) {
    BoxProposal p{w, h, 0, 0};
    if (IsCorner(handle)) {
        CornerExtents(handle, w, h, x, y, &p.width, &p.height);
        if (keep && w != 0 && h != 0) KeepAspect(w, h, &p.width, &p.height);
    } else if (handle == 4 || handle == 5) {
        p.width = handle == 4 ? w - x : x;
        if (keep && w != 0) p.height = h / w * p.width;
    } else if (handle == 6 || handle == 7) {
        p.height = handle == 6 ? h - y : y;
        if (keep && h != 0) p.width = w / h * p.height;
    }
    // Clamped before the origin is derived, so the opposite edge holds even for a collapsed box.
    // Handle 0 on a 4 by 2 box, kept, at (1, 1): extents 3 and 1 become 3 and 1.5, the origin is
    // (1, 0.5) and the far corner stays at (4, 2).
    p.width = std::max(p.width, 0.0);
    p.height = std::max(p.height, 0.0);
    switch (handle) {
    case 0: p.originX = w - p.width, p.originY = h - p.height; break;
    case 1: p.originY = h - p.height; break;
    case 3: p.originX = w - p.width; break;
    case 4: p.originX = w - p.width, p.originY = h / 2 - p.height / 2; break;
    case 5: p.originY = h / 2 - p.height / 2; break;
    case 6: p.originX = w / 2 - p.width / 2, p.originY = h - p.height; break;
    case 7: p.originX = w / 2 - p.width / 2; break;
    default: break;
    }
    return p;
}

void ConstrainToEighths(double fromX, double fromY, double* x, double* y) {
    double dx = *x - fromX, dy = *y - fromY;
    if (std::fabs(dx) <= std::fabs(dy)) {
        // Offsets (3, 5) become (5, 5), as 5 is within twice 3; offsets (2, 5) become (0, 5).
        // copysign keeps the quadrant.
        dx = std::fabs(dy) <= 2 * std::fabs(dx) ? std::copysign(std::fabs(dy), dx) : 0;
    } else {
        dy = std::fabs(dx) <= 2 * std::fabs(dy) ? std::copysign(std::fabs(dx), dy) : 0;
    }
    *x = fromX + dx, *y = fromY + dy;
}

// Scales the pointer's distance from the pin by height over the pin's distance to the dragged
// edge, so the pin keeps its fraction. Height 2, pin at 1, low side at y -1: the ratio is 2 and
// the height 4. A switch of side returns with changed false and the start height.
LineHeightStep ProposeLineHeight(WORD handle, double startWidth, double startHeight, double locPinY, double y) {
    LineHeightStep s{handle, false, startHeight, y};
    const double t = (std::fabs(startHeight) + std::fabs(startWidth)) * kTiny;
    double r;
    if (handle == kHandleLowSide) {
        if (locPinY == 0) return s.handle = kHandleHighSide, s;
        r = startHeight / locPinY;
        if (std::fabs(r) <= kTiny || std::fabs(r) > kRatioOverflow) return s.handle = kHandleHighSide, s;
        if (std::fabs(r) > kRatioLimit) return s;
        s.height = (locPinY - y) * r;
    } else {
        const double d = startHeight - locPinY;
        if (d == 0 && startHeight != 0) return s.handle = kHandleLowSide, s;
        r = d == 0 ? 0 : startHeight / d;
        // A line without height has no ratio to scale by; 2.0 lets it grow from zero, as if the
        // pin lay in the middle.
        if (std::fabs(r) <= kTiny) r = 2.0;
        if (std::fabs(r) > kRatioOverflow) return s.handle = kHandleLowSide, s;
        if (std::fabs(r) > kRatioLimit) return s;
        s.height = (y - locPinY) * r;
    }
    // A pointer at or past the pin would give a zero or negative height, so the box collapses onto
    // the pin instead.
    if (s.height < t) s.height = t * kTiny, s.fromY = locPinY;
    s.changed = true;
    return s;
}

// With dW 2 and fx 0.25, dragging the right edge moves the pin by 0.5 and dragging the left edge
// by -1.5. A side handle leaves the pin alone on its other axis.
void PinShiftForHandle(WORD handle, double dW, double dH, double fx, double fy, double* sx, double* sy) {
    const double left = -dW * (1 - fx), right = dW * fx, low = -dH * (1 - fy), high = dH * fy;
    static constexpr signed char kX[8] = {-1, 1, 1, -1, -1, 1, 0, 0}, kY[8] = {-1, -1, 1, 1, 0, 0, -1, 1};
    *sx = *sy = 0;
    if (handle > 7) return;
    *sx = kX[handle] < 0 ? left : kX[handle] > 0 ? right : 0;
    *sy = kY[handle] < 0 ? low : kY[handle] > 0 ? high : 0;
}
