// The maximised drawing window's controls in the frame's menu bar as a user
// works them in the started program, and the frame's title after each step.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/user_input.h"
#include "platform/user/menus/mdi.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/menus/menus.h"
#include "platform/user/windows/nonclient.h"

namespace {

using namespace user_input;

class MaximisedChild : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        if (HasFatalFailure()) return;
        Idle();
        frame = App().frameWindow;
        bar = GetMenu(frame);
        child = Active();
        ASSERT_NE(child, 0u);
    }
    HWND Active(bool* maximised = nullptr) {
        BOOL max = FALSE;
        const HWND a = static_cast<HWND>(
            SendMessageA(App().mdiClientWindow, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&max)));
        if (maximised) *maximised = max != FALSE;
        return a;
    }
    static std::string Title(HWND w) {
        char text[256] = {};
        GetWindowTextA(w, text, sizeof text);
        return text;
    }
    std::string Joined(HWND c) { return "PLEXA - [" + Title(c) + "]"; }
    RECT ItemRect(int position) {
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(frame, bar, static_cast<UINT>(position), &r));
        return r;
    }
    static POINT MiddleOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // The pixels of a rectangle of the screen that are not the bar's face.
    static int Drawn(const RECT& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += ScreenPixel(POINT{x, y}) != RGB(0xC0, 0xC0, 0xC0);
        return n;
    }
    // The child's maximise button on its caption, found by its hit code.
    POINT MaximiseButton(HWND c) {
        RECT r{};
        GetWindowRect(c, &r);
        for (int y = r.top; y < r.top + 30; ++y)
            for (int x = r.right - 1; x > r.right - 80; --x)
                if (SendMessageA(c, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))) == HTMAXBUTTON)
                    return POINT{x - 3, y + 3};
        ADD_FAILURE() << "no maximise button on the child's caption";
        return POINT{0, 0};
    }
    HWND frame = 0, child = 0;
    HMENU bar = 0;
};

TEST_F(MaximisedChild, TheBarShowsItsButtonsThatRestoreAndClose) {
    bool maximised = false;
    ASSERT_EQ(Active(&maximised), child);
    ASSERT_TRUE(maximised) << "the drawing window opens maximised";
    EXPECT_EQ(Title(frame), Joined(child));
    const int items = GetMenuItemCount(bar);
    ULONG_PTR bitmap = 0;
    HWND of = 0;
    ASSERT_TRUE(GetMenuItemBitmap(bar, 0, &bitmap, &of));
    EXPECT_EQ(bitmap, HBMMENU_SYSTEM);
    EXPECT_EQ(of, child);
    // Drawn: the three buttons at the bar's right end.
    for (int position : {items - 3, items - 2, items - 1}) {
        SCOPED_TRACE(position);
        ASSERT_TRUE(GetMenuItemBitmap(bar, static_cast<UINT>(position), &bitmap, &of));
        EXPECT_GT(Drawn(ItemRect(position)), 40) << "the button is not drawn";
    }
    // Restore: the child in its own frame, the title the frame's alone.
    ClickAt(MiddleOf(ItemRect(items - 2)));
    Idle();
    EXPECT_FALSE(IsZoomed(child));
    EXPECT_EQ(GetMenuItemCount(bar), items - 4);
    EXPECT_EQ(Title(frame), "PLEXA");
    // Its caption's maximise button maximises it again.
    ClickAt(MaximiseButton(child));
    Idle();
    EXPECT_TRUE(IsZoomed(child));
    EXPECT_EQ(GetMenuItemCount(bar), items);
    EXPECT_EQ(Title(frame), Joined(child));
    // Close, in the bar: the window goes, and its title with it.
    ClickAt(MiddleOf(ItemRect(items - 1)));
    Idle();
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(Title(frame), "PLEXA");
}

TEST_F(MaximisedChild, NewWindowCascadeAndCtrlF4KeepTheTitle) {
    Menu('W', 'N');
    Idle();
    const HWND second = Active();
    ASSERT_NE(second, child) << "Window > New Window opened no window";
    EXPECT_TRUE(IsZoomed(second));
    bool maximised = false;
    Active(&maximised);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(Title(frame), Joined(second));
    Menu('W', 'C');
    Idle();
    EXPECT_FALSE(IsZoomed(second));
    EXPECT_EQ(Title(frame), "PLEXA") << "the title stayed after Cascade";
    Ctrl(VK_F4);
    Idle();
    EXPECT_FALSE(IsWindow(second)) << "Ctrl+F4 closed no window";
    EXPECT_EQ(Active(), child);
    EXPECT_EQ(Title(frame), "PLEXA");
    ClickAt(MaximiseButton(child));
    Idle();
    EXPECT_EQ(Title(frame), Joined(child));
}

}  // namespace
