// The status bar as the bottom control bar (kind 3): the entries of the
// sheet layer's status bar table that reach a bar record (creation, the
// mode fields, the panes as items, placing, showing, the mode text). Until
// a status-bar set gives the bar its rows, its one row holds the fixed
// panes 500 to 509.
#pragma once

#include "platform/types.h"
#include "sheet/status_bar.h"

constexpr int kFixedPaneCount = 10;

void FillStatusBarEntries(StatusBarServices* services);
// The row of the fixed panes laid out for the bar's width; 0 on failure.
HGLOBAL BuildFixedPaneRow(HWND bar);
// Makes the fixed panes the bar's one row (again, for its width now).
struct ControlBar;
void PutFixedPanes(ControlBar* bar);
