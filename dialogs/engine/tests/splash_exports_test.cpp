// The splash window's exported routines: the bitmap from the edition
// library with no fall-back, measured or drawn; the window taken away no
// earlier than its time, the request cleared in any case.
#include "dialogs/engine/splash_exports.h"

#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/system.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"

namespace {

constexpr UINT kSplashBitmap = 2000;

class Splash : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationState();
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "SplashTestWindow";
        RegisterClassA(&wc);
    }
    static HWND Window() {
        return CreateWindowExA(0, "SplashTestWindow", nullptr, WS_POPUP, 0, 0, 550, 330, 0, 0, 0, nullptr);
    }
    void TearDown() override {
        rsvd_appcb.EditionLibrary = 0;
        rsvd_appcb.ResourceModule = 0;
        if (App().splashWindow) DestroyWindow(App().splashWindow);
        ResetApplicationState();
    }
};

TEST_F(Splash, TheBitmapComesFromTheEditionLibraryWhenOneIsLoaded) {
    int w = 0, h = 0;
    ASSERT_EQ(ShowSplashBitmap(true, 0, &w, &h, kSplashBitmap), 1);
    EXPECT_EQ(w, 548);
    EXPECT_EQ(h, 328);
    EXPECT_EQ(ShowSplashBitmap(true, 0, &w, &h, 2999), 0);  // no such bitmap
    HWND window = Window();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(ShowSplashBitmap(false, window, nullptr, nullptr, kSplashBitmap), 1);
    // An edition library without the bitmap: none, the program's is not looked for.
    rsvd_appcb.EditionLibrary = static_cast<HMODULE>(0x7FFF0001);
    EXPECT_EQ(ShowSplashBitmap(true, 0, &w, &h, kSplashBitmap), 0);
    EXPECT_EQ(ShowSplashBitmap(false, window, nullptr, nullptr, kSplashBitmap), 0);
    DestroyWindow(window);
}

TEST_F(Splash, TheWindowGoesNoEarlierThanItsTimeAndTheRequestIsClearedInAnyCase) {
    ApplicationState& a = App();
    // Requested, no window (its creation failed): cleared at once.
    a.splashRequested = true;
    a.splashTick = GetTickCount() + 60000;
    ULONGLONG start = GetTickCount64();
    RemoveSplash();
    EXPECT_FALSE(a.splashRequested);
    EXPECT_LT(GetTickCount64() - start, 1000u);

    a.splashRequested = true;
    a.splashWindow = Window();
    const HWND window = a.splashWindow;
    a.splashTick = GetTickCount() + 150;
    start = GetTickCount64();
    RemoveSplash();
    EXPECT_GE(GetTickCount64() - start, 140u);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(a.splashWindow, 0u);
    EXPECT_FALSE(a.splashRequested);

    // Not requested: a window left is not touched.
    a.splashWindow = Window();
    RemoveSplash();
    EXPECT_TRUE(IsWindow(a.splashWindow));
}

}  // namespace
