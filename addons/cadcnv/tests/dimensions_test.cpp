// Smart dimensions' own geometry: the ray normalisation's answers and what
// it does to the rays, the end of a radius or diameter, master names.
#include <gtest/gtest.h>

#include <cmath>

#include "addons/cadcnv/convert/dimensions.h"

namespace {

TEST(CadDimensions, RayNormalisationAnswersAndSwaps) {
    // Vertex at the origin, rays along x and y: the probe's quadrant says the
    // answer; choosing turns the rays towards it.
    const DimPoint c{0, 0}, x{1, 0}, y{0, 1};
    const struct {
        DimPoint a, b, probe;
        bool choose;
        int answer;
        DimPoint a2, b2;
    } cases[] = {
        {x, y, {1, 1}, true, 1, x, y},            // inside, counter-clockwise: kept
        {y, x, {1, 1}, true, 1, x, y},            // inside, clockwise: swapped
        {x, y, {-1, 1}, true, 2, y, {-1, 0}},     // behind a: a := b, b := a reflected
        {x, y, {-1, -1}, true, 3, {-1, 0}, {0, -1}},  // opposite: both reflected
        {x, y, {1, -1}, true, 4, {0, -1}, x},     // behind b: b := a, a := b reflected
        {y, x, {-1, 1}, true, 4, y, {-1, 0}},     // clockwise, behind b: b reflected
        {x, y, {1, 1}, false, 1, x, y},           // three points: kept
        {y, x, {1, 1}, false, 1, x, y},           // clockwise: swapped
        {x, y, {-1, 1}, false, 2, y, x},          // counter-clockwise, answer 2: swapped
        {y, x, {-1, -1}, false, 3, y, x},         // clockwise, answer 3: kept
        {x, {2, 0}, {1, 1}, false, 1, x, {2, 0}},   // parallel, probe on the left: 1
        {x, {2, 0}, {1, -1}, false, 3, {2, 0}, x},  // on the right: swapped, 3
    };
    for (const auto& k : cases) {
        DimPoint a = k.a, b = k.b;
        EXPECT_EQ(NormaliseRays(c, &a, &b, k.probe, k.choose), k.answer) << k.probe.x << "," << k.probe.y;
        EXPECT_NEAR(a.x, k.a2.x, 1e-12);
        EXPECT_NEAR(a.y, k.a2.y, 1e-12);
        EXPECT_NEAR(b.x, k.b2.x, 1e-12);
        EXPECT_NEAR(b.y, k.b2.y, 1e-12);
    }
}

TEST(CadDimensions, RadialEndsAndMasterNames) {
    // Along 45 degrees to the text's height; a horizontal one ends at the text point.
    DimPoint e = RadialEnd({1, 1}, M_PI / 4, {5, 3});
    EXPECT_NEAR(e.x, 3, 1e-12);
    EXPECT_NEAR(e.y, 3, 1e-12);
    e = RadialEnd({1, 1}, 0, {5, 1.5});
    EXPECT_EQ(e.x, 5);
    EXPECT_EQ(e.y, 1.5);
    e = RadialEnd({1, 1}, M_PI, {-2, 1});
    EXPECT_EQ(e.x, -2);
    EXPECT_EQ(DimensionMasterName("Lin", "STANDARD"), "Lin-STANDARD");
    EXPECT_EQ(DimensionMasterName("Lin", "ARCH"), "Lin-ARCH");
    EXPECT_EQ(DimensionMasterName("Ang3Pt", std::string(40, 'S')).size(), 31u);
}

}  // namespace
