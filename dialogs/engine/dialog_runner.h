// The dialog runner: every modal dialog of the program opens here. Its
// template comes from a cache of five templates built by the formatter
// (layouts of the resources stay cached, by number or by name); one
// shared dialog procedure places the controls, sizes and centres the
// dialog, answers OK, Cancel and Help and the item heights of owner-drawn
// lists, and hands every message to the caller's procedure first.
#pragma once

#include "platform/types.h"
#include "platform/user/dialogs/dialogs.h"

constexpr int kDialogCacheSize = 5;
constexpr WORD kHelpButtonId = 999;

// What one run keeps, owned by the runner's caller for the dialog's life.
struct DialogRunRecord {
    HGLOBAL templateBlock;
    DWORD placementOffset;
    DLGPROC callerProc;
    LPARAM callerData;
    WNDPROC savedParentProc;  // of a common dialog hosting the layout
    WORD dialogId;
    int clientWidth, clientHeight;
    HFONT font1, font2;  // made on first use
    DWORD childTemplate;
    int cacheIndex;
};

// Runs a layout: a type-1000 resource of the module (a number, or a name
// such as "FGDEBUG"), markup text beginning with a backslash, or "@" and the
// name of a markup file. The value given to EndDialog; -1 when the dialog
// could not be shown (its message, if any, was shown). With AlertResponse
// set, that value at once. Headless, a dialog that finds no input queued
// for it (nobody could answer) is cancelled (0) at once and its title goes
// to standard error.
INT_PTR RunDialog(HMODULE module, LPCSTR dialog, HWND owner, DLGPROC proc, LPARAM data);

// A dialog that could not be shown ends its command failed, applying
// nothing (the runner showed why).
constexpr WORD kErrDialogNotShown = 2701;

// What a launcher makes of RunDialog's result: 0 is a cancel (Cancel,
// Escape, the close box, or nobody there to answer), and so is an
// AlertResponse of IDCANCEL; -1 a failure, the dialog not shown, so that
// nothing is applied from values nobody saw; any other value is the button
// (or AlertResponse) that accepted it.
enum class DialogAnswer { Ok, Cancel, Failed };
DialogAnswer AnswerOfDialog(INT_PTR result);

struct DialogTemplateInfo {
    HGLOBAL block;
    DWORD placementOffset;
    int cacheIndex;
    int clientWidth, clientHeight;
};
// 0, or -1 (the message of the error shown, except when all five entries
// are in use). The entry stays in use until ReleaseDialogTemplate.
int GetDialogTemplate(HMODULE module, LPCSTR dialog, DialogTemplateInfo* out);
void ReleaseDialogTemplate(int cacheIndex);
// The cache entry's block (tests discard it as the system would).
HGLOBAL DialogTemplateBlock(int cacheIndex);
// Frees every cached template.
void ClearDialogTemplateCache();

// The caller's data of a formatter dialog, and its run record.
LPARAM GetDialogData(HWND dialog);
DialogRunRecord* GetDialogRunRecord(HWND dialog);

INT_PTR FormatterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// WM_INITDIALOG's work: the record and data stored, the dialog positioned
// and sized, the controls placed, the arrow cursor set.
void InitFormatterDialog(HWND dialog, DialogRunRecord* run);
void PlaceDialogControls(HWND dialog);
// Keeps the run record of a layout hosted as a common dialog's child (no
// positioning or placing: the hook does that when the parent is ready).
void RegisterChildFormatterDialog(HWND dialog, DialogRunRecord* run);
void PositionFormatterDialog(HWND dialog);

// AlertResponse: a non-zero value answers every dialog and message box
// without showing it (Automation sets it).
void SetAlertResponse(int value);
int GetAlertResponse();

// Whether a dialog or message box of the program is up (the modal state).
bool IsModalDialogRunning();
void EnterModalState();
void LeaveModalState();
// Told when the modal state begins (true) and ends (false); nested dialogs
// and message boxes tell nothing more.
void SetModalStateHook(void (*hook)(bool modal));

// Headless, whether input is queued that could answer a dialog (else
// nobody can, and it is answered as cancelled).
bool HasQueuedDialogInput();

// The screen the dialogs keep to.
void SetDialogScreenSize(int width, int height);
