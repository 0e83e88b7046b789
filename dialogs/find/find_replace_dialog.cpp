/*
 * Runs Find and Replace through one dialog procedure over the search services of Host(); the
 * presence of the replace box tells the two apart. FindReplaceCommand makes a search run, hands it
 * to the dialog in a FindReplaceState and reads the error from there once the dialog has closed.
 * Opening the dialog begins the run and Find Next and Replace move along it, while Replace All
 * walks a run of its own. The search options stay with the host and are read afresh when needed.
 * When a search is begun or moved on, 1 means nothing more in the scope and other nonzero answers
 * are errors.
 */
#include "dialogs/find/find_replace_dialog.h"

#include <cstring>

#include "model/commands/selection_commands.h"
#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/message_boxes.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/locale.h"
#include "dialogs/engine/dialog_launcher.h"
#include "platform/user/menus/menu_loop.h"
#include "platform/user/menus/menus.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"

namespace {

// Find Next has the id of OK, so Enter runs it. The ids have to match the dialog layouts.
constexpr int kFindNext = IDOK, kReplaceButton = 8, kReplaceAllButton = 9, kFindBox = 10, kReplaceBox = 12,
              kSpecialButton = 15, kSelectionRadio = 20, kPageRadio = 21, kAllPagesRadio = 22, kCaseBox = 28,
              kWholeWordsBox = 29, kWidthBox = 30;
// Menu entries arrive as WM_COMMAND just as controls do, so their ids, 40 for the first and 41 for
// the second, must stay clear of the control ids.
constexpr int kFirstCodeItem = 40;
constexpr DWORD kTextBytes = 1024;
constexpr UINT kCloseText = 7858;
// The menu's entries in its order: the menu text and the code's string.
constexpr UINT kCodeStrings[kSpecialCodeCount][2] = {
    {9970, 9971}, {9972, 9973}, {9974, 9975}, {9978, 9979}, {9976, 9977}};

FindReplaceState* StateOf(HWND dialog) { return reinterpret_cast<FindReplaceState*>(GetDialogData(dialog)); }
// Relies on FindReplaceCommand, which does not open the dialog without a host. Code that can run
// outside the dialog has to check TextSearchHost() first.
const TextSearchHostServices& Host() { return *TextSearchHost(); }

// A copy: a change to it takes effect only through WriteSearchWords.
SearchWords Words() {
    SearchWords w{};
    Host().ReadSearchWords(&w);
    return w;
}

bool IsReplace(HWND dialog) { return GetDlgItem(dialog, kReplaceBox) != 0; }

void ShowFinished(const SearchWords& words) {
    MessageBoxByStringId(MB_OK | MB_ICONINFORMATION, FinishedSearchingString(words));
    SetCursor(LoadCursorA(0, IDC_ARROW));
}

void FocusBox(HWND dialog, int box) { SetFocus(GetDlgItem(dialog, box)); }

// Replace needs a match to act on, so its button follows whether the run holds one. The Find
// dialog has no such button.
void EnableReplace(HWND dialog, FindReplaceState* s) {
    if (IsReplace(dialog)) EnableWindow(GetDlgItem(dialog, kReplaceButton), Host().HasFoundText(s->run) != 0);
}

// The text of a box, at most 1023 bytes.
void BoxText(HWND dialog, int box, char* text) {
    // Leaves an empty string if the control gives no text.
    text[0] = 0;
    GetDlgItemTextA(dialog, box, text, static_cast<int>(kTextBytes));
}

// Appends the text to the history list and its box unless it is the list's last.
void Remember(HWND dialog, WORD list, int box, const char* text) {
    // List 0 keeps the texts searched for and list 1 the replacements. The host answers 0 when it
    // added the text, and only then does the box get it, so the two stay alike.
    if (Host().AddSearchHistory(list, text) == 0) SendDlgItemMessageA(dialog, box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void FillHistory(HWND dialog, WORD list, int box) {
    char text[kTextBytes];
    for (DWORD i = 0; Host().ReadSearchHistory(list, i, text, sizeof text) == 0; ++i)
        SendDlgItemMessageA(dialog, box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageA(dialog, box, CB_SETCURSEL, 0, 0);
}

void ShowScope(HWND dialog, const SearchWords& w) {
    // The selection goes before all pages; with neither set, the scope is the page.
    const int checked = w.selectionOnly ? kSelectionRadio : w.allPages ? kAllPagesRadio : kPageRadio;
    CheckRadioButton(dialog, kSelectionRadio, kAllPagesRadio, checked);
}

// After a run ended without a match: the message, the Find What text all
// selected, the walk from the start again.
void EndOfScope(HWND dialog, FindReplaceState* s, const SearchWords& w) {
    ShowFinished(w);
    const LRESULT length = SendDlgItemMessageA(dialog, kFindBox, WM_GETTEXTLENGTH, 0, 0);
    // The low word is the start and the high word the end, so "door" gives 0 and 4. It is stored
    // before the focus moves, because ComboNotice sets the saved selection again when the box gets
    // the focus.
    s->findSelection = MAKELONG(0, static_cast<WORD>(length));
    s->findTarget = 1;
    FocusBox(dialog, kFindBox);
    SendDlgItemMessageA(dialog, kFindBox, CB_SETEDITSEL, 0, static_cast<LPARAM>(s->findSelection));
}

void EndDialogWith(HWND dialog, FindReplaceState* s, ErrorCode error) {
    // An error of 0 does not clear an earlier one, such as one left by Replace All.
    if (error) s->error = error;
    if (s->specialMenu) DestroyMenu(s->specialMenu);
    // Cleared so that FindReplaceCommand does not destroy the menu a second time. The run is only
    // ended here; that function frees it.
    s->specialMenu = 0;
    Host().EndTextSearch(s->run);
    EndDialog(dialog, 0);
}

SearchWords PatternWords(const FindReplaceState* s) {
    SearchWords w = Words();
    // A text of several words cannot match as one whole word, so the option is dropped for this
    // search only. The host's setting stays as the user left it.
    if (s->multiword) w.wholeWords = 0;
    return w;
}

void FindNextMatch(HWND dialog, FindReplaceState* s) {
    char typed[kTextBytes], pattern[kTextBytes];
    BoxText(dialog, kFindBox, typed);
    Remember(dialog, 0, kFindBox, typed);
    Host().TranslateSearchCodes(typed, pattern, sizeof pattern);
    const SearchWords w = PatternWords(s);
    const ErrorCode e = Host().FindNextText(pattern, s->run, &w);
    if (e == 0) {
        // ShowFoundText stands first so that it runs for every match; after scopeLocked it would
        // be skipped once the scope is locked. The lock holds until the dialog closes.
        if (Host().ShowFoundText(s->run) && !s->scopeLocked) {
            s->scopeLocked = true;
            for (int id : {kSelectionRadio, kPageRadio, kAllPagesRadio}) EnableWindow(GetDlgItem(dialog, id), FALSE);
        }
        if (IsReplace(dialog)) {
            EnableWindow(GetDlgItem(dialog, kReplaceButton), TRUE);
            EnableWindow(GetDlgItem(dialog, kReplaceAllButton), TRUE);
            FocusBox(dialog, kReplaceBox);
        } else {
            FocusBox(dialog, kFindBox);
        }
        return;
    }
    // The scope is finished: the user is told, the run starts over and the dialog stays open.
    // EnableReplace comes last because it asks the restarted run whether it still holds a match.
    if (e == 1) {
        EndOfScope(dialog, s, w);
        Host().RestartTextSearch(s->run, &w);
        EnableReplace(dialog, s);
        return;
    }
    EndDialogWith(dialog, s, e);
}

// Gives the cancel button another text once a replacement has been tried. Its id stays IDCANCEL,
// so it closes the dialog as before.
void ShowClose(HWND dialog) {
    char text[32] = {};
    LoadStringA(rsvd_appcb.ResourceModule, kCloseText, text, sizeof text);
    SetDlgItemTextA(dialog, IDCANCEL, text);
}

void ReplaceOne(HWND dialog, FindReplaceState* s) {
    char typed[kTextBytes], replacement[kTextBytes];
    BoxText(dialog, kReplaceBox, typed);
    Host().TranslateSearchCodes(typed, replacement, sizeof replacement);
    // Replaces the match the run holds. A failure ends the dialog before the text reaches the
    // history.
    if (const int e = Host().ReplaceFoundText(replacement, s->run, nullptr)) {
        EndDialogWith(dialog, s, static_cast<ErrorCode>(e));
        return;
    }
    Remember(dialog, 1, kReplaceBox, typed);
    Host().ShowFoundText(s->run);
    ShowClose(dialog);
    // Comes last because it can end the dialog.
    FindNextMatch(dialog, s);
}

void ReplaceAllMatches(HWND dialog, FindReplaceState* s) {
    char typedFind[kTextBytes], typedReplace[kTextBytes], pattern[kTextBytes], replacement[kTextBytes];
    BoxText(dialog, kFindBox, typedFind);
    BoxText(dialog, kReplaceBox, typedReplace);
    SearchWords w = PatternWords(s);
    ErrorCode e = 0;
    // With an empty find box nothing is searched or remembered, and the user just gets the
    // finished message.
    if (typedFind[0]) {
        Host().TranslateSearchCodes(typedFind, pattern, sizeof pattern);
        Host().TranslateSearchCodes(typedReplace, replacement, sizeof replacement);
        SearchRun* all = Host().NewSearchRun();
        if (!all) {
            e = kErrOutOfMemory;
        } else {
            const int begun = Host().BeginTextSearch(s->window, all, &w, s->run);
            if (begun == 0) {
                // Runs until the search gives something other than 0. With three matches the
                // answers are 0, 0, 0 and 1, and that 1 is turned into success below. A failed
                // replacement stops the loop with its own error.
                while ((e = Host().FindNextText(pattern, all, &w)) == 0)
                    if (const int r = Host().ReplaceFoundText(replacement, all, s->run)) {
                        e = static_cast<ErrorCode>(r);
                        break;
                    }
                // If BeginTextSearch itself answered 1, the scope had nothing to search and e is
                // still 0, so that ends as success too.
                if (e == 1) e = 0;
            } else if (begun != 1) {
                e = static_cast<ErrorCode>(begun);
            }
            Host().FreeSearchRun(all);
        }
        Remember(dialog, 1, kReplaceBox, typedReplace);
    }
    if (!e) EndOfScope(dialog, s, w);
    ShowClose(dialog);
    // The error is only stored: the dialog stays open, and FindReplaceCommand returns it after the
    // close.
    if (e) s->error = e;
}

void ShowSearchCodeMenu(HWND dialog, FindReplaceState* s) {
    // Built on first use and kept for the next click; EndDialogWith destroys it.
    if (!s->specialMenu) {
        s->specialMenu = CreatePopupMenu();
        for (int i = 0; i < kSpecialCodeCount; ++i) {
            char text[64] = {};
            LoadStringA(rsvd_appcb.ResourceModule, kCodeStrings[i][0], text, sizeof text);
            AppendMenuA(s->specialMenu, MF_STRING, static_cast<UINT_PTR>(kFirstCodeItem + i), text);
        }
    }
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, kSpecialButton), &r);
    // The chosen entry comes back to the dialog procedure as a WM_COMMAND, which turns its id into
    // an index of s->codes.
    TrackPopupMenu(s->specialMenu, TPM_LEFTALIGN, r.left, r.bottom, 0, dialog, nullptr);
}

// Character positions count a double-byte character as one.
DWORD BytesOfChars(const char* text, DWORD chars) {
    DWORD i = 0;
    // With a double-byte character followed by "a", two characters are three bytes. A lead byte
    // with nothing after it counts as one byte, so the closing zero is never stepped over.
    for (DWORD c = 0; c < chars && text[i]; ++c) i += IsDBCSLeadByte(static_cast<BYTE>(text[i])) && text[i + 1] ? 2 : 1;
    return i;
}
DWORD CharsOfBytes(const char* text, DWORD bytes) {
    DWORD c = 0;
    // Stops at the closing zero, so a count larger than the text gives the length of the whole
    // text in characters.
    for (DWORD i = 0; i < bytes && text[i]; ++c) i += IsDBCSLeadByte(static_cast<BYTE>(text[i])) && text[i + 1] ? 2 : 1;
    return c;
}

void InsertSearchCode(HWND dialog, FindReplaceState* s, int entry) {
    // The click on the special button took the focus from the box, so the box and the selection
    // noted by ComboNotice are used.
    const int box = s->findTarget ? kFindBox : kReplaceBox;
    DWORD* saved = s->findTarget ? &s->findSelection : &s->replaceSelection;
    char text[kTextBytes];
    BoxText(dialog, box, text);
    const DWORD length = static_cast<DWORD>(std::strlen(text));
    DWORD from = BytesOfChars(text, LOWORD(*saved)), to = BytesOfChars(text, HIWORD(*saved));
    // The saved positions may be older than the text. These limits keep from <= to <= length,
    // which the copies below rely on.
    if (from > length) from = length;
    if (to < from) to = from;
    if (to > length) to = length;
    const char* code = s->codes[entry];
    const DWORD codeLength = static_cast<DWORD>(std::strlen(code));
    // Leaves room for the closing zero: without a selection, a code of two bytes fits after 1021
    // bytes but not after 1022, and then nothing is inserted.
    if (length - (to - from) + codeLength >= kTextBytes) return;
    char result[kTextBytes];
    std::memcpy(result, text, from);
    std::memcpy(result + from, code, codeLength);
    // The extra byte copies the closing zero.
    std::memcpy(result + from + codeLength, text + to, length - to + 1);
    SetDlgItemTextA(dialog, box, result);
    // The caret goes behind the code: two bytes put at position 1 of "ab" leave it at 3. It is
    // saved before FocusBox, as that sets the saved selection again.
    const WORD caret = static_cast<WORD>(CharsOfBytes(result, from + codeLength));
    *saved = MAKELONG(caret, caret);
    // Worked out again here, as ComboNotice does after typing, because this text was set by the
    // program.
    if (box == kFindBox) s->multiword = IsMultiwordText(result);
    if (box == kFindBox) EnableWindow(GetDlgItem(dialog, kWholeWordsBox), !s->multiword);
    FocusBox(dialog, box);
    SendDlgItemMessageA(dialog, box, CB_SETEDITSEL, 0, static_cast<LPARAM>(*saved));
}

void ChooseScope(HWND dialog, FindReplaceState* s, int radio) {
    // A click on the scope already chosen must not start the walk over.
    if (IsDlgButtonChecked(dialog, radio) == BST_CHECKED) return;
    SearchWords w = Words();
    w.selectionOnly = radio == kSelectionRadio;
    w.allPages = radio == kAllPagesRadio;
    Host().WriteSearchWords(&w);
    CheckRadioButton(dialog, kSelectionRadio, kAllPagesRadio, radio);
    const int e = Host().BeginTextSearch(s->window, s->run, &w, nullptr);
    // Written a second time so that the host also keeps what BeginTextSearch leaves in the words.
    Host().WriteSearchWords(&w);
    // An answer of 1, a scope with nothing to search, leaves the dialog open so that another can
    // be chosen.
    if (e != 0 && e != 1) EndDialogWith(dialog, s, static_cast<ErrorCode>(e));
    EnableReplace(dialog, s);
}

void ToggleWord(HWND dialog, int box) {
    SearchWords w = Words();
    DWORD& word = box == kCaseBox ? w.matchCase : box == kWholeWordsBox ? w.wholeWords : w.matchWidth;
    // The host's value is turned and the box is then set from it, so the two cannot drift apart.
    word = word ? 0 : 1;
    Host().WriteSearchWords(&w);
    CheckDlgButton(dialog, box, word ? BST_CHECKED : BST_UNCHECKED);
}

void ComboNotice(HWND dialog, FindReplaceState* s, int box, UINT code) {
    DWORD* saved = box == kFindBox ? &s->findSelection : &s->replaceSelection;
    if (code == CBN_SETFOCUS) {
        // Notes which box a special code goes to, since by then the button has the focus.
        s->findTarget = box == kFindBox;
        SendDlgItemMessageA(dialog, box, CB_SETEDITSEL, 0, static_cast<LPARAM>(*saved));
        return;
    }
    // The selection is not read while the box loses the focus, so the last one saved stays for
    // InsertSearchCode.
    if (code == CBN_KILLFOCUS) return;
    *saved = static_cast<DWORD>(SendDlgItemMessageA(dialog, box, CB_GETEDITSEL, 0, 0));
    if (code == CBN_EDITCHANGE && box == kFindBox) {
        char text[kTextBytes];
        BoxText(dialog, kFindBox, text);
        // Each edit can turn one word into several or back, and the whole words box is only of use
        // for one.
        s->multiword = IsMultiwordText(text);
        EnableWindow(GetDlgItem(dialog, kWholeWordsBox), !s->multiword);
    }
}

BOOL InitFindReplace(HWND dialog, FindReplaceState* s) {
    for (int i = 0; i < kSpecialCodeCount; ++i)
        LoadStringA(rsvd_appcb.ResourceModule, kCodeStrings[i][1], s->codes[i], sizeof s->codes[i]);
    s->findTarget = 1;
    s->error = 0;
    SearchWords w = Words();
    ShowScope(dialog, w);
    CheckDlgButton(dialog, kCaseBox, w.matchCase ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kWholeWordsBox, w.wholeWords ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kWidthBox, w.matchWidth ? BST_CHECKED : BST_UNCHECKED);
    FillHistory(dialog, 0, kFindBox);
    if (IsReplace(dialog)) FillHistory(dialog, 1, kReplaceBox);
    const int e = Host().BeginTextSearch(s->window, s->run, &w, nullptr);
    Host().WriteSearchWords(&w);
    // Nothing to search in the starting scope: the user is told and the dialog ends without an
    // error.
    if (e == 1) {
        ShowFinished(w);
        EndDialogWith(dialog, s, 0);
        return TRUE;
    }
    if (e) {
        EndDialogWith(dialog, s, static_cast<ErrorCode>(e));
        return TRUE;
    }
    if (IsReplace(dialog)) {
        EnableReplace(dialog, s);
        // Needs no match first, unlike Replace, because it does its own search.
        EnableWindow(GetDlgItem(dialog, kReplaceAllButton), TRUE);
    }
    char text[kTextBytes];
    BoxText(dialog, kFindBox, text);
    s->multiword = IsMultiwordText(text);
    EnableWindow(GetDlgItem(dialog, kWholeWordsBox), !s->multiword);
    // Selects the whole text, so that typing replaces the search text taken from the history.
    s->findSelection = MAKELONG(0, static_cast<WORD>(CharsOfBytes(text, kTextBytes)));
    FocusBox(dialog, kFindBox);
    SendDlgItemMessageA(dialog, kFindBox, CB_SETEDITSEL, 0, static_cast<LPARAM>(s->findSelection));
    return FALSE;  // the focus is set
}

}  // namespace

// Answers 1 as soon as a character cannot be part of one word: "front door" does at its space, and
// ^t or ^r always. The codes ^-, ^^ and ^? and double-byte characters are stepped over as pairs,
// so "door^-way" gives 0. An empty text gives 0 as well.
DWORD IsMultiwordText(const char* text) {
    for (DWORD i = 0; text[i] && i < kTextBytes - 1;) {
        const BYTE c = static_cast<BYTE>(text[i]);
        if (c == '^' && (text[i + 1] == 't' || text[i + 1] == 'r')) return 1;
        if (c == '^' && (text[i + 1] == '-' || text[i + 1] == '^' || text[i + 1] == '?')) {
            i += 2;
            continue;
        }
        if (IsDBCSLeadByte(c) && text[i + 1]) {
            i += 2;
            continue;
        }
        if (!IsCharAlphaNumericA(static_cast<char>(c))) return 1;
        ++i;
    }
    return 0;
}

UINT FinishedSearchingString(const SearchWords& words) {
    return ScopeMessage(words, 4101, 4100, 4102);
}

INT_PTR FindReplaceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FindReplaceState* s = StateOf(dialog);
    // Messages that come while no state is attached are left to the default handling.
    if (!s) return FALSE;
    if (message == WM_INITDIALOG) return InitFindReplace(dialog, s);
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // The notices of both boxes are taken first, whatever their code, so they never reach the
    // switch.
    if (id == kFindBox || id == kReplaceBox) {
        ComboNotice(dialog, s, id, code);
        return TRUE;
    }
    if (id >= kFirstCodeItem && id < kFirstCodeItem + kSpecialCodeCount) {
        InsertSearchCode(dialog, s, id - kFirstCodeItem);
        return TRUE;
    }
    switch (id) {
        case kFindNext: FindNextMatch(dialog, s); return TRUE;
        case kReplaceButton: ReplaceOne(dialog, s); return TRUE;
        case kReplaceAllButton: ReplaceAllMatches(dialog, s); return TRUE;
        case kSpecialButton: ShowSearchCodeMenu(dialog, s); return TRUE;
        case kSelectionRadio:
        case kPageRadio:
        case kAllPagesRadio: ChooseScope(dialog, s, id); return TRUE;
        case kCaseBox:
        case kWholeWordsBox:
        case kWidthBox: ToggleWord(dialog, id); return TRUE;
        case IDCANCEL: EndDialogWith(dialog, s, 0); return TRUE;
        default: return FALSE;
    }
}

WORD FindReplaceCommand(ActionContext* context, void* parameter) {
    // The dialog runs its finds and replacements as actions of their own.
    if (context && context->phase == kPhaseDescribe) {
        DescribeCommand(parameter, 0, kPropNoUndo);
        return 0;
    }
    // The dialog opens only in phase 1. A repeat does nothing, since each find or replacement was
    // an action of its own.
    if (!context || context->phase != 1 || context->source == kSourceRepeat) return 0;
    const TextSearchHostServices* host = TextSearchHost();
    if (!host) return 0;
    // Opened before the dialog, whose handlers read and write the search words from its first
    // message on.
    if (ErrorCode e = host->OpenSearchSettings()) return e;
    FindReplaceState state;
    state.context = context;
    state.window = context->commandWindow;
    state.run = host->NewSearchRun();
    if (!state.run) return kErrOutOfMemory;
    // The command's own number is also the number of its dialog layout, which is how Find and
    // Replace come to show different dialogs. The state lives on this stack frame and is valid
    // while RunDialog runs.
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(context->commandId), App().frameWindow,
                                FindReplaceDialogProc, reinterpret_cast<LPARAM>(&state));
    // Still set only if the dialog went away without EndDialogWith, which clears it.
    if (state.specialMenu) DestroyMenu(state.specialMenu);
    host->FreeSearchRun(state.run);
    // A dialog that could not be shown has its own error; otherwise the answer is what the
    // handlers stored, 0 after a plain close.
    return AnswerOfDialog(r) == DialogAnswer::Failed ? kErrDialogNotShown : state.error;
}
