// The user-interface objects module (position 14 of the module table): it
// fills the frame's menu-set table and the custom command table when the
// modules register (step 2004), passes the command-table step (2009) on, and
// releases the program's roots at the last shut-down step (2018).
#pragma once

#include "platform/types.h"

struct HandlerNode;

constexpr int kModuleUIObjects = 14;

HandlerNode* CreateUIObjectsModule(DWORD);
// Fills the shell's menu-set and custom command tables (the module's
// register step; tests call it directly).
void InstallUIObjectServices();
