// What the command line asks for at start-up: the first-run tour, the trace
// viewer, recent files, and the file to open or to print and quit with.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "platform/types.h"

constexpr WORD kCmdQuickTour = 1099;
constexpr ErrorCode kErrSilentEnd = 205;       // a run with "s" ends here
constexpr ErrorCode kErrUnattendedEnd = 206;   // a run with "u" ends here
constexpr ErrorCode kErrNothingToPrint = 121;  // "p" without a file
constexpr ErrorCode kErrNamesLeft = 122;       // "p" with more names than the one printed
constexpr char kTraceViewerName[] = "trc";     // TRC.EXE in the program folder
constexpr UINT kStrNameLeftUnprinted = 4046;   // "%s was not printed: ..."
constexpr UINT kStrNameLeftUnopened = 4047;    // "%s was not opened: ..."

#pragma pack(push, 1)
struct QuickTourRequest {
    WORD size;  // 271
    DWORD one;
    char path[265];
};
#pragma pack(pop)
static_assert(sizeof(QuickTourRequest) == 271);

// The start-up switches into the application state.
WORD ScanStartupSwitches(const char* commandLine);
ErrorCode RunFirstTimeTour(const char* commandLine);
ErrorCode ProcessCommandLine(const char* commandLine);
void StartTraceViewer();
void StartTraceViewerLeft();

// The tour's program: the setting's path taken inside the program folder;
// empty for a path holding a quote or leaving the folder.
std::string QuickTourProgramPath(const std::string& programFolder, const char* setting);
