/*
 * Runs the About box and the Welcome dialog and starts the external programs their buttons offer.
 * Both layouts are shown through RunDialog, whose own procedure asks the dialog's procedure first
 * and ends the dialog on OK or Cancel if that answers FALSE. A program path from the registry,
 * WIN.INI or a caller's record goes through ProgramPath, where an empty string means there is
 * nothing to start. The buttons are enabled by that test when a dialog opens, and the search is
 * repeated on the click.
 */
#include "dialogs/engine/about_dialogs.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/message_boxes.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/process_start.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resources.h"
#include "platform/registry/registry.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/startup_commands.h"
#include "ui/program_cursors.h"

namespace {

constexpr UINT kStrContinue = 7869;
constexpr UINT kStrSystemInfoSection = 7870;  // the WIN.INI section naming the program
constexpr UINT kStrSystemInfoEntry = 7871;    // and its entry

// An absolute Windows or host path of an executable file, as a host path.
std::string ProgramPath(const char* value) {
    if (!value || !value[0]) return {};
    // Relative names are refused. OR with 0x20 folds a letter to lower case, so 'C' (0x43) becomes
    // 'c' (0x63) and one range test covers both cases.
    const bool absolute = value[0] == '\\' || value[0] == '/' ||
                          (((value[0] | 0x20) >= 'a' && (value[0] | 0x20) <= 'z') && value[1] == ':');
    if (!absolute) return {};
    std::string host;
    if (WinPathToHost(value, &host) != ERROR_SUCCESS) return {};
    return IsStartableProgram(host) ? host : std::string();
}

HWND Owner() { return App().frameWindow; }

}  // namespace

std::string FindSystemInfoProgram() {
    char value[MAX_PATH] = {};
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSInfo", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        // One byte is held back for the terminator set below, since registry text may be stored
        // without one.
        DWORD size = sizeof value - 1, type = 0;
        const LONG r = RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
        RegCloseKey(key);
        if (r == ERROR_SUCCESS) {
            value[sizeof value - 1] = 0;
            // A value that could be read settles the search, even when ProgramPath refuses it;
            // WIN.INI is asked only when the key or the value cannot be read.
            return ProgramPath(value);
        }
    }
    value[0] = 0;
    const std::string section = LoadResText(kStrSystemInfoSection), entry = LoadResText(kStrSystemInfoEntry);
    if (section.empty() || entry.empty()) return {};
    GetProfileStringA(section.c_str(), entry.c_str(), "", value, sizeof value);
    return ProgramPath(value);
}

void InitAboutDialog(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, kSystemInfoButton), !FindSystemInfoProgram().empty());
    SetDlgItemTextA(dialog, kVersionNoteStatic, " ");
}

INT_PTR AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        InitAboutDialog(dialog);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kSystemInfoButton) {
        const std::string path = FindSystemInfoProgram();
        // The program may have gone since the button was enabled; the click is then taken without
        // effect.
        if (!path.empty()) StartProgram(path, nullptr);
        return TRUE;
    }
    // FALSE leaves OK and Cancel to FormatterDialogProc, which ends the dialog.
    return FALSE;
}

WORD AboutCommand(ActionContext* context, void* record) {
    if (!context) return 0;
    if (context->phase == 9) {
        if (auto* state = static_cast<PhaseStateRecord*>(record)) state->state |= kStateEnabled;
        return 0;
    }
    if (context->phase == kPhaseDescribe) {
        // A look at the program: no document needed, nothing to undo.
        if (auto* p = static_cast<CommandProperties*>(record)) {
            p->level = kLevelNone;
            p->flags = (p->flags | kPropNoUndo) & ~(kPropRecorded | kPropRepeatable);
        }
        return 0;
    }
    // Phases 1 and 8 alone show the box; its result is not used, so closing it either way gives 0.
    if (context->phase != 1 && context->phase != 8) return 0;
    RemoveSplashForDialogs();
    // The edition library's layout when it has one, else the program's.
    RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kAboutLayout), Owner(), AboutDialogProc, 0);
    return 0;
}

std::string TourProgram(const QuickTourRequest* record) {
    if (!record) return {};
    // The record's path may fill its whole array with no terminator; the extra zeroed byte
    // supplies one.
    char path[sizeof record->path + 1] = {};
    std::memcpy(path, record->path, sizeof record->path);
    return ProgramPath(path);
}

INT_PTR WelcomeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // No tutorial program to start: the offer cannot be taken.
        if (TourProgram(reinterpret_cast<const QuickTourRequest*>(lParam)).empty())
            EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDCANCEL) {
        // Closes with 1, which AnswerOfDialog counts as OK rather than a cancel.
        EndDialog(dialog, 1);
        return TRUE;
    }
    if (id != IDOK) return FALSE;
    auto* record = reinterpret_cast<QuickTourRequest*>(GetDialogData(dialog));
    HWND second = GetDlgItem(dialog, IDCANCEL);
    // An IDOK that arrives with the button disabled or without a record starts nothing. TRUE is
    // returned in either case, which keeps FormatterDialogProc from ending the dialog, so the user
    // closes it with the other button.
    if (GetDlgItem(dialog, IDOK) && IsWindowEnabled(GetDlgItem(dialog, IDOK)) && record) {
        SetFocus(second);
        SetProgramCursor(kCursorWait);
        const std::string host = TourProgram(record);
        if (!host.empty()) StartProgram(host, nullptr);
        SetProgramCursor(kCursorArrow);
        char text[64];
        if (LoadResString(0, kStrContinue, text, sizeof text) <= 0) std::strcpy(text, "Continue");
        SetDlgItemTextA(dialog, IDCANCEL, text);
        SendMessageA(dialog, DM_SETDEFID, IDCANCEL, 0);
        SendMessageA(GetDlgItem(dialog, IDOK), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        SendMessageA(second, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        // Until the dialog manager keeps the default id, the styles carry it.
        SetWindowLongA(GetDlgItem(dialog, IDOK), GWL_STYLE,
                       (GetWindowLongA(GetDlgItem(dialog, IDOK), GWL_STYLE) & ~BS_TYPEMASK) | BS_PUSHBUTTON);
        SetWindowLongA(second, GWL_STYLE, (GetWindowLongA(second, GWL_STYLE) & ~BS_TYPEMASK) | BS_DEFPUSHBUTTON);
    }
    return TRUE;
}

WORD QuickTourCommand(ActionContext* context, void* record) {
    if (!context || (context->phase != 1 && context->phase != 8)) return 0;
    auto* request = static_cast<QuickTourRequest*>(record);
    // The size is checked before the other fields are read; a record of another size is passed on
    // below as null and starts nothing.
    if (request && request->size == sizeof(QuickTourRequest) && request->one == 1)
        return ShowWelcomeDialog(context, request);
    const std::string host = TourProgram(request && request->size == sizeof(QuickTourRequest) ? request : nullptr);
    if (!host.empty()) StartProgram(host, nullptr);
    return 0;
}

WORD ShowWelcomeDialog(ActionContext* context, QuickTourRequest* record) {
    if (!context) return 0;
    // A repeat in phase 1 shows nothing, while phase 8 shows the dialog whatever the source.
    const bool run = (context->phase == 1 && context->source != kSourceRepeat) || context->phase == 8;
    if (!run) return 0;
    RemoveSplashForDialogs();
    RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kWelcomeLayout), Owner(), WelcomeDialogProc,
              reinterpret_cast<LPARAM>(record));
    return 0;
}
