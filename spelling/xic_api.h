// The spelling library's exports as its callers see them: the sizes of the
// blocks they allocate, the result codes and the functions, each looked up by
// name in plxspl32.so.
#pragma once

#include "platform/types.h"

constexpr DWORD kXicMainBlockSize = 1176;
constexpr DWORD kXicPersonalBlockSize = 616;

// Results: 0-3 success, 4 and above failure.
constexpr WORD kXicOk = 0;
constexpr WORD kXicNotFound = 1;      // the word is not in the dictionary
constexpr WORD kXicMoreAlternatives = 2;  // ask again with mode 2 for more
constexpr WORD kXicFailed = 4;
constexpr WORD kXicNoDictionary = 5;  // no dictionary file or pair found
constexpr WORD kXicBadDictionary = 6; // a pair that cannot be read
constexpr WORD kXicCheckFailed = 7;

// XICSpell modes.
constexpr WORD kXicVerify = 0;
constexpr WORD kXicSuggest = 1;
constexpr WORD kXicSuggestMore = 2;
constexpr WORD kXicSuggestWithOption = 3;
constexpr WORD kXicEndSession = 4;

// Room for the alternatives of one call: whole NUL-ended words.
constexpr DWORD kXicAlternativesSize = 240;

using XICBuffSizeFn = DWORD (*)();
using XICPDBuffSizeFn = DWORD (*)();
using XICInitFn = WORD (*)(HGLOBAL main, LPCSTR folder, LPCSTR fileName, DWORD language, DWORD callerValue);
using XICSpellFn = WORD (*)(HGLOBAL main, LPSTR word, DWORD mode, LPSTR alternatives, DWORD size, DWORD* count);
using XICPDInitFn = WORD (*)(HGLOBAL personal);
// exists: 1 the list's file exists and is read, 0 a new, empty list.
using XICPDOpenFn = WORD (*)(LPCSTR fileName, LPCSTR folder, HGLOBAL main, HGLOBAL personal, DWORD exists);
using XICPDAddFn = WORD (*)(LPCSTR word, HGLOBAL main, HGLOBAL personal);
// save: non-zero writes the list back, 0 discards what was added.
using XICPDCloseFn = WORD (*)(LPCSTR fileName, LPCSTR folder, HGLOBAL main, HGLOBAL personal, DWORD save);
using XICPDTerminateFn = WORD (*)(HGLOBAL main, HGLOBAL personal);
