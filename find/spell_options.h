// The spelling options: the engine kind, the language and the option words
// handed to an engine (the fixed part of a block of the application store),
// and the list of user dictionaries (its text elements, whose ids are the
// indexes engines know them by), kept in the initialisation file under
// "UserDictionaryPath" 1, 2, ... Made once, by the first spelling dialog,
// and written back at shut-down. A dialog edits a copy of the block.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "find/spell_engine.h"

constexpr DWORD kUserDictionaryListed = 9;  // words[9]: a user dictionary was added

// The options block while it is made; null before LoadSpellOptions.
BlockRef* CurrentSpellOptions();
// The block's fixed part (the options or a copy), or null.
SpellOptionWords* SpellOptionWordsOf(BlockRef* options);
DWORD CountUserDictionaries(BlockRef* options);
// The index and path of the dictionary at that place of the list.
bool UserDictionaryAt(BlockRef* options, DWORD position, WORD* index, char* path, DWORD size);
// Makes the options once (the engine kind from "SpellAPI"), locating the
// spelling files when made, then lists the user dictionaries of the
// initialisation file whose folders exist. 14 when a file is missing.
ErrorCode LoadSpellOptions();
// A copy of the options block and its list, in the application store.
ErrorCode CopySpellOptions(BlockRef** copy);
void DeleteSpellOptionsCopy(BlockRef** copy);
// The copy becomes the options block (a dialog confirmed it); the old block
// goes and *copy is taken. Nothing before LoadSpellOptions.
ErrorCode ReplaceSpellOptions(BlockRef** copy);
// Writes the list back, removes the keys behind it, frees the options.
ErrorCode SaveSpellOptions();

// 1 when the path is listed already (in any letter case); else it is listed
// behind the last with the next index and, with an engine, opened there.
ErrorCode AddUserDictionaryPath(BlockRef* options, const char* path, ISpell* engine, WORD* index);
ErrorCode RemoveUserDictionaryPath(BlockRef* options, WORD index, ISpell* engine);
// Every listed dictionary opened in or closed in the engine.
ErrorCode OpenUserDictionaries(ISpell* engine);
ErrorCode CloseUserDictionaries(ISpell* engine);
// 1 when the lists differ in length or in any path, byte for byte.
int UserDictionaryListsDiffer(BlockRef* a, BlockRef* b);
