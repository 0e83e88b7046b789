// The two translations between add-on answers and the program's error codes.
#pragma once

#include "platform/types.h"

// An add-on's answer (or a message box's host text code) as an error code.
WORD AddonAnswerToError(WORD answer);
// A callback handler's status as the answer the library receives.
WORD HostAnswerOfStatus(WORD status);
// The library's answer to loading: 0 for a version word the host takes
// (2.1 to 2.3), 3130 for an older one, 3129 for any other.
WORD CheckAddonVersion(WORD answer);
