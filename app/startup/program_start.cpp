/*
 * Takes the program from its arguments to its exit code. RunProgram turns the arguments into one
 * command line. WinMain prepares the library, then ends early for a usage request, a refused
 * platform, a file taken by a running copy, or a start that needs a display and has none.
 * Otherwise it starts the desktop, shows the splash and enters the message loop once InitInstance
 * returns 0. PrepareProgram has to come before the alerts, because it registers the string
 * services, and FinishProgram closes both ways out of WinMain.
 */
#include "app/startup/program_start.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup/application_module.h"
#include "app/startup/library_startup.h"
#include "app/startup/message_loop.h"
#include "ole/objects/application_object.h"
#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "formula/functions/program_errors.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/kernel/system.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/user/windows/backend.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/commands/command_line.h"
#include "shell/documents/copy_protocol.h"
#include "shell/windows/frame_window.h"
#include "shell/shell_services.h"
#include "shell/commands/startup_alerts.h"
#include "shell/commands/startup_commands.h"

namespace {

constexpr char kSplashClass[] = "COPYRIGHT";
WORD g_floatFaults = 0;
// Arguments taken as switches that are also names of files here.
std::vector<std::string> g_switchFiles;

// Without a screen (none found, or PLEXA_BACKEND=headless), windows would
// open on nobody's screen: a start that would do nothing else ends.
// Printing, embedding, Automation and the silent switches need no window.
bool OnlyWindowsWithoutDisplay(const char* commandLine) {
    if (!HeadlessForWantOfDisplay() && CurrentBackend() != Backend::Headless) return false;
    const StartupSwitches s = ScanStartupSwitchWords(commandLine);
    if (s.embedding || s.automation || (s.bits & (kSwitchSilent | kSwitchUnattended))) return false;
    return !ParseCommandLine(commandLine).printAndQuit;
}

// The edition library's text wins; the program's own resources serve when there is no edition or
// it lacks the string. A failure comes back as 0, never as a negative length.
int LoadProgramString(UINT id, char* buffer, int size) {
    int n = 0;
    if (rsvd_appcb.EditionLibrary) n = LoadResString(rsvd_appcb.EditionLibrary, id, buffer, size);
    if (n <= 0 && rsvd_appcb.ResourceModule) n = LoadResString(rsvd_appcb.ResourceModule, id, buffer, size);
    return n > 0 ? n : 0;
}
const StringServices kProgramStrings = {&LoadProgramString};

// Floating-point traps stay masked; a guarded computation's fault reaches
// here when the guard maps it to its code.
void OnFloatFault(WORD code) { NoteFloatingPointFault(code + 126); }

// Real windows when the backend chosen is SDL; the headless desktop stays
// when SDL cannot open the display. True when the SDL desktop started.
bool StartDesktop() {
    // Installed before the backend is looked at, so the headless desktop gets window drawing too.
    InstallWindowDrawing();
    if (CurrentBackend() != Backend::Sdl) return false;
    if (StartSdlBackend()) return true;
    std::fprintf(stderr, "PLEXA: the display could not be opened; no window will be shown\n");
    return false;
}

// WinMain calls ExitInstance again after the loop ends, so ExitInstance has to stand a second
// call.
void EndSession() {
    ExitInstance();
    PostQuitMessage(0);
}

}  // namespace

// Major and minor change places: NT 3.51 arrives as 0x3303 and leaves as 0x6E0333, with the letter
// 'n' (0x6E) in the third byte.
DWORD PackPlatformVersion(DWORD v) {
    const BYTE major = static_cast<BYTE>(v & 0xFF);
    const BYTE minor = static_cast<BYTE>((v >> 8) & 0xFF);
    // With bit 31 set the major number decides: 0x80000004 has major 4 and becomes 0x780400, while
    // a major below 4 gets the Win32s letter.
    const BYTE letter = !(v & 0x80000000u) ? kPlatformNt : major < 4 ? kPlatformWin32s : kPlatformWin95;
    return minor | (static_cast<DWORD>(major) << 8) | (static_cast<DWORD>(letter) << 16);
}

DWORD GetPlatformVersion() { return PackPlatformVersion(GetVersion()); }

bool CheckPlatformVersion(DWORD packed) {
    const BYTE minor = packed & 0xFF, major = (packed >> 8) & 0xFF, letter = (packed >> 16) & 0xFF;
    // NT passes from 3.51 on, so 0x6E0332 (3.50) is refused. The Win95 letter passes with any
    // number, and the Win32s letter never does.
    const bool ok = (letter == kPlatformNt && (major > 3 || (major == 3 && minor >= 51))) || letter == kPlatformWin95;
    if (!ok) AlertByStringId(kStrPlatformRefused);
    return !ok;
}

bool OfferFileToRunningInstance(const char* commandLine) {
    std::string name;
    if (!ScanHandOffName(commandLine, &name)) return false;
    // Only a result of 1 means the running copy took the file; after any other, this copy carries
    // on with its own start.
    return HandOffToRunningInstance(name.c_str()) == 1;
}

LRESULT SplashDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG || message == WM_CREATE) return message == WM_INITDIALOG ? TRUE : 0;
    if (message == WM_ERASEBKGND)
        return rsvd_appcb.ResourceModule && App().splashBitmapOn ? ShowSplashBitmap(false, window, nullptr, nullptr, kSplashBitmap) : FALSE;
    // Creation goes on only if WM_NCCREATE gets TRUE; FALSE would make CreateWindowExA return 0.
    if (message == WM_NCCREATE) return TRUE;
    // WM_PAINT needs the default handling, which validates the window; left unanswered, it would
    // be generated again and again.
    return message == WM_CLOSE || message == WM_PAINT ? DefWindowProcA(window, message, wParam, lParam) : FALSE;
}

void ShowSplash(HINSTANCE instance, const char* commandLine) {
    ApplicationState& a = App();
    // Set before the window exists, since SplashDialogProc draws the bitmap only while this is on.
    a.splashBitmapOn = 1;
    char nologo[32];
    if (LoadProgramString(kStrNoLogo, nologo, sizeof nologo) > 0 &&
        (HasSwitchWord(commandLine, nologo) || HasSwitchWord(commandLine, "embedding"))) {
        a.splashBitmapOn = 0;
        a.splashTick = 0;
        return;
    }
    a.splashRequested = true;
    WNDCLASSA cls{};
    cls.lpfnWndProc = &SplashDialogProc;
    cls.hInstance = instance;
    cls.lpszClassName = kSplashClass;
    WNDCLASSA existing{};
    // Registering a class name twice fails, so a class left by an earlier call is reused.
    if (!GetClassInfoA(instance, kSplashClass, &existing)) RegisterClassA(&cls);
    // Made one pixel in size, because the bitmap's measurements are known only after the call
    // below.
    a.splashWindow = CreateWindowExA(0, kSplashClass, nullptr, WS_POPUP, 0, 0, 1, 1, 0, 0, instance, nullptr);
    if (a.splashWindow) {
        int w = 0, h = 0;
        if (ShowSplashBitmap(true, a.splashWindow, &w, &h, kSplashBitmap)) {
            // Centred on the screen the desktop has.
            const int width = w + 2, height = h + 2;
            // A 400 by 300 bitmap gives a 402 by 302 window, placed at (311, 233) on a 1024 by 768
            // screen.
            MoveWindow(a.splashWindow, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                       (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, FALSE);
        }
        ShowWindow(a.splashWindow, SW_SHOW);
        UpdateWindow(a.splashWindow);
        SendMessageA(a.splashWindow, WM_ERASEBKGND, 0, 0);
        // The desktop shows what was painted when the thread waits, and the
        // start-up does not wait until the message loop takes the splash
        // down: it is shown now.
        if (Desktop().Present) Desktop().Present();
    }
    a.splashTick = GetTickCount();
}

WORD NoteFloatingPointFault(int subcode) {
    const WORD earlier = g_floatFaults++;
    // The count before this fault is compared: with FPEAlertCount 2, the faults that find 0 and 1
    // alert and the third is silent.
    if (earlier < static_cast<WORD>(rsvd_appcb.FPEAlertCount)) AlertByStringId(kStrFloatFault);
    // Undoes the offset OnFloatFault adds: code 5 comes in as 131 and goes back as 5.
    return static_cast<WORD>(subcode - 126);
}

void PrepareProgram(HINSTANCE instance, HINSTANCE previous) {
    InitApplicationObject();  // made once: WinMain's first call has made it already
    KeepLargeBlocksInHeap();
    SetErrorMode(SEM_FAILCRITICALERRORS);
    InstallSessionEndSignals();
    rsvd_appcb.PrevInstance = previous;
    // Records the modules and loads the edition library (0 when none).
    LoadEditionLibrary();
    // RunProgram passes 0, which leaves the ProgramInstance already recorded in place.
    if (instance) rsvd_appcb.ProgramInstance = instance;
    RegisterStringServices(&kProgramStrings);
    SetSplashRemover(&RemoveSplash);
    SetEndSessionHandler(&EndSession);
    SetProgramErrorObserver(&OnFloatFault);
    RegisterLibraryModules();
}

void FinishProgram() {
    FreeEditionLibrary();
    // Cleared so that LoadProgramString falls back to the program's resources instead of using a
    // freed library.
    rsvd_appcb.EditionLibrary = 0;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand) {
    InitApplicationObject();  // the executable's first call into the library
    PrepareProgram(instance, previous);
    if (AsksForUsage(commandLine)) {
        char usage[1024];
        if (LoadProgramString(kStrUsage, usage, sizeof usage) > 0) std::fputs(usage, stdout);
        FinishProgram();
        return 0;
    }
    for (const std::string& name : g_switchFiles) AlertByStringId(kStrSwitchIsFile, name.c_str(), name.c_str());
    // Stands for every ending that does not set it: refused platform, no display, or a failed
    // InitInstance.
    int code = 1;
    const DWORD packed = GetPlatformVersion();
    if (!CheckPlatformVersion(packed)) {
        App().platformVersion = packed;
        // Tried before the display check, so a copy without a screen can still pass its file on.
        if (OfferFileToRunningInstance(commandLine)) {
            code = 0;  // the running copy has the file: done
        } else if (OnlyWindowsWithoutDisplay(commandLine)) {
            const std::string unknown = FirstUnknownSwitch(commandLine);
            if (!unknown.empty()) AlertByStringId(kStrUnknownSwitch, unknown.c_str());
            AlertByStringId(kStrNeedsDisplay);
        } else {
            const bool desktop = StartDesktop();
            if (!HasNoSplashSwitch(commandLine)) ShowSplash(rsvd_appcb.ProgramInstance, commandLine);
            const WORD e = InitInstance(commandLine, showCommand);
            if (e == 0) {
                code = RunMessageLoop();
                // The code and its switch must agree; either one alone leaves the run a failure.
                // ExitInstance is not called here, as InitInstance undoes its own stages when it
                // fails.
                ExitInstance();
            } else if ((e == kErrSilentEnd && (App().switches.bits & kSwitchSilent)) ||
                       (e == kErrUnattendedEnd && (App().switches.bits & kSwitchUnattended))) {
                code = 0;  // "s" and "u" end the run here, as asked
            }
            // Also reached when InitInstance fails before any loop could take the splash down, and
            // done while the SDL backend is still running.
            RemoveSplash();
            if (desktop) StopSdlBackend();
        }
    }
    FinishProgram();
    return code;
}

int RunProgram(int argc, char** argv) {
    char cwd[4096];
    std::string line, refused;
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
    if (!BuildCommandLine(argc, argv, cwd, &line, &refused, &g_switchFiles)) {
        // Written straight to stderr, since the string services are registered only later, in
        // WinMain.
        std::fprintf(stderr, "PLEXA: a file name holding a double quote cannot be opened: %s\n", refused.c_str());
        return 1;
    }
    return WinMain(0, 0, line.c_str(), 1);
}
