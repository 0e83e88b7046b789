// The control bars' windows as the user-interface objects reach them: after
// a root's change the bars shown are shown again from the new data, and a
// reload of the built-in toolbars hides and empties the bars built from the
// old root. Filled at start-up by the control bars.
#pragma once

struct BarWindowServices {
    // Whether the bar's window is there and shown.
    bool (*IsToolbarShown)();
    bool (*IsStatusBarShown)();
    // Shows the bar again in the current look, its rows built anew.
    void (*ShowToolbarAgain)();
    void (*ShowStatusBarAgain)();
    // Hides both bars and empties their rows.
    void (*HideControlBars)();
};

void RegisterBarWindowServices(const BarWindowServices* services);
const BarWindowServices* BarWindows();
