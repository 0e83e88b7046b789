// The copy step: the copy list from the chosen groups, the space and
// system-folder checks, the copy, and the work that follows every copy.
#pragma once

#include <string>

int CopySelectedFiles();
void BuildCopyList();
void BuildAdminCopyList();
bool AddItemToCopyList(int group, const std::string& key);
bool SystemFilesNeedUpdate();
void PrepareNextSetupFiles();
// The cost of copying the group's chosen items, into the group's record.
void ComputeGroupCost(int group);
// Records a folder setup made (and its missing parents below D) in the
// manifest, making it when missing.
bool MakeSetupFolder(const std::string& folder);
// The host form of a setup path; empty when it has none.
std::string SetupHostPath(const std::string& path);
// The folder of the run's manifest: the setup folder, or for a workstation
// setup (whose setup folder is the shared copy's) the user's settings folder.
std::string ManifestFolder();
// Writes the manifest into its folder (after each step).
void SaveManifest();
