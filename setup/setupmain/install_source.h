// The install source made from a built program folder: one folder holding
// setup.inf (a group per folder of setup's layout, every file uncompressed
// with its date, size and key), SETUP.INI, setupmain and the program's files.
#pragma once

#include <string>

// Host paths. False (and the reason in *error) when the program folder
// cannot be read or the source cannot be written.
bool MakeInstallSource(const std::string& programFolder, const std::string& sourceFolder,
                       const std::string& setupProgram, std::string* error);
// The text of setup.inf for the program folder (files named relative to it).
std::string InstallSourceInf(const std::string& programFolder, const std::string& setupProgramName);
