// The clock as the program reads it, moved on by the tests that click: a
// click a second after the last is a click of its own, not the second of a
// double-click. Installed with SetTickCountSource(&later_clock::Now).
#pragma once

#include <chrono>

#include "platform/types.h"

namespace later_clock {

inline ULONGLONG later = 0;

inline ULONGLONG Now() {
    return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count()) +
           later;
}

}  // namespace later_clock
