// The modules this library builds itself on the application chain: the
// application module (store root, action queue, frame, transfer formats,
// window commands, undo stack) and the object store's; and the formula
// engine's node, made as the engine makes it.
#pragma once

#include "platform/types.h"

struct HandlerNode;

HandlerNode* CreateApplicationModule(DWORD);
HandlerNode* CreateObjectStoreModule(DWORD);
HandlerNode* CreateFormulaModuleNode(DWORD);
// Registers the creators above in the module table.
void RegisterLibraryModules();
