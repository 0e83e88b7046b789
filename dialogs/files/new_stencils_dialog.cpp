/*
 * Runs one dialog procedure in two modes, set by the state's which: 1 picks a template or stencil
 * to start a document from, 2 picks a stencil to open. The list box sorts its items, so each text
 * begins with a two-character sort prefix, and the item data packs a listing id, a kind and a file
 * number that lead back to the listings in the state. Filling the list rebuilds texts, data and
 * listings together; selecting, accepting and drawing decode them afterwards. The choice is left
 * in the state's path and radio, which the two command functions turn into a command call or a
 * move to the Open dialog.
 */
#include "dialogs/files/new_stencils_dialog.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "core/files/folder_lists.h"
#include "dialogs/engine/compacted_text.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/files/open_dialog.h"
#include "document/open/open_commands.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/draw_text.h"
#include "platform/gdi/objects.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/input/beep.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_file_request.h"
#include "shell/windows/file_kinds.h"

namespace {

constexpr UINT kStrNoTemplate = 7825, kStrNoStencil = 7826, kStrWizard = 7824, kStrDiskFolder = 7876,
               kStrNewEmptyDocument = 5093, kStrNewEmptyStencil = 7828, kStrBrowse = 5145;
// Cap on a shown name before its two-character prefix, so folder and file items are at most 64
// bytes long.
constexpr size_t kShownBytes = 62;

// which is tested first because the radio pair has another meaning in the Stencils dialog:
// original or read-only, not template or stencil.
bool ListsTemplates(const NewStencilsState& s) { return s.which == 1 && s.radio == kNewFirstRadio; }

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The returned text still carries the two-character sort prefix, which callers skip. LB_GETTEXT
// takes no buffer size, so the length is asked first; 299 characters fit with the terminator, and
// a longer text gives an empty string.
std::string ItemText(HWND list, int index) {
    char text[300] = {};
    if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) >= static_cast<LRESULT>(sizeof text)) return {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

DWORD ItemData(HWND list, int index) {
    return static_cast<DWORD>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// A sorted list box returns the place where the string landed, and items from there on move down
// by one. The remembered index moves with them: with 3 remembered, an insertion at 2 or 3 makes it
// 4, and one at 5 leaves it. A remembered -1 means none and stays -1.
int AddItem(HWND list, const std::string& text, DWORD data, int* remembered) {
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) return -1;
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(data));
    if (*remembered >= at) ++*remembered;
    return static_cast<int>(at);
}

// Keeps the trailing separator so that a file name can be appended directly: "C:\Shapes\*.abc"
// gives "C:\Shapes\".
std::string FolderOf(const std::string& pattern) {
    const size_t slash = pattern.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
}

// Listing ids count from 1, so the id 0 of the "no" items becomes -1 here and gives null. The
// pointer leads into the state's listings and holds until the list is filled again.
const ListedFile* FileOf(const NewStencilsState& s, DWORD data) {
    const int l = NewItemListing(data) - 1, f = NewItemFile(data);
    if (l < 0 || l >= static_cast<int>(s.listings.size())) return nullptr;
    const auto& files = s.listings[static_cast<size_t>(l)].files;
    return f >= 0 && f < static_cast<int>(files.size()) ? &files[static_cast<size_t>(f)] : nullptr;
}

NewStencilsState* StateOf(HWND dialog) { return reinterpret_cast<NewStencilsState*>(GetDialogData(dialog)); }

// Brings the description, the path box and, for Stencils, the radios in line with the current
// item. LB_SETCURSEL sends no LBN_SELCHANGE, so this must be called by hand after each fill.
void ShowSelection(HWND dialog, NewStencilsState* s) {
    HWND list = GetDlgItem(dialog, kNewList);
    const int at = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    if (at < 0) {
        SetDlgItemTextA(dialog, kNewDescription, "");
        SetDlgItemTextA(dialog, kNewFileName, "");
        return;
    }
    const DWORD data = ItemData(list, at);
    const int kind = NewItemKind(data);
    const std::string path = GetNewStencilItemPath(*s, dialog, at);
    // Relies on the order of the kinds: 4 to 6 are files, 1 to 3 are the "no" items and the folder
    // lines.
    bool fileItem = kind >= kItemStencil;
    if (fileItem) {
        const ListedFile* f = FileOf(*s, data);
        SetCompactedItemText(dialog, kNewFileName, path.c_str());
        std::string description = f ? f->description : "";
        if (s->which == 2) {
            char state[kDescriptionBytes] = {};
            // No summary is asked for, since the listing already holds the description. The call
            // supplies the kind's name or the reason the file cannot be read, plus a status line
            // when there is one; the listing's description goes below it.
            const int st = GetFileOpenInfo(path.c_str(), 7811, false, state, sizeof state, nullptr);
            description = std::string(state) + (description.empty() ? "" : "\n" + description);
            // The comparison depends on the numeric order of the state constants, so a state added
            // among them changes which files offer the read-only radio.
            const bool readOnly = st <= kStateReadOnlyElsewhere, original = st == kStateOpenable;
            EnableWindow(GetDlgItem(dialog, kNewFirstRadio), original);
            EnableWindow(GetDlgItem(dialog, kNewSecondRadio), readOnly);
            // The radio is chosen anew for each selected file, so a choice made by hand does not
            // carry over to the next one.
            const bool useOriginal = original && rsvd_appcb.OpenStencilsReadWrite;
            s->radio = useOriginal ? kNewFirstRadio : kNewSecondRadio;
            CheckRadioButton(dialog, kNewFirstRadio, kNewSecondRadio, s->radio);
        }
        if (description.size() >= kDescriptionBytes) description.resize(kDescriptionBytes - 1);
        SetDlgItemTextA(dialog, kNewDescription, description.c_str());
        return;
    }
    // A folder line has nothing to open, so both modes stay off until a file is selected.
    if (s->which == 2) {
        EnableWindow(GetDlgItem(dialog, kNewFirstRadio), FALSE);
        EnableWindow(GetDlgItem(dialog, kNewSecondRadio), FALSE);
    }
    SetDlgItemTextA(dialog, kNewFileName, "");
    if (kind == kItemFolder)
        SetDlgItemTextA(dialog, kNewDescription, (FileDialogString(kStrDiskFolder) + path).c_str());
    else
        SetDlgItemTextA(dialog, kNewDescription,
                        FileDialogString(kind == kItemNoTemplate ? kStrNewEmptyDocument : kStrNewEmptyStencil).c_str());
}

// OK: a "no" item or a file that may be opened as asked ends the dialog;
// anything else beeps.
bool Accept(HWND dialog, NewStencilsState* s) {
    HWND list = GetDlgItem(dialog, kNewList);
    const int at = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    // Kind 0 stands for no selection; like a folder line it matches neither branch below and ends
    // in the beep.
    const int kind = at >= 0 ? NewItemKind(ItemData(list, at)) : 0;
    const bool templates = ListsTemplates(*s);
    // Templates and stencils are remembered separately, while the stencil list of New shares its
    // setting with the Stencils dialog.
    const WORD lastField = templates ? APPCB_OFFSET(LastTemplate) : APPCB_OFFSET(LastStencil);
    if ((kind == kItemNoTemplate || kind == kItemNoStencil) && s->which == 1) {
        // Stored without the prefix, because the next fill compares this setting with the bare
        // "no" string to select the item again. The empty path becomes an empty template name in
        // NewDialogCommand.
        SetAppString(lastField, ItemText(list, at).substr(2).c_str());
        s->path[0] = 0;
        return true;
    }
    if (kind >= kItemStencil) {
        const std::string path = GetNewStencilItemPath(*s, dialog, at);
        const bool asCopy = s->which == 1;
        const bool readOnly = s->which == 2 && s->radio == kNewSecondRadio;
        // New works on a copy of the file, so it is checked as one; Stencils passes on its radio.
        // A refusal has already shown its own message, so this return leaves out the beep and the
        // dialog stays open.
        if (!CheckFileCanOpen(path.c_str(), asCopy || readOnly, asCopy, false, false)) return false;
        SetAppString(lastField, path.c_str());
        CopyText(s->path, sizeof s->path, path);
        return true;
    }
    MessageBeep(0);
    return false;
}

void DrawItem(const DRAWITEMSTRUCT* item, HWND list) {
    // An owner-drawn list box without items sends an item id of -1 for its focus, and then there
    // is no text to fetch.
    if (static_cast<int>(item->itemID) < 0) return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    RECT r = item->rcItem;
    FillRect(item->hDC, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const std::string text = ItemText(list, static_cast<int>(item->itemID));
    const int kind = NewItemKind(static_cast<DWORD>(item->itemData));
    RECT t = r;
    // Folder texts start 20 pixels in and the others 27, which sets files off beneath their folder
    // line.
    t.left += (kind == kItemFolder ? 2 : 9) + 18;
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // Leaves out the sort prefix, which serves the list's order and is not meant to be read.
    if (text.size() > 2) DrawTextA(item->hDC, text.c_str() + 2, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (item->itemState & ODS_FOCUS) DrawFocusRect(item->hDC, &r);
}

}  // namespace

// The command number is also the dialog's resource id and its help context. The previous help
// context is put back once the modal dialog returns. The state is passed by pointer and carries
// the answer back, so it must outlive the call.
INT_PTR RunNewStencilsDialog(NewStencilsState* s, WORD command) {
    const DWORD savedHelp = App().helpContext;
    App().helpContext = command;
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(command), App().frameWindow,
                                NewStencilsDialogProc, reinterpret_cast<LPARAM>(s));
    App().helpContext = savedHelp;
    return r;
}

// Prefixes fix the order in the sorted list: "AA" for the "no" item, then a letter from 'B'
// upwards for each folder, followed by 'A' for its line and 'B' for its files. The second folder's
// line therefore begins "CA" and its files "CB", which sort by name among themselves.
void FillNewStencilList(HWND dialog, NewStencilsState* s, bool reload) {
    HWND list = GetDlgItem(dialog, kNewList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Emptied together with the list box, because the item data holds positions in this vector.
    s->listings.clear();
    if (reload) DropFolderListings();
    const bool templates = ListsTemplates(*s);
    const char* folders = templates ? rsvd_appcb.TemplatePath : rsvd_appcb.StencilPath;
    const std::string extension = FileDialogString(templates ? 5042 : 5041);
    const char* lastChoice = templates ? rsvd_appcb.LastTemplate : rsvd_appcb.LastStencil;
    const std::string last = lastChoice ? lastChoice : "";
    int remembered = -1;
    if (s->which == 1) {
        const std::string no = FileDialogString(templates ? kStrNoTemplate : kStrNoStencil);
        const int at = AddItem(list, "AA" + no, NewItemData(0, templates ? kItemNoTemplate : kItemNoStencil, 0),
                               &remembered);
        // Accepting the "no" item stores its text as the last choice, so an equal text selects it
        // again.
        if (strcasecmp(no.c_str(), last.c_str()) == 0) remembered = at;
    }
    char program[MAX_PATH] = {};
    GetProgramFolder(program, sizeof program);
    const std::string wizard = FileDialogString(kStrWizard);
    char letter = 'B';
    char folder[MAX_PATH] = {};
    for (const char* cursor = folders ? folders : ""; cursor && *cursor; ++letter) {
        const char* next = NextPathFromList(cursor, program, "", folder, sizeof folder);
        // Stops when the list yields no further entry; without the test for an unmoved cursor the
        // loop could repeat the same entry forever.
        if (next == cursor || !folder[0]) break;
        cursor = next;
        const std::string pattern = std::string(folder) + "*." + extension;
        FolderListing listing = GetFolderListing(templates ? kListingTemplates : kListingStencils, pattern);
        // A folder without matching files gets neither a line nor an id. The letter still moves
        // on, which leaves a gap but keeps the order.
        if (listing.files.empty()) continue;
        s->listings.push_back(std::move(listing));
        const FolderListing& l = s->listings.back();
        // Taken after the push, so the first listing has id 1 and 0 stays free for the "no" item.
        const int id = static_cast<int>(s->listings.size());
        // Trailing separators are dropped below, but not from three characters or fewer, so a root
        // such as "C:\" keeps its own.
        std::string shown = FolderOf(pattern);
        while (shown.size() > 3 && (shown.back() == '\\' || shown.back() == '/')) shown.pop_back();
        // Folders beneath the program folder are shown relative to it: with "C:\App\" as program
        // folder, "C:\App\Shapes" shows as "SHAPES". The program folder itself keeps its full
        // path, as nothing would be left of it.
        if (strncasecmp(shown.c_str(), program, std::strlen(program)) == 0 && shown.size() > std::strlen(program))
            shown = shown.substr(std::strlen(program));
        shown = Upper(shown).substr(0, kShownBytes);
        AddItem(list, std::string{letter, 'A'} + shown, NewItemData(id, kItemFolder, 0), &remembered);
        for (size_t i = 0; i < l.files.size(); ++i) {
            const ListedFile& f = l.files[i];
            std::string name = (f.longName.empty() ? f.name : f.longName).substr(0, kShownBytes);
            int kind = templates ? kItemTemplate : kItemStencil;
            // The word is looked for in the shown, already shortened name. The test for an empty
            // word matters because find matches an empty string in any name, which would turn each
            // template into a wizard.
            if (templates && !wizard.empty() && name.find(wizard) != std::string::npos) kind = kItemWizard;
            const int at = AddItem(list, std::string{letter, 'B'} + name, NewItemData(id, kind, static_cast<int>(i)),
                                   &remembered);
            const std::string folderPath = FolderOf(pattern);
            // The last choice may be a bare name or a full path. A bare name matches in any
            // folder, and a later match replaces an earlier one. The folder part is compared
            // first, which proves the text long enough to step past it.
            if (strcasecmp(last.c_str(), f.name.c_str()) == 0 ||
                (strncasecmp(last.c_str(), folderPath.c_str(), folderPath.size()) == 0 &&
                 strcasecmp(last.c_str() + folderPath.size(), f.name.c_str()) == 0))
                remembered = at;
        }
    }
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // Without a match the first item is selected, so a list with items starts with a selection.
    if (remembered < 0 && count > 0) remembered = 0;
    if (remembered >= 0) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(remembered), 0);
    EnableWindow(GetDlgItem(dialog, IDOK), count > 0);
}

// Builds a file's path from its listing, since the shown text may be the document's title. The
// result is empty when the id leads nowhere or when folder and name would not fit a file buffer
// with its terminator.
std::string GetNewStencilItemPath(const NewStencilsState& s, HWND dialog, int index) {
    HWND list = GetDlgItem(dialog, kNewList);
    const DWORD data = ItemData(list, index);
    const int kind = NewItemKind(data);
    if (kind == kItemNoTemplate || kind == kItemNoStencil) return ItemText(list, index).substr(2);
    const int l = NewItemListing(data) - 1;
    if (l < 0 || l >= static_cast<int>(s.listings.size())) return {};
    const std::string folder = FolderOf(s.listings[static_cast<size_t>(l)].pattern);
    if (kind == kItemFolder) return folder;
    const ListedFile* f = FileOf(s, data);
    return f && folder.size() + f->name.size() < kFileBufferChars ? folder + f->name : std::string();
}

INT_PTR NewStencilsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state arrives with WM_INITDIALOG and is read from the dialog's data afterwards. Messages
    // that find no state are left to the default handling.
    NewStencilsState* s = message == WM_INITDIALOG ? reinterpret_cast<NewStencilsState*>(lParam) : StateOf(dialog);
    if (!s) return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        // The state's radio must be set before this, as it decides which folders are listed;
        // ShowSelection comes later because it reads the selection made here.
        FillNewStencilList(dialog, s, false);
        CheckRadioButton(dialog, kNewFirstRadio, kNewSecondRadio, s->radio);
        if (s->noStencilChoice) EnableWindow(GetDlgItem(dialog, kNewSecondRadio), FALSE);
        if (s->browseLabel) SetDlgItemTextA(dialog, kNewBrowseButton, FileDialogString(kStrBrowse).c_str());
        ShowSelection(dialog, s);
        SetFocus(GetDlgItem(dialog, kNewList));
        // FALSE tells the dialog manager to keep the focus just placed on the list.
        return FALSE;
    case WM_DRAWITEM:
        if (wParam != static_cast<WPARAM>(kNewList)) return FALSE;
        DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), GetDlgItem(dialog, kNewList));
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kNewList) {
            if (code == LBN_SELCHANGE) ShowSelection(dialog, s);
            if (code == LBN_DBLCLK && Accept(dialog, s)) EndDialog(dialog, 1);
            return TRUE;
        }
        if (id == kNewFirstRadio || id == kNewSecondRadio) {
            // A click on the radio already set does not refill the list, which would lose the
            // user's selection. In Stencils the radios change the opening mode and leave the list
            // alone.
            const bool again = s->radio == id;
            s->radio = id;
            CheckRadioButton(dialog, kNewFirstRadio, kNewSecondRadio, id);
            if (s->which == 1 && !again) {
                FillNewStencilList(dialog, s, false);
                ShowSelection(dialog, s);
            }
            return TRUE;
        }
        if (id == IDOK) {
            if (Accept(dialog, s)) EndDialog(dialog, 1);
            return TRUE;
        }
        if (id == kNewBrowseButton) {
            // The results are 1 for OK, 0 for cancel and 2 for this button; both command functions
            // test for 2 to go on to the Open dialog.
            EndDialog(dialog, 2);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

WORD NewDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    if (context->phase == kPhaseDescribe) return CallCommandHandler(context, kCmdNewDocument, kPhaseDescribe, parameter);
    if (context->phase != kPhaseDo) return 0;
    NewDocumentParams own{};
    own.size = sizeof own;
    auto* p = static_cast<NewDocumentParams*>(parameter);
    // The caller's block is used when its size field matches, and then receives the chosen
    // template and kind; otherwise a local block takes its place.
    if (!p || p->size != sizeof *p) p = &own;
    NewStencilsState s;
    s.which = 1;
    const INT_PTR r = RunNewStencilsDialog(&s, kCmdNewDialog);
    if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
    if (AnswerOfDialog(r) == DialogAnswer::Ok) {
        CopyText(p->templateName, sizeof p->templateName, s.path);
        p->fileKind = s.radio == kNewFirstRadio ? kFileKindDrawing : kFileKindStencil;
        return CallCommandHandler(context, kCmdNewDocument, kPhaseDo, p);
    }
    if (r == 2) {
        FileCommandParams open{};
        open.size = sizeof open;
        OpenDialogOptions options;
        // templateOnly puts the Open dialog in copy mode, and type index 3 makes it use the
        // template extension.
        options.templateOnly = 1;
        if (p->templateName[0]) options.typeIndex = 3;
        return RunOpenDialog(context, &open, options);
    }
    context->resultFlags |= kResultNothingDone;
    return 0;
}

WORD StencilsCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    if (context->phase == kPhaseDescribe) return CallCommandHandler(context, kCmdOpenFile, kPhaseDescribe, parameter);
    if (context->phase != kPhaseDo) return 0;
    NewStencilsState s;
    s.which = 2;
    const INT_PTR r = RunNewStencilsDialog(&s, kCmdStencilsDialog);
    if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
    FileCommandParams open{};
    open.size = sizeof open;
    // Declared after the request, so it is destroyed first, while the request still exists, on
    // every return below.
    RequestPathRelease release{&open};
    if (AnswerOfDialog(r) == DialogAnswer::Ok && s.path[0]) {
        if (!SetRequestPath(&open, s.path)) return kErrOutOfMemory;
        open.readOnly = s.radio == kNewSecondRadio;
        return CallCommandHandler(context, kCmdOpenFile, kPhaseDo, &open);
    }
    if (r == 2) {
        OpenDialogOptions options;
        // Limits the Open dialog to stencils, and type index 2 selects their default extension.
        options.stencilOnly = 1;
        options.typeIndex = 2;
        return RunOpenDialog(context, &open, options);
    }
    context->resultFlags |= kResultNothingDone;
    return 0;
}
