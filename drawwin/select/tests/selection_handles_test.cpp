/*
 * Checks the marks around selected shapes by painting them into a white memory bitmap and reading
 * its pixels back. HandlesTest hands the bitmap's DC to the view's render context, so
 * DrawSelectionHandles paints there. A test makes shapes, caches their extents, selects them and
 * only then draws, because the outline entries take their corners from the render cache. The tests
 * of erasing and of the cell marker read no pixels but check the rectangles, counts and flags that
 * the calls leave in the view.
 */
#include "drawwin/select/selection_handles.h"

#include <gtest/gtest.h>

#include <set>

#include "core/base/app_control_block.h"
#include "drawwin/select/cell_marker_notices.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/select/tests/selection_fixture.h"
#include "drawwin/view/view_coordinates.h"
#include "model/structure/change_notices.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/modules.h"
#include "shell/actions/handler_chain.h"
#include "ui/app_palette.h"

namespace {

using select_test::SelectionTest;

constexpr COLORREF kWhite = RGB(255, 255, 255), kGreen = RGB(0, 255, 0), kCyan = RGB(0, 255, 255),
                   kMagenta = RGB(255, 0, 255);

class HandlesTest : public SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        // Each role gets a colour of its own, so a pixel tells which role drew it. Magenta is not
        // set here, as the drawing code supplies it.
        rsvd_appcb.ColorPrimary = kGreen;
        rsvd_appcb.ColorSecondary = kCyan;
        rsvd_appcb.ColorInactive = RGB(192, 192, 192);
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);  // the glyph strip, linked in
        // The marks are drawn on the DC the view holds while painting.
        memory = CreateCompatibleDC(0);
        // A new memory DC holds a 1 by 1 monochrome bitmap, so colours can be read back only once
        // a 32-bit one of the client size is selected. The bitmap it replaces is kept for
        // TearDown.
        bitmap = CreateBitmap(kClientWidth, kClientHeight, 1, 32, nullptr);
        old = SelectObject(memory, bitmap);
        view->render.dc = memory;
        Clear();
    }
    void TearDown() override {
        // The view lets go of the DC before it is deleted. The bitmap has to leave the DC first
        // too, since GDI does not delete a bitmap that is still selected.
        view->render.dc = 0;
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        SelectionTest::TearDown();
    }
    // Marks stay in the bitmap from one draw to the next, so a test that draws again clears first;
    // otherwise it would also find the earlier colours.
    void Clear() {
        RECT all{0, 0, kClientWidth, kClientHeight};
        HBRUSH white = CreateSolidBrush(kWhite);
        FillRect(memory, &all, white);
        DeleteObject(white);
    }
    // Whether a glyph covers the pixels just inside the shape's top-middle
    // handle (off its outline).
    bool GlyphAt(WORD shape) {
        const OutlineCacheEntry e = Entry(shape);
        // Handle positions are stored without the view's device origin, which is added here to
        // reach the bitmap's pixel.
        const INT x = e.handles[kHandleTop].x + view->originDeviceX, y = e.handles[kHandleTop].y + view->originDeviceY;
        // Probes five pixels two rows below the handle's point, because the outline runs through
        // the point's own row. Whatever is not white counts as a glyph, so the shape must lie on
        // the bitmap.
        for (INT dx = -2; dx <= 2; ++dx)
            if (GetPixel(memory, x + dx, y + 2) != kWhite) return true;
        return false;
    }
    HDC memory = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    // The colours met along the bottom edge of the box from (x0, y) to (x1, y) in page units.
    std::set<COLORREF> EdgeColours(double x0, double x1, double y) {
        PagePoint a{x0, y}, b{x1, y};
        POINT wa{}, wb{};
        PageToWindow(view, &a, &wa);
        PageToWindow(view, &b, &wb);
        std::set<COLORREF> out;
        // Eight pixels are left out at each end to keep clear of the corner handles. An edge from
        // 1 to 2 inches is 96 pixels long and gives 80 samples; one of 16 pixels or fewer gives an
        // empty set. Other marks on the edge land in the set too, so the tests ask for single
        // colours instead of comparing sets.
        for (INT x = wa.x + 8; x < wb.x - 8; ++x) out.insert(GetPixel(memory, x, wa.y));
        return out;
    }
};

TEST_F(HandlesTest, OutlinesInThePrimaryAndSecondaryColoursThenMagentaFrom26) {
    for (WORD id = 1; id <= 26; ++id) Box(id, 1, 0.25 * id, 1, 0.125);  // a column of flat boxes
    Cache();
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    ASSERT_EQ(DrawSelectionHandles(view), 0);
    EXPECT_TRUE(EdgeColours(1, 2, 0.25).count(kGreen));
    for (WORD id = 2; id <= 25; ++id) ASSERT_EQ(SelectShapeInView(view, id, false), 0);
    Clear();
    ASSERT_EQ(DrawSelectionHandles(view), 0);
    // Box 5 has its bottom edge at 0.25 * 5 = 1.25. It is not the primary, so it is cyan, and at
    // 25 shapes it still has its glyphs.
    EXPECT_TRUE(EdgeColours(1, 2, 1.25).count(kCyan));
    EXPECT_FALSE(EdgeColours(1, 2, 1.25).count(kMagenta));
    EXPECT_TRUE(GlyphAt(5));
    // Box 5 is not touched by this call, yet its outline and glyphs change: the style depends on
    // how many shapes are selected.
    ASSERT_EQ(SelectShapeInView(view, 26, false), 0);
    Clear();
    ASSERT_EQ(DrawSelectionHandles(view), 0);
    const auto colours = EdgeColours(1, 2, 1.25);
    EXPECT_TRUE(colours.count(kMagenta));
    EXPECT_FALSE(colours.count(kCyan));
    EXPECT_FALSE(GlyphAt(5)) << "no glyphs from 26 on";
    // And back at 25.
    ASSERT_EQ(DeselectShapeInView(view, 26, false), 0);
    Clear();
    ASSERT_EQ(DrawSelectionHandles(view), 0);
    EXPECT_FALSE(EdgeColours(1, 2, 1.25).count(kMagenta));
    EXPECT_TRUE(GlyphAt(5));
}

TEST_F(HandlesTest, TrackRectanglesUndoThemselvesAndTheSameHighlightStays) {
    const RECT r{10, 10, 40, 40};
    ASSERT_EQ(GetPixel(memory, 10, 25), kWhite);
    // Pixel (10, 25) is halfway down the left edge. A second draw of the same rectangle restores
    // it, so each draw needs exactly one more to erase it.
    DrawTrackRect(memory, r);
    EXPECT_NE(GetPixel(memory, 10, 25), kWhite);
    DrawTrackRect(memory, r);
    EXPECT_EQ(GetPixel(memory, 10, 25), kWhite);
    ShowGlueHighlight(view, r);
    EXPECT_EQ(view->trackRectShown, 1u);
    // A repeated call must not draw again, as that would wipe out the highlight while the flag
    // still says it is shown.
    ShowGlueHighlight(view, r);
    EXPECT_EQ(view->trackRectShown, 1u);
    ShowGlueHighlight(view, RECT{100, 100, 120, 120});
    EXPECT_EQ(view->trackRect.left, 100);
    HideGlueHighlight(view);
    EXPECT_EQ(view->trackRectShown, 0u);
}

TEST_F(HandlesTest, ErasingABoxInvalidatesBandsAlongItsEdges) {
    Box(1, 1, 1, 3, 3);
    Line(2, 5, 1, 7, 3);
    Cache();
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    ASSERT_EQ(SelectShapeInView(view, 2, false), 0);
    struct Case {
        WORD shape;
        WORD rectangles;
    };
    // A box is erased by four bands, one for each edge, a line by a single rectangle. Zeroing the
    // count leaves out what selecting or the case before invalidated.
    for (const Case& c : {Case{1, 4}, Case{2, 1}}) {
        view->invalidCount = 0;
        BlockRef* item = nullptr;
        ASSERT_EQ(GetSelectionItem(view->selectionRef, &item, c.shape), 0);
        EraseItemHandles(view, item);
        ReleaseSelectionItem(&item);
        EXPECT_EQ(view->invalidCount, c.rectangles) << c.shape;
    }
    // The bands of the box stay within 5 pixels of its edges: the union spans
    // the box and its margin.
    view->invalidCount = 0;
    BlockRef* item = nullptr;
    ASSERT_EQ(GetSelectionItem(view->selectionRef, &item, 1), 0);
    EraseItemHandles(view, item);
    ReleaseSelectionItem(&item);
    // The box is 288 pixels wide; 5 more on each side and 1 for the exclusive right edge make 299.
    // The line, further right, was erased just before, so this also shows that the union starts
    // afresh when the count is 0.
    EXPECT_EQ(view->invalidUnion.right - view->invalidUnion.left, 3 * 96 + 11);
}

TEST_F(HandlesTest, TheCellMarkerSitsOnTheRowsPointOutsidePreview) {
    Box(1, 1, 1, 2, 1);
    Connection(1, 0.5, 0.5);
    Cache();
    // Section 7 holds the connection points. The point (0.5, 0.5) counts from the shape's lower
    // left corner at (1, 1), which gives (1.5, 1.5) on the page.
    ShowCellMarker(view, 1, 7, 0);
    ASSERT_EQ(view->cellMarkerShown, 1u);
    PagePoint p{1.5, 1.5};
    POINT d{};
    PageToDevicePoint(view, &p, &d);
    // The marker reaches 5 pixels to each side of the point; the bottom is exclusive, hence 6.
    EXPECT_EQ(view->cellMarkerRect.left, d.x - 5);
    EXPECT_EQ(view->cellMarkerRect.bottom, d.y + 6);
    HideCellMarker(view);
    EXPECT_EQ(view->cellMarkerShown, 0u);
    ShowCellMarker(view, 1, 3, 0);  // a Character row: nothing
    EXPECT_EQ(view->cellMarkerShown, 0u);
    view->printPreview = 1;
    ShowCellMarker(view, 1, 7, 0);
    EXPECT_EQ(view->cellMarkerShown, 0u);
    view->printPreview = 0;
}

// The Formgrid's row notices mark the row on the view's own page; the
// notice's flag 0x0010 scrolls to a point outside the drawing area.
TEST_F(HandlesTest, RowNoticesShowTheCellMarkerAndScrollToItWhenAsked) {
    Box(1, 1, 1, 2, 1);
    Connection(1, 0.5, 0.5);
    Connection(1, 1.5, 9.5);  // near the top of the page, above the window
    Cache();
    ChangeRecord n{};
    n.code = 2129;
    // The notice counts only if type and id name the page that the view shows. The address then
    // gives the row first and the section second: row 0 of section 7.
    n.storeType = view->shownSheetRef->type;
    n.storeId = view->shownSheetRef->id;
    n.sheetId = 1;
    n.addressCount = 1;
    n.addresses[0] = ChangeAddress{0, 7, 255};
    MessageRecord marked{window, 2129, nullptr};
    OnRowMarked(nullptr, &marked, &n);
    ASSERT_EQ(view->cellMarkerShown, 1u);
    const RECT first = view->cellMarkerRect;
    MessageRecord unmarked{window, 2128, nullptr};
    OnRowUnmarked(nullptr, &unmarked, &n);
    EXPECT_EQ(view->cellMarkerShown, 0u);

    n.storeId = static_cast<WORD>(n.storeId + 1);  // another page: nothing
    OnRowMarked(nullptr, &marked, &n);
    EXPECT_EQ(view->cellMarkerShown, 0u);
    n.storeId = view->shownSheetRef->id;

    struct Case {
        DWORD flags;
        bool scrolled;
    } cases[] = {{0, false}, {0x0010, true}};
    // The pass without the flag comes first, while the point is still out of view: the marker is
    // set all the same, but the view does not scroll.
    for (const Case& c : cases) {
        const INT before = view->scrollPosY;
        n.bits = c.flags;
        n.addresses[0] = ChangeAddress{1, 7, 255};
        OnRowMarked(nullptr, &marked, &n);
        ASSERT_EQ(view->cellMarkerShown, 1u) << c.flags;
        EXPECT_EQ(view->scrollPosY != before, c.scrolled) << c.flags;
        if (c.scrolled) {
            POINT centre{(view->cellMarkerRect.left + view->cellMarkerRect.right) / 2,
                         (view->cellMarkerRect.top + view->cellMarkerRect.bottom) / 2};
            POINT w{};
            DeviceToWindow(view, &centre, &w);
            RECT area{};
            GetDrawingArea(view, &area, nullptr, nullptr);
            EXPECT_TRUE(w.x >= area.left && w.x < area.right && w.y >= area.top && w.y < area.bottom)
                << "the marked point is in view";
        }
        // Hidden after each pass, so that the next one cannot find this marker still shown.
        HideCellMarker(view);
    }
    EXPECT_NE(first.top, view->cellMarkerRect.top);
}

}  // namespace

