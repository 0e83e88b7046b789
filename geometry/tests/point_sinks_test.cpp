// The poly-polyline, outline and ink-trail sinks, and the device hit test.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/base/geom_context.h"
#include "geometry/base/hit_test.h"
#include "geometry/segments/line_segment.h"
#include "geometry/base/point_sinks.h"
#include "geometry/base/render_context.h"
#include "geometry/shapes/geom_path.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "render/render_links.h"

namespace {

class PolyPolylineSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateErrorTrace();
        ASSERT_EQ(StartObjectStore(), 0);
        static const TypeDescriptor kTypes[] = {
            {kDevicePointBufferType, 2, 8, kKindArray, 0, nullptr, nullptr},
            {kFigureCountBufferType, 2, 4, kKindArray, 0, nullptr, nullptr},
            {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
        };
        ASSERT_EQ(RegisterBlockTypes(kTypes, 10), 0);
        ASSERT_EQ(CreateBlock(nullptr, &points, kDevicePointBufferType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(nullptr, &counts, kFigureCountBufferType, kNoId, kNoIndex), 0);
    }
    void TearDown() override {
        ReleaseBlock(&points, nullptr, 0);
        ReleaseBlock(&counts, nullptr, 0);
        StopObjectStore();
    }
    // A second pair of buffers (the caller releases them).
    static bool NewBuffers(BlockRef** p, BlockRef** c) {
        return CreateBlock(nullptr, p, kDevicePointBufferType, kNoId, kNoIndex) == 0 &&
               CreateBlock(nullptr, c, kFigureCountBufferType, kNoId, kNoIndex) == 0;
    }
    POINT PointAt(WORD i) {
        POINT p;
        ReadElements(points, &p, i, 1);
        return p;
    }
    BlockRef* points = nullptr;
    BlockRef* counts = nullptr;
};

TEST_F(PolyPolylineSinkTest, FiguresCountsAndCancel) {
    CPolyPolylineSink* sink = nullptr;
    ASSERT_EQ(CreatePolyPolylineSink(&sink), 0);
    AttachPolyPolylineBuffers(points, counts, sink);

    RenderContext rc{};
    rc.mapping.xScale = 96;
    rc.pageScale = rc.drawingScale = 1;
    rc.device = AffineMatrix{96, 0, 0, -96, 0, 0};
    IGeomContext* g = nullptr;
    ASSERT_EQ(CreateGeomContext(&rc, &g), 0);
    ErrorCode e;
    CCircularArc circle(CGeomPoint(0, 0), 1, &e);
    g->ResetContext(0.01);
    sink->BeginFigure();
    ASSERT_EQ(sink->AddSegmentPoint(circle, 0, g), 0);
    ASSERT_EQ(circle.Flatten(g, sink), 0);
    ASSERT_EQ(sink->EndFigure(), 0);
    EXPECT_EQ(BufferCount(points), 24);
    EXPECT_EQ(BufferCount(counts), 1);
    DWORD n;
    ReadElements(counts, &n, 0, 1);
    EXPECT_EQ(n, 24u);
    EXPECT_EQ(GetElementCount(points), 40u);  // grown in steps of 20

    // A cancelled figure takes its points back.
    sink->BeginFigure();
    CLineSegment line(CGeomPoint(0, 0), CGeomPoint(3, 3), &e);
    ASSERT_EQ(line.Flatten(g, sink), 0);
    ASSERT_EQ(line.Flatten(g, sink), 0);
    EXPECT_EQ(BufferCount(points), 26);
    sink->CancelFigure();
    EXPECT_EQ(BufferCount(points), 24);
    EXPECT_EQ(sink->figurePoints, 0);
    // A figure of one point is counted too.
    sink->AddPoint(CGeomPoint(-1.4, 40000.0), 0);
    sink->EndFigure();
    EXPECT_EQ(BufferCount(counts), 2);
    POINT last = PointAt(24);
    EXPECT_EQ(last.x, -1);
    EXPECT_EQ(last.y, 32760);
    g->Release();
    delete sink;
}

TEST_F(PolyPolylineSinkTest, AFullBufferFailsAndKeepsItsCount) {
    CPolyPolylineSink sink;
    sink.SetBuffers(points, counts);
    ErrorCode e = 0;
    int added = 0;
    while ((e = sink.AddPoint(CGeomPoint(added, 0), 0)) == 0) ++added;
    EXPECT_EQ(e, 104);  // the array block's limit
    EXPECT_EQ(BufferCount(points), added);
    EXPECT_EQ(sink.figurePoints, added);
}

// A sink that takes points one at a time (the general path AddPoints
// replaces), and one that makes its point buffer when first written.
class OneByOneSink : public CPolyPolylineSink {
public:
    ErrorCode AddPoints(const CGeomPoint* p, const double* t, INT n, INT* added) override {
        return CPointSink::AddPoints(p, t, n, added);
    }
};
class LazySink : public CPolyPolylineSink {
public:
    explicit LazySink(BlockRef* made) : made_(made) {}
    ErrorCode AddPoint(CGeomPoint p, double t) override {
        ++calls;
        if (!pointBuffer) pointBuffer = made_;
        return CPolyPolylineSink::AddPoint(p, t);
    }
    int calls = 0;

private:
    BlockRef* made_;
};

// Figures flattened with their straight segments' points handed over in runs
// give the buffers (points, counts, room) that flattening point by point
// gives, for runs shorter and longer than the run's room and the buffers'
// growth step, arcs before, between and after them, and a sink whose buffer
// is made at its first point; and a figure that does not fit fails the same
// way, the buffer left as before it.
TEST_F(PolyPolylineSinkTest, PointRunsMatchPointByPoint) {
    RenderContext rc{};
    rc.mapping.xScale = 96;
    rc.pageScale = rc.drawingScale = 1;
    rc.device = AffineMatrix{96.5, 3.25, -1.5, -95, 10.3, 7.7};
    IGeomContext* g = nullptr;
    ASSERT_EQ(CreateGeomContext(&rc, &g), 0);
    g->ResetContext(0.01);
    struct Case {
        int lines;   // straight segments in the middle
        bool arcs[2];  // an arc before and after them
    };
    const Case cases[] = {{1, {false, false}}, {4, {false, false}}, {16, {false, false}}, {17, {false, false}},
                          {41, {false, false}}, {3, {true, false}}, {3, {false, true}}, {20, {true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        std::vector<std::unique_ptr<CSegment>> segments;
        ErrorCode e = 0;
        CGeomPoint at(0.125, -0.25);
        auto next = [&](int i) { return CGeomPoint(at.x + 0.37 + 0.01 * i, at.y + (i % 3 - 1) * 0.29); };
        if (c.arcs[0]) {
            const CGeomPoint to = next(0);
            segments.emplace_back(new CCircularArc(at, 0.2, to, &e));
            at = to;
        }
        for (int i = 0; i < c.lines; ++i) {
            const CGeomPoint to = next(i);
            segments.emplace_back(new CLineSegment(at, to, &e));
            at = to;
        }
        if (c.arcs[1]) segments.emplace_back(new CCircularArc(at, -0.3, next(7), &e));
        ASSERT_EQ(e, 0);
        const INT n = static_cast<INT>(segments.size());
        auto segmentAt = [&](INT i) { return segments[static_cast<size_t>(i)].get(); };

        BlockRef *p2 = nullptr, *c2 = nullptr, *p3 = nullptr, *c3 = nullptr;
        ASSERT_TRUE(NewBuffers(&p2, &c2) && NewBuffers(&p3, &c3));
        CPolyPolylineSink runs;
        runs.SetBuffers(points, counts);
        OneByOneSink single;
        single.SetBuffers(p2, c2);
        LazySink lazy(p3);
        lazy.SetBuffers(nullptr, c3);
        for (int figure = 0; figure < 2; ++figure) {
            ASSERT_EQ(FlattenSegmentFigure(n, segmentAt, g, &runs), 0);
            ASSERT_EQ(FlattenSegmentFigure(n, segmentAt, g, &single), 0);
            ASSERT_EQ(FlattenSegmentFigure(n, segmentAt, g, &lazy), 0);
        }
        if (!c.arcs[0] && !c.arcs[1]) {
            EXPECT_EQ(lazy.calls, 1);  // the point that made the buffer
        }
        for (BlockRef* other : {p2, p3}) {
            ASSERT_EQ(BufferCount(other), BufferCount(points));
            EXPECT_EQ(GetElementCount(other), GetElementCount(points));
            for (WORD i = 0; i < BufferCount(points); ++i) {
                POINT a = PointAt(i), b;
                ReadElements(other, &b, i, 1);
                EXPECT_EQ(a.x, b.x) << i;
                EXPECT_EQ(a.y, b.y) << i;
            }
        }
        for (BlockRef* other : {c2, c3}) {
            ASSERT_EQ(BufferCount(other), 2);
            for (WORD i = 0; i < 2; ++i) {
                DWORD a, b;
                ReadElements(counts, &a, i, 1);
                ReadElements(other, &b, i, 1);
                EXPECT_EQ(a, b);
            }
        }
        for (BlockRef** b : {&p2, &c2, &p3, &c3}) ReleaseBlock(b, nullptr, 0);
        SetElementCount(points, 0);
        SetElementCount(counts, 0);
        std::memset(points->address, 0, 2);
        std::memset(counts->address, 0, 2);
    }

    // Near the block's limit: a figure of lines that does not fit fails as
    // point by point it fails, and both buffers are as before the figure.
    std::vector<std::unique_ptr<CSegment>> lines;
    ErrorCode e = 0;
    for (int i = 0; i < 12; ++i) lines.emplace_back(new CLineSegment(CGeomPoint(i, 0), CGeomPoint(i + 1, 1), &e));
    auto lineAt = [&](INT i) { return lines[static_cast<size_t>(i)].get(); };
    BlockRef *p2 = nullptr, *c2 = nullptr;
    ASSERT_TRUE(NewBuffers(&p2, &c2));
    CPolyPolylineSink runs;
    runs.SetBuffers(points, counts);
    OneByOneSink single;
    single.SetBuffers(p2, c2);
    for (CPolyPolylineSink* sink : {&runs, static_cast<CPolyPolylineSink*>(&single)})
        while (sink->AddPoint(CGeomPoint(1, 1), 0) == 0) {
        }
    const WORD full = BufferCount(points);
    ASSERT_EQ(BufferCount(p2), full);
    // Leave room for a few points, fewer than the figure's.
    const WORD left = static_cast<WORD>(full - 5);
    for (CPolyPolylineSink* sink : {&runs, static_cast<CPolyPolylineSink*>(&single)}) {
        std::memcpy(sink->pointBuffer->address, &left, 2);
        sink->figurePoints = 0;
    }
    const ErrorCode a = FlattenSegmentFigure(12, lineAt, g, &runs);
    const ErrorCode b = FlattenSegmentFigure(12, lineAt, g, &single);
    EXPECT_NE(a, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(BufferCount(points), full - 5);
    EXPECT_EQ(BufferCount(p2), full - 5);
    EXPECT_EQ(BufferCount(counts), BufferCount(c2));
    ReleaseBlock(&p2, nullptr, 0);
    ReleaseBlock(&c2, nullptr, 0);
    g->Release();
}

}  // namespace

// The drawing windows' outline, faked.
struct DragOutline {
    std::vector<std::vector<POINT>> figures{1};
};

namespace {

ErrorCode FakeAddOutlinePoint(DragOutline* o, INT x, INT y) {
    o->figures.back().push_back(POINT{x, y});
    return 0;
}
ErrorCode FakeEndOutlineFigure(DragOutline* o) {
    if (o->figures.back().size() < 2)
        o->figures.back().clear();
    else
        o->figures.emplace_back();
    return 0;
}
const DragOutlineServices kFakeOutline = {FakeAddOutlinePoint, FakeEndOutlineFigure};

TEST(OutlineSink, FeedsTheDragOutline) {
    COutlineSink sink;
    EXPECT_EQ(sink.AddPoint(CGeomPoint(1, 1), 0), 0xFFFF);  // no outline to add to
    DragOutline outline;
    sink.outline = &outline;
    EXPECT_EQ(sink.AddPoint(CGeomPoint(1, 1), 0), 0xFFFF);  // no drawing windows
    RegisterDragOutlineServices(&kFakeOutline);
    ASSERT_EQ(sink.AddPoint(CGeomPoint(2.5, -0.5), 0), 0);
    ASSERT_EQ(sink.EndFigure(), 0);
    ASSERT_EQ(outline.figures.size(), 1u);
    EXPECT_TRUE(outline.figures[0].empty());
    sink.AddPoint(CGeomPoint(1, 1), 0);
    sink.AddPoint(CGeomPoint(2, 2), 0);
    sink.EndFigure();
    ASSERT_EQ(outline.figures.size(), 2u);
    EXPECT_EQ(outline.figures[0][1].x, 2);
    RegisterDragOutlineServices(nullptr);
}

// The trail drawn on a white bitmap through the render module's links, as
// the program joins them: an inverting pen shows a trail in black and takes
// it off again by drawing it once more.
class InkTrailSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        old = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, 64, 64, WHITENESS);
    }
    void TearDown() override {
        RemoveRenderLinks();
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    bool Black(int x, int y) { return GetPixel(dc, x, y) == RGB(0, 0, 0); }
    int BlackAnywhere() {
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) n += Black(x, y);
        return n;
    }

    HDC dc = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateBitmap(64, 64, 1, 32, nullptr);
    HGDIOBJ old = 0;
};

TEST_F(InkTrailSinkTest, GrowsDrawsAndErasesByRedrawing) {
    CInkTrailSink trail;
    trail.Init(dc);
    trail.SwapAndErasePrevious();  // a fresh trail: nothing to erase
    EXPECT_EQ(trail.buffers[0].count, 0);
    EXPECT_EQ(trail.buffers[1].count, 0);
    trail.AddPoint(CGeomPoint(0, 0), 0);
    trail.AddPoint(CGeomPoint(30, 0), 0);
    // With nothing registered nothing is drawn.
    EXPECT_EQ(TrailSetROP2(dc, R2_NOT), 0);
    trail.DrawCurrent();
    EXPECT_EQ(BlackAnywhere(), 0);
    trail.ClearCurrent();

    InstallRenderLinks();
    EXPECT_EQ(TrailSetROP2(dc, R2_NOT), R2_COPYPEN);  // the stroke draws by inverting
    trail.AddPoint(CGeomPoint(5, 5), 0);
    trail.DrawCurrent();
    EXPECT_EQ(BlackAnywhere(), 0);  // one point draws nothing
    for (int i = 1; i < 21; ++i) trail.AddPoint(CGeomPoint(5 + i + 0.4, 5 + i), 0);
    const CInkTrailSink::Buffer& b = trail.buffers[trail.current];
    EXPECT_EQ(b.count, 21);
    EXPECT_EQ(b.capacity, 40);
    EXPECT_EQ(b.points[20].x, 25);
    EXPECT_EQ(b.points[19].y, 24);
    trail.DrawCurrent();
    for (int i = 1; i < 19; ++i) EXPECT_TRUE(Black(5 + i, 5 + i)) << i;
    const int first = BlackAnywhere();
    EXPECT_LE(first, 21);  // the line and nothing else

    // The next update: the previous trail is drawn again from its mark on.
    trail.SetEraseMark();          // the points before the last stay on the screen
    trail.SwapAndErasePrevious();  // the other buffer is empty: nothing drawn
    EXPECT_EQ(BlackAnywhere(), first);
    for (int i = 0; i < 5; ++i) trail.AddPoint(CGeomPoint(40 + i, 2 * i), 0);
    trail.DrawCurrent();
    EXPECT_TRUE(Black(41, 2) && Black(42, 4) && Black(43, 6));
    const int both = BlackAnywhere();
    EXPECT_GT(both, first);
    trail.SwapAndErasePrevious();  // the marked trail: one point from its mark, nothing drawn
    EXPECT_EQ(BlackAnywhere(), both);
    EXPECT_EQ(trail.buffers[trail.current].count, 0);
    EXPECT_EQ(trail.buffers[trail.current].capacity, 40);  // kept for reuse
    trail.SwapAndErasePrevious();  // the unmarked trail is drawn over itself: taken off
    EXPECT_FALSE(Black(41, 2) || Black(42, 4) || Black(43, 6));
    EXPECT_EQ(BlackAnywhere(), first);
    EXPECT_TRUE(Black(15, 15));  // the first trail stays
    EXPECT_EQ(trail.buffers[trail.current].count, 0);
    trail.AddPoint(CGeomPoint(1, 1), 0);
    trail.ClearCurrent();
    EXPECT_EQ(trail.buffers[trail.current].count, 0);
    // A new stroke on the same sink starts from empty buffers.
    trail.Init(dc);
    EXPECT_EQ(trail.buffers[0].points, nullptr);
    EXPECT_EQ(trail.buffers[1].capacity, 0);
    EXPECT_EQ(trail.current, 0);
}

TEST(PolylineHitTest, Cases) {
    const INT horizontal[][2] = {{0, 0}, {10, 0}};
    const INT diagonal[][2] = {{0, 0}, {10, 10}};
    const INT degenerate[][2] = {{4, 4}, {4, 4}};
    const INT shallow[][2] = {{0, 0}, {100, 1}};
    const INT one[] = {2};
    const struct {
        const INT (*points)[2];
        INT px, py, tolerance;
        INT hit, nx, ny;
    } cases[] = {
        {horizontal, 5, 3, 3, 1, 5, 0},   // 9 < 3^2 + 1
        {horizontal, 5, 3, 2, 0, 0, 0},   // 9 is not below 5
        {horizontal, 12, 0, 2, 1, 10, 0}, // beyond the end: the end
        {diagonal, 6, 4, 3, 1, 5, 5},     // d = 2
        {degenerate, 4, 4, 3, 0, 0, 0},   // a point pair is never hit
        {shallow, 50, 0, 3, 1, 50, 0},    // beside a shallow line: its foot
    };
    for (const auto& c : cases) {
        INT nearest[2] = {-7, -7};
        EXPECT_EQ(PolylineHitTest(c.px, c.py, c.points, one, 1, c.tolerance, nearest), c.hit) << c.px << "," << c.py;
        if (c.hit) {
            EXPECT_EQ(nearest[0], c.nx);
            EXPECT_EQ(nearest[1], c.ny);
        } else {
            EXPECT_EQ(nearest[0], -7);
        }
    }

    // A one-point figure is stepped over; the nearest of several segments wins.
    const INT figures[][2] = {{5, 5}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 3}};
    const INT sizes[] = {1, 3, 2};
    INT nearest[2];
    ASSERT_EQ(PolylineHitTest(9, 6, figures, sizes, 3, 2, nearest), 1);
    EXPECT_EQ(nearest[0], 10);
    EXPECT_EQ(nearest[1], 6);
    EXPECT_EQ(PolylineHitTest(5, 5, figures, sizes, 3, 2, nearest), 0);
    EXPECT_EQ(SquaredDistance(-32761, -32761, 32760, 32760), 2LL * 65521 * 65521);
}

}  // namespace
