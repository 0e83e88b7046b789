// The common dialogs (open, save, print, colour, page setup) and the OLE
// dialogs (insert object, edit links, paste special, convert) run through
// one routine that removes the splash, shows the help line, keeps the modal
// state and lends the template blocks the caller names; their failures
// become the program's errors. A formatter layout can stand inside an
// Explorer-style common dialog as its child template.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "document/printers/print_setup.h"
#include "platform/types.h"
#include "platform/user/dialogs/dialogs.h"

struct DialogRunRecord;

constexpr int kCommonOpen = 1, kCommonSave = 2, kCommonPrint = 3, kCommonColour = 4, kCommonPageSetup = 5,
              kCommonInsertObject = 8, kCommonEditLinks = 9, kCommonPasteSpecial = 10, kCommonConvert = 11;
// kErrNoPrinters (505) and kErrNoDefaultPrinter (507) are the documents' printer errors.
constexpr ErrorCode kErrCommonDialogTemplate = 2700, kErrPrinterSetup = 2704, kErrInvalidFileName = 2703,
                    kErrPrinterParse = 701;
constexpr int kFileNameBox = 1152;
constexpr int kParentToolbar = 0x440;

// Non-zero when the user confirmed. outcome: CommDlgExtendedError (kinds
// 1-5; 0 after a plain cancel) or the OLE dialog's own result when not 1.
// Headless with no input queued the dialog is answered as a cancel at once.
int RunCommonDialog(int kind, DWORD* outcome, void* record, bool interactive);
// The program's error for an outcome, reported unless it is 2704 or 0.
ErrorCode GetCommonDialogError(DWORD outcome);

// The layout as a child of a common dialog: with a run record, its data
// kept as InitFormatterDialog keeps it (no positioning); without, only the
// dialog positioned. The arrow cursor either way.
void InitChildFormatterDialog(HWND dialog, DialogRunRecord* run);
UINT_PTR ExplorerChildHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ExplorerParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR ColorDialogHelpHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Whether the text of the file name box names the folder just entered: an
// absolute path (a leading backslash, or a drive and a colon) of an
// existing folder, or a relative name that, resolved against the folder
// shown before, is the new current folder (compared without case).
bool FileBoxNamesFolder(const std::string& text, const std::string& newFolder, const std::string& previousFolder);
