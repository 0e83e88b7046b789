// The run's private temporary folder: made once per run under the system's
// temporary folder with mode 0700, and the files setup keeps there (the
// prepared information file, the changed-files list), each created
// exclusively with mode 0600.
#pragma once

#include <string>

// The folder's host path without a trailing slash; empty when it cannot be
// made. Made at the first call.
const std::string& SetupPrivateTempFolder();
// A new file, created exclusively in the private folder, named from the
// stem; its host path, or empty on failure.
std::string SetupTempFileName(const std::string& stem = "tmp");
// Removes the private folder and what setup left in it (the end of setup).
void RemoveSetupPrivateTempFolder();
