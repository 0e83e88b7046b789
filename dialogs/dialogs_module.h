// The dialogs module (position 4 of the module table): the formatter and the
// 3-D controls library at start-up step 2001, the dialog command table at
// 2009, the library's release at 2018.
#pragma once

#include "platform/types.h"
#include "shell/commands/command_table.h"

struct HandlerNode;

constexpr int kModuleDialogs = 4;

HandlerNode* CreateDialogsModule(DWORD);

// The 83 commands that open dialogs, in their order, with the launchers
// built so far (null: the command keeps the handler it has).
const CommandTableRecord* DialogCommandTable(int* count);

// The 3-D controls library: whether start-up tried to load it (never on
// Windows 95, nor with Dialog3D 0) and whether it is in use.
bool WasCtl3dLoadTried();
bool IsCtl3dLoaded();
