// The program's 19 modules in their fixed order: each module's folder
// registers the creator of its node on the application chain; a module not
// built (or not linked) gets a node that passes every step on.
#pragma once

#include "platform/types.h"

struct HandlerNode;

constexpr int kModuleCount = 19;
// Positions in the table.
constexpr int kModuleApplication = 0;
constexpr int kModuleDocuments = 1;
constexpr int kModuleDrawingWindow = 2;
constexpr int kModuleIconEditor = 3;
constexpr int kModuleObjectStore = 5;
constexpr int kModuleFormulaEngine = 7;
constexpr int kModuleAutomation = 18;

// Takes 0; the module's bare node with its message map, or null.
using ModuleCreator = HandlerNode* (*)(DWORD);

void RegisterModuleCreator(int position, ModuleCreator creator);
// The registered creator, else the one of a node that takes no step.
ModuleCreator GetModuleCreator(int position);
HandlerNode* CreatePassingModule(DWORD);
// The table as start-up walks it: 19 creators and a null end.
void BuildModuleTable(ModuleCreator (&table)[kModuleCount + 1]);
