/*
 * Checks the view's zoom, through its commands and by direct calls, against the zoom requested,
 * the zoom achieved and the mapping between page and window. ZoomTest adds to the view fixture a
 * pair of alert catchers, so a refusal shows as a string number in g_alert. Run and State build
 * the action context for the do and enable phases, while Zoom sets a starting zoom without a
 * command. The control block and the alert shower are shared by the whole process, so SetUp puts
 * them in a known state before each test and TearDown takes the catchers out again.
 */
#include "drawwin/view/zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "drawwin/tests/view_fixture.h"
#include "drawwin/view/page_view_state.h"
#include "drawwin/view/view_mapping.h"
#include "drawwin/view/zoom_commands.h"
#include "platform/kernel/modules.h"
#include "shell/commands/startup_alerts.h"

namespace {

using view_test::ViewTest;

// The catchers are plain functions with no test object to write to, hence a variable at file
// level. Zero means that no string alert was shown since it was last cleared.
UINT g_alert = 0;
// Answers the alert without recording it, so g_alert says nothing about alerts raised with a text
// of their own.
int CatchText(UINT, const char*) { return 1; }
int CatchString(UINT, UINT id, va_list) {
    g_alert = id;
    return 1;
}

class ZoomTest : public ViewTest {
protected:
    // The base goes first because it makes the window and the view that the helpers below work on.
    void SetUp() override {
        ViewTest::SetUp();
        rsvd_appcb.ZoomMode = 0;
        g_alert = 0;
        SetAlertBoxShower(CatchText, CatchString);
        rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
    }
    void TearDown() override {
        SetAlertBoxShower(nullptr, nullptr);
        rsvd_appcb.ResourceModule = 0;
        ViewTest::TearDown();
    }
    // The command id goes into the context as well as choosing the function, because ZoomCommand
    // serves several ids, among them Last Zoom and Set Zoom. The result is the command's error
    // code, 0 for success.
    WORD Run(WORD command, void* parameter = nullptr, WORD source = kSourceMenu) {
        ActionContext c{};
        c.commandId = command;
        c.phase = kPhaseDo;
        c.source = source;
        c.commandWindow = window;
        switch (command) {
        case kCmdZoomIn: return ZoomInCommand(&c, parameter);
        case kCmdZoomOut: return ZoomOutCommand(&c, parameter);
        case kCmdChangeZoom: return ChangeZoomCommand(&c, parameter);
        case kCmdAreaZoom: return AreaZoomCommand(&c, parameter);
        default: return ZoomCommand(&c, parameter);
        }
    }
    // Returns the state bits of the enable phase; 0 means the command is disabled.
    WORD State(WORD command) {
        ActionContext c{};
        c.commandId = command;
        c.phase = kPhaseEnable;
        c.source = kSourceMenu;
        c.commandWindow = window;
        return ZoomCommandState(&c, command);
    }
    // ASSERT_EQ needs a void function, and a failure here ends this helper but not the test that
    // called it.
    void Zoom(double z) { ASSERT_EQ(ChangeViewZoom(view, z, false, nullptr, 1), 0); }
};

TEST_F(ZoomTest, StopsWhereThePageReachesTheDeviceLimit) {
    // At 50 the page would be 50 * 96 * 11 = 52800 pixels high. The request is cut to 32717 /
    // 1056, about 30.98.
    Zoom(50);
    const double limit = 32717.0 / (96 * 11);  // the page's height is the longer side
    EXPECT_NEAR(view->requestedZoom, limit, 1e-9);
    EXPECT_LE(view->achievedZoomY, limit * (1 + 1e-9));
    EXPECT_LE(view->pageRect.bottom - view->pageRect.top, 32717);
    // Nothing of the page's mapping comes apart at the limit: the origin maps back.
    PagePoint p;
    POINT w = {view->originDeviceX, view->originDeviceY};
    WindowToPage(view, &w, &p);
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
}

TEST_F(ZoomTest, ZoomInStepsThroughTheTable) {
    Zoom(1.0);
    // Whole page must lie below the starting zoom, or the step up from 1.0 could stop there
    // instead of at 2.0.
    ASSERT_LT(WholePageZoom(view), 1.0);
    EXPECT_EQ(Run(kCmdZoomIn), 0);
    EXPECT_DOUBLE_EQ(view->requestedZoom, 2.0);
    Zoom(15);
    // With no larger entry to go to, the command still succeeds and leaves the zoom as it was.
    EXPECT_EQ(Run(kCmdZoomIn), 0);
    EXPECT_DOUBLE_EQ(view->requestedZoom, 15);  // no entry above 16.5
    EXPECT_EQ(Run(kCmdZoomOut), 0);
    EXPECT_DOUBLE_EQ(view->requestedZoom, 10);
}

TEST_F(ZoomTest, StepsStopAtWholePageOnTheWay) {
    const double fit = WholePageZoom(view);
    // 0.42 is just above 0.5 / 1.2 = 0.4167, so 1.2 times the fit passes 0.5; at 0.42 it is 0.504.
    ASSERT_GT(fit, 0.42);
    ASSERT_LT(fit, 0.5);  // 0.5 lies above five sixths of it, 0.5 below 1.2 times it
    Zoom(0.25);
    Run(kCmdZoomIn);
    EXPECT_EQ(view->setZoom, kZoomWholePage);
    Zoom(1.0);
    Run(kCmdZoomOut);
    EXPECT_DOUBLE_EQ(view->requestedZoom, 0.75);
    Run(kCmdZoomOut);
    EXPECT_EQ(view->setZoom, kZoomWholePage);
    // The tolerance leaves room for an achieved zoom that differs a little from the exact fit.
    EXPECT_NEAR(view->achievedZoomX, fit, 0.1 * fit);
}

TEST_F(ZoomTest, PrintPreviewCycles) {
    view->printPreview = 1;
    struct Step {
        WORD command;
        double from, to;
    };
    // (from, to): what the command asks for from each zoom; NAN: nothing happens.
    const Step steps[] = {{kCmdZoomIn, -1, -3}, {kCmdZoomIn, -3, 1.0}, {kCmdZoomIn, 0.5, 1.0}, {kCmdZoomIn, 1.0, NAN},
                          {kCmdZoomOut, -3, -1}, {kCmdZoomOut, 1.0, -3}, {kCmdZoomOut, -1, NAN}};
    for (const Step& s : steps) {
        // The zoom in effect is written straight into the record, so each row starts from its own
        // state whatever the row before it did.
        view->setZoom = s.from;
        // No step asks for 7, so finding it afterwards proves that the command requested nothing.
        view->requestedZoom = 7;
        Run(s.command);
        // NAN compares unequal even to itself, so these rows need a test of their own.
        if (std::isnan(s.to))
            EXPECT_EQ(view->requestedZoom, 7) << s.command << " from " << s.from;
        else
            EXPECT_EQ(view->requestedZoom, s.to) << s.command << " from " << s.from;
    }
    // Zoom In has nowhere to go from 1.0 in preview, so it must also be disabled.
    view->setZoom = 1.0;
    EXPECT_EQ(State(kCmdZoomIn), 0);
}

TEST_F(ZoomTest, LastZoomTwiceReturns) {
    Zoom(1.0);
    Zoom(2.0);
    // Last Zoom swaps the two zooms: after 1 and 2 it goes to 1 and keeps 2 as the previous one,
    // and the second run swaps them back.
    Run(kCmdLastZoom);
    EXPECT_DOUBLE_EQ(view->requestedZoom, 1.0);
    Run(kCmdLastZoom);
    EXPECT_DOUBLE_EQ(view->requestedZoom, 2.0);
    Zoom(2.0);  // the zoom in effect: the previous one stays
    // Had the repeated 2.0 been recorded, the previous zoom would be 2 as well and Last Zoom would
    // lead nowhere.
    EXPECT_DOUBLE_EQ(view->previousZoom, 1.0);
    EXPECT_EQ(State(kCmdZoom200), kStateEnabled | kStateChecked);
    EXPECT_EQ(State(kCmdZoom150), kStateEnabled);
}

TEST_F(ZoomTest, SnappedZoomHasWholeTicks) {
    const ViewScales scales = {65, 1, 1};
    for (double z : {0.13, 0.33, 0.5, 0.77, 1.0, 1.3, 2.7, 9.1}) {
        INT tick, major;
        double unitPixels;
        const double achieved = SnapZoomToRuler(&scales, 96, z, 6, kZoomMayGrow | kZoomMayShrink, &tick, &major,
                                                &unitPixels);
        EXPECT_GE(tick, 6) << z;
        EXPECT_EQ(major % tick, 0) << z;
        // The permitted shift is an eighth of the zoom but at least 0.075. The two meet at 0.6, so
        // 0.33 may move by 0.075 and 2.7 by 0.3375.
        EXPECT_LE(std::fabs(achieved - z), std::max(0.125 * z, 0.075)) << z;
        EXPECT_NEAR(unitPixels, 96 * achieved, 1e-6 * unitPixels) << z;
    }
    // No drawing scale: the zoom goes on unsnapped, a tick of a whole inch.
    const ViewScales none = {65, 1, 0};
    INT tick, major;
    double unitPixels;
    EXPECT_EQ(SnapZoomToRuler(&none, 96, 0.5, 6, 3, &tick, &major, &unitPixels), 0.5);
    EXPECT_EQ(tick, 96);
}

TEST_F(ZoomTest, SetZoomReadsPercentagesAndWords) {
    struct Case {
        const char* text;
        double zoom;  // NAN: not valid
    };
    const Case cases[] = {{"150%", 1.5}, {"PaGe", -1}, {"width", -2}, {"0", NAN}, {"big", NAN}};
    for (const Case& c : cases) {
        // Each text starts from 0.5, which none of them asks for, so a refused text shows by the
        // zoom staying there.
        Zoom(0.5);
        g_alert = 0;
        SetZoomRecord r{};
        r.size = sizeof r;
        std::strncpy(r.text, c.text, sizeof r.text);
        // A text that is not valid also returns 0; the refusal is seen in the alert and the
        // unchanged zoom.
        EXPECT_EQ(Run(kCmdSetZoom, &r), 0) << c.text;
        if (std::isnan(c.zoom)) {
            EXPECT_EQ(g_alert, 25319u) << c.text;
            EXPECT_EQ(view->requestedZoom, 0.5) << c.text;
        } else {
            EXPECT_EQ(g_alert, 0u) << c.text;
            EXPECT_EQ(view->requestedZoom, c.zoom) << c.text;
        }
    }
    // A text that fills the record to its last byte is read within it.
    SetZoomRecord full;
    // The record is not zeroed and each byte of its text becomes a 7, so no terminator marks the
    // end.
    full.size = sizeof full;
    std::memset(full.text, '7', sizeof full.text);
    EXPECT_EQ(Run(kCmdSetZoom, &full), 0);
    // The huge number is a valid percentage and is cut to the view's largest zoom.
    EXPECT_NEAR(view->requestedZoom, MaxViewZoom(view, 0, 0), 1e-9);
}

TEST_F(ZoomTest, AreaZoomNeedsAnArea) {
    Zoom(1.0);
    // The first and third coordinates are equal, which leaves the area no width.
    AreaZoomRecord empty = {sizeof(AreaZoomRecord), 1, 2, 1, 1};
    EXPECT_EQ(Run(kCmdAreaZoom, &empty), 8308);
    AreaZoomRecord bad = {sizeof(AreaZoomRecord), 0, NAN, 1, 0};
    EXPECT_EQ(Run(kCmdAreaZoom, &bad), 8308);
    EXPECT_DOUBLE_EQ(view->requestedZoom, 1.0);
    AreaZoomRecord area = {sizeof(AreaZoomRecord), 1, 3, 3, 1};
    ASSERT_EQ(Run(kCmdAreaZoom, &area), 0);
    RECT a;
    GetDrawingArea(view, &a, nullptr, nullptr);
    // The area is 2 inches each way and must fit both ways, so the smaller zoom wins: 480 pixels
    // of height would give 480 / 96 / 2 = 2.5.
    const double expected = std::min((a.right - a.left) / 96.0 / 2, (a.bottom - a.top) / 96.0 / 2);
    EXPECT_NEAR(view->requestedZoom, expected, 1e-9);
    // The area's middle comes to the middle of the window.
    POINT mid;
    const PagePoint centre = {2, 2};
    PageToWindow(view, &centre, &mid);
    // One pixel of tolerance covers rounding to whole pixels.
    EXPECT_NEAR(mid.x, (a.left + a.right) / 2, 1);
    EXPECT_NEAR(mid.y, (a.top + a.bottom) / 2, 1);
}

TEST_F(ZoomTest, ChangeZoomKeepsAVisiblePointUnderItsPixel) {
    Zoom(1.0);
    RECT a;
    GetDrawingArea(view, &a, nullptr, nullptr);
    const POINT visible = {a.left + 50, a.top + 70};
    PagePoint p;
    WindowToPage(view, &visible, &p);
    // The point is given in page units, so it has to be read through the mapping before the zoom
    // changes that mapping.
    ChangeZoomRecord r = {sizeof(ChangeZoomRecord), 2.0, p.x, p.y, 0};
    ASSERT_EQ(Run(kCmdChangeZoom, &r), 0);
    POINT after;
    PageToWindow(view, &p, &after);
    EXPECT_NEAR(after.x, visible.x, 1);
    EXPECT_NEAR(after.y, visible.y, 1);
    // A point outside the window comes to its middle.
    ChangeZoomRecord far = {sizeof(ChangeZoomRecord), 1.0, 40, -30, 0};
    ASSERT_EQ(Run(kCmdChangeZoom, &far), 0);
    const PagePoint farPoint = {40, -30};
    PageToWindow(view, &farPoint, &after);
    EXPECT_NEAR(after.x, (a.left + a.right) / 2, 1);
    EXPECT_NEAR(after.y, (a.top + a.bottom) / 2, 1);
    // The page keeps the centre and zoom for the next window.
    double keptX, keptY, keptZoom;
    GetPageViewState(store, 0, &keptX, &keptY, &keptZoom);
    EXPECT_EQ(keptX, 40);
    EXPECT_EQ(keptY, -30);
    EXPECT_EQ(keptZoom, 1.0);
    ChangeZoomRecord nan = {sizeof(ChangeZoomRecord), NAN, 0, 0, 0};
    EXPECT_EQ(Run(kCmdChangeZoom, &nan), 8308);
}

TEST_F(ZoomTest, NotADrawingWindow) {
    EXPECT_EQ(SetViewZoom(0, 1.0, nullptr, 1), 8301);
    // A window whose view shows no sheet is refused with the same error as no window at all.
    view->shownSheetRef = nullptr;
    EXPECT_EQ(SetViewZoom(window, 1.0, nullptr, 1), 8301);
}

}  // namespace
