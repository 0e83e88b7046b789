// The engine over a Common Speller API library of the shared proofing
// tools: a speller session on one lexicon, the engine's own ignore list,
// and user dictionaries opened in the engine and kept as word-per-line files.
#pragma once

#include "find/spell_engine.h"

class CVCSAPISpell : public AVSpellBase {
    PLX_FRAMEWORK_CLASS(CVCSAPISpell)

public:
    CVCSAPISpell() = default;
    ~CVCSAPISpell();

    HRESULT EngineInit(LPCSTR lexiconPath) override;
    HRESULT EngineCheckWord(LPSTR word, WORD* status) override;
    HRESULT EngineSuggest(LPSTR word, SuggestionList* list, WORD* status) override;
    HRESULT EngineIgnoreAll(LPSTR word, WORD* status) override;
    HRESULT EngineSetLanguage(DWORD language) override;
    HRESULT EngineOpenUserDictionary(WORD index, WORD* status) override;
    HRESULT EngineCloseUserDictionary(WORD index) override;
    HRESULT EngineAddToUserDictionary(WORD index, LPSTR word, WORD* status) override;
    void CloseEngine() override;

private:
    // One SpellCheck call with the open dictionaries: its answer.
    WORD Check(WORD command, LPSTR word, char* suggestions, WORD* resultStatus, WORD* count);

    DWORD session_ = 0;
    bool open_ = false;
    BYTE mainDictionary_[6] = {};
};

// The calls as the engine answers them: 0 succeeds.
struct SpellerInputBlock {
    WORD length;  // of the word in bytes
    WORD mainDictionaries;
    WORD userDictionaries;
    WORD zero;
    const char* word;
    const BYTE* mainDictionary;
    const WORD* userHandles;  // newest first
};
struct SpellerResultBlock {
    DWORD zero;
    WORD status;  // non-zero: the word is not accepted
    WORD count;   // suggestions given
    WORD zero2;
    WORD suggestionSize;  // 240
    char* suggestions;
    BYTE* extra;
    WORD extraSize;  // 20
};
