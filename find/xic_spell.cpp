/*
 * Drives a spelling library through functions that Entry finds by name, each tested before use
 * because it may be absent. EngineInit sets up the blocks for the main session, the personal
 * dictionaries and the ignore list. User dictionaries are nodes kept by the base class, found by
 * index, each with a block of its own. Most library calls take main_ as well, so CloseEngine
 * closes everything else before it ends the session and frees that block.
 */
#include "find/xic_spell.h"

#include <cstring>
#include <new>

#include "core/files/file_services.h"
#include "find/language_table.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"
#include "spelling/xic_api.h"

namespace {

constexpr char kIgnoreList[] = "Ignore.DIC";
constexpr DWORD kCallerValue = 16384;

// A directory with the dictionary's name does not count as an existing file.
bool Exists(const char* path) {
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Clearing the handle lets CloseEngine run a second time, as from the destructor, without freeing
// a block twice.
void FreeBlock(HGLOBAL* block) {
    if (*block) GlobalFree(*block);
    *block = 0;
}

}  // namespace

PLX_DEFINE_CLASS(CXICSpell, AVSpellBase, CLSID_CXICSpell, IID_ISpell, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CXICSpell)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_ISpell, ISpell)
PLX_INTERFACE_MAP_END()

CXICSpell::~CXICSpell() { CloseEngine(); }

// Fails only while the main dictionary is being set up. Once init has accepted it, each later
// shortfall still gives S_OK and leaves the handle concerned null.
HRESULT CXICSpell::EngineInit(LPCSTR dictionaryPath) {
    auto size = Entry<XICBuffSizeFn>("XICBuffSize");
    auto init = Entry<XICInitFn>("XICInit");
    if (!size || !init) return E_FAIL;
    const char* fileName = nullptr;
    if (!dictionaryPath || !SplitDictionaryPath(dictionaryPath, folder_, sizeof folder_, &fileName)) return E_FAIL;
    main_ = GlobalAlloc(GMEM_MOVEABLE, size());
    if (!main_) return E_OUTOFMEMORY;
    if (init(main_, folder_, fileName, language_, kCallerValue) >= kXicFailed) {
        FreeBlock(&main_);
        return E_FAIL;
    }
    // Without the personal dictionaries the engine still checks words.
    auto pdSize = Entry<XICPDBuffSizeFn>("XICPDBuffSize");
    auto pdInit = Entry<XICPDInitFn>("XICPDInit");
    if (!pdSize || !pdInit) return S_OK;
    personal_ = GlobalAlloc(GMEM_MOVEABLE, pdSize());
    if (!personal_) return S_OK;
    if (pdInit(personal_) >= kXicFailed) {
        FreeBlock(&personal_);
        return S_OK;
    }
    auto pdOpen = Entry<XICPDOpenFn>("XICPDOpen");
    ignore_ = GlobalAlloc(GMEM_MOVEABLE, pdSize());
    // EngineIgnoreAll and CloseEngine test only the handle, so a block whose list could not be
    // opened must not stay in ignore_.
    if (ignore_ && (!pdOpen || pdOpen(kIgnoreList, folder_, main_, ignore_, 0) >= kXicFailed)) FreeBlock(&ignore_);
    return S_OK;
}

// S_OK says only that the library's answer was below kXicFailed; the answer about the word itself
// is in status.
HRESULT CXICSpell::EngineCheckWord(LPSTR word, WORD* status) {
    auto spell = Entry<XICSpellFn>("XICSpell");
    DWORD count = 0;
    *status = spell && main_ ? spell(main_, word, kXicVerify, nullptr, 0, &count) : kSpellFailed;
    return *status >= kXicFailed ? E_FAIL : S_OK;
}

HRESULT CXICSpell::EngineSuggest(LPSTR word, SuggestionList* list, WORD* status) {
    // Cleared before the first test, so that a caller gets an empty list even when the library
    // cannot be asked.
    std::memset(list, 0, sizeof *list);
    auto spell = Entry<XICSpellFn>("XICSpell");
    if (!spell || !main_) {
        *status = kSpellFailed;
        return E_FAIL;
    }
    *status = spell(main_, word, kXicSuggest, list->text, kSuggestionBytes, &list->count);
    // Further suggestions are asked for once at most. If the second call reports more again, that
    // status goes back to the caller.
    if (*status == kXicMoreAlternatives)
        *status = spell(main_, word, kXicSuggestMore, list->text, kSuggestionBytes, &list->count);
    return *status >= kXicFailed ? E_FAIL : S_OK;
}

HRESULT CXICSpell::EngineIgnoreAll(LPSTR word, WORD* status) {
    auto add = Entry<XICPDAddFn>("XICPDAdd");
    *status = add && ignore_ ? add(word, main_, ignore_) : kSpellFailed;
    return *status >= kXicFailed ? E_FAIL : S_OK;
}

HRESULT CXICSpell::EngineSetLanguage(DWORD language) { return SwitchLanguageFile(language, false); }

HRESULT CXICSpell::EngineOpenUserDictionary(WORD index, WORD* status) {
    *status = kSpellFailed;
    auto pdSize = Entry<XICPDBuffSizeFn>("XICPDBuffSize");
    auto pdOpen = Entry<XICPDOpenFn>("XICPDOpen");
    char path[265], folder[265];
    const char* fileName = nullptr;
    if (!pdSize || !pdOpen || !main_ || !UserDictionaryPath(index, path, sizeof path) ||
        !SplitDictionaryPath(path, folder, sizeof folder, &fileName))
        return E_FAIL;
    // This method owns the block until LinkDictionary gives a node. From then on it is released
    // through the node's handle, in EngineCloseUserDictionary.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, pdSize());
    UserDictionary* node = block ? LinkDictionary(index, block) : nullptr;
    if (!node) {
        if (block) GlobalFree(block);
        return E_OUTOFMEMORY;
    }
    *status = pdOpen(fileName, folder, main_, block, Exists(path) ? 1 : 0);
    return *status >= kXicFailed ? E_FAIL : S_OK;
}

bool CXICSpell::CloseInLibrary(UserDictionary* node) {
    auto pdClose = Entry<XICPDCloseFn>("XICPDClose");
    char path[MAX_PATH], folder[265];
    const char* fileName = nullptr;
    if (!pdClose || !UserDictionaryPath(node->index, path, sizeof path) ||
        !SplitDictionaryPath(path, folder, sizeof folder, &fileName))
        return false;
    // TestFileCreatable works on a copy, so that path stays unchanged for the close below. A
    // nonzero result ends the method before the library is called.
    char probe[MAX_PATH];
    std::memcpy(probe, path, sizeof probe);
    if (TestFileCreatable(probe)) return false;
    return pdClose(fileName, folder, main_, node->handle, 1) < kXicFailed;
}

// The block and the node go even when the library could not close the dictionary, so E_FAIL does
// not mean that it is still open. The loop in CloseEngine relies on this to come to an end.
HRESULT CXICSpell::EngineCloseUserDictionary(WORD index) {
    UserDictionary* node = FindDictionary(index);
    if (!node) return E_FAIL;
    const bool written = CloseInLibrary(node);
    // The handle is read from the node, so the block is freed before the node is unlinked.
    GlobalFree(node->handle);
    UnlinkDictionary(node);
    return written ? S_OK : E_FAIL;
}

// An index that is not open is treated like a missing library function: status becomes
// kSpellFailed and nothing is added.
HRESULT CXICSpell::EngineAddToUserDictionary(WORD index, LPSTR word, WORD* status) {
    auto add = Entry<XICPDAddFn>("XICPDAdd");
    UserDictionary* node = FindDictionary(index);
    *status = add && node ? add(word, main_, node->handle) : kSpellFailed;
    return *status >= kXicFailed ? E_FAIL : S_OK;
}

void CXICSpell::CloseEngine() {
    while (newest_) EngineCloseUserDictionary(newest_->index);
    if (main_) {
        if (auto pdClose = Entry<XICPDCloseFn>("XICPDClose"); pdClose && ignore_)
            pdClose(kIgnoreList, folder_, main_, ignore_, 0);
        if (auto terminate = Entry<XICPDTerminateFn>("XICPDTerminate"); terminate && personal_)
            terminate(main_, personal_);
        // The session ends last, with no word given, because the closing calls above still work on
        // main_.
        DWORD count = 0;
        if (auto spell = Entry<XICSpellFn>("XICSpell")) spell(main_, nullptr, kXicEndSession, nullptr, 0, &count);
    }
    // These run whether or not the library could be called, so a session set up only in part is
    // released too.
    FreeBlock(&ignore_);
    FreeBlock(&personal_);
    FreeBlock(&main_);
}
