// The commands that choose the toolbar's look: 1502 no toolbar, 1504 look 1,
// 1505 look 2 with colour buttons, 1506 look 3 with colour and small
// buttons; each shown checked while its look is current.
#pragma once

#include "platform/types.h"

constexpr WORD kCmdNoToolbar = 1502;
constexpr WORD kCmdToolbarLook1 = 1504;
constexpr WORD kCmdToolbarLook2 = 1505;
constexpr WORD kCmdToolbarLook3 = 1506;

void RegisterToolbarLookCommands();
