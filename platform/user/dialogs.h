// Dialogs made from dialog templates (resource type 5): a window of the
// dialog class with its controls, run by the caller's dialog procedure. The
// controls are the predefined static, button and edit windows; a button sends
// WM_COMMAND with BN_CLICKED to its dialog when it is clicked. Units of a
// template are dialog units, 4 to a character's width and 8 to its height.
#pragma once

#include "platform/types.h"
#include "platform/user/messages.h"

using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;
// Button styles and messages.
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr UINT BN_CLICKED = 0;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
// Edit notifications (WM_COMMAND to the dialog, the code in the high word).
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
// A control that starts a group (of option buttons).
constexpr DWORD WS_GROUP = 0x00020000;
// The dialog's own fields among its window's extra bytes.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = 8;
constexpr int DWLP_USER = 16;
// Command ids of the keyboard's Enter and Escape.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// The class name of dialog windows.
constexpr const char* kDialogClassName = "#32770";

// A modeless dialog from the module's template: hidden unless the template
// says WS_VISIBLE; WM_INITDIALOG gets the parameter, and the focus goes to
// the first enabled control unless the procedure answers FALSE. 0 when the
// template is missing or malformed (ERROR_RESOURCE_NAME_NOT_FOUND,
// ERROR_INVALID_DATA), or the window or a control cannot be made.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM parameter);
// The same from template bytes of the given length.
HWND CreateDialogFromTemplate(HINSTANCE instance, const BYTE* bytes, DWORD size, HWND owner, DLGPROC proc,
                              LPARAM parameter);

HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
// Dialog units to pixels, in place.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// Takes the message when it is for the dialog or one of its controls: Enter
// becomes the default button's command (IDOK without one), Escape IDCANCEL,
// anything else is dispatched. FALSE for another window's message.
BOOL IsDialogMessageA(HWND dialog, MSG* message);
// Runs the template's dialog modally: the owner is disabled while it runs,
// the messages of the thread are pumped (the dialog's through
// IsDialogMessageA) until the procedure calls EndDialog, and the result is
// EndDialog's. -1 when the dialog cannot be made; on WM_QUIT the quit is
// posted again for the caller's loop and the result is IDCANCEL.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM parameter);
// The same from template bytes of the given length.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const BYTE* bytes, DWORD size, HWND owner, DLGPROC proc,
                                LPARAM parameter);
// The check state of a check box or option button (BM_GETCHECK).
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
// Checks `check` and clears the other option buttons from first to last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// Marks the dialog ended with its result (a modeless dialog is then
// destroyed by its owner).
BOOL EndDialog(HWND dialog, INT_PTR result);
// TRUE once EndDialog was called; the result in *result.
BOOL IsDialogEnded(HWND dialog, INT_PTR* result);
