// The data exchange module (position 9 of the module table): the drop
// commands in the command table at start-up step 2009.
#pragma once

#include "platform/types.h"

struct HandlerNode;

constexpr int kModuleExchange = 9;

HandlerNode* CreateExchangeModule(DWORD);
