#include "find/spell_check.h"

#include <vector>

#include "core/component/class_table.h"
#include "find/csapi_spell.h"
#include "find/spell_options.h"
#include "find/xic_spell.h"

namespace {

constexpr ErrorCode kErrNoSpeller = 0xFFFF;

enum class TextEnd { Exhausted, StoppedOnWord, RunOver, Failed };

// A word to check, made once per check and given each word in turn.
struct WordHolder {
    IText* text = nullptr;
    ITextString* string = nullptr;
    CVTextString* object = nullptr;
    std::vector<WCHAR> chars;
    ~WordHolder() {
        if (string) string->Release();
        if (text) text->Release();
    }
    // The span of the source (base: its object, when of the text kinds) as
    // the word; false when it cannot be had.
    bool Take(IText* source, AVTextBase* base, TextSpan span) {
        if (!text) {
            if (FAILED(MakeTextString(u"", &text)) ||
                FAILED(text->QueryInterface(IID_ITextString, reinterpret_cast<void**>(&string))))
                return false;
            object = static_cast<CVTextString*>(string->OwnerObject());
        }
        // Single-byte text goes over as the bytes it is stored in.
        const char* bytes = nullptr;
        DWORD size = 0;
        if (base && base->SpanBytes(span, &bytes, &size)) return SUCCEEDED(object->SetBytes(bytes, size));
        LONG count = 0;
        if (FAILED(source->SpanLength(span.first, span.end, &count)) || count < 0) return false;
        chars.assign(static_cast<size_t>(count) + 1, 0);
        if (FAILED(source->GetText(span.first, span.end, chars.data()))) return false;
        chars[static_cast<size_t>(count)] = 0;
        return SUCCEEDED(string->SetText(chars.data()));
    }
};

TextEnd CheckWordsOfText(SearchState* state, SpellCheckRecord* record, WordHolder* word) {
    ISheetText* sheet = nullptr;
    if (FAILED(state->current->QueryInterface(IID_ISheetText, reinterpret_cast<void**>(&sheet))))
        return TextEnd::Exhausted;
    TextEnd result = TextEnd::Exhausted;
    // Whether this is the text the run began in is asked once, not at each word.
    const bool startText = state->passedStart && SameText(state->current, state->start);
    AVTextBase* source = TextBaseOf(state->current);
    bool languageSet = false;
    DWORD setLanguage = 0;
    for (;;) {
        const LONG from = state->end;
        TextSpan span{from, from};
        sheet->GetUnitBounds(from, &span, kUnitSpellWord);
        if (span.first == span.end || span.end <= from) break;  // no word left
        state->first = span.first;
        state->end = span.end;
        if (startText && PastStartSpan(state)) {
            result = TextEnd::RunOver;
            break;
        }
        if (!sheet->IsSingleByte(span)) continue;
        DWORD language = 0;
        sheet->GetLanguage(static_cast<WORD>(span.first), &language);
        // The engine is set to a language once for the run of words in it.
        if (!languageSet || language != setLanguage) {
            if (EnsureSpellLanguage(record, language)) continue;  // a language that cannot be checked
            languageSet = true;
            setLanguage = language;
        }
        if (!word->Take(state->current, source, span)) {
            result = TextEnd::Failed;
            break;
        }
        WORD status = 0;
        HRESULT hr = record->engine->CheckText(word->text, &status);
        if (FAILED(hr)) {
            result = TextEnd::Failed;
            break;
        }
        record->status = status ? 1 : 0;
        if (status) {
            result = TextEnd::StoppedOnWord;
            break;
        }
    }
    sheet->Release();
    return result;
}

void Drop(IText** text) {
    if (*text) (*text)->Release();
    *text = nullptr;
}

}  // namespace

ErrorCode CreateSpeller(ISpell** out, const SpellSetup* setup) {
    *out = nullptr;
    const CLSID* clsid = setup->options.engineKind == kEngineSpellingLibrary ? CXICSpell::ClassInfo()->classId
                                                                             : CVCSAPISpell::ClassInfo()->classId;
    ISpell* engine = nullptr;
    if (FAILED(CreateRegisteredObject(*clsid, nullptr, IID_ISpell, reinterpret_cast<void**>(&engine))) || !engine)
        return kErrNoSpeller;
    if (FAILED(engine->Open(setup))) {
        engine->Release();
        return kErrSpellOpen;
    }
    *out = engine;
    return OpenUserDictionaries(engine);
}

ErrorCode EnsureSpellLanguage(SpellCheckRecord* record, DWORD language) {
    if (!record->engine) return kErrSpellLanguage;
    if (!language) {
        const SpellOptionWords* options = SpellOptionWordsOf(CurrentSpellOptions());
        language = options ? options->language : record->engine->GetLanguage();
    }
    if (record->engine->GetLanguage() == language) return 0;
    if (FAILED(record->engine->SetLanguage(language))) return kErrSpellLanguage;
    return OpenUserDictionaries(record->engine);
}

ErrorCode CheckNextWord(SearchState* state, const SearchSettings* settings, SpellCheckRecord* record) {
    record->status = 0;
    record->suggestions = SuggestionList{};
    if (!state->container || !record->engine) return kErrSpellEngine;
    HeldTextScope held;
    WordHolder word;
    for (;;) {
        if (state->current) {
            switch (CheckWordsOfText(state, record, &word)) {
                case TextEnd::StoppedOnWord:
                    return 0;
                case TextEnd::Failed:
                    return kErrSpellEngine;
                case TextEnd::RunOver:
                    Drop(&state->current);
                    return kSearchExhausted;
                case TextEnd::Exhausted:
                    break;
            }
        }
        Drop(&state->current);
        state->first = state->end = 0;
        if (state->startFirst != state->startEnd) return kSearchExhausted;
        if (!TakeNextText(state, settings)) return kSearchExhausted;
        state->passedStart = 1;
    }
}

ErrorCode SuggestWords(LPSTR word, SpellCheckRecord* record) {
    WORD status = 0;
    if (!record->engine || FAILED(record->engine->Suggest(word, &record->suggestions, &status))) return kErrSpellEngine;
    return 0;
}

ErrorCode AddWordToDictionary(LPSTR word, SpellCheckRecord* record, WORD index) {
    if (!record->engine || !word) return kErrSpellNothingToAdd;
    WORD status = 0;
    HRESULT hr = index == kIgnoreAllIndex ? record->engine->IgnoreAll(word, &status)
                                          : record->engine->AddToUserDictionary(index, word, &status);
    return FAILED(hr) ? kErrSpellAddFailed : 0;
}

void ReleaseSpeller(SpellCheckRecord* record) {
    if (record->engine) record->engine->Release();
    record->engine = nullptr;
}
