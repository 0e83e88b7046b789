// The save side the shell's commands use: Save Workspace (1286), the
// workspace questions, and the parts of saving that need the opening layer
// (copying a store, the recent-file list), registered at start-up.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdSaveWorkspace = 1286;
constexpr UINT kIdsSaveNamedOnly = 4011;
constexpr UINT kIdsWorkspaceOpenError = 4042;
constexpr DWORD kDescribeFlagSaveWorkspace = 0x40;

WORD SaveWorkspaceCommand(ActionContext* context, void* parameter);
// 1 (OK) or 2 (Cancel).
int AskSaveNamedOnly();
// The text the shell shows for a workspace file that cannot be opened (""
// for code 0 or a message that cannot be loaded: nothing is shown).
void FormatWorkspaceOpenError(ErrorCode code, const char* path, char* buffer, int size);

void RegisterSaveCommands();
