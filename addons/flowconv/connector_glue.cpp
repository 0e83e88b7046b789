// Gluing the current connector's ends to the shapes of the objects they
// touch: to the nearest connection point within the tolerance, else to the
// spot inside the target's box.
#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/drawing_context.h"
#include "addons/flowconv/shape_cells.h"

IShapeProxy* DrawingContext::FindTarget(SHORT n, const char* name) {
    if (name) return FindNamedShape(name);
    InterfaceHolder<IShapeProxy> found;
    if (FindNumberedShape(n, found) != kFlowOk) return nullptr;
    IShapeProxy* shape = found.get();
    // The holder drops its own reference on return, so the caller gets one of its own and must
    // release it.
    shape->AddRef();
    return shape;
}

int DrawingContext::GlueEndToShape(const char* cell, SHORT target, LONG x, LONG y, LONG tolerance,
                                   const char* targetName) {
    const PagePoint p = MapPoint(x, y);
    IShapeProxy* t = FindTarget(target, targetName);
    if (!t) return kFlowFailed;
    bool oneD = false;
    // A target that is itself one-dimensional, such as another connector, is refused.
    if (FAILED(IsOneD(t, &oneD)) || oneD) {
        t->Release();
        return kFlowFailed;
    }
    const double w = ShapeWidth(t), h = ShapeHeight(t);
    // The point becomes a fraction of the target's box: with left 2, width 4 and p.x 3, u is 0.25.
    // A box without width or height gives 0 instead of a division by zero.
    const double u = w == 0 ? 0 : (p.x - ShapeLeft(t)) / w;
    const double v = h == 0 ? 0 : (p.y - ShapeBottom(t)) / h;
    t->Release();
    return GlueCellToShape(cell, target, u, v, tolerance, targetName);
}

int DrawingContext::GlueCellToShape(const char* cell, SHORT target, double u, double v, LONG tolerance,
                                    const char* targetName) {
    const double r = ScaleLength(tolerance);
    if (!currentShape_.get()) return kFlowFailed;
    BstrArg name(cell);
    ICellProxy* end = nullptr;
    if (FAILED(name.status()) || FAILED(currentShape_->Cells(name.get(), &end)) || !end) {
        if (end) end->Release();
        return kFlowFailed;
    }
    IShapeProxy* t = FindTarget(target, targetName);
    if (!t) {
        end->Release();
        return kFlowFailed;
    }
    const double w = ShapeWidth(t), h = ShapeHeight(t);
    SHORT rows = 0;
    // Rows that cannot be counted are treated as none, which leads to GlueToPos below.
    if (FAILED(t->RowCount(kSectionConnections, &rows))) rows = 0;
    int nearest = -1;
    double best = 0;
    if (rows > 0 && tolerance > 0) {
        for (SHORT i = 0; i < rows; ++i) {
            double x = 0, y = 0;
            GetCellResultSRC(t, kSectionConnections, i, 0, &x);
            GetCellResultSRC(t, kSectionConnections, i, 1, &y);
            // The fractions are scaled back to the shape's own lengths to compare with its
            // connection points. Squared distances suffice, and on a tie the earlier row stays.
            const double dx = x - u * w, dy = y - v * h, d2 = dx * dx + dy * dy;
            if (nearest < 0 || d2 < best) {
                nearest = i;
                best = d2;
            }
            if (best == 0) break;
        }
    }
    HRESULT hr;
    // The limit itself counts as near: with r 0.25 a point 0.2 away passes, as 0.04 <= 0.0625.
    if (nearest >= 0 && best <= r * r) {
        ICellProxy* point = nullptr;
        hr = t->CellsSRC(kSectionConnections, static_cast<SHORT>(nearest), 0, &point);
        if (SUCCEEDED(hr) && point) hr = end->GlueTo(point);
        else if (SUCCEEDED(hr)) hr = E_POINTER;
        if (point) point->Release();
    } else {
        hr = end->GlueToPos(t, u, v);
    }
    t->Release();
    end->Release();
    return SUCCEEDED(hr) ? kFlowOk : kFlowFailed;
}
