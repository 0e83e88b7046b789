// What the Spelling and Spelling Options dialogs reach in the spelling host,
// filled in by that host at start-up: the spelling options and an editable
// copy of them, the user dictionaries, the speller and the word-by-word
// check over a search run. Copies and spellers are the host's own records,
// opaque here.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "dialogs/find/text_search_host.h"
#include "platform/types.h"

#pragma pack(push, 1)
// The options' data: the engine kind, the language, and eleven words of
// which the first nine are the search words of the check.
struct SpellOptionsData {
    WORD engineKind;  // 0 the program's spelling library, 1 the shared engine
    WORD language;
    WORD kept;
    DWORD words[11];  // 9: a user dictionary was added; 10: ignore words with numbers
};
#pragma pack(pop)
static_assert(sizeof(SpellOptionsData) == 50);
constexpr int kIgnoreNumbersWord = 10;

using SpellOptionsCopy = void;  // null names the options themselves
using Speller = void;

constexpr WORD kIgnoreAllDictionary = 0xFFFF;
constexpr DWORD kSuggestionListBytes = 240;

struct SpellingHostServices {
    // Makes the options once; 14 when the spelling files cannot be found.
    ErrorCode (*LoadSpellOptions)();
    SpellOptionsCopy* (*CopySpellOptions)();
    void (*FreeSpellOptionsCopy)(SpellOptionsCopy* copy);
    // The copy's data and dictionaries become the options'.
    void (*ReplaceSpellOptions)(SpellOptionsCopy* copy);
    SpellOptionsData* (*OptionsData)(SpellOptionsCopy* copy);
    DWORD (*CountUserDictionaries)(SpellOptionsCopy* copy);
    bool (*UserDictionaryAt)(SpellOptionsCopy* copy, DWORD position, WORD* id, char* path, DWORD size);
    // 1 when the path is listed already (in any letter case).
    ErrorCode (*AddUserDictionary)(SpellOptionsCopy* copy, const char* path, WORD* id);
    ErrorCode (*RemoveUserDictionary)(SpellOptionsCopy* copy, WORD id);
    // 1 when the copy's list differs from the options'.
    int (*UserDictionaryListsDiffer)(SpellOptionsCopy* copy);
    ErrorCode (*CloseUserDictionaries)(Speller* speller);
    ErrorCode (*OpenUserDictionaries)(Speller* speller);
    ErrorCode (*LocateSpellingFiles)(WORD clear);
    // 0 when the program's spelling library is there.
    ErrorCode (*GetDefaultSpellerPath)(char* buffer, DWORD size);
    // True when the registry names a shared engine whose file exists.
    bool (*SharedEngineExists)();
    // A speller on the options' engine, language and words, with the
    // configured paths; 2851 when it cannot be opened.
    ErrorCode (*CreateSpeller)(Speller** out, const SpellOptionsData* options);
    void (*ReleaseSpeller)(Speller* speller);
    // 0 with the run's span on the next word not accepted and its answer,
    // 1 when the scope is done, else an error.
    ErrorCode (*NextSpellingError)(SearchRun* run, const SearchWords* words, Speller* speller, WORD* answer);
    // The suggestions, NUL-ended words one after the other, and their count.
    ErrorCode (*GetSpellingSuggestions)(const char* word, Speller* speller, char* list, DWORD* count);
    ErrorCode (*AddWordToSpeller)(const char* word, Speller* speller, WORD dictionary);
    // The text of the run's span and the `extra` characters behind it; 0, or
    // non-zero when it cannot be read.
    ErrorCode (*CopyRangeText)(SearchRun* run, LONG extra, char* buffer, DWORD size);
    // The run's span grows by characters at its end.
    void (*GrowFoundRange)(SearchRun* run, LONG characters);
};

void RegisterSpellingHostServices(const SpellingHostServices* services);
const SpellingHostServices* SpellingHost();
