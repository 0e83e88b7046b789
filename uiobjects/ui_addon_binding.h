// The binding of an add-on item (a menu, toolbar or status bar item with an
// add-on name) to a command of its own, on a read of its CmdNum.
#pragma once

#include "uiobjects/ui_record.h"

// The command of an add-on item that is not bound.
constexpr WORD kUnboundAddonCommand = 1478;

// With an add-on name and CmdNum 0 or 1478: CmdNum becomes 1478, then the
// highest free command from 1600 down when the add-on, found by name among
// the installed ones, is bound to it. Anything else is left as it is.
// The name never names a file.
void BindAddonItemCommand(const UIText& addOnName, WORD* cmdNum);
