// Starting programs. The program gets the argument vector as it stands: no
// shell runs and no argument is split or interpreted on the way.
#pragma once

#include "platform/types.h"

// arguments[0] is the program's path (Windows grammar), the vector ends with
// null. The child runs on its own; its end is collected here. FALSE with the
// last error (and *error when given) when it cannot be started.
BOOL StartProgramWithArguments(const char* const* arguments, DWORD* error);
