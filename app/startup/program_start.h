// The executable's start: edition resources, the platform check, the
// hand-off of a lone file name to a running copy, the splash window, the
// floating-point alert, the library's instance, the message loop and the
// way out.
#pragma once

#include <string>

#include "dialogs/engine/splash_exports.h"
#include "platform/types.h"

constexpr UINT kStrPlatformRefused = 4040;
constexpr UINT kStrFloatFault = 4043;
constexpr UINT kStrNeedsDisplay = 4045;
constexpr UINT kStrUsage = 4038;
constexpr UINT kStrUnknownSwitch = 4039;
constexpr UINT kStrSwitchIsFile = 4048;
constexpr UINT kStrNoLogo = 5103;
constexpr UINT kSplashBitmap = 2000;

// Platform letters of the packed version.
constexpr BYTE kPlatformNt = 'n';
constexpr BYTE kPlatformWin32s = 'd';
constexpr BYTE kPlatformWin95 = 'x';

// Packs a system version word (major in the low byte, minor in the next,
// bit 31 clear for NT).
DWORD PackPlatformVersion(DWORD versionWord);
DWORD GetPlatformVersion();
// True when the platform is refused (the alert has been shown).
bool CheckPlatformVersion(DWORD packed);
bool OfferFileToRunningInstance(const char* commandLine);

void ShowSplash(HINSTANCE instance, const char* commandLine);
LRESULT SplashDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The floating-point alert: the first FPEAlertCount faults show string 4043;
// the code given to the faulting computation (subcode - 126).
WORD NoteFloatingPointFault(int subcode);

// What the run does before and after the library's instance: the edition
// library, the program's strings and observers, the module creators; and
// their end. A test that starts the program in its own process calls these
// around InitInstance and ExitInstance.
void PrepareProgram(HINSTANCE instance, HINSTANCE previous);
void FinishProgram();

// The whole run, from the command line made from the arguments; the exit code.
int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);
// main's part: the command line from argv (paths absolute, names quoted),
// then WinMain.
int RunProgram(int argc, char** argv);
