/*
 * Puts stencil views into floating frames of their own and hands caption presses to the stencil
 * windows. FloatStencilView builds a frame at the rectangle NewFloatingStencilRect gives, moves
 * the view into it and shows both, while OfferDockingDrag passes a press on to the frame's child.
 * Both reach the stencil windows through one registered table, whose pointer is kept rather than
 * copied, so the table must outlive its use.
 */
#include "shell/tracking/floating_stencils.h"

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "shell/application_state.h"
#include "shell/tracking/border_window_calls.h"
#include "shell/tracking/floating_frame.h"
#include "shell/windows/mdi_arrange.h"
#include "shell/windows/system_metrics.h"

namespace {

const FloatingStencilServices* g_stencils = nullptr;

}  // namespace

void RegisterFloatingStencilServices(const FloatingStencilServices* services) { g_stencils = services; }
PLEXA_SERVICE_TABLE(FloatingStencilServices, g_stencils);

RECT NewFloatingStencilRect() {
    const int column = rsvd_appcb.TileStencilWindowWidth ? rsvd_appcb.TileStencilWindowWidth
                                                         : kDefaultStencilColumnWidth;
    // The bottom is twice the halved height, so an odd height loses a pixel: 1081 gives a top of
    // 540 and a bottom of 1080.
    const int half = GetShellMetric(ShellMetric::ScreenHeight) / 2;
    return RECT{0, half, column + 2 * FrameWidthMetric(), 2 * half};
}

ErrorCode FloatStencilView(HWND view) {
    const RECT r = NewFloatingStencilRect();
    const HWND frame = CreateFloatingFrame(App().frameWindow, r.left, r.top, RectWidth(r), RectHeight(r));
    if (!frame) return ReportError(kErrOutOfMemory, nullptr, 7166);
    // Without a registered table the view still floats, only unmarked.
    if (g_stencils && g_stencils->MarkStencilFloating) g_stencils->MarkStencilFloating(view);
    ReparentWindow(view, frame);
    ShowWindow(view, SW_SHOW);
    RECT client{};
    GetClientRect(frame, &client);
    // The frame was created before it held the view, so its unchanged client size is announced
    // again now that it has a child.
    SendMessageA(frame, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    // The frame shows as a floating stencil's frame shows when placed.
    ShowWindow(frame, SW_SHOWNOACTIVATE);
    return kErrNone;
}

bool OfferDockingDrag(HWND frame, const MouseTrackState* press) {
    if (!g_stencils || !g_stencils->RunDockingDrag) return false;
    const HWND child = GetWindow(frame, GW_CHILD);
    return child && g_stencils->RunDockingDrag(child, press);
}
