// The page properties dialog (layout 1076, and 1078 for a new page): a
// page's kind, name, background page, measurement unit and shadow offset,
// with its size and scale shown as text and the Drawing Size/Scale dialog
// behind a button. It fills the record that command 1340 or 1345 applies.
#pragma once

#include "core/base/errors.h"
#include "dialogs/print/page_dialog_state.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kPagePropertiesLayout = 1076, kNewPageLayout = 1078, kCmdMasterPageProperties = 1343;
constexpr UINT kIdsNoBackground = 7750;

// The size and scale texts of statics 10 and 11.
void ShowPageSizeAndScale(HWND dialog, PageDialogState* state);
// Messages 26301-26304 for a name refused with 1301-1304; the name edit
// takes the focus with its text selected.
void FailPageName(const char* name, HWND dialog, ErrorCode error);
// Whether another page of the document is already called name.
bool IsPageNameTaken(DocumentRecord* document, const char* name, WORD exceptPage);

INT_PTR PagePropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The launcher of 1076 and 1343 (runs 1340) and 1078 (runs 1345, whose
// record starts after its u16 prefix).
WORD RunPagePropertiesDialog(ActionContext* context, WORD command, PagePropertiesRecord* record);
WORD PagePropertiesDialogCommand(ActionContext* context, void* parameter);
WORD NewPageDialogCommand(ActionContext* context, void* parameter);
