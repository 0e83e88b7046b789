// The check driver over the spelling library, on texts in memory that
// answer as shape texts: words are runs of letters, a word holding 'Q' is
// not single-byte, one holding 'G' is German.
#include "find/spell_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "find/spell_options.h"
#include "find/tests/app_store.h"
#include "find/tests/spell_fixture.h"

namespace {

namespace fs = std::filesystem;
using find_test::ListEnum;
using find_test::Make;
using spell_test::ReadFile;
using spell_test::Win;
using spell_test::Words;

// Wraps an in-memory text and adds the answers a shape text gives. The edit calls go to the inner
// text, while word bounds, language and the single-byte test read the string kept here, so an edit
// would not show in them.
class SheetText : public IText, public ISheetText {
public:
    explicit SheetText(const char* text) : text_(text), inner_(Make(text)) {}
    ~SheetText() { inner_->Release(); }
    // Both bases bring their own IUnknown, so the casts pick the right part of the object.
    // IUnknown is answered through IText whichever interface is asked, which keeps the object's
    // identity the same.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_ISheetText) {
            *out = static_cast<ISheetText*>(this);
        } else if (iid == IID_IText || iid == IID_IUnknown) {
            *out = static_cast<IText*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        ++refs_;
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    // Counts down without deleting, because the tests keep these objects on the stack.
    STDMETHODIMP_(ULONG) Release() override { return --refs_; }
    STDMETHODIMP GetLength(LONG* n) override { return inner_->GetLength(n); }
    STDMETHODIMP Cut(LONG a, LONG b, IText** o) override { return inner_->Cut(a, b, o); }
    STDMETHODIMP Copy(LONG a, LONG b, IText** o) override { return inner_->Copy(a, b, o); }
    STDMETHODIMP Paste(LONG a, LONG b, IText* s, LONG* n) override { return inner_->Paste(a, b, s, n); }
    STDMETHODIMP Move(LONG a, LONG b, IText* s, LONG* n) override { return inner_->Move(a, b, s, n); }
    STDMETHODIMP GetText(LONG a, LONG b, WCHAR* buffer) override { return inner_->GetText(a, b, buffer); }
    STDMETHODIMP Reserved7(LONG, LONG, LONG, LONG, void*) override { return E_NOTIMPL; }
    STDMETHODIMP Reserved8(void*) override { return E_NOTIMPL; }
    STDMETHODIMP SpanLength(LONG a, LONG b, LONG* n) override { return inner_->SpanLength(a, b, n); }
    STDMETHODIMP_(LONG) SkipForSettings(const SearchSettings*) override { return 0; }
    STDMETHODIMP GetReference(SheetTextReference* out) override {
        *out = SheetTextReference{};
        const void* self = this;  // one shape per text
        // The object's own address serves as its identity, copied over the first bytes of the
        // reference. Two texts alive at once therefore differ, and the same text gives the same
        // reference each time.
        std::memcpy(&out->object, &self, sizeof self);
        return S_OK;
    }
    STDMETHODIMP GetCharSet(WORD, BYTE* charSet) override {
        *charSet = 0;
        return S_OK;
    }
    STDMETHODIMP GetUnitBounds(LONG position, TextSpan* span, WORD) override {
        // Steps over separators to the next word, then on to its end. In "the cat, teh", position
        // 3 gives {4, 7}. Digits count as well as letters, so "A4" is one word. With no word left
        // both ends are the text's length, an empty span. The casts are needed because isalnum is
        // undefined for negative char values.
        LONG at = position, n = static_cast<LONG>(text_.size());
        while (at < n && !std::isalnum(static_cast<unsigned char>(text_[at]))) ++at;
        LONG end = at;
        while (end < n && std::isalnum(static_cast<unsigned char>(text_[end]))) ++end;
        *span = TextSpan{at, end};
        return S_OK;
    }
    STDMETHODIMP GetLanguage(WORD position, DWORD* language) override {
        *language = Word(position).find('G') != std::string::npos ? 1031 : 0;
        return S_OK;
    }
    STDMETHODIMP_(LONG) IsSingleByte(TextSpan span) override {
        return text_.substr(span.first, span.end - span.first).find('Q') == std::string::npos;
    }
    CVCOMObject* OwnerObject() override { return nullptr; }
    // Starts at one for the test that owns the object, as a newly created COM object would.
    ULONG refs_ = 1;

private:
    // Reads from the position to the end of the word without stepping back, so it gives the whole
    // word only when the position is the word's start.
    std::string Word(LONG at) const {
        LONG end = at;
        while (end < static_cast<LONG>(text_.size()) && std::isalnum(static_cast<unsigned char>(text_[end]))) ++end;
        return text_.substr(at, end - at);
    }
    std::string text_;
    IText* inner_;
};

// Takes the folder and the small dictionaries from the base fixture, but keeps its engine in
// record_ and leaves the base's spell_ unused.
class SpellCheck : public spell_test::XicSpell {
protected:
    find_test::AppStore store_;
    void TearDown() override {
        // Runs before the base teardown, while the services and dictionary folder set up there are
        // still in place. It also meets records whose engine never opened or was already released
        // by the test.
        ReleaseSpeller(&record_);
        SaveSpellOptions();
        XicSpell::TearDown();
    }
    // Runs the check over the texts from the start; the stops as words.
    std::vector<std::string> Stops(std::vector<SheetText*> texts) {
        std::vector<IText*> list(texts.begin(), texts.end());
        ListEnum walk(list);
        SearchState state;
        state.container = &walk;
        // The first text has to be taken before the check can run. The start then points at the
        // same text and gets a reference of its own, because start and current are released
        // separately below.
        EXPECT_TRUE(TakeNextText(&state, &kDefaultSearchSettings));
        state.start = state.current;
        state.start->AddRef();
        std::vector<std::string> stops;
        ErrorCode e = 0;
        while ((e = CheckNextWord(&state, &kDefaultSearchSettings, &record_)) == 0) {
            char word[64] = {};
            GetSpanAnsiText(state.current, TextSpan{state.first, state.end}, word, sizeof word);
            stops.push_back(word);
            // Guards against a check that doesn't end: after the eleventh stop the loop is left
            // with e still 0, and the expectation below fails instead of the test hanging.
            if (stops.size() > 10) break;
        }
        EXPECT_EQ(e, kSearchExhausted);
        if (state.current) state.current->Release();
        state.start->Release();
        return stops;
    }
    SpellCheckRecord record_;
};

TEST_F(SpellCheck, StopsOnEachUnknownWordAcrossTexts) {
    SpellSetup setup = Setup();
    ASSERT_EQ(CreateSpeller(&record_.engine, &setup), 0);
    // Of these, "the", "cat", "sat" and "colour" are in the small dictionary, "A4" is skipped
    // because Setup turns on skipping words with digits, and the empty text adds no stop. That
    // leaves "teh" and "zorp".
    SheetText a("the cat, teh  sat."), b(""), c("colour zorp A4 aQz"), d("catG tehG");
    EXPECT_EQ(Stops({&a, &b, &c, &d}), (std::vector<std::string>{"teh", "zorp"}));
    // "aQz" is not single-byte and the German words have no dictionary: passed over.

    char word[] = "teh";
    ASSERT_EQ(SuggestWords(word, &record_), 0);
    std::vector<std::string> suggested = Words(record_.suggestions);
    EXPECT_NE(std::find(suggested.begin(), suggested.end(), "the"), suggested.end());
    // Once added under the ignore-all index, the word is accepted by the same engine, so the
    // second walk over the first text no longer stops on it.
    ASSERT_EQ(AddWordToDictionary(word, &record_, kIgnoreAllIndex), 0);
    EXPECT_EQ(Stops({&a, &c}), (std::vector<std::string>{"zorp"}));
    EXPECT_EQ(AddWordToDictionary(nullptr, &record_, kIgnoreAllIndex), kErrSpellNothingToAdd);
}

TEST_F(SpellCheck, AddPersistsToTheUserDictionary) {
    // Only the folder is made here, not the dictionary file. The file read at the end of the test
    // comes from adding the word.
    fs::create_directories(dir_ / "user");
    LoadSpellOptions();
    WORD index = 0;
    const std::string mine = Win(dir_ / "user" / "mine.dic");
    // The index given back here is what later tells AddWordToDictionary which dictionary gets the
    // word.
    ASSERT_EQ(AddUserDictionaryPath(CurrentSpellOptions(), mine.c_str(), nullptr, &index), 0);
    SpellSetup setup = Setup();
    ASSERT_EQ(CreateSpeller(&record_.engine, &setup), 0);
    char word[] = "zorp";
    ASSERT_EQ(AddWordToDictionary(word, &record_, index), 0);
    SheetText a("zorp cat");
    EXPECT_TRUE(Stops({&a}).empty());
    // The file is read only after the speller is released. With the engine gone, adding the word
    // again gives the same error as adding a null word.
    ReleaseSpeller(&record_);
    EXPECT_NE(ReadFile(dir_ / "user" / "mine.dic").find("zorp"), std::string::npos);
    EXPECT_EQ(AddWordToDictionary(word, &record_, index), kErrSpellNothingToAdd);
}

TEST_F(SpellCheck, AnEngineThatCannotBeOpened) {
    SpellSetup setup = Setup(1, 1033, "/nonexistent/plxspl32.so");
    EXPECT_EQ(CreateSpeller(&record_.engine, &setup), kErrSpellOpen);
    EXPECT_EQ(record_.engine, nullptr);
    SearchState state;
    // The state has neither container nor text, so the result shows that the lack of an engine is
    // reported as such.
    EXPECT_EQ(CheckNextWord(&state, &kDefaultSearchSettings, &record_), kErrSpellEngine);
}

TEST_F(SpellCheck, TheShippedListOverTheSystemsAmericanDictionary) {
    if (!fs::exists("/usr/share/hunspell/en_US.dic")) GTEST_SKIP() << "no system dictionary";
    // The base fixture points DICPATH at its own folder, whose small en_US could otherwise be
    // found in place of the system's.
    unsetenv("DICPATH");
    const fs::path shipped = fs::path(PLEXA_SPELLING_LIBRARY).parent_path() / "PXPL_IE.DAT";
    ASSERT_TRUE(fs::exists(shipped));
    SpellSetup setup = Setup();
    // Replaces the test folder's file that Setup filled in, so it has to come between Setup and
    // CreateSpeller.
    std::strcpy(setup.dictionaryPath, Win(shipped).c_str());
    ASSERT_EQ(CreateSpeller(&record_.engine, &setup), 0);
    SheetText a("The cat sat on teh mat.");
    EXPECT_EQ(Stops({&a}), (std::vector<std::string>{"teh"}));
    char word[] = "teh";
    ASSERT_EQ(SuggestWords(word, &record_), 0);
    std::vector<std::string> suggested = Words(record_.suggestions);
    EXPECT_NE(std::find(suggested.begin(), suggested.end(), "the"), suggested.end());
}

}  // namespace
