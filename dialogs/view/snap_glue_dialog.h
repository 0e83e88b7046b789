// Snap & Glue (1084): what the pointer snaps and glues to and how strongly,
// on the record of command 1352.
#pragma once

#include "core/base/errors.h"
#include "dialogs/view/snap_glue_params.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdSnapGlueDialog = 1084, kCmdApplySnapGlue = 1352;


constexpr int kLeastStrength = 1, kMostStrength = 30;

// A strength after a scroll code of its bar (WM_HSCROLL), from the value.
int ScrollStrength(int value, WORD code, int thumb);

INT_PTR SnapGlueDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WORD SnapGlueDialogCommand(ActionContext* context, void* parameter);
