// A shape's own menu commands: the rows of its Actions section as the items
// 1460 to 1469 of a submenu that the "&Actions" entry (1309) becomes each
// time its state is asked, and the run of a row's Action formula.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;
struct BlockRef;

constexpr WORD kCmdActionsMenu = 1309;

// 1460-1469: phase 1 fires the Action cell of the primary shape's row;
// phase 9 enables the item unless Disabled, checked when Checked.
WORD ShapeActionCommand(ActionContext* context, void* parameter);
// 1309: phase 9 turns the entry into the submenu of the primary shape's
// actions, or into a plain disabled entry when it has none.
WORD ActionsMenuCommand(ActionContext* context, void* parameter);
// The primary shape of the context's selection; 0 when none.
WORD PrimaryActionShape(ActionContext* context);
// The Menu cell's text of the shape's Actions row; kErrNoElement past the
// last row.
ErrorCode ReadActionRowText(BlockRef* store, WORD sheetId, WORD row, char* buffer, int size);
// The menus' texts of Actions rows (MenuTextServices) read as above.
void InstallActionRowTexts();
// Menu help of 1460-1469: the text of the row of the primary shape of the
// drawing view's selection; 0 when there is none.
int ShapeActionMenuText(HWND view, WORD row, char* buffer, int size);
// Gives the drawing module's table its handlers for 1309 and 1486.
void JoinShapeCommands();
