/*
 * Turns the frame into a narrow window around one stencil. EnterMenulessMode marks the mode and
 * swaps the menus, then closes the bars, finds the frame's place, changes its styles, takes off
 * its menu bar and last reports that the stencil stands alone. The place is the rectangle saved
 * for the view's file, or else the one from DefaultMenulessFrameRect. Services may be absent: each
 * callback is tested before its call.
 */
#include "shell/menus/menuless_mode.h"

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "platform/user/menus/menus.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/dropped_files.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/mdi_arrange.h"
#include "shell/windows/system_metrics.h"

namespace {

const MenulessServices* g_menuless = nullptr;

bool Shown(HWND bar) { return bar && IsWindowVisible(bar); }

}  // namespace

void RegisterMenulessServices(const MenulessServices* services) { g_menuless = services; }
PLEXA_SERVICE_TABLE(MenulessServices, g_menuless);

bool IsSingleStencilWindow() {
    const HWND child = FirstMdiChild();
    return child && !NextMdiChild(child) && MdiChildViewKind(child) == kWindowKindStencil;
}

// A screen 480 high, a column of 100 and a frame width of 4 give left 0, top 240, right 108,
// bottom 480.
RECT DefaultMenulessFrameRect(int screenWidth, int screenHeight, int columnWidth, int frameWidth) {
    (void)screenWidth;
    const int top = screenHeight / 2;
    return RECT{0, top, columnWidth + 2 * frameWidth, top + screenHeight / 2};
}

ErrorCode EnterMenulessMode() {
    ApplicationState& a = App();
    const HWND frame = a.frameWindow;
    const HWND child = FirstMdiChild();
    const HWND stencil = child ? GetWindow(child, GW_CHILD) : 0;
    // Without a frame or a stencil view nothing has been touched yet and the mode stays off; the
    // answer is 0 here as well as on success.
    if (!frame || !stencil) return 0;
    a.menuless = true;
    if (g_menuless && g_menuless->UseMenulessMenus) g_menuless->UseMenulessMenus(frame);
    DragAcceptFiles(frame, FALSE);

    const FrameRecord* record = FrameRecordOf(frame);
    if (record && Shown(record->topBar)) RunCommand(stencil, kCmdNoToolbar, nullptr);
    if (Shown(rsvd_appcb.StatusBarWindow)) RunCommand(frame, kCmdStatusBar, nullptr);

    ShowWindow(child, SW_SHOWMAXIMIZED);
    char fileName[260] = {};
    // A false answer clears whatever the callback left in the buffer; an empty name leads to the
    // default place below.
    if (g_menuless && g_menuless->ViewFileName && !g_menuless->ViewFileName(stencil, fileName, sizeof fileName))
        fileName[0] = 0;
    fileName[sizeof fileName - 1] = 0;
    a.menulessFile = fileName;
    RECT place{};
    if (!(fileName[0] && g_menuless && g_menuless->ReadSavedWindowRect &&
          g_menuless->ReadSavedWindowRect(fileName, &place))) {
        const int column = rsvd_appcb.TileStencilWindowWidth ? rsvd_appcb.TileStencilWindowWidth
                                                             : kDefaultStencilColumnWidth;
        place = DefaultMenulessFrameRect(GetShellMetric(ShellMetric::ScreenWidth), GetShellMetric(ShellMetric::ScreenHeight),
                                         column, kMenulessFrameWidth);
    }

    const DWORD style = static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE));
    SetWindowLongA(frame, GWL_STYLE, static_cast<LONG>(style & ~(WS_MAXIMIZE | kMaximiseBoxStyle)));
    if (IsZoomed(frame)) ShowWindow(frame, SW_RESTORE);
    MoveWindow(frame, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    // The frame stands above other windows and shows no menu bar.
    SetWindowLongA(frame, GWL_EXSTYLE,
                   static_cast<LONG>(static_cast<DWORD>(GetWindowLongA(frame, GWL_EXSTYLE)) | kTopmostStyle));
    // SetMenu takes the bar off the frame but does not destroy the menu.
    SetMenu(frame, 0);
    RunCommand(stencil, kCmdIconsOnly, nullptr);
    if (g_menuless && g_menuless->StencilStandsAlone) g_menuless->StencilStandsAlone(stencil);
    return 0;
}
