// The chart's lines and connectors: a straight polyline, a curve on the
// template's spline masters or a multi-leg connector, with their labels;
// then both ends glued to the shapes of the objects they join.
#include <cmath>

#include "addons/flowconv/abc/abc_converter.h"

namespace {

std::vector<SourcePoint> Points(const AbcLine& line) {
    std::vector<SourcePoint> points;
    points.reserve(line.vertices.size());
    for (uint32_t v : line.vertices) points.push_back(AbcVertex(v));
    return points;
}

int DrawAbcSpline(AbcConverter& c, const std::vector<SourcePoint>& v) {
    AbcCanvas& k = *c.canvas;
    const size_t n = v.size();
    if (n != 4 && n != 7) {
        if (int r = k.DrawPath(v, kRowLineTo)) return r;
        return k.SetRounding(100);
    }
    const SourcePoint B = v.front(), E = v.back();
    if (int r = k.DropMasterAt(n == 4 ? "Spline4" : "Spline7", B.x, B.y)) return r;
    k.SetBeginPoint(B.x, B.y);
    k.SetEndPoint(E.x, E.y);
    const double dx = E.x - B.x, dy = E.y - B.y, L = std::sqrt(dx * dx + dy * dy);
    int r = kFlowOk;
    for (size_t i = 1; i + 1 < n; ++i) {
        const double ux = v[i].x - B.x, uy = v[i].y - B.y;
        const double along = L == 0 ? 0 : (ux * dx + uy * dy) / L;
        const double across = L == 0 ? 0 : (uy * dx - ux * dy) / L;
        const SHORT row = static_cast<SHORT>(i - 1);
        k.SetShapeCellAt(kSectionControls, row, 0, along / 320);
        r = k.SetShapeCellAt(kSectionControls, row, 1, across / -320);
    }
    return r;
}

}  // namespace

int AbcLine::Draw(AbcConverter& c) {
    AbcCanvas& k = *c.canvas;
    const std::vector<SourcePoint> points = Points(*this);
    int r;
    switch (lineKind & 0xFF) {
        case 1: case 3: case 5: case 6:
            r = k.DrawLeggedConnector(points);
            break;
        case 2: case 4:
            r = DrawAbcSpline(c, points);
            break;
        default:
            r = k.DrawPath(points, kRowLineTo);
            break;
    }
    if (r != kFlowOk) return r;
    named = k.NumberCurrentShape(static_cast<SHORT>(id)) == kFlowOk;
    r = k.ApplyLineStyle(line);
    for (size_t i = 0; i < children.size() && r == kFlowOk; ++i) r = children[i]->Draw(c);
    return r;
}

int AbcLine::Connect(AbcConverter& c) {
    // A line that made no shape glues nothing: the current shape would be
    // another's. An end whose object made no shape stays free (as gluing
    // to a shape that is not there leaves it) without a search for it.
    if (!named || vertices.empty()) return kFlowFailed;
    AbcCanvas& k = *c.canvas;
    k.SelectNumberedShape(static_cast<SHORT>(id));
    int r = kFlowOk;
    auto glue = [&](uint16_t target, const char* cell, uint32_t vertex) {
        const AbcObject* o = c.chart.ObjectById(target);
        if (!o || !o->named) {
            r = kFlowFailed;
            return;
        }
        const bool stencil = o->cls == AbcClass::MasterShape && o->master && o->master->resolution == 1;
        const LONG tolerance = stencil && c.options.third ? 1 : 0;
        const SourcePoint p = AbcVertex(vertex);
        r = k.GlueEndToShape(cell, static_cast<SHORT>(target), p.x, p.y, tolerance);
    };
    glue(beginId, "BeginX", vertices.front());
    glue(endId, "EndX", vertices.back());
    return r;
}
