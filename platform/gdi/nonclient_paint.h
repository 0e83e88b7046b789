// Painting the non-client area of a window (WM_NCPAINT's default): the frame
// its styles give it, the caption with its icon, title and buttons, the menu
// bar, the scroll bars and the size box between them, and the client edge.
#pragma once

#include "platform/types.h"

void PaintNonClient(HWND hwnd);

