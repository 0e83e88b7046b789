// The modeless abort dialog that long work (printing, shape operations,
// self-intersection searches) shows and pumps between its steps, filled in
// by the application shell at start-up. With nothing registered nothing is
// shown and nothing is cancelled.
#pragma once

#include "core/base/errors.h"

struct AbortDialogServices {
    // Shows the dialog with its caption and first text (either may be null).
    ErrorCode (*ShowAbortDialog)(const char* caption, const char* text);
    void (*SetAbortDialogText)(const char* text);    // the message line
    void (*SetAbortDialogStatus)(const char* text);  // the status line
    // Pumps the dialog's messages; nonzero when the user has cancelled.
    int (*PumpAbortMessages)();
    void (*CloseAbortDialog)();
};

void RegisterAbortDialog(const AbortDialogServices* services);
// 0 when shown, or when there is no dialog to show.
ErrorCode ShowAbortPump(const char* caption, const char* text);
void SetAbortPumpText(const char* text);
void SetAbortPumpStatus(const char* text);
// 1 when the user cancelled, else 0.
int PumpAbortMessages();
void CloseAbortPump();
