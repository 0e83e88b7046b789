/*
 * Maps points between a shape's local axes and the shown page through one affine matrix:
 * ShapeFrameOf fetches it, ToPage applies it and ToLocal solves it backwards.
 */
#include "drawwin/tools/connectors/shape_frame.h"

#include <cmath>

#include "drawwin/view/view_record.h"
#include "render/render_context.h"

void ShapeFrame::ToPage(double x, double y, double* px, double* py) const {
    *px = m.m00 * x + m.m01 * y + m.tx;
    *py = m.m10 * x + m.m11 * y + m.ty;
}

bool ShapeFrame::ToLocal(double px, double py, double* x, double* y) const {
    const double det = m.m00 * m.m11 - m.m01 * m.m10;
    // The negated comparison also refuses a NaN determinant, and leaves x and y unwritten.
    if (!(std::fabs(det) > 1e-300)) return false;
    const double dx = px - m.tx, dy = py - m.ty;
    *x = (m.m11 * dx - m.m01 * dy) / det;
    *y = (-m.m10 * dx + m.m00 * dy) / det;
    return std::isfinite(*x) && std::isfinite(*y);
}

bool ShapeFrameOf(const DrawingViewRecord* view, WORD shape, ShapeFrame* out) {
    // The identity set here is already the answer when the page itself is asked for.
    out->m = AffineMatrix{1, 0, 0, 1, 0, 0};
    if (!view || !view->shownSheetRef) return false;
    if (shape == view->shownSheetId) return true;
    return GetShapeToAncestorMatrix(&out->m, view->shownSheetRef, shape, view->shownSheetId) == 0;
}
