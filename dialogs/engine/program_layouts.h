// Layouts that the layers below the dialogs run through their tables: the
// format question of a save in a previous format (1459) and the sheet debug
// dialog ("FGDEBUG").
#pragma once

#include "platform/types.h"

constexpr WORD kSaveOptionsLayout = 1459;
constexpr int kSaveCurrentButton = 10, kSaveOlderButton = 11, kSaveCancelButton = 12;

// DocumentSaveServices.RunSaveOptionsDialog: the question's text in static
// 1, the older format's name on button 11; the button chosen (10, 11 or 12;
// Escape and a dialog that cannot be shown answer 12).
int RunSaveOptionsDialog(const char* text, const char* olderButton);

// SheetDebugDialogServices.RunDialog: the markup run over the frame with
// the procedure and its state (the state is the dialog's data); the option
// buttons 22, 24 and 26 check as a group.
int RunSheetDebugDialog(const char* markup, LRESULT (*procedure)(HWND, UINT, WPARAM, LPARAM), void* state);
// SheetDebugDialogServices.DialogState.
void* SheetDebugDialogState(HWND dialog);
