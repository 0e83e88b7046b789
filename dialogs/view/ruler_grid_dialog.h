// Ruler & Grid: command 1317 writes a page's or master's settings as an
// action, and the dialog of command 1318 edits them.
#pragma once

#include "dialogs/view/ruler_grid_settings.h"

struct ActionContext;

constexpr WORD kCmdRulerGrid = 1317, kCmdRulerGridDialog = 1318;
constexpr WORD kRulerGridLayout = 1318;

// The list index of a density and back (ruler 32, 16, 8; grid 8, 4, 2, 0).
int RulerDensityIndex(BYTE density, bool grid);
BYTE RulerDensityOfIndex(int index, bool grid);

WORD RulerGridCommand(ActionContext* context, void* parameter);    // 1317
WORD RunRulerGridDialog(ActionContext* context, void* parameter);  // 1318
INT_PTR RulerGridDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
