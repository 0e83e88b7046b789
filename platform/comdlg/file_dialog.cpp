// The open and save file dialogs on the dialog manager.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/comdlg/common_dialogs.h"
#include "platform/comdlg/own_layout.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/settings_folder.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"

namespace {

constexpr int kPathChars = MAX_PATH;
constexpr int kStaticName = 0x442, kStaticFolders = 0x443, kStaticTypes = 0x441, kStaticDrives = 0x444;

// The state of one dialog, held on the stack of Run for the whole modal call and reached from the
// window procedures through Open(). The folder shown is not kept here: it is the process's current
// directory, which browsing changes.
struct FileDialog {
    OPENFILENAMEA* record = nullptr;
    bool save = false;
    bool explorer = false;  // the caller's template is a child of the layer's dialog
    HWND dialog = 0;
    HWND child = 0;
    std::vector<std::pair<std::string, std::string>> types;  // description, patterns
    int type = 0;
    std::string pattern;  // what the file list shows; a typed wildcard replaces the type's
    std::string startFolder;
    UINT selChanged = 0, fileOk = 0, help = 0;
    DWORD failure = 0;
    // The names the lists show (the active code page) and the host's names
    // they stand for (UTF-8, which may hold characters the page lacks).
    std::map<std::string, std::string> listed;
};

// The drive list's places: the host's root and the user's home folder.
constexpr const char* kRootPlace = "/";
constexpr const char* kHomePlace = "~";

// The layer's layout, in dialog units: one for both forms; the Explorer
// form's folder label is its toolbar.
std::vector<BYTE> OwnLayout(const char* title, bool explorer, bool save) {
    const LayoutItem items[] = {
        {"Static", 0, 6, 6, 92, 9, kStaticName, "File &name:"},
        {"Edit", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 16, 92, 12, kFileNameEdit, ""},
        {"ListBox", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT, 6, 32, 92, 68, kFileListBox, ""},
        {"Static", 0, 110, 6, 92, 9, kStaticFolders, "&Folders:"},
        {explorer ? kFileToolbarClass : "Static", 0, 110, 16, 92, 12, kFolderLabel, ""},
        {"ListBox", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 110, 32, 92, 68, kFolderListBox, ""},
        {"Static", 0, 6, 104, 92, 9, kStaticTypes, save ? "Save file as &type:" : "List files of &type:"},
        {"ComboBox", WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 6, 114, 92, 60, kFileTypeCombo, ""},
        {"Static", 0, 110, 104, 92, 9, kStaticDrives, "Dri&ves:"},
        {"ComboBox", WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 110, 114, 92, 60, kDriveCombo, ""},
        {"Button", WS_TABSTOP | BS_DEFPUSHBUTTON, 212, 6, 50, 14, IDOK, save ? "Save" : "OK"},
        {"Button", WS_TABSTOP, 212, 24, 50, 14, IDCANCEL, "Cancel"},
        {"Button", WS_TABSTOP, 212, 46, 50, 14, kFileHelpButton, "&Help"},
        {"Button", WS_TABSTOP | BS_AUTOCHECKBOX, 212, 66, 56, 12, kReadOnlyBox, "&Read only"},
    };
    return BuildOwnLayout(title, 270, 134, items, std::size(items));
}

// Splits the double-NUL-terminated filter into pairs: "Text\0*.txt\0All\0*.*\0\0" gives {"Text",
// "*.txt"} and {"All", "*.*"}. A null filter gives no types.
std::vector<std::pair<std::string, std::string>> ParseFilter(const char* filter) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!filter) return out;
    while (*filter) {
        std::string description = filter;
        filter += description.size() + 1;
        std::string patterns = filter;
        // Steps over the pattern's NUL just when there was a pattern. An empty one means that
        // filter already stands on a terminator, and one step more would pass the end of the list.
        filter += patterns.size() + (*filter ? 1 : 0);
        out.emplace_back(std::move(description), std::move(patterns));
        if (patterns.empty() && !*filter) break;
    }
    return out;
}

// The open dialogs by window (a dialog's own bytes are its caller's).
std::map<HWND, FileDialog*>& Open() {
    static std::map<HWND, FileDialog*> open;
    return open;
}
// Null for a window that has not had WM_INITDIALOG yet or has already had WM_DESTROY.
FileDialog* Find(HWND dialog) {
    auto it = Open().find(dialog);
    return it == Open().end() ? nullptr : it->second;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// The index where the file name starts: 8 for "C:\docs\a.txt", 2 for "C:a.txt", 0 for a bare name,
// and the length of the path when it ends in a separator.
size_t NameOffset(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string CurrentFolder() {
    char folder[kPathChars] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    return folder;
}

std::string Joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    // A root such as "C:\" already ends in a separator and gets no second one.
    return folder + (last == '\\' || last == '/' ? "" : "\\") + name;
}

bool IsFolder(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Serves list boxes and combo boxes alike, the caller passing the matching pair of messages. An
// index the control does not know gives a negative length and so an empty string.
std::string ItemText(HWND control, UINT getLength, UINT getText, WPARAM index) {
    const LRESULT n = SendMessageA(control, getLength, index, 0);
    if (n < 0) return {};
    // One byte more than the length, for the NUL that the control writes; the resize below then
    // cuts the string at that NUL.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(control, getText, index, reinterpret_cast<LPARAM>(s.data()));
    s.resize(std::strlen(s.c_str()));
    return s;
}

// The host's name a list item shows.
std::string ListedName(const FileDialog* d, const std::string& shown) {
    // Text that is no list item, such as a typed name or the ".." entry, is converted as typed
    // input instead.
    auto it = d->listed.find(shown);
    return it == d->listed.end() ? TypedPath(shown) : it->second;
}

// The path the file name box names: what the user typed, in UTF-8 with "~"
// for the home folder, or the name of the list item it shows.
std::string BoxText(HWND dialog) {
    char text[kPathChars] = {};
    GetDlgItemTextA(dialog, kFileNameEdit, text, sizeof text);
    const FileDialog* d = Find(dialog);
    return d ? ListedName(d, text) : TypedPath(text);
}

// Shows a host name in a list, remembering what it stands for.
void AddListed(FileDialog* d, HWND list, const std::string& name) {
    std::string shown;
    Utf8ToAnsi(name, &shown);
    d->listed[shown] = name;
    // A file can match several patterns, as a.txt does with "*.*;*.txt", so a name already in the
    // list is not added again.
    if (SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(shown.c_str())) ==
        LB_ERR)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
}

// The Explorer form's notification to its child; the child's answer.
LRESULT Notify(FileDialog* d, UINT code) {
    // No child exists until ExplorerDialogProc has created it, so folder changes before that go
    // unannounced, and for the plain form this does nothing.
    if (!d->child) return 0;
    OFNOTIFYA n{{d->dialog, 0, code}, d->record, d->record->lpstrFile};
    // The answer may come as the return value or in DWLP_MSGRESULT. The slot is cleared first, so
    // that an answer to an earlier notification is not taken for this one's.
    SetWindowLongPtrA(d->child, DWLP_MSGRESULT, 0);
    const LRESULT r = SendMessageA(d->child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    return r ? r : GetWindowLongPtrA(d->child, DWLP_MSGRESULT);
}

UINT_PTR CallHook(FileDialog* d, UINT message, WPARAM wParam, LPARAM lParam) {
    // In the Explorer form the hook is the child's procedure (ExplorerChildProc), so the dialog's
    // own messages do not go to it.
    if (d->explorer || !(d->record->Flags & OFN_ENABLEHOOK) || !d->record->lpfnHook) return 0;
    return d->record->lpfnHook(d->dialog, message, wParam, lParam);
}

// Rebuilds both lists from the current directory and d->pattern, so it has to run after either
// changes. The name map is cleared with the lists, since it describes just the items they hold.
void FillLists(FileDialog* d) {
    HWND files = GetDlgItem(d->dialog, kFileListBox), folders = GetDlgItem(d->dialog, kFolderListBox);
    SendMessageA(files, LB_RESETCONTENT, 0, 0);
    SendMessageA(folders, LB_RESETCONTENT, 0, 0);
    d->listed.clear();
    const std::string folder = CurrentFolder();
    SetDlgItemTextA(d->dialog, kFolderLabel, ShownPath(folder).c_str());
    std::string patterns = d->pattern.empty() ? "*.*" : d->pattern;
    // Takes the patterns between semicolons one by one. For "*.c;*.h" the pieces start at 0 and 4;
    // after the last one start becomes 8, past the length of 7, and the loop ends. Empty pieces
    // are skipped.
    for (size_t start = 0; start <= patterns.size();) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        const std::string one = patterns.substr(start, end - start);
        start = end + 1;
        if (one.empty()) continue;
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(Joined(folder, one).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            // Folders that match a file pattern are left out here; the second search below lists
            // them in their own box.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            AddListed(d, files, data.cFileName);
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    // A path of three characters or fewer is a drive root like "C:\" and has no parent to offer.
    if (folder.size() > 3) SendMessageA(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".."));
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(Joined(folder, "*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && std::strcmp(data.cFileName, ".") != 0 &&
                std::strcmp(data.cFileName, "..") != 0)
                names.emplace_back(data.cFileName);
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    // The folder list has no LBS_SORT, unlike the file list, so the names are sorted here,
    // ignoring case. That keeps ".." as the first entry.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    for (const std::string& n : names) AddListed(d, folders, n);
}

void FillDrives(HWND dialog);

void ChangeFolder(FileDialog* d, const std::string& folder) {
    // When the folder cannot be entered, the lists, the drive box and the child stay as they are.
    // Otherwise the child is told last, once the dialog already shows the new folder.
    if (!SetCurrentDirectoryA(folder.c_str())) return;
    FillLists(d);
    FillDrives(d->dialog);
    Notify(d, CDN_FOLDERCHANGE);
}

// The folder of a place of the drive list.
std::string PlaceFolder(const std::string& place) { return place == kHomePlace ? HomeFolderHostPath() : "/"; }

// The places: the root and the home folder, the one holding the folder shown
// chosen.
void FillDrives(HWND dialog) {
    HWND drives = GetDlgItem(dialog, kDriveCombo);
    SendMessageA(drives, CB_RESETCONTENT, 0, 0);
    std::string folder;
    WinPathToHost(CurrentFolder().c_str(), &folder);
    const std::string home = HomeFolderHostPath();
    // The home folder has to match up to a separator or the end of the path: with home "/home/a",
    // "/home/a/docs" is inside and "/home/ab" is not. A home of "/" would hold every path, so the
    // root place is chosen then.
    const bool inHome = home != "/" && folder.compare(0, home.size(), home) == 0 &&
                        (folder.size() == home.size() || folder[home.size()] == '/');
    for (const char* place : {kRootPlace, kHomePlace}) {
        const LRESULT at = SendMessageA(drives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(place));
        // Both sides are the same constant pointers that the loop runs over, so comparing
        // addresses is enough here. The index comes from the insertion itself and holds wherever
        // the combo box put the item.
        if ((place == kHomePlace) == inHome) SendMessageA(drives, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

void SelectType(FileDialog* d, int type) {
    // A combo box without a selection reports -1, which ends here, as does an index past the
    // parsed types.
    if (type < 0 || type >= static_cast<int>(d->types.size())) return;
    d->type = type;
    d->pattern = d->types[static_cast<size_t>(type)].second;
    FillLists(d);
}

void Init(FileDialog* d) {
    OPENFILENAMEA* r = d->record;
    d->startFolder = CurrentFolder();
    // This changes the directory of the whole process. Run noted the old one beforehand and puts
    // it back after a cancel or with OFN_NOCHANGEDIR.
    if (r->lpstrInitialDir && *r->lpstrInitialDir) SetCurrentDirectoryA(r->lpstrInitialDir);
    d->types = ParseFilter(r->lpstrFilter);
    HWND combo = GetDlgItem(d->dialog, kFileTypeCombo);
    for (const auto& t : d->types) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.first.c_str()));
    // nFilterIndex counts from 1: with three types, 2 picks index 1, while 0 or 4 falls back to
    // the first type.
    const int type = r->nFilterIndex >= 1 && r->nFilterIndex <= d->types.size() ? static_cast<int>(r->nFilterIndex) - 1 : 0;
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(type), 0);
    FillDrives(d->dialog);
    if (r->lpstrFile && *r->lpstrFile) SetDlgItemTextA(d->dialog, kFileNameEdit, ShownPath(r->lpstrFile).c_str());
    if (r->lpstrTitle) SetWindowTextA(d->dialog, r->lpstrTitle);
    if (!(r->Flags & OFN_SHOWHELP)) ShowWindow(GetDlgItem(d->dialog, kFileHelpButton), SW_HIDE);
    if (r->Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(d->dialog, kReadOnlyBox), SW_HIDE);
    CheckDlgButton(d->dialog, kReadOnlyBox, (r->Flags & OFN_READONLY) ? 1 : 0);
    d->type = type;
    d->pattern = d->types.empty() ? std::string() : d->types[static_cast<size_t>(type)].second;
    // A file name preset with a wildcard, such as "*.log", takes the place of the chosen type's
    // pattern. BoxText needs the text set above and the dialog's entry in Open().
    if (HasWildcard(BoxText(d->dialog))) d->pattern = BoxText(d->dialog);
    // The lists come last, as they depend on the folder and the pattern settled above.
    FillLists(d);
}

// The chosen path into the record; false (with FNERR_BUFFERTOOSMALL) when
// it does not fit.
bool FillRecord(FileDialog* d, const std::string& path) {
    OPENFILENAMEA* r = d->record;
    // The NUL counts too: a path of 13 characters needs nMaxFile of at least 14.
    if (!r->lpstrFile || path.size() + 1 > r->nMaxFile) {
        if (r->lpstrFile && r->nMaxFile >= 2) {
            // The size goes into a 16-bit field, so a larger need is reported as 0xFFFF. A buffer
            // under two bytes gets nothing.
            const WORD need = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(r->lpstrFile, &need, 2);
        }
        d->failure = FNERR_BUFFERTOOSMALL;
        return false;
    }
    std::memcpy(r->lpstrFile, path.c_str(), path.size() + 1);
    const size_t name = NameOffset(path);
    r->nFileOffset = static_cast<WORD>(name);
    const size_t dot = path.find_last_of('.');
    // For "C:\docs\a.txt" the name starts at 8 and the extension at 10, after the dot. A dot in a
    // folder's name does not count, and without an extension the offset is that of the closing
    // NUL.
    r->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= name ? dot + 1 : path.size());
    if (r->lpstrFileTitle && r->nMaxFileTitle) {
        const std::string title = path.substr(name);
        // strncpy adds no NUL when the title fills the space, so the last byte is set by hand and
        // a long title is cut short.
        std::strncpy(r->lpstrFileTitle, title.c_str(), r->nMaxFileTitle - 1);
        r->lpstrFileTitle[r->nMaxFileTitle - 1] = 0;
    }
    // Back to counting from 1, the reverse of Init; without any types this gives 1.
    r->nFilterIndex = static_cast<DWORD>(d->type + 1);
    if (IsDlgButtonChecked(d->dialog, kReadOnlyBox)) r->Flags |= OFN_READONLY;
    else r->Flags &= ~OFN_READONLY;
    return true;
}

// A message that begins with the path it is about, shown as the user
// writes paths.
void Warn(FileDialog* d, const std::string& path, const std::string& text) {
    MessageBoxA(d->dialog, (ShownPath(path) + text).c_str(), d->save ? "Save As" : "Open", MB_OK | MB_ICONEXCLAMATION);
    HWND box = GetDlgItem(d->dialog, kFileNameEdit);
    SetFocus(box);
    // Selects the whole name, so that the user can type over it at once.
    SendMessageA(box, EM_SETSEL, 0, -1);
}

// OK: a wildcard becomes the list's pattern, a folder is entered, a file
// is checked and, when the hook accepts it, ends the dialog.
void Confirm(FileDialog* d) {
    std::string text = BoxText(d->dialog);
    if (text.empty()) return;
    if (HasWildcard(text)) {
        const size_t name = NameOffset(text);
        // "docs\*.txt" splits at 5: the folder "docs\" is entered and "*.txt" becomes the pattern.
        // The lists are filled again below, because ChangeFolder still used the old pattern.
        if (name && IsFolder(text.substr(0, name))) ChangeFolder(d, text.substr(0, name));
        d->pattern = text.substr(name);
        SetDlgItemTextA(d->dialog, kFileNameEdit, d->pattern.c_str());
        FillLists(d);
        return;
    }
    char full[kPathChars] = {};
    const DWORD n = GetFullPathNameA(text.c_str(), sizeof full, full, nullptr);
    // GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small, so
    // in both cases full holds no usable path.
    if (n == 0 || n >= sizeof full) {
        Warn(d, text, "\nThe file name is not valid.");
        return;
    }
    std::string path = full;
    if (IsFolder(path)) {
        // The box is emptied, so that the folder's name is not taken for a file name at the next
        // OK.
        SetDlgItemTextA(d->dialog, kFileNameEdit, "");
        ChangeFolder(d, path);
        return;
    }
    OPENFILENAMEA* r = d->record;
    const size_t name = NameOffset(path);
    // The default extension is added to a name without a dot, turning "report" into "report.txt"
    // for "txt". A file that exists under the bare name is taken as typed. The checks below see
    // the extended path.
    if (r->lpstrDefExt && *r->lpstrDefExt && path.find('.', name) == std::string::npos && !Exists(path))
        path += std::string(".") + r->lpstrDefExt;
    // The folder, existence and overwrite checks all sit in this branch, so OFN_NOVALIDATE turns
    // off all three.
    if (!(r->Flags & OFN_NOVALIDATE)) {
        const std::string folder = path.substr(0, name);
        if ((r->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !folder.empty() && !IsFolder(folder)) {
            Warn(d, path, "\nThe path does not exist.\nCheck the path and try again.");
            return;
        }
        if ((r->Flags & OFN_FILEMUSTEXIST) && !Exists(path)) {
            Warn(d, path, "\nFile not found.\nCheck the file name and try again.");
            return;
        }
        if (d->save && (r->Flags & OFN_OVERWRITEPROMPT) && Exists(path) &&
            MessageBoxA(d->dialog, (ShownPath(path) + " already exists.\nDo you want to replace it?").c_str(), "Save As",
                        MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
    }
    // A buffer that is too small ends the dialog as a cancel; Run then reports d->failure, which
    // tells it from a cancel by the user.
    if (!FillRecord(d, path)) {
        EndDialog(d->dialog, IDCANCEL);
        return;
    }
    // The record is filled before the question, so that the hook or child can look at the chosen
    // path in it. A nonzero answer keeps the dialog open, with the record already changed.
    const bool refused = d->explorer ? Notify(d, CDN_FILEOK) != 0
                                     : CallHook(d, d->fileOk, 0, reinterpret_cast<LPARAM>(r)) != 0;
    if (!refused) EndDialog(d->dialog, IDOK);
}

void OnCommand(FileDialog* d, int id, int code) {
    switch (id) {
    case IDOK: Confirm(d); break;
    case IDCANCEL: EndDialog(d->dialog, IDCANCEL); break;
    case kFileHelpButton:
        // The Explorer form tells its child; the plain form sends the registered help message to
        // the owner, if there is one.
        if (d->explorer) Notify(d, CDN_HELP);
        else if (d->record->hwndOwner)
            SendMessageA(d->record->hwndOwner, d->help, static_cast<WPARAM>(d->dialog), 0);
        break;
    case kFileListBox:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            HWND list = GetDlgItem(d->dialog, kFileListBox);
            const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
            if (at < 0) break;
            // The box is filled before anyone is told of the selection, so a listener that asks
            // for the name gets the new one. On a double click Confirm comes last and reads the
            // same box.
            SetDlgItemTextA(d->dialog, kFileNameEdit, ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, at).c_str());
            if (d->explorer) Notify(d, CDN_SELCHANGE);
            else CallHook(d, d->selChanged, kFileListBox, MAKELPARAM(at, CD_LBSELCHANGE));
            if (code == LBN_DBLCLK) Confirm(d);
        }
        break;
    case kFolderListBox:
        if (code == LBN_DBLCLK) {
            HWND list = GetDlgItem(d->dialog, kFolderListBox);
            const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
            // The item's text is turned back into the host's name before joining. For ".." this
            // gives a path like "C:\docs\..", whose resolution is left to SetCurrentDirectoryA.
            if (at >= 0)
                ChangeFolder(d, Joined(CurrentFolder(), ListedName(d, ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, at))));
        }
        break;
    case kFileTypeCombo:
        if (code == CBN_SELCHANGE) {
            SelectType(d, static_cast<int>(SendDlgItemMessageA(d->dialog, kFileTypeCombo, CB_GETCURSEL, 0, 0)));
            // Sent after SelectType, when the file list already shows the new type.
            if (d->explorer) Notify(d, CDN_TYPECHANGE);
        }
        break;
    case kDriveCombo:
        if (code == CBN_SELCHANGE) {
            HWND combo = GetDlgItem(d->dialog, kDriveCombo);
            const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
            if (at >= 0) ChangeFolder(d, PlaceFolder(ItemText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, at)));
        }
        break;
    default: break;
    }
}

// CDM_GETSPEC and its kin: the text into the buffer, the length with its
// NUL (or what is needed when it does not fit).
LRESULT Answer(const std::string& text, WPARAM size, LPARAM buffer) {
    // Copies the whole text or nothing. "a.txt" needs 6 bytes: a size of 5 leaves the buffer
    // untouched, and the answer is 6 either way.
    if (buffer && size > text.size()) std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size() + 1);
}

INT_PTR FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FileDialog* d = Find(dialog);
    if (message == WM_INITDIALOG) {
        d = reinterpret_cast<FileDialog*>(lParam);
        // Entered before Init, since BoxText, which Init calls, finds its dialog through this map.
        Open()[dialog] = d;
        d->dialog = dialog;
        Init(d);
        if (d->explorer) return TRUE;
        const UINT_PTR r = CallHook(d, WM_INITDIALOG, wParam, reinterpret_cast<LPARAM>(d->record));
        // With a hook its answer is returned even when it is 0, as it tells the dialog manager
        // whether to set the default focus.
        return (d->record->Flags & OFN_ENABLEHOOK) && d->record->lpfnHook ? static_cast<INT_PTR>(r) : TRUE;
    }
    if (!d) return FALSE;
    // Just the map entry goes; d still points at the object on Run's stack, so the hook can be
    // called for WM_DESTROY below. Later messages find no entry and return FALSE.
    if (message == WM_DESTROY) Open().erase(dialog);
    if (UINT_PTR r = CallHook(d, message, wParam, lParam)) return static_cast<INT_PTR>(r);
    switch (message) {
    case WM_COMMAND: OnCommand(d, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case CDM_GETSPEC: {
        const std::string text = BoxText(dialog);
        // A dialog procedure's own result just says whether it handled the message, so the length
        // travels to the sender in DWLP_MSGRESULT. The other two queries answer the same way.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, Answer(text, wParam, lParam));
        return TRUE;
    }
    case CDM_GETFILEPATH: {
        char full[kPathChars] = {};
        GetFullPathNameA(BoxText(dialog).c_str(), sizeof full, full, nullptr);
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, Answer(full, wParam, lParam));
        return TRUE;
    }
    case CDM_GETFOLDERPATH:
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, Answer(CurrentFolder(), wParam, lParam));
        return TRUE;
    default: return FALSE;
    }
}

// The Explorer form's toolbar: a plain window of its own class.
void RegisterToolbarClass() {
    // Runs before each dialog made from the own layout, but the class needs registering once per
    // process.
    static bool done = false;
    if (done) return;
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = kFileToolbarClass;
    RegisterClassA(&c);
    done = true;
}

// The caller's template bytes: by handle, or by name from its module.
bool CallerTemplate(const OPENFILENAMEA* r, const BYTE** bytes, DWORD* size, bool* locked) {
    *locked = false;
    // Handles just the template given as a memory block, whose handle then stands in hInstance.
    // For a named template it returns false, and the callers use the functions that load by name.
    // When *locked is set, the caller has to unlock the block after creating the dialog.
    if (r->Flags & OFN_ENABLETEMPLATEHANDLE) {
        const HGLOBAL block = static_cast<HGLOBAL>(r->hInstance);
        *bytes = static_cast<const BYTE*>(GlobalLock(block));
        *size = static_cast<DWORD>(GlobalSize(block));
        *locked = *bytes != nullptr;
        return *bytes != nullptr;
    }
    return false;
}

// The child's procedure: the caller's hook.
INT_PTR ExplorerChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    // The child itself is not in the map; its parent is, having been entered before the child was
    // created. Messages without a parent in the map are left unhandled.
    const FileDialog* d = Find(GetParent(child));
    if (!d || !d->record->lpfnHook) return FALSE;
    return static_cast<INT_PTR>(d->record->lpfnHook(child, message, wParam, lParam));
}

// The child template of the Explorer form: created inside the dialog, the
// dialog grown to hold it below its own controls, then CDN_INITDONE.
INT_PTR ExplorerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The common procedure goes first: on WM_INITDIALOG it registers the dialog and sets up its
    // controls, which the child's creation and first messages rely on.
    const INT_PTR r = FileDialogProc(dialog, message, wParam, lParam);
    if (message != WM_INITDIALOG) return r;
    auto* d = reinterpret_cast<FileDialog*>(lParam);
    const OPENFILENAMEA* o = d->record;
    const BYTE* bytes = nullptr;
    DWORD size = 0;
    bool locked = false;
    const DLGPROC hook = (o->Flags & OFN_ENABLEHOOK) && o->lpfnHook ? ExplorerChildProc : nullptr;
    if (CallerTemplate(o, &bytes, &size, &locked))
        d->child = CreateDialogFromTemplate(o->hInstance, bytes, size, dialog, hook, reinterpret_cast<LPARAM>(o));
    else if ((o->Flags & OFN_ENABLETEMPLATE) && o->lpTemplateName)
        d->child = CreateDialogParamA(o->hInstance, o->lpTemplateName, dialog, hook, reinterpret_cast<LPARAM>(o));
    else if (hook) {
        // A hook without a template still gets a child window, as the notifications and the hook's
        // messages both go through one.
        static const BYTE kEmpty[] = {0, 0, 0, 0x40 | 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        d->child = CreateDialogFromTemplate(0, kEmpty, sizeof kEmpty, dialog, hook, reinterpret_cast<LPARAM>(o));
    }
    // Unlocked only now, after the creation above has read the template bytes.
    if (locked) GlobalUnlock(static_cast<HGLOBAL>(o->hInstance));
    if (d->child) {
        RECT own{}, child{};
        GetClientRect(dialog, &own);
        GetWindowRect(d->child, &child);
        // own.bottom is the client height before the dialog grows, so the child's top edge lands
        // right below the existing controls.
        SetWindowPos(d->child, 0, 0, own.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        RECT outer{};
        GetWindowRect(dialog, &outer);
        // The width becomes the larger of the two and the heights add up: a dialog of 400 by 300
        // with a child of 420 by 80 grows to 420 by 380.
        SetWindowPos(dialog, 0, 0, 0, std::max(outer.right - outer.left, child.right - child.left),
                     outer.bottom - outer.top + (child.bottom - child.top), SWP_NOMOVE | SWP_NOZORDER);
        ShowWindow(d->child, SW_SHOW);
        // Sent last, when the child is placed and visible and the dialog has its final size.
        Notify(d, CDN_INITDONE);
    }
    return r;
}

// Both public functions end up here. The dialog is modal, so d and the template bytes outlive the
// window that uses them.
BOOL Run(OPENFILENAMEA* record, bool save) {
    if (!record || record->lStructSize != sizeof *record) {
        SetCommDlgExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    SetCommDlgExtendedError(0);
    FileDialog d;
    d.record = record;
    d.save = save;
    d.selChanged = RegisterWindowMessageA(LBSELCHSTRINGA);
    d.fileOk = RegisterWindowMessageA(FILEOKSTRINGA);
    d.help = RegisterWindowMessageA(HELPMSGSTRINGA);
    const bool template_ = record->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE);
    d.explorer = (record->Flags & OFN_EXPLORER) != 0;
    if ((record->Flags & OFN_ENABLEHOOK) && !record->lpfnHook) {
        SetCommDlgExtendedError(CDERR_NOHOOK);
        return FALSE;
    }
    // Noted before the dialog opens, because both lpstrInitialDir and the user's browsing change
    // the process's directory.
    const std::string startFolder = CurrentFolder();
    // Stays at -1 when no template is found below, which is then reported like a dialog that could
    // not be made.
    INT_PTR result = -1;
    if (d.explorer || !template_) {
        // The own layout names this class for the Explorer form's folder label, so it has to exist
        // before the dialog is created.
        RegisterToolbarClass();
        const std::vector<BYTE> own = OwnLayout(record->lpstrTitle ? record->lpstrTitle : save ? "Save As" : "Open",
                                                d.explorer, save);
        result = DialogBoxIndirectParamA(0, own.data(), static_cast<DWORD>(own.size()), record->hwndOwner,
                                         d.explorer ? ExplorerDialogProc : FileDialogProc,
                                         reinterpret_cast<LPARAM>(&d));
    } else {
        const BYTE* bytes = nullptr;
        DWORD size = 0;
        bool locked = false;
        if (CallerTemplate(record, &bytes, &size, &locked))
            result = DialogBoxIndirectParamA(record->hInstance, bytes, size, record->hwndOwner, FileDialogProc,
                                             reinterpret_cast<LPARAM>(&d));
        else if (record->lpTemplateName)
            result = DialogBoxParamA(record->hInstance, record->lpTemplateName, record->hwndOwner, FileDialogProc,
                                     reinterpret_cast<LPARAM>(&d));
        if (locked) GlobalUnlock(static_cast<HGLOBAL>(record->hInstance));
    }
    // After an OK without OFN_NOCHANGEDIR the process stays in the folder the user went to; a
    // cancel or failure returns to the starting one.
    if (record->Flags & OFN_NOCHANGEDIR || result != IDOK) SetCurrentDirectoryA(startFolder.c_str());
    if (result == -1) {
        SetCommDlgExtendedError(template_ ? CDERR_NOTEMPLATE : CDERR_DIALOGFAILURE);
        return FALSE;
    }
    if (result != IDOK) {
        // 0 after a plain cancel, or FNERR_BUFFERTOOSMALL when Confirm ended the dialog because
        // the path did not fit.
        SetCommDlgExtendedError(d.failure);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* record) { return Run(record, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* record) { return Run(record, true); }

short GetFileTitleA(LPCSTR path, LPSTR title, WORD size) {
    if (!path) return -1;
    const std::string p = path;
    const std::string name = p.substr(NameOffset(p));
    if (name.empty() || HasWildcard(name)) return -1;
    // The size asked for includes the NUL: "C:\docs\a.txt" needs 6 bytes for "a.txt". A null
    // buffer can thus be used to ask for the size.
    if (!title || size < name.size() + 1) return static_cast<short>(name.size() + 1);
    std::memcpy(title, name.c_str(), name.size() + 1);
    return 0;
}
