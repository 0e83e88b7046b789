// Toolbars (1500): the toolbar's look and its display options, on the
// record of Toolbar Display (1501); and the commands that choose one look
// (1502 none, 1504 to 1506 the three looks).
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdToolbarsDialog = 1500, kCmdToolbarDisplay = 1501;
constexpr WORD kCmdNoToolbar = 1502, kCmdStandardToolbar = 1504, kCmdLargeColorToolbar = 1505,
               kCmdCompactToolbar = 1506;

#pragma pack(push, 1)
struct ToolbarSettingsRecord {
    WORD size;  // 16
    WORD style;  // 0 none, 1 standard, 2 large colour, 3 compact
    DWORD colorButtons;
    DWORD largeButtons;
    DWORD showToolTips;
};
#pragma pack(pop)
static_assert(sizeof(ToolbarSettingsRecord) == 16);

// The looks' rules: a style above 3 is 1; styles 2 and 3 have colour
// buttons, style 3 small ones. Which boxes the style leaves to the user.
void SettleToolbarChoices(ToolbarSettingsRecord* record, bool* colorFree, bool* largeFree);
// The style a look command sets, with its buttons.
void ApplyToolbarStyleCommand(WORD command, ToolbarSettingsRecord* record);

INT_PTR ToolbarsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WORD ToolbarsDialogCommand(ActionContext* context, void* parameter);  // 1500
WORD ToolbarStyleCommand(ActionContext* context, void* parameter);    // 1502, 1504-1506
