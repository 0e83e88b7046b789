// The spelling check run word by word over the texts of a search run: the
// engine made and opened, its language kept to that of each word, and the
// suggestions and additions the Spelling dialog asks for.
#pragma once

#include "core/base/errors.h"
#include "find/spell_engine.h"
#include "find/text_search.h"

struct SpellCheckRecord {
    ISpell* engine = nullptr;
    SuggestionList suggestions = {};
    WORD status = 0;  // of the last word checked: 0 accepted, else not
};

constexpr ErrorCode kErrSpellEngine = 2850;       // the engine failed during the check or suggestions
constexpr ErrorCode kErrSpellOpen = 2851;         // the engine could not be opened
constexpr ErrorCode kErrSpellLanguage = 2852;     // the language could not be set
constexpr ErrorCode kErrSpellNothingToAdd = 2853;
constexpr ErrorCode kErrSpellAddFailed = 2854;
constexpr WORD kIgnoreAllIndex = 0xFFFF;

// Makes the engine of the set-up's kind, opens it and its user
// dictionaries: 0, 2851 when it cannot be opened, 0xFFFF when none is made.
ErrorCode CreateSpeller(ISpell** out, const SpellSetup* setup);
// Sets the engine to the language (0: the options' language) and reopens
// the user dictionaries after a change; 2852 when it cannot be set.
ErrorCode EnsureSpellLanguage(SpellCheckRecord* record, DWORD language);
// 0 with the state's span on the next word the engine does not accept, 1
// when the scope is done, 2850 when the engine fails or the state has no walk.
ErrorCode CheckNextWord(SearchState* state, const SearchSettings* settings, SpellCheckRecord* record);
ErrorCode SuggestWords(LPSTR word, SpellCheckRecord* record);
// Index 0xFFFF ignores the word for the session; else adds it to that user
// dictionary. 2853 without an engine or word, 2854 when the engine fails.
ErrorCode AddWordToDictionary(LPSTR word, SpellCheckRecord* record, WORD index);
void ReleaseSpeller(SpellCheckRecord* record);
