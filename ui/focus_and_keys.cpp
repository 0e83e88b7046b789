/*
 * Gates SetFocus behind one shared flag and reads key states through GetKeyState.
 */
#include "ui/focus_and_keys.h"

#include "platform/user/input/keyboard.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"

namespace {

constexpr int kScrollLockKey = 0x91;
bool g_focusSuppressed = false;

}  // namespace

void SetFocusUnlessSuppressed(HWND window) {
    if (!g_focusSuppressed) SetFocus(window);
}

// Passing the returned state back later lets nested suppressions unwind in order.
bool SuppressFocusChanges(bool suppress) {
    const bool was = g_focusSuppressed;
    g_focusSuppressed = suppress;
    return was;
}

bool IsShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// The low bit is the toggle; the sign bit would tell whether the key is held.
bool IsScrollLockOn() { return (GetKeyState(kScrollLockKey) & 1) != 0; }
