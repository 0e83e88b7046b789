// Item states by item id for the rest of the program, the cycle tables of
// the format buttons, and the parameter records a clicked item hands over.
#pragma once

#include "controlbars/bar_records.h"
#include "controlbars/control_bar.h"
#include "platform/types.h"

// The first visible item of the id in the top bar: a button takes bit 0 of
// value; an edit control text (when given) and the selection (value,
// extra); a combo box text (when given) or selection value; a drop-down list
// the selection value; a swatch value as its colour index. 0.
WORD SetBarButtonState(WORD id, DWORD value, DWORD extra, const char* text);
// The state of that item (down bit, colour index); 1 when one was found.
WORD GetBarButtonState(WORD id, DWORD* value);
LRESULT SendToBarControl(WORD id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostToBarControl(WORD id, UINT message, WPARAM wParam, LPARAM lParam);
// 1 when the visible edit or combo box of the id took the focus.
WORD FocusBarControl(WORD id);
HWND FindFocusedBarControl(WORD* id);

// The record of a click: the item id, its down bit after the click and
// whether the right button was released.
ButtonParameterRecord MakeButtonRecord(WORD itemId, DWORD down, bool rightButton);

// The cycle of a cycle button: the value after current in the item's
// sequence (the first when current is not in it, within 1e-9). Sizes and
// widths in inches. False for an item without a cycle, and for font size up
// from 60 points or more and down from 6 points or less (nothing changes).
bool NextCycleValue(WORD itemId, double current, bool metric, double drawingScale, double* next);
// The format commands whose records the bars' items fill and change.
constexpr WORD kCmdLineRecord = 1324, kCmdFillRecord = 1325, kCmdCharacterRecord = 1326, kCmdParagraphRecord = 1327;
// The command a cycle button's command stands for: 1324, 1325 or 1326; 0 none.
WORD CycleCommandOf(WORD command);

// Items that run their format command in its record form: the font boxes
// (205, 225) and size boxes (206, 226) of the character format, the
// horizontal alignment buttons (56 to 59) of the paragraph format.
bool RecordFormOf(WORD command, WORD itemId);
// That form: the command's record read from the selection, the item's field
// set (the chosen font, the typed size, the button's alignment) and the
// command run with it. A size that is not a number is told, and the size box
// takes the focus with its text selected; nothing is written.
WORD RunRecordChoice(WORD command, WORD itemId, WORD itemData, const char* text);
