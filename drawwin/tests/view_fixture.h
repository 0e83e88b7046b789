// A drawing view on a page for the view's arithmetic: the page fixture's
// page (8.5 x 11 in), a headless view window of the drawing view's class and
// a view record whose fields the tests set as a loaded page would have them.
// The view record's lookup and the page's kept view state belong to the
// window's own module; until it is linked in, the weak stand-ins below
// answer for the one view of the test.
#pragma once

#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "drawwin/view/view_record.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/window.h"
#include "render/render_context.h"
#include "render/tests/page_fixture.h"

namespace view_test {

inline DrawingViewRecord* g_view = nullptr;
struct KeptViewState {
    double x = 0, y = 0, zoom = -1;
    int writes = 0;
};
inline KeptViewState g_kept;

class ViewTest : public page_test::PageTest {
protected:
    static constexpr int kClientWidth = 600, kClientHeight = 500;

    void SetUp() override {
        PageTest::SetUp();
        rsvd_appcb.ScreenLogPixelsX = rsvd_appcb.ScreenLogPixelsY = 96;
        rsvd_appcb.PlatformKind = 'n';
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "PLEXAG";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "PLEXAG", "", WS_HSCROLL | WS_VSCROLL, 0, 0, kClientWidth, kClientHeight, 0, 0,
                                 0, nullptr);
        ASSERT_NE(window, 0u);
        view = new DrawingViewRecord();
        ASSERT_EQ(InitRenderContext(&view->render), 0);
        view->viewWindow = window;
        view->shownSheetRef = store;
        view->shownSheetId = 0;
        g_view = view;
        g_kept = {};
    }
    void TearDown() override {
        if (view->gridTilePage) DeleteObject(view->gridTilePage);
        if (view->gridTileOffPage) DeleteObject(view->gridTileOffPage);
        FreeRenderContext(&view->render);
        g_view = nullptr;
        delete view;
        DestroyWindow(window);
        PageTest::TearDown();
    }

    // The ruler and grid row of the page: ruler densities, spacings, origins, then the grid's.
    void SetRulerGrid(const double cells[12]) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        if (SeekSheetCell(&c, page_test::kPage, 1, 18, kNoCell) != 0) {
            ASSERT_EQ(SeekSheet(&c, page_test::kPage), 0);
            ASSERT_EQ(SeekSection(&c, 1), 0);
            AddRow(c.sectionRef, kRulerGridRow);
        }
        ASSERT_EQ(SeekSheetCell(&c, page_test::kPage, 1, 18, kNoCell), 0);
        // Densities are one-byte cells; spacings and origins a unit and a number.
        constexpr int kAt[12] = {0, 1, 2, 11, 20, 29, 38, 39, 40, 49, 58, 67};
        for (int i = 0; i < 12; ++i) {
            BYTE* at = c.rowRef->address + kAt[i];
            if (i == 0 || i == 1 || i == 6 || i == 7) {
                *at = static_cast<BYTE>(cells[i]);
            } else {
                at[0] = 65;
                std::memcpy(at + 1, &cells[i], 8);
            }
        }
        ReleaseSheetCursor(&c);
    }

    HWND window = 0;
    DrawingViewRecord* view = nullptr;
    static constexpr WORD kRulerGridRow = 183;
};

}  // namespace view_test

__attribute__((weak)) DrawingViewRecord* GetDrawingView(HWND window) {
    return view_test::g_view && view_test::g_view->viewWindow == window ? view_test::g_view : nullptr;
}
__attribute__((weak)) void GetPageViewState(BlockRef*, WORD, double* x, double* y, double* zoom) {
    *x = view_test::g_kept.x;
    *y = view_test::g_kept.y;
    *zoom = view_test::g_kept.zoom;
}
__attribute__((weak)) void SetPageViewState(BlockRef*, WORD, double x, double y, double zoom) {
    view_test::g_kept = {x, y, zoom, view_test::g_kept.writes + 1};
}
