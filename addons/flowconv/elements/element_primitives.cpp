// Polylines, polygons, markers, rectangles, generalised drawing primitives
// and cell arrays, with the emitters the other handlers share.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "addons/flowconv/elements/element_state.h"

namespace {

// Decodes drawing records into points and sends them through shared emitters, which add to an open
// figure or else draw a shape and style it. Markers reuse those emitters by swapping their own
// colours into the state's line, edge and fill for a while. Cell arrays take another path: they
// are rebuilt as a bitmap file in memory, pasted into the drawing and then sized. Emitters report
// drawing failures to the state's error list themselves, so a handler may return 0 after one.
constexpr WORD kKindPolyline = 0x401;
constexpr WORD kKindDisjoint = 0x402;
constexpr WORD kKindPolygon = 0x407;
// Separates two rings within one outline. It lies far outside the marker units, and
// HandlePolymarker drops it while scaling, so it is not drawn as a point.
constexpr SourcePoint kBreak{32767, 32767};

// A circle of radius 100 (C10) or 76 (C7): a quadrant mirrored round to 37 points.
std::vector<SourcePoint> Circle(const SHORT (&quadrant)[10][2]) {
    std::vector<SourcePoint> out;
    // The joints are not repeated: 10 points, then 9 for each of the other three quadrants, make
    // 37, and the last one equals the first, which closes the circle.
    for (int i = 0; i < 10; ++i) out.push_back({quadrant[i][0], quadrant[i][1]});
    for (int i = 8; i >= 0; --i) out.push_back({-quadrant[i][0], quadrant[i][1]});
    for (int i = 1; i < 10; ++i) out.push_back({-quadrant[i][0], -quadrant[i][1]});
    for (int i = 8; i >= 0; --i) out.push_back({quadrant[i][0], -quadrant[i][1]});
    return out;
}
// Ten points, ten degrees apart, from the x axis to the y axis.
constexpr SHORT kC10[10][2] = {{100, 0}, {99, 17}, {94, 34}, {87, 50}, {77, 64}, {64, 77}, {50, 87}, {34, 94}, {17, 99}, {0, 100}};
constexpr SHORT kC7[10][2] = {{76, 0}, {75, 13}, {71, 26}, {66, 38}, {58, 49}, {49, 58}, {38, 66}, {26, 71}, {13, 75}, {0, 76}};

using P = std::vector<SourcePoint>;
// The first point is repeated at the end here and in the shapes below, because EmitPolyline takes
// an outline as closed when its two ends are equal.
const P kStar{{0, 100}, {24, 25}, {104, 25}, {40, -23}, {65, -100}, {0, -53}, {-64, -100}, {-39, -23}, {-104, 25}, {-24, 25}, {0, 100}};
const P kTriangleUp{{100, -58}, {-100, -58}, {0, 114}, {100, -58}};
const P kDiamond{{0, 100}, {72, 0}, {-1, -100}, {-72, 0}, {0, 100}};
const P kSquare{{100, -100}, {-100, -100}, {-100, 100}, {100, 100}, {100, -100}};
const P kCross{{100, 12}, {100, -12}, {12, -12}, {12, -100}, {-12, -100}, {-12, -12}, {-100, -12}, {-100, 12}, {-12, 12}, {-12, 100}, {12, 100}, {12, 12}, {100, 12}};

struct MarkerOutline {
    WORD kind;  // 0: none
    P points;
};

// Marker types -23 to 3, in units where 100 is half the marker size.
const std::vector<MarkerOutline>& MarkerOutlines() {
    // Built once, on the first call. The position in the list is the marker type plus 23, so an
    // entry added or moved shifts the types after it.
    static const std::vector<MarkerOutline> outlines = [] {
        P ring = Circle(kC10);
        ring.push_back(kBreak);
        const P inner = Circle(kC7);
        ring.insert(ring.end(), inner.begin(), inner.end());
        return std::vector<MarkerOutline>{
            {kKindPolygon, Circle(kC10)},                                                             // -23
            {kKindPolygon, {{-100, -25}, {-100, 25}, {100, 25}, {100, -25}, {-100, -25}}},            // -22
            {kKindPolyline, kCross},                                                                  // -21
            {kKindPolyline, {{50, -50}, {-50, -50}, {-50, 50}, {50, 50}, {50, -50}}},                 // -20
            {kKindPolyline, {{100, -100}, {-100, -100}, {100, 100}, {-100, 100}, {100, -100}}},       // -19
            {kKindPolyline, {{-100, 58}, {100, 58}, {0, -114}, {-100, 58}}},                          // -18
            {kKindPolyline, {{100, -100}, {-100, -100}, {-100, 100}, {100, 100}, {100, -100}, {-100, 100}, {100, 100}, {-100, -100}}},  // -17
            {kKindDisjoint, {{0, 100}, {0, -100}, {-71, -71}, {71, 71}, {100, 0}, {-100, 0}, {-71, 71}, {71, -71}}},  // -16
            {kKindPolyline, kStar},                                                                   // -15
            {kKindPolyline, kTriangleUp},                                                             // -14
            {kKindPolyline, kDiamond},                                                                // -13
            {kKindPolyline, kSquare},                                                                 // -12
            {kKindPolygon, kStar},                                                                    // -11
            {kKindPolygon, kTriangleUp},                                                              // -10
            {kKindPolygon, kDiamond},                                                                 // -9
            {kKindPolygon, kSquare},                                                                  // -8
            {kKindPolygon, {{79, 100}, {100, 79}, {21, 0}, {100, -79}, {79, -100}, {0, -21}, {-79, -100}, {-100, -79}, {-21, 0}, {-100, 79}, {-79, 100}, {0, 21}, {79, 100}}},  // -7
            {kKindPolygon, ring},                                                                     // -6
            {kKindPolygon, {{20, 100}, {20, 23}, {94, 46}, {105, 9}, {32, -15}, {79, -78}, {47, -100}, {1, -37}, {-48, -100}, {-78, -77}, {-30, -15}, {-105, 9}, {-93, 45}, {-18, 21}, {-18, 100}, {20, 100}}},  // -5
            {kKindPolygon, kCross},                                                                   // -4
            {kKindPolygon, {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}, {-10, -10}}},                 // -3
            {0, {}},                                                                                  // -2
            {kKindPolygon, {{-10, -10}, {0, -10}, {0, 0}, {-10, 0}, {-10, -10}}},                     // -1
            {kKindDisjoint, {{0, 100}, {0, -100}, {-100, 0}, {100, 0}}},                              // 0
            {kKindDisjoint, {{0, 100}, {0, -100}, {87, -50}, {-87, 50}, {-87, -50}, {87, 50}}},       // 1
            {kKindPolyline, Circle(kC10)},                                                            // 2
            {kKindDisjoint, {{-100, 100}, {100, -100}, {-100, -100}, {100, 100}}},                    // 3
        };
    }();
    return outlines;
}

LONG Clamp16(LONG v) { return std::clamp<LONG>(v, -32768, 32767); }

}  // namespace

// Drops points equal to the one just before them, in place: A A B B A becomes A B A. The write
// position does not pass the read position, so points[i - 1] still holds its original value when
// it is compared.
size_t RemoveRepeatedPoints(std::vector<SourcePoint>& points) {
    if (points.size() <= 1) return points.size();
    size_t kept = 1;
    for (size_t i = 1; i < points.size(); ++i) {
        const SourcePoint& p = points[i];
        const SourcePoint& before = points[i - 1];
        if (p.x != before.x || p.y != before.y) points[kept++] = p;
    }
    points.resize(kept);
    return kept;
}

// Takes its own copy of the points because it prunes them. If fewer than two points are left it
// draws nothing and reports no error. In an open figure the points are just appended, and styling
// is left to the figure.
void EmitPolyline(ElementState& s, std::vector<SourcePoint> points) {
    if (RemoveRepeatedPoints(points) < 2) return;
    if (InFigure(s)) {
        AddFigurePoints(s, points);
        return;
    }
    // A missing drawing is reported like a failed call. HandleElement returns the last reported
    // error, so this reaches its caller although the handlers above return 0.
    if (!s.drawing || s.drawing->DrawPolyline(points) != 0) {
        ReportElementError(s, kElementDrawingFailed);
        return;
    }
    const bool closed = points.front().x == points.back().x && points.front().y == points.back().y;
    ApplyElementLine(s, closed);
}

// Outside a figure this draws a rectangle shape with one rounding value; inside a figure it builds
// the outline as a subpath, where rx and ry stay separate. The corners may come in either order.
void EmitRoundedRectangle(ElementState& s, SourcePoint a, SourcePoint b, LONG rx, LONG ry) {
    if (!InFigure(s)) {
        ElementDrawing* d = s.drawing;
        if (!d || d->DrawRectangle({a.x, a.y, b.x, b.y}) != 0) {
            ReportElementError(s, kElementDrawingFailed);
            return;
        }
        // The shape takes a single radius, so the larger of the two is used: 50 and 30 give 50.
        d->SetRounding(std::max(rx, ry));
        ApplyElementFill(s);
        // The first rectangle carries the fill. A styled edge goes on a second one of the same
        // size, drawn afterwards and given the same rounding so that both outlines agree.
        if (EdgeIsStyled(s)) {
            if (d->DrawRectangle({a.x, a.y, b.x, b.y}) != 0) {
                ReportElementError(s, kElementDrawingFailed);
                return;
            }
            d->SetRounding(std::max(rx, ry));
            ApplyElementEdge(s, true);
        }
        return;
    }
    // Ends whatever subpath is under way, so that the rectangle does not run on from earlier
    // points.
    CloseElementSubpath(s);
    const LONG left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const LONG bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
    if (rx == 0 && ry == 0) {
        EmitPolyline(s, {{left, bottom}, {right, bottom}, {right, top}, {left, top}});
    } else {
        struct Corner {
            SourcePoint c, d1, d2, start, end;
        };
        // Corners run anticlockwise from the bottom right, with y pointing up. For a rectangle
        // from 0,0 to 400,200 with rx 50 and ry 30, the first centre is 350,30 and the arc goes
        // from 350,0 to 400,30; the next starts at 400,170. No sides are emitted, so the order of
        // the arcs is what leads from one corner to the next.
        const Corner corners[] = {
            {{right - rx, bottom + ry}, {right - rx, bottom}, {right, bottom + ry}, {0, -100}, {100, 0}},
            {{right - rx, top - ry}, {right, top - ry}, {right - rx, top}, {100, 0}, {0, 100}},
            {{left + rx, top - ry}, {left + rx, top}, {left, top - ry}, {0, 100}, {-100, 0}},
            {{left + rx, bottom + ry}, {left, bottom + ry}, {left + rx, bottom}, {-100, 0}, {0, -100}},
        };
        for (const Corner& k : corners) DrawEllipticalArc(s, k.c, k.d1, k.d2, k.start, k.end, -1);
    }
    CloseElementSubpath(s);
}

// Fewer than three points are ignored. Inside a figure the polygon becomes a subpath of its own,
// closed off on both sides; outside one it opens and ends a figure just for itself.
void DrawElementPolygon(ElementState& s, const std::vector<SourcePoint>& points) {
    if (points.size() <= 2) return;
    if (InFigure(s)) {
        CloseElementSubpath(s);
        AddFigurePoints(s, points);
        CloseElementSubpath(s);
        return;
    }
    BeginElementFigure(s);
    AddFigurePoints(s, points);
    EndElementFigure(s);
}

void DrawDisjointPairs(ElementState& s, const std::vector<SourcePoint>& points) {
    // Starting at 2 keeps the index from going below zero and drops an odd last point: five points
    // give two lines. A pair of equal points draws nothing, since EmitPolyline prunes it.
    for (size_t i = 2; i <= points.size(); i += 2) EmitPolyline(s, {points[i - 2], points[i - 1]});
}

int HandlePolyline(ElementState& s, const ElementRecord& e) {
    // Offsets count from the start of the record, header included, so 8 is the first data byte.
    EmitPolyline(s, PointsFrom(e, 8));
    return 0;
}

int HandlePolygon(ElementState& s, const ElementRecord& e) {
    DrawElementPolygon(s, PointsFrom(e, 8));
    return 0;
}

int HandleRectangle(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 16)) return kElementShortData;
    EmitRoundedRectangle(s, PointAt(e, 8), PointAt(e, 12), 0, 0);
    return 0;
}

// The record holds the id at 8, the point count at 10, the points from 12, then a data count and
// the data. With three points the data count is at 24 and the first data word at 26.
int HandleGdp(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 12)) return kElementShortData;
    const SHORT id = I16(e, 8);
    const SHORT n = I16(e, 10);
    // The sign is tested first, because a negative count would turn into a huge size in the cast.
    if (n < 0 || !Has(e, 12 + 4 * static_cast<size_t>(n))) return kElementShortData;
    std::vector<SourcePoint> points;
    for (SHORT i = 0; i < n; ++i) points.push_back(PointAt(e, 12 + 4 * static_cast<size_t>(i)));
    const size_t dataAt = 12 + 4 * static_cast<size_t>(n);  // the data count, then the id's data
    switch (id) {
        case -1: {
            if (!Has(e, dataAt + 4)) return kElementShortData;
            const SHORT kind = I16(e, dataAt + 2);
            if (kind < 6) DrawCurvePrimitive(s, points, kind, 1.0);
            return 0;
        }
        case -2: {
            // The data here is a kind word and, eight bytes after its start, a double. With three
            // points they lie at 26 and 34. Id -1 has no such factor and passes 1.0.
            if (!Has(e, dataAt + 2 + 16)) return kElementShortData;
            const SHORT kind = I16(e, dataAt + 2);
            if (kind < 6) DrawCurvePrimitive(s, points, kind, F64(e, dataAt + 2 + 8));
            return 0;
        }
        case -3: DrawSplinePrimitive(s, points); return 0;
        case -4: {
            // The two points are opposite corners and the first two data words are the radii.
            if (n < 2 || !Has(e, dataAt + 6)) return kElementShortData;
            EmitRoundedRectangle(s, points[0], points[1], I16(e, dataAt + 2), I16(e, dataAt + 4));
            return 0;
        }
        // Unknown ids are accepted without an error, so the stream goes on.
        default: return 0;
    }
}

// Draws one outline per position. The emitters read their style from the state, so marker values
// are put there first and the old ones restored at the end. Nothing may return between those two
// steps, or later lines and fills would keep the marker's look.
int HandlePolymarker(ElementState& s, const ElementRecord& e) {
    const std::vector<SourcePoint> positions = PointsFrom(e, 8);
    const SHORT type = s.marker.type;
    if (type < -23 || type > 3) return 0;
    const MarkerOutline& outline = MarkerOutlines()[static_cast<size_t>(type + 23)];
    if (outline.kind == 0) return 0;
    // The work size declared at the stream's start is used as a limit, at 8 bytes per point plus
    // 4. A 37-point circle needs 300; with less declared, nothing is drawn.
    if (s.workCapacity < 8 * outline.points.size() + 4) return kElementOutOfMemory;
    const ElementLineAttributes line = s.line;
    const ElementEdgeAttributes edge = s.edge;
    const ElementFillAttributes fill = s.fill;
    const LineEndSettings begin = s.begin, end = s.end;
    s.line = {1, 0, s.marker.colour};
    s.edge = {1, 0, s.marker.colour, 1};
    // Without this, open outlines would take on the arrowheads and caps set for lines.
    s.begin = s.end = {};
    if (outline.kind == kKindPolygon) {
        s.fill.interior = 1;
        s.fill.colour = s.marker.colour;
    }
    std::vector<SourcePoint> scaled;
    for (const SourcePoint& p : outline.points)
        if (p.x != kBreak.x || p.y != kBreak.y) scaled.push_back({p.x * s.marker.size / 200, p.y * s.marker.size / 200});
    for (const SourcePoint& at : positions) {
        std::vector<SourcePoint> moved;
        // Moved points are held to the 16-bit range, so 32700 plus 150 becomes 32767.
        for (const SourcePoint& p : scaled) moved.push_back({Clamp16(p.x + at.x), Clamp16(p.y + at.y)});
        if (outline.kind == kKindPolyline) EmitPolyline(s, moved);
        else if (outline.kind == kKindDisjoint) DrawDisjointPairs(s, moved);
        else DrawElementPolygon(s, moved);
    }
    s.line = line;
    s.edge = edge;
    s.fill = fill;
    s.begin = begin;
    s.end = end;
    return 0;
}

// --- cell arrays ---

namespace {
void Put16(std::vector<BYTE>& b, size_t at, uint32_t v) {
    b[at] = static_cast<BYTE>(v);
    b[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(std::vector<BYTE>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}
}  // namespace

// Builds a complete bitmap file from the record. An empty result with *error at 0 means there is
// nothing to draw, as with an unsupported depth or a count of zero or less, so callers must look
// at both.
std::vector<BYTE> CellArrayBitmap(const ElementState& s, const ElementRecord& e, int* error) {
    *error = 0;
    if (!Has(e, 28)) {
        *error = kElementShortData;
        return {};
    }
    const SourcePoint p = PointAt(e, 8), q = PointAt(e, 12);
    const SHORT nx = I16(e, 20), ny = I16(e, 22), c = I16(e, 24);
    // Cells only inline: a negative precision would hand an address.
    if (c < 0) {
        *error = kElementPointerCells;
        return {};
    }
    if (nx <= 0 || ny <= 0) return {};
    // Precision 0 means two colours, stored as one bit per cell.
    const int bits = c == 0 ? 1 : c;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return {};
    const size_t entries = bits == 24 ? 0 : size_t{1} << bits;
    // Bytes per row, rounded up to a multiple of four as bitmaps require: five cells of 4 bits are
    // 20 bits, so 3 bytes, padded to 4; five of 24 bits are 15 bytes, padded to 16.
    const size_t r = ((static_cast<size_t>(bits) * nx + 7) / 8 + 3) / 4 * 4;
    const size_t image = static_cast<size_t>(ny) * r;
    // The source rows are r bytes apart, as the bitmap's.
    if (!Has(e, 28 + image)) {
        *error = kElementShortData;
        return {};
    }
    // The pixels follow a 14-byte file header, a 40-byte info header and the palette: 118 for 16
    // colours.
    const size_t offset = 54 + 4 * entries;
    std::vector<BYTE> file(offset + image, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<uint32_t>(file.size()));
    Put32(file, 10, static_cast<uint32_t>(offset));
    Put32(file, 14, 40);
    Put32(file, 18, static_cast<uint32_t>(nx));
    // A positive height means that the bottom row is stored first, which the row order below
    // relies on.
    Put32(file, 22, static_cast<uint32_t>(ny));
    Put16(file, 26, 1);
    Put16(file, 28, static_cast<uint32_t>(bits));
    // Without a metric scale the mapping's units per inch give it.
    const LONG units = s.drawing ? s.drawing->UnitsPerInch() : 0;
    const double scale = s.metricScale > 0 ? s.metricScale : units > 0 ? 25.4 / units : 0;
    const double resolution = scale > 0 ? std::trunc(1 / (100 * scale)) : 0;
    // Zero leaves the resolution unstated. The upper limit keeps the value within the signed
    // 32-bit field.
    const uint32_t ppm = resolution > 0 && resolution < 2147483647.0 ? static_cast<uint32_t>(resolution) : 0;
    Put32(file, 38, ppm);
    Put32(file, 42, ppm);
    Put32(file, 46, static_cast<uint32_t>(entries));
    Put32(file, 50, static_cast<uint32_t>(entries));
    for (size_t i = 0; i < entries; ++i) {
        // At precision 0 the palette is the auxiliary colour for bit 0 and the fill colour for bit
        // 1; otherwise a cell value is itself the colour index.
        const DWORD colour = c == 0 ? DefinedColour(s, i == 0 ? s.auxiliaryColour : s.fill.colour)
                                    : DefinedColour(s, static_cast<SHORT>(i));
        // The colour has red in its low byte, while the palette wants blue first.
        file[54 + 4 * i] = static_cast<BYTE>(colour >> 16);
        file[55 + 4 * i] = static_cast<BYTE>(colour >> 8);
        file[56 + 4 * i] = static_cast<BYTE>(colour);
    }
    // True when the cell rows run from the bottom of the picture to the top, judged by the corners
    // together with the direction of the coordinate range. Such rows already match the file's
    // order; otherwise they are reversed, so of three rows the first goes to place 2.
    const bool upward = (p.y < q.y && s.vdc[1] < s.vdc[3]) || (q.y < p.y && s.vdc[3] < s.vdc[1]);
    const BYTE* cells = e.data + 20;
    for (SHORT row = 0; row < ny; ++row) {
        BYTE* to = file.data() + offset + r * static_cast<size_t>(upward ? row : ny - 1 - row);
        const BYTE* from = cells + r * static_cast<size_t>(row);
        if (bits == 24) {
            for (SHORT x = 0; x < nx; ++x) {
                // Cells are red, green, blue and the bitmap is blue, green, red, so the outer
                // bytes swap. Row padding stays zero from the vector's initial fill.
                to[3 * x] = from[3 * x + 2];
                to[3 * x + 1] = from[3 * x + 1];
                to[3 * x + 2] = from[3 * x];
            }
        } else {
            std::memcpy(to, from, r);
        }
    }
    return file;
}

int HandleCellArray(ElementState& s, const ElementRecord& e) {
    int error = 0;
    const std::vector<BYTE> file = CellArrayBitmap(s, e, &error);
    if (error) return error;
    if (file.empty() || !s.drawing) return 0;
    const SourcePoint p = PointAt(e, 8), q = PointAt(e, 12);
    const LONG w = std::abs(p.x - q.x), h = std::abs(p.y - q.y);
    // Placed by its centre: corners at x 100 and 500 give a width of 400 and a centre of 300. A
    // result other than 0 leaves before the cells are set.
    if (s.drawing->PasteDib(file.data(), static_cast<DWORD>(file.size()), std::min(p.x, q.x) + w / 2,
                            std::min(p.y, q.y) + h / 2) != 0)
        return 0;
    // Units per inch, from millimetres per unit if known: a scale of 0.01 gives 2540, so 5080
    // units make 2 inches. The floor of 1 prevents a division by zero.
    const double perInch = s.metricScale > 0 ? 25.4 / s.metricScale : std::max<LONG>(s.drawing->UnitsPerInch(), 1);
    s.drawing->SetCell("Width", w / perInch);
    s.drawing->SetCell("Height", h / perInch);
    s.drawing->SetCell("ImgWidth", w / perInch);
    s.drawing->SetCell("ImgHeight", h / perInch);
    return 0;
}
