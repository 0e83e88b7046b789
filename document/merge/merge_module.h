// The merge module (position 10 of the module table): its block types at
// start-up step 2004, its undo entry handlers and its commands at 2009.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct HandlerNode;

constexpr int kModuleMerge = 10;

HandlerNode* CreateMergeModule(DWORD);
ErrorCode OnMergeRegisterTypes();
void OnMergeRegisterCommands();
