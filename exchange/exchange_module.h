// The data exchange module (position 9 of the module table): the block
// type of the graphic filter lists at start-up step 2004, the drop commands
// in the command table at step 2009. The program's module 9 is the module
// of pictures and grouping (addonhost/pictures_module.h), which takes these
// two steps and adds the grouping commands.
#pragma once

#include "platform/types.h"

struct HandlerNode;

constexpr int kModuleExchange = 9;

// The graphic filter list, made for one use under the application's store.
constexpr WORD kFilterListType = 308;

HandlerNode* CreateExchangeModule(DWORD);
// The module's block types (step 2004).
WORD RegisterExchangeBlockTypes();
