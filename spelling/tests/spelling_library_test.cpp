// The spelling library loaded as the program loads it, over small dictionaries
// written here and, where installed, the system's American English one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "spelling/xic_api.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {
struct Library {
    HMODULE module = LoadLibraryA(PLEXA_SPELLING_LIBRARY);
    template <typename F>
    F Get(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    }
};

// The static is built at the first call, so the library is loaded once and shared by the tests of
// this process. Its sessions and word lists therefore outlive a test unless the test or its
// TearDown ends them.
Library& Lib() {
    static Library lib;
    return lib;
}

// Replaces an existing file. Binary mode keeps the line ends as given, and the temporary stream
// closes at the end of the statement, so the bytes are there for the library call that follows.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The exports take folders as Windows paths, while the tests work with host paths.
std::string Win(const fs::path& p) {
    std::string w;
    HostPathToWin(p.c_str(), &w);
    return w;
}

// A dictionary pair: the words in UTF-8 or Latin-1 as the .aff declares.
void WritePair(const fs::path& folder, const std::string& name, const std::string& set,
               const std::vector<std::string>& words, const std::string& moreLetters = "") {
    // Hunspell builds suggestions by trying the letters of the TRY line, so a word with a letter
    // outside a-z is suggested for a misspelling only if that letter is passed in moreLetters.
    WriteFile(folder / (name + ".aff"), "SET " + set + "\nTRY abcdefghijklmnopqrstuvwxyz" + moreLetters + "\n");
    // The word list has to open with its word count; the "broken" pair below shows what happens
    // without it.
    std::string dic = std::to_string(words.size()) + "\n";
    for (const std::string& w : words) dic += w + "\n";
    WriteFile(folder / (name + ".dic"), dic);
}

// Unpacks NUL-ended words lying end to end: for "ab", NUL, "cd", NUL and a count of 2, the reads
// start at 0 and 3. Only the start of a word is checked against size, so the buffer must hold a
// NUL after the last word.
std::vector<std::string> Words(const char* buffer, size_t size, DWORD count) {
    std::vector<std::string> out;
    size_t at = 0;
    for (DWORD i = 0; i < count && at < size; ++i) {
        std::string w(buffer + at);
        at += w.size() + 1;
        out.push_back(w);
    }
    return out;
}

class SpellingLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Lib().module, 0u);
        dir_ = fs::path(TestRootDir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_ / "system");
        // DICPATH leads the search to a folder the test can fill or leave empty.
        setenv("DICPATH", (dir_ / "system").c_str(), 1);
        // The sizes are asked of the library, as a caller would do. The handles are movable, so a
        // block's bytes can be reached only while it is locked.
        main_ = GlobalAlloc(GMEM_MOVEABLE, Lib().Get<XICBuffSizeFn>("XICBuffSize")());
        personal_ = GlobalAlloc(GMEM_MOVEABLE, Lib().Get<XICPDBuffSizeFn>("XICPDBuffSize")());
    }
    void TearDown() override {
        // Goes before the frees, because the session's number is stored in the main block. The
        // result is not checked: some tests have already ended their session or never got one.
        Spell(nullptr, kXicEndSession);
        GlobalFree(main_);
        GlobalFree(personal_);
        unsetenv("DICPATH");
    }
    WORD Init(const std::string& name, DWORD language, const fs::path& folder = {}) {
        std::string f = Win(folder.empty() ? dir_ : folder);
        // The last argument is an arbitrary caller value; the library keeps it in the block, where
        // a test reads it back at offset 1168.
        return Lib().Get<XICInitFn>("XICInit")(main_, f.c_str(), name.c_str(), language, 0x4000);
    }
    WORD Spell(const char* word, DWORD mode, char* buffer = nullptr, DWORD size = 0, DWORD* count = nullptr) {
        // The export takes a writable string, so it gets a copy. Null is handed on as null to keep
        // that case testable.
        std::string w = word ? word : "";
        return Lib().Get<XICSpellFn>("XICSpell")(main_, word ? w.data() : nullptr, mode, buffer, size, count);
    }
    std::vector<std::string> Suggest(const char* word) {
        char buffer[kXicAlternativesSize];
        DWORD count = 0;
        // Both kXicOk and kXicMoreAlternatives are fine here; results from 4 up are failures.
        EXPECT_LT(Spell(word, kXicSuggest, buffer, sizeof buffer, &count), 4);
        return Words(buffer, sizeof buffer, count);
    }
    // Offsets are those of the main block's fields in xic_exports.cpp; a change of layout there
    // has to be followed here.
    BYTE MainByte(size_t offset) {
        BYTE b = static_cast<BYTE*>(GlobalLock(main_))[offset];
        GlobalUnlock(main_);
        return b;
    }
    DWORD MainDword(size_t offset) {
        DWORD v;
        std::memcpy(&v, static_cast<BYTE*>(GlobalLock(main_)) + offset, 4);
        GlobalUnlock(main_);
        return v;
    }

    fs::path dir_;
    HGLOBAL main_ = 0;
    HGLOBAL personal_ = 0;
};

TEST_F(SpellingLibrary, ExportsEveryEntryByNameWithTheBlockSizes) {
    for (const char* name : {"XICBuffSize", "XICPDBuffSize", "XICInit", "XICSpell", "XICPDInit", "XICPDOpen",
                             "XICPDAdd", "XICPDClose", "XICPDTerminate"})
        EXPECT_NE(GetProcAddress(Lib().module, name), nullptr) << name;
    // Plain numbers instead of the header's constants, so that changing a constant fails the test.
    EXPECT_EQ(Lib().Get<XICBuffSizeFn>("XICBuffSize")(), 1176u);
    EXPECT_EQ(Lib().Get<XICPDBuffSizeFn>("XICPDBuffSize")(), 616u);
}

// The session block says the engine's language and dialect whether or not a
// dictionary is found.
TEST_F(SpellingLibrary, InitFillsTheLanguageAndDialectOfTheLanguageId) {
    // The low 10 bits choose the code, the bits above them the English dialect. 2057 is 0x0809:
    // language 9 gives 16, sublanguage 2 gives 64. 1033 is 0x0409, sublanguage 1, which gives 128.
    // 1054 has primary language 30, which is not in the table, so its code is 0.
    struct Case {
        DWORD language;
        BYTE code;
        DWORD dialect;
    } cases[] = {{1033, 16, 128}, {4105, 16, 128}, {3081, 16, 64}, {2057, 16, 64}, {5129, 16, 64},
                 {1031, 6, 128},  {1049, 2, 128},  {1041, 33, 128}, {1054, 0, 128}};
    for (const Case& c : cases) {
        EXPECT_EQ(Init("NONE.DAT", c.language), kXicNoDictionary) << c.language;
        EXPECT_EQ(MainByte(8), c.code) << c.language;
        EXPECT_EQ(MainDword(20), c.dialect) << c.language;
        EXPECT_EQ(MainDword(24), 128u);
        EXPECT_EQ(MainDword(640), 1u);
        EXPECT_EQ(MainDword(1168), 0x4000u);
        // Bit 0 of the open status says that no pair was found; an unreadable pair sets the value
        // 4 instead.
        EXPECT_EQ(MainByte(552) & 1, 1);
    }
}

TEST_F(SpellingLibrary, WithoutAUsablePairInitFailsAndOpensNothing) {
    EXPECT_EQ(Init("PXPL_IE.DAT", 1033), kXicNoDictionary);
    // A failed init leaves session number 0 in the block, which XICSpell refuses.
    EXPECT_EQ(Spell("the", kXicVerify), kXicFailed);
    // A pair whose word list does not start with its count cannot be read.
    WriteFile(dir_ / "broken.aff", "SET UTF-8\n");
    WriteFile(dir_ / "broken.dic", "the\nword\n");
    EXPECT_EQ(Init("broken.dic", 1033), kXicBadDictionary);
    EXPECT_EQ(MainByte(552) & 4, 4);
    EXPECT_EQ(Spell("the", kXicVerify), kXicFailed);
    // Null arguments.
    auto init = Lib().Get<XICInitFn>("XICInit");
    EXPECT_EQ(init(0, "C:\\", "a.dic", 1033, 0), kXicFailed);
    EXPECT_EQ(init(main_, nullptr, "a.dic", 1033, 0), kXicFailed);
    EXPECT_EQ(init(main_, "C:\\", nullptr, 1033, 0), kXicFailed);
    EXPECT_EQ(Lib().Get<XICSpellFn>("XICSpell")(0, nullptr, 0, nullptr, 0, nullptr), kXicFailed);
}

TEST_F(SpellingLibrary, ANamedPairIsTakenAsItIs) {
    WritePair(dir_, "tiny", "UTF-8", {"the", "colour"});
    // The language is German but the words are English: a name ending in .dic selects that very
    // pair whatever the language.
    ASSERT_EQ(Init("tiny.dic", 1031), kXicOk);
    EXPECT_EQ(Spell("colour", kXicVerify), kXicOk);
    EXPECT_EQ(Spell("teh", kXicVerify), kXicNotFound);
    // An empty word is nothing to reject.
    EXPECT_EQ(Spell("", kXicVerify), kXicOk);
    EXPECT_EQ(Spell(nullptr, kXicVerify), kXicOk);
    // Ending the session frees it.
    EXPECT_EQ(Spell(nullptr, kXicEndSession), kXicOk);
    EXPECT_EQ(Spell("the", kXicVerify), kXicFailed);
}

TEST_F(SpellingLibrary, WordsAreCodePage1252BothWaysWhateverTheDictionaryHolds) {
    for (const char* set : {"UTF-8", "ISO8859-1"}) {
        SCOPED_TRACE(set);
        // café, and a word with a letter that 1252 has not (o with double acute).
        std::string cafe = std::string(set) == "UTF-8" ? "caf\xC3\xA9" : "caf\xE9";
        std::vector<std::string> words = {cafe};
        // What follows "caf" is two bytes in UTF-8 and one in Latin-1; both have to reach the TRY
        // line whole.
        std::string letters = cafe.substr(3);
        if (std::string(set) == "UTF-8") {
            words.push_back("caf\xC5\x91");
            letters += "\xC5\x91";
        }
        WritePair(dir_, set, set, words, letters);
        ASSERT_EQ(Init(std::string(set) + ".dic", 1036), kXicOk);
        EXPECT_EQ(Spell("caf\xE9", kXicVerify), kXicOk);
        EXPECT_EQ(Spell("cafe", kXicVerify), kXicNotFound);
        // A word with a character the dictionary cannot hold is simply not there.
        EXPECT_EQ(Spell("caf\x80", kXicVerify), kXicNotFound);
        // In the UTF-8 run the second word is also one letter away from "cafx". It must be missing
        // here because code page 1252 cannot express it.
        EXPECT_EQ(Suggest("cafx"), (std::vector<std::string>{"caf\xE9"}));
    }
}

TEST_F(SpellingLibrary, TheLanguageOwnDictionaryComesBeforeTheListedOnes) {
    WritePair(dir_, "en_US", "UTF-8", {"color"});
    WritePair(dir_, "en_GB", "UTF-8", {"colour"});
    // en_US stands first, so British English accepting "colour" shows that the language's own
    // dictionary outranks the list's order.
    WriteFile(dir_ / "LIST.DAT", "en_US en_GB\n");
    ASSERT_EQ(Init("LIST.DAT", 2057), kXicOk);
    EXPECT_EQ(Spell("colour", kXicVerify), kXicOk);
    EXPECT_EQ(Spell("color", kXicVerify), kXicNotFound);
    // The block still has an open session; XICInit closes it before opening the next.
    ASSERT_EQ(Init("LIST.DAT", 1033), kXicOk);
    EXPECT_EQ(Spell("color", kXicVerify), kXicOk);
    // Without its own dictionary, British English takes the first listed one.
    fs::remove(dir_ / "en_GB.dic");
    ASSERT_EQ(Init("LIST.DAT", 2057), kXicOk);
    EXPECT_EQ(Spell("color", kXicVerify), kXicOk);
    // Dictionaries are also found in the system's folders, never by a path in a list.
    fs::rename(dir_ / "en_US.aff", dir_ / "system" / "en_US.aff");
    fs::rename(dir_ / "en_US.dic", dir_ / "system" / "en_US.dic");
    ASSERT_EQ(Init("LIST.DAT", 1033), kXicOk);
    EXPECT_EQ(Spell("color", kXicVerify), kXicOk);
    WriteFile(dir_ / "LIST.DAT", "system/en_US ../" + dir_.filename().string() + "/system/en_US\n");
    // Both entries lead to a pair that exists, but they contain slashes and are dropped. German
    // has no dictionary here, so only the list could have produced one.
    EXPECT_EQ(Init("LIST.DAT", 1031), kXicNoDictionary);
}

TEST_F(SpellingLibrary, AlternativesAreWholeWordsCutToTheCallersBuffer) {
    // Fifteen long words one letter from the one asked about: more than one
    // call's room of alternatives.
    std::string stem = "supercalifragilisticexpialidociou";
    std::vector<std::string> words;
    for (char c = 'a'; c <= 'o'; ++c) words.push_back(stem + c);
    WritePair(dir_, "long", "UTF-8", words);
    ASSERT_EQ(Init("long.dic", 1033), kXicOk);
    std::string asked = stem + "z";

    char buffer[500];
    std::memset(buffer, 0x55, sizeof buffer);
    DWORD count = 0;
    // Each alternative takes 35 bytes, 34 letters and a NUL, so six fit into 240 (210 bytes) and a
    // seventh would need 245. Fifteen words therefore take at least three calls.
    EXPECT_EQ(Spell(asked.c_str(), kXicSuggest, buffer, sizeof buffer, &count), kXicMoreAlternatives);
    EXPECT_EQ(buffer[239], 0);
    // The caller offered 500 bytes, yet nothing past the 240 of one call may be touched.
    EXPECT_EQ(static_cast<unsigned char>(buffer[240]), 0x55);
    std::set<std::string> seen;
    // The first pass reads what the call above left in the buffer and counts it as "more to come";
    // later passes ask for the next portion with a null word, since the session remembers where it
    // was.
    for (DWORD mode = kXicSuggest;; mode = kXicSuggestMore) {
        WORD r = mode == kXicSuggest ? kXicMoreAlternatives : Spell(nullptr, mode, buffer, sizeof buffer, &count);
        // Also keeps the loop finite: a library that kept answering "more" without words would
        // fail here.
        ASSERT_GT(count, 0u);
        size_t bytes = 0;
        for (const std::string& w : Words(buffer, 240, count)) {
            EXPECT_EQ(w.size(), stem.size() + 1);
            // A word already seen means that a later call repeated an alternative.
            EXPECT_TRUE(seen.insert(w).second) << w;
            bytes += w.size() + 1;
        }
        EXPECT_LE(bytes, 239u);
        if (r == kXicOk) break;
        ASSERT_EQ(r, kXicMoreAlternatives);
    }
    EXPECT_EQ(seen.size(), words.size());

    // A short buffer gets that many bytes, its last one 0; none gets nothing.
    std::memset(buffer, 0x55, sizeof buffer);
    EXPECT_EQ(Spell(asked.c_str(), kXicSuggest, buffer, 10, &count), kXicMoreAlternatives);
    // Nine letters and the NUL fill the ten bytes: "supercali".
    EXPECT_EQ(std::string(buffer), stem.substr(0, 9));
    EXPECT_EQ(static_cast<unsigned char>(buffer[10]), 0x55);
    std::memset(buffer, 0x55, sizeof buffer);
    EXPECT_EQ(Spell(asked.c_str(), kXicSuggest, buffer, 0, &count), kXicMoreAlternatives);
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 0x55);
    // The count is that of the words found for the call, not of those that fitted into the buffer.
    EXPECT_GT(count, 0u);
}

TEST_F(SpellingLibrary, TheShippedListFindsTheSystemsAmericanDictionary) {
    if (!fs::exists("/usr/share/hunspell/en_US.dic")) GTEST_SKIP() << "no en_US dictionary installed";
    // Replaces the fixture's folder with the real one; TearDown unsets the variable either way.
    setenv("DICPATH", "/usr/share/hunspell", 1);
    ASSERT_TRUE(fs::exists(fs::path(PLEXA_PROGRAM_DIR) / "PXPL_IE.DAT"));
    ASSERT_EQ(Init("PXPL_IE.DAT", 1033, PLEXA_PROGRAM_DIR), kXicOk);
    EXPECT_EQ(Spell("teh", kXicVerify), kXicNotFound);
    EXPECT_EQ(Spell("the", kXicVerify), kXicOk);
    std::vector<std::string> s = Suggest("teh");
    EXPECT_NE(std::find(s.begin(), s.end(), "the"), s.end());
}

// Adds an open session over a dictionary holding only "the", so acceptance of the made-up words
// has to come from the personal list.
class PersonalDictionary : public SpellingLibrary {
protected:
    void SetUp() override {
        SpellingLibrary::SetUp();
        WritePair(dir_, "tiny", "UTF-8", {"the"});
        ASSERT_EQ(Init("tiny.dic", 1033), kXicOk);
        ASSERT_EQ(Lib().Get<XICPDInitFn>("XICPDInit")(personal_), kXicOk);
        // A second personal block: XICPDInit gets personal_, while open, add and close work on
        // list_. XICPDOpen clears the block itself, so this one needs no init.
        list_ = GlobalAlloc(GMEM_MOVEABLE, kXicPersonalBlockSize);
        folder_ = Win(dir_);
    }
    void TearDown() override {
        // Has to precede the base TearDown, which frees both blocks used here. It succeeds even
        // after the session has ended, as only the blocks are checked.
        EXPECT_EQ(Lib().Get<XICPDTerminateFn>("XICPDTerminate")(main_, personal_), kXicOk);
        GlobalFree(list_);
        SpellingLibrary::TearDown();
    }
    WORD Open(DWORD exists) {
        return Lib().Get<XICPDOpenFn>("XICPDOpen")("user.dic", folder_.c_str(), main_, list_, exists);
    }
    WORD Add(const char* word) { return Lib().Get<XICPDAddFn>("XICPDAdd")(word, main_, list_); }
    WORD Close(DWORD save) {
        return Lib().Get<XICPDCloseFn>("XICPDClose")("user.dic", folder_.c_str(), main_, list_, save);
    }
    HGLOBAL list_ = 0;
    std::string folder_;
};

TEST_F(PersonalDictionary, ASaveKeepsTheFileAndAppendsTheAddedWords) {
    WriteFile(dir_ / "user.dic", "# my words\nzorblat\n");
    ASSERT_EQ(Open(1), kXicOk);
    EXPECT_EQ(Spell("zorblat", kXicVerify), kXicOk);
    // A lower-case word of the list is accepted with a capital first letter too.
    EXPECT_EQ(Spell("Zorblat", kXicVerify), kXicOk);
    EXPECT_EQ(Spell("quuxish", kXicVerify), kXicNotFound);
    EXPECT_EQ(Add("quuxish"), kXicOk);
    EXPECT_EQ(Spell("quuxish", kXicVerify), kXicOk);
    EXPECT_EQ(Close(1), kXicOk);
    EXPECT_EQ(ReadFile(dir_ / "user.dic"), "# my words\nzorblat\nquuxish\n");
    // Closed, its words are no longer accepted.
    EXPECT_EQ(Spell("quuxish", kXicVerify), kXicNotFound);
    // Closing set the block's list number to 0, so there is no list left to add to.
    EXPECT_EQ(Add("again"), kXicFailed);
}

TEST_F(PersonalDictionary, ADiscardWritesNothing) {
    WriteFile(dir_ / "user.dic", "# my words\nzorblat\n");
    ASSERT_EQ(Open(1), kXicOk);
    EXPECT_EQ(Add("blorf"), kXicOk);
    EXPECT_EQ(Close(0), kXicOk);
    EXPECT_EQ(ReadFile(dir_ / "user.dic"), "# my words\nzorblat\n");
    EXPECT_EQ(Spell("blorf", kXicVerify), kXicNotFound);
}

TEST_F(PersonalDictionary, ANewListStartsEmptyAndAListToReadMustExist) {
    WriteFile(dir_ / "user.dic", "zorblat\n");
    ASSERT_EQ(Open(0), kXicOk);
    EXPECT_EQ(Spell("zorblat", kXicVerify), kXicNotFound);
    EXPECT_EQ(Add("blorf"), kXicOk);
    EXPECT_EQ(Close(1), kXicOk);
    // Opened as new, the list never read the old file, so saving replaces "zorblat" instead of
    // appending to it.
    EXPECT_EQ(ReadFile(dir_ / "user.dic"), "blorf\n");
    fs::remove(dir_ / "user.dic");
    EXPECT_EQ(Open(1), kXicFailed);
    EXPECT_EQ(Open(0), kXicOk);
    EXPECT_EQ(Close(0), kXicOk);
    // Neither opening a new list nor discarding it creates a file.
    EXPECT_FALSE(fs::exists(dir_ / "user.dic"));
}

TEST_F(PersonalDictionary, EndingTheSessionOrTerminatingFreesTheLists) {
    ASSERT_EQ(Open(0), kXicOk);
    EXPECT_EQ(Add("blorf"), kXicOk);
    // personal_ holds no list of its own; the one opened through list_ is closed because it
    // belongs to the session in main_.
    EXPECT_EQ(Lib().Get<XICPDTerminateFn>("XICPDTerminate")(main_, personal_), kXicOk);
    EXPECT_EQ(Spell("blorf", kXicVerify), kXicNotFound);
    EXPECT_EQ(Add("more"), kXicFailed);
    ASSERT_EQ(Open(0), kXicOk);
    // Ending the session closes its word lists as well, so the number still stored in list_ is no
    // longer valid.
    EXPECT_EQ(Spell(nullptr, kXicEndSession), kXicOk);
    EXPECT_EQ(Add("more"), kXicFailed);
    // Null arguments.
    EXPECT_EQ(Lib().Get<XICPDOpenFn>("XICPDOpen")(nullptr, "C:\\", main_, list_, 0), kXicFailed);
    EXPECT_EQ(Lib().Get<XICPDAddFn>("XICPDAdd")(nullptr, main_, list_), kXicFailed);
    EXPECT_EQ(Lib().Get<XICPDCloseFn>("XICPDClose")("a", "C:\\", 0, list_, 0), kXicFailed);
    EXPECT_EQ(Lib().Get<XICPDInitFn>("XICPDInit")(0), kXicFailed);
}
}  // namespace
