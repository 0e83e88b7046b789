// The freehand stroke's ink trail drawn by the platform's graphics, as the
// render module's links join them: the trail shows on the device in pixels,
// each newer trail replacing the one before on an inverting pen.
#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "geometry/base/geom_context.h"
#include "geometry/base/point_sinks.h"
#include "geometry/editing/scribble.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "render/render_links.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class InkTrail : public ::testing::Test {
protected:
    void SetUp() override {
        InstallRenderLinks();
        saved[0] = rsvd_appcb.IntlMeasure;
        saved[1] = rsvd_appcb.LineTolerance;
        saved[2] = rsvd_appcb.CubicTolerance;
        rsvd_appcb.IntlMeasure = 0;
        rsvd_appcb.LineTolerance = 5;
        rsvd_appcb.CubicTolerance = 5;
        old = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, 40, 40, WHITENESS);
        context = NewGeomContext(0.5);  // device units: half a pixel
        scribble = NewScribble();
        ASSERT_NE(context, nullptr);
        ASSERT_NE(scribble, nullptr);
    }
    void TearDown() override {
        if (scribble) scribble->Release();
        if (context) context->Release();
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        rsvd_appcb.IntlMeasure = saved[0];
        rsvd_appcb.LineTolerance = saved[1];
        rsvd_appcb.CubicTolerance = saved[2];
        RemoveRenderLinks();
    }
    // The pixels of row y from x0 to x1 that are black.
    int BlackIn(int y, int x0, int x1) {
        int n = 0;
        for (int x = x0; x <= x1; ++x) n += GetPixel(dc, x, y) == kBlack;
        return n;
    }
    int BlackAnywhere() {
        int n = 0;
        for (int y = 0; y < 40; ++y) n += BlackIn(y, 0, 39);
        return n;
    }

    HDC dc = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateBitmap(40, 40, 1, 32, nullptr);
    HGDIOBJ old = 0;
    WORD saved[3] = {};
    IGeomContext* context = nullptr;
    IScribble* scribble = nullptr;
};

TEST_F(InkTrail, TheNewestTrailShowsAndTheOneBeforeIsTakenOff) {
    // The trail's inverting mode goes through the links to the device context.
    EXPECT_NE(TrailSetROP2(dc, R2_NOT), 0);
    EXPECT_EQ(TrailSetROP2(dc, R2_NOT), R2_NOT);
    ASSERT_EQ(scribble->GetScribbleObject()->BeginStrokeIn(dc, context), 0);
    ASSERT_EQ(scribble->AddStrokePoint(5, 20), S_OK);
    ASSERT_EQ(scribble->AddStrokePoint(20, 20), S_OK);
    EXPECT_GE(BlackIn(20, 6, 19), 14);
    EXPECT_EQ(BlackIn(20, 22, 39), 0);
    // Longer along the same line: what the first trail covered stays inverted
    // once, not twice, and the rest of the line joins it.
    ASSERT_EQ(scribble->AddStrokePoint(35, 20), S_OK);
    EXPECT_GE(BlackIn(20, 6, 34), 29);
    // Bent upwards at the end: the trail becomes a curve to the newest
    // point, and where only the straight trail ran the device is clean again.
    ASSERT_EQ(scribble->AddStrokePoint(35, 5), S_OK);
    EXPECT_EQ(BlackIn(20, 28, 32), 0);
    EXPECT_GT(BlackIn(6, 33, 37) + BlackIn(5, 33, 37), 0);
    EXPECT_GT(BlackIn(12, 34, 39), 0);
    EXPECT_EQ(GetPixel(dc, 1, 1), kWhite);
    EXPECT_EQ(GetPixel(dc, 38, 38), kWhite);
}

TEST_F(InkTrail, WithoutTheLinksNothingIsDrawn) {
    RemoveRenderLinks();
    EXPECT_EQ(TrailSetROP2(dc, R2_NOT), 0);
    ASSERT_EQ(scribble->GetScribbleObject()->BeginStrokeIn(dc, context), 0);
    ASSERT_EQ(scribble->AddStrokePoint(5, 20), S_OK);
    ASSERT_EQ(scribble->AddStrokePoint(35, 20), S_OK);
    EXPECT_EQ(BlackAnywhere(), 0);
    InstallRenderLinks();
}

}  // namespace
