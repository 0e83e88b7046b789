/*
 * Drives a setup run as a table-guided state machine. SetupMain resets the shared state, reads the
 * command line, prepares the information file and opens the frame; InitSetupFrame then picks a
 * step table and first step from the mode and the file's sections. RunSetupSteps runs each step
 * and uses its result to look up the next one until kStepEnd. The steps pass data to each other
 * through Run(), the file groups, the symbols and the manifest, so the resets and the preparation
 * must come before the loop.
 */
#include "setup/setupmain/setup_steps.h"

#include <cstdlib>
#include <strings.h>
#include <unistd.h>

#include "platform/ipc/instance_channel.h"
#include "platform/kernel/settings_folder.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/controls/standard_controls.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/backend.h"
#include "platform/user/windows/window.h"
#include "setup/setupmain/command_line.h"
#include "setup/setupmain/copy_step.h"
#include "setup/setupmain/desktop_entries.h"
#include "setup/setupmain/file_groups.h"
#include "setup/setupmain/inf_preparation.h"
#include "setup/setupmain/manifest.h"
#include "setup/setupmain/removal.h"
#include "setup/setupmain/settings_writes.h"
#include "setup/setupmain/setup_dialogs.h"
#include "setup/setupmain/setup_state.h"
#include "setup/setupmain/toolbar_buttons.h"
#include "setup/support/private_temp.h"
#include "setup/support/run_and_wait.h"
#include "setup/support/setup_paths.h"
#include "setup/toolkit/copy_engine.h"
#include "setup/toolkit/copy_list.h"
#include "setup/toolkit/inf_reader.h"
#include "setup/toolkit/symbols.h"

namespace {

// The steps the loop ran, in order, cleared when the loop starts; a step that ThrowSetupError runs
// directly is not recorded.
std::vector<int> g_steps;

bool FileNamed(const std::string& path, const std::string& name) {
    return strcasecmp(PathFileName(path).c_str(), name.c_str()) == 0;
}

// The dialog steps. Unattended runs press the dialogs' default buttons at
// once; without a screen to show a dialog on, nobody could answer it, and
// such a run ends as an exit from setup.
bool DialogsShown() { return Run().frame != 0; }

// Gives 2, the same result as a refused folder, so the table treats a missing screen like an exit.
int DialogUnavailable() {
    SetupMessage(0, MB_OK | MB_ICONINFORMATION, IDOK, "%s",
                 {"Setup has no screen to show its dialogs on: start it with /s1, /s2 or /s3 to install unattended."});
    return 2;
}

// A removal without dialogs has no folder to accept and goes straight on. The other runs that skip
// the dialog put the current install folder through the same checks as a typed one.
int StepWelcome() {
    if (Run().kind == SK_UNINSTALL && Run().unattended) return 0;
    if (!Run().unattended && Run().workstationUninstall != 8)
        return DialogsShown() ? WelcomeDialogStep() : DialogUnavailable();
    return AcceptInstallFolderText(0, Folder(SetupFolder::Install)) ? 0 : 2;
}

int StepInstallType() {
    SetupRun& run = Run();
    if (!run.unattended) return DialogsShown() ? InstallTypeDialogStep() : DialogUnavailable();
    SelectAllGroups();
    if (run.kind != SK_SHAPES && run.kind != SK_ADDONS) SelectDefaultItems();
    // Fixed before the kind is overwritten below: a run of kind 32 gives 3 and stays 32, while one
    // of kind 64 gives 4 and becomes 128. A refusal in either check returns 2 with the kind
    // unchanged.
    const int pressed = run.kind == SK_ALL ? 3 : 4;
    if (!AcceptInstallFolderText(0, Folder(SetupFolder::Install))) return 2;
    if (!ConfirmInstallFolder(0)) return 2;
    if (run.kind != SK_SHAPES) run.kind = pressed == 3 ? SK_ALL : SK_DEFAULTS;
    return pressed;
}

int StepFailure() {
    SetupMessage(0, MB_OK | MB_ICONINFORMATION, IDOK, "%r", {Run().kind == SK_UNINSTALL ? 809u : 304u});
    return 0;
}

int StepNotComplete() {
    const int32_t kind = Run().kind;
    SetupMessage(0, MB_OK | MB_ICONINFORMATION, IDOK, "%r",
                 {kind == SK_SHAPES ? 305u : kind == SK_UNINSTALL ? 808u : 306u});
    return 0;
}

int StepFinal() {
    const SetupRun& run = Run();
    // A file in use is replaced at once, so nothing waits for a restart.
    const UINT id = run.kind == SK_UNINSTALL ? 807 : IsMode("NETWORK") ? 315 : run.kind == SK_ADMIN ? 308 : 307;
    SetupMessage(0, MB_OK | MB_ICONINFORMATION, IDOK, "%r", {id});
    return 0;
}

// The result is 0 on both paths, so the table cannot tell whether the backup was made; a nonzero
// early update skips it.
int StepEarlyUpdates() {
    if (UpdateFilesEarly()) return 0;
    BackupTemplatesAndStencils();
    return 0;
}

// An administrative run offers no choice of items: every group is selected, aimed at the install
// folder, and its item list dropped.
int StepAdminPreparation() {
    SetDecompMode(0);
    for (int g = 0; g < kFileGroups; ++g) {
        Group(g).selected = 1;
        Group(g).folder = SetupFolder::Install;
        DropItemList(g);
    }
    return 0;
}

int StepSettingsAndFirstRun() {
    // Paths and manifest are written before the first early return, so network runs get them too,
    // although they never start the program.
    WriteIniPaths();
    SaveManifest();
    if (IsMode("NETWORK")) return 0;
    const std::string program = SetupHostPath(JoinPath(Folder(SetupFolder::Install), Run().mainProgram));
    // The program must be executable and listed in group 1. The index test has to stay ahead of
    // the subscript below, which repeats the same lookup and would turn a negative result into a
    // huge index.
    if (program.empty() || access(program.c_str(), X_OK) != 0 || FindItemByFileName(Run().mainProgram, 1) < 0) return 0;
    const InfSection* s = FindInfSection(CurrentInf(), Group(1).section);
    const std::string& key = s->lines[static_cast<size_t>(FindItemByFileName(Run().mainProgram, 1))].key;
    // An older installed copy is not started, but only when the information file gives a version
    // to compare with; with that field empty the program runs regardless.
    if (IsInstalledOlder(program, 1, key) && !GetInfSectionKeyField(Group(1).section, key, INF_FIELD_VERSION).empty())
        return 0;
    ShowWaitBox(SetupString(746));
    // The installed program registers itself (" /s") in its own folder.
    RunAndWait(0, {program, "/s"}, 1, SetupHostPath(Folder(SetupFolder::Install)));
    CloseWaitBox();
    // The shape database is a library: there is no utility to start.
    return 0;
}

int StepNothing() { return 0; }

LRESULT SetupFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The frame that owns the dialogs, over the whole screen, on the desktop's
// display; 0 when there is none to show it on.
HWND OpenSetupFrame() {
    // A 0 from here reaches Run().frame and makes DialogsShown false, which turns every dialog
    // step into DialogUnavailable. The title set below is provisional: InitSetupFrame replaces it
    // once the mode has chosen the run's own.
    InstallWindowDrawing();
    if (CurrentBackend() != Backend::Sdl || !StartSdlBackend()) return 0;
    InstallStandardControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = SetupFrameProc;
    wc.lpszClassName = "PlexaSetupFrame";
    RegisterClassA(&wc);
    HWND frame = CreateWindowExA(0, "PlexaSetupFrame", SetupString(40).c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0, 0, nullptr);
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    return frame;
}

}  // namespace

int RunStep(int step) {
    switch (step) {
        case 1: return StepWelcome();
        case 2: return StepInstallType();
        case 3: case 4: case 5: case 12: case 13: case 22: case 23: case 24: {
            // One test covers all the steps that can only be answered on screen. Unattended runs
            // never open a frame, so they would end here with 2 as well.
            if (!DialogsShown()) return DialogUnavailable();
            if (step == 3) return CustomOptionsDialogStep();
            if (step == 22) return DirectoryDialogStep();
            // Maps the step to its file group, for example step 12 to group 5; step 24 is the one
            // left for group 1.
            const int group = step == 4 ? 2 : step == 5 ? 3 : step == 12 ? 5 : step == 13 ? 6 : step == 23 ? 10 : 1;
            return ItemListDialogStep(group);
        }
        case 6: SelectAllGroups(); return 0;
        case 7: SelectDefaultItems(); return 0;
        case 8: return CopySelectedFiles();
        case 9: return StepFailure();
        case 10: return StepNotComplete();
        case 11: return StepFinal();
        case 14: return StepEarlyUpdates();
        case 15: return StepAdminPreparation();
        case 18: return CreateProgramIcons();
        case 19: return AddToolbarButtons();
        case 21: return StepSettingsAndFirstRun();
        case 25: return RemoveIconsAndFiles();
        case 26: return RemoveListedFiles();
        case 27: return OfferSpellingEngine();
        // Numbers without a case, such as 16, 17 and 20, give result 0, so the table simply moves
        // on.
        default: return StepNothing();
    }
}

const std::vector<int>& StepsRun() { return g_steps; }

// Any nonzero result stops the run before its first step. The message depends on the run's kind,
// so InitSetupFrame must have set that first.
int CheckProgramRunning() {
    if (IsMode("ADMIN") || IsMode("NETWORK")) return 0;
    // A copy of the program runs here when its frame is found, or when a
    // copy of this user on this display answers on the copies' channel.
    if (FindWindowA("PLEXAA", nullptr) || IpcSendToCopies(kIpcFileQuery, 0, "", nullptr, nullptr) > 0) {
        SetupMessage(0, MB_OK | MB_ICONSTOP, IDOK, "%r", {Run().kind == SK_UNINSTALL ? 812u : 55u});
        return 2;
    }
    return 0;
}

void InitSetupFrame(StepStart* start) {
    SetupRun& run = Run();
    // Opened first because the section lookups below read the current information file.
    FOpenInf(GetSetupInfPath().c_str());
    PrepareLongNameList();
    if (IsMode("ADMIN")) {
        run.kind = SK_ADMIN;
        *start = {StepTable::Admin, 1};
        run.title = SetupString(301);
    } else if (IsMode("WKSTA")) {
        run.kind = SK_WORKSTATION;
        *start = {StepTable::Workstation, 1};
        run.title = SetupString(325);
        SetSymbolValue("STF_READONLY", "");
        SetupWorkstationFolders();
        SystemFilesNeedUpdate();
    } else if (IsMode("UNINSTALL")) {
        run.kind = SK_UNINSTALL;
        // Removal goes by the manifest of the setup folder it was started
        // from, which names D; without one nothing is removed. A
        // workstation's removal deletes only its own settings files.
        const bool manifest = LoadRemovalManifest(
            run.workstationUninstall == 8 ? SettingsFolderHostPath() : GetSymbolValue("STF_SRCDIR"));
        SetupInstallFolders();
        run.title = SetupString(800);
        for (int g = 0; g < kFileGroups; ++g) Group(g).selected = 0;
        // Begins empty for each removal; FinishSetup removes the symbol again.
        SetSymbolList("DOOM", {});
        *start = {StepTable::Uninstall, manifest ? 1 : 9};
    } else {
        SetupInstallFolders();
        if (IsMode("NETWORK")) run.title = SetupString(324);
        // Only groups whose section exists in the information file start selected; the tests below
        // rely on this to recognise the package.
        for (int g = 0; g < kFileGroups; ++g) Group(g).selected = InfHasSection(Group(g).section) ? 1 : 0;
        const InfSection* program = FindInfSection(CurrentInf(), Group(1).section);
        bool hasMain = false;
        if (program)
            for (const InfLine& l : program->lines) hasMain = hasMain || FileNamed(InfLineField(l, 1), run.mainProgram);
        // The order decides the package type: a file that lists the main program is a normal
        // install even if groups 3 or 6 are present too. With none of the three, the run starts at
        // step 9, the failure message.
        if (hasMain) {
            *start = {StepTable::Normal, IsMode("NETWORK") ? 1 : 2};
            if (IsMode("NETWORK"))
                Folder(SetupFolder::SystemFiles) = JoinPath(Folder(SetupFolder::Install), SetupString(117));
        } else if (Group(3).selected) {
            run.kind = SK_SHAPES;
            *start = {StepTable::Shapes, 1};
            Group(0).selected = 0;
        } else if (Group(6).selected) {
            run.kind = SK_ADDONS;
            *start = {StepTable::Addons, 1};
            Group(0).selected = 0;
        } else {
            SetupMessage(0, MB_OK | MB_ICONINFORMATION, IDOK, "%r", {47u});
            *start = {StepTable::Normal, 9};
        }
    }
    if (run.frame) SetWindowTextA(run.frame, run.title.c_str());
}

int RunSetupSteps() {
    g_steps.clear();
    // Start value for the directory dialog's origin, so an earlier run's value does not carry
    // over.
    DirectoryOrigin() = 2;
    StepStart start;
    InitSetupFrame(&start);
    int step = CheckProgramRunning() ? kStepEnd : start.step;
    const uint8_t* table = GetStepTable(start.table);
    while (step != kStepEnd) {
        g_steps.push_back(step);
        int result = RunStep(step);
        // Keeps the lookup inside the step's row. Each step owns kStepResults consecutive entries,
        // so a result of -1 from step 5 reads entry 5 * kStepResults + 2.
        if (result < 0 || result >= kStepResults) result = 2;
        // Saved after every step because ThrowSetupError, which can end the process during a later
        // one, does not save it.
        SaveManifest();
        step = table[step * kStepResults + result];
    }
    FinishSetup();
    return 0;
}

void FinishSetup() {
    if (IsMode("UNINSTALL")) RemoveSymbol("DOOM");
    // The prepared information file lives in the run's private folder.
    const std::string inf = GetSymbolValue("STF_SRCINFPATH");
    const std::string& temp = SetupPrivateTempFolder();
    // Deletes the information file only when it lies in the private folder. Without the empty test
    // the prefix would be just "/" and match any absolute path; the added slash keeps "/tmp/ab/x"
    // from matching "/tmp/a".
    if (!temp.empty() && inf.rfind(temp + "/", 0) == 0) unlink(inf.c_str());
}

// Must follow FinishSetup, which still needs the private folder's path and the file in it.
void CleanupSetup() {
    CloseInf();
    ResetCopyList();
    RemoveSetupPrivateTempFolder();
}

// Codes other than 1024 and 1025 end without a message. The process status is 0 whatever the code,
// so a caller cannot read the failure from it.
void ThrowSetupError(int code) {
    if (code == 1024) RunStep(9);
    if (code == 1025) RunStep(10);
    FinishSetup();
    CleanupSetup();
    std::exit(0);
}

int SetupMain(const std::vector<std::string>& arguments) {
    // The resets come before the command line is parsed, since they would wipe the switches and
    // symbols it sets.
    ResetSetupRun();
    ResetManifest();
    ResetRemoval();
    ResetUpdateState();
    ParseSetupCommandLine(arguments);
    if (CheckWindowsVersion() != 0) {
        SetupMessage(0, MB_OK | MB_ICONINFORMATION, IDOK, "%r%r", {36u, 37u});
        CleanupSetup();
        return 6;
    }
    SelectPlatformFiles();
    if (!IsMode("ADMIN")) PrepareSetupInfo();
    HWND frame = 0;
    // Set before the steps run, because they look at Run().frame to decide whether dialogs can be
    // shown.
    if (!Run().unattended) Run().frame = frame = OpenSetupFrame();
    RunSetupSteps();
    if (frame) {
        // The window goes before the backend that displays it is stopped.
        DestroyWindow(frame);
        StopSdlBackend();
    }
    CleanupSetup();
    return 0;
}
