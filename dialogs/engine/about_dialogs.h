// The About box (command 1100, layout 3001) with the system information
// program, and the Welcome dialog (layout 3002) that offers the tutorial at
// start-up through the Quick Tour command (1099).
#pragma once

#include <string>

#include "platform/types.h"

struct ActionContext;
struct QuickTourRequest;

constexpr WORD kCmdAbout = 1100;
constexpr WORD kAboutLayout = 3001;
constexpr WORD kWelcomeLayout = 3002;
constexpr int kSystemInfoButton = 998;
constexpr int kVersionNoteStatic = 99;

WORD AboutCommand(ActionContext* context, void* record);
INT_PTR AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void InitAboutDialog(HWND dialog);
// The system information program as a host path: the registry's "Path"
// under SOFTWARE\Microsoft\Shared Tools\MSInfo of the local machine, else
// the WIN.INI entry of strings 7870 (section) and 7871 (entry); only an absolute path of an
// executable file counts. Empty when there is none.
std::string FindSystemInfoProgram();

// Phase 1 (not a repeat) and phase 8 of 1099 with the welcome flag: the
// dialog over the active window; 0.
WORD ShowWelcomeDialog(ActionContext* context, QuickTourRequest* record);
// Command 1099 (Quick Tour): with the welcome flag the Welcome dialog,
// else the tutorial program started at once.
WORD QuickTourCommand(ActionContext* context, void* record);
INT_PTR WelcomeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
