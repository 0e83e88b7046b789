// Hit testing on device lists and on a drawn shape's device geometry.
#include <gtest/gtest.h>

#include "render/hit_testing.h"
#include "render/tests/shape_fixture.h"

namespace shape_test {
namespace {

// A 10 x 10 square from (10, 10) to (20, 20), closed.
const std::vector<POINT> kSquare = {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}};

TEST(PointInPolygons, EdgesHolesAndShortPolygons) {
    const INT one[] = {5};
    const struct {
        INT x, y;
        bool in;
    } cases[] = {
        {15, 15, true}, {10, 15, false},  // the left edge (smaller x) is outside
        {20, 15, true},                   // the right edge inside
        {15, 10, true},                   // the edge with the smaller y inside
        {15, 20, false},                  // the larger y outside
        {5, 15, false}, {25, 15, false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(PointInPolygons(k.x, k.y, kSquare.data(), one, 1), k.in) << k.x << "," << k.y;

    // An open polygon is closed by its last edge.
    const std::vector<POINT> open = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    const INT four[] = {4};
    EXPECT_TRUE(PointInPolygons(15, 15, open.data(), four, 1));

    // A hole: the inner square answers outside.
    std::vector<POINT> holed = {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}};
    holed.insert(holed.end(), kSquare.begin(), kSquare.end());
    const INT two[] = {5, 5};
    EXPECT_FALSE(PointInPolygons(15, 15, holed.data(), two, 2));
    EXPECT_TRUE(PointInPolygons(5, 5, holed.data(), two, 2));

    // A first polygon of two points makes every answer false.
    std::vector<POINT> shortFirst = {{0, 0}, {1, 1}};
    shortFirst.insert(shortFirst.end(), kSquare.begin(), kSquare.end());
    const INT counts[] = {2, 5};
    EXPECT_FALSE(PointInPolygons(15, 15, shortFirst.data(), counts, 2));
}

TEST(NearPolylines, ToleranceSlopesAndDegenerateSegments) {
    const std::vector<POINT> horizontal = {{0, 100}, {100, 100}};
    const std::vector<POINT> vertical = {{50, 0}, {50, 100}};
    const std::vector<POINT> shallow = {{0, 0}, {100, 10}};
    const std::vector<POINT> dot = {{30, 30}, {30, 30}};
    const INT two[] = {2};
    const struct {
        const std::vector<POINT>* line;
        INT x, y, tolerance;
        bool near;
    } cases[] = {
        // Tolerance 3 and a 5-unit line: 3 + 5 / 2 = 5.
        {&horizontal, 50, 105, 3 + 5 / 2, true},
        {&horizontal, 50, 106, 3 + 5 / 2, false},
        {&horizontal, 104, 100, 5, true},   // past the end within the tolerance box
        {&horizontal, 106, 100, 5, false},
        {&vertical, 53, 40, 3, true},       // measured across x
        {&vertical, 54, 40, 3, false},
        {&shallow, 50, 7, 2, true},         // measured along y: 5 at x 50
        {&shallow, 50, 8, 2, false},
        {&dot, 30, 30, 5, false},           // no length, never near
    };
    for (const auto& k : cases) {
        POINT nearest{-1, -1};
        EXPECT_EQ(NearPolylines(k.x, k.y, k.line->data(), two, 1, k.tolerance, &nearest), k.near)
            << k.x << "," << k.y;
    }
    POINT nearest{};
    ASSERT_TRUE(NearPolylines(104, 102, horizontal.data(), two, 1, 5, &nearest));
    EXPECT_EQ(nearest.x, 100);  // clamped to the segment
    EXPECT_EQ(nearest.y, 100);
    const INT one[] = {1};
    EXPECT_FALSE(NearPolylines(0, 100, horizontal.data(), one, 1, 5, nullptr));
}

TEST(NearAnyPoint, TheSquareLeavesOutItsRightAndBottomEdges) {
    const POINT p[] = {{10, 10}};
    const struct {
        INT x, y;
        bool hit;
    } cases[] = {{13, 13, true}, {14, 10, true}, {15, 10, false}, {6, 10, false}, {7, 10, true}, {10, 14, true}};
    // Half-size 4 (a connection point at tolerance 2): x - 4 <= px < x + 4.
    for (const auto& k : cases) EXPECT_EQ(NearAnyPoint(k.x, k.y, p, 1, 4), k.hit) << k.x << "," << k.y;
    EXPECT_FALSE(NearAnyPoint(10, 10, p, 0, 4));
}

TEST_F(ShapeTest, HitKindsOfADrawnShape) {
    // 1 x 1 at (1, 1): device 48..144 across, 176..272 down; a 5-pixel line.
    AddDrawnShape(2, 1, 1, 1, 1, Style{4.6 / 96, 1, 0, 1, 2, 0, 0, 0});
    AddConnectionPoint(2, 0.5, 0);  // device (96, 272)
    const WORD all = 0xFF;
    const struct {
        INT x, y;
        WORD hit;
    } cases[] = {
        {96, 224, kHitFill | kHitFilled},
        {400, 20, kHitFilled},                                      // a filled shape says so anywhere
        {48 - 5, 224, kHitLine | kHitFilled},                 // 3 + 5 / 2 from the left side
        {48 - 6, 224, kHitFilled},
        {48 - 3, 224, kHitLine | kHitFilled | kHitBox | kHitTextBlock},  // outlines at the tolerance
        {96, 272 + 1, kHitLine | kHitFilled | kHitBox | kHitTextBlock | kHitConnection},
    };
    for (const auto& k : cases) {
        WORD kinds = all;
        ASSERT_EQ(HitTestShape(&ctx, k.x, k.y, 2, kPage, store, 3, &kinds), 0);
        EXPECT_EQ(kinds, k.hit) << k.x << "," << k.y;
    }
    WORD kinds = kHitFill;  // only what is asked is tested
    ASSERT_EQ(HitTestShape(&ctx, 400, 20, 2, kPage, store, 3, &kinds), 0);
    EXPECT_EQ(kinds, 0);
    // A shape that does not exist leaves the mask.
    kinds = all;
    EXPECT_NE(HitTestShape(&ctx, 96, 224, 77, kPage, store, 3, &kinds), 0);
    EXPECT_EQ(kinds, all);

    INT hit = 0;
    POINT nearest{};
    ASSERT_EQ(HitTestShapePaths(&ctx, 96, 276, 2, kPage, store, 4, &hit, &nearest), 0);
    EXPECT_EQ(hit, 1);
    EXPECT_EQ(nearest.y, 272);
    ASSERT_EQ(HitTestShapePaths(&ctx, 96, 224, 2, kPage, store, 4, &hit, &nearest), 0);
    EXPECT_EQ(hit, 0);
}

}  // namespace
// A pass cache (printing, pictures) keeps only what drawing reads; a hit test
// on it finds no box outline, so it builds the whole geometry, which drawing
// then reuses. A window cache keeps everything from the first drawing.
TEST_F(ShapeTest, APassCacheKeepsTheDrawnListsAndAHitTestCompletesThem) {
    AddDrawnShape(2, 1, 1, 1, 1, Style{4.6 / 96, 1, 0, 1, 2, 0, 0, 0});
    AddConnectionPoint(2, 0.5, 0);
    auto lists = [&](bool* box, WORD* connections, WORD* fill) {
        ShapeDeviceGeometry g;
        ASSERT_EQ(OpenShapeGeometry(ctx.renderCache, 2, &g, nullptr), 0);
        *box = g.lists[kBoxOutline] != nullptr;
        *connections = g.lists[kConnectionPoints] ? PointItemCount(g.lists[kConnectionPoints]) : 0;
        *fill = g.lists[kFillPoints] ? PointItemCount(g.lists[kFillPoints]) : 0;
        ReleaseShapeGeometry(&g);
    };
    bool box = true;
    WORD connections = 9, fill = 0;
    ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
    EXPECT_TRUE(IsPassRenderCache(ctx.renderCache));
    ASSERT_EQ(DrawShape(&ctx, store, 2, kPage, 0, 0), 0);
    EXPECT_EQ(Pixel(96, 224), kRed);
    lists(&box, &connections, &fill);
    EXPECT_FALSE(box);
    EXPECT_EQ(connections, 0);
    EXPECT_EQ(fill, 5);
    WORD kinds = 0xFF;
    ASSERT_EQ(HitTestShape(&ctx, 96, 272 + 1, 2, kPage, store, 3, &kinds), 0);
    EXPECT_EQ(kinds, kHitLine | kHitFilled | kHitBox | kHitTextBlock | kHitConnection);
    lists(&box, &connections, &fill);
    EXPECT_TRUE(box);
    EXPECT_EQ(connections, 1);
    Clear();
    ASSERT_EQ(DrawShape(&ctx, store, 2, kPage, 0, 0), 0);
    EXPECT_EQ(Pixel(96, 224), kRed);
    lists(&box, &connections, &fill);
    EXPECT_TRUE(box);  // kept whole
    ReleaseRenderCaches(&ctx);
    ReleaseRenderShapeCache(&ctx);
    EXPECT_FALSE(IsPassRenderCache(ctx.renderCache));

    DWORD cache[kCacheSlots] = {};
    ASSERT_EQ(CreateRenderCache(cache), 0);
    LoadRenderCacheIntoContext(&ctx, cache);
    EXPECT_FALSE(IsPassRenderCache(ctx.renderCache));
    ASSERT_EQ(DrawShape(&ctx, store, 2, kPage, 0, 0), 0);
    lists(&box, &connections, &fill);
    EXPECT_TRUE(box);
    EXPECT_EQ(connections, 1);
    ClearContextRenderCache(&ctx);
    ASSERT_EQ(DestroyRenderCache(cache), 0);
}

}  // namespace shape_test
