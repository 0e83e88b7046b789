#include "ui/arrowhead_sample.h"

#include <cmath>
#include <vector>

#include "geometry/shapes/line_ends.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"

namespace {

constexpr int kArcSteps = 8;
constexpr double kPi = 3.14159265358979323846;

struct Unit {
    double x, y;
};

// The circular arc from a to b whose middle stands bow off the chord, a
// positive bow on the side of (dy, -dx) for the way (dx, dy) from a to b (as
// the line-end outlines are written: the back of kind 5 bows in, that of
// kind 6 out), as points after a.
void AddArc(std::vector<Unit>& out, Unit a, Unit b, double bow) {
    const double cx = b.x - a.x, cy = b.y - a.y, chord = std::hypot(cx, cy);
    if (chord <= 0 || std::fabs(bow) < 1e-9) {
        out.push_back(b);
        return;
    }
    const double nx = cy / chord, ny = -cx / chord, half = chord / 2;
    const double radius = (half * half + bow * bow) / (2 * std::fabs(bow));
    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    const double side = bow > 0 ? 1 : -1;
    // The centre lies on the normal through the chord's middle.
    const double ox = mx + nx * side * (std::fabs(bow) - radius), oy = my + ny * side * (std::fabs(bow) - radius);
    const double a0 = std::atan2(a.y - oy, a.x - ox);
    double sweep = std::atan2(b.y - oy, b.x - ox) - a0;
    // Of the two arcs between a and b, the one whose middle is the apex (the
    // other's middle lies a diameter away).
    const double px = mx + nx * side * std::fabs(bow), py = my + ny * side * std::fabs(bow);
    auto through = [&](double s) {
        const double mid = a0 + s / 2;
        return std::hypot(ox + radius * std::cos(mid) - px, oy + radius * std::sin(mid) - py) < radius;
    };
    if (!through(sweep)) sweep += sweep > 0 ? -2 * kPi : 2 * kPi;
    for (int i = 1; i <= kArcSteps; ++i) {
        const double t = a0 + sweep * i / kArcSteps;
        out.push_back({ox + radius * std::cos(t), oy + radius * std::sin(t)});
    }
}

}  // namespace

int ArrowheadSampleSize(BYTE kind, int unit) {
    const ArrowheadRecord* r = GetArrowheadRecord(kind);
    return r ? static_cast<int>(std::lround(r->extentX * unit)) : 0;
}

void DrawArrowheadSample(HDC dc, BYTE kind, int x, int y, int unit, bool mirrored, COLORREF colour) {
    const ArrowheadRecord* r = GetArrowheadRecord(kind);
    if (!r || unit <= 0) return;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    auto draw = [&](const std::vector<Unit>& figure, bool filled) {
        if (figure.size() < 2) return;
        std::vector<POINT> points;
        for (const Unit& u : figure) {
            const double dx = (u.x - r->tipX) * unit, dy = (u.y - r->tipY) * unit;
            points.push_back({static_cast<LONG>(std::lround(x + (mirrored ? -dx : dx))),
                              static_cast<LONG>(std::lround(y + dy))});
        }
        if (filled) Polygon(dc, points.data(), static_cast<int>(points.size()));
        else Polyline(dc, points.data(), static_cast<int>(points.size()));
    };
    std::vector<Unit> figure;
    bool filled = false;
    for (DWORD i = 0; i < r->elementCount; ++i) {
        const ArrowheadElement& e = r->elements[i];
        if (e.op == 0) {
            draw(figure, filled);
            figure = {{e.x, e.y}};
            filled = e.value >= 0;
        } else if (e.op == 1 && !figure.empty()) {
            figure.push_back({e.x, e.y});
        } else if (e.op == 2 && !figure.empty()) {
            AddArc(figure, figure.back(), {e.x, e.y}, e.value);
        }
    }
    draw(figure, filled);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}
