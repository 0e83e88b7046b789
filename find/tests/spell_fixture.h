// The spelling library engine over plxspl32 as built, on small dictionaries
// written in the test's folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/component/class_table.h"
#include "find/tests/text_helpers.h"
#include "find/xic_spell.h"
#include "platform/kernel/paths.h"
#include "tests/support/test_env.h"

namespace spell_test {

namespace fs = std::filesystem;
using find_test::Make;
using find_test::TextRef;

// Stored text is plain text here.
inline ErrorCode CopyPlain(const char* stored, DWORD length, DWORD, char* out, DWORD size, DWORD* outLength) {
    // The comparison keeps one byte spare: a text of 8 bytes is refused by a buffer of 8. Nothing
    // is written on refusal. The copy gets no terminator, so callers go by outLength.
    if (length >= size) return 1;
    std::memcpy(out, stored, length);
    *outLength = length;
    return 0;
}
inline const PlainTextServices kPlain = {&CopyPlain};

// Shared by all tests that include this header and read by PathOf, so SetUp empties it each time.
inline std::vector<std::string> g_userPaths;
inline bool PathOf(WORD index, char* path, DWORD size) {
    // An index past the list and a path that would not fit with its terminator both give false, so
    // the strcpy below can't overrun.
    if (index >= g_userPaths.size() || g_userPaths[index].size() >= size) return false;
    std::strcpy(path, g_userPaths[index].c_str());
    return true;
}

// The stream is a temporary and closes at the end of the statement, so the file is complete when
// the next step reads it.
inline void WriteFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
// A file that can't be opened reads as an empty string.
inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline std::string Win(const fs::path& p) {
    std::string w;
    HostPathToWin(p.c_str(), &w);
    return w;
}
// Writes a Hunspell pair. The .dic starts with the number of words, then has one word per line:
// {"le", "chat"} becomes "2", "le", "chat". The TRY line in the .aff names the letters tried when
// making suggestions.
inline void WritePair(const fs::path& folder, const std::string& name, const std::vector<std::string>& words) {
    WriteFile(folder / (name + ".aff"), "SET UTF-8\nTRY abcdefghijklmnopqrstuvwxyz\n");
    std::string dic = std::to_string(words.size()) + "\n";
    for (const std::string& w : words) dic += w + "\n";
    WriteFile(folder / (name + ".dic"), dic);
}

inline std::vector<std::string> Words(const SuggestionList& list) {
    std::vector<std::string> out;
    size_t at = 0;
    for (DWORD i = 0; i < list.count && at < sizeof list.text; ++i) {
        // The suggestions lie back to back, each with its terminator, so the next one starts at
        // size + 1: after "the" at 0 comes offset 4. The loop stops at the count or at the end of
        // the buffer.
        out.emplace_back(list.text + at);
        at += out.back().size() + 1;
    }
    return out;
}

class XicSpell : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(TestRootDir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
        setenv("DICPATH", dir_.c_str(), 1);
        // The words of 50 and 51 letters lie on either side of the length limit of 50 set below.
        WritePair(dir_, "en_US", {"the", "cat", "colour", "sat", std::string(50, 'a'), std::string(51, 'a')});
        WritePair(dir_, "fr_FR", {"le", "chat"});
        WriteFile(dir_ / "PXPL_IE.DAT", "en_US\n");
        WriteFile(dir_ / "PXPL_FR.DAT", "fr_FR\n");
        RegisterPlainTextServices(&kPlain);
        SetUserDictionaryPaths(&PathOf);
        g_userPaths.clear();
        // The control block is global to the program, so the old limit is kept here and put back
        // in TearDown.
        savedMax_ = rsvd_appcb.MaxSpellerWordLength;
        rsvd_appcb.MaxSpellerWordLength = 50;
    }
    void TearDown() override {
        if (spell_) spell_->Release();
        RegisterPlainTextServices(nullptr);
        SetUserDictionaryPaths(nullptr);
        rsvd_appcb.MaxSpellerWordLength = savedMax_;
        unsetenv("DICPATH");
    }
    // Leaves the new object in spell_, which TearDown releases. The field holds one object at a
    // time.
    HRESULT Open(DWORD skipDigits = 1, WORD language = 1033, const char* library = PLEXA_SPELLING_LIBRARY) {
        EXPECT_EQ(CreateRegisteredObject(*CXICSpell::ClassInfo()->classId, nullptr, IID_ISpell,
                                         reinterpret_cast<void**>(&spell_)),
                  S_OK);
        SpellSetup setup = Setup(skipDigits, language, library);
        return spell_->Open(&setup);
    }
    SpellSetup Setup(DWORD skipDigits = 1, WORD language = 1033, const char* library = PLEXA_SPELLING_LIBRARY) {
        SpellSetup setup = {};
        std::strcpy(setup.enginePath, library);
        std::strcpy(setup.dictionaryPath, Win(dir_ / "PXPL_IE.DAT").c_str());
        setup.options.language = language;
        setup.options.words[10] = skipDigits;
        return setup;
    }
    WORD Check(const char* word) {
        TextRef text{Make(word)};
        // A value put in beforehand, so a status that CheckText fails to write shows up. Open has
        // to come first, since spell_ is null until then.
        WORD status = 0xBAD;
        EXPECT_EQ(spell_->CheckText(text.p, &status), S_OK) << word;
        return status;
    }
    fs::path dir_;
    ISpell* spell_ = nullptr;
    WORD savedMax_ = 0;
};

}  // namespace spell_test
