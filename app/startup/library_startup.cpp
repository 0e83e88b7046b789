/*
 * Starts the program in numbered stages and shuts it down again. InitInstance brings up OLE as
 * stage 1, then runs stages 2 to 11, which build the application chain and broadcast start-up
 * steps along it. An error at any point unwinds the stages completed so far, and ExitInstance does
 * the matching work after a successful start. Both paths pass the one g_record to the stage
 * functions, and the oleInitialised flag keeps OLE from being uninitialised twice.
 */
#include "app/startup/library_startup.h"

#include "core/base/app_control_block.h"
#include "core/settings/settings.h"
#include "platform/com/com_init.h"
#include "platform/controls/standard_controls.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/kernel/profile.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/windows/frame_window.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/shell_services.h"
#include "shell/commands/startup_alerts.h"
#include "shell/commands/startup_commands.h"
#include "shell/documents/transfer_formats.h"

namespace {

const ModuleCreator* g_testTable = nullptr;
DWORD (*g_oleBuild)() = &OleBuildVersion;
bool g_started = false;
StartupRecord g_record{};
ModuleCreator g_table[kModuleCount + 1];

// Indexed by stage. RunStage handles 2, 4 and 11 itself, so their entries are not read;
// EnterInstance sends the step of stage 4.
constexpr DWORD kStageSteps[12] = {0, 0, 0, kMsgStartupAfterModules, kMsgStartupRegister, kMsgStartupStoreAndQueue,
                                   kMsgStartupUnclaimed, kMsgStartupFrame, kMsgStartupFormats,
                                   kMsgStartupCommandTables, kMsgStartupTimer, 0};

WORD RunStage(StartupRecord* record, int stage) {
    switch (stage) {
    case 2: return CreateModuleObjects(record);
    case 4: return EnterInstance(record);
    case 11: return 0;
    default: return BroadcastStep(record, kStageSteps[stage]);
    }
}

}  // namespace

void SetStartupModuleTable(const ModuleCreator* table) { g_testTable = table; }
void SetOleBuildVersionSource(DWORD (*source)()) { g_oleBuild = source ? source : &OleBuildVersion; }

// The major version is the high word: 23.639 and 24.0 pass, 23.638 does not.
bool IsOleBuildAccepted(DWORD v) {
    const WORD major = HIWORD(v), minor = LOWORD(v);
    return major > 23 || (major == 23 && minor >= 639);
}

WORD BroadcastStep(StartupRecord* record, DWORD step) { return SendObjectMessage(kApplicationChain, step, &record->zero); }

WORD CallModuleTable(StartupRecord* record, const ModuleCreator* table) {
    (void)record;
    // A null entry ends the table, which is why g_table has one slot more than kModuleCount. When
    // a creator fails, the nodes already pushed stay on the chain for CreateModuleObjects to
    // destroy.
    for (const ModuleCreator* c = table; c && *c; ++c) {
        HandlerNode* node = (*c)(0);
        if (!node) return kModuleTableEnd;
        PushHandlerNode(kApplicationChain, node);
    }
    return 0;
}

WORD CreateModuleObjects(StartupRecord* record) {
    SetHandlerChain(kApplicationChain, nullptr);
    WORD e = CallModuleTable(record, record->table);
    if (e) {
        // A failed stage 2 must clean up here, because InitInstance calls UndoInitStages only once
        // stage 2 has completed.
        BroadcastStep(record, kMsgDestroyChain);
        SetHandlerChain(kApplicationChain, nullptr);
    }
    return e;
}

WORD EnterInstance(StartupRecord* record) {
    WORD old = App().instanceCount++;
    if (old == 0 || old == 0xFFFF) return BroadcastStep(record, kMsgStartupRegister);
    return 0;
}

WORD LeaveInstance(StartupRecord* record) {
    ApplicationState& a = App();
    if (a.oleInitialised) {
        OleUninitialize();
        // Cleared at once, so the later OLE checks in InitInstance and ExitInstance skip a second
        // OleUninitialize.
        a.oleInitialised = false;
    }
    if (a.instanceCount) --a.instanceCount;
    return a.instanceCount == 0 ? BroadcastStep(record, kMsgLastInstance) : 0;
}

// Stage 11 has nothing to undo, so 11 starts at 10. If stage 7 fails, lastDone is 6: 2015 is sent,
// then kMsgShutdownQueue, LeaveInstance runs, then kMsgShutdownLast, and the chain is destroyed.
// Results of the undo steps are ignored, so one that fails does not stop the rest.
WORD UndoInitStages(StartupRecord* record, int lastDone, WORD error) {
    static const DWORD kUndo[11] = {0, 0, 0, kMsgShutdownLast, 0, kMsgShutdownQueue, 2015, 2014, 2013,
                                    kMsgShutdownUndoStack, kMsgShutdownFirst};
    for (int stage = lastDone > 10 ? 10 : lastDone; stage >= 2; --stage) {
        if (stage == 4) {
            LeaveInstance(record);
        } else if (stage == 2) {
            BroadcastStep(record, kMsgDestroyChain);
            SetHandlerChain(kApplicationChain, nullptr);
        } else {
            BroadcastStep(record, kUndo[stage]);
        }
    }
    return error;
}

void ShowStartupError(WORD error) {
    const DWORD bits = App().switches.bits;
    // The two quiet endings need their switch set; 207 is quiet without one.
    const bool silent = (error == kErrSilentEnd && (bits & kSwitchSilent)) ||
                        (error == kErrUnattendedEnd && (bits & kSwitchUnattended)) || error == 207;
    if (!silent && error != App().shownError) {
        char text[256];
        // The test keeps the string id within 16 bits: with a base of 25000, errors up to 40535
        // may have their own text. Larger ones, such as kModuleTableEnd, get the general message
        // with the number.
        if (error <= 65535 - kStartupErrorStrings && LoadShellString(kStartupErrorStrings + error, text, sizeof text) > 0)
            ShowAlertText(text);
        else
            AlertByStringId(kStrStartupFailed, static_cast<unsigned>(error));
    }
    App().shownError = 0;
    ClearErrorTrace();
}

WORD InitInstance(const char* commandLine, int showCommand) {
    InstallWindowDrawing();  // windows get their pixels, frames and carets
    InstallStandardControls();
    ApplicationState& a = App();
    a.commandLine = commandLine ? commandLine : "";
    a.showCommand = showCommand;
    a.applicationActive = true;
    a.screenUpdating = true;
    a.mail = GetProfileIntA("Mail", "CMC", 0) != 0 || GetProfileIntA("Mail", "MAPI", 0) != 0;

    if (g_testTable) {
        g_record.table = g_testTable;
    } else {
        BuildModuleTable(g_table);
        g_record.table = g_table;
    }
    g_record.zero = 0;
    g_record.zero2 = 0;
    CreateErrorTrace();

    WORD error = 0;
    int done = 0;
    // The build is checked before OleInitialize, so a refused one leaves nothing to undo.
    if (!IsOleBuildAccepted(g_oleBuild())) {
        error = ReportError(kErrOldOle, nullptr, 800);
    } else {
        HRESULT hr = OleInitialize(nullptr);
        if (FAILED(hr)) error = ReportError(hr == E_OUTOFMEMORY ? kErrOutOfMemory : kErrOldOle, nullptr, 801);
    }
    if (!error) {
        done = 1;
        a.oleInitialised = true;
        ReadProgramSettings();
        ReadKeyboardType();
        ScanStartupSwitches(a.commandLine.c_str());
        for (int stage = 2; stage <= 11 && !error; ++stage) {
            error = RunStage(&g_record, stage);
            // Advances only on success, so the undo begins at the stage before the failed one.
            if (!error) done = stage;
        }
    }
    // These run with all stages complete, so an error from either unwinds everything.
    if (!error) error = RunFirstTimeTour(a.commandLine.c_str());
    if (!error) error = ProcessCommandLine(a.commandLine.c_str());
    if (!error) {
        g_started = true;
        a.instanceStarted = true;
        // An embedded start hides its frame, and a print-and-quit run does not show one.
        if (a.switches.embedding) {
            if (a.frameWindow) ShowWindow(a.frameWindow, SW_HIDE);
        } else if (!a.printAndQuit) {
            ShowFrameWindow(a.showCommand);
        }
        return 0;
    }
    if (done >= 2) UndoInitStages(&g_record, done, error);
    FreeTransferFormats();
    ShowStartupError(error);
    // Still needed when start-up failed before stage 4 completed, since LeaveInstance was not
    // reached then.
    if (a.oleInitialised) {
        OleUninitialize();
        a.oleInitialised = false;
    }
    return error;
}

bool IsInstanceStarted() { return g_started; }

WORD ExitInstance() {
    // Makes a second call, or one after a failed start, do nothing.
    if (!g_started) return 0;
    g_started = false;
    App().instanceStarted = false;
    // The same order in which UndoInitStages takes stages 10 down to 5; the calls below follow
    // with 4, 3 and 2.
    for (DWORD step : {kMsgShutdownFirst, kMsgShutdownUndoStack, DWORD(2013), DWORD(2014), DWORD(2015), kMsgShutdownQueue})
        BroadcastStep(&g_record, step);
    LeaveInstance(&g_record);
    BroadcastStep(&g_record, kMsgShutdownLast);
    BroadcastStep(&g_record, kMsgDestroyChain);
    SetHandlerChain(kApplicationChain, nullptr);
    SaveIniSettings();
    FreeIniSectionLists();
    if (App().oleInitialised) {
        OleUninitialize();
        App().oleInitialised = false;
    }
    FreeTransferFormats();
    return 0;
}
