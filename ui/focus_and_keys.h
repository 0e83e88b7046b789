// Focus changes that can be held off, and the key states the interface asks
// about.
#pragma once

#include "platform/types.h"

// SetFocus, unless focus changes are suppressed.
void SetFocusUnlessSuppressed(HWND window);
// Holds focus changes off (or lets them through again); the previous state.
bool SuppressFocusChanges(bool suppress);
bool IsShiftDown();
// The Scroll Lock toggle is on.
bool IsScrollLockOn();
