// What setup writes besides files: the program's settings paths, the user
// dictionary, the shared-library counts, the uninstall entry, and the
// updates of an earlier version.
#pragma once

#include <string>

// The six path keys of the settings file's "application" section.
extern const char* const kPathKeys[6];

void WriteIniPaths();
void AddPathToIniKey(const std::string& settingsFile, const std::string& folder, int keyIndex);
std::string ResolveSettingsFolder(const std::string& entry);
// The folders of an installed copy, read back from its settings file.
void AdoptInstalledFolders();
// Replaces "%NAME%" macros of a "Plexa INI updates" part.
std::string ReplaceIniMacros(const std::string& part);
void AddSharedDllCounts();
// Removal: each shared file's count decreased (a count of 1 deleted), the
// product key's marker deleted, then the product key and its parents while
// each is empty.
void RemoveSharedDllCounts();
void WriteUninstallEntry();

// Earlier versions ("Update EXEs", "Update Files Early", "Update Files").
bool IsUpdatingEarlierVersion();
bool UpdateFilesEarly();
void UpdateFiles();
void BackupTemplatesAndStencils();
// Resets what one run remembers of the updates (the backup answer, the match).
void ResetUpdateState();
// An "Update Files" path (a key or value relative to D) as a normalised full
// path under D; empty when it leaves D.
std::string UpdatePathUnderD(const std::string& relative);

// The word processor's spelling engine (step 27) and the user dictionary.
int OfferSpellingEngine();
void WriteSpellSettings();
// Whether a spelling engine may be loaded from the path: absolute, a regular
// file, not writable by others.
bool IsTrustedEnginePath(const std::string& path);
