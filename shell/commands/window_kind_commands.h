// The edit commands that depend on the kind of the command window: Cut,
// Copy, Paste, Clear, Duplicate, Select All and Scroll each run, with the
// phase of the context, the command that serves the stencil, Formgrid, icon
// editor or drawing view window. A serving command that is not registered
// becomes Unimplemented Command (1441).
#pragma once

#include "shell/commands/command_table.h"

constexpr WORD kCmdEditCut = 1020;
constexpr WORD kCmdEditCopy = 1021;
constexpr WORD kCmdEditPaste = 1022;
constexpr WORD kCmdEditClear = 1023;
constexpr WORD kCmdEditDuplicate = 1024;
constexpr WORD kCmdEditSelectAll = 1025;
constexpr WORD kCmdEditScroll = 1174;
constexpr WORD kCmdUnimplemented = 1441;

// "The target window for this action isn't valid."
constexpr WORD kErrInvalidTargetWindow = 201;

// The command serving `command` in a window of `kind`; 0 when the kind has
// none (or the command is not one of these), 1441 when the serving command
// is not registered.
WORD EditCommandForWindowKind(WORD command, WORD kind);
WORD WindowKindEditHandler(ActionContext* context, void* parameter);
// Disabled; running it fails as an unregistered command does.
WORD UnimplementedCommandHandler(ActionContext* context, void* parameter);
void RegisterWindowKindCommands();
