// The edit and combo-box controls inside bars: their creation for an item,
// the zoom and size lists, the keys that commit, cancel or go to the view,
// and the commit of a control into its item's command.
#pragma once

#include "controlbars/control_bar.h"
#include "platform/types.h"

constexpr WORD kFirstZoomString = 7791;
constexpr WORD kZoomStringCount = 9;
constexpr WORD kFirstSizeString = 7768;
constexpr WORD kSizeStringCount = 12;

HWND CreateBarEdit(ControlBar* bar, BarItem* item, int row, DWORD style);
HWND CreateBarCombo(ControlBar* bar, BarItem* item, int row, int lines, DWORD style);
// The hidden combo box behind a text field, of the width given.
HWND CreateBarTextFieldCombo(ControlBar* bar, BarItem* item, int row, int lines, int width, DWORD style);
// The emptied list control of an item: made when missing (a text field's
// hidden combo box at the percentage of the item's width given, also a
// drop-down list), made anew when forced. Null when the item (*item null)
// or its control is missing.
HWND PrepareBarList(ControlBar* bar, WORD itemId, int lines, DWORD style, int fieldWidthPercent, bool force,
                    BarItem** item);
// Creates the control when missing (or when forced), fills it and selects
// the entry of the value; the zoom box then shows "%d%%" of zoom x 100.
WORD FillBarZoomList(ControlBar* bar, WORD itemId, double zoom, bool force);
WORD FillBarSizeList(ControlBar* bar, WORD itemId, int points, bool force);
// Selects the size list's entry of the points (none when not listed).
void SelectBarSize(ControlBar* bar, WORD itemId, int points);
void SetBarZoomText(ControlBar* bar, WORD itemId, double zoom);
// Copies a text into a text-field or pane item (within its room) when it
// differs; redraws it when asked.
void SetBarTextFieldText(ControlBar* bar, BarItem* item, const char* text, bool redraw);

WORD GetBarControlCommand(HWND bar, HWND control);
WORD GetBarControlItemId(HWND bar, HWND control);
