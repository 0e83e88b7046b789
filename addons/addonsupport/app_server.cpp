/*
 * Obtains an application object through a table of function pointers that must be set first.
 * GetApplicationObject opens the entry object, asks it for a running or a new application and
 * releases the entry again before it returns. The table, the entry and the last result are globals
 * shared by these functions.
 */
#include "addons/addonsupport/app_server.h"

namespace {
const AppEntryServices* g_services = nullptr;
void* g_entry = nullptr;
LONG g_lastResult = 0;
}  // namespace

void SetAppEntryServices(const AppEntryServices* services) { g_services = services; }
void SetLastResult(LONG hr) { g_lastResult = hr; }
LONG GetLastResult() { return g_lastResult; }

int OpenAppServer() {
    if (g_entry) return 1;
    if (!g_services || !g_services->CreateEntry) return 6;
    void* entry = nullptr;
    g_lastResult = g_services->CreateEntry(&entry);
    if (g_lastResult < 0 || !entry) return 6;
    // A table without AcceptVersion counts as a refusal. g_entry is set only after acceptance, so
    // a refused entry is released here and never seen by Fetch.
    LONG accepted = g_services->AcceptVersion ? g_services->AcceptVersion(entry, kAppEntryVersion) : -1;
    if (accepted < 0) {
        g_lastResult = accepted;
        if (g_services->ReleaseEntry) g_services->ReleaseEntry(entry);
        return 4;
    }
    g_entry = entry;
    return 1;
}

int ReleaseAppServer() {
    if (g_entry && g_services && g_services->ReleaseEntry) g_services->ReleaseEntry(g_entry);
    g_entry = nullptr;
    return 1;
}

namespace {
bool Fetch(DWORD attach, void** application) {
    if (!g_entry || !g_services || !g_services->GetApplication) return false;
    void* app = nullptr;
    g_lastResult = g_services->GetApplication(g_entry, attach, &app);
    if (g_lastResult < 0 || !app) return false;
    *application = app;
    return true;
}
}  // namespace

int GetRunningApp(void** application) { return Fetch(1, application) ? 2 : 5; }
int StartNewApp(void** application) { return Fetch(0, application) ? 3 : 0; }

int GetApplicationObject(bool allowRunning, bool allowNew, void** application) {
    if (!allowRunning && !allowNew) return 0;
    int result = OpenAppServer();
    if (result != 1) return result;
    if (application && *application) {
        if (g_services->ReleaseApplication) g_services->ReleaseApplication(*application);
        *application = nullptr;
    }
    if (allowRunning) result = GetRunningApp(application);
    // Without allowRunning, result is still the 1 from OpenAppServer, so a new application is
    // tried. With both flags a failed attach (5) is replaced by 3, or by 0 when the start fails
    // too.
    if (result != 2 && allowNew) result = StartNewApp(application);
    ReleaseAppServer();
    return result;
}

int GetApplication(void** application) {
    int result = GetApplicationObject(true, true, application);
    return result == 2 || result == 3 ? 1 : result;
}
