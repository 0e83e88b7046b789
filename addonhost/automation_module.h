// The Automation module of the application chain: at start-up the session
// (and the class object when the program was started for automation) and
// the start-up add-ons run with "/launch"; at shut-down the session ends;
// message 2208 moves the active-object registration between copies.
#pragma once

#include "platform/types.h"

struct HandlerNode;

HandlerNode* CreateAutomationModule(DWORD);
// Start-up step 2009.
void StartAutomation();
// The deferred run of one start-up add-on, its name in the entry's parameters.
WORD QueueStartupAddon(const char* name);
