// Message boxes: a text, a caption, an icon and a set of buttons, run
// modally over the owner. The caller names the default button, which Enter
// presses; Escape answers Cancel when the box has one (OK for a box of OK
// alone). With no display (the headless backend) nobody could answer, so
// the box is not shown: its caption and text go to standard error and the
// default button's answer comes back at once.
#pragma once

#include "platform/types.h"

// Button sets.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
// Icons, 32 x 32 left of the text (the system's icons IDI_HAND to
// IDI_ASTERISK).
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x00F0;
// Modality: the box disables its owner (application modal, the default),
// the thread's top-level windows (task modal) or stays on top of everything
// (system modal). The bits are kept; this program's boxes always have their
// owner disabled while they run.
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_MODEMASK = 0x3000;
// The default button: the first, second or third of the set.
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;

// Answers (IDOK 1 and IDCANCEL 2 are the dialogs').
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The answer, 1 to 7 (IDOK to IDNO); 0 when the box cannot be made. A null
// caption is "Error".
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// The box as a dialog whatever the backend (what MessageBoxA shows when
// there is a display).
int RunMessageBoxDialog(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// The answer of the default button of the type (a default past the set's
// last button is its first).
int DefaultMessageBoxAnswer(UINT type);
// Without a display a box answers as its default button; for tests, this
// function answers instead (0 from it: the default's answer; null restores
// the default).
using HeadlessMessageBoxAnswerFn = int (*)(const char* text, UINT type);
void SetHeadlessMessageBoxAnswerForTest(HeadlessMessageBoxAnswerFn answer);
