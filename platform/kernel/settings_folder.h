// The per-user settings folder, which stands in for the Windows folder: it
// holds WIN.INI and, when nothing else is configured, the program's own
// initialisation file.
#pragma once

#include <string>

#include "platform/types.h"

// The user's home folder as a host path without a trailing slash: $HOME
// when it is absolute, else the user's entry, else "/".
std::string HomeFolderHostPath();

// Host path (UTF-8) of the settings folder, without a trailing slash:
// $PLEXA_WINDIR, else $XDG_CONFIG_HOME/plexa, else ~/.config/plexa. Read anew
// on every call so that a changed environment takes effect at once.
std::string SettingsFolderHostPath();

// Creates the settings folder and any missing parents (mode 0700) when it is
// not there yet. False when it cannot be made; the last error is then set.
bool EnsureSettingsFolder();

// The settings folder in Windows path form, made first when missing. Returns the length copied without
// the terminating NUL, or, when the buffer is too small, the size needed
// including it (the buffer is then left untouched); 0 on failure.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
// The system folder: SYSTEM in the Windows folder (not made here); the same
// return rules.
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
