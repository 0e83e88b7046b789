/*
 * Carries out what the command line asks for at start-up. ScanStartupSwitches puts the switches
 * into the application state, and RunFirstTimeTour and ProcessCommandLine read them from there, so
 * the scan has to run before either. ProcessCommandLine works on a parsed request: an empty one
 * starts a new document, otherwise the viewer and recent-file actions run first, then one file is
 * opened or printed. A nonzero result is an error or one of the codes that end a silent or
 * unattended run.
 */
#include "shell/commands/startup_commands.h"

#include <sys/stat.h>

#include <cstring>

#include "core/base/app_control_block.h"
#include "platform/kernel/process_start.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/commands/command_line.h"
#include "shell/commands/command_table.h"
#include "shell/menus/menuless_mode.h"
#include "shell/documents/open_by_name.h"
#include "shell/shell_services.h"
#include "shell/commands/startup_alerts.h"

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kFrameBorder = 4;

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void StartViewer(const char* argument, int x, int y, int width, int height) {
    const char* args[] = {argument, nullptr};
    // The program name is appended directly, so ExecutableFolder has to end with a separator. It
    // is the frame window that is moved here, and it is left alone when there is none yet.
    StartProgram(ExecutableFolder() + kTraceViewerName, argument ? args : nullptr);
    if (App().frameWindow) MoveWindow(App().frameWindow, x, y, width, height, TRUE);
}

}  // namespace

WORD ScanStartupSwitches(const char* commandLine) {
    App().switches = ScanStartupSwitchWords(commandLine);
    return 0;
}

std::string QuickTourProgramPath(const std::string& programFolder, const char* setting) {
    if (!setting || !*setting || std::strchr(setting, '"') || programFolder.empty()) return {};
    std::string relative;
    for (const char* p = setting; *p; ++p) relative += *p == '\\' ? '/' : *p;
    // A drive or a root names a place outside the program folder.
    if (relative[0] == '/' || (relative.size() > 1 && relative[1] == ':')) return {};
    // Checks the path one component at a time, so "a/../b" is refused while a name such as "a..b"
    // passes. The bound includes the size itself, which lets the empty piece after a trailing
    // slash be looked at before the loop ends.
    for (size_t at = 0; at <= relative.size();) {
        size_t next = relative.find('/', at);
        if (next == std::string::npos) next = relative.size();
        if (relative.compare(at, next - at, "..") == 0) return {};
        at = next + 1;
    }
    return programFolder + relative;
}

ErrorCode RunFirstTimeTour(const char* commandLine) {
    ApplicationState& a = App();
    if (a.switches.bits & (kSwitchSilent | kSwitchUnattended)) return 0;
    a.tourAvailable = false;
    const std::string path = QuickTourProgramPath(ExecutableFolder(), rsvd_appcb.QuickTourPath);
    // A path of 264 characters is the longest that fits QuickTourRequest::path with its
    // terminator; this test is what keeps the strcpy below within the field.
    if (path.empty() || !FileExists(path) || path.size() >= 265) return 0;
    // Set before the next test, so the tour counts as available even in a run that does not show
    // it by itself.
    a.tourAvailable = true;
    if (a.switches.embedding || a.switches.automation || rsvd_appcb.AlreadyRanQuickTour) return 0;
    if (a.frameWindow) ShowWindow(a.frameWindow, SW_SHOW);
    QuickTourRequest r{};
    r.size = sizeof r;
    r.one = 1;
    std::strcpy(r.path, path.c_str());
    (void)commandLine;
    return RunCommand(a.frameWindow, kCmdQuickTour, &r);
}

void StartTraceViewer() {
    // With a 1024 by 768 screen and a border of 4 this gives a frame at -4, -4 of 1032 by 516:
    // full width, with the bottom edge at 512, two thirds down.
    StartViewer(nullptr, -kFrameBorder, -kFrameBorder, kScreenWidth + 2 * kFrameBorder,
                kScreenHeight - kScreenHeight / 3 + kFrameBorder);
}

void StartTraceViewerLeft() {
    // The left half: 516 wide from -4, so the right edge is at 512, and 776 high.
    StartViewer("/v", -kFrameBorder, -kFrameBorder, kScreenWidth - kScreenWidth / 2 + kFrameBorder,
                kScreenHeight + 2 * kFrameBorder);
}

ErrorCode ProcessCommandLine(const char* commandLine) {
    ApplicationState& a = App();
    const CommandLineRequest request = ParseCommandLine(commandLine);
    if (request.empty) {
        const ShellUiServices* ui = ShellUi();
        if (ui && ui->ScheduleControlBarRefresh) ui->ScheduleControlBarRefresh();
        return StartWithNewDocument();
    }
    for (const CommandLineRequest::Action& action : request.actions) {
        switch (action.kind) {
        case CommandLineRequest::TraceViewer: StartTraceViewer(); break;
        case CommandLineRequest::TraceViewerLeft: StartTraceViewerLeft(); break;
        case CommandLineRequest::OpenRecent:
            // The first recent file that fails ends the whole run of the command line; later
            // actions and the named file are not reached.
            if (ErrorCode e = OpenRecentByNumber(action.recent)) return e;
            break;
        }
    }
    a.printAndQuit = request.printAndQuit;
    // One file is opened or printed; each other name is said to be left.
    for (const std::string& name : request.leftNames)
        AlertByStringId(request.printAndQuit ? kStrNameLeftUnprinted : kStrNameLeftUnopened, name.c_str());
    if (request.printAndQuit && request.file.empty()) return kErrNothingToPrint;
    ErrorCode e = 0;
    if (!request.file.empty()) e = request.printAndQuit ? PrintFileAndQuit(request.file.c_str())
                                                        : OpenFileByName(request.file.c_str(), true);
    if (e) return e;
    // Printed, but not all that was named: the run did not do its whole job.
    if (request.printAndQuit && !request.leftNames.empty()) {
        a.shownError = kErrNamesLeft;
        return kErrNamesLeft;
    }
    // This branch returns by itself, so it repeats the closing of the frame after printing that
    // the normal path does at the end.
    if (IsSingleStencilWindow()) {
        e = EnterMenulessMode();
        if (!e && request.printAndQuit && a.frameWindow) DestroyWindow(a.frameWindow);
        return e;
    }
    // Tested only after the file has been opened or printed, so a silent or unattended run does
    // its work first and then reports 205 or 206.
    if (a.switches.bits & kSwitchSilent) return kErrSilentEnd;
    if (a.switches.bits & kSwitchUnattended) return kErrUnattendedEnd;
    // Printed and done: the frame goes, and with it the message loop.
    if (request.printAndQuit && a.frameWindow) DestroyWindow(a.frameWindow);
    return 0;
}
