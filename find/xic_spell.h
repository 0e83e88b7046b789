// The engine over this program's spelling library (plxspl32): a session on
// the main dictionary, the dictionary folder's ignore list for Ignore All,
// and the open user dictionaries, each a personal-dictionary block.
#pragma once

#include "find/spell_engine.h"

class CXICSpell : public AVSpellBase {
    PLX_FRAMEWORK_CLASS(CXICSpell)

public:
    CXICSpell() = default;
    ~CXICSpell();

    HRESULT EngineInit(LPCSTR dictionaryPath) override;
    HRESULT EngineCheckWord(LPSTR word, WORD* status) override;
    HRESULT EngineSuggest(LPSTR word, SuggestionList* list, WORD* status) override;
    HRESULT EngineIgnoreAll(LPSTR word, WORD* status) override;
    HRESULT EngineSetLanguage(DWORD language) override;
    HRESULT EngineOpenUserDictionary(WORD index, WORD* status) override;
    HRESULT EngineCloseUserDictionary(WORD index) override;
    HRESULT EngineAddToUserDictionary(WORD index, LPSTR word, WORD* status) override;
    void CloseEngine() override;

private:
    // Closes one user dictionary in the library (its handle is its block):
    // false when it could not be written back. The node stays linked.
    bool CloseInLibrary(UserDictionary* node);

    HGLOBAL main_ = 0;
    HGLOBAL personal_ = 0;
    HGLOBAL ignore_ = 0;
    char folder_[265] = {};
};
