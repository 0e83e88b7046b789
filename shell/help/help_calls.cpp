/*
 * Turns requests for contents, a topic or a keyword into WinHelpA calls owned by the frame window.
 * Each request runs through Call, which looks the file up first and sets g_helpUsed only when one
 * was found; CloseHelp reads that flag to decide whether there is anything to quit.
 */
#include "shell/help/help_calls.h"

#include <cstdlib>
#include <cstring>

#include "platform/user/system/win_help.h"
#include "shell/application_state.h"
#include "shell/help/help_reference.h"
#include "shell/shell_services.h"
#include "shell/windows/system_metrics.h"

namespace {

constexpr int kHelpFileChars = 265;
bool g_helpUsed = false;

// The help file to open: the named one or the program's, from the help folders.
bool Resolve(const char* file, char* buffer) {
    if (file && file[0]) return FindHelpFileOnHelpPath(file, buffer, kHelpFileChars);
    return FindHelpFile(buffer, kHelpFileChars);
}

void Call(const char* file, UINT command, ULONG_PTR data) {
    char path[kHelpFileChars];
    if (!Resolve(file, path)) return;
    g_helpUsed = true;
    WinHelpA(App().frameWindow, path, command, data);
}

}  // namespace

bool FindHelpFile(char* buffer, int size) {
    char name[64];
    if (LoadShellString(kStrProgramHelpFile, name, sizeof name) <= 0) std::strcpy(name, "PLEXA.HLP");
    return FindHelpFileOnHelpPath(name, buffer, size);
}

void ShowHelpContents(const char* file) { Call(file, IsWindows95Looks() ? HELP_FINDER : HELP_CONTENTS, 0); }

// A popup is asked for only with the Windows 95 look; otherwise the same context opens as a full
// topic.
void ShowHelpTopic(const char* file, DWORD context, bool popup) {
    Call(file, popup && IsWindows95Looks() ? HELP_CONTEXTPOPUP : HELP_CONTEXT, context);
}

void ShowHelpKey(const char* file, const char* keyword) {
    Call(file, HELP_KEY, reinterpret_cast<ULONG_PTR>(keyword ? keyword : ""));
}

void ShowHelpKeyword(const char* file, const char* keyword) {
    if (!keyword || !keyword[0]) return ShowHelpContents(file);
    if (keyword[0] == kContextKeywordMark) {
        char* end = nullptr;
        // "#200" parses to 200 with end on the NUL and goes to ShowHelpTopic as a popup; "#", "#0"
        // and "#12a" each fail one of the three tests and are looked up as ordinary keywords, mark
        // included.
        const unsigned long context = std::strtoul(keyword + 1, &end, 10);
        if (end != keyword + 1 && *end == 0 && context != 0) return ShowHelpTopic(file, context, true);
    }
    ShowHelpKey(file, keyword);
}

void CloseHelp() {
    if (!g_helpUsed) return;
    char path[kHelpFileChars];
    FindHelpFile(path, sizeof path);
    WinHelpA(App().frameWindow, path, HELP_QUIT, 0);
    g_helpUsed = false;
}

bool IsHelpEngineUsed() { return g_helpUsed; }

void ShowMenuHelp(const char* file, DWORD topic, bool contents) {
    if (contents) return ShowHelpContents(file);
    ShowHelpTopic(file, topic, false);
}
