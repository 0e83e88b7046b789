// A shape's local frame on the page a view shows: local points to page
// points and back, from the shape's transform to the shown page.
#pragma once

#include "geometry/base/render_context.h"
#include "platform/types.h"

struct DrawingViewRecord;
struct PagePoint;

struct ShapeFrame {
    AffineMatrix m{1, 0, 0, 1, 0, 0};
    void ToPage(double x, double y, double* px, double* py) const;
    // False when the frame has no inverse (a shape of no width or height).
    bool ToLocal(double px, double py, double* x, double* y) const;
};

// The frame of a shape of the view's page; false when its transform cannot be had.
bool ShapeFrameOf(const DrawingViewRecord* view, WORD shape, ShapeFrame* out);
