// The program's Application object for an add-on, through the Automation
// entry object (in process, class {00021A03-0000-0000-C000-000000000046},
// interface {00021A89-...}), held only for one GetApplicationObject call.
// The entry object belongs to the Automation layer, built later: until its
// class is registered the support library reaches it through this table
// (set by the add-on); with none, no entry object can be made.
#pragma once

#include "platform/types.h"

struct AppEntryServices {
    // A new entry object (S_OK and the object, else the failure).
    LONG (*CreateEntry)(void** entry);
    // Whether the entry object accepts the interface version (S_OK).
    LONG (*AcceptVersion)(void* entry, DWORD version);
    // The Application object: attach 1 to the running program, 0 a new one.
    LONG (*GetApplication)(void* entry, DWORD attach, void** application);
    void (*ReleaseEntry)(void* entry);
    void (*ReleaseApplication)(void* application);
};
void SetAppEntryServices(const AppEntryServices* services);
// The entry object of the program's proxies, made in process by its class
// ({00021A03-...}): the Application comes back as an IApplicationProxy.
const AppEntryServices* ProxyEntryServices();

constexpr DWORD kAppEntryVersion = 0x00020003;

// 1 ready (also when already open), 6 no entry object, 4 the version refused.
int OpenAppServer();
int ReleaseAppServer();
// 2 when an Application object came back, else 5.
int GetRunningApp(void** application);
// 3 when one came back, else 0.
int StartNewApp(void** application);
// 2 attached to the running program, 3 a new one started, 0 when both flags
// are 0, else the failing result. The caller's object is released first.
int GetApplicationObject(bool allowRunning, bool allowNew, void** application);
// 1 when an Application object was had (running or new), else the failure.
int GetApplication(void** application);
void SetLastResult(LONG hr);
LONG GetLastResult();
