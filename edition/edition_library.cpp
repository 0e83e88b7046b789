// The edition resource library plxtk32.so: resources only. Its entry keeps
// its module handle when the process attaches and always answers success.
#include "platform/kernel/modules.h"

namespace {
HINSTANCE g_module = 0;
}

PLEXA_MODULE_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = module;
    return TRUE;
}
