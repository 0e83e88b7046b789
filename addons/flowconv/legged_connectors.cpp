// Connectors whose path runs in legs: a four- or six-legged connector master
// of the converter template, its ends set, its vertical legs in Scratch.X1
// and its inner path points in the Controls rows.
#include <cstdio>
#include <cstdlib>

#include "addons/flowconv/drawing_context.h"
#include "addons/flowconv/shape_cells.h"

namespace {

// LegPath uses this to split a segment without moving its ends, so the added point adds no visible
// bend.
SourcePoint Mid(const SourcePoint& a, const SourcePoint& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Brings 2 to 7 vertices to the 5 or 7 points the two connector masters need. The even places
// matter most, as the caller turns path[2], and path[4] of a seven-point path, into control
// points. Four vertices get the middle of their inner segment at path[2]; six get it at path[3],
// which leaves the corners p[2] and p[3] at the control places.
std::vector<SourcePoint> LegPath(const std::vector<SourcePoint>& p) {
    switch (p.size()) {
        case 2: {
            std::vector<SourcePoint> path{p[0]};
            // Points at the quarters of a straight line: (0,0) to (8,4) gives (2,1), (4,2) and
            // (6,3).
            for (LONG k = 1; k <= 3; ++k)
                path.push_back({((4 - k) * p[0].x + k * p[1].x) / 4, ((4 - k) * p[0].y + k * p[1].y) / 4});
            path.push_back(p[1]);
            return path;
        }
        case 3: return {p[0], Mid(p[0], p[1]), p[1], Mid(p[1], p[2]), p[2]};
        case 4: return {p[0], p[1], Mid(p[1], p[2]), p[2], p[3]};
        case 6: return {p[0], p[1], p[2], Mid(p[2], p[3]), p[3], p[4], p[5]};
        default: return p;  // 5 and 7
    }
}

std::string Printed(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

int DrawingContext::DrawLeggedConnector(const std::vector<SourcePoint>& vertices) {
    // Fewer than two vertices have no two ends, and LegPath has no five- or seven-point form for
    // more than seven.
    if (vertices.size() < 2 || vertices.size() > 7) return kFlowFailed;
    const std::vector<SourcePoint> path = LegPath(vertices);
    const size_t m = path.size();
    DropMasterAt(m == 5 ? "4-Legged Connector" : "6-Legged Connector", path[0].x, path[0].y);
    SetBeginPoint(path[0].x, path[0].y);
    const int status = SetEndPoint(path[m - 1].x, path[m - 1].y);
    int mask = 0;
    // Bit k tells that the leg leaving path[2k] is taller than wide; a tie leaves it clear.
    // Vertices (0,0), (0,10), (10,10), (10,20) become a path with (5,10) in the middle, whose legs
    // from (0,0) and (5,10) give mask 1.
    for (size_t k = 0; 2 * k + 1 < m; ++k) {
        const SourcePoint& a = path[2 * k];
        const SourcePoint& b = path[2 * k + 1];
        if (std::labs(static_cast<long>(b.x) - a.x) < std::labs(static_cast<long>(b.y) - a.y)) mask |= 1 << k;
    }
    IShapeProxy* shape = currentShape_.get();
    if (shape) {
        SetCellResult(shape, "Scratch.X1", mask);
        const PagePoint a = MapPoint(path[0]), b = MapPoint(path[m - 1]);
        const double dx = b.x - a.x, dy = b.y - a.y;
        // Writes a control point as a share of the begin-to-end span, so it follows when the
        // connector is resized. With the begin at x 1, the end at 5 and the point at 2, the
        // formula is Width*0.25. A span of zero cannot be divided by, so the plain distance is
        // written instead.
        auto control = [&](SHORT row, const SourcePoint& at) {
            const PagePoint c = MapPoint(at);
            SetCellFormulaSRC(shape, kSectionControls, row, 0,
                              dx != 0 ? Printed("Width*%g", (c.x - a.x) / dx).c_str()
                                      : Printed("%g", c.x - a.x).c_str());
            SetCellFormulaSRC(shape, kSectionControls, row, 1,
                              dy != 0 ? Printed("Height*%g", (c.y - a.y) / dy).c_str()
                                      : Printed("%g", c.y - a.y).c_str());
        };
        control(0, path[2]);
        if (m == 7) control(1, path[4]);
    }
    return status;
}
