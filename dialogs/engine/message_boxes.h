// The program's message boxes: texts from the string tables by number,
// formatted with printf-style arguments, shown over the active window with
// its title (else the product name) in the program's modal state. A set
// AlertResponse answers them without showing anything.
#pragma once

#include <cstdarg>

#include "platform/types.h"

// The button id 1-7 of the answer, else 0.
int ShowAlertBox(UINT style, const char* text);
// 2 (Cancel) without showing anything when the string does not exist.
int MessageBoxByStringId(UINT style, UINT stringId, ...);
int MessageBoxByStringIdV(UINT style, UINT stringId, va_list args);
// The exclamation alert (style 48) and the three questions.
int AlertBoxByStringId(UINT stringId, ...);
int AskOkCancel(UINT stringId, ...);      // style 33
int AskYesNo(UINT stringId, ...);         // style 36
int AskYesNoCancel(UINT stringId, ...);   // style 35
// The documents' questions: the string with its one "%s" place filled with
// the argument as text (never as a format); Yes/No/Cancel, or an OK alert.
int AskDocumentQuestion(UINT stringId, const char* arg, bool yesNoCancel);
// The same about a file: its path (or name) as the host writes it, in the
// screen's code page (Z:\plans\a.pxd as /plans/a.pxd).
int AskAboutFile(UINT stringId, const char* path, bool yesNoCancel);
int AskDocumentOkCancel(UINT stringId);
// The splash goes before a dialog or box.
void RemoveSplashForDialogs();
