#include "setup/support/platform_flags.h"

#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"

namespace {
uint32_t g_flags = 0;
}

uint32_t GetPlatformFlags() {
    if (g_flags) return g_flags;
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) return 0;
    if (info.dwPlatformId == VER_PLATFORM_WIN32s) {
        g_flags = PF_WIN32S | PF_VERSION3 | PF_INTEL;
    } else if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        g_flags = PF_WIN95 | PF_VERSION4 | PF_INTEL;
    } else if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        uint32_t flags = PF_WINNT | (info.dwMajorVersion < 4 ? PF_VERSION3 : PF_VERSION4);
        SYSTEM_INFO system{};
        GetSystemInfo(&system);
        switch (system.wProcessorArchitecture) {
            case 0: flags |= PF_INTEL; break;
            case 1: flags |= PF_MIPS; break;
            case 2: flags |= PF_ALPHA; break;
            case 3: flags |= PF_PPC; break;
            default: break;
        }
        g_flags = flags;
    }
    return g_flags;
}

void ResetPlatformFlagsForTesting() { g_flags = 0; }
