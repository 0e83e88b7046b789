// Finding the dictionary pair (name.aff, name.dic) of a spelling session.
//
// A file name ending in ".dic" names the pair itself (its .aff beside it).
// Any other name is a list file naming dictionaries (separated by blanks,
// commas, semicolons or line ends); the language's own dictionary is tried
// first, then those listed, each in the list file's folder, then in the
// folders of DICPATH (':' between them), else /usr/share/hunspell.
#pragma once

#include <string>

#include "platform/types.h"

struct DictionaryPair {
    std::string aff;  // host paths
    std::string dic;
};

enum class DictionarySearch { Found, NoPair, Unreadable };

// folder and fileName are Windows paths as the caller gives them.
DictionarySearch FindDictionaryPair(LPCSTR folder, LPCSTR fileName, DWORD language, DictionaryPair* pair);

// folder + name as one Windows path (a separator added when the folder has none).
std::string WinPathIn(LPCSTR folder, const std::string& name);

// The dictionary name of a Windows language id ("en_GB" for 2057), "" when
// none is known.
const char* LocaleOfLanguage(DWORD language);
