// The table through which the control bars reach the toolbar and status-bar
// sets of the user-interface objects: per mode of a bar, its rows and, per
// row, the item descriptions (20-byte records in one global block, a record
// of kind 0 last) with the stamp of their last build. Filled at start-up.
#pragma once

#include "platform/types.h"

struct BarSetServices {
    // Rows of the top bar's set for the mode; 0 when the set has none.
    int (*GetToolbarCount)(WORD mode);
    // The row's descriptions (the block stays the set's) and its build
    // stamp, which changes whenever the row is to be built anew; 0 none.
    HGLOBAL (*GetToolbarDescription)(WORD mode, int row, WORD* stamp);
    // The same for the bottom bar.
    int (*GetStatusBarStyle)(WORD mode);
    HGLOBAL (*GetStatusBarDescription)(WORD mode, int row, WORD* stamp);
    // A forced refresh: the sets of other modes may let their rows go.
    void (*DropInactiveToolbars)(WORD mode);
    void (*DropInactiveStatusBars)(WORD mode);
    // The bar's window went or changed its width: rows are to be built anew.
    void (*ForgetToolbarWindow)();
    void (*ForgetStatusBarWindow)();
    // The bar's controls were destroyed with its rows.
    void (*ReleaseToolbarControls)();
    void (*ReleaseStatusBarControls)();
};
