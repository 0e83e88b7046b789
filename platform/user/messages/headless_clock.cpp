#include "platform/user/messages/headless_clock.h"

#include <atomic>

#include "platform/kernel/system.h"

namespace {

std::atomic<ULONGLONG> g_ticks{0};
std::atomic<bool> g_installed{false};

ULONGLONG ReadHeadlessClock() { return g_ticks.load(); }

}  // namespace

void InstallHeadlessClock(ULONGLONG startTicks) {
    g_ticks.store(startTicks);
    g_installed.store(true);
    SetTickCountSource(&ReadHeadlessClock);
}

void RemoveHeadlessClock() {
    g_installed.store(false);
    SetTickCountSource(nullptr);
}

bool IsHeadlessClockInstalled() { return g_installed.load(); }

void SetHeadlessClock(ULONGLONG ticks) { g_ticks.store(ticks); }

void AdvanceHeadlessClock(ULONGLONG milliseconds) { g_ticks.fetch_add(milliseconds); }
