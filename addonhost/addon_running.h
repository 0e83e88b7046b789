// Running add-ons: run, about and options of an add-on, whether it can run
// now, add-on programs started as processes, the built-in library, and the
// boxes of add-on services.
#pragma once

#include "addonhost/addon_protocol.h"

constexpr WORD kAddonRun = 0;
constexpr WORD kAddonAbout = 1;
constexpr WORD kAddonOptions = 2;

void RunAddon(WORD index, WORD action, const char* arguments, DWORD callerValue, WORD* sessionId);
// An add-on found by name; a name that finds none is started as a program
// only when it is the full path of a program inside the add-on folders (else
// 3121 is shown). The error code of what was refused.
WORD RunAddonByName(const char* name, WORD action, const char* arguments, DWORD callerValue, WORD* sessionId);
bool IsAddonEnabled(WORD index, WORD action);
WORD InvokeAddonAction(WORD index, WORD action, bool prepareAutomation, const char* arguments, DWORD callerValue,
                       WORD* sessionId);
// The program gets {path, "/plexa=N", the arguments as one argument when
// there are any} and starts in its own folder.
void StartExeAddon(const char* path, WORD action, const char* arguments);
WORD RunBuiltinAddon(HMODULE handle, PlexaLibMainFn entry, WORD number, bool prepareAutomation, const char* arguments,
                     DWORD callerValue, WORD* sessionId);

void ShowAddonError(WORD code);
int AddonMessageBox(WORD style, const char* text, WORD textCode, const char* caption);
