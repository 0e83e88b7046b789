// The modeless abort dialog of long work (printing, shape operations): shown
// over the frame, which it disables; any command of it cancels. While quiet
// printing is set (printing for a program that asked for no interface) it is
// not shown.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

constexpr char kAbortDialogTemplate[] = "PXAbortDialog";
constexpr int kAbortDialogMessage = 10;
constexpr int kAbortDialogStatus = 11;
constexpr ErrorCode kErrAbortDialog = 2;  // the dialog cannot be made

// Unless it is open or quiet printing is set: clears the cancelled mark,
// makes the dialog with the frame as owner, centred over it, sets the
// caption (when given), the message and the status, shows it and disables
// the frame.
ErrorCode ShowAbortDialog(const char* caption, const char* message, const char* status);
void SetAbortDialogText(const char* text);
void SetAbortDialogStatus(const char* text);
// Enables the frame, destroys the dialog and clears the cancelled mark.
void CloseAbortDialog();
// While the dialog is open and not cancelled, dispatches every pending
// message of the thread (the dialog's first); the cancelled mark.
bool PumpAbortDialogMessages();
// The previous setting.
bool SetQuietPrinting(bool quiet);
HWND AbortDialogWindow();
