// Starting another program of the program folder: by absolute path, with an
// argument vector, never through a shell, and not waited for.
#pragma once

#include <string>

#include "platform/types.h"

// The folder of the running executable, with a trailing '/'; empty when unknown.
std::string ExecutableFolder();
// False for a path that is not absolute, holds a quote, or names no
// executable regular file, and when the start fails.
bool StartProgram(const std::string& path, const char* const* arguments);
