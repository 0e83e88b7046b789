/*
 * Turns failures into text from a module's string table, cuts it to fixed lengths and keeps it in
 * an ErrorReport until Show opens a modal dialog on it. A caller sets the message, if wanted the
 * detail and the readme flag, then calls Show and afterwards Clear, because Show leaves the
 * contents and the pending flag as they are. The detail flag picks the dialog template; the dialog
 * procedure reads the rest through the report's accessors. The message box functions bypass the
 * report and keep no state.
 */
#include "addons/dbwizard/error_report.h"

#include <filesystem>

#include "addons/addonsupport/addon_support.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/process.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/window.h"

// A number the module lacks gives an empty string, because the buffer starts zeroed; a longer
// string is cut at 1023 characters.
std::string AddonString(HMODULE module, UINT id) {
    char text[1024] = {};
    LoadStringA(module, id, text, sizeof text);
    return text;
}

// This is no printf: percent signs in the argument come through unchanged. "Table %s: %s" with
// "Orders" gives "Table Orders: %s", and a format without "%s" is returned without the argument.
std::string FormatWithArgument(const std::string& format, const std::string& argument) {
    const size_t at = format.find("%s");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + argument + format.substr(at + 2);
}

namespace {
std::string Cut(std::string text, size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}
}  // namespace

// Only the message part is replaced; a detail set earlier is shown with the new message unless
// Clear or SetDetail comes in between.
void ErrorReport::SetMessage(int kind, UINT caption, UINT text) {
    kind_ = kind;
    caption_ = Cut(AddonString(module_, caption), 63);
    text_ = Cut(AddonString(module_, text), 255);
    pending_ = true;
}

void ErrorReport::SetMessageWithArgument(int kind, UINT caption, UINT format, const std::string& argument) {
    kind_ = kind;
    caption_ = Cut(AddonString(module_, caption), 63);
    // The cut follows the insertion: a 200-character format with a 100-character argument makes
    // 298 characters, of which 255 stay.
    text_ = Cut(FormatWithArgument(AddonString(module_, format), argument), 255);
    pending_ = true;
}

void ErrorReport::SetDetail(WORD flag, const std::string& caption, const std::string& text) {
    detailFlag_ = flag;
    detailCaption_ = Cut(caption, 63);
    detailText_ = Cut(text, 255);
}

void ErrorReport::SetDetailFromStrings(WORD flag, UINT caption, UINT text) {
    SetDetail(flag, AddonString(module_, caption), AddonString(module_, text));
}

// SetProgramInstance has to come first, since the readme is looked for beside that module.
void ErrorReport::CheckReadme(bool value) { readme_ = value && !ReadmePath(instance_).empty(); }

// The kind, the readme flag and both module handles survive; the readme flag changes only through
// CheckReadme.
void ErrorReport::Clear() {
    caption_.clear();
    text_.clear();
    detailCaption_.clear();
    detailText_.clear();
    pending_ = false;
    detailFlag_ = 0;
    owner_ = 0;
}

namespace {
// Lives on the stack of Show, which is long enough because the dialog is modal.
struct ShownReport {
    const ErrorReport* report;
    HMODULE instance;
};

INT_PTR ReportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* shown = reinterpret_cast<ShownReport*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            // Only WM_INITDIALOG brings the pointer in lParam, so it is stored for later messages;
            // until then shown is null.
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            shown = reinterpret_cast<ShownReport*>(lParam);
            const ErrorReport& r = *shown->report;
            CentreWindow(GetParent(dialog), dialog);
            if (!r.caption().empty()) SetDlgItemTextA(dialog, kErrorGroup, r.caption().c_str());
            SetDlgItemTextA(dialog, kErrorText, r.text().c_str());
            if (!r.detailCaption().empty()) {
                EnableWindow(GetDlgItem(dialog, kDetailButton), TRUE);
                SetDlgItemTextA(dialog, kDetailGroup, r.detailCaption().c_str());
            }
            SetDlgItemTextA(dialog, kDetailText, r.detailText().c_str());
            ShowWindow(GetDlgItem(dialog, kReadmeButton), r.readme() ? SW_SHOW : SW_HIDE);
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kDetailButton:
                    ShowWindow(GetDlgItem(dialog, kDetailGroup), SW_SHOW);
                    ShowWindow(GetDlgItem(dialog, kDetailText), SW_SHOW);
                    EnableWindow(GetDlgItem(dialog, kDetailButton), FALSE);
                    return TRUE;
                // 2 is IDCANCEL, which Escape and the close box send as well.
                case 2:
                    EndDialog(dialog, 2);
                    return TRUE;
                case kReadmeButton:
                    if (shown) OpenReadme(ReadmePath(shown->instance));
                    return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}
}  // namespace

void ErrorReport::Show(HWND owner) {
    owner_ = owner;
    ShownReport shown{this, instance_};
    DialogBoxParamA(module_, detailFlag_ ? "ERRORDIALOG" : "SHORTERRORDIALOG", owner,
                    &ReportDialogProc, reinterpret_cast<LPARAM>(&shown));
}

// For a module "C:\APP\PROG.EXE" the folder keeps its final backslash, "C:\APP\", so the relative
// path can be appended directly.
std::string ReadmePath(HMODULE instance) {
    char module[MAX_PATH + 1] = {};
    GetModuleFileNameA(instance, module, sizeof module);
    std::string folder = module;
    const size_t cut = folder.find_last_of("\\/");
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    const std::string path = folder + "SAMPLES\\README.TXT";
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES ? path : std::string();
}

bool OpenReadme(const std::string& path) {
    std::string host;
    if (path.empty() || WinPathToHost(path.c_str(), &host) != 0) return false;
    const char* arguments[] = {"/usr/bin/xdg-open", host.c_str(), nullptr};
    return StartProgramWithArguments(arguments, nullptr) != FALSE;
}

int ShowMessage(HMODULE module, HWND owner, UINT style, UINT caption, UINT text) {
    return MessageBoxA(owner, AddonString(module, text).c_str(), AddonString(module, caption).c_str(), style);
}

int ShowMessageWithArgument(HMODULE module, HWND owner, UINT style, UINT caption, UINT format,
                            const std::string& argument) {
    const std::string text = FormatWithArgument(AddonString(module, format), argument);
    return MessageBoxA(owner, text.c_str(), AddonString(module, caption).c_str(), style);
}

bool AskYesNo(HWND owner, const std::string& caption, const std::string& question, bool noByDefault) {
    const UINT style = MB_YESNO | MB_ICONQUESTION | (noByDefault ? MB_DEFBUTTON2 : MB_DEFBUTTON1);
    // Any other result, a failed box's 0 included, counts as No.
    return MessageBoxA(owner, question.c_str(), caption.c_str(), style) == IDYES;
}

int DefaultMessageBoxCallback(HWND owner, UINT style, const char* caption, const char* text) {
    MessageBoxA(owner, text, caption, style);
    return 1;
}

void CentreWindow(HWND reference, HWND window) {
    RECT r{}, w{};
    if (reference) GetWindowRect(reference, &r);
    else r = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    GetWindowRect(window, &w);
    const int width = w.right - w.left, height = w.bottom - w.top;
    int x = r.left + ((r.right - r.left) - width) / 2, y = r.top + ((r.bottom - r.top) - height) / 2;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The far edges are corrected before the near ones, so a window larger than the screen ends at
    // 0 with its top left corner visible: 1000 wide on a screen of 800 gives -200, then 0.
    if (x + width > screenWidth) x = screenWidth - width;
    if (y + height > screenHeight) y = screenHeight - height;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    MoveWindow(window, x, y, width, height, FALSE);
}
