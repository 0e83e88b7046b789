// Alerts of the program: a text, or a string of the program's tables
// formatted with arguments, shown as a message box over the frame with the
// program's title when there is a display, else written to standard error (a
// headless run has nobody to answer a box). The splash goes first.
#pragma once

#include <cstdarg>

#include "platform/types.h"

void ShowAlertText(const char* text);
// The exclamation alert of a string, formatted with the arguments; the
// answer's button id. Once the dialogs have started it is their box by
// string number (AlertResponse answers it, the caption is theirs, a missing
// string answers 2 and shows nothing). Before that, the early alerts: the
// string (at most 255 characters, edition library first, "Message N." when
// missing) formatted into at most 1023 characters and shown as above.
int AlertByStringId(UINT id, ...);
// What removes the splash before an alert (the executable's splash).
void SetSplashRemover(void (*remove)());
void RemoveSplashNow();
// What shows the alerts once the dialogs have started (null before): a text
// in a box when there is a display, and a string alert by number.
void SetAlertBoxShower(int (*showText)(UINT style, const char* text),
                       int (*showString)(UINT style, UINT stringId, va_list args));
