// Where the top bar put a button, for scripted input in tests and benchmarks.
#pragma once

#include "controlbars/control_bar.h"
#include "platform/user/windows/coordinates.h"

namespace bar_buttons {

// The screen point of the middle of the top bar's button that runs the
// command, as the bar laid it out; false when no button runs it.
inline bool BarButtonPoint(WORD command, POINT* at) {
    const HWND barWindow = TopBarWindow();
    ControlBar* bar = ControlBarOf(barWindow);
    if (!bar) return false;
    bool found = false;
    for (BarItem* i = FindFirstBarItem(bar, kMaskAllItems); i; i = FindNextBarItem(bar, kMaskAllItems, i)) {
        if (i->command != command || bar->currentRow < 0) continue;
        const int row = bar->currentRow;
        *at = POINT{(i->left + i->right) / 2, (bar->rowTops[row] + bar->rowBottoms[row]) / 2};
        found = true;
        break;
    }
    EndBarWalk(bar);
    if (found) ClientToScreen(barWindow, at);
    return found;
}

}  // namespace bar_buttons
