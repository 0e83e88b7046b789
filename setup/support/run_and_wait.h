// Starting a program and waiting until it has ended: by absolute path with
// an argument vector, never through a shell.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// Starts arguments[0] (an absolute path to an executable regular file) with
// the whole vector as its arguments, in the folder (a host path; empty: the
// caller's), and waits for it without limit. 1 when it ran, 0 when it could
// not be started; *exitCode (when given) gets its exit status, or 128 plus
// the signal that ended it. The owner and show state are kept for callers
// that pass them; nothing here shows a window.
int RunAndWait(HWND owner, const std::vector<std::string>& arguments, int showState,
               const std::string& folder = {}, int* exitCode = nullptr);
