// The affine transform, the shape's parent-to-local map and the geometry
// drawing context made from a render context.
#include <gtest/gtest.h>

#include <cmath>

#include "core/component/class_table.h"
#include "geometry/base/geom_context.h"
#include "geometry/base/point_array.h"
#include "geometry/base/render_context.h"
#include "geometry/tests/transform_row_fixture.h"
#include "geometry/base/transform.h"

namespace {



TEST(Transform, ParentToLocalFromTheTransformRow) {
    CTransform tiny(MakeTransformRow(5, 5, 1, 1, 4e-6));
    EXPECT_EQ(tiny.a, 1);
    EXPECT_EQ(tiny.b, 0);
    EXPECT_EQ(tiny.c, 0);
    EXPECT_EQ(tiny.d, 1);
    EXPECT_EQ(tiny.offset.x, -4);

    CTransform quarter(MakeTransformRow(5, 5, 1, 1, M_PI / 2));
    CGeomPoint p;
    quarter.Map(CGeomPoint(5, 6), &p);
    EXPECT_NEAR(p.x, 2, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    EXPECT_NEAR(quarter.b, 1, 1e-15);
    EXPECT_NEAR(quarter.c, -1, 1e-15);

    // The same map as the render arithmetic's, whatever the flips.
    for (BYTE fx : {0, 1})
        for (BYTE fy : {0, 1}) {
            const TransformRow row = MakeTransformRow(3, -2, 0.5, 1.5, 0.7, fx, fy);
            double local[2];
            ParentToLocal(row, 1.25, 4, local);
            CTransform(row).Map(CGeomPoint(1.25, 4), &p);
            EXPECT_NEAR(p.x, local[0], 1e-12);
            EXPECT_NEAR(p.y, local[1], 1e-12);
        }

    // Both flips: a point reflection through the pin onto the local pin.
    CTransform both(MakeTransformRow(5, 5, 1, 1, 0, 1, 1));
    both.Map(CGeomPoint(6, 7), &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, -1);
}

TEST(Transform, FramesScalesAndArrays) {
    CTransform t;
    CGeomPoint p;
    ASSERT_EQ(t.SetAxisScale(2, 0, 5), 0);
    t.Map(CGeomPoint(4, 7), &p);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(t.SetAxisScale(1e-7, 1, 0), kErrGeomScale);
    EXPECT_EQ(t.a, 0.5);

    t.SetFrame(CGeomPoint(1, 1), CGeomPoint(0, 1));
    t.Map(CGeomPoint(1, 3), &p);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 0);

    ErrorCode e;
    CPointArray src(3, &e), dst(2, &e);
    for (int i = 0; i < 3; ++i) src[i] = CGeomPoint(i, i);
    dst[0] = CGeomPoint(-1, -1);
    EXPECT_EQ(t.MapPoints(src, &dst), kErrGeomArgument);
    EXPECT_EQ(dst[0].x, -1);
    t.SetIdentity();
    t.offset = CGeomPoint(1, 0);
    ASSERT_EQ(t.MapPointsInPlace(&src), 0);
    EXPECT_EQ(src[2].x, 3);
}

RenderContext PixelContext(double pixelLength) {
    RenderContext ctx{};
    ctx.mapping.xScale = 1 / pixelLength;
    ctx.pageScale = 1;
    ctx.drawingScale = 4;
    ctx.current = AffineMatrix{1, 0, 0, 1, 2, 3};
    ctx.device = AffineMatrix{96, 0, 0, -96, 10, 20};
    return ctx;
}

TEST(GeomContext, MadeFromARenderContext) {
    IGeomContext* g = nullptr;
    RenderContext kept = PixelContext(2.2e-6);
    ASSERT_EQ(CreateGeomContext(&kept, &g), 0);
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->GetTolerance(), 1.1e-6, 1e-18);
    EXPECT_EQ(g->GetScaleRatio(), 0.25);
    CGeomPoint p;
    g->GetDeviceTransform()->Map(CGeomPoint(1, 1), &p);
    EXPECT_EQ(p.x, 106);
    EXPECT_EQ(p.y, -76);
    EXPECT_EQ(g->GetCurrentTransform()->offset.y, 3);
    EXPECT_EQ(g->GetContextObject(), static_cast<CContext*>(g));

    // The tolerance: below 1e-9 or NaN refused, unreported.
    EXPECT_EQ(g->SetTolerance(0.5e-9), kErrGeomArgument);
    EXPECT_EQ(g->SetTolerance(std::nan("")), kErrGeomArgument);
    EXPECT_EQ(g->SetTolerance(0.25), 0);
    EXPECT_EQ(g->GetTolerance(), 0.25);

    // Reset: identities, and a tolerance no flattening divides by zero with.
    for (double bad : {0.0, -1.0, std::nan("")}) {
        EXPECT_EQ(g->ResetContext(bad), 0);
        EXPECT_EQ(g->GetTolerance(), 1e-9);
    }
    EXPECT_EQ(g->ResetContext(0.01), 0);
    EXPECT_EQ(g->GetTolerance(), 0.01);
    EXPECT_EQ(g->GetDeviceTransform()->a, 1);
    EXPECT_EQ(g->GetCurrentTransform()->offset.x, 0);

    EXPECT_EQ(g->InitFromRenderContext(nullptr), E_UNEXPECTED);
    g->Release();

    RenderContext tooFine = PixelContext(2e-6);
    EXPECT_EQ(CreateGeomContext(&tooFine, &g), 1);
    EXPECT_EQ(g, nullptr);
}

}  // namespace
