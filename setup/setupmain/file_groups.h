// The thirteen file groups of setup, the folders under the install folder D,
// and the conventions of the item keys (by position: 0 the item letter, 2
// the kind, 3 the destination letter, 4-5 an icon index, 6 "+" for the
// default selection, 8 on the text shown).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kFileGroups = 13;

enum class SetupFolder {
    Install, Drawings, Addons, Stencils, Templates, Help, Samples, AddonSamples, System, Setup, Spelling,
    Custom, Filter, TemplateBackup, SettingsFile, BinarySettingsFile, SystemFiles, Windows, Count
};

struct FileGroup {
    std::string section;
    SetupFolder folder = SetupFolder::Install;
    int32_t selected = 0;
    int64_t cost = 0;
};

FileGroup& Group(int group);
std::string& Folder(SetupFolder folder);
// Whether a folder lies on a volume with long names (and "/SFN" was not given).
bool FolderHasLongNames(SetupFolder folder);

// The group records with their section names (strings 0 to 12) and folders.
void InitFileGroups();
// Recomputes the chosen sets (1, 2, 4) of folders from D, in the order 2, 1, 4.
void SetupFolders(int sets);
void SetupInstallFolders();
void SetupWorkstationFolders();
// The default install folder; true when an installed copy was found.
bool FindDefaultInstallFolder(std::string* out);

// The group's item list (the symbol named by its section), filled from the
// section when missing.
std::vector<std::string>& ItemList(int group);
void DropItemList(int group);
// Calls callback(group, key, position) for each non-empty entry; a callback
// that empties the key empties the entry; a non-zero result stops the walk.
using ItemCallback = int (*)(int group, std::string& key, size_t position, void* user);
int ForEachItem(int group, ItemCallback callback, void* user);

// The destination folder of the key's destination letter.
std::string ItemFolder(int group, const std::string& key);
std::string GetItemName(int group, const std::string& key);
std::string GetItemDestination(int group, const std::string& key);
// The position of the first item whose destination name equals the name
// (without regard to case), or -1.
int FindItemByFileName(const std::string& name, int group);
// Whether the file at the path is older than the key's version (a missing
// file, or one without a version, counts as 0.0.0.0).
bool IsInstalledOlder(const std::string& path, int group, const std::string& key);

void SelectAllGroups();
void SelectDefaultItems();

// The size note's figure: hundredths of a megabyte of 1,024,000 bytes, with
// the decimal separator of WIN.INI before the last two digits, zero-padded
// ("0.05"); a negative total counts as 0.
std::string SizeNoteFigure(int64_t bytes);
// The note of the install-type dialog: the string's "%s" replaced by the
// figure of the selected groups' files.
std::string GroupSizeNote(unsigned stringId);
