// Starting another program of the program folder: by absolute path, with an
// argument vector, never through a shell, and not waited for.
#pragma once

#include <string>

#include "platform/types.h"

// The folder of the running executable, with a trailing '/'; empty when unknown.
std::string ExecutableFolder();
// Whether the path is absolute, holds no quote and names an executable
// regular file.
bool IsStartableProgram(const std::string& path);
// False for a path that IsStartableProgram refuses, and when the start fails.
bool StartProgram(const std::string& path, const char* const* arguments);
// The same, the program started in a folder of its own (a host path; empty:
// the caller's); the caller's own current folder does not change. On failure
// the last error says why (ERROR_FILE_NOT_FOUND for a refused path).
bool StartProgramInFolder(const std::string& path, const char* const* arguments, const std::string& folder);
