// The drop-down palettes of palette buttons (kinds 4 and 5): the sub-buttons
// after the button, at most ten, as a column of cells in a popup window
// under the button; the cell under the mouse drawn sunken; the choice made
// on the release.
#pragma once

#include "controlbars/control_bar.h"
#include "platform/types.h"

constexpr int kMaxPaletteCells = 10;

struct PaletteCell {
    WORD glyph;
    DWORD icon;
    WORD itemId;
    WORD command;
    WORD statusId;
    void* customCommand;
};

struct PaletteRecord {
    HWND owner;
    HWND window;
    int cellX;  // 0 on the later platforms, else -1
    WORD cellWidth, cellHeight;
    int count;
    PaletteCell cells[kMaxPaletteCells];
    SHORT hot;  // -1 none
    SHORT chosen;  // set when the release chose a cell
};

// Opens (making it when missing) the palette of the pressed palette button
// of the bar; false when it cannot be made (reported).
bool OpenBarPalette(ControlBar* bar, BarItem* button);
PaletteRecord* BarPaletteOf(HWND window);
// Tracks the mouse at a point of the bar (bar coordinates): the hot cell.
void TrackBarPalette(ControlBar* bar, LONG x, LONG y);
// The release at a point of the bar: the cell chosen (its index), -1 when
// nothing was chosen and the palette closes, -2 when the release lies on
// the palette button itself and the palette stays open.
int ReleaseBarPalette(ControlBar* bar, LONG x, LONG y);
// Draws a glyph (or icon) of the bar's strip at the interior of a face.
void DrawBarGlyph(ControlBar* bar, HDC dc, SHORT glyph, DWORD icon, const RECT& outer, const RECT& interior);
