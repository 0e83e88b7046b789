// The program group step on Linux: a desktop entry in the applications
// folder for each program item of kind "v", carrying the MIME types of the
// program's documents; the types come from a package installed with
// xdg-mime, and a user install also names the entry as their default.
#pragma once

#include <string>
#include <vector>

#include "setup/setupmain/manifest.h"

// The applications folder: the registry's Programs value, else the user's
// XDG data folder (the first of XDG_DATA_DIRS for the system), with
// "/applications".
std::string ProgramsFolder();
// The desktop entry's text for the program at the target path.
std::string DesktopEntryText(const std::string& name, const std::string& target);
// The MIME package's text (the four document types).
std::string MimePackageText();
// Step 18; always 0.
int CreateProgramIcons();

// Removal: the desktop entries the manifest records inside the applications
// folder; the MIME package uninstalled with xdg-mime in the mode it was
// installed; our entry taken out of the user's default lines the manifest
// records (the file deleted when setup's default made it and nothing else is
// left in it).
void RemoveDesktopEntries(const std::vector<ManifestEntry>& manifest);
void RemoveMimeTypes(const std::vector<ManifestEntry>& manifest);
// The mimeapps.list text without our entry in the default lines the
// manifest records (type and entry), where they still name it; a line left
// naming nothing goes.
std::string MimeAppsWithoutEntries(const std::string& text, const std::vector<ManifestEntry>& defaults);
// An update's clean-up of an earlier version's entries: ours (named as this
// setup names them) whose text names a path of the changed-files list (small
// letters), and those of the names given.
void RemoveUpdatedProgramEntries(const std::vector<std::string>& changedPaths,
                                 const std::vector<std::string>& removedNames);
// The user's mimeapps.list: $XDG_CONFIG_HOME (absolute), else ~/.config.
std::string MimeAppsListPath();
