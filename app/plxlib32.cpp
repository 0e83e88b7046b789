// The main library's own entry points; its subsystems are linked in whole.
#include "platform/types.h"

extern "C" DWORD PlexaLibraryVersion() { return 0x00050000; }
