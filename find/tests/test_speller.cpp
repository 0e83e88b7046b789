// A speller library of the Common Speller API calls for the engine's tests:
// it knows "the" and "cat" and the words added to it, and suggests "the"
// and then "cat" for any word.
#include <cstring>
#include <set>
#include <string>

#include "find/csapi_spell.h"

#define SPELLER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::set<std::string> g_added;
}

SPELLER_EXPORT WORD SpellVer(WORD* a, WORD* version, WORD* c) {
    *a = 0;
    *version = 2;
    *c = 0;
    return 0;
}
SPELLER_EXPORT WORD SpellInit(DWORD* session, const BYTE*) {
    *session = 7;
    g_added.clear();
    return 0;
}
SPELLER_EXPORT WORD SpellOptions(DWORD, DWORD) { return 0; }
SPELLER_EXPORT WORD SpellVerifyMdr() { return 0; }
SPELLER_EXPORT WORD SpellOpenMdr(DWORD session, LPCSTR path, void*, DWORD, DWORD, WORD, BYTE* mdr) {
    std::memset(mdr, 1, 6);
    return session == 7 && path && std::strstr(path, "MSSP2_EN.LEX") ? 0 : 1;
}
SPELLER_EXPORT WORD SpellCheck(DWORD session, WORD command, SpellerInputBlock* in, SpellerResultBlock* out) {
    if (session != 7 || !in->word || in->length != std::strlen(in->word)) return 1;
    const std::string word(in->word, in->length);
    if (command == 1) {
        out->status = word == "the" || word == "cat" || g_added.count(word) ? 0 : 1;
        return 0;
    }
    const char* suggestion = command == 3 ? "the" : "cat";
    std::strcpy(out->suggestions, suggestion);
    out->count = 1;
    return 0;
}
SPELLER_EXPORT WORD SpellAddUdr(DWORD, WORD, LPCSTR word) {
    g_added.insert(word);
    return 0;
}
SPELLER_EXPORT WORD SpellOpenUdr(DWORD, LPCSTR, DWORD, WORD, WORD* handle, WORD* readOnly) {
    *handle = 3;
    *readOnly = 0;
    return 0;
}
SPELLER_EXPORT WORD SpellCloseUdr(DWORD, WORD, DWORD) { return 0; }
SPELLER_EXPORT WORD SpellTerminate(DWORD, DWORD) { return 0; }
