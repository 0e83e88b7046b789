// The Action dialog (1444): one row of a shape's Actions section edited
// without formulas: its menu text, prompt and one of the standard actions
// with its argument, written by the Formgrid's command 1445.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "dialogs/sheet/action_record.h"
#include "platform/types.h"

struct ActionContext;
struct DocumentRecord;
struct SheetCursor;

constexpr WORD kCmdActionDialog = 1444, kCmdActionRow = 1445;

// Action kinds, one bit each; 0x8000: not changed in the dialog.
constexpr WORD kActEditText = 1, kActOpenGroup = 2, kActFormgrid = 4, kActCustom = 8, kActOleVerb = 16,
               kActAddon = 32, kActHelp = 64, kActGotoPage = 128, kActOpenPage = 256;
constexpr WORD kActUnchanged = 0x8000;
constexpr WORD kActTextEdited = 0x0200;

struct ActionDialogState {
    ActionRecord* record = nullptr;
    DocumentRecord* document = nullptr;
    WORD targetSheet = 0xFFFF;
    DWORD newWindow = 0;
    WORD disabled = 0;  // kinds not possible for the sheet
};

// The kinds a sheet of the type and kind code cannot have.
WORD DisabledActionKinds(WORD sheetType, WORD kindCode);
ErrorCode InitActionDialogState(ActionContext* context, ActionRecord* record, ActionDialogState* state);

INT_PTR ActionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WORD RunActionDialog(ActionContext* context, void* parameter);
