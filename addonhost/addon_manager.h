// The add-on manager: finding add-on programs and libraries in the add-on
// folders, loading libraries and asking them for their add-ons, the lists
// and names of the add-ons, finding one by name, and commands bound to
// add-ons.
#pragma once

#include <string>

#include "addonhost/addon_protocol.h"

bool IsAddonManagerReady();
// Mode 2 also scans the add-on folders.
WORD SetUpAddonManager(WORD mode);
void ShutDownAddonManager();

// list: ';'-separated folders, null for AddonsPath. Without a list and
// without force nothing happens once the folders have been scanned.
WORD ScanAddonFolders(const char* list, DWORD startup, bool force);
WORD ScanExeAddons(const char* pattern, DWORD startup);
WORD ScanLibraryAddons(const char* pattern);
// A library file (path) or the built-in library (handle and entry).
WORD EnumerateAddonFile(HMODULE handle, const char* path, PlexaLibMainFn entry, const char* entryName, bool* loaded);
// One file by name (looked for in the AddonsPath folders) or by a path that
// lies inside the add-on folders; 3121 for any other path.
WORD LoadAddonLibrary(const char* path, DWORD startup, bool* loaded);

WORD RegisterAddonRecord(WORD moduleId, const AddonRecord* record);
WORD UnregisterAddon(WORD moduleId, WORD number);

WORD GetFirstAddon(WORD setupMode, bool startupOnly, bool excludeHidden, bool namedOnly);
WORD GetNextAddon(WORD index, bool startupOnly, bool excludeHidden, bool namedOnly);
bool IsValidAddonIndex(WORD index);
// 1 an add-on of a library, 2 an add-on program, 0 none.
WORD GetAddonEntryKind(WORD index);
int GetAddonNameLength(WORD index);
int GetAddonName(WORD index, char* buffer, int size);
WORD FindAddonByName(const char* text);

// Binds (index) or unbinds (InvalidAddonIndex) a command; with install the
// command's handler runs the bound add-on.
WORD SetAddonCommand(WORD command, WORD index, bool install);
WORD GetAddonOfCommand(WORD command);
bool IsAddonFolderScanned();
inline WORD NullAddonNumber() { return 0; }

// A path with a drive or a root ("\\", "/"); the extension of a path's file
// name (after its last "."), empty when it has none.
bool IsRootedPath(const char* path);
std::string PathExtension(const std::string& path);

// The host path of a Windows path, with its links resolved; empty when it names nothing.
std::string CanonicalHostPath(const char* winPath);
// Whether the file lies inside one of the AddonsPath and StartUpPath folders.
bool IsInsideAddonFolders(const char* winPath);
