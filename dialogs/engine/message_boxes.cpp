/*
 * The questions and alerts here all end in ShowAlertBox, which answers from the alert response
 * when one is set and otherwise shows a modal box. The callers differ in how they make the text:
 * the string-number routines format it with printf arguments, the document and file questions fill
 * a place in it, and AskDocumentOkCancel shows it as loaded. They take the splash away first and
 * answer 2 for a string that cannot be loaded, before the alert response is looked at.
 */
#include "dialogs/engine/message_boxes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/text/resource_loaders.h"
#include "core/text/text_helpers.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/kernel/paths.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/commands/startup_alerts.h"
#include "ui/program_cursors.h"

namespace {

constexpr UINT kProductNameString = 5080;
constexpr int kMaxStringChars = 255;

// The window the box goes over and its caption: the focused top-level
// window of the frame's thread with a title, other than the frame; else the
// frame with the product name.
HWND OwnerAndCaption(char* caption, int size) {
    caption[0] = 0;
    HWND top = GetFocus();
    while (top && GetParent(top)) top = GetParent(top);
    HWND frame = App().frameWindow;
    if (top && top != frame && IsWindowOfCurrentThread(top) && GetWindowTextA(top, caption, size) > 0) return top;
    if (LoadResString(0, kProductNameString, caption, size) <= 0) std::snprintf(caption, static_cast<size_t>(size), "Plexa");
    // A focused window that failed the test above still owns the box; it is the caption that falls
    // back to the product name.
    return top ? top : frame;
}

}  // namespace

void RemoveSplashForDialogs() { RemoveSplashNow(); }

int ShowAlertBox(UINT style, const char* text) {
    // A set response outside 1 to 7 still suppresses the box but is answered as 0: 7 gives 7, 9
    // gives 0.
    if (const int response = GetAlertResponse()) return response >= 1 && response <= 7 ? response : 0;
    char caption[64];
    HWND owner = OwnerAndCaption(caption, sizeof caption);
    const bool wait = IsWaitCursorUp();
    // The user needs a pointer to click with, so a wait cursor gives way to the arrow and returns
    // after the answer.
    if (wait) SetProgramCursor(kCursorArrow);
    EnterModalState();
    const int answer = MessageBoxA(owner, text ? text : "", caption, style);
    LeaveModalState();
    if (wait) SetProgramCursor(kCursorWait);
    return answer >= 1 && answer <= 7 ? answer : 0;
}

int MessageBoxByStringIdV(UINT style, UINT stringId, va_list args) {
    RemoveSplashForDialogs();
    char format[kMaxStringChars + 1];
    if (LoadResString(0, stringId, format, sizeof format) <= 0) return 2;
    char text[1024];
    // The loaded string is the format, so its conversions must agree in number and type with the
    // caller's arguments. Text over 1023 characters is cut.
    std::vsnprintf(text, sizeof text, format, args);
    text[sizeof text - 1] = 0;
    return ShowAlertBox(style, text);
}

int MessageBoxByStringId(UINT style, UINT stringId, ...) {
    va_list args;
    va_start(args, stringId);
    const int r = MessageBoxByStringIdV(style, stringId, args);
    va_end(args);
    return r;
}

// A variadic function cannot pass its "..." on, so each generated function opens its own va_list
// and hands it to the V form.
#define PLEXA_BOX_BY_STRING(name, style)             \
    int name(UINT stringId, ...) {                   \
        va_list args;                                \
        va_start(args, stringId);                    \
        const int r = MessageBoxByStringIdV(style, stringId, args); \
        va_end(args);                                \
        return r;                                    \
    }
PLEXA_BOX_BY_STRING(AlertBoxByStringId, MB_OK | MB_ICONEXCLAMATION)
PLEXA_BOX_BY_STRING(AskOkCancel, MB_OKCANCEL | MB_ICONQUESTION)
PLEXA_BOX_BY_STRING(AskYesNo, MB_YESNO | MB_ICONQUESTION)
PLEXA_BOX_BY_STRING(AskYesNoCancel, MB_YESNOCANCEL | MB_ICONQUESTION)
#undef PLEXA_BOX_BY_STRING

int AskDocumentQuestion(UINT stringId, const char* arg, bool yesNoCancel) {
    RemoveSplashForDialogs();
    char format[kMaxStringChars + 1];
    if (LoadResString(0, stringId, format, sizeof format) <= 0) return 2;
    // A std::string can grow past the format buffer when a long path is filled in.
    std::string text = format;
    FillTextPlaces(&text, {arg ? arg : ""});
    return ShowAlertBox(yesNoCancel ? MB_YESNOCANCEL | MB_ICONQUESTION : MB_OK | MB_ICONEXCLAMATION, text.c_str());
}

int AskAboutFile(UINT stringId, const char* path, bool yesNoCancel) {
    return AskDocumentQuestion(stringId, ShownPath(path ? path : "").c_str(), yesNoCancel);
}

int AskDocumentOkCancel(UINT stringId) {
    RemoveSplashForDialogs();
    char text[kMaxStringChars + 1];
    if (LoadResString(0, stringId, text, sizeof text) <= 0) return 2;
    return ShowAlertBox(MB_OKCANCEL | MB_ICONQUESTION, text);
}
