// The module of help and message hooks: it registers the help messages and
// the F1 hook, the help-mode and tour commands, and closes help at the end.
#pragma once

#include "platform/types.h"

struct HandlerNode;

constexpr int kModuleUtilities = 11;
constexpr DWORD kMsgShutdownHelp = 2013;

HandlerNode* CreateUtilitiesModule(DWORD);
