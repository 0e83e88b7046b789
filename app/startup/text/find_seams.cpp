#include "app/startup/text/find_seams.h"

#include <cstring>
#include <new>

#include "dialogs/find/text_search_host.h"
#include "find/csapi_spell.h"
#include "find/find_escapes.h"
#include "find/search_settings.h"
#include "find/text_container.h"
#include "find/text_objects.h"
#include "find/text_search.h"
#include "find/xic_spell.h"

namespace {

static_assert(sizeof(SearchWords) == sizeof(SearchSettings));

SearchState* StateOf(SearchRun* run) { return static_cast<SearchState*>(run); }
SearchSettings* SettingsOf(SearchWords* words) { return reinterpret_cast<SearchSettings*>(words); }
const SearchSettings* SettingsOf(const SearchWords* words) { return reinterpret_cast<const SearchSettings*>(words); }

ErrorCode ReadWords(SearchWords* words) {
    const SearchSettings* s = CurrentSearchSettings();
    if (!s) return kErrNullRef;
    std::memcpy(words, s, sizeof *words);
    return 0;
}

ErrorCode WriteWords(const SearchWords* words) {
    SearchSettings* s = CurrentSearchSettings();
    if (!s) return kErrNullRef;
    std::memcpy(s, words, sizeof *s);
    return 0;
}

SearchRun* NewRun() { return new (std::nothrow) SearchState{}; }
void FreeRun(SearchRun* run) {
    if (!run) return;
    EndTextSearch(StateOf(run));
    delete StateOf(run);
}

int BeginFromWindow(HWND window, SearchRun* run, SearchWords* words, SearchRun* from) {
    if (from) StateOf(run)->noSelection = StateOf(from)->noSelection;
    return BeginTextSearch(window, StateOf(run), SettingsOf(words));
}

ErrorCode FindNext(const char* pattern, SearchRun* run, const SearchWords* words) {
    return FindNextText(pattern, StateOf(run), SettingsOf(words));
}

DWORD ShowFoundText(SearchRun* run) {
    ShowFound(StateOf(run));
    return StateOf(run)->noSelection;
}

int ReplaceFoundText(const char* replacement, SearchRun* run, SearchRun* other) {
    return ReplaceFound(replacement, StateOf(run), other ? StateOf(other) : nullptr);
}

ErrorCode Restart(SearchRun* run, const SearchWords* words) { return RestartTextSearch(StateOf(run), SettingsOf(words)); }
ErrorCode End(SearchRun* run) { return EndTextSearch(StateOf(run)); }
DWORD HasFound(SearchRun* run) { return StateOf(run)->current && StateOf(run)->found ? 1 : 0; }
ErrorCode Translate(const char* typed, char* pattern, DWORD size) {
    return static_cast<ErrorCode>(ExpandFindEscapes(typed, pattern, size));
}

const TextSearchHostServices kTextSearchHost = {
    &OpenSearchSettings, &ReadWords,   &WriteWords,      &ReadSearchHistory, &AddSearchHistory,
    &NewRun,             &FreeRun,     &BeginFromWindow, &FindNext,          &ShowFoundText,
    &ReplaceFoundText,   &Restart,     &End,             &HasFound,          &Translate,
};

}  // namespace

void InstallFindSeams() {
    // Created only by class identifier: these references keep the classes'
    // object files, and so their registration, in the program.
    static const ClassInfoRecord* volatile keep[] = {CVTextString::ClassInfo(), CVSearchSheet::ClassInfo(),
                                                      CVSearchEngine::ClassInfo(), CVTextContainer::ClassInfo(),
                                                      CXICSpell::ClassInfo(), CVCSAPISpell::ClassInfo()};
    (void)keep;
    RegisterTextSearchHostServices(&kTextSearchHost);
}
