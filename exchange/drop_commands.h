// The drop commands: Drop On Page (1246) imports the data object at the drop
// point, places the new shape by the drop's glue records, connects it to the
// shape it was dropped on and triggers its EventDrop; Drop On Text (1243)
// takes what a text being edited accepts; and 1244 makes the data dropped
// on a stencil window its masters (new ones, fitted to shapes). Each takes
// its imports back on undo and brings them again on redo.
#pragma once

#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdDropOnStencil = 1244;
constexpr WORD kErrStencilReadOnly = 932;
constexpr WORD kErrMastersProtected = 931;

WORD DropDataCommand(ActionContext* context, void* parameter);
WORD DropIntoTextCommand(ActionContext* context, void* parameter);
WORD DropOntoStencilCommand(ActionContext* context, void* parameter);

void RegisterDropCommands();
