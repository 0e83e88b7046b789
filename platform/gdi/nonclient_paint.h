// Painting the non-client area of a window (WM_NCPAINT's default): the frame
// its styles give it, the caption with its icon, title and buttons, the menu
// bar, the scroll bars and the size box between them, and the client edge.
#pragma once

#include "platform/types.h"

void PaintNonClient(HWND hwnd);

// The thumb in a scroll bar's shaft (the part between the arrows) of that
// length: its offset from the shaft's start and its length; false when the
// bar shows none (an empty range, a page that covers it, no room).
bool ScrollThumbSpan(int shaft, int min, int max, UINT page, int pos, int* offset, int* length);
