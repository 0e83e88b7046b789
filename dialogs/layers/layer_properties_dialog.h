// The Layer Properties dialog (1448): every layer of the page in a grid
// whose flag cells a click toggles, header buttons that set a column for
// all layers, new, rename and remove, member counts and a layer colour;
// Apply and OK hand the edited table to command 1448.
#pragma once

#include "dialogs/format/format_dialog_context.h"
#include "dialogs/layers/layer_table.h"
#include "platform/types.h"
#include "platform/user/messages/messages.h"

constexpr WORD kLayerPropertiesLayout = 1448;

struct LayerPropertiesState {
    ActionContext* action = nullptr;
    LayerPropsParams* record = nullptr;
    LayerTable* table = nullptr;  // the dialog's copy
    FormatDialogContext picker;   // the colour picker's samples
    int columnLeft[8] = {}, columnRight[8] = {};  // #, Visible .. Color in the list's coordinates
    int nameRight = 0;
    int current = -1;  // the current row of the table
    WNDPROC listProc = nullptr;
    bool changed = false, applied = false, askedRemove = false;
    bool changedAtEnd = false;  // OK with changes since the last Apply
};

INT_PTR LayerPropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT LayerGridListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
// The grid cell under a point of the list: its table row and column (a
// LayerColumn), false when none can be toggled there.
bool LayerGridCellAt(HWND list, const LayerPropertiesState* state, POINT point, int* row, int* column);
// Command 1448 in phase 1: the dialog on a copy of the page's layers.
WORD LayerPropertiesDialogCommand(ActionContext* context, void* parameter);
