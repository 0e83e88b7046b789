// The spelling engine as the check sees it: ISpell over an engine library
// loaded at run time. AVSpellBase holds what every kind of engine shares:
// the library, the word check of a text object, the language and the
// languages that could not be set; the kinds supply the Engine operations.
// Every entry of the library is looked up by name at each call.
#pragma once

#include "core/component/class_catalogue.h"
#include "core/component/com_object.h"
#include "find/text_objects.h"
#include "platform/kernel/modules.h"

constexpr CLSID CLSID_CXICSpell = FrameworkGuid(0x00D00304);
constexpr CLSID CLSID_CVCSAPISpell = FrameworkGuid(0x00D00305);
constexpr IID IID_ISpell = FrameworkGuid(0x00D00316);

#pragma pack(push, 1)
// The fixed part of the spelling options, as stored and as handed to an engine.
struct SpellOptionWords {
    WORD engineKind;  // 0 the spelling library, 1 the Common Speller API
    WORD language;    // a Windows language identifier
    WORD kept;
    DWORD words[11];  // words[9] is set once a user dictionary is listed; words[10] skips words with digits
};

struct SpellSetup {
    char enginePath[265];
    char dictionaryPath[265];
    SpellOptionWords options;
};
#pragma pack(pop)
static_assert(sizeof(SpellOptionWords) == 50);
static_assert(offsetof(SpellSetup, options.words[10]) - offsetof(SpellSetup, options.engineKind) == 46);

constexpr DWORD kSuggestionBytes = 240;
// The suggested words one after another, each ended by a NUL.
struct SuggestionList {
    char text[kSuggestionBytes];
    DWORD count;
};

constexpr WORD kSpellCorrect = 0;
constexpr WORD kSpellNotFound = 1;
constexpr WORD kSpellFailed = 4;
constexpr WORD kEngineSpellingLibrary = 0;
constexpr WORD kEngineSpellerApi = 1;

struct ISpell : IUnknown {
    STDMETHOD(Open)(const SpellSetup* setup) PURE;
    STDMETHOD(CheckText)(IText* word, WORD* status) PURE;
    STDMETHOD(Suggest)(LPSTR word, SuggestionList* list, WORD* status) PURE;
    STDMETHOD(IgnoreAll)(LPSTR word, WORD* status) PURE;
    STDMETHOD_(DWORD, GetLanguage)() PURE;
    STDMETHOD(SetLanguage)(DWORD language) PURE;
    STDMETHOD(OpenUserDictionary)(WORD index, WORD* status) PURE;
    STDMETHOD(CloseUserDictionary)(WORD index) PURE;
    STDMETHOD(AddToUserDictionary)(WORD index, LPSTR word, WORD* status) PURE;
    virtual CVCOMObject* OwnerObject() PURE;
};

// The path of the user dictionary with that list index, from the spelling
// options: true when it is listed.
using UserDictionaryPathFn = bool (*)(WORD index, char* path, DWORD size);
void SetUserDictionaryPaths(UserDictionaryPathFn pathOf);
bool UserDictionaryPath(WORD index, char* path, DWORD size);

// A path split into its folder (with the trailing separator) and its file
// name; false when there is no file name or a part does not fit.
bool SplitDictionaryPath(const char* path, char* folder, DWORD folderSize, const char** fileName);

class AVSpellBase : public CVCOMObject, public CVInterface<ISpell> {
    PLX_ABSTRACT_CLASS(AVSpellBase)

public:
    virtual HRESULT EngineInit(LPCSTR dictionaryPath) = 0;
    virtual HRESULT EngineCheckWord(LPSTR word, WORD* status) = 0;
    virtual HRESULT EngineSuggest(LPSTR word, SuggestionList* list, WORD* status) = 0;
    virtual HRESULT EngineIgnoreAll(LPSTR word, WORD* status) = 0;
    virtual HRESULT EngineSetLanguage(DWORD language) = 0;
    virtual HRESULT EngineOpenUserDictionary(WORD index, WORD* status) = 0;
    virtual HRESULT EngineCloseUserDictionary(WORD index) = 0;
    virtual HRESULT EngineAddToUserDictionary(WORD index, LPSTR word, WORD* status) = 0;
    // Ends the engine's session; the library stays loaded.
    virtual void CloseEngine() = 0;

    STDMETHODIMP Open(const SpellSetup* setup) override;
    STDMETHODIMP CheckText(IText* word, WORD* status) override;
    STDMETHODIMP Suggest(LPSTR word, SuggestionList* list, WORD* status) override;
    STDMETHODIMP IgnoreAll(LPSTR word, WORD* status) override;
    STDMETHODIMP_(DWORD) GetLanguage() override { return language_; }
    STDMETHODIMP SetLanguage(DWORD language) override;
    STDMETHODIMP OpenUserDictionary(WORD index, WORD* status) override;
    STDMETHODIMP CloseUserDictionary(WORD index) override;
    STDMETHODIMP AddToUserDictionary(WORD index, LPSTR word, WORD* status) override;

    ISpell* SpellInterface() { return static_cast<CVInterface<ISpell>*>(this); }

protected:
    AVSpellBase() = default;
    // The kinds close their engine first; the refused languages and the
    // library go here.
    ~AVSpellBase();

    // The library's entry of that name, looked up now; null when missing.
    template <typename F>
    F Entry(const char* name) {
        return module_ ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name))) : nullptr;
    }
    bool IsRefused(DWORD language) const;
    // The dictionary path of the engine opened with another file name, for
    // a language change: false when it does not fit.
    bool DictionaryPathWithFile(const char* fileName, char* path, DWORD size) const;
    // Shows that the language's spelling file is missing.
    static void WarnMissingLanguageFile(DWORD nameId);
    // A language change: nothing when both languages use one file (the
    // dictionary, or with lexicon the lexicon, of the language table); else
    // the engine is reopened on the new language's file beside the current
    // one, and E_ABORT follows the warning when that file is missing.
    HRESULT SwitchLanguageFile(DWORD language, bool lexicon);

    // The open user dictionaries, newest last: the engine's handle of each.
    struct UserDictionary {
        UserDictionary* previous;
        UserDictionary* next;
        DWORD handle;
        WORD index;
    };
    UserDictionary* FindDictionary(WORD index) const;
    UserDictionary* LinkDictionary(WORD index, DWORD handle);
    void UnlinkDictionary(UserDictionary* node);
    UserDictionary* newest_ = nullptr;

    DWORD language_ = 0;
    HMODULE module_ = 0;
    DWORD skipDigits_ = 1;
    char dictionaryPath_[265] = {};

private:
    struct RefusedLanguage {
        RefusedLanguage* next;
        DWORD language;
    };
    void FreeLibraryNow();
    RefusedLanguage* refused_ = nullptr;
};
