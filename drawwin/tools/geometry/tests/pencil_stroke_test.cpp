#include "drawwin/tools/geometry/pencil_stroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "drawwin/select/tests/selection_fixture.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_record.h"
#include "geometry/base/geom_point.h"
#include "geometry/segments/segment.h"
#include "geometry/shapes/geometry_rows.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTolerance = 0.04;  // 4 pixels at 100 pixels an inch

StrokeRecord NewStroke(WORD tool = kToolBitPencil, double angle = 0) {
    StrokeRecord s;
    InitStroke(&s, kTolerance, tool, angle);
    return s;
}

// Adds the point as the stroke does between its outline builds; the
// cursors asked for on the way, in order.
std::vector<WORD> Add(StrokeRecord* s, StrokePoint p, WORD keys = 1) {
    std::vector<WORD> cursors;
    PushStrokePoint(s, p, keys);
    if (s->lock == kStrokeDeciding)
        if (WORD c = AnalyseStroke(s)) cursors.push_back(c);
    if (s->lock != kStrokeDeciding && s->mode == kStrokeArc && !(keys & kStrokeKeyShift))
        if (WORD c = GrowLockedArc(s)) cursors.push_back(c);
    if (WORD c = FitPendingSegment(nullptr, s)) cursors.push_back(c);
    return cursors;
}

// The point at angle a on the circle of radius r about (0, r): a = 0 is the origin, turning left.
StrokePoint OnCircle(double r, double a) { return {r * std::sin(a), r - r * std::cos(a)}; }

TEST(PencilStroke, AStraightSlowDragLocksAsALineAtTheSixthPoint) {
    StrokeRecord s = NewStroke();
    std::vector<WORD> cursors;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Add(&s, {i * 0.2, i * 0.05}).empty()) << i;
        EXPECT_EQ(s.lock, kStrokeDeciding);
    }
    EXPECT_EQ(Add(&s, {1.0, 0.25}), std::vector<WORD>{kCursorStrokeLine});
    EXPECT_EQ(s.lock, kStrokeLocked);
    EXPECT_EQ(s.rowType, kRowLineTo);
    EXPECT_DOUBLE_EQ(s.end.x, 1.0);
    EXPECT_DOUBLE_EQ(s.end.y, 0.25);
    // Locked: no further analysis, the line follows the pointer.
    EXPECT_TRUE(Add(&s, {3, 0.5}).empty());
    EXPECT_EQ(s.rowType, kRowLineTo);
    EXPECT_DOUBLE_EQ(s.end.x, 3);
}

TEST(PencilStroke, TwoPointsAreALineAndATurningThirdAnArc) {
    StrokeRecord s = NewStroke();
    Add(&s, {0, 0});
    Add(&s, {1, 0});
    EXPECT_EQ(s.rowType, kRowLineTo);
    EXPECT_EQ(s.theta, 0);
    // Turning left by about 22 degrees at the second point.
    Add(&s, {2, 0.4});
    EXPECT_EQ(s.mode, kStrokeArc);
    EXPECT_EQ(s.rowType, kRowEllipticalArcTo);
    EXPECT_GT(s.theta, 0);
    EXPECT_DOUBLE_EQ(s.axisRatio, 1);
    // The control point is the arc's middle: on the circle through the three points.
    const double bow = BowFromHalfAngle(s.start, s.end, s.theta);
    EXPECT_DOUBLE_EQ(s.bow, bow);
    const StrokePoint m{(s.start.x + s.end.x) / 2, (s.start.y + s.end.y) / 2};
    EXPECT_NEAR(std::hypot(s.control.x - m.x, s.control.y - m.y), bow, 1e-12);
    // Right of the chord from start to end for a left turn.
    EXPECT_LT((s.end.x - s.start.x) * (s.control.y - s.start.y) - (s.end.y - s.start.y) * (s.control.x - s.start.x),
              0);
}

// A hand's circle: points on it at whole pixels (100 an inch).
StrokePoint OnPixelCircle(double r, double a) {
    const StrokePoint p = OnCircle(r, a);
    return {std::round(p.x * 100) / 100, std::round(p.y * 100) / 100};
}

TEST(PencilStroke, ACircleBecomesAnArcAndLocksAtTheLatestPastAHalfCircle) {
    StrokeRecord s = NewStroke();
    const double r = 1;
    WORD locked = 0;
    int at = 0;
    for (int i = 0; i <= 40 && !locked; ++i) {
        for (WORD c : Add(&s, OnPixelCircle(r, i * kPi / 20)))
            if (c == kCursorStrokeArc || c == kCursorStrokeLine) locked = c, at = i;
        if (!locked && i >= 2) {
            EXPECT_EQ(s.mode, kStrokeArc) << i;
            EXPECT_EQ(s.rowType, kRowEllipticalArcTo) << i;
            EXPECT_NEAR(s.theta, i * kPi / 40, 0.05) << i;  // half the swept angle, to the pixels
            EXPECT_NEAR(s.arcLength, r * i * kPi / 20, 0.02) << i;
        }
    }
    EXPECT_EQ(locked, kCursorStrokeArc);
    EXPECT_GT(at, 5);
    EXPECT_LE(at, 21);  // the mean half angle passes a quarter turn at 21
    // The locked arc grows along the circle like a string laid on it.
    for (int i = at + 1; i <= 30; ++i) Add(&s, OnPixelCircle(r, i * kPi / 20));
    EXPECT_NEAR(s.theta, 30 * kPi / 40, 0.03);
    EXPECT_NEAR(s.arcLength, r * 30 * kPi / 20, 0.03);
    EXPECT_EQ(s.rowType, kRowEllipticalArcTo);
    // The control point lies on the circle.
    EXPECT_NEAR(std::hypot(s.control.x, s.control.y - r), r, 0.03);
}

TEST(PencilStroke, ALockedArcBroughtBackToItsStartStartsOver) {
    StrokeRecord s = NewStroke();
    int i = 0;
    while (s.lock != kStrokeLocked && i < 40) Add(&s, OnCircle(1, i++ * kPi / 20));
    ASSERT_EQ(s.lock, kStrokeLocked);
    EXPECT_EQ(Add(&s, {0.01, 0.01}), std::vector<WORD>{kCursorStrokeRestart});
    EXPECT_EQ(s.lock, kStrokeDeciding);
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.rowType, kRowLineTo);
    EXPECT_EQ(s.end.x, s.start.x);
    EXPECT_EQ(s.end.y, s.start.y);
}

TEST(PencilStroke, ShiftKeepsALineHorizontalVerticalOrDiagonal) {
    struct Case {
        double dx, dy, x, y;
    } const cases[] = {
        {10, 4, 10, 0},  {10, 6, 10, 10},   {-10, 6, -10, 10}, {10, -6, 10, -10},
        {4, 10, 0, 10},  {6, -10, 10, -10}, {-6, -10, -10, -10}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StrokePoint p{1 + c.dx, 2 + c.dy};
        ConstrainStrokePoint({1, 2}, &p);
        EXPECT_DOUBLE_EQ(p.x, 1 + c.x) << c.dx << ", " << c.dy;
        EXPECT_DOUBLE_EQ(p.y, 2 + c.y) << c.dx << ", " << c.dy;
    }
}

TEST(PencilStroke, TheHundredAndFirstPointDropsTheSecond) {
    StrokeRecord s = NewStroke();
    for (int i = 0; i < 101; ++i) PushStrokePoint(&s, {double(i), 0}, 1);
    EXPECT_EQ(s.count, kStrokeRoom);
    EXPECT_EQ(s.points[0].x, 0);
    EXPECT_EQ(s.points[1].x, 2);
    EXPECT_EQ(s.points[98].x, 99);
    EXPECT_EQ(s.points[99].x, 100);
}

TEST(PencilStroke, HalfAngleFromChordRatioInvertsSinTOverT) {
    // The ends.
    EXPECT_EQ(HalfAngleFromChordRatio(1), 0);
    EXPECT_EQ(HalfAngleFromChordRatio(1.5), 0);
    EXPECT_EQ(HalfAngleFromChordRatio(0), 3.1415926535898);
    EXPECT_EQ(HalfAngleFromChordRatio(-1), 3.1415926535898);
    EXPECT_NEAR(HalfAngleFromChordRatio(2 / kPi), kPi / 2, 1e-12);  // a half circle
    // The breakpoints belong to the middle piece; above the upper one the
    // small-angle form takes over.
    const double upper = 0.892454, lower = 0.47735;
    const double above = std::nextafter(upper, 1.0);
    EXPECT_DOUBLE_EQ(HalfAngleFromChordRatio(above), std::sqrt(6 * (1 - above)));
    EXPECT_GT(HalfAngleFromChordRatio(upper), HalfAngleFromChordRatio(above) + 0.02);
    EXPECT_NEAR(HalfAngleFromChordRatio(lower), HalfAngleFromChordRatio(std::nextafter(lower, 0.0)), 3e-3);
    // Across the range the angle gives back its ratio, to the pieces' accuracy.
    for (double t : {0.05, 0.3, 0.8, 0.818, 1.2, 1.6, 1.947, 2.0, 2.5, 3.0}) {
        const double x = std::sin(t) / t;
        EXPECT_NEAR(HalfAngleFromChordRatio(x), t, 0.016) << t;
    }
}

TEST(PencilStroke, BowFromHalfAngle) {
    EXPECT_NEAR(BowFromHalfAngle({0, 0}, {2, 0}, kPi / 2), 1, 1e-12);    // a half circle: the radius
    EXPECT_NEAR(BowFromHalfAngle({0, 0}, {2, 0}, -kPi / 2), -1, 1e-12);  // turning right
    EXPECT_NEAR(BowFromHalfAngle({0, 0}, {0, 2}, kPi / 4), std::sqrt(2.0) - 1, 1e-12);
    EXPECT_EQ(BowFromHalfAngle({0, 0}, {2, 0}, 4e-6), 0);
    EXPECT_EQ(BowFromHalfAngle({0, 0}, {2, 0}, kPi), 0);
}

TEST(PencilStroke, ShiftGivesAnArcSweepsOfQuarterTurns) {
    StrokeRecord s = NewStroke();
    for (int i = 0; i <= 5; ++i) Add(&s, OnCircle(1, i * 0.25));  // 1.25 radians swept
    ASSERT_EQ(s.mode, kStrokeArc);
    Add(&s, OnCircle(1, 6 * 0.25), 1 | kStrokeKeyShift);  // 1.5 radians
    EXPECT_DOUBLE_EQ(s.theta, kPi / 4);  // 0.75 rounded: a quarter turn of sweep
    EXPECT_NEAR(s.arcLength, std::hypot(s.end.x, s.end.y) * (kPi / 4) / std::sin(kPi / 4), 1e-12);
}

// The arc tool's quarter ellipse has its axes along the page's, inside a
// shape turned by the angle too: its control point lies on the ellipse
// through start and end about one of the two corners of their box.
TEST(PencilStroke, TheArcToolDrawsAQuarterEllipseAlongThePageAxes) {
    for (double angle : {0.0, 0.5}) {
        StrokeRecord s = NewStroke(kToolBitArc, angle);
        EXPECT_EQ(s.mode, kStrokeQuarterEllipse);
        // The end 2 by 1 from the start along the page's axes, in the shape's turned frame.
        const double c = std::cos(-angle), n = std::sin(-angle);
        const StrokePoint end{c * 2 - n * 1, n * 2 + c * 1};
        Add(&s, {0, 0});
        Add(&s, {end.x * 0.7, end.y * 0.2});
        Add(&s, end);
        EXPECT_EQ(s.rowType, kRowEllipticalArcTo);
        EXPECT_DOUBLE_EQ(s.axisAngle, -angle);
        EXPECT_NEAR(s.axisRatio, 2, 1e-9);
        EXPECT_NEAR(std::fabs(s.theta), kPi / 4, 0);
        // Back into page axes, the control point lies on the ellipse about (2, 0) or (0, 1).
        const double px = c * s.control.x + n * s.control.y, py = -n * s.control.x + c * s.control.y;
        const double about20 = std::pow((px - 2) / 2, 2) + py * py, about01 = std::pow(px / 2, 2) + std::pow(py - 1, 2);
        EXPECT_TRUE(std::fabs(about20 - 1) < 1e-9 || std::fabs(about01 - 1) < 1e-9) << angle;
    }
}

TEST(PencilStroke, TheLineToolNeverAnalyses) {
    StrokeRecord s = NewStroke(kToolBitLine);
    EXPECT_EQ(s.lock, kStrokeNeverAnalysed);
    for (int i = 0; i <= 10; ++i) Add(&s, OnCircle(1, i * 0.2));
    EXPECT_EQ(s.rowType, kRowLineTo);
    EXPECT_EQ(s.count, 11);
    // Back at the start it stays a line tool's stroke.
    Add(&s, {0, 0});
    EXPECT_EQ(s.lock, kStrokeNeverAnalysed);
}

// A sink that keeps the device points it is given.
class PointList : public CPointSink {
public:
    ErrorCode AddPoint(CGeomPoint p, double) override {
        if (fail) return 8;
        points.push_back({p.x, p.y});
        return 0;
    }
    std::vector<StrokePoint> points;
    bool fail = false;
};

TEST(PencilStroke, TheOutlineIsTheLineOrTheArcInDevicePixels) {
    const double device[6] = {100, 0, 0, -100, 50, 400};  // 100 pixels an inch, y down
    StrokeRecord s = NewStroke();
    s.start = {0, 0};
    s.end = {2, 0};
    s.rowType = kRowLineTo;
    PointList line;
    ASSERT_EQ(AppendStrokeOutline(s, device, &line), 0);
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_EQ(line.points[1].x, 250);
    EXPECT_EQ(line.points[1].y, 400);
    // A half circle below the chord (a left turn from start to end).
    s.rowType = kRowEllipticalArcTo;
    s.control = {1, -1};
    PointList arc;
    ASSERT_EQ(AppendStrokeOutline(s, device, &arc), 0);
    ASSERT_GT(arc.points.size(), 20u);
    EXPECT_EQ(arc.points.front().x, 50);
    EXPECT_NEAR(arc.points.back().x, 250, 1);
    EXPECT_NEAR(arc.points.back().y, 400, 1);
    for (const StrokePoint& p : arc.points) {
        EXPECT_NEAR(std::hypot(p.x - 150, p.y - 400), 100, 1.5);
        EXPECT_GE(p.y, 399);
    }
    // A quarter ellipse of ratio 2 stays on its ellipse.
    s.end = {2, 1};
    s.axisRatio = 2;
    s.axisAngle = 0;
    s.control = {2 - 2 * std::cos(kPi / 4), std::sin(kPi / 4)};  // about (2, 0)
    PointList quarter;
    ASSERT_EQ(AppendStrokeOutline(s, device, &quarter), 0);
    for (const StrokePoint& p : quarter.points) {
        const double x = (p.x - 50) / 100, y = (400 - p.y) / 100;
        EXPECT_NEAR(std::pow((x - 2) / 2, 2) + y * y, 1, 0.02);
    }
}

// --- the stroke of a view's drag ------------------------------------------------------

StrokeRecord g_stroke;
bool g_hasState = false;
PointList g_sink;
int g_swaps = 0;
StrokePoint g_current{};

StrokeRecord* FakeStroke(DrawingViewRecord*) { return g_hasState ? &g_stroke : nullptr; }
IScribble* NoInterpreter(DrawingViewRecord*) { return nullptr; }
void FakeCurrent(DrawingViewRecord*, double x, double y) { g_current = {x, y}; }
CPointSink* FakeBegin(DrawingViewRecord*) {
    ++g_swaps;
    g_sink.points.clear();
    return &g_sink;
}
ErrorCode FakeEnd(DrawingViewRecord*) {
    --g_swaps;
    return 0;
}
void FakeFree(DrawingViewRecord*) { g_hasState = false; }
const StrokeEditServices kFakeEdit = {FakeStroke, NoInterpreter, FakeCurrent, FakeBegin, FakeEnd, FakeFree};

class ViewStroke : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStrokeEditServices(&kFakeEdit);
        InitStroke(&g_stroke, kTolerance, kToolBitPencil, 0);
        g_hasState = true;
        g_sink = PointList{};
        view.hitKind = kHitGeometryDefault;
        view.toolMode = kToolBitPencil;
        view.render.device = AffineMatrix{100, 0, 0, -100, 0, 500};
    }
    void TearDown() override { RegisterStrokeEditServices(nullptr); }
    DrawingViewRecord view;
};

TEST_F(ViewStroke, ShiftConstrainsTheCallersPointAndTheOutlineFollows) {
    view.anchorX = 1;
    view.anchorY = 1;
    double x = 1, y = 1;
    ASSERT_EQ(AddStrokePoint(&view, &x, &y, 1), 0);
    x = 3, y = 1.6;  // (2, 0.6): flat enough for a horizontal line
    ASSERT_EQ(AddStrokePoint(&view, &x, &y, 1 | kStrokeKeyShift), 0);
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_DOUBLE_EQ(y, 1);
    EXPECT_DOUBLE_EQ(g_current.x, 3);
    EXPECT_DOUBLE_EQ(g_current.y, 1);
    EXPECT_EQ(g_swaps, 0);  // every back buffer was swapped back
    ASSERT_EQ(g_sink.points.size(), 2u);
    EXPECT_EQ(g_sink.points[0].x, 100);
    EXPECT_EQ(g_sink.points[0].y, 400);
    EXPECT_EQ(g_sink.points[1].x, 300);
    EXPECT_EQ(g_sink.points[1].y, 400);
}

TEST_F(ViewStroke, AFailedOutlineFreesTheEditState) {
    double x = 0, y = 0;
    g_sink.fail = true;
    EXPECT_NE(AddStrokePoint(&view, &x, &y, 1), 0);
    EXPECT_FALSE(g_hasState);
    // Without an edit state the stroke takes no point.
    EXPECT_NE(AddStrokePoint(&view, &x, &y, 1), 0);
}

// Extending a shape's path (kind 203): the points go into the shape's own
// frame, and the render context is the view's again afterwards.
class ShapeStroke : public select_test::SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        RegisterStrokeEditServices(&kFakeEdit);
        InitStroke(&g_stroke, kTolerance, kToolBitPencil, 0);
        g_hasState = true;
        g_sink = PointList{};
        Box(1, 2, 2, 2, 2);
        Cache();
        view->hitKind = kHitLastVertex;
        view->hitShape = 1;
        view->toolMode = kToolBitPencil;
    }
    void TearDown() override {
        RegisterStrokeEditServices(nullptr);
        SelectionTest::TearDown();
    }
};

TEST_F(ShapeStroke, PointsAreInTheShapesFrameAndTheContextIsRestored) {
    const RenderContext before = view->render;
    double x = 3, y = 3.5;
    ASSERT_EQ(AddStrokePoint(view, &x, &y, 1), 0);
    x = 4.5, y = 3.5;
    ASSERT_EQ(AddStrokePoint(view, &x, &y, 1), 0);
    ASSERT_EQ(g_stroke.count, 2);
    EXPECT_NEAR(g_stroke.points[0].x, 1, 1e-12);
    EXPECT_NEAR(g_stroke.points[0].y, 1.5, 1e-12);
    EXPECT_NEAR(g_stroke.end.x, 2.5, 1e-12);
    // The outline is where the page points are on the device.
    ASSERT_EQ(g_sink.points.size(), 2u);
    PagePoint page{4.5, 3.5};
    POINT device{};
    PageToDevicePoint(view, &page, &device);
    EXPECT_NEAR(g_sink.points[1].x, device.x, 1);
    EXPECT_NEAR(g_sink.points[1].y, device.y, 1);
    EXPECT_EQ(std::memcmp(&view->render.current, &before.current, sizeof before.current), 0);
    EXPECT_EQ(std::memcmp(&view->render.device, &before.device, sizeof before.device), 0);
    EXPECT_EQ(view->render.dc, before.dc);
    EXPECT_EQ(view->render.window, before.window);
}

}  // namespace
