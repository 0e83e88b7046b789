/*
 * Draws dashed polylines and line-pattern samples by cutting each line into the dashes and gaps of
 * a pattern table. SetupDashPattern scales a table row by the line weight, and WalkPolyline goes
 * along the segments, taking element after element from NextDashElement. In pen mode a dash is a
 * run of LineTo calls; in polygon mode it is made of filled quadrilaterals, with MakeJoin shaping
 * the corners. DashPattern carries the mode, the current element, two segment slots used in turn,
 * and the GDI objects that RestorePatternDrawingObjects must put back at the end.
 */
#include "render/patterned_lines.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "render/render_context.h"

namespace {

// Dashes and gaps alternate, starting with a dash, each measured in line weights. A single element
// means a solid line.
struct PatternElements {
    BYTE count;
    BYTE units[kMaxDashElements];  // at polygon mode
};
// Line patterns 0 to 23; 0 and 1 solid.
constexpr PatternElements kPatterns[kLinePatternTableSize] = {
    {1, {0}},                  {1, {0}},                  {2, {9, 4}},               {2, {2, 4}},
    {4, {9, 4, 2, 4}},         {6, {9, 4, 2, 4, 2, 4}},   {6, {9, 4, 9, 4, 2, 4}},   {4, {21, 4, 5, 4}},
    {6, {21, 4, 5, 4, 5, 4}},  {2, {5, 3}},               {2, {2, 2}},               {4, {5, 2, 2, 2}},
    {6, {5, 2, 2, 2, 2, 2}},   {6, {5, 2, 5, 2, 2, 2}},   {4, {11, 2, 3, 2}},        {6, {11, 2, 3, 2, 3, 2}},
    {2, {17, 8}},              {2, {2, 8}},               {4, {17, 8, 2, 8}},        {6, {17, 8, 2, 8, 2, 8}},
    {6, {17, 8, 17, 8, 2, 8}}, {4, {41, 8, 9, 8}},        {6, {41, 8, 9, 8, 9, 8}},  {2, {3, 1}},
};

constexpr double kSlightBend = 0.95;           // cos^2 of about 12.92 degrees
constexpr double kSharpTurn = 0.553283351725;  // |tan| of about 151.05 degrees

struct Vec {
    double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
Vec V(POINT p) { return {double(p.x), double(p.y)}; }
POINT Round(Vec v) { return POINT{RoundToInt(v.x), RoundToInt(v.y)}; }
bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// Device pixels may differ in width and height on paper, so each coordinate is scaled by its own
// unit before the length is taken.
double PaperLength(const DashPattern* s, double dx, double dy) {
    return std::sqrt((dx * s->unitX) * (dx * s->unitX) + (dy * s->unitY) * (dy * s->unitY));
}

void FillSlot(const DashPattern* s, DashSegment* g, POINT from, POINT to) {
    g->from = from;
    g->to = to;
    g->delta = POINT{to.x - from.x, to.y - from.y};
    // The paper length of the normal (dy, -dx), which scales the offsets to half a line weight on
    // paper. With units of 0.01, delta (100, 0) and halfLeft 0.05, p is 1 and the left offset is
    // (0, -5), five pixels up.
    double p = std::sqrt(std::pow(g->delta.y * s->unitX, 2) + std::pow(g->delta.x * s->unitY, 2));
    double nx = g->delta.y, ny = -g->delta.x;
    // A segment of no length has no normal; its offsets become 0 instead of dividing by 0.
    g->leftX = p > 0 ? nx * s->halfLeft / p : 0;
    g->leftY = p > 0 ? ny * s->halfLeft / p : 0;
    g->rightX = p > 0 ? -nx * s->halfRight / p : 0;
    g->rightY = p > 0 ? -ny * s->halfRight / p : 0;
}

Vec Left(const DashSegment& g) { return {g.leftX, g.leftY}; }
Vec Right(const DashSegment& g) { return {g.rightX, g.rightY}; }
// The direction divided by the larger magnitude of its coordinates.
Vec Direction(const DashSegment& g) {
    // The result is not a unit vector: (100, 50) gives (1, 0.5). That is enough for Meet, but
    // MakeJoin must normalise before it compares two directions.
    double m = std::max(std::abs(g.delta.x), std::abs(g.delta.y));
    return m > 0 ? Vec{g.delta.x / m, g.delta.y / m} : Vec{0, 0};
}

// Where the line p1 + t u1 meets p2 + s u2 (p1 when they are parallel).
Vec Meet(Vec p1, Vec u1, Vec p2, Vec u2) {
    // Only the direction of u1 and u2 matters, as their lengths cancel out. Lines through (0, 0)
    // along (1, 0) and through (5, -3) along (0, 1) give d = 1 and the point (5, 0).
    double d = Cross(u1, u2);
    if (d == 0) return p1;
    return p1 + u1 * (Cross(p2 - p1, u2) / d);
}

// Tests the projection of p onto the segment, not its distance from it: a point far to the side
// still counts when it lies between the two ends.
bool WithinSegment(Vec p, const DashSegment& g) {
    Vec d = V(g.delta);
    double t = Dot(p - V(g.from), d), n = Dot(d, d);
    return t >= 0 && t <= n;
}

// Sorts the turn from d1 to d2 by dot and cross product, in doubles because products of device
// coordinates can exceed 32 bits. From (10, 0), a turn to (10, 2) has squared cosine 0.96 and is
// slight, (10, 3) has 0.92 and is ordinary, and (-10, 5) has a tangent of 0.5 and is sharp.
INT Classify(POINT d1, POINT d2) {
    double p = double(d1.x) * d2.x + double(d1.y) * d2.y;
    double c = double(d1.x) * d2.y - double(d1.y) * d2.x;
    if (c == 0) return p > 0 ? kCornerStraight : kCornerReversal;
    // Device y grows downward here, so a positive cross product is a clockwise turn on the screen.
    bool clockwise = c > 0;
    double n1 = double(d1.x) * d1.x + double(d1.y) * d1.y, n2 = double(d2.x) * d2.x + double(d2.y) * d2.y;
    if (p > 0 && p * p / (n1 * n2) > kSlightBend) return clockwise ? kCornerSlightRight : kCornerSlightLeft;
    if (p < 0 && std::abs(c) / std::abs(p) <= kSharpTurn) return clockwise ? kCornerSharpRight : kCornerSharpLeft;
    return clockwise ? kCornerRight : kCornerLeft;
}

void Fill(HDC dc, std::initializer_list<POINT> points) {
    Polygon(dc, points.begin(), static_cast<int>(points.size()));
}

// The join of a drawn element at vertex v between segments a and b: where
// a's piece ends (its right and left points), where b's starts, and the
// polygon that fills the outside of the corner, when there is one.
struct Join {
    POINT endRight, endLeft, startRight, startLeft;
    POINT extra[5];
    int extraCount;
};

void SetExtra(Join* j, std::initializer_list<Vec> points) {
    j->extraCount = 0;
    for (Vec p : points) j->extra[j->extraCount++] = Round(p);
}

// Finds where the outlines of a and b are cut at their common vertex. A slight bend shares its two
// cut points, while a larger one cuts both pieces square and fills the outer gap with the extra
// polygon.
Join MakeJoin(const DashPattern* s, const DashSegment& a, const DashSegment& b, POINT vertex) {
    Join j{};
    Vec v = V(vertex), u1 = Direction(a), u2 = Direction(b);
    INT cls = Classify(a.delta, b.delta);
    if (cls == kCornerStraight || cls == kCornerReversal) {
        j = Join{Round(v + Right(a)), Round(v + Left(a)), Round(v + Right(b)), Round(v + Left(b)), {}, 0};
        return j;
    }
    if (cls == kCornerSlightRight || cls == kCornerSlightLeft) {
        // Both edges are mitred, and the two pieces use the very same rounded points, so no gap
        // opens between them and no extra polygon is needed.
        POINT r = Round(Meet(v + Right(a), u1, v + Right(b), u2)), l = Round(Meet(v + Left(a), u1, v + Left(b), u2));
        return Join{r, l, r, l, {}, 0};
    }
    // With a clockwise turn the right edges are the inner ones.
    bool clockwise = cls == kCornerRight || cls == kCornerSharpRight;
    Vec in1 = clockwise ? Right(a) : Left(a), out1 = clockwise ? Left(a) : Right(a);
    Vec in2 = clockwise ? Right(b) : Left(b), out2 = clockwise ? Left(b) : Right(b);
    // For a line going right and then down through (100, 0) with half width 5, the inner edges
    // meet at (95, 5). The points straight across are (95, -5) and (105, 5), and the mitre tip is
    // (105, -5).
    Vec i = Meet(v + in1, u1, v + in2, u2);
    Vec across1 = i + out1 - in1, across2 = i + out2 - in2;
    auto cutThroughI = [&] {
        POINT pi = Round(i), a1 = Round(across1), a2 = Round(across2);
        j.endRight = clockwise ? pi : a1;
        j.endLeft = clockwise ? a1 : pi;
        j.startRight = clockwise ? pi : a2;
        j.startLeft = clockwise ? a2 : pi;
    };
    if (cls == kCornerRight || cls == kCornerLeft) {
        cutThroughI();
        // The four points go round the outside of the corner, from the inner crossing along b's
        // cut to the mitre tip and back along a's cut.
        SetExtra(&j, {i, across2, Meet(v + out1, u1, v + out2, u2), across1});
        return j;
    }
    // Sharp: the mitre is cut off by a cap line across the outer bisector,
    // two line weights from the vertex.
    Vec sum = in1 + out2;
    Vec w = {-sum.y, sum.x};
    // The difference of the two unit directions points out over the tip of the corner, which
    // decides the sign of w.
    Vec ahead = u1 * (1 / std::hypot(u1.x, u1.y)) - u2 * (1 / std::hypot(u2.x, u2.y));
    if (Dot(w, ahead) < 0) w = w * -1;
    double len = PaperLength(s, w.x, w.y);
    // Scaled by its length on paper, so the cap is equally far out in any direction even when
    // pixels are not square.
    if (len > 0) w = w * (2 * (s->halfLeft + s->halfRight) / len);
    Vec cap = v + w;
    Vec x1 = Meet(v + out1, u1, cap, sum), x2 = Meet(v + out2, u2, cap, sum);
    // On short segments the inner edges can cross beyond an end, and cutting there would give a
    // piece running past its own segment. Then the crossings below are used instead.
    if (WithinSegment(i, a) && WithinSegment(i, b)) {
        cutThroughI();
        SetExtra(&j, {i, across2, x2, x1, across1});
        return j;
    }
    // The crossings of opposite edges.
    POINT c1 = Round(Meet(v + Right(a), u1, v + Left(b), u2));  // on a's right edge and b's left
    POINT c2 = Round(Meet(v + Left(a), u1, v + Right(b), u2));  // on a's left edge and b's right
    j.endRight = c1;
    j.endLeft = c2;
    j.startRight = c2;
    j.startLeft = c1;
    j.extra[0] = clockwise ? c2 : c1;  // on a's outer edge
    j.extra[1] = clockwise ? c1 : c2;  // on b's outer edge
    j.extra[2] = Round(x2);
    j.extra[3] = Round(x1);
    j.extraCount = 4;
    return j;
}

void StartStraight(DashSegment* g, POINT at) {
    g->startRight = Round(V(at) + Right(*g));
    g->startLeft = Round(V(at) + Left(*g));
}

// Pen mode: a line from `from` to `to`, moving the pen first when it is
// not there.
void PenLine(DashPattern* s, POINT from, POINT to, POINT* penAt) {
    // LineTo leaves the pen at its end point, so a dash that goes on round a vertex needs no move
    // and its pieces connect.
    if (s->mustMove || !Same(*penAt, from)) MoveToEx(s->dc, from.x, from.y, nullptr);
    LineTo(s->dc, to.x, to.y);
    s->mustMove = 0;
    *penAt = to;
}

// Walks one polyline of n distinct-neighbour points.
void WalkPolyline(DashPattern* s, const POINT* pts, DWORD n) {
    // An element of length 0, as in a solid pattern, is treated as endless: infinity less a
    // segment length stays infinite, so it never ends inside a segment.
    constexpr double kSolid = std::numeric_limits<double>::infinity();
    double length;
    DWORD drawn;
    // The restart makes each polyline begin with the first dash, whatever the previous one ended
    // on.
    NextDashElement(s, &length, &drawn, 1);
    double remaining = length > 0 ? length : kSolid;
    DWORD segments = n - 1;
    // The smallest closed outline is a triangle, which takes four points with the first one
    // repeated.
    s->closed = n > 3 && Same(pts[0], pts[n - 1]);
    s->mustMove = 1;
    POINT penAt = pts[0];
    DashSegment* first = &s->slots[0];
    FillSlot(s, first, pts[0], pts[1]);
    if (s->polygonMode) {
        if (s->closed) {
            // A closed line has no free end at its first point, so the first segment begins at the
            // join with the last one. The dash leaving the last segment is cut for the same join.
            DashSegment last;
            FillSlot(s, &last, pts[n - 2], pts[n - 1]);
            Join j = MakeJoin(s, last, *first, pts[0]);
            first->startRight = j.startRight;
            first->startLeft = j.startLeft;
        } else {
            StartStraight(first, pts[0]);
        }
    }
    bool startGiven = true;
    for (DWORD i = 0; i < segments; ++i) {
        // The slots take turns: the join at the end of a segment fills the other slot, which
        // becomes the current one on the next pass.
        s->slot = static_cast<INT>(i & 1);
        DashSegment* g = &s->slots[s->slot];
        // Filling the slot again leaves startRight and startLeft alone, so the points set by the
        // join before it are kept.
        if (i > 0) FillSlot(s, g, pts[i], pts[i + 1]);
        // When a gap or a finished element reached the vertex, no join was made, and the segment
        // starts square.
        if (s->polygonMode && !startGiven) StartStraight(g, pts[i]);
        startGiven = false;
        double segLength = PaperLength(s, g->delta.x, g->delta.y), pos = 0;
        POINT at = g->from;
        for (;;) {
            double left = segLength - pos;
            // The comparison is strict, so an element ending exactly on the vertex is finished in
            // this segment and the next one starts there. With a dash of 9 and a gap of 4, a
            // segment of 10 passes on a gap of 3.
            if (remaining > left) {
                // The element goes on past the vertex.
                if (drawn && left > 0) {
                    bool hasNext = i + 1 < segments || s->closed;
                    if (!s->polygonMode) {
                        PenLine(s, at, g->to, &penAt);
                    } else if (hasNext) {
                        DashSegment* next = &s->slots[s->slot ^ 1];
                        // At the end of a closed line the following segment is the first one
                        // again, from the repeated point to pts[1].
                        POINT after = i + 1 < segments ? pts[i + 2] : pts[1];
                        FillSlot(s, next, g->to, after);
                        Join j = MakeJoin(s, *g, *next, g->to);
                        Fill(s->dc, {j.endRight, g->startRight, g->startLeft, j.endLeft});
                        if (j.extraCount) Polygon(s->dc, j.extra, j.extraCount);
                        next->startRight = j.startRight;
                        next->startLeft = j.startLeft;
                        // After the last segment no pass follows that could use the start points.
                        startGiven = i + 1 < segments;
                    } else {
                        Vec e = V(g->to);
                        Fill(s->dc, {Round(e + Right(*g)), g->startRight, g->startLeft, Round(e + Left(*g))});
                    }
                }
                remaining -= left;
                s->walked += left;
                break;
            }
            // The element ends inside the segment.
            pos += remaining;
            // The share of the length covered is the same on paper and on the device, so it scales
            // the device delta. Measuring from the segment's start keeps rounding errors from
            // adding up over many dashes.
            POINT end = segLength > 0 ? Round(V(g->from) + V(g->delta) * (pos / segLength)) : g->to;
            if (drawn) {
                if (!s->polygonMode) {
                    PenLine(s, at, end, &penAt);
                } else {
                    Vec e = V(end);
                    Fill(s->dc, {Round(e + Right(*g)), g->startRight, g->startLeft, Round(e + Left(*g))});
                }
            }
            at = end;
            NextDashElement(s, &length, &drawn, 0);
            remaining = length > 0 ? length : kSolid;
            s->walked = 0;
            // The next drawn element starts square at the rounded point where the previous one
            // ended.
            if (drawn && s->polygonMode) StartStraight(g, end);
        }
    }
}

HPEN MakeSolidPen(HPEN pen, LOGPEN* lp) {
    // Zeroed first, so that if GetObjectA fills in nothing the style reads as PS_SOLID and the
    // given pen is used.
    std::memset(lp, 0, sizeof *lp);
    GetObjectA(pen, sizeof *lp, lp);
    // The dashes are cut here, so a pen with a style of its own would break them up once more. A
    // result of 0 means the given pen is already solid and nothing has to be deleted.
    return lp->lopnStyle == PS_SOLID ? 0 : CreatePen(PS_SOLID, lp->lopnWidth.x, lp->lopnColor);
}

// Lays out the dashes of a sample from x0 to x1: each element rounded to
// whole pixels, a drawn element of length 0 reaching x1.
template <typename Dash>
void SampleDashes(DashPattern* s, INT x0, INT x1, Dash dash) {
    double length;
    DWORD drawn;
    NextDashElement(s, &length, &drawn, 1);
    for (INT x = x0; x < x1;) {
        INT n = RoundToInt(length);
        if (drawn) dash(x, n == 0 ? x1 : x + n);
        // A solid element has been drawn to x1 at once; without the break x would stand still and
        // the loop would not end.
        if (n <= 0) break;
        x += n;
        NextDashElement(s, &length, &drawn, 0);
    }
}

void SetupSample(DashPattern* s, HDC dc, HPEN pen, DWORD polygonMode, BYTE pattern, double unit) {
    std::memset(s, 0, sizeof *s);
    s->dc = dc;
    // The mode must be set before the next two calls, which both read it.
    s->polygonMode = polygonMode;
    SetupDashPattern(s, pattern, unit);
    SelectPatternDrawingObjects(s, pen);
}

}  // namespace

void SetupDashPattern(DashPattern* p, BYTE linePattern, double w) {
    // A pattern number beyond the table falls back to the solid pattern 0.
    const PatternElements& e = kPatterns[linePattern < kLinePatternTableSize ? linePattern : 0];
    double s = p->polygonMode ? 1 : 0;
    p->count = e.count;
    for (INT i = 0; i < e.count; ++i) {
        bool dash = i % 2 == 0;
        p->drawn[i] = dash;
        // Round pen ends add half a weight at each end of a dash, so pen mode shortens dashes by
        // one weight and lengthens gaps by one. Pattern 2 is 9 and 4 weights as polygons but 8 and
        // 5 with a pen, 13 in both.
        p->lengths[i] = e.count == 1 ? 0 : (e.units[i] + (dash ? -(1 - s) : (1 - s))) * w;
    }
    p->current = 0;
}

void NextDashElement(DashPattern* p, double* length, DWORD* drawn, INT restart) {
    p->current = restart ? 0 : (p->current + 1) % p->count;
    *length = p->lengths[p->current];
    *drawn = p->drawn[p->current];
}

void SelectPatternDrawingObjects(DashPattern* s, HPEN pen) {
    LOGPEN lp;
    s->madePen = s->madeBrush = 0;
    if (s->polygonMode) {
        std::memset(&lp, 0, sizeof lp);
        GetObjectA(pen, sizeof lp, &lp);
        s->madeBrush = CreateSolidBrush(lp.lopnColor);
        // The null pen keeps the filled polygons from getting an outline that would widen them.
        s->savedPen = SelectObject(s->dc, GetStockObject(NULL_PEN));
        s->savedBrush = SelectObject(s->dc, s->madeBrush);
        return;
    }
    s->madePen = MakeSolidPen(pen, &lp);
    s->savedPen = SelectObject(s->dc, s->madePen ? s->madePen : pen);
    s->savedBrush = 0;
}

void RestorePatternDrawingObjects(DashPattern* s) {
    // The earlier objects go back first, since GDI objects must not be deleted while they are
    // selected. Clearing the fields makes a second call do nothing.
    if (s->savedPen) SelectObject(s->dc, s->savedPen);
    if (s->savedBrush) SelectObject(s->dc, s->savedBrush);
    if (s->madePen) DeleteObject(s->madePen);
    if (s->madeBrush) DeleteObject(s->madeBrush);
    s->savedPen = s->savedBrush = s->madePen = s->madeBrush = 0;
}

INT ClassifyCorner(const DashPattern* s) {
    // The other slot must already hold the following segment.
    return Classify(s->slots[s->slot].delta, s->slots[s->slot ^ 1].delta);
}

void DrawPatternedPolylines(const RenderContext* ctx, double weight, INT width, BYTE linePattern, BYTE lineCap,
                            const POINT* points, const DWORD* counts, DWORD polylines, HPEN pen) {
    DashPattern s;
    std::memset(&s, 0, sizeof s);
    s.dc = ctx->dc;
    s.polygonMode = width > 3 && lineCap == 1;
    DeviceLengthToPaperX(ctx, 1, &s.unitX);
    DeviceLengthToPaperY(ctx, 1, &s.unitY);
    // The conversion can give a negative length where an axis runs the other way; only the size of
    // a pixel matters here.
    s.unitX = std::abs(s.unitX);
    s.unitY = std::abs(s.unitY);
    s.unitXY = s.unitX * s.unitY;
    double w = weight;
    // A line one pixel wide is drawn no thinner than a pixel, so its pattern is scaled by at least
    // a pixel too. A weight of 0.002 with pixels of 0.01 gives dashes of 8 pixels for pattern 2
    // instead of 1.6.
    if (width == 1) w = std::max({weight, s.unitX, s.unitY});
    SetupDashPattern(&s, linePattern, w);
    if (s.polygonMode) s.halfLeft = s.halfRight = w / 2;
    SelectPatternDrawingObjects(&s, pen);
    std::vector<POINT> line;
    for (DWORD k = 0; k < polylines; ++k) {
        DWORD n = counts[k];
        // Repeated neighbouring points are dropped because a segment of no length has no direction
        // for a join. A polyline reduced to a single point draws nothing.
        line.clear();
        for (DWORD i = 0; i < n; ++i)
            if (line.empty() || !Same(line.back(), points[i])) line.push_back(points[i]);
        points += n;
        if (line.size() >= 2) WalkPolyline(&s, line.data(), static_cast<DWORD>(line.size()));
    }
    RestorePatternDrawingObjects(&s);
}

void DrawLinePatternSample(HDC dc, HPEN pen, INT weight, INT left, INT right, INT y, BYTE linePattern, BYTE lineCap) {
    DashPattern s;
    INT x0 = left + 3, x1 = right - 2;
    if (weight < 4) {
        SetupSample(&s, dc, pen, 0, linePattern, std::max(weight, 1));
        SampleDashes(&s, x0, x1, [&](INT a, INT b) {
            MoveToEx(dc, a, y, nullptr);
            LineTo(dc, b, y);
        });
    } else {
        SetupSample(&s, dc, pen, 1, linePattern, weight);
        // The bar is about half the weight high: a weight of 8 gives h = 4, top y - 2 and bottom y
        // + 3.
        INT h = weight / 2, top = y - h + h / 2, bottom = y + h - h / 2 + 1;
        SampleDashes(&s, x0, x1, [&](INT a, INT b) {
            // A corner ellipse as high as the bar rounds the ends into half circles.
            if (lineCap == 1) Rectangle(dc, a, top, b, bottom);
            else RoundRect(dc, a, top, b, bottom, bottom - top, bottom - top);
        });
    }
    RestorePatternDrawingObjects(&s);
}

void DrawThinPatternSample(HDC dc, HPEN pen, INT weight, INT left, INT right, INT y, BYTE linePattern) {
    DashPattern s;
    // The weight is at least 1, because 0 would make every element length 0 and SampleDashes would
    // draw a solid line.
    SetupSample(&s, dc, pen, 0, linePattern, std::max(weight, 1));
    SampleDashes(&s, left, right, [&](INT a, INT b) {
        MoveToEx(dc, a, y, nullptr);
        LineTo(dc, b, y);
    });
    RestorePatternDrawingObjects(&s);
}
