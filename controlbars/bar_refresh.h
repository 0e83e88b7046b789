// Bringing the bars' items up to date with the active window: one idle
// action per bar queue that rebuilds rows whose set built them anew and sets
// checked states, list selections and texts by the active view's kind.
#pragma once

#include "controlbars/control_bar.h"
#include "platform/types.h"

// Start-up allows refreshes once the frame and its bars exist.
void EnableBarRefresh(bool enabled);
void ScheduleBarRefresh(DWORD force);
void FlushBarRefresh(DWORD force);
void RefreshControlBars(DWORD force);
// The bar goes: its queued refresh with it.
void CancelBarRefresh(ControlBar* bar);
// The mode of the active view (1 other, 2 drawing, 3 stencil, 4 Formgrid,
// 5 icon editor, 7 print preview, 8 text editing).
WORD ActiveViewBarMode();
