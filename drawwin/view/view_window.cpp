#include "drawwin/view/view_window.h"

#include "platform/gdi/dc.h"
#include "shell/actions/action_context.h"
#include "shell/windows/program_windows.h"

bool IsDrawingViewWindow(HWND window) { return window && GetWindowKind(window) == kWindowKindDrawingView; }

void OffsetViewportOrigin(HDC dc, INT dx, INT dy) { OffsetViewportOrgEx(dc, dx, dy, nullptr); }
