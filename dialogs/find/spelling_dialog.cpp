/*
 * Runs the spelling check dialog and its options dialog. SpellingCommand loads the settings,
 * builds a SpellingState on its stack and opens the dialog. Each button then acts on the word
 * shown and moves the walk on through NextMisspelling, and FinishSpellingStep afterwards reads the
 * state's result to decide whether the dialog stays open. The search run, the speller and the
 * words in that state are shared by these steps, so a speller must exist before the walk begins.
 * The options dialog edits a separate copy of the options, which replaces the shared ones only
 * after OK.
 */
#include "dialogs/find/spelling_dialog.h"

#include <cstring>
#include <strings.h>

#include "model/commands/selection_commands.h"
#include "core/base/app_control_block.h"
#include "dialogs/engine/common_dialog_bridge.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/message_boxes.h"
#include "dialogs/find/user_dictionary_check.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/files.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"

namespace {

constexpr int kIgnore = IDOK, kIgnoreAll = 3, kChange = 4, kChangeAll = 5, kAdd = 6, kOptions = 32, kWordBox = 10,
              kChangeBox = 12, kSuggestionList = 14, kDictionaryList = 16;
// These ids belong to the options dialog and overlap those of the spelling dialog: 4, 5 and 10 are
// Change, Change All and the word box there, but Add, Remove and the dictionary list here. A
// helper must therefore use the constants of the dialog it is given.
constexpr int kSelectionRadio = 20, kPageRadio = 21, kAllPagesRadio = 22, kSharedEngineBox = 23,
              kNumbersBox = 24, kUserDictionaryList = 10, kAddDictionary = 4, kRemoveDictionary = 5;
// The size of the text buffers that ReadBox and the suggestion code fill, terminating zero
// included.
constexpr DWORD kTextBytes = 1024;
constexpr UINT kNoSuggestionsText = 9903, kDictionaryExtensionText = 9900, kDictionaryFilterText = 9901,
               kAddDictionaryTitle = 9902, kCannotOpenText = 4090, kReadErrorText = 25912;

// Neither this nor Spell tests for a missing host. SpellingCommand and RunSpellingOptionsDialog
// check both hosts before they open a dialog, and the helpers rely on that.
const TextSearchHostServices& Search() { return *TextSearchHost(); }
const SpellingHostServices& Spell() { return *SpellingHost(); }
SpellingState* StateOf(HWND dialog) { return reinterpret_cast<SpellingState*>(GetDialogData(dialog)); }

// The search words are the leading bytes of options.words, taken over as raw memory. The assertion
// stops the build if SearchWords grows beyond that array, where the copy would read past its end.
SearchWords WordsOf(const SpellOptionsData& options) {
    SearchWords w{};
    static_assert(sizeof w <= sizeof options.words);
    std::memcpy(&w, options.words, sizeof w);
    return w;
}

// The result holds at most 255 characters, as longer resource strings are cut to the buffer. A
// string that cannot be loaded gives an empty text, which AddUserDictionaryFile relies on for its
// fallback reason.
std::string LoadText(UINT id) {
    char text[256] = {};
    LoadStringA(rsvd_appcb.ResourceModule, id, text, sizeof text);
    return text;
}

// The result points into the given path, so subtracting the path from it gives the length of the
// folder part. For "C:\D\A.DIC" it points at "A.DIC", 5 characters in; a path without a separator
// is returned whole.
const char* FileNameOf(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    return name;
}

bool FolderOfExists(const char* path) {
    std::string folder(path, static_cast<size_t>(FileNameOf(path) - path));
    // The separator at the end is dropped before the query, but not from a root such as "C:\",
    // which is 3 characters long: "C:" alone would mean the current folder of that drive. A bare
    // file name leaves an empty folder and counts as not found.
    if (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    if (folder.empty()) return false;
    const DWORD a = GetFileAttributesA(folder.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// List 16: the dictionaries a word can be added to, the last usable one of
// the options first.
void FillDictionaryList(HWND dialog) {
    SendDlgItemMessageA(dialog, kDictionaryList, CB_RESETCONTENT, 0, 0);
    const DWORD n = Spell().CountUserDictionaries(nullptr);
    for (DWORD i = 0; i < n; ++i) {
        WORD id = 0;
        char path[MAX_PATH] = {};
        if (!Spell().UserDictionaryAt(nullptr, i, &id, path, sizeof path)) continue;
        const DWORD a = GetFileAttributesA(path);
        // Only an existing read-only file is passed over here. A dictionary file that does not
        // exist yet stays in the running, as long as the folder for it is there.
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY)) continue;
        if (!FolderOfExists(path)) continue;
        // Inserting at position 0 each time reverses the order. The id goes along as item data,
        // because AddWord needs the id and the list shows just the file name.
        const LRESULT at =
            SendDlgItemMessageA(dialog, kDictionaryList, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(FileNameOf(path)));
        if (at >= 0) SendDlgItemMessageA(dialog, kDictionaryList, CB_SETITEMDATA, static_cast<WPARAM>(at), id);
    }
    SendDlgItemMessageA(dialog, kDictionaryList, CB_SETCURSEL, 0, 0);
    const LRESULT count = SendDlgItemMessageA(dialog, kDictionaryList, CB_GETCOUNT, 0, 0);
    // With no dictionary to write to, Add is disabled. This runs again after the options change,
    // so the button can also come back.
    EnableWindow(GetDlgItem(dialog, kAdd), count > 0);
}

void TakeSuggestion(HWND dialog) {
    const LRESULT at = SendDlgItemMessageA(dialog, kSuggestionList, LB_GETCURSEL, 0, 0);
    if (at < 0) return;
    char text[kTextBytes] = {};
    // LB_GETTEXT takes no buffer size, so the length is tested first: 1023 characters still fit
    // with the terminating zero, 1024 do not and the suggestion is left alone.
    if (SendDlgItemMessageA(dialog, kSuggestionList, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0) >= static_cast<LRESULT>(kTextBytes)) return;
    SendDlgItemMessageA(dialog, kSuggestionList, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    SetDlgItemTextA(dialog, kChangeBox, text);
    // Selecting the whole text lets the user type over the suggestion at once.
    SendDlgItemMessageA(dialog, kChangeBox, EM_SETSEL, 0, -1);
}

// Moves the walk to the next word the speller does not accept and shows it.
void NextMisspelling(HWND dialog, SpellingState* s) {
    char word[kTextBytes];
    for (;;) {
        // Cleared on each pass, so that a word without a suggestion lookup does not show those of
        // the word before.
        s->suggestionCount = 0;
        s->suggestions[0] = 0;
        // A nonzero code ends the walk and is left in the result for FinishSpellingStep. The boxes
        // keep their old content, as the dialog is about to close.
        if (ErrorCode e = Spell().NextSpellingError(s->run, &s->words, s->speller, &s->answer)) {
            s->result = e;
            return;
        }
        // This answer skips the suggestion lookup, so the word is shown with an empty list.
        if (s->answer == 3) break;
        if (Spell().CopyRangeText(s->run, 0, word, sizeof word)) word[0] = 0;
        if (Spell().GetSpellingSuggestions(word, s->speller, s->suggestions, &s->suggestionCount))
            s->suggestionCount = 0;
        const size_t first = std::strlen(s->suggestions);
        if (!s->suggestionCount || first == 0 || s->suggestions[first - 1] != '.') break;
        // The first suggestion is the word with a period: the period behind
        // it in the text makes it right, else the range takes that period.
        char withNext[kTextBytes];
        if (Spell().CopyRangeText(s->run, 1, withNext, sizeof withNext)) break;
        // If the speller offers "etc." for "etc" and the text reads "etc.", the two match without
        // regard to case and the word is passed over. If the text reads "etc,", it is shown as an
        // error.
        if (!strcasecmp(withNext, s->suggestions)) continue;
        const size_t n = std::strlen(withNext);
        // Taking the period into the range keeps a replacement that ends in a period from leaving
        // two. The range is read again below, so the word box shows the period too.
        if (n && withNext[n - 1] == '.') Spell().GrowFoundRange(s->run, 1);
        break;
    }
    if (Spell().CopyRangeText(s->run, 0, word, sizeof word)) word[0] = 0;
    SetDlgItemTextA(dialog, kWordBox, word);
    SendDlgItemMessageA(dialog, kSuggestionList, LB_RESETCONTENT, 0, 0);
    if (s->suggestionCount) {
        const char* p = s->suggestions;
        // The suggestions lie one behind the other, each closed by a zero, as in "their", zero,
        // "there", zero. The walk stops at the count, at the end of the buffer or at an empty
        // string, whichever comes first.
        for (DWORD i = 0; i < s->suggestionCount && p < s->suggestions + sizeof s->suggestions && *p; ++i) {
            SendDlgItemMessageA(dialog, kSuggestionList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
            p += std::strlen(p) + 1;
        }
        EnableWindow(GetDlgItem(dialog, kSuggestionList), TRUE);
        SendDlgItemMessageA(dialog, kSuggestionList, LB_SETCURSEL, 0, 0);
        TakeSuggestion(dialog);
    } else {
        const std::string none = LoadText(kNoSuggestionsText);
        SendDlgItemMessageA(dialog, kSuggestionList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
        // The list now holds a message instead of a suggestion. Disabling it keeps the user from
        // picking that line as a replacement; the change box gets the word itself to edit.
        EnableWindow(GetDlgItem(dialog, kSuggestionList), FALSE);
        SetDlgItemTextA(dialog, kChangeBox, word);
    }
    SetFocus(GetDlgItem(dialog, kChangeBox));
    Search().ShowFoundText(s->run);
}

// Clearing the speller pointer matters, because SpellingCommand releases whatever speller is still
// in the state after the dialog returns. When the first MakeSpeller fails, this runs before a
// search has begun.
void EndSpellingDialog(HWND dialog, SpellingState* s) {
    Search().EndTextSearch(s->run);
    if (s->speller) Spell().ReleaseSpeller(s->speller);
    s->speller = nullptr;
    EndDialog(dialog, 0);
}

// Must follow every step that can set the result. Zero keeps the dialog open, 1 shows the
// completion message and closes it, and other codes close it without a message from here.
void FinishSpellingStep(HWND dialog, SpellingState* s) {
    if (!s->result) return;
    if (s->result == 1) MessageBoxByStringId(MB_OK | MB_ICONINFORMATION, SpellingCompleteString(s->words));
    EndSpellingDialog(dialog, s);
}

// On failure the dialog has already been ended, with the result still 0, so a caller must stop on
// false and not begin a check. A speller held before must be released first, since the pointer is
// overwritten.
bool MakeSpeller(HWND dialog, SpellingState* s) {
    s->suggestionCount = 0;
    s->result = 0;
    if (Spell().CreateSpeller(&s->speller, &s->options) == 0) return true;
    s->speller = nullptr;
    MessageBoxByStringId(MB_OK | MB_ICONEXCLAMATION, kNoSpellingDictionaryText);
    EndSpellingDialog(dialog, s);
    return false;
}

// Starts the walk over the scope in the state's words and goes straight to the first misspelling.
// A nonzero code from the start is kept as the result; the caller has to run FinishSpellingStep.
void BeginCheck(HWND dialog, SpellingState* s) {
    const int e = Search().BeginTextSearch(s->window, s->run, &s->words, nullptr);
    if (e) {
        s->result = static_cast<WORD>(e == 1 ? 1 : e);
        return;
    }
    NextMisspelling(dialog, s);
}

// The buffer must hold kTextBytes. Its first byte is zeroed beforehand, so a failed read leaves an
// empty text.
void ReadBox(HWND dialog, int box, char* text) {
    text[0] = 0;
    GetDlgItemTextA(dialog, box, text, static_cast<int>(kTextBytes));
}

// Replaces the word through a second run, so the dialog's own run keeps its place and can move on
// afterwards. That run is handed to the begin and replace calls along with the second one.
void ChangeAll(HWND dialog, SpellingState* s) {
    char word[kTextBytes], replacement[kTextBytes];
    ReadBox(dialog, kWordBox, word);
    ReadBox(dialog, kChangeBox, replacement);
    size_t n = std::strlen(word);
    const bool period = n && word[n - 1] == '.';
    // A period in the word box came from growing the range, so the search uses the bare word and
    // tests the period at each match. For "approx." it looks for "approx", skips those without a
    // period behind them and grows the others by one before replacing. A lone "." leaves nothing
    // to search for.
    if (period) word[--n] = 0;
    SearchRun* all = Search().NewSearchRun();
    if (!all) {
        s->result = kErrOutOfMemory;
        return;
    }
    if (n && Search().BeginTextSearch(s->window, all, &s->words, s->run) == 0) {
        while (Search().FindNextText(word, all, &s->words) == 0) {
            if (period) {
                char withNext[kTextBytes];
                if (Spell().CopyRangeText(all, 1, withNext, sizeof withNext)) continue;
                const size_t m = std::strlen(withNext);
                if (!m || withNext[m - 1] != '.') continue;
                Spell().GrowFoundRange(all, 1);
            }
            // A failed replacement ends only this loop. The second run is still freed and the
            // dialog moves on to the next misspelling.
            if (Search().ReplaceFoundText(replacement, all, s->run)) break;
        }
    }
    Search().FreeSearchRun(all);
    NextMisspelling(dialog, s);
}

// Replaces the found range, including a period it has taken in, and then moves on. An error stays
// in the result and closes the dialog instead.
void ChangeOne(HWND dialog, SpellingState* s) {
    char replacement[kTextBytes];
    ReadBox(dialog, kChangeBox, replacement);
    if (const int e = Search().ReplaceFoundText(replacement, s->run, nullptr)) {
        s->result = static_cast<WORD>(e);
        return;
    }
    NextMisspelling(dialog, s);
}

// Serves both Ignore All and Add, which differ only in the dictionary id the word is stored under.
// For Add the id is the item data of the chosen entry; without a choice the walk stays on the
// current word.
void AddWord(HWND dialog, SpellingState* s, bool ignoreAll) {
    char word[kTextBytes];
    ReadBox(dialog, kWordBox, word);
    WORD id = kIgnoreAllDictionary;
    if (!ignoreAll) {
        const LRESULT at = SendDlgItemMessageA(dialog, kDictionaryList, CB_GETCURSEL, 0, 0);
        if (at < 0) return;
        id = static_cast<WORD>(SendDlgItemMessageA(dialog, kDictionaryList, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    }
    Spell().AddWordToSpeller(word, s->speller, id);
    NextMisspelling(dialog, s);
}

// The dialog works on the copy alone, so a caller that gets 0 has nothing to undo. Replacing the
// shared options and freeing the copy are left to the caller.
int RunOptionsOnCopy(HWND owner, SpellOptionsCopy* copy) {
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kSpellingOptionsLayout), owner,
                                SpellingOptionsDialogProc, reinterpret_cast<LPARAM>(copy));
    SetCursor(LoadCursorA(0, IDC_ARROW));
    return AnswerOfDialog(r) == DialogAnswer::Ok ? 1 : 0;
}

// The search for the spelling files runs only when the engine kind really changes. The new kind is
// stored before that call.
void LocateForKind(WORD kind) {
    if (kind == rsvd_appcb.SpellAPI) return;
    rsvd_appcb.SpellAPI = kind;
    Spell().LocateSpellingFiles(1);
}

void RunSpellingOptionsFromSpelling(HWND dialog, SpellingState* s) {
    SpellOptionsCopy* copy = Spell().CopySpellOptions();
    if (!copy) return;
    if (RunOptionsOnCopy(dialog, copy)) {
        // Both sets are copied by value while the shared options still hold the old settings;
        // after the replacement there would be nothing left to compare.
        const SpellOptionsData before = *Spell().OptionsData(nullptr);
        const SpellOptionsData after = *Spell().OptionsData(copy);
        const bool numbers = before.words[kIgnoreNumbersWord] != after.words[kIgnoreNumbersWord];
        const bool engine = before.engineKind != after.engineKind;
        const bool scope = before.words[0] != after.words[0] || before.words[1] != after.words[1];
        // Reopening is only for a speller that is kept. Adding just a dictionary gives true;
        // changing the numbers option as well gives false, as the speller is then built anew.
        const bool reopen = !numbers && !engine && Spell().UserDictionaryListsDiffer(copy);
        // The order matters: the dictionaries are closed while the old list is still in force, and
        // opened once the new one has replaced it.
        if (reopen) Spell().CloseUserDictionaries(s->speller);
        Spell().ReplaceSpellOptions(copy);
        s->options = *Spell().OptionsData(nullptr);
        s->words = WordsOf(s->options);
        if (reopen) Spell().OpenUserDictionaries(s->speller);
        if (engine) LocateForKind(s->options.engineKind);
        FillDictionaryList(dialog);
        bool ended = false;
        if (numbers || engine) {
            // The old speller is released here because MakeSpeller overwrites the pointer. If no
            // new one can be made, the dialog has ended and the check below must not start.
            Spell().ReleaseSpeller(s->speller);
            s->speller = nullptr;
            ended = !MakeSpeller(dialog, s);
        }
        // Only a new scope starts the check again. Otherwise the word on show stays, and the walk
        // goes on from there with the next button.
        if (!ended && scope) {
            BeginCheck(dialog, s);
            FinishSpellingStep(dialog, s);
        }
    }
    // Freed after OK and Cancel alike, also when the dialog has ended in between.
    Spell().FreeSpellOptionsCopy(copy);
}

BOOL InitSpellingDialog(HWND dialog, SpellingState* s) {
    // The engine kind in use takes precedence over the one in the loaded options, so it is set
    // before the speller is made from them.
    s->options.engineKind = rsvd_appcb.SpellAPI;
    if (!MakeSpeller(dialog, s)) return TRUE;
    for (int id : {kIgnoreAll, kChange, kChangeAll, kAdd}) EnableWindow(GetDlgItem(dialog, id), TRUE);
    FillDictionaryList(dialog);
    BeginCheck(dialog, s);
    FinishSpellingStep(dialog, s);
    // FALSE tells the dialog manager to leave the focus alone, since NextMisspelling has put it in
    // the change box.
    return FALSE;
}

// --- Spelling Options ---------------------------------------------------------

void ShowOptionsScope(HWND dialog, const SpellOptionsData* d) {
    CheckRadioButton(dialog, kSelectionRadio, kAllPagesRadio,
                     d->words[0] ? kSelectionRadio : d->words[1] ? kAllPagesRadio : kPageRadio);
}

void AddUserDictionaryFile(HWND dialog, SpellOptionsCopy* copy) {
    char path[MAX_PATH] = "*.DIC";
    // A file dialog filter is a list of zero-terminated pairs closed by one more zero. The two
    // zeros added here end the description and the pattern, and c_str supplies the last.
    const std::string filter = LoadText(kDictionaryFilterText) + '\0' + "*." + LoadText(kDictionaryExtensionText) + '\0';
    const std::string title = LoadText(kAddDictionaryTitle);
    char folder[MAX_PATH] = {};
    if (const char* library = rsvd_appcb.SpellLibraryPath) {
        // The dialog starts in the folder of the spelling library. A folder part too long for the
        // buffer, or none at all, leaves it empty, and a null pointer then lets the system choose.
        const size_t n = static_cast<size_t>(FileNameOf(library) - library);
        if (n < sizeof folder) std::memcpy(folder, library, n);
    }
    OPENFILENAMEA open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = dialog;
    open.lpstrFilter = filter.c_str();
    open.lpstrFile = path;
    open.nMaxFile = sizeof path;
    open.lpstrInitialDir = folder[0] ? folder : nullptr;
    open.lpstrTitle = title.c_str();
    open.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    DWORD outcome = 0;
    if (!RunCommonDialog(kCommonOpen, &outcome, &open, true)) return;
    if (!CheckUserDictionaryFile(path, sizeof path)) {
        std::string reason = LoadText(kReadErrorText);
        if (reason.empty()) reason = "???";
        MessageBoxByStringId(MB_OK | MB_ICONEXCLAMATION, kCannotOpenText, path, reason.c_str());
        return;
    }
    WORD id = 0;
    // The dictionary goes into the copy first, as its id is needed for the list entry. Nonzero
    // adds no second line to the list.
    if (Spell().AddUserDictionary(copy, path, &id) != 0) return;  // listed already
    const LRESULT at = SendDlgItemMessageA(dialog, kUserDictionaryList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FileNameOf(path)));
    if (at >= 0) SendDlgItemMessageA(dialog, kUserDictionaryList, LB_SETITEMDATA, static_cast<WPARAM>(at), id);
    EnableWindow(GetDlgItem(dialog, kRemoveDictionary), TRUE);
}

// Reached from the button and from a double click in the list. The id is read before the line is
// deleted, as it is stored with that line; the shared options keep the dictionary until OK.
void RemoveUserDictionary(HWND dialog, SpellOptionsCopy* copy) {
    const LRESULT at = SendDlgItemMessageA(dialog, kUserDictionaryList, LB_GETCURSEL, 0, 0);
    if (at < 0) return;
    const WORD id = static_cast<WORD>(SendDlgItemMessageA(dialog, kUserDictionaryList, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    Spell().RemoveUserDictionary(copy, id);
    SendDlgItemMessageA(dialog, kUserDictionaryList, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    if (SendDlgItemMessageA(dialog, kUserDictionaryList, LB_GETCOUNT, 0, 0) <= 0)
        EnableWindow(GetDlgItem(dialog, kRemoveDictionary), FALSE);
}

BOOL InitSpellingOptions(HWND dialog, SpellOptionsCopy* copy) {
    const SpellOptionsData* d = Spell().OptionsData(copy);
    ShowOptionsScope(dialog, d);
    CheckDlgButton(dialog, kNumbersBox, d->words[kIgnoreNumbersWord] ? BST_CHECKED : BST_UNCHECKED);
    // The other engine can be chosen only when its files are there.
    char library[MAX_PATH];
    // The box switches to the engine not in use, so that one is looked for: with kind 1 the path
    // of the default speller, otherwise the shared engine. If it is absent, the box is disabled
    // and the present kind stays.
    const bool other = d->engineKind == 1 ? Spell().GetDefaultSpellerPath(library, sizeof library) == 0
                                          : Spell().SharedEngineExists();
    CheckDlgButton(dialog, kSharedEngineBox, d->engineKind == 1 ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, kSharedEngineBox), other);
    const DWORD n = Spell().CountUserDictionaries(copy);
    for (DWORD i = 0; i < n; ++i) {
        WORD id = 0;
        char path[MAX_PATH] = {};
        if (!Spell().UserDictionaryAt(copy, i, &id, path, sizeof path)) continue;
        const LRESULT at = SendDlgItemMessageA(dialog, kUserDictionaryList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FileNameOf(path)));
        if (at >= 0) SendDlgItemMessageA(dialog, kUserDictionaryList, LB_SETITEMDATA, static_cast<WPARAM>(at), id);
    }
    EnableWindow(GetDlgItem(dialog, kRemoveDictionary), n > 0);
    return TRUE;
}

}  // namespace

UINT SpellingCompleteString(const SearchWords& words) {
    return ScopeMessage(words, 4104, 4103, 4105);
}

INT_PTR SpellingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    SpellingState* s = StateOf(dialog);
    // Messages that arrive before the dialog data is set find no state and get the default
    // handling.
    if (!s) return FALSE;
    if (message == WM_INITDIALOG) return InitSpellingDialog(dialog, s);
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Cases that break go on to FinishSpellingStep below. Those that return have either called it
    // themselves or cannot have set a result.
    switch (id) {
        case kIgnore: NextMisspelling(dialog, s); break;
        case kIgnoreAll: AddWord(dialog, s, true); break;
        case kAdd: AddWord(dialog, s, false); break;
        case kChange: ChangeOne(dialog, s); break;
        case kChangeAll: ChangeAll(dialog, s); break;
        case kOptions: RunSpellingOptionsFromSpelling(dialog, s); return TRUE;
        case kWordBox:
            // The word box cannot keep the focus: entering it copies the word into the change box,
            // over any text there, and moves the focus on. So its text stays the one
            // NextMisspelling set, which Change All and Add read back.
            if (code == EN_SETFOCUS) {
                char word[kTextBytes];
                ReadBox(dialog, kWordBox, word);
                SetDlgItemTextA(dialog, kChangeBox, word);
                SetFocus(GetDlgItem(dialog, kChangeBox));
            }
            return TRUE;
        case kSuggestionList:
            if (code == LBN_SELCHANGE) TakeSuggestion(dialog);
            if (code == LBN_DBLCLK) {
                TakeSuggestion(dialog);
                ChangeOne(dialog, s);
                FinishSpellingStep(dialog, s);
            }
            return TRUE;
        case IDCANCEL: EndSpellingDialog(dialog, s); return TRUE;
        default: return FALSE;
    }
    FinishSpellingStep(dialog, s);
    return TRUE;
}

// Each click changes the copy at once, and the controls are then set from it. OK and Cancel differ
// only in the value returned, which decides whether the copy is used.
INT_PTR SpellingOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* copy = reinterpret_cast<SpellOptionsCopy*>(GetDialogData(dialog));
    if (!copy) return FALSE;
    if (message == WM_INITDIALOG) return InitSpellingOptions(dialog, copy);
    if (message != WM_COMMAND) return FALSE;
    SpellOptionsData* d = Spell().OptionsData(copy);
    const int id = LOWORD(wParam);
    switch (id) {
        // The second word is left as it is, since the first decides alone while it is set. The
        // other two radio buttons clear the first.
        case kSelectionRadio: d->words[0] = 1; break;
        case kPageRadio: d->words[0] = d->words[1] = 0; break;
        case kAllPagesRadio:
            d->words[0] = 0;
            d->words[1] = 1;
            break;
        case kSharedEngineBox:
            // The new state comes from the data, not from the control, and the tick is then set to
            // match, so the two cannot drift apart.
            d->engineKind = d->engineKind ? 0 : 1;
            CheckDlgButton(dialog, kSharedEngineBox, d->engineKind ? BST_CHECKED : BST_UNCHECKED);
            return TRUE;
        case kNumbersBox:
            d->words[kIgnoreNumbersWord] = d->words[kIgnoreNumbersWord] ? 0 : 1;
            CheckDlgButton(dialog, kNumbersBox, d->words[kIgnoreNumbersWord] ? BST_CHECKED : BST_UNCHECKED);
            return TRUE;
        case kAddDictionary: AddUserDictionaryFile(dialog, copy); return TRUE;
        case kRemoveDictionary: RemoveUserDictionary(dialog, copy); return TRUE;
        case kUserDictionaryList:
            if (HIWORD(wParam) == LBN_DBLCLK) RemoveUserDictionary(dialog, copy);
            return TRUE;
        case IDOK: EndDialog(dialog, 1); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
    }
    CheckRadioButton(dialog, kSelectionRadio, kAllPagesRadio, id);
    return TRUE;
}

// Opens the options without a spelling check, so there is no speller to rebuild and no walk to
// restart. Returns 1 only after OK, when the copy has replaced the shared options.
int RunSpellingOptionsDialog(HWND owner) {
    const SpellingHostServices* host = SpellingHost();
    const TextSearchHostServices* search = TextSearchHost();
    if (!host || !search || search->OpenSearchSettings()) return 0;
    // Options whose engine or dictionary could not be found still open:
    // this dialog is where the user points them elsewhere.
    if (host->LoadSpellOptions() != 0) ClearErrorTrace();
    SpellOptionsCopy* copy = host->CopySpellOptions();
    if (!copy) return 0;
    const int ok = RunOptionsOnCopy(owner, copy);
    if (ok) {
        host->ReplaceSpellOptions(copy);
        LocateForKind(host->OptionsData(nullptr)->engineKind);
    }
    host->FreeSpellOptionsCopy(copy);
    return ok;
}

WORD SpellingCommand(ActionContext* context, void* parameter) {
    // The dialog runs its finds and replacements as actions of their own.
    if (context && context->phase == kPhaseDescribe) {
        DescribeCommand(parameter, 0, kPropNoUndo);
        return 0;
    }
    // Other phases, repeats and a missing context do nothing and count as success.
    if (!context || context->phase != 1 || context->source == kSourceRepeat) return 0;
    const SpellingHostServices* host = SpellingHost();
    const TextSearchHostServices* search = TextSearchHost();
    if (!host || !search) return 0;
    if (ErrorCode e = search->OpenSearchSettings()) return e;
    if (ErrorCode e = host->LoadSpellOptions()) {
        MessageBoxByStringId(MB_OK | MB_ICONEXCLAMATION, kNoSpellingDictionaryText);
        return e;
    }
    // The state lives on this stack frame and the dialog gets its address, which holds because
    // RunDialog returns only after the dialog has closed.
    SpellingState state;
    state.context = context;
    state.window = context->commandWindow;
    state.options = *host->OptionsData(nullptr);
    state.words = WordsOf(state.options);
    state.run = search->NewSearchRun();
    if (!state.run) return kErrOutOfMemory;
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kSpellingLayout), App().frameWindow,
                                SpellingDialogProc, reinterpret_cast<LPARAM>(&state));
    // Covers a dialog that closed or failed without EndSpellingDialog; after that function the
    // pointer is null. The run is freed only here, since ending the search does not free it.
    if (state.speller) host->ReleaseSpeller(state.speller);
    search->FreeSearchRun(state.run);
    return AnswerOfDialog(r) == DialogAnswer::Failed ? kErrDialogNotShown : 0;
}
