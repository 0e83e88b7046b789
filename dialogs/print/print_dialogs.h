// The Print (1010) and Page Setup (1011) dialogs: the system's dialogs on
// the program's layouts with its own fields (colour as black; centring,
// scale and fit to pages), the print-to-file name, the question of a page
// oriented unlike the paper, and the two commands that run them.
#pragma once

#include "core/base/errors.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/comdlg/common_dialogs.h"
#include "render/print_request.h"

struct ActionContext;
struct DocumentRecord;

constexpr WORD kLayoutPrint = 1010, kLayoutPageSetup = 1011;
constexpr WORD kCmdPrintDialog = 1010, kCmdPageSetupDialog = 1011;
// The program's controls in layouts 1010 and 1011.
constexpr int kColourAsBlackBox = 10, kCurrentPageButton = 0x421;
constexpr int kCentreAcrossBox = 14, kCentreDownBox = 15, kScaleEdit = 19, kPagesAcrossEdit = 20,
              kPagesDownEdit = 21, kScaleButton = 22, kFitButton = 23;
constexpr int kMarginLeftEdit = 1155, kMarginTopEdit = 1156, kMarginRightEdit = 1157, kMarginBottomEdit = 1158;
constexpr int kHelpButton1038 = 1038;
constexpr ErrorCode kErrCancelled = 13;

struct PrintDialogState {
    PRINTDLGA print;
    DialogTemplateInfo layout;  // cacheIndex -1: none
    DialogRunRecord run;
    PrintRequest job;
    DWORD validated;
    ActionContext* context;
};

struct PageSetupDialogState {
    PAGESETUPDLGA setup;
    DialogTemplateInfo layout;
    DialogRunRecord run;
    PrintRequest job;  // its setup part
    DWORD validated;
    ActionContext* context;
};

void InitPrintDialog(PrintDialogState* state, DocumentRecord* document, ActionContext* context);
// After OK: the range, copies, collate, DC and print-to-file name into the
// job; 13 when the file name was cancelled.
ErrorCode ReadPrintDialogResult(PrintDialogState* state);
void FreePrintDialogTemplates(PrintDialogState* state);
void InitPageSetupState(PageSetupDialogState* state, DocumentRecord* document, ActionContext* context);
void FreePageSetupTemplates(PageSetupDialogState* state);
// The margins of the setup in the dialog's unit, and back (inches).
LONG MarginToDialogUnits(double inches, bool metric);

UINT_PTR PrintDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR PageSetupHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR ScaleAndMarginsHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, PrintRequest* job,
                             DWORD* validated);
// 1 when the margins, the page counts and the scale read; else 0 after a
// message, the dialog staying open.
int ReadScaleAndMargins(HWND dialog, PrintRequest* job, DWORD* validated);

// The print-to-file name (265 bytes); 13 when cancelled.
ErrorCode AskPrintFileName(char* path);
UINT_PTR PrintFileHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR PrintFileExplorerHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Whether the printout may be written to the path: an existing file that
// may be replaced (asked), or a name that can be created (tried with a
// probe made exclusively and removed only when it made it). 0 after a
// message, the edit focused.
int CheckPrintFileName(HWND dialog, int editId, const char* path);

// 1 when the page's shape agrees with the paper's or the user chose to go
// on; *shown tells that the question was asked.
int CheckPageOrientation(DocumentRecord* document, BlockRef* page, bool* shown);
int ConfirmPrintOrientation(PrintDialogState* state);

// The commands with their dialogs (the retry on the default printer when
// the stored one cannot be used).
WORD PrintWithDialogCommand(ActionContext* context, void* parameter);
WORD PageSetupCommand(ActionContext* context, void* parameter);
