// The Special dialog (1073) on command 1332's ShapeInfo: a shape's id,
// master and kind, and its name, data strings, help topic and copyright.
#pragma once

#include "platform/types.h"

struct ActionContext;
struct ShapeInfo;

constexpr WORD kSpecialLayout = 1073;

WORD RunSpecialDialog(ActionContext* context, WORD command, ShapeInfo* record);
INT_PTR SpecialDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1073: the dialog in phases 1 (not on a replay) and 8, 1332 otherwise.
WORD SpecialDialogCommand(ActionContext* context, void* parameter);
