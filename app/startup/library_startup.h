// The library's start-up and shut-down: OLE, the 19 module nodes on the
// application chain and the steps broadcast to them in a fixed order, each
// stage undone in reverse when a later one fails.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/module_table.h"

constexpr ErrorCode kErrOldOle = 1405;
constexpr WORD kModuleTableEnd = 0xFFFF;  // a creator gave no node
constexpr UINT kStartupErrorStrings = 25000;
constexpr UINT kStrStartupFailed = 4044;  // "... could not start (error %u)."

struct StartupRecord {
    const ModuleCreator* table;
    DWORD zero;
    WORD zero2;
};

WORD BroadcastStep(StartupRecord* record, DWORD step);
WORD CallModuleTable(StartupRecord* record, const ModuleCreator* table);
WORD CreateModuleObjects(StartupRecord* record);
WORD EnterInstance(StartupRecord* record);
WORD LeaveInstance(StartupRecord* record);
// Undoes stages lastDone down to 2; returns the error unchanged.
WORD UndoInitStages(StartupRecord* record, int lastDone, WORD error);
void ShowStartupError(WORD error);
// OLE 23.639 or later (any later major version too).
bool IsOleBuildAccepted(DWORD buildVersion);

WORD InitInstance(const char* commandLine, int showCommand);
WORD ExitInstance();
bool IsInstanceStarted();

// Seams for tests: the table start-up walks (null: the registered modules)
// and the OLE build the layer reports (null: OleBuildVersion).
void SetStartupModuleTable(const ModuleCreator* table);
void SetOleBuildVersionSource(DWORD (*source)());
