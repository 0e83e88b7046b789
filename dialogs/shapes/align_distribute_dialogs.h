// The Align Shapes (1049) and Distribute Shapes (1230) dialogs: rows of
// picture buttons, the chosen one pressed, and whether a guide is made
// with the shapes glued to it; over the records of 1315 and 1229.
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

struct ActionContext;

constexpr WORD kAlignLayout = 1049, kDistributeLayout = 1230;
constexpr WORD kCmdAlignShapes = 1315, kCmdDistribute = 1229;

#pragma pack(push, 1)
struct AlignShapesRecord {
    WORD size;  // 26
    DWORD upDownAllowed;
    DWORD upDown;  // 0 none, 1 tops, 2 middles, 3 bottoms
    DWORD leftRightAllowed;
    DWORD leftRight;  // 0 none, 1 left edges, 2 centres, 3 right edges
    DWORD guide;
    DWORD guidesUnavailable;
};
#pragma pack(pop)
static_assert(sizeof(AlignShapesRecord) == 26);

void DisableDialogItems(HWND dialog, int first, int last);
// A picture button: face, raised or pressed frame, focus and the icon.
void DrawIconButton(const DRAWITEMSTRUCT* item, WORD icon, bool pressed);
INT_PTR AlignShapesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR DistributeShapesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WORD AlignShapesDialogCommand(ActionContext* context, void* parameter);       // 1049
WORD DistributeShapesDialogCommand(ActionContext* context, void* parameter);  // 1230
