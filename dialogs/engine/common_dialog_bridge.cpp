/*
 * Puts the system's common dialogs and the OLE dialogs behind one call and hosts formatter layouts
 * inside Explorer-style dialogs. RunCommonDialog picks the dialog by kind and returns whether it
 * was confirmed, and the outcome it stores can go to GetCommonDialogError. For a hosted layout,
 * ExplorerChildHook registers the run record and puts ExplorerParentProc in front of the parent's
 * window procedure until the child is destroyed. The two share g_child, so one hosted layout can
 * be open at a time.
 */
#include "dialogs/engine/common_dialog_bridge.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/message_boxes.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/comdlg/paste_choice_dialog.h"
#include "platform/ole/ole_ui_dialogs.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/paths.h"
#include "platform/user/windows/backend.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "sheet/status_bar.h"
#include "shell/application_state.h"
#include "ui/program_cursors.h"

namespace {

// What an Explorer-style common dialog is besides its notifications.
namespace cdn {
constexpr UINT WM_HELP = 0x0053;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr int GWL_EXSTYLE = -20;
}  // namespace cdn

constexpr UINT kStrDialogHelpLine = 4072;
constexpr int kPathChars = MAX_PATH;

// Indexed by kind, so the order follows the kCommon constants; the blanks at 0, 6 and 7 are kinds
// that RunCommonDialog refuses.
const char* const kKindNames[] = {"", "Open", "Save As", "Print", "Color", "Page Setup", "", "",
                                  "Insert Object", "Links", "Paste Special", "Convert"};

// The one hosted child layout and the folder it showed last.
HWND g_child = 0;
std::string g_lastFolder;

UINT HelpMessage() { return RegisterWindowMessageA("commdlg_help"); }
void PostHelp(HWND about) {
    if (App().frameWindow) PostMessageA(App().frameWindow, HelpMessage(), 0, static_cast<LPARAM>(about));
}

// A template block of the record, locked while the dialog runs.
struct LentTemplate {
    // Set only when the lock succeeded, so the destructor undoes exactly one lock.
    HGLOBAL block = 0;
    void Lend(DWORD flags, DWORD flag, HGLOBAL b) {
        // The flag is tested first because the same field can hold a module handle when it is not
        // set.
        if ((flags & flag) && b && GlobalLock(b)) block = b;
    }
    ~LentTemplate() {
        if (block) GlobalUnlock(block);
    }
};

BOOL CallSystemDialog(int kind, void* record) {
    // Two, because a print record can name both a print and a setup template; the destructors
    // unlock them once the dialog has returned.
    LentTemplate a, b;
    switch (kind) {
    case kCommonOpen:
    case kCommonSave: {
        auto* r = static_cast<OPENFILENAMEA*>(record);
        // The fields are read only when the size matches this structure; the dialog is called with
        // the record either way.
        if (r && r->lStructSize == sizeof *r) a.Lend(r->Flags, OFN_ENABLETEMPLATEHANDLE, r->hInstance);
        return kind == kCommonOpen ? GetOpenFileNameA(r) : GetSaveFileNameA(r);
    }
    case kCommonPrint: {
        auto* r = static_cast<PRINTDLGA*>(record);
        if (r && r->lStructSize == sizeof *r) {
            a.Lend(r->Flags, PD_ENABLEPRINTTEMPLATEHANDLE, r->hPrintTemplate);
            b.Lend(r->Flags, PD_ENABLESETUPTEMPLATEHANDLE, r->hSetupTemplate);
        }
        return PrintDlgA(r);
    }
    case kCommonColour: {
        auto* r = static_cast<CHOOSECOLORA*>(record);
        if (r && r->lStructSize == sizeof *r) a.Lend(r->Flags, CC_ENABLETEMPLATEHANDLE, r->hInstance);
        return ChooseColorA(r);
    }
    case kCommonPageSetup: {
        auto* r = static_cast<PAGESETUPDLGA*>(record);
        if (r && r->lStructSize == sizeof *r) a.Lend(r->Flags, PSD_ENABLEPAGESETUPTEMPLATEHANDLE, r->hPageSetupTemplate);
        return PageSetupDlgA(r);
    }
    default: return FALSE;
    }
}

std::string CurrentFolder() {
    char folder[kPathChars] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    return folder;
}

bool IsFolder(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    // The failure value 0xFFFFFFFF has every bit set, the folder bit too, so it must be ruled out
    // first.
    return a != 0xFFFFFFFF && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string WithoutTrailingSeparator(std::string s) {
    while (s.size() > 3 && (s.back() == '\\' || s.back() == '/')) s.pop_back();
    return s;
}

}  // namespace

bool FileBoxNamesFolder(const std::string& text, const std::string& newFolder, const std::string& previousFolder) {
    if (text.empty()) return false;
    const bool absolute = text[0] == '\\' || (text.size() >= 2 && text[1] == ':');
    if (absolute) return IsFolder(text);
    // Resolved against the folder shown before, then the current one put back.
    const std::string now = CurrentFolder();
    // The current folder belongs to the whole process, so it is put back before the result is
    // looked at. With C:\DATA shown before, SUB resolves to C:\DATA\SUB, and the answer is true if
    // that is the new folder.
    SetCurrentDirectoryA(previousFolder.c_str());
    char full[kPathChars] = {};
    const DWORD n = GetFullPathNameA(text.c_str(), sizeof full, full, nullptr);
    SetCurrentDirectoryA(now.c_str());
    if (n == 0 || n >= sizeof full) return false;
    return strcasecmp(WithoutTrailingSeparator(full).c_str(), WithoutTrailingSeparator(newFolder).c_str()) == 0;
}

int RunCommonDialog(int kind, DWORD* outcome, void* record, bool interactive) {
    DWORD ignored = 0;
    if (!outcome) outcome = &ignored;
    *outcome = 0;
    if (kind < kCommonOpen || kind > kCommonConvert || kind == 6 || kind == 7) {
        *outcome = CDERR_DIALOGFAILURE;
        return 0;
    }
    if (interactive) {
        RemoveSplashForDialogs();
        if (App().frameWindow) SetStatusMode(kStrDialogHelpLine, 3);
    }
    // No return may come between here and LeaveModalState, or the modal count would stay raised.
    EnterModalState();
    int confirmed = 0;
    // Leaves confirmed and outcome at 0, the same as a plain cancel by the user.
    if (CurrentBackend() == Backend::Headless && !HasQueuedDialogInput()) {
        // Nobody could answer it: a cancel.
        std::fprintf(stderr, "PLEXA: dialog \"%s\" cancelled: no display to show it on\n", kKindNames[kind]);
    } else if (kind <= kCommonPageSetup) {
        confirmed = CallSystemDialog(kind, record) ? 1 : 0;
        // Asked at once, since it tells only of the last common dialog call; 0 means the user
        // cancelled.
        if (!confirmed) *outcome = CommDlgExtendedError();
    } else {
        UINT answer = OLEUI_CANCEL;
        switch (kind) {
        case kCommonInsertObject: answer = OleUIInsertObjectA(static_cast<OLEUIINSERTOBJECTA*>(record)); break;
        case kCommonEditLinks: answer = OleUIEditLinksA(static_cast<OLEUIEDITLINKSA*>(record)); break;
        case kCommonPasteSpecial: answer = OleUIPasteSpecialA(static_cast<OLEUIPASTESPECIALA*>(record)); break;
        case kCommonConvert: answer = OleUIConvertA(static_cast<OLEUICONVERTA*>(record)); break;
        default: break;
        }
        confirmed = answer == OLEUI_OK ? 1 : 0;
        // OK and Cancel leave outcome at 0, so only a real failure reaches GetCommonDialogError as
        // a code.
        if (answer != OLEUI_OK && answer != OLEUI_CANCEL) *outcome = answer;
    }
    LeaveModalState();
    if (interactive) {
        if (App().frameWindow) SetStatusMode(0, 3);
        SetProgramCursor(kCursorWait);
    }
    return confirmed;
}

// An outcome of 3, for example, is reported as 2700 and the caller gets ReportError's result; 0
// and unlisted codes return 0 with no report.
ErrorCode GetCommonDialogError(DWORD outcome) {
    ErrorCode e = 0;
    switch (outcome) {
    case 0: return 0;
    case 1: case 2: case 5: case 6: case 7: case 8: case 9: case 10: case 12: e = 2; break;
    case 3: case 4: case 11: e = kErrCommonDialogTemplate; break;
    case PDERR_SETUPFAILURE: e = 2; break;
    case PDERR_PARSEFAILURE: e = kErrPrinterParse; break;
    case PDERR_RETDEFFAILURE: e = kErrCommonDialogTemplate; break;
    case PDERR_LOADDRVFAILURE: case PDERR_GETDEVMODEFAIL: case PDERR_DNDMMISMATCH: case PDERR_CREATEICFAILURE:
    case PDERR_PRINTERNOTFOUND: case PDERR_DEFAULTDIFFERENT: return kErrPrinterSetup;
    case PDERR_INITFAILURE: e = 2; break;
    case PDERR_NODEVICES: e = kErrNoPrinters; break;
    case PDERR_NODEFAULTPRN: e = kErrNoDefaultPrinter; break;
    case FNERR_SUBCLASSFAILURE: e = 2; break;
    case FNERR_INVALIDFILENAME: e = kErrInvalidFileName; break;
    case FNERR_BUFFERTOOSMALL: e = kErrCommonDialogTemplate; break;
    case CDERR_DIALOGFAILURE: e = 2; break;
    default: return 0;
    }
    return ReportError(e, nullptr, 2704);
}

void InitChildFormatterDialog(HWND dialog, DialogRunRecord* run) {
    if (run) {
        // PositionFormatterDialog reads this to size the parent instead of the child, so it is set
        // before the record is registered. Positioning waits for CDN_INITDONE.
        run->childTemplate = 1;
        RegisterChildFormatterDialog(dialog, run);
    } else {
        PositionFormatterDialog(dialog);
    }
    SetProgramCursor(kCursorArrow);
}

UINT_PTR ExplorerChildHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongA(parent, cdn::GWL_EXSTYLE, GetWindowLongA(parent, cdn::GWL_EXSTYLE) & ~cdn::WS_EX_CONTEXTHELP);
        // The caller's run record comes through the record's custom data.
        const auto* open = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        auto* run = open ? reinterpret_cast<DialogRunRecord*>(open->lCustData) : nullptr;
        InitChildFormatterDialog(dialog, run);
        if (run) {
            // The old procedure is saved before it is replaced; ExplorerParentProc passes messages
            // on to it and WM_DESTROY puts it back.
            run->savedParentProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(parent, GWLP_WNDPROC));
            SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ExplorerParentProc));
        }
        g_child = dialog;
        g_lastFolder.clear();
        return 0;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header) return 0;
        if (header->code == CDN_INITDONE) {
            // By now the common dialog has arranged its own controls, so the size and places set
            // here last.
            PositionFormatterDialog(dialog);
            PlaceDialogControls(dialog);
        } else if (header->code == CDN_HELP) {
            PostHelp(dialog);
            return 1;
        } else if (header->code == CDN_FOLDERCHANGE) {
            const std::string folder = CurrentFolder();
            char spec[kPathChars] = {};
            SendMessageA(parent, CDM_GETSPEC, sizeof spec, reinterpret_cast<LPARAM>(spec));
            // A folder name typed in the box would otherwise stay there as a file name after the
            // dialog has entered the folder. On the first change no earlier folder is known and
            // the new one stands in for it.
            if (spec[0] && FileBoxNamesFolder(spec, folder, g_lastFolder.empty() ? folder : g_lastFolder))
                SetDlgItemTextA(parent, kFileNameBox, "");
            // Updated after the test, which needs the folder shown before.
            g_lastFolder = folder;
        }
        return 0;
    }
    case WM_DESTROY: {
        if (DialogRunRecord* run = GetDialogRunRecord(dialog); run && run->savedParentProc)
            SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(run->savedParentProc));
        g_child = 0;
        g_lastFolder.clear();
        return 0;
    }
    default: return 0;
    }
}

LRESULT ExplorerParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == cdn::WM_HELP) {
        PostHelp(window);
        return 1;
    }
    // The caller's procedure sees the parent's messages with the child as its window; a non-zero
    // answer ends the message there, and 0 passes it to the saved procedure.
    DialogRunRecord* run = g_child ? GetDialogRunRecord(g_child) : nullptr;
    if (run && run->callerProc)
        if (INT_PTR r = run->callerProc(g_child, message, wParam, lParam)) return r;
    return run && run->savedParentProc ? CallWindowProcA(run->savedParentProc, window, message, wParam, lParam)
                                       : DefWindowProcA(window, message, wParam, lParam);
}

UINT_PTR ColorDialogHelpHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == cdn::WM_HELP) {
        PostHelp(dialog);
        return 1;
    }
    if (message == WM_INITDIALOG) {
        // The hook runs on the colour dialog itself, with no child in between, so the style is
        // changed on this window.
        SetWindowLongA(dialog, cdn::GWL_EXSTYLE, GetWindowLongA(dialog, cdn::GWL_EXSTYLE) & ~cdn::WS_EX_CONTEXTHELP);
        InitChildFormatterDialog(dialog, nullptr);
    }
    return 0;
}
