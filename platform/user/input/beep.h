// The desktop's beep.
#pragma once

#include "platform/types.h"

// The beep for a message-box type (0xFFFFFFFF: the simple beep); TRUE, and
// silent on the headless desktop.
BOOL MessageBeep(UINT type);
// The simple beep (MessageBeep of 0xFFFFFFFF).
void SimpleBeep();
