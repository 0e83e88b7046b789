// Shape extents: boxes for axis-parallel shapes, geometry for turned ones,
// guides, groups, empty pages, corners, and what the render cache boxes.
#include <gtest/gtest.h>


#include <cfloat>
#include <cmath>

#include "geometry/shapes/drawing_scale.h"
#include "render/drawing_model_services.h"
#include "render/shape_layer_state.h"
#include "render/tests/shape_fixture.h"

namespace shape_test {
namespace {

// A figure in the middle half of the box: smaller than the box it sits in.
const Figure kInner = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}, {0.25, 0.25}};
const Figure kFull = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};

void ExpectExtent(const ExtentRect& x, const ExtentRect& want, double tolerance = 1e-9) {
    EXPECT_NEAR(x.xmin, want.xmin, tolerance);
    EXPECT_NEAR(x.xmax, want.xmax, tolerance);
    EXPECT_NEAR(x.ymin, want.ymin, tolerance);
    EXPECT_NEAR(x.ymax, want.ymax, tolerance);
}

TEST_F(ShapeTest, AxisParallelShapesByTheirBoxTurnedOnesByTheirGeometry) {
    const double kDeg = M_PI / 180;
    const struct {
        Figure figure;
        double angle;
        ExtentRect want;
        double tolerance;
    } cases[] = {
        {kFull, 0, {3, 5, 3.5, 4.5}, 1e-9},
        {kInner, 0, {3, 5, 3.5, 4.5}, 1e-9},                 // the box, whatever the geometry
        {kFull, 45 * kDeg, {2.9393, 5.0607, 2.9393, 5.0607}, 1e-4},
        {kInner, 45 * kDeg, {3.4697, 4.5303, 3.4697, 4.5303}, 1e-4},  // smaller than the turned box
        {kInner, 90.004 * kDeg, {3.5, 4.5, 3, 5}, 1e-4},      // within 0.0001 of pi / 2: the box
        {kFull, 180 * kDeg + 4 * M_PI, {3, 5, 3.5, 4.5}, 1e-9},
        {kInner, 1e300, {3.0, 5.0, 3.0, 5.0}, 2},             // a huge angle ends (in one step)
    };
    WORD id = 2;
    for (const auto& k : cases) {
        AddDrawnShape(id, 4, 4, 2, 1, Style{}, {k.figure}, {}, kSheetShape, k.angle);
        ExtentRect x{};
        ASSERT_EQ(GetShapeExtents(store, kPage, &x, id), 0) << k.angle;
        SCOPED_TRACE(testing::Message() << "angle " << k.angle);
        ExpectExtent(x, k.want, k.tolerance);
        ++id;
    }
    // A non-finite angle is measured by its geometry, whose guard reports it.
    AddDrawnShape(id, 4, 4, 2, 1, Style{}, {kFull}, {}, kSheetShape, NAN);
    ExtentRect x{};
    EXPECT_NE(GetShapeExtents(store, kPage, &x, id), 0);
}

TEST(NormalizeAngle, OneRemainderAndOneCorrection) {
    const struct {
        double in, out;
    } cases[] = {{0, 0}, {M_PI, M_PI}, {3 * M_PI / 2, -M_PI / 2}, {-3 * M_PI / 2, M_PI / 2},
                 {7 * M_PI, M_PI}, {0.5 + 20 * M_PI, 0.5}};
    for (const auto& k : cases) EXPECT_NEAR(NormalizeAngle(k.in), k.out, 1e-9) << k.in;
    EXPECT_NEAR(std::fabs(NormalizeAngle(-M_PI)), M_PI, 1e-9);  // the half turn, either way
    double huge = NormalizeAngle(1e300);
    EXPECT_GT(huge, -M_PI - 1e-9);
    EXPECT_LE(huge, M_PI + 1e-9);
    EXPECT_TRUE(std::isnan(NormalizeAngle(NAN)));
}

TEST_F(ShapeTest, GuidesGroupsAndEmptyPages) {
    ExtentRect x{};
    // A page without shapes: the defaults, or the sentinels.
    ASSERT_EQ(GetShapesExtents(store, kPage, true, nullptr, true, &x), 0);
    ExpectExtent(x, {0, 1, 0, 1});
    ASSERT_EQ(GetShapesExtents(store, kPage, true, nullptr, false, &x), 0);
    EXPECT_EQ(x.xmin, DBL_MAX);
    EXPECT_EQ(x.xmax, -DBL_MAX);

    AddGuide(9, kPage, 0, 2, 0x800);  // horizontal at y 2
    ASSERT_EQ(GetShapeExtents(store, kPage, &x, 9), 0);
    EXPECT_EQ(x.xmin, -DBL_MAX);
    EXPECT_EQ(x.xmax, DBL_MAX);
    EXPECT_EQ(x.ymin, 2);
    EXPECT_EQ(x.ymax, 2);
    ASSERT_EQ(GetShapeExtents(store, 5, &x, 9), 0);  // its parent is not the stop sheet
    ExpectExtent(x, {0, 1, 0, 1});

    // A group at (4, 4), 2 x 2, holding two shapes and a guide.
    AddDrawnShape(3, 4, 4, 2, 2, Style{}, {}, {}, kSheetGroup);
    AddDrawnShape(4, 0.5, 0.5, 1, 1, Style{}, {kFull}, {}, kSheetShape, 0, 3);
    AddDrawnShape(5, 1.5, 1.75, 1, 0.5, Style{}, {kFull}, {}, kSheetShape, 0, 3);
    AddGuide(6, 3, 1, 0, 0x400);
    RenderContext scratch;
    ASSERT_EQ(InitRenderContext(&scratch), 0);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ASSERT_EQ(GetSheetExtents(&scratch, &c, store, 3, &x), 0);
    ReleaseSheetCursor(&c);
    FreeRenderContext(&scratch);
    ExpectExtent(x, {3, 5, 3, 5});  // in the group's parent, the guide left out

    // The page's members: the guide only when asked for.
    ASSERT_EQ(GetShapesExtents(store, kPage, false, nullptr, true, &x), 0);
    ExpectExtent(x, {3, 5, 3, 5});  // the group measured by its box
    ASSERT_EQ(GetShapesExtents(store, kPage, true, nullptr, true, &x), 0);
    EXPECT_EQ(x.xmin, -DBL_MAX);
    EXPECT_EQ(x.ymin, 2);
}

TEST_F(ShapeTest, CornersBoxesAndShadowOffsets) {
    AddDrawnShape(2, 4, 4, 2, 1, Style{}, {kFull}, {}, kSheetShape, M_PI / 2);
    CornerPoints p{};
    double w = 0, h = 0, a = 0;
    ASSERT_EQ(GetShapeBoxCorners(2, kPage, store, &p, &w, &h, &a), 0);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_NEAR(a, M_PI / 2, 1e-12);
    // Local (0, 0) turned a quarter about the pin: (4.5, 3).
    EXPECT_NEAR(p.x[0], 4.5, 1e-9);
    EXPECT_NEAR(p.y[0], 3, 1e-9);
    EXPECT_NEAR(p.x[2], 3.5, 1e-9);
    EXPECT_NEAR(p.y[2], 5, 1e-9);
    EXPECT_EQ(GetShapeBoxCorners(kPage, kPage, store, &p, nullptr, nullptr, nullptr), kErrNotAShape);

    ExtentRect box{};
    ASSERT_EQ(GetSheetBoxRect(store, kPage, &box), 0);
    ExpectExtent(box, {0, 8.5, 0, 11});
    ASSERT_EQ(GetSheetBoxRect(store, 2, &box), 0);
    ExpectExtent(box, {0, 2, 0, 1});
    ASSERT_EQ(GetSheetBoxRect(store, 77, &box), 0);
    ExpectExtent(box, {0, 0, 0, 0});

    // The page's shadow (0.125, -0.125) seen from inside the turned shape.
    double sx = 0, sy = 0;
    ASSERT_EQ(GetShadowOffsetInShape(&ctx, store, kPage, kNoId, &sx, &sy), 0);
    EXPECT_DOUBLE_EQ(sx, 0.125);
    EXPECT_DOUBLE_EQ(sy, -0.125);
    ASSERT_EQ(GetShadowOffsetInShape(&ctx, store, kPage, 2, &sx, &sy), 0);
    EXPECT_NEAR(sx, -0.125, 1e-12);
    EXPECT_NEAR(sy, -0.125, 1e-12);
}

TEST_F(ShapeTest, DrawnExtentsCoverLineWeightAndShadow) {
    Style s;
    s.weight = 0.05;
    s.shadowPattern = 1;
    AddDrawnShape(2, 1, 1, 1, 1, s, {kFull});
    AddDrawnShape(3, 3, 1, 1, 1, Style{}, {kFull});
    ExtentRect x{};
    ASSERT_EQ(GetDrawnExtents(&ctx, store, kPage, false, nullptr, true, &x), 0);
    // Twice the weight around the first; its shadow (0.125, -0.125) widens right and down.
    ExpectExtent(x, {0.4, 3.5, 0.4 - 0.125, 1.6});
    // The cache's corners of a valid entry: none after the temporary cache went.
    double corners[10];
    EXPECT_EQ(GetCachedShapeCorners(ctx.renderCache, 2, corners), kErrNoContext);
    ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
    ASSERT_EQ(UpdateRenderCache(&ctx, store, kPage), 0);
    ASSERT_EQ(GetCachedShapeCorners(ctx.renderCache, 2, corners), 0);
    EXPECT_DOUBLE_EQ(corners[0], 0.5);
    EXPECT_DOUBLE_EQ(corners[8], 1);  // the pin after the four corners
    EXPECT_EQ(GetCachedShapeCorners(ctx.renderCache, 44, corners), 1);
}

// A box takes in the shape's connection points through its local transform,
// applied only when there are points: a transform that cannot be applied
// leaves the shape uncached, with points or without.
TEST_F(ShapeTest, ConnectionPointsWidenTheBoxThroughTheShapesTransform) {
    const struct {
        double angle;
        bool point;
        bool cached;
        ExtentRect box;  // of a shape with its pin at (1, 1), when cached
    } cases[] = {
        {0, false, true, {0.5, 1.5, 0.5, 1.5}},
        {0, true, true, {0.5, 2.5, 0.5, 1.5}},         // the point at local (2, 0.5): page (2.5, 1)
        {M_PI / 2, true, true, {0.5, 1.5, 0.5, 2.5}},  // turned a quarter: page (1, 2.5)
        {INFINITY, false, false, {}},
        {INFINITY, true, false, {}},
    };
    WORD id = 2;
    for (const auto& c : cases) {
        const double dx = 4.0 * (id - 2);  // each case apart from the others
        AddDrawnShape(id, 1 + dx, 1, 1, 1, Style{}, {kFull}, {}, kSheetShape, c.angle);
        if (c.point) AddConnectionPoint(id, 2, 0.5);
        ++id;
    }
    ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
    EXPECT_EQ(UpdateRenderCache(&ctx, store, kPage), 1);  // some shape is drawn uncached
    id = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << c.point);
        const double dx = 4.0 * (id - 2);
        double box[4];
        if (!c.cached) {
            EXPECT_EQ(GetCachedShapeBox(ctx.renderCache, id, box, false), 1);
        } else {
            ASSERT_EQ(GetCachedShapeBox(ctx.renderCache, id, box, false), 0);
            ExpectExtent(ExtentRect{box[0], box[1], box[2], box[3]},
                         ExtentRect{c.box.xmin + dx, c.box.xmax + dx, c.box.ymin, c.box.ymax});
        }
        ++id;
    }
}

// Within a scale scope a page's scales are read once: each call answers as a
// call outside any scope would (the checks applied to the stored cells), a
// change made meanwhile shows once the outermost scope has closed.
TEST_F(ShapeTest, AScaleScopeReadsThePageOnce) {
    const struct {
        double page, drawing;
    } cases[] = {{1, 1}, {2, 8}, {0, 4}, {NAN, 1e-12}, {0.25, -3}};
    auto read = [&](double* p, double* d, BYTE* pu, BYTE* du, double* sp, double* sd) {
        EXPECT_EQ(GetDrawingScale(store, p, pu, d, du), 0);
        EXPECT_EQ(GetStoredDrawingScale(store, sp, sd), 0);
    };
    for (const auto& k : cases) {
        SetCell(kPage, 10, 4, k.page);
        SetCell(kPage, 10, 5, k.drawing);
        double p, d, sp, sd, ip, id, isp, isd;
        BYTE pu, du, ipu, idu;
        read(&p, &d, &pu, &du, &sp, &sd);
        {
            DrawingScaleScope outer;
            read(&ip, &id, &ipu, &idu, &isp, &isd);
            EXPECT_EQ(ip, p);
            EXPECT_EQ(id, d);
            EXPECT_EQ(ipu, pu);
            EXPECT_EQ(idu, du);
            EXPECT_TRUE(isp == sp || (std::isnan(isp) && std::isnan(sp)));
            EXPECT_TRUE(isd == sd || (std::isnan(isd) && std::isnan(sd)));
            SetCell(kPage, 10, 4, 7);
            {
                DrawingScaleScope inner;
            }
            read(&ip, &id, &ipu, &idu, &isp, &isd);
            EXPECT_EQ(ip, p);  // still the first read
        }
        read(&ip, &id, &ipu, &idu, &isp, &isd);
        EXPECT_EQ(ip, 7);
        EXPECT_EQ(isp, 7);
    }
}

// The layer state a box entry keeps is read once, with the shape's record,
// when the model's reader serves both (it is then what ReadShapeLayerState
// reads); a reader of another kind leaves the cache to read it itself.
TEST_F(ShapeTest, TheBoxKeepsTheLayerStateAsTheModelReadsIt) {
    const GeometryModelServices* saved = GeometryServices();
    static GeometryModelServices fake;
    fake = *DrawingModelServices();
    fake.GetShapeLayerState = [](SheetCursor*, BYTE* flags, BYTE* colour) -> ErrorCode {
        *flags = kLayerColourApplies;
        *colour = 3;
        return 0;
    };
    for (WORD id = 2; id < 4; ++id) AddDrawnShape(id, 1 + id, 1, 1, 1, Style{0, 1, 0, 1, 2, 0, 0, 0});
    const GeometryModelServices* readers[] = {DrawingModelServices(), &fake};
    for (const GeometryModelServices* services : readers) {
        RegisterGeometryModelServices(services);
        ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
        ASSERT_EQ(UpdateRenderCache(&ctx, store, kPage), 0);
        for (WORD id = 2; id < 4; ++id) {
            BYTE state = 0, colour = 0;
            ASSERT_EQ(ReadShapeLayerState(store, id, &state, &colour), 0);
            const ShapeBoxEntry b = Box(ctx, id);
            EXPECT_EQ(b.layerState, state);
            EXPECT_EQ(b.layerColour, colour);
        }
        ReleaseRenderCaches(&ctx);
        ReleaseRenderShapeCache(&ctx);
    }
    RegisterGeometryModelServices(saved);
}

}  // namespace
}  // namespace shape_test
