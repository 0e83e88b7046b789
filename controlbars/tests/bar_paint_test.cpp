// The bars as painted, in looks 1, 2 and 3: button faces raised and down
// with their glyphs, a latched pair, swatches in the standard colours of
// their indexes, a combo box in its place, status panes from 502 on framed
// as one and 501 alone. Pixel checks on the headless surface of the bar.
#include <gtest/gtest.h>

#include "controlbars/bar_controls.h"
#include "controlbars/bar_states.h"
#include "controlbars/tests/bar_fixture.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"

namespace {

using bar_test::Item;
using bar_test::S;

class BarPainting : public bar_test::BarTest, public ::testing::WithParamInterface<int> {
protected:
    COLORREF Pixel(int x, int y) {
        HDC dc = GetDC(bar_->window);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(bar_->window, dc);
        return c;
    }
    RECT Place(WORD id) {
        int row = -1;
        BarItem* i = FindBarItemById(bar_, kMaskAllItems, id, &row);
        EXPECT_NE(i, nullptr) << id;
        return i ? RECT{i->left, bar_->rowTops[row], i->right, bar_->rowBottoms[row]} : RECT{};
    }
    int Count(const RECT& r, COLORREF colour) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += Pixel(x, y) == colour;
        return n;
    }
    ControlBar* bar_ = nullptr;
};

TEST_P(BarPainting, ButtonsSwatchComboAndPanesShowInTheLook) {
    const int look = GetParam();
    rsvd_appcb.ToolbarStyle = static_cast<WORD>(look);
    S().topRows = {{Item(2, 1, 1100, 6, 0, kSpaceBefore), Item(3, 3, 1101, 0, 1, kSpaceBefore), Item(3, 4, 1102, 1, 1),
                    Item(1024, 9, 1310, 2, 0x0303, kSpaceBefore), Item(1024, 10, 1311, 20, 0x0303), Item(128, 204, 1103, 0, 0x0808, kSpaceBefore)},
                   {Item(4096, 501, 0, kPaneFramed, 0x0606), Item(4096, 502, 0, kPaneFramed, 0x0606),
                    Item(4096, 503, 0, kPaneFramed, 0x0606)}};
    if (look == 2) {  // one row in this look
        for (const BarItemDescription& d : S().topRows[1]) S().topRows[0].push_back(d);
        S().topRows.pop_back();
    }
    bar_ = ShowTop();
    ASSERT_NE(bar_, nullptr);
    SetBarButtonState(4, 1, 0, nullptr);
    ASSERT_EQ(FillBarZoomList(bar_, 204, 1.0, false), 0);
    InvalidateRect(bar_->window, nullptr, TRUE);
    UpdateWindow(bar_->window);

    const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                   shadow = GetSysColor(COLOR_BTNSHADOW), frame = GetSysColor(COLOR_WINDOWFRAME);
    // A raised face's left edge is its highlight, a down one's the frame.
    const RECT up = Place(1), down = Place(4), latched = Place(3);
    const int middle = (up.top + up.bottom) / 2;
    EXPECT_EQ(Pixel(up.left, middle), light);
    EXPECT_EQ(Pixel(latched.left, middle), light);
    EXPECT_EQ(Pixel(down.left, middle), frame);
    // The glyph's mask and image leave black in the raised button.
    EXPECT_GT(Count(RECT{up.left + 2, up.top + 2, up.right - 2, up.bottom - 2}, RGB(0, 0, 0)), 10);

    const RECT swatch = Place(9);
    EXPECT_EQ(Pixel((swatch.left + swatch.right) / 2, (swatch.top + swatch.bottom) / 2), RGB(255, 0, 0));
    // Colours 16 and up show the transparency pattern, green among white.
    const RECT patterned = Place(10);
    EXPECT_GT(Count(RECT{patterned.left + 3, patterned.top + 4, patterned.right - 2, patterned.bottom - 4}, RGB(0, 128, 0)), 3);

    BarItem* combo = FindBarItemById(bar_, kMaskControls, 204, nullptr);
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->control, 0u);
    RECT placed{};
    GetWindowRect(combo->control, &placed);
    MapWindowPoints(0, bar_->window, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, combo->left);
    char text[16] = {};
    GetWindowTextA(combo->control, text, sizeof text);
    EXPECT_STREQ(text, "100%");

    // 502 and 503 share one edge: nothing between them; 501 ends in its own.
    const RECT alone = Place(501), second = Place(502);
    const int mid = (alone.top + alone.bottom) / 2;
    EXPECT_EQ(Pixel(second.right - 1, mid), face);
    EXPECT_EQ(Pixel(second.right, mid), face);
    EXPECT_EQ(Pixel(alone.right - 1, mid), look == 1 ? light : shadow);

    // The whole bar as on the screen, its combo box in it, against the
    // picture kept for the look.
    UpdateWindow(combo->control);
    UpdateWindow(GetWindow(combo->control, GW_CHILD));
    RECT r{};
    GetWindowRect(bar_->window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    MemDc shown(w, h);
    HDC screen = GetDC(0);
    BitBlt(shown.dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ReleaseDC(0, screen);
    const std::string name = std::string(PLEXA_TEST_DATA) + "/top_bar_look" + std::to_string(look);
    EXPECT_EQ(CompareWithKept(shown.dc, w, h, name + ".png", name + "_got.png"), "");
}

// A swatch shows the standard colour of its index, the colours a new
// document starts with.
TEST_F(BarPainting, ASwatchShowsTheStandardColourOfItsIndex) {
    S().topRows = {{Item(1024, 9, 1310, 0, 0x0303, kSpaceBefore)}};
    bar_ = ShowTop();
    ASSERT_NE(bar_, nullptr);
    const RECT swatch = Place(9);
    const struct {
        WORD index;
        COLORREF colour;
    } kCases[] = {{0, RGB(0, 0, 0)},         {1, RGB(255, 255, 255)}, {2, RGB(255, 0, 0)},     {4, RGB(0, 0, 255)},
                  {7, RGB(0, 255, 255)},     {8, RGB(128, 0, 0)},     {10, RGB(0, 0, 128)},    {14, RGB(192, 192, 192)},
                  {15, RGB(128, 128, 128)}};
    for (const auto& c : kCases) {
        SetBarButtonState(9, c.index, 0, nullptr);
        UpdateWindow(bar_->window);
        EXPECT_EQ(Pixel((swatch.left + swatch.right) / 2, (swatch.top + swatch.bottom) / 2), c.colour) << c.index;
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, BarPainting, ::testing::Values(1, 2, 3));

}  // namespace
