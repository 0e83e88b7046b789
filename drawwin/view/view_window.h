// Small questions about a view's windows and device contexts, kept apart
// from the arithmetic that includes the render context.
#pragma once

#include "platform/types.h"

// The window is a drawing view (window kind 7).
bool IsDrawingViewWindow(HWND window);
// Moves the viewport origin of a device context by the amounts.
void OffsetViewportOrigin(HDC dc, INT dx, INT dy);
