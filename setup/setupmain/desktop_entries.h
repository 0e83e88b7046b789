// The program group step on Linux: a desktop entry in the applications
// folder for each program item of kind "v", carrying the MIME types of the
// program's documents; the types come from a package installed with
// xdg-mime, and a user install also names the entry as their default.
#pragma once

#include <string>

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
