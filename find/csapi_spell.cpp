/*
 * Drives a spelling library through entry points looked up by name at each use. EngineInit opens a
 * session and its main dictionary; until it has succeeded, open_ is false and checks, ignored
 * words and opening user dictionaries are refused. Verifying and suggesting both go through Check,
 * which passes the library the main dictionary and the handles of the linked user dictionaries.
 * CloseEngine undoes it all, closing the user dictionaries before it ends the session they belong
 * to.
 */
#include "find/csapi_spell.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "find/language_table.h"
#include "platform/kernel/files.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/resources.h"

namespace {

using SpellVerFn = WORD (*)(WORD* a, WORD* version, WORD* c);
using SpellInitFn = WORD (*)(DWORD* session, const BYTE* special);
using SpellOptionsFn = WORD (*)(DWORD session, DWORD options);
using SpellOpenMdrFn = WORD (*)(DWORD session, LPCSTR path, void* none, DWORD a, DWORD b, WORD language, BYTE* mdr);
using SpellCheckFn = WORD (*)(DWORD session, WORD command, SpellerInputBlock* input, SpellerResultBlock* result);
using SpellAddUdrFn = WORD (*)(DWORD session, WORD udr, LPCSTR word);
using SpellOpenUdrFn = WORD (*)(DWORD session, LPCSTR path, DWORD create, WORD udr, WORD* handle, WORD* readOnly);
using SpellCloseUdrFn = WORD (*)(DWORD session, WORD handle, DWORD save);
using SpellTerminateFn = WORD (*)(DWORD session, DWORD force);

// The library's list number used for ignored words and for user dictionary words alike.
constexpr WORD kIgnoreList = 65534;
constexpr WORD kVerify = 1, kSuggest = 3, kSuggestMore = 4;
constexpr DWORD kOptions = 16384;
// Check lists handles from the newest dictionary back, so beyond 32 the oldest are left out.
constexpr int kMaxUserHandles = 32;
constexpr size_t kMaxAddedWord = 1023;

// Appends the whole words of src (count of them) behind those already in the list.
void AppendSuggestions(SuggestionList* list, const char* src, WORD count) {
    // The words lie end to end, each with its terminator, so the end is found by walking them:
    // "cat" and "dog" take 8 bytes, and "bird" goes in at 8 and moves the end to 13.
    size_t used = 0;
    for (DWORD i = 0; i < list->count; ++i) used += std::strlen(list->text + used) + 1;
    size_t at = 0;
    for (WORD i = 0; i < count && at < kSuggestionBytes; ++i) {
        const size_t n = strnlen(src + at, kSuggestionBytes - at);
        // Stops at an empty word, or at one whose terminator is not inside the buffer, even if
        // count promises more.
        if (at + n >= kSuggestionBytes || !n) break;
        // A word that does not fit whole with its terminator ends the copying, so the list never
        // holds a cut word.
        if (used + n + 1 > kSuggestionBytes) break;
        std::memcpy(list->text + used, src + at, n + 1);
        used += n + 1;
        ++list->count;
        at += n + 1;
    }
}

}  // namespace

PLX_DEFINE_CLASS(CVCSAPISpell, AVSpellBase, CLSID_CVCSAPISpell, IID_ISpell, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CVCSAPISpell)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_ISpell, ISpell)
PLX_INTERFACE_MAP_END()

CVCSAPISpell::~CVCSAPISpell() { CloseEngine(); }

// Tests all the entry points before calling any; SpellVerifyMdr is required to exist but is not
// called here. Library version 2 is the only one accepted.
HRESULT CVCSAPISpell::EngineInit(LPCSTR lexiconPath) {
    auto ver = Entry<SpellVerFn>("SpellVer");
    auto init = Entry<SpellInitFn>("SpellInit");
    auto options = Entry<SpellOptionsFn>("SpellOptions");
    auto openMdr = Entry<SpellOpenMdrFn>("SpellOpenMdr");
    if (!ver || !init || !options || !openMdr || !Entry<void (*)()>("SpellVerifyMdr") || !lexiconPath) return E_FAIL;
    WORD a = 0, version = 0, c = 0;
    ver(&a, &version, &c);
    if (version != 2) return E_FAIL;
    const BYTE special[11] = {};
    if (init(&session_, special)) return E_FAIL;
    // Set before the remaining steps, because CloseEngine ends the session only when open_ is
    // true; a failure below would otherwise leave it running.
    open_ = true;
    WORD apiLanguage = 0;
    LexiconOfLanguage(language_, &apiLanguage, nullptr, nullptr);
    if (options(session_, kOptions) || openMdr(session_, lexiconPath, nullptr, 1, 1, apiLanguage, mainDictionary_)) {
        CloseEngine();
        return E_FAIL;
    }
    return S_OK;
}

// Returns the library's own answer, which callers treat as failure when it is not zero. If the
// engine is not open, resultStatus and count are not written, so callers set them beforehand.
// count may be null.
WORD CVCSAPISpell::Check(WORD command, LPSTR word, char* suggestions, WORD* resultStatus, WORD* count) {
    auto check = Entry<SpellCheckFn>("SpellCheck");
    if (!check || !open_) return kSpellFailed;
    WORD handles[kMaxUserHandles];
    WORD n = 0;
    for (UserDictionary* d = newest_; d && n < kMaxUserHandles; d = d->previous) handles[n++] = static_cast<WORD>(d->handle);
    BYTE extra[20] = {};
    SpellerInputBlock input = {static_cast<WORD>(std::strlen(word)), 1, n, 0, word, mainDictionary_, handles};
    SpellerResultBlock result = {0, 0, 0, 0, static_cast<WORD>(kSuggestionBytes), suggestions, extra, 20};
    WORD answer = check(session_, command, &input, &result);
    *resultStatus = result.status;
    if (count) *count = result.count;
    return answer;
}

HRESULT CVCSAPISpell::EngineCheckWord(LPSTR word, WORD* status) {
    char buffer[kSuggestionBytes] = {};
    WORD result = 0;
    // Two results are told apart here: a nonzero return means the check itself failed, a nonzero
    // result means the word was not accepted.
    if (Check(kVerify, word, buffer, &result, nullptr)) {
        *status = kSpellFailed;
        return E_FAIL;
    }
    *status = result ? kSpellNotFound : kSpellCorrect;
    return S_OK;
}

// Asks twice, first for suggestions and then for more, and joins both answers in one list. If the
// second call fails, the list still holds the first words although E_FAIL is returned.
HRESULT CVCSAPISpell::EngineSuggest(LPSTR word, SuggestionList* list, WORD* status) {
    std::memset(list, 0, sizeof *list);
    char buffer[kSuggestionBytes] = {};
    WORD result = 0, count = 0;
    *status = kSpellFailed;
    if (Check(kSuggest, word, buffer, &result, &count)) return E_FAIL;
    AppendSuggestions(list, buffer, count);
    // Cleared so that no words of the first answer can be taken for part of the second.
    std::memset(buffer, 0, sizeof buffer);
    if (Check(kSuggestMore, word, buffer, &result, &count)) return E_FAIL;
    AppendSuggestions(list, buffer, count);
    *status = kSpellCorrect;
    return S_OK;
}

HRESULT CVCSAPISpell::EngineIgnoreAll(LPSTR word, WORD* status) {
    auto add = Entry<SpellAddUdrFn>("SpellAddUdr");
    *status = add && open_ && !add(session_, kIgnoreList, word) ? kSpellCorrect : kSpellFailed;
    // Reads the outcome off the status, so this depends on kSpellCorrect being zero and
    // kSpellFailed not.
    return *status ? E_FAIL : S_OK;
}

HRESULT CVCSAPISpell::EngineSetLanguage(DWORD language) { return SwitchLanguageFile(language, true); }

HRESULT CVCSAPISpell::EngineOpenUserDictionary(WORD index, WORD* status) {
    *status = kSpellFailed;
    auto openUdr = Entry<SpellOpenUdrFn>("SpellOpenUdr");
    char path[265];
    if (!openUdr || !open_ || !UserDictionaryPath(index, path, sizeof path)) return E_FAIL;
    // Linked with handle 0 before the library is called, so running out of memory shows before a
    // dictionary has been opened; the real handle is filled in after.
    UserDictionary* node = LinkDictionary(index, 0);
    if (!node) return E_OUTOFMEMORY;
    WORD handle = 0, readOnly = 0;
    if (openUdr(session_, path, 1, kIgnoreList, &handle, &readOnly)) return E_FAIL;
    node->handle = handle;
    *status = kSpellCorrect;
    return S_OK;
}

HRESULT CVCSAPISpell::EngineCloseUserDictionary(WORD index) {
    UserDictionary* node = FindDictionary(index);
    if (!node) return E_FAIL;
    auto closeUdr = Entry<SpellCloseUdrFn>("SpellCloseUdr");
    const bool closed = closeUdr && !closeUdr(session_, static_cast<WORD>(node->handle), 1);
    // Unlinked even if the library could not close it. CloseEngine's loop relies on this: it
    // repeats until the list is empty and would not end if a failed node stayed.
    UnlinkDictionary(node);
    return closed ? S_OK : E_FAIL;
}

// Adds the word twice: to the running session, so that it counts at once, and to the dictionary's
// file, so that it lasts. The dictionary must already be linked. If the file step fails, E_FAIL is
// returned though the session already has the word.
HRESULT CVCSAPISpell::EngineAddToUserDictionary(WORD index, LPSTR word, WORD* status) {
    *status = kSpellFailed;
    auto add = Entry<SpellAddUdrFn>("SpellAddUdr");
    char path[265];
    if (!add || !FindDictionary(index) || std::strlen(word) >= kMaxAddedWord ||
        !UserDictionaryPath(index, path, sizeof path))
        return E_FAIL;
    if (add(session_, kIgnoreList, word)) return E_FAIL;
    std::string host;
    if (WinPathToHost(path, &host) != ERROR_SUCCESS) return E_FAIL;
    // One word a line: a file not ended by a line end gets one first.
    bool needsLineEnd = false;
    if (std::FILE* in = std::fopen(host.c_str(), "rb")) {
        // Seeking one byte back from the end fails on an empty file, which needs no line end. A
        // file ending in "cat" becomes "cat", "dog" on separate lines instead of "catdog".
        if (std::fseek(in, -1, SEEK_END) == 0) needsLineEnd = std::fgetc(in) != '\n';
        std::fclose(in);
    }
    std::FILE* out = std::fopen(host.c_str(), "a");
    if (!out) return E_FAIL;
    if (needsLineEnd) std::fputc('\n', out);
    std::fputs(word, out);
    std::fputc('\n', out);
    // Output is buffered, so a full disk may show only when the file is closed; success is judged
    // here.
    const bool written = std::fclose(out) == 0;
    *status = written ? kSpellCorrect : kSpellFailed;
    return written ? S_OK : E_FAIL;
}

// Can be called again without effect: with no dictionaries linked and open_ false it only resets
// the fields. Both the destructor and a failed EngineInit use it.
void CVCSAPISpell::CloseEngine() {
    while (newest_) EngineCloseUserDictionary(newest_->index);
    if (open_) {
        if (auto terminate = Entry<SpellTerminateFn>("SpellTerminate")) terminate(session_, 1);
    }
    open_ = false;
    session_ = 0;
}
