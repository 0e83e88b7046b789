/*
 * Adapts the search and spelling engines to the service tables that the dialogs call, and
 * registers those tables together with the plain-text converter. The dialogs hold runs, spellers
 * and option copies as opaque pointers, and small casts turn them back into the engine's own
 * records. Search settings travel by value: they are read out, passed along with each search call
 * and written back separately. For most of the option functions a null copy means the current
 * options.
 */
#include "find/find_hosts.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/kernel/files.h"

#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "dialogs/find/spelling_host.h"
#include "dialogs/find/text_search_host.h"
#include "find/csapi_spell.h"
#include "find/find_escapes.h"
#include "find/plain_text.h"
#include "find/search_settings.h"
#include "find/spell_check.h"
#include "find/spell_options.h"
#include "find/spelling_files.h"
#include "find/text_container.h"
#include "find/text_objects.h"
#include "find/text_search.h"
#include "find/xic_spell.h"

namespace {

// The settings are both copied bytewise and viewed through a cast, so the two structs must agree
// field by field; this checks just their size.
static_assert(sizeof(SearchWords) == sizeof(SearchSettings));

SearchState* StateOf(SearchRun* run) { return static_cast<SearchState*>(run); }
SearchSettings* SettingsOf(SearchWords* words) { return reinterpret_cast<SearchSettings*>(words); }
const SearchSettings* SettingsOf(const SearchWords* words) { return reinterpret_cast<const SearchSettings*>(words); }

// The caller gets a snapshot: changes to it reach the current settings through WriteWords.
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
// The search is ended while its state still exists, then the state is deleted. Null is accepted.
void FreeRun(SearchRun* run) {
    if (!run) return;
    EndTextSearch(StateOf(run));
    delete StateOf(run);
}

int BeginFromWindow(HWND window, SearchRun* run, SearchWords* words, SearchRun* from) {
    // Carried over before the search begins, so that BeginTextSearch already sees the earlier
    // run's flag.
    if (from) StateOf(run)->noSelection = StateOf(from)->noSelection;
    return BeginTextSearch(window, StateOf(run), SettingsOf(words));
}

ErrorCode FindNext(const char* pattern, SearchRun* run, const SearchWords* words) {
    return FindNextText(pattern, StateOf(run), SettingsOf(words));
}

// The flag is read after ShowFound, so the answer includes any change that call makes to it.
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

// The entries are matched by position. ShowFoundText and HasFound have the same signature, so
// swapping them would compile without a complaint.
const TextSearchHostServices kTextSearchHost = {
    &OpenSearchSettings, &ReadWords,   &WriteWords,      &ReadSearchHistory, &AddSearchHistory,
    &NewRun,             &FreeRun,     &BeginFromWindow, &FindNext,          &ShowFoundText,
    &ReplaceFoundText,   &Restart,     &End,             &HasFound,          &Translate,
};

// --- the spelling host ---------------------------------------------------------

static_assert(sizeof(SpellOptionsData) == sizeof(SpellOptionWords));

// A copy is an options block of its own.
BlockRef* OptionsOf(SpellOptionsCopy* copy) { return copy ? static_cast<BlockRef*>(copy) : CurrentSpellOptions(); }
SpellCheckRecord* RecordOf(Speller* speller) { return static_cast<SpellCheckRecord*>(speller); }

// The caller owns the copy and gives it back through FreeCopy; a failed copy comes out as null.
SpellOptionsCopy* CopyOptions() {
    BlockRef* copy = nullptr;
    return CopySpellOptions(&copy) ? nullptr : copy;
}
void FreeCopy(SpellOptionsCopy* copy) {
    BlockRef* block = static_cast<BlockRef*>(copy);
    DeleteSpellOptionsCopy(&block);
}
// The dialog frees its copy afterwards: the options take a copy of it.
void ReplaceOptions(SpellOptionsCopy* copy) {
    BlockRef* block = static_cast<BlockRef*>(copy);
    BlockRef* own = nullptr;
    // With no block, or when the copy cannot be made, the current options stay as they were.
    if (!block || CopyBlock(GetApplicationStoreRoot(), &own, block, kNoId, kNoIndex, nullptr)) return;
    ReplaceSpellOptions(&own);
    // Frees whatever ReplaceSpellOptions left in own; the dialog's block is not touched.
    DeleteSpellOptionsCopy(&own);
}
// Points into the options block itself, so a write through it changes the options in place, and it
// must not be used once the block is freed.
SpellOptionsData* DataOf(SpellOptionsCopy* copy) {
    return reinterpret_cast<SpellOptionsData*>(SpellOptionWordsOf(OptionsOf(copy)));
}
DWORD CountDictionaries(SpellOptionsCopy* copy) { return CountUserDictionaries(OptionsOf(copy)); }
bool DictionaryAt(SpellOptionsCopy* copy, DWORD position, WORD* id, char* path, DWORD size) {
    return UserDictionaryAt(OptionsOf(copy), position, id, path, size);
}
ErrorCode AddDictionary(SpellOptionsCopy* copy, const char* path, WORD* id) {
    return AddUserDictionaryPath(OptionsOf(copy), path, nullptr, id);
}
ErrorCode RemoveDictionary(SpellOptionsCopy* copy, WORD id) { return RemoveUserDictionaryPath(OptionsOf(copy), id, nullptr); }
// A null copy would stand for the current options and compare them with themselves, so it counts
// as no difference.
int ListsDiffer(SpellOptionsCopy* copy) {
    return copy && CurrentSpellOptions() ? UserDictionaryListsDiffer(static_cast<BlockRef*>(copy), CurrentSpellOptions()) : 0;
}
// Having no speller counts as success, here and in OpenDictionaries: there is nothing to close or
// open.
ErrorCode CloseDictionaries(Speller* speller) { return speller ? CloseUserDictionaries(RecordOf(speller)->engine) : 0; }
ErrorCode OpenDictionaries(Speller* speller) { return speller ? OpenUserDictionaries(RecordOf(speller)->engine) : 0; }
ErrorCode Locate(WORD clear) {
    BlockRef* options = CurrentSpellOptions();
    if (!options) return kErrNullRef;
    char custom[MAX_PATH] = {};
    SpellOptionWords words = *SpellOptionWordsOf(options);
    // Works on a local copy of the words. They are written back, and a custom dictionary that was
    // found is added, even when this call reports an error; the error is returned last.
    const ErrorCode e = LocateSpellingFiles(clear, &words, custom, sizeof custom);
    *SpellOptionWordsOf(options) = words;
    if (custom[0]) AddUserDictionaryPath(options, custom, nullptr, nullptr);
    return e;
}
// Needs just the engine's path, so the other two buffers are passed as null. It tests that the
// path exists and does not load the engine.
bool SharedEngineExists() {
    char engine[MAX_PATH] = {};
    ReadProofingToolsPaths(engine, sizeof engine, nullptr, 0, nullptr, 0);
    return engine[0] && GetFileAttributesA(engine) != INVALID_FILE_ATTRIBUTES;
}
// The caller gets a speller only on success; on failure *out stays null and there is nothing to
// free.
ErrorCode MakeSpeller(Speller** out, const SpellOptionsData* options) {
    *out = nullptr;
    auto* record = new (std::nothrow) SpellCheckRecord{};
    if (!record) return kErrOutOfMemory;
    SpellSetup setup{};
    FillSpellSetupPaths(&setup);
    std::memcpy(&setup.options, options, sizeof setup.options);
    const ErrorCode e = CreateSpeller(&record->engine, &setup);
    if (e) {
        // The same order as in FreeSpeller: whatever a failed creation left in the record is
        // released before the record itself goes.
        ReleaseSpeller(record);
        delete record;
        return e;
    }
    *out = record;
    return 0;
}
void FreeSpeller(Speller* speller) {
    if (!speller) return;
    ReleaseSpeller(RecordOf(speller));
    delete RecordOf(speller);
}
ErrorCode NextError(SearchRun* run, const SearchWords* words, Speller* speller, WORD* answer) {
    const ErrorCode e = CheckNextWord(StateOf(run), SettingsOf(words), RecordOf(speller));
    *answer = RecordOf(speller)->status;
    return e;
}
ErrorCode Suggestions(const char* word, Speller* speller, char* list, DWORD* count) {
    SpellCheckRecord* record = RecordOf(speller);
    // SuggestWords takes a writable string, so it is given a private copy and the caller's word
    // stays unchanged.
    std::string own = word;
    const ErrorCode e = SuggestWords(own.data(), record);
    // The whole array is copied, not just up to the first NUL, so list must be at least as large
    // as the record's text. On an error the bytes are still copied, but the count is 0.
    std::memcpy(list, record->suggestions.text, sizeof record->suggestions.text);
    list[sizeof record->suggestions.text - 1] = 0;
    *count = e ? 0 : record->suggestions.count;
    return e;
}
ErrorCode AddWord(const char* word, Speller* speller, WORD dictionary) {
    std::string own = word;
    return AddWordToDictionary(own.data(), RecordOf(speller), dictionary);
}
// Reads the found range plus extra characters, cut at the end of the text: with a length of 20, an
// end of 18 and an extra of 5, it reads up to 20. The run's own range does not change.
ErrorCode RangeText(SearchRun* run, LONG extra, char* buffer, DWORD size) {
    SearchState* s = StateOf(run);
    if (!s->current) return kErrNullRef;
    LONG length = 0;
    if (FAILED(s->current->GetLength(&length))) return kErrNullRef;
    const LONG end = s->end + extra > length ? length : s->end + extra;
    return GetSpanAnsiText(s->current, TextSpan{s->first, end}, buffer, size) ? kErrNullRef : 0;
}
// No limit is applied here; RangeText cuts the end to the text's length when it reads. A negative
// count shrinks the range.
void GrowRange(SearchRun* run, LONG characters) { StateOf(run)->end += characters; }

// Also matched by position: CloseDictionaries and OpenDictionaries share a signature, so the
// compiler would not notice them changing places.
const SpellingHostServices kSpellingHost = {
    &LoadSpellOptions,  &CopyOptions,       &FreeCopy,        &ReplaceOptions, &DataOf,          &CountDictionaries,
    &DictionaryAt,      &AddDictionary,     &RemoveDictionary, &ListsDiffer,   &CloseDictionaries, &OpenDictionaries,
    &Locate,            &GetDefaultSpellerPath, &SharedEngineExists, &MakeSpeller, &FreeSpeller,   &NextError,
    &Suggestions,       &AddWord,           &RangeText,       &GrowRange,
};

}  // namespace

void InstallFindHosts() {
    // Created only by class identifier: these references keep the classes'
    // object files, and so their registration, in the program.
    static const ClassInfoRecord* volatile keep[] = {CVTextString::ClassInfo(), CVSearchSheet::ClassInfo(),
                                                      CVSearchEngine::ClassInfo(), CVTextContainer::ClassInfo(),
                                                      CXICSpell::ClassInfo(), CVCSAPISpell::ClassInfo()};
    (void)keep;
    // Static like the two host tables, because registration is given its address.
    static const PlainTextServices kPlainText = {&ConvertStoredToPlainText};
    RegisterPlainTextServices(&kPlainText);
    RegisterTextSearchHostServices(&kTextSearchHost);
    RegisterSpellingHostServices(&kSpellingHost);
}
