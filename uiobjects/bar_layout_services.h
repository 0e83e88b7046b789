// The control bars' builder of bar layouts, through which a toolbar or a
// status bar object lays its records out for a window (BuildBar). Filled at
// start-up by the control bars.
#pragma once

#include "platform/types.h"

struct BarLayoutServices {
    // A layout of the records (a BarItemRecord array ended by a record of
    // zeros) for the window; 0 when none could be made. The value is passed
    // to the builder unchanged (the set's id).
    HGLOBAL (*BuildControlBarLayout)(HWND window, HGLOBAL records, WORD value);
    // Destroys the layout's windows and frees it; 0 is ignored.
    void (*FreeControlBarLayout)(HGLOBAL layout);
    void (*DestroyLayoutControls)(HGLOBAL layout);
    // 1 when an entry of the layout held the window (it is cleared), else 0.
    int (*DetachLayoutControl)(HGLOBAL layout, HWND window);
};

void RegisterBarLayoutServices(const BarLayoutServices* services);
const BarLayoutServices* BarLayouts();
