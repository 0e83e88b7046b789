// The built-in library through which every Automation object gets its
// add-on session: one nameless add-on whose run keeps the session and stores
// the object as the session's value, and whose close tells the object.
#pragma once

#include "platform/types.h"

class AutomationObject;

WORD AutomationAddonEntry(WORD message, WORD wParam, void* lParam);
// Runs the built-in add-on for the object: its session and the callback its requests go through.
WORD OpenAutomationObjectSession(AutomationObject* object, WORD* sessionId, WORD (**callback)(WORD, WORD, void*));
// Ends the session an object closes itself: the object's handle, the
// session's value, is released with it (no close message reaches the library).
void CloseAutomationObjectSession(WORD sessionId);
