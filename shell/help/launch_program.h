// Starting another program of the program folder.
#pragma once

#include <string>

#include "core/base/errors.h"

constexpr ErrorCode kErrProgramNotStarted = 1307;

// Starts the program by its absolute host path, with no arguments and no
// shell. A path outside the program folder (or the given folder), holding a
// quote or a parent step, longer than 264 characters, or that cannot be
// started gives 1307.
ErrorCode LaunchProgram(const std::string& path);
ErrorCode LaunchProgramInFolder(const std::string& path, const std::string& programFolder);
