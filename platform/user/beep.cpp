/*
 * Beeps through the desktop's hook, silently succeeding when none is set.
 */
#include "platform/user/beep.h"

#include "platform/user/desktop.h"

BOOL MessageBeep(UINT type) {
    if (auto beep = Desktop().Beep) beep(type);
    return TRUE;
}
