// The headless backend's controllable clock. While it is installed, the tick
// counts (GetTickCount, GetTickCount64), the times of messages and the due
// times of timers read it instead of the monotonic clock; it moves only when
// a test sets or advances it, or when GetMessageA would otherwise wait for
// the next timer (the wait then takes no real time).
#pragma once

#include "platform/types.h"

void InstallHeadlessClock(ULONGLONG startTicks);
void RemoveHeadlessClock();
bool IsHeadlessClockInstalled();
void SetHeadlessClock(ULONGLONG ticks);
void AdvanceHeadlessClock(ULONGLONG milliseconds);
