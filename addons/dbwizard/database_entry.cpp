// plxodb32.pxl's entry point: the answers to the host's messages, the seven
// add-ons it registers, their about boxes, and the dispatcher that runs an
// add-on inside a database session.
#include <cstdio>
#include <cstring>

#include "addons/addonsupport/addon_support.h"
#include "addons/dbwizard/database_session.h"
#include "addons/dbwizard/monitor.h"
#include "addons/dbwizard/monitor_events.h"
#include "addons/dbwizard/shape_commands.h"
#include "addons/dbwizard/wizard_pages.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/window.h"

namespace {

constexpr UINT kStrNoOdbc = 2101;

// True only after a load message on which LoadOdbc answered 1; unloading clears it. A load is not
// refused for lack of ODBC, and it is RunDatabaseAddon that then reports it.
bool g_odbcReady = false;

struct AddonEntry {
    WORD index, flags, mask;
    UINT name;
};
// A row's position picks its buffer in g_names, while its index field is the number
// RunDatabaseAddon switches on, and the two differ: the second row registers index 4 under string
// 101.
constexpr AddonEntry kAddons[7] = {
    {1, 0x0003, 0xFFFF, 100}, {4, 0x0003, 0x0003, 101}, {2, 0x0011, 0xFFFF, 102}, {3, 0x0011, 0xFFFF, 103},
    {5, 0x0011, 0xFFFF, 105}, {6, 0x0003, 0x0003, 106}, {7, 0x0011, 0xFFFF, 121},
};
// Static because each AddonRecord carries a pointer into it, which stays valid after
// RegisterDatabaseAddons returns. A name holds up to 100 characters and its terminator;
// LoadStringA cuts longer ones.
char g_names[7][101];

WORD RegisterDatabaseAddons(WORD sessionId, HMODULE module) {
    HostCallbackFn callback = GetHostCallback();
    if (!callback) return ADDON_ERR_FAILED;
    for (int i = 0; i < 7; ++i) {
        g_names[i][0] = 0;
        LoadStringA(module, kAddons[i].name, g_names[i], sizeof g_names[i]);
    }
    for (int i = 0; i < 7; ++i) {
        AddonRecord r{kAddons[i].index, kAddons[i].flags, kAddons[i].mask, 0, g_names[i]};
        // Zero lets the loop go on. The first other answer stops it and becomes the result; the
        // add-ons registered before it are not taken back here.
        if (WORD answer = callback(HOSTCB_REGISTER_ADDON, sessionId, &r)) return answer;
    }
    return 0;
}

INT_PTR AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        CentreWindow(GetParent(dialog), dialog);
        return TRUE;
    }
    // 1 and 2 are IDOK and IDCANCEL, so Escape closes the box as well as its button does.
    if (message == WM_COMMAND && (LOWORD(wParam) == 1 || LOWORD(wParam) == 2)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// A wizard page: its dialog from the add-on's resources, when it has one.
bool RunWizardPage(DatabaseSession* s, const char* dialog, HWND owner) {
    // Checked first because RunPageLoop takes false as a missing page and ends the wizard. The
    // dialog's own result is dropped: the next step is read from pageState, which the page changes
    // while it is up.
    if (!FindResourceA(s->module, dialog, RT_DIALOG)) return false;
    DialogBoxParamA(s->module, dialog, owner, PageProcedureOf(s->pageState), reinterpret_cast<LPARAM>(s));
    return true;
}

}  // namespace

// Index -1 ends the sessions of the current frame; 1 to 7 run an add-on in a new session. The
// answer is 0 when no run took place, 1 when it finished, and 2 when the Drawing Monitor keeps the
// session.
WORD RunDatabaseAddon(HMODULE module, SHORT index, const char* arguments) {
    ApplicationClient app;
    if (!app.Connect()) return 0;
    LONG frameHandle = 0, instanceHandle = 0;
    app.WindowHandle32(&frameHandle);
    app.InstanceHandle32(&instanceHandle);
    const HWND frame = static_cast<HWND>(frameHandle);
    const HMODULE instance = static_cast<HMODULE>(instanceHandle);
    if (!g_odbcReady) {
        ErrorReport report(module);
        report.SetProgramInstance(instance);
        report.SetMessage(1, kStrPlexaError, kStrNoOdbc);
        report.CheckReadme(true);
        report.Show(frame);
        app.Release();
        return 0;
    }
    app.Release();

    SessionSlot* slots = SessionSlots();
    if (index == -1) {
        // The "Select a shape" box of this frame ends; its run, still in
        // its page loop, ends that session itself when the loop returns.
        const DatabaseSession* running = EndPickBoxOf(frame);
        // Every monitor window goes once; then this frame's sessions.
        for (int i = 0; i < kSessionSlots; ++i) {
            const HWND monitor = slots[i].monitor;
            if (!monitor) continue;
            // Slots can share one monitor window. If slots 2 and 5 hold the same handle, both are
            // cleared at i = 2, so i = 5 skips it and DestroyWindow is not called twice for one
            // window.
            for (int j = 0; j < kSessionSlots; ++j)
                if (slots[j].monitor == monitor) slots[j].monitor = 0;
            DestroyWindow(monitor);
        }
        for (int i = 0; i < kSessionSlots; ++i)
            if (slots[i].session && slots[i].frame == frame && slots[i].session != running) EndSession(&slots[i]);
        BuildWatchList(nullptr, false);
        return 1;
    }
    SessionSlot* slot = nullptr;
    for (int i = 0; i < kSessionSlots && !slot; ++i)
        if (!slots[i].session) slot = &slots[i];
    if (!slot || !MakeSession(slot, module)) return 0;
    slot->frame = frame;
    slot->programInstance = instance;
    DatabaseSession* s = slot->session;
    s->owner = frame;
    s->programInstance = instance;
    s->report.SetProgramInstance(instance);
    // Copied since a monitored session outlives this call; null becomes an empty text and longer
    // text is cut to 256 characters.
    s->arguments = arguments ? std::string(arguments).substr(0, 256) : std::string();
    if (!s->app.Connect() || !s->app.Documents(&s->documents)) {
        EndSession(slot);
        return 0;
    }
    ConnectEventHelper(s);
    s->statement.SetOwnerWindow(frame);
    s->sources.SetOwnerWindow(frame);

    switch (index) {
        case 1:
            // Null arguments open the wizard at its welcome state. With arguments the run goes
            // straight to the Drawing Monitor, unless a drawing pick is up: then the state is
            // already a final one and RunPageLoop returns without a page.
            if (!arguments) {
                s->pageState = kStateWelcome;
            } else {
                s->pageState = DrawingPickUp() ? kStateDrawingTaskDone : kStateStartMonitor;
                ReadLaunchArguments(s, s->arguments);
            }
            RunPageLoop(s, frame, &RunWizardPage);
            break;
        case 2:
            // The record the shape stands for, chosen; then the shape refreshed as Refresh Shape does.
            if (DialogBoxParamA(module, KeyCount(s) == 1 ? "SELECTONEKEY" : "SELECTTWOKEYS", frame, &SelectRecordDlgProc,
                                reinterpret_cast<LPARAM>(s)) != IDOK)
                break;
            [[fallthrough]];
        case 3:
        case 7: {
            // Made after the key dialog of case 2 has closed, so that dialog does not run under
            // the captured mouse. The braces of the case end it before the report below is shown.
            DatabaseCursor busy(module, frame);
            index == 7 ? DeleteShapeAddon(s) : RefreshShapeAddon(s);
            break;
        }
        case 4: {
            DatabaseCursor busy(module, frame);
            RefreshLinkedShapes(s, frame);
            break;
        }
        case 5: {
            DatabaseCursor busy(module, frame);
            UpdateRecordAddon(s);
            break;
        }
        case 6: {
            DatabaseCursor busy(module, frame);
            UpdatePageAddon(s);
            break;
        }
        default:
            break;
    }
    if (s->report.pending()) {
        s->report.CheckReadme(true);
        s->report.Show(frame);
    }
    // A run that started the Drawing Monitor keeps its session.
    if (slot->monitoring) return 2;
    EndSession(slot);
    return 1;
}

void ShowDatabaseAbout(HMODULE module, SHORT index) {
    ApplicationClient app;
    if (!app.Connect()) return;
    app.Release();
    const char* dialog = index == 1 ? "LINKAGEABOUT" : index == 4 ? "REFRESHVALUESABOUT" : index == 6 ? "UPDATEVALUESABOUT" : nullptr;
    if (dialog) DialogBoxParamA(module, dialog, GetActiveWindow(), &AboutProc, 0);
}

PLEXA_MODULE_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH)
        for (int i = 0; i < kSessionSlots; ++i) EndSession(&SessionSlots()[i]);
    return AddonDllMain(module, reason, reserved);
}

PLEXA_MODULE_EXPORT WORD PlexaLibMain(WORD message, WORD wParam, void* lParam) {
    const HMODULE module = AddonModule();
    // Only a cast: on load lParam is the callback itself, so the record is read only under the
    // messages that carry one.
    auto* request = static_cast<AddonRequest*>(lParam);
    switch (message) {
        case ADDON_MSG_LOAD: {
            g_odbcReady = odbc::LoadOdbc() == 1;
            auto callback = reinterpret_cast<HostCallbackFn>(lParam);
            // The first load sets the callback. A later load with the same one is accepted, a
            // different one is refused.
            if (!GetHostCallback()) SetHostCallback(callback);
            return GetHostCallback() == callback ? kAddonHostVersion : ADDON_ANS_REFUSE_LOAD;
        }
        case ADDON_MSG_UNLOAD:
            odbc::FreeOdbc();
            g_odbcReady = false;
            return 0;
        case ADDON_MSG_ENUMERATE:
            return request ? RegisterDatabaseAddons(request->sessionId, module) : ADDON_ERR_FAILED;
        case ADDON_MSG_QUERY:
            return ADDON_ANS_YES;
        case ADDON_MSG_RUN: {
            SHORT index = static_cast<SHORT>(wParam);
            // 8 to 14 are second numbers for 1 to 7: 9 runs add-on 2. The range test after it
            // keeps out 0 and, above all, -1, which would end the frame's sessions.
            if (index >= 8 && index <= 14) index = static_cast<SHORT>(index - 7);
            if (index < 1 || index > 7) return 0;
            return RunDatabaseAddon(module, index, request ? request->arguments : nullptr) == 2
                       ? ADDON_ANS_KEEP_SESSION
                       : 0;
        }
        case ADDON_MSG_ABOUT:
            if (wParam == 1 || wParam == 4 || wParam == 6) ShowDatabaseAbout(module, static_cast<SHORT>(wParam));
            return 0;
        case ADDON_MSG_OPTIONS:
            return 0;
        case ADDON_MSG_CLOSE:
            RunDatabaseAddon(module, -1, request ? request->arguments : nullptr);
            return 0;
        default:
            return ADDON_ERR_NOT_HANDLED;
    }
}
