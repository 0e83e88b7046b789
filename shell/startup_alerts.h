// Alerts of the program: a text, or a string of the program's tables
// formatted with arguments, shown as a message box over the frame with the
// program's title when there is a display, else written to standard error (a
// headless run has nobody to answer a box). The splash goes first.
#pragma once

#include "platform/types.h"

void ShowAlertText(const char* text);
// The string (at most 255 characters, edition library first), formatted
// into at most 1023 characters.
void AlertByStringId(UINT id, ...);
// What removes the splash before an alert (the executable's splash).
void SetSplashRemover(void (*remove)());
void RemoveSplashNow();
// What shows an alert's box when there is a display (the dialogs' boxes).
void SetAlertBoxShower(int (*show)(UINT style, const char* text));
