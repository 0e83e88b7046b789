// Snap & Glue (1084): what the pointer snaps and glues to and how strongly,
// on the record of command 1352.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdSnapGlueDialog = 1084, kCmdApplySnapGlue = 1352;

#pragma pack(push, 1)
struct SnapGlueParams {
    WORD size;        // 66
    DWORD flags[14];  // snap, its seven targets, one the dialog leaves, glue, its four targets
    WORD strengths[4];  // rulers, grid, guides, points, in pixels
};
#pragma pack(pop)
static_assert(sizeof(SnapGlueParams) == 66);
static_assert(offsetof(SnapGlueParams, strengths) == 58);

constexpr int kLeastStrength = 1, kMostStrength = 30;

// A strength after a scroll code of its bar (WM_HSCROLL), from the value.
int ScrollStrength(int value, WORD code, int thumb);

INT_PTR SnapGlueDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WORD SnapGlueDialogCommand(ActionContext* context, void* parameter);
