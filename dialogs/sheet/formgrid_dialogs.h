// The Formgrid window's dialogs: Insert Function (1111) and Insert Name
// (1110) put a function or a name into the formula bar (1382, 1381);
// Insert Section (1116) adds sections (1384); Sections (1109) chooses the
// sections shown (1380); Change Row Type (1114) changes a geometry row's
// kind (1383).
#pragma once

#include "core/base/errors.h"
#include "dialogs/sheet/formgrid_records.h"
#include "platform/types.h"

struct ActionContext;
struct SheetCursor;

// What the Formgrid dialogs ask of the Formgrid windows: a cursor on the
// sheet the window shows (the cursor is open only when true).
struct FormgridDialogServices {
    bool (*OpenShownSheet)(HWND window, SheetCursor* out);
};
void RegisterFormgridDialogServices(const FormgridDialogServices* services);
// A cursor on the sheet of the action's window; false (not open) without one.
bool OpenFormgridSheet(ActionContext* context, SheetCursor* out);

constexpr WORD kCmdSectionsDialog = 1109, kCmdInsertNameDialog = 1110, kCmdInsertFunctionDialog = 1111,
               kCmdChangeRowTypeDialog = 1114, kCmdInsertSectionDialog = 1116;
constexpr WORD kCmdShowSectionsOf = 1380, kCmdInsertNameText = 1381, kCmdInsertFunctionText = 1382,
               kCmdChangeRowTypeOf = 1383, kCmdInsertSections = 1384;

constexpr WORD kNoRowType = 0xFFFF;

// The radio of a geometry row type and back (none: 0 and 65535).
int RowTypeToButton(WORD rowType);
WORD ButtonToRowType(int button);
// The record's text cut to the name with an empty pair of parentheses when
// arguments are not wanted, and its argument range set.
void FinishInsertFunction(InsertFunctionRecord* record, bool withArguments);

INT_PTR InsertFunctionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR InsertNameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR InsertSectionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SectionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ChangeRowTypeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The command handlers.
WORD RunInsertFunctionDialog(ActionContext* context, void* parameter);  // 1111
WORD RunInsertNameDialog(ActionContext* context, void* parameter);      // 1110
WORD RunInsertSectionDialog(ActionContext* context, void* parameter);   // 1116
WORD RunSectionsDialog(ActionContext* context, void* parameter);        // 1109
WORD RunChangeRowTypeDialog(ActionContext* context, void* parameter);   // 1114
