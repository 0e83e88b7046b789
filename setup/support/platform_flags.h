// The platform flags of the setup programs: which system, shell and
// processor they run on, worked out once per run.
#pragma once

#include <cstdint>

constexpr uint32_t PF_WIN32S = 0x1;
constexpr uint32_t PF_WIN95 = 0x2;
constexpr uint32_t PF_WINNT = 0x4;
constexpr uint32_t PF_VERSION3 = 0x100;
constexpr uint32_t PF_VERSION4 = 0x200;
constexpr uint32_t PF_INTEL = 0x10000;
constexpr uint32_t PF_ALPHA = 0x20000;
constexpr uint32_t PF_PPC = 0x40000;
constexpr uint32_t PF_MIPS = 0x80000;

// 0x1 Win32s, 0x2 Windows 95, 0x4 NT; 0x100 / 0x200 the shell; 0x10000 ...
// the processor. 0 when the version cannot be read (tried again next time).
uint32_t GetPlatformFlags();
// Forgets the cached flags (tests that switch the reported system).
void ResetPlatformFlagsForTesting();
