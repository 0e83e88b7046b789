/*
 * The splash bitmap is loaded afresh for each call, then either measured or copied to the window,
 * and freed on every path. Taking the splash away is separate and works on the window and tick
 * count kept in the application state, blocking the thread until that tick is reached.
 */
#include "dialogs/engine/splash_exports.h"

#include "core/base/app_control_block.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/system.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"

int ShowSplashBitmap(bool measure, HWND window, int* width, int* height, UINT bitmap) {
    HMODULE from = rsvd_appcb.EditionLibrary ? rsvd_appcb.EditionLibrary : rsvd_appcb.ResourceModule;
    HBITMAP b = LoadBitmapA(from, MAKEINTRESOURCEA(bitmap));
    if (!b) return 0;
    BITMAP info{};
    int ok = GetObjectA(b, sizeof info, &info) ? 1 : 0;
    if (ok && measure) {
        if (width) *width = info.bmWidth;
        if (height) *height = info.bmHeight;
    } else if (ok) {
        HDC dc = GetDC(window);
        HDC memory = dc ? CreateCompatibleDC(dc) : 0;
        if (memory) {
            HGDIOBJ old = SelectObject(memory, b);
            ok = BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY) ? 1 : 0;
            // A bitmap still selected into a device context cannot be deleted, so the old one goes
            // back first.
            SelectObject(memory, old);
            DeleteDC(memory);
        } else {
            ok = 0;
        }
        if (dc) ReleaseDC(window, dc);
    }
    DeleteObject(b);
    return ok;
}

void RemoveSplash() {
    ApplicationState& a = App();
    if (!a.splashRequested) return;
    // With splashTick 5 and a count of 0xFFFFFFFB the difference is -10, so the loop still waits.
    if (a.splashWindow) {
        // The tick count can wrap: the wait is for the difference.
        while (static_cast<LONG>(GetTickCount() - a.splashTick) < 0) Sleep(10);
        DestroyWindow(a.splashWindow);
        a.splashWindow = 0;
    }
    a.splashRequested = false;
}
