// The start of a setup run: its command line and mode, the version check,
// the platform's file set and the environment for the programs setup starts.
#pragma once

#include <string>
#include <vector>

// Reads the arguments (arguments[0] is the program) into the run and the
// toolkit symbols STF_MODE, STF_SRCDIR and STF_SRCINFPATH.
void ParseSetupCommandLine(const std::vector<std::string>& arguments);
// 0 when setup may run, 256 when not; stores the platform flags.
int CheckWindowsVersion();
// The platform suffixes, the environment (OS_EXT, PF_EXT, SRC_DIR), the
// group records and the run's defaults.
void SelectPlatformFiles();
// STF_SRCINFPATH when set, else STF_CWDDIR followed by "setup.inf".
std::string GetSetupInfPath();
