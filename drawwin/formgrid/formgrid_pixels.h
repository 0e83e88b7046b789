// Moving the pixels of a Formgrid window's client area (all of it, or the
// part given) by a distance; what is uncovered is invalidated and erased.
#pragma once

#include "platform/types.h"

void ScrollFormgridPixels(HWND window, int dx, int dy, const RECT* area);
