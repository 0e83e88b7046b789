// Rectangle arithmetic of the window manager's interface: a point inside a
// rectangle (left and top edges inside, right and bottom outside), and a
// rectangle moved or grown in place.
#pragma once

#include "platform/types.h"

BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(RECT* rect, int dx, int dy);
// Negative amounts shrink the rectangle.
BOOL InflateRect(RECT* rect, int dx, int dy);
