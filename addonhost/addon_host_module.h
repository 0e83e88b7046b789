// The add-on manager's module (position 17 of the module table): a rescan of
// the add-on folders when the Options command has changed the settings
// (2117), the sessions told of a window going away (2201), and the shut-down
// of the manager at the end.
#pragma once

#include "platform/types.h"

struct HandlerNode;

constexpr int kModuleAddonHost = 17;
constexpr DWORD kMsgSettingsChanged = 2117;
constexpr DWORD kMsgWindowGoing = 2201;  // parameter: the window (a DWORD)

HandlerNode* CreateAddonHostModule(DWORD);
