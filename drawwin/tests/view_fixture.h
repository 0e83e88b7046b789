// A drawing view on a page for the view's arithmetic: the page fixture's
// page (8.5 x 11 in), a headless view window of the drawing view's class and
// a view record whose fields the tests set as a loaded page would have them.
// The window's object is the view record's document window part, as the
// module's own windows have it.
#pragma once

#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "drawwin/view/shape_grid_index.h"
#include "drawwin/view/view_record.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/window.h"
#include "render/render_context.h"
#include "platform/kernel/handles.h"
#include "render/tests/page_fixture.h"

namespace view_test {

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
        wc.cbWndExtra = 8;
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "PLEXAG", "", WS_HSCROLL | WS_VSCROLL, 0, 0, kClientWidth, kClientHeight, 0, 0,
                                 0, nullptr);
        ASSERT_NE(window, 0u);
        view = new DrawingViewRecord();
        ASSERT_EQ(InitRenderContext(&view->render), 0);
        view->viewWindow = window;
        view->shownSheetRef = store;
        view->shownSheetId = 0;
        // Window long 4: the 32-bit handle of the window's object.
        SetWindowLongA(window, 4, static_cast<LONG>(AddressToHandle32(&view->doc)));
    }
    void TearDown() override {
        if (view->gridTilePage) DeleteObject(view->gridTilePage);
        if (view->gridTileOffPage) DeleteObject(view->gridTileOffPage);
        ReleaseShapeGridIndex(view);  // as the view's destruction does: a queued remaking finds it gone
        FreeRenderContext(&view->render);
        ReleaseShapeGridIndex(view);  // as the view's window does when it goes
        ReleaseHandle32(static_cast<DWORD>(GetWindowLongA(window, 4)));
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
