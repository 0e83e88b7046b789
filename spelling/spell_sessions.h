// The spelling sessions and personal word lists of the process, over
// Hunspell. Blocks of the callers keep only their handles.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "spelling/dictionary_search.h"

enum class SessionOpen { Opened, NoPair, Unreadable };

// Opens a session on a dictionary pair; the handle is non-zero on success.
SessionOpen OpenSpellSession(const DictionaryPair& pair, HGLOBAL block, DWORD* handle);
// A session owned by another block, or none, is left alone.
void CloseSpellSession(DWORD handle, HGLOBAL block);
bool IsSpellSession(DWORD handle);

enum class WordCheck { Accepted, NotFound, Failed };
// word in code page 1252, ended by a NUL.
WordCheck CheckSessionWord(DWORD session, const char* word);

// Suggestions for a word, packed as whole NUL-ended words into at most
// limit - 1 bytes (so the last byte stays 0); the rest are kept for
// NextSuggestions. False when the session is unknown.
bool FirstSuggestions(DWORD session, const std::string& word, size_t limit, std::string* packed, WORD* count,
                      bool* more);
bool NextSuggestions(DWORD session, size_t limit, std::string* packed, WORD* count, bool* more);

// Word lists. Open reads the file (host path) when exists is set, else starts
// empty; the list's words are accepted by the session from then on.
bool OpenWordList(DWORD session, const std::string& hostPath, bool exists, DWORD* handle);
bool AddListWord(DWORD list, const std::string& word);
// Saving keeps the file's lines and appends the added words; the file is
// replaced only when the new one is complete. winPath names the target.
bool SaveWordList(DWORD list, const std::string& winPath);
void CloseWordList(DWORD list);
// Every list opened for the session.
void CloseWordListsOf(DWORD session);
bool IsWordList(DWORD handle);
