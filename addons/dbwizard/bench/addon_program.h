// The started program of the database add-on's benches: the drawing open,
// the program's in-process servers registered, and the add-on loaded by the
// host from the program folder's add-ons with the program's Automation
// started again, as the host prepares it before a run.
#pragma once

#include <filesystem>
#include <string>

#include "addonhost/addon_manager.h"
#include "app/bench/started_program.h"
#include "automation/application/automation_session.h"
#include "automation/proxy/event_sink.h"
#include "automation/proxy/proxy_object.h"
#include "core/files/control_text_fields.h"
#include "platform/kernel/paths.h"
#include "shell/help/class_object_exports.h"

inline bool StartWithDatabaseAddon(StartedProgram& program, const char* drawing) {
    if (!program.Start(drawing)) return false;
    for (const CLSID* clsid : {&CLSID_ProxyObject, &CLSID_EventSink}) {
        IClassFactory* factory = nullptr;
        DWORD cookie = 0;
        if (DllGetClassObject(*clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK) return false;
        CoRegisterClassObject(*clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
        factory->Release();
    }
    std::string addons;
    HostPathToWin((std::filesystem::path(PLEXA_PROGRAM_DIR) / "add-ons").c_str(), &addons);
    SetAppString(APPCB_OFFSET(AddonsPath), addons.c_str());
    ShutDownAddonManager();
    if (FindAddonByName("Database Refresh") == InvalidAddonIndex) return false;
    DestroyAutomationSession();
    return EnsureAutomationSession(true, kActiveRegister) == 0;
}
