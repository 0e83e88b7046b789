// Protect Document (1083) and Unprotect Document (1351): the protection of
// the document's styles, backgrounds, shapes and master shapes and its
// password, on command 1350's ProtectParams.
#pragma once

#include "platform/types.h"

struct ActionContext;

constexpr WORD kProtectLayout = 1083, kUnprotectLayout = 1351;

// Phase 1 fills the record through the command (phase 7), runs the form the
// document calls for on a copy and runs the command with what changed;
// phase 8 edits the record it is given.
WORD RunProtectDocumentDialog(ActionContext* context, WORD command, void* record);
INT_PTR ProtectDocumentDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1083 and 1351: the dialog in phases 1 and 8, the command 1350 otherwise.
WORD ProtectDocumentDialogCommand(ActionContext* context, void* parameter);
