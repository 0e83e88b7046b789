// The spelling options: the engine kind, the language and the option words
// handed to an engine, and the list of user dictionaries (kept in the
// initialisation file under "UserDictionaryPath" 1, 2, ...). Made once, by
// the first spelling dialog, and written back at shut-down.
#pragma once

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "find/spell_engine.h"

struct UserDictionaryEntry {
    WORD index;  // the list index an engine knows the dictionary by
    std::string path;
};

struct SpellOptions {
    SpellOptionWords words;
    std::vector<UserDictionaryEntry> dictionaries;  // in list order
};

constexpr DWORD kUserDictionaryListed = 9;  // words[9]: a user dictionary was added

// The options while they are made; null before LoadSpellOptions.
SpellOptions* CurrentSpellOptions();
// Makes the options once (the engine kind from "SpellAPI"), locating the
// spelling files when made, then lists the user dictionaries of the
// initialisation file whose folders exist. 14 when a file is missing.
ErrorCode LoadSpellOptions();
// The copy's words and list become the options' (a dialog confirmed its
// edited copy); nothing before LoadSpellOptions.
void ReplaceSpellOptions(const SpellOptions& copy);
// Writes the list back, removes the keys behind it, frees the options.
ErrorCode SaveSpellOptions();

// 1 when the path is listed already (in any letter case); else it is listed
// behind the last with the next index and, with an engine, opened there.
ErrorCode AddUserDictionaryPath(SpellOptions* options, const char* path, ISpell* engine, WORD* index);
ErrorCode RemoveUserDictionaryPath(SpellOptions* options, WORD index, ISpell* engine);
// Every listed dictionary opened in or closed in the engine.
ErrorCode OpenUserDictionaries(ISpell* engine);
ErrorCode CloseUserDictionaries(ISpell* engine);
// 1 when the lists differ in length or in any path, byte for byte.
int UserDictionaryListsDiffer(const SpellOptions* a, const SpellOptions* b);
