#include "app/startup/windows/control_bar_seams.h"

#include "controlbars/bar_layouts.h"
#include "controlbars/bar_refresh.h"
#include "controlbars/control_bar.h"
#include "core/base/app_control_block.h"
#include "platform/user/windows/window.h"
#include "sheet/status_bar.h"
#include "uiobjects/bar_window_services.h"

namespace {

bool Shown(HWND bar) { return bar && IsWindowVisible(bar); }
bool ToolbarShown() { return Shown(TopBarWindow()); }
bool StatusBarShown() { return Shown(BottomBarWindow()); }
void ShowToolbarAgain() { ShowControlBar(rsvd_appcb.ToolbarStyle); }
void ShowStatusBarAgain() { ShowStatusBar(true); }

const BarWindowServices kBarWindows = {&ToolbarShown, &StatusBarShown, &ShowToolbarAgain, &ShowStatusBarAgain,
                                       &HideControlBars};

}  // namespace

void InstallControlBarSeams() {
    RegisterBarLayoutServices(ControlBarLayoutServices());
    RegisterBarWindowServices(&kBarWindows);
}

void StartControlBars() {
    EnableBarRefresh(true);
    // The program runs without a top bar that cannot be made (reported).
    if (rsvd_appcb.ToolbarStyle) ShowControlBar(rsvd_appcb.ToolbarStyle);
}

void StopControlBars() {
    EnableBarRefresh(false);
    ShowControlBar(0);
}

void ScheduleControlBarsRefresh() { ScheduleBarRefresh(0); }

// The documents' refresh runs at once: the fonts and styles they changed
// show before the next message.
void RefreshControlBarsNow() { FlushBarRefresh(0); }
