// Toolbar Display (1501), the body of the Toolbars dialog: the toolbar's
// look, its colour and large buttons and whether tips show.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "shell/actions/action_context.h"

constexpr WORD kCmdToolbarDisplay = 1501;

#pragma pack(push, 1)
struct ToolbarDisplayRecord {
    WORD size;  // 16
    WORD look;  // 0 when no toolbar is shown
    DWORD colorButtons;
    DWORD largeButtons;
    DWORD showTips;
};
#pragma pack(pop)
static_assert(sizeof(ToolbarDisplayRecord) == 16);
static_assert(offsetof(ToolbarDisplayRecord, colorButtons) == 4 && offsetof(ToolbarDisplayRecord, showTips) == 12);

WORD ToolbarDisplayCommand(ActionContext* context, void* parameter);
void RegisterToolbarDisplayCommand();
