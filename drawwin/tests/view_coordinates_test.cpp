/*
 * Checks the mapping between window pixels, device pixels and page units, and the view operations
 * built on it: scrolling, invalidation, hit squares and the rubber band. The view, its window and
 * the store come from the fixture. Tests whose numbers depend on the scale set the zoom first,
 * since the same page point lands on another pixel at another zoom. Page y grows upward while
 * window y grows downward, so top and bottom trade order in each conversion.
 */
#include "drawwin/view/view_coordinates.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "drawwin/tests/view_fixture.h"
#include "drawwin/view/page_view_state.h"
#include "drawwin/view/rubber_band.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_scrolling.h"
#include "drawwin/view/zoom.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/painting.h"

namespace {

using view_test::ViewTest;

class CoordinatesTest : public ViewTest {
protected:
    // A failed assertion here leaves only this helper; the calling test goes on at the old zoom.
    void Zoom(double z) { ASSERT_EQ(ChangeViewZoom(view, z, false, nullptr, 1), 0); }
    RECT Area() {
        RECT a;
        GetDrawingArea(view, &a, nullptr, nullptr);
        return a;
    }
    // Reads the bounds of the pending update region without erasing or validating it, so a test
    // must call ValidateRect itself before it can see the next rectangle alone.
    RECT UpdateRect() {
        RECT r = {};
        GetUpdateRect(window, &r, FALSE);
        return r;
    }
};

TEST_F(CoordinatesTest, RoundTripsAtThreeZooms) {
    for (double z : {0.37, 1.0, 6.0}) {
        Zoom(z);
        for (POINT w : {POINT{0, 0}, POINT{17, 311}, POINT{512, 43}}) {
            PagePoint p;
            WindowToPage(view, &w, &p);
            POINT back;
            PageToWindow(view, &p, &back);
            // The pixel must come back exactly, even at 0.37, where page values are not round: a
            // result just under 17 has to become 17.
            EXPECT_EQ(back.x, w.x) << z;
            EXPECT_EQ(back.y, w.y) << z;
        }
        // Page y grows upward: a point lower in the window lies lower on the page.
        PagePoint top, bottom;
        POINT a = {10, 10}, b = {10, 200};
        WindowToPage(view, &a, &top);
        WindowToPage(view, &b, &bottom);
        EXPECT_GT(top.y, bottom.y);
        RECT r = {5, 6, 300, 400}, back;
        PageRect pr;
        WindowRectToPage(view, &r, &pr);
        PageRectToWindow(view, &pr, &back);
        EXPECT_EQ(back.left, r.left);
        EXPECT_EQ(back.bottom, r.bottom);
    }
}

TEST_F(CoordinatesTest, UnboundedSides) {
    Zoom(1.0);
    // The sides run left, top, right, bottom, so this is a horizontal line at y = 3 without ends.
    const PageRect guide = {-DBL_MAX, 3, DBL_MAX, 3};
    RECT d;
    PageRectToDevice(view, &guide, &d);
    // An open side becomes 0, as DBL_MAX has no integer pixel value to convert to.
    EXPECT_EQ(d.left, 0);
    EXPECT_EQ(d.right, 0);
    PageRect u = {1, 2, 2, 1};
    UnionPageRect(&guide, &u);
    // Open sides add nothing to the union: left and right stay 1 and 2, and only the top grows,
    // from 2 to 3.
    EXPECT_EQ(u.left, 1);
    EXPECT_EQ(u.right, 2);
    EXPECT_EQ(u.top, 3);
    PageRect b = guide;
    BoundInfiniteRect(store, 0, &b);  // both sides open: twice the page's width either way
    // The page is 8.5 wide, so twice its width is 17.
    EXPECT_EQ(b.left, -17);
    EXPECT_EQ(b.right, 17);
    PageRect half = {-DBL_MAX, 5, 4, -DBL_MAX};
    BoundInfiniteRect(nullptr, 0, &half);  // one side open takes the other's value
    EXPECT_EQ(half.left, 4);
    EXPECT_EQ(half.bottom, 5);
    PageRect none = {-DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX};
    BoundInfiniteRect(nullptr, 0, &none);  // no extent to read
    // Without a store, both directions fall back to a fixed 18.
    EXPECT_EQ(none.left, -18);
    EXPECT_EQ(none.top, 18);
}

TEST_F(CoordinatesTest, DrawingAreaLeavesRoomForTheRulers) {
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(Area().left, client.left);
    view->vertRulerWindow = window;  // any window: the area only asks whether one is shown
    view->horzRulerWindow = window;
    // At 96 pixels per inch a ruler takes 96 / 6 = 16 pixels; the left side gives up one more than
    // the top.
    EXPECT_EQ(Area().left, client.left + 96 / 6 + 1);
    EXPECT_EQ(Area().top, client.top + 96 / 6);
    view->vertRulerWindow = view->horzRulerWindow = 0;
}

TEST_F(CoordinatesTest, TheSixthInvalidationTakesTheUnion) {
    // Anything still waiting to be painted would join the first rectangle, so the region is
    // emptied first.
    ValidateRect(window, nullptr);
    for (int i = 0; i < 5; ++i) {
        RECT r = {10 * i, 10 * i, 10 * i + 5, 10 * i + 5};
        InvalidateAccumulated(view, &r);
        const RECT u = UpdateRect();
        // The rectangles do not touch: the last starts at 40, and a union would already show 0
        // here.
        EXPECT_EQ(u.left, 10 * i);  // each rectangle on its own
        ValidateRect(window, nullptr);
    }
    RECT sixth = {100, 100, 105, 105};
    InvalidateAccumulated(view, &sixth);
    const RECT u = UpdateRect();
    // The window region was validated after each step, so the 0 can only come from bounds the view
    // gathers itself, beginning with the first rectangle.
    EXPECT_EQ(u.left, 0);
    EXPECT_EQ(u.top, 0);
    EXPECT_EQ(u.right, 105);
    EXPECT_EQ(u.bottom, 105);
    EXPECT_EQ(view->invalidCount, 6);
}

TEST_F(CoordinatesTest, ScrollStopsAtTheEndOfTheRange) {
    Zoom(1.0);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(window, SB_HORZ, &si));
    // The last reachable position is nMax - nPage + 1. With a maximum of 1000, a page of 201 and a
    // position of 300, the room is 500.
    const INT room = si.nMax - static_cast<INT>(si.nPage) + 1 - si.nPos;
    ASSERT_GT(room, 0);
    const INT originX = view->originDeviceX;
    ScrollRecord r{};
    r.size = sizeof r;
    // Asks for 5000 more than there is; the record must report the part really scrolled, and the
    // origin moves the opposite way by that amount.
    r.horizontal = room + 5000;
    ASSERT_EQ(ScrollView(view, &r), 0);
    EXPECT_EQ(INT{r.horizontalApplied}, room);
    EXPECT_EQ(INT{r.verticalApplied}, 0);
    EXPECT_EQ(view->originDeviceX, originX - room);
    EXPECT_EQ(GetScrollPos(window, SB_HORZ), si.nPos + room);
    // The page keeps the new centre: the middle of the drawing area.
    double keptX, keptY, keptZoom;
    GetPageViewState(store, 0, &keptX, &keptY, &keptZoom);
    PageRect area;
    GetDrawingArea(view, nullptr, nullptr, &area);
    EXPECT_DOUBLE_EQ(keptX, (area.left + area.right) / 2);
    EXPECT_EQ(keptZoom, 1.0);
    r.horizontal = 1;
    ScrollView(view, &r);
    // The record still held the earlier distance, so 0 shows that it is written anew when nothing
    // moves.
    EXPECT_EQ(INT{r.horizontalApplied}, 0);
}

TEST_F(CoordinatesTest, HomeShowsTheTopLeftCornerEightPixelsIn) {
    for (double z : {1.0, 1.37}) {
        Zoom(z);
        ASSERT_EQ(ScrollToPageEdge(view, kEdgeLeft | kEdgeTop), 0);
        POINT corner;
        const PagePoint topLeft = {0, 11};
        PageToWindow(view, &topLeft, &corner);
        const RECT a = Area();
        // The corner seldom falls on a whole pixel at 1.37, so one pixel of rounding is allowed.
        EXPECT_GE(corner.x - a.left, 8) << z;
        EXPECT_LE(corner.x - a.left, 9) << z;
        EXPECT_GE(corner.y - a.top, 8) << z;
        EXPECT_LE(corner.y - a.top, 9) << z;
        // A second Home moves nothing: the distance left is under two pixels.
        const INT x = view->originDeviceX, y = view->originDeviceY;
        // A corner left at 9 pixels is one away from 8; moving for that could make the view creep
        // with each repeat.
        ScrollToPageEdge(view, kEdgeLeft | kEdgeTop);
        EXPECT_EQ(view->originDeviceX, x);
        EXPECT_EQ(view->originDeviceY, y);
    }
}

TEST_F(CoordinatesTest, RoundToScreenKeepsMoreDigitsWhenZoomedIn) {
    Zoom(0.5);
    const double coarse = RoundToScreenX(view, 1.3);
    Zoom(8);
    const double fine = RoundToScreenX(view, 1.3);
    // One pixel is 1/48 of a page unit at zoom 0.5 but 1/768 at zoom 8, so the coarse value may
    // stray further from 1.3.
    EXPECT_GT(std::fabs(coarse - 1.3), std::fabs(fine - 1.3));
    // Each lands in the pixel column of the value itself.
    PagePoint p = {fine, 0}, q = {1.3, 0};
    POINT a, b;
    PageToDevicePoint(view, &p, &a);
    PageToDevicePoint(view, &q, &b);
    EXPECT_EQ(a.x, b.x);
}

TEST_F(CoordinatesTest, HitSquareReachesTwoPixels) {
    Zoom(1.0);
    PageRect r;
    const POINT p = {0, 0};
    DevicePointToPageSquare(&view->render, &p, &r);
    // Two pixels to either side make four, at 96 pixels to the page unit.
    EXPECT_NEAR(r.right - r.left, 4 / 96.0, 1e-12);
    EXPECT_NEAR(r.top - r.bottom, 4 / 96.0, 1e-12);
    EXPECT_TRUE(PointInPageRect(0, 0, &r));
    // The edges belong to the rectangle; a point just past one does not.
    EXPECT_TRUE(PointInPageRect(r.right, r.top, &r));
    EXPECT_FALSE(PointInPageRect(r.right + 1e-9, 0, &r));
}

TEST_F(CoordinatesTest, TheRubberBandErasesItself) {
    // The window must be visible and painted before its pixels are sampled, or the later
    // comparisons mean nothing.
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    HDC dc = GetDC(window);
    const COLORREF before = GetPixel(dc, 40, 10), inside = GetPixel(dc, 30, 30);
    RubberBand band{};
    ASSERT_EQ(RubberBandBegin(&band, view, POINT{10, 10}, POINT{50, 50}), 0);
    EXPECT_NE(GetPixel(dc, 40, 10), before);  // on the top edge
    EXPECT_EQ(GetPixel(dc, 30, 30), inside);  // an outline only
    // The corner at 10, 10 stays fixed while the other moves, so the band now runs from x = 10 to
    // 60 with no height.
    ASSERT_EQ(RubberBandMove(&band, view, POINT{60, 10}), 0);  // a flat band is one line
    EXPECT_NE(GetPixel(dc, 55, 10), before);
    // Compared with the colour sampled at 30, 30, which relies on an even background there.
    EXPECT_EQ(GetPixel(dc, 50, 30), inside);  // the old right edge is gone
    ASSERT_EQ(RubberBandEnd(&band, view), 0);
    // Ending the band restores the pixel and clears the band's own device context; the one the
    // test obtained is released separately.
    EXPECT_EQ(GetPixel(dc, 40, 10), before);
    EXPECT_EQ(band.dc, 0u);
    ReleaseDC(window, dc);
}

}  // namespace
