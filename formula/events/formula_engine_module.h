// The formula engine as a module of the program: a node on the application
// chain that answers the start-up steps 2001 (the value context stack, the
// vocabulary, the built-in functions), 2004 (block types), 2009 (command
// table and recalculation blocks) and the shut-down steps 2012 (the
// recalculation blocks) and 2015 (the rest). Each step is passed on down the
// chain after the engine's own work; a failed start-up step is reported and
// its code returned at once.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/commands/command_table.h"

constexpr DWORD kMsgShutdownEngine = 2015;

// The engine's links to the sheets that every evaluation needs: the built-in
// name tables, the reference names and the strings of cell slots. Start-up
// step 2001 installs them and 2015 removes them; a test that runs the engine
// without the module installs them the same way.
ErrorCode InstallFormulaEngineLinks();
void RemoveFormulaEngineLinks();

// Creates the engine's node and pushes it onto the application chain; 0, or
// the error when the node cannot be made.
WORD CreateFormulaEngineModule();

// The engine's commands, registered at step 2009. The modules that build
// the bodies of the cell, row and debug commands hand them in before the
// step; with none handed in the step registers none.
void SetFormulaEngineCommands(const CommandTableRecord* records, int count);
