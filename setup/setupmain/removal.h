// Removal of an installed copy (steps 25 and 26): it goes by the manifest
// the install left in its setup folder. A file goes only while it still
// holds what setup wrote (same size and SHA-256); in the user's folders only
// the manifest's own entries go (desktop entries, the MIME package, default
// lines, settings keys, registry values); folders go only when setup made
// them and they are empty. Without a readable manifest nothing is removed.
#pragma once

#include <string>
#include <vector>

#include "setup/setupmain/manifest.h"

// Reads the manifest of the setup folder (a setup path); true when it is
// there and whole. The install folder it records becomes the run's D.
bool LoadRemovalManifest(const std::string& setupFolder);
const std::vector<ManifestEntry>& RemovalManifest();
void ResetRemoval();

// 1 to go on, 2 when cancelled.
int RemoveIconsAndAsk();
void RemoveProgramIcons();
void RemoveToolbarButtonFiles();
void CollectFilesToRemove();
// Lists the file (a setup path) when it may go, and its ".BIN", ".INI" and
// ".DAT" companions inside D.
void AddToRemovalList(int group, const std::string& key, const std::string& path);
void DeleteUninstallEntry();

// Steps 25 (icons, the program's own removal, settings and the list of
// files) and 26 (the listed files, help indexes and empty folders).
int RemoveIconsAndFiles();
int RemoveListedFiles();
