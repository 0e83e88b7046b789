// Showing the failure of an action: "An error (%d) occurred during the
// action %s" for codes 1 to 1999, the internal-error message for the rest.
#pragma once

#include "platform/types.h"

constexpr UINT kStrActionError = 4021;
constexpr UINT kStrInternalError = 4022;
constexpr UINT kStrUnableToOpen = 4090;
constexpr UINT kActionNameBase = 19000;
constexpr int kActionErrorTextSize = 256;
constexpr int kActionNameSize = 64;

// The name of an action (kActionNameSize bytes): the custom item's text, else
// string 19000 + the normalised id, else "???".
void ActionName(void* customCommand, WORD id, char* name);
void ReportActionError(void* customCommand, WORD id, WORD code);
// Prepares the detail text that ReportActionError shows for that code: string
// code + 25000 formatted with the arguments, always within the 256-byte buffer.
void SetActionErrorText(UINT code, ...);
// Forgets the pending text (a caller that showed it itself).
void ClearActionErrorText();
// The pending text and its code (for the messages of other Parts and tests).
const char* PendingActionErrorText(WORD* code);
// Builds the alert text as ReportActionError would show it (for tests and for
// callers that show it themselves).
int FormatActionError(void* customCommand, WORD id, WORD code, char* buffer, int size);
