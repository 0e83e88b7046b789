#include "shell/windows/system_metrics.h"

#include "core/base/app_control_block.h"
#include "shell/application_state.h"

namespace {

constexpr unsigned kPlatformWindows95 = 120;

}  // namespace

int GetShellMetric(ShellMetric metric) {
    // The screen as the display reports it (GetDeviceCaps at start-up and on
    // a display change); the frame pieces as the window manager draws them.
    switch (metric) {
        case ShellMetric::ScreenWidth: return rsvd_appcb.ScreenWidth > 0 ? rsvd_appcb.ScreenWidth : 1024;
        case ShellMetric::ScreenHeight: return rsvd_appcb.ScreenHeight > 0 ? rsvd_appcb.ScreenHeight : 768;
        case ShellMetric::CaptionHeight: return 18;
        case ShellMetric::FrameHeight: return 4;
        case ShellMetric::HScrollHeight: return 16;
        case ShellMetric::VScrollWidth: return 16;
    }
    return 0;
}

bool IsWindows95Looks() { return ((App().platformVersion >> 16) & 0xFF) == kPlatformWindows95; }
