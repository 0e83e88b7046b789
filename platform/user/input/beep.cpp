/*
 * Calls the desktop's beep hook if one is set; succeeds either way.
 */
#include "platform/user/input/beep.h"

#include "platform/user/windows/desktop.h"

BOOL MessageBeep(UINT type) {
    if (auto beep = Desktop().Beep) beep(type);
    return TRUE;
}

void SimpleBeep() { MessageBeep(0xFFFFFFFFu); }
