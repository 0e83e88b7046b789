#include "find/spell_engine.h"

#include <cstring>
#include <new>

#include "core/base/app_control_block.h"
#include "core/base/heap.h"
#include "find/language_table.h"
#include "platform/kernel/files.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/message_box.h"
#include "shell/application_state.h"

namespace {

UserDictionaryPathFn g_userDictionaryPath = nullptr;

constexpr UINT kMissingLanguageFile = 4107;
constexpr WORD kDefaultMaxWordLength = 50;
constexpr DWORD kWordBytes = 1024;

bool HasDigit(const char* word) {
    for (; *word; ++word)
        if (*word >= '0' && *word <= '9') return true;
    return false;
}

bool CopyText(char* out, DWORD size, const char* text) {
    const size_t n = std::strlen(text);
    if (n >= size) return false;
    std::memcpy(out, text, n + 1);
    return true;
}

}  // namespace

void SetUserDictionaryPaths(UserDictionaryPathFn pathOf) { g_userDictionaryPath = pathOf; }

bool UserDictionaryPath(WORD index, char* path, DWORD size) {
    if (size) path[0] = 0;
    return g_userDictionaryPath && g_userDictionaryPath(index, path, size);
}

bool SplitDictionaryPath(const char* path, char* folder, DWORD folderSize, const char** fileName) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    if (!*name || static_cast<DWORD>(name - path) >= folderSize) return false;
    std::memcpy(folder, path, static_cast<size_t>(name - path));
    folder[name - path] = 0;
    *fileName = name;
    return true;
}

PLX_DEFINE_ABSTRACT_CLASS(AVSpellBase, CVCOMObject)
PLX_EMPTY_INTERFACE_MAP(AVSpellBase)

AVSpellBase::~AVSpellBase() {
    while (refused_) {
        RefusedLanguage* next = refused_->next;
        delete refused_;
        refused_ = next;
    }
    FreeLibraryNow();
}

void AVSpellBase::FreeLibraryNow() {
    if (module_) FreeLibrary(module_);
    module_ = 0;
}

STDMETHODIMP AVSpellBase::Open(const SpellSetup* setup) {
    if (!setup) return E_FAIL;
    if (module_) {
        CloseEngine();
        FreeLibraryNow();
    }
    // The path as stored or located, never a search by name.
    module_ = LoadLibraryA(setup->enginePath);
    if (!module_) return E_FAIL;
    language_ = setup->options.language;
    skipDigits_ = setup->options.words[10];
    if (!CopyText(dictionaryPath_, sizeof dictionaryPath_, setup->dictionaryPath)) dictionaryPath_[0] = 0;
    HRESULT hr = EngineInit(setup->dictionaryPath);
    if (FAILED(hr)) FreeLibraryNow();
    return hr;
}

STDMETHODIMP AVSpellBase::CheckText(IText* word, WORD* status) {
    if (!module_ || !word || !status) return E_FAIL;
    *status = kSpellCorrect;
    LONG length = 0;
    if (FAILED(word->GetLength(&length))) return E_FAIL;
    if (length < 1) return S_OK;
    const WORD limit = rsvd_appcb.MaxSpellerWordLength ? rsvd_appcb.MaxSpellerWordLength : kDefaultMaxWordLength;
    if (length > limit) {
        *status = kSpellNotFound;
        return S_OK;
    }
    char text[kWordBytes];
    if (GetSpanAnsiText(word, TextSpan{0, length}, text, kWordBytes) < 0) return E_FAIL;
    if (skipDigits_ && HasDigit(text)) return S_OK;
    return EngineCheckWord(text, status);
}

STDMETHODIMP AVSpellBase::Suggest(LPSTR word, SuggestionList* list, WORD* status) {
    if (!module_ || !word || !list || !status) return E_FAIL;
    return EngineSuggest(word, list, status);
}

STDMETHODIMP AVSpellBase::IgnoreAll(LPSTR word, WORD* status) {
    if (!module_ || !word || !status) return E_FAIL;
    return EngineIgnoreAll(word, status);
}

bool AVSpellBase::IsRefused(DWORD language) const {
    for (const RefusedLanguage* r = refused_; r; r = r->next)
        if (r->language == language) return true;
    return false;
}

STDMETHODIMP AVSpellBase::SetLanguage(DWORD language) {
    if (!module_) return E_FAIL;
    if (language == language_) return S_OK;
    if (IsRefused(language)) return E_ABORT;
    HRESULT hr = EngineSetLanguage(language);
    if (hr == E_ABORT) {
        if (auto* r = new (std::nothrow) RefusedLanguage{refused_, language}) refused_ = r;
    } else if (SUCCEEDED(hr)) {
        language_ = language;
    }
    return hr;
}

STDMETHODIMP AVSpellBase::OpenUserDictionary(WORD index, WORD* status) {
    if (!module_ || !status) return E_FAIL;
    return EngineOpenUserDictionary(index, status);
}

STDMETHODIMP AVSpellBase::CloseUserDictionary(WORD index) {
    if (!module_) return E_FAIL;
    return EngineCloseUserDictionary(index);
}

STDMETHODIMP AVSpellBase::AddToUserDictionary(WORD index, LPSTR word, WORD* status) {
    if (!module_ || !word || !status) return E_FAIL;
    return EngineAddToUserDictionary(index, word, status);
}

bool AVSpellBase::DictionaryPathWithFile(const char* fileName, char* path, DWORD size) const {
    char folder[265];
    const char* oldName = nullptr;
    if (!SplitDictionaryPath(dictionaryPath_, folder, sizeof folder, &oldName)) return false;
    const size_t f = std::strlen(folder), n = std::strlen(fileName);
    if (f + n >= size) return false;
    std::memcpy(path, folder, f);
    std::memcpy(path + f, fileName, n + 1);
    return true;
}

void AVSpellBase::WarnMissingLanguageFile(DWORD nameId) {
    char text[256] = {}, name[64] = {};
    int n = LoadStringA(0, kMissingLanguageFile, text, sizeof text);
    LoadStringA(0, nameId, name, sizeof name);
    std::strncat(text + (n > 0 ? n : 0), name, sizeof text - static_cast<size_t>(n > 0 ? n : 0) - 1);
    MessageBoxA(App().frameWindow, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

HRESULT AVSpellBase::SwitchLanguageFile(DWORD language, bool lexicon) {
    DWORD currentId = 0, wantedId = 0, nameId = 0;
    if (lexicon) {
        LexiconOfLanguage(language_, nullptr, &currentId, nullptr);
        LexiconOfLanguage(language, nullptr, &wantedId, &nameId);
    } else {
        DictionaryOfLanguage(language_, nullptr, &currentId, nullptr);
        DictionaryOfLanguage(language, nullptr, &wantedId, &nameId);
    }
    char current[64] = {}, wanted[64] = {}, path[265];
    const DWORD size = sizeof path;
    LoadStringA(0, currentId, current, sizeof current);
    LoadStringA(0, wantedId, wanted, sizeof wanted);
    if (!std::strcmp(current, wanted)) return S_OK;
    if (!wanted[0] || !DictionaryPathWithFile(wanted, path, size)) {
        WarnMissingLanguageFile(nameId);
        return E_ABORT;
    }
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) {
        WarnMissingLanguageFile(nameId);
        return E_ABORT;
    }
    CloseEngine();
    language_ = language;
    return EngineInit(path);
}

AVSpellBase::UserDictionary* AVSpellBase::FindDictionary(WORD index) const {
    for (UserDictionary* d = newest_; d; d = d->previous)
        if (d->index == index) return d;
    return nullptr;
}

AVSpellBase::UserDictionary* AVSpellBase::LinkDictionary(WORD index, DWORD handle) {
    auto* node = new (std::nothrow) UserDictionary{newest_, nullptr, handle, index};
    if (!node) return nullptr;
    if (newest_) newest_->next = node;
    newest_ = node;
    return node;
}

void AVSpellBase::UnlinkDictionary(UserDictionary* node) {
    if (node->next) node->next->previous = node->previous;
    if (node->previous) node->previous->next = node->next;
    if (newest_ == node) newest_ = node->previous;
    delete node;
}
