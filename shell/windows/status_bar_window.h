// The status bar's control: a control bar of kind 3 at the foot of the
// frame, the mode text at its left and the numbered panes (ids 500 to 509,
// 500 the message) after it, painted through the gdi in the bar's fonts and
// the system colours. It fills the status bar's table of the sheet layer.
#pragma once

#include "platform/types.h"
#include "sheet/status_bar.h"

constexpr char kStatusBarClassName[] = "PlexaStatusBar";
constexpr WORD kStatusBarId = 2;         // the bar's child id in the frame
constexpr int kStatusPaneCount = 10;     // panes 500 to 509
constexpr int kStatusPaneRoom = 63;      // characters a pane holds
constexpr int kStatusModeWidth = 120;    // pixels of the mode text at the left
constexpr int kStatusMessageWidth = 260; // the message pane
constexpr int kStatusPaneWidth = 90;     // each of panes 501 to 509

// Registers the bar's class and the table of the sheet layer's status bar
// operations (the frame, the busy cursor and the in-place session of the
// application state).
void InstallStatusBarWindow(HINSTANCE instance);
// Lays the bar out again: its height from its font, its panes, its place at
// the frame's foot.
void PlaceStatusBarAgain(HWND bar);
// The screen rectangle of pane N of the bar (for tests and hit tests);
// false without such a pane.
bool GetStatusPaneRect(HWND bar, int pane, RECT* out);
