// Menu-less mode: a stencil opened alone from the command line runs in a
// narrow frame of its own at the left of the screen, without menus, bars or
// dropped files.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "platform/types.h"

constexpr WORD kCmdNoToolbar = 1502;
constexpr WORD kCmdIconsOnly = 1481;
constexpr WORD kCmdStatusBar = 1044;
constexpr DWORD kMaximiseBoxStyle = 0x00010000;
constexpr DWORD kTopmostStyle = 0x00000008;  // WS_EX_TOPMOST
constexpr int kMenulessFrameWidth = 4;

// What the windows and menus built later do for it.
struct MenulessServices {
    void (*UseMenulessMenus)(HWND frame);  // the menu-less menus and accelerators
    // The file name of the document the view shows (terminated); false when none.
    bool (*ViewFileName)(HWND view, char* buffer, int size);
    // The window rectangle saved for the file; false when none was saved.
    bool (*ReadSavedWindowRect)(const char* fileName, RECT* rect);
    void (*StencilStandsAlone)(HWND view);
};
void RegisterMenulessServices(const MenulessServices* services);

// The one MDI child shows a stencil window: what EnterMenulessMode needs.
bool IsSingleStencilWindow();
ErrorCode EnterMenulessMode();
// The frame's place in menu-less mode without a saved rectangle.
RECT DefaultMenulessFrameRect(int screenWidth, int screenHeight, int columnWidth, int frameWidth);
