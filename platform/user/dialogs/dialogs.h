// The dialog manager: dialogs made from dialog templates (resource type 5,
// or template bytes in memory), their default processing (DefDlgProcA) and
// the keyboard interface between their controls (IsDialogMessageA). The
// controls are the standard ones of platform/controls, which
// InstallStandardControls registers and which also fills the drawing
// services below. Units of a template are dialog units: 4 to the base width
// and 8 to the base height of the dialog's font (its average character width
// and its height); without a font in the template, those of the system's
// dialog font (8-point MS Sans Serif, drawn with Liberation Sans).
#pragma once

#include "platform/types.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/messages/messages.h"

using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog styles.
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;

// The template's head and each control's, as they lie in the bytes (each
// control starts on a 4-byte boundary; names, classes and texts follow as
// 16-bit strings or 0xFFFF and an ordinal).
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);

// The dialog's own fields among its window's extra bytes, and how many
// extra bytes a class of dialogs keeps for the dialog manager: a class of
// its own registers at least this many, and its further bytes are its own
// (a class of 38 keeps 32-bit handles at 30 and 34).
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = 8;
constexpr int DWLP_USER = 16;
constexpr int DLGWINDOWEXTRA = 30;
// Command ids of the keyboard's Enter and Escape.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// The class name of dialog windows whose template names none.
constexpr const char* kDialogClassName = "#32770";

// Registers the class of dialogs (once); the first dialog made does it too.
// InstallStandardControls calls it, so that a class of its own can copy it.
void RegisterStandardDialogClass();

// What the dialog manager asks of the drawing library: the controls library
// fills it when the standard controls are installed. With nothing filled
// dialogs have no font, their units are 6 by 13 pixels and nothing is drawn.
struct DialogServices {
    // A font of the template (point size at 96 dots per inch, face, weight).
    HFONT (*CreateDialogFont)(int pointSize, LPCSTR face, int weight) = nullptr;
    void (*DeleteDialogFont)(HFONT font) = nullptr;
    // The font's average character width and height in pixels (0: the
    // system's dialog font); FALSE when it cannot be measured.
    BOOL (*FontBaseUnits)(HFONT font, int* width, int* height) = nullptr;
    // WM_CTLCOLOR*'s default: sets the DC's colours and returns the brush.
    HBRUSH (*DefaultControlColor)(HDC dc, UINT message) = nullptr;
    // Fills the window's client area with the brush (WM_ERASEBKGND).
    void (*FillClient)(HWND hwnd, HDC dc, HBRUSH brush) = nullptr;
};
DialogServices& DialogDrawing();

// A modeless dialog from the module's template: hidden unless the template
// says WS_VISIBLE; WM_INITDIALOG gets the parameter, and the focus goes to
// the first tab stop (the first enabled control) unless the procedure
// answers FALSE. 0 when the template is missing or malformed
// (ERROR_RESOURCE_NAME_NOT_FOUND, ERROR_INVALID_DATA), or the window or a
// control cannot be made (a missing control class is ERROR_INVALID_DATA
// unless the template says DS_NOFAILCREATE).
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM parameter);
// The same from template bytes of the given length (bytes from outside).
HWND CreateDialogFromTemplate(HINSTANCE instance, const BYTE* bytes, DWORD size, HWND owner, DLGPROC proc,
                              LPARAM parameter);
// The same from a template the program built in its own memory: read as far
// as its controls go.
HWND CreateDialogIndirectParamA(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM parameter);

// The default processing of dialog windows, the window procedure of their
// class: the dialog procedure (DWLP_DLGPROC) sees each message first; when
// it answers TRUE the result is DWLP_MSGRESULT (the answer itself for
// WM_INITDIALOG, WM_CTLCOLOR*, WM_COMPAREITEM and the other messages that
// return a value). Otherwise: WM_GETFONT and WM_SETFONT (the dialog's font),
// DM_GETDEFID and DM_SETDEFID, WM_NEXTDLGCTL, WM_CLOSE as IDCANCEL,
// WM_CTLCOLOR* the button-face colours (window colours for edits and list
// boxes), WM_ERASEBKGND with WM_CTLCOLORDLG's brush, WM_SETFOCUS back to the
// control that had it.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The control's text as a number (blanks before it allowed, a '-' when
// signed); *translated FALSE and the result 0 when it is not one or does not
// fit.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
// The base units of the system's dialog font: width in the low word,
// height in the high word.
LONG GetDialogBaseUnits();
// Dialog units to pixels with the dialog's own base units, in place.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The next (or previous) enabled, visible WS_TABSTOP control after the
// control, wrapping; the control itself (or 0 with no tab stop at all)
// when there is no other. control 0 starts before the first.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) enabled, visible control of the control's group
// (from a WS_GROUP control to the next), wrapping within the group.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Takes the message when it is for the dialog or one of its controls. Keys
// the focused control does not claim by WM_GETDLGCODE: Tab and Shift+Tab
// move over the tab stops, the arrows within a group (an option button
// moved to is clicked), Enter presses the default button (DM_GETDEFID,
// else IDOK), Escape sends IDCANCEL, a character (with Alt, or any when the
// focus is on a button) moves to the control whose text, or whose static
// label's text, has it after '&' and presses a button. Everything else is
// translated and dispatched. FALSE for another window's message.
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
// The same from a template in the program's own memory.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC proc,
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
