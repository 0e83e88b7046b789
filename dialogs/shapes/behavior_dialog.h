// The Behavior dialog (1071) on command 1330's BehaviorParams: whether the
// shapes are lines or boxes, which handles show, how they resize in a group
// and whether they print.
#pragma once

#include "platform/types.h"

struct ActionContext;
struct BehaviorParams;

constexpr WORD kBehaviorLayout = 1071;

WORD RunBehaviorDialog(ActionContext* context, WORD command, BehaviorParams* record);
INT_PTR BehaviorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1071: the dialog in phases 1 (not on a replay) and 8, 1330 otherwise.
WORD BehaviorDialogCommand(ActionContext* context, void* parameter);
