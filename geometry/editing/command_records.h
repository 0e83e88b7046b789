// The byte records the editing commands get from the command layer: fields
// read from unaligned places, the handler phases, and the property record a
// handler amends in its describe phase.
#pragma once

#include <cstring>

#include "platform/types.h"

namespace command_records {

template <class T>
T Load(const BYTE* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

constexpr WORD kPhaseDo = 1, kPhaseUndo = 2, kPhaseRedo = 3, kPhaseEnable = 9, kPhaseDescribe = 10;

// The property record of the describe phase: u16 level at 0, u16 parameter
// size at 2, u32 flags at 14. Sets the size and changes the flags.
inline void DescribeParameters(void* properties, WORD size, DWORD setFlags, DWORD clearFlags) {
    if (!properties) return;
    BYTE* p = static_cast<BYTE*>(properties);
    std::memcpy(p + 2, &size, sizeof size);
    const DWORD flags = (Load<DWORD>(p + 14) & ~clearFlags) | setFlags;
    std::memcpy(p + 14, &flags, sizeof flags);
}

}  // namespace command_records
