// Finding the spelling engine and dictionaries: the program folder is that
// of a copy of the spelling library loaded from a folder made here.
#include "find/spelling_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "core/settings/settings.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/registry/registry.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

// The tests pass options whose language is 0, and the engine is still found under this key for
// 2057.
constexpr char kSpellerKey[] = "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\2057\\Normal";
constexpr char kCustomKey[] = "SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Custom Dictionaries";

std::string Win(const fs::path& p) {
    std::string w;
    HostPathToWin(p.c_str(), &w);
    return w;
}
void Touch(const fs::path& p) {
    // An ofstream doesn't make missing folders, so they are created first.
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x\n";
}
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
// The ASSERT ends only this helper, not the test that called it.
void SetValue(const char* key, const char* name, const std::string& value) {
    HKEY k = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    // For REG_SZ the data size includes the terminator, hence size + 1.
    RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(k);
}

class SpellingFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(TestRootDir()) / ("spell_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_ / "prog");
        // The program module: a library in the program folder made here.
        fs::copy_file(PLEXA_SPELLING_LIBRARY, dir_ / "prog" / "host.so", fs::copy_options::overwrite_existing);
        // Loading the copy gives a module handle whose path lies in the test's own program folder.
        // With that handle as ProgramInstance, the search for spelling files starts there instead
        // of beside the test program.
        host_ = LoadLibraryA(Win(dir_ / "prog" / "host.so").c_str());
        ASSERT_NE(host_, 0u);
        savedInstance_ = rsvd_appcb.ProgramInstance;
        rsvd_appcb.ProgramInstance = host_;
        ASSERT_TRUE(WriteProfileStringA("PLEXA", "INI", Win(dir_).c_str()));
        ASSERT_EQ(InitAppStrings(), kErrNone);
        // Lower case with a closing backslash, so that expected paths can be written as this
        // folder plus a file name.
        prog_ = Lower(Win(dir_ / "prog")) + "\\";
    }
    void TearDown() override {
        // The old instance goes back before the library is freed, so the control block doesn't
        // keep a handle to an unloaded module.
        rsvd_appcb.ProgramInstance = savedInstance_;
        FreeLibrary(host_);
        FreeIniSectionLists();
        FreeAppStrings();
        WriteProfileStringA("PLEXA", "INI", nullptr);
        // Registry keys would outlast the test and offer an engine to the next one. In tests that
        // made no keys the deletion fails, and the result is ignored.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSpellerKey);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kCustomKey);
    }
    void PutLibrary(const fs::path& where) {
        fs::create_directories(where.parent_path());
        // Overwriting lets a run reuse a folder left by an earlier one, where copy_file would
        // otherwise throw.
        fs::copy_file(PLEXA_SPELLING_LIBRARY, where, fs::copy_options::overwrite_existing);
    }
    fs::path dir_;
    std::string prog_;
    HMODULE host_ = 0;
    HINSTANCE savedInstance_ = 0;
};

TEST_F(SpellingFiles, TheLibraryBesideTheProgramAndItsDefaultDictionary) {
    // The file on disk is plxspl32.so, but the path reported below ends in PLXSPL32.DLL: the
    // program keeps the Windows name and the platform layer maps it to the host's library.
    PutLibrary(dir_ / "prog" / "plxspl32.so");
    Touch(dir_ / "prog" / "PXPL_IE.DAT");
    SpellOptionWords options = {};
    // Filled beforehand so that the empty string checked below shows the call cleared it when
    // there is no custom dictionary.
    char custom[MAX_PATH] = "x";
    EXPECT_EQ(LocateSpellingFiles(0, &options, custom, sizeof custom), 0);
    EXPECT_EQ(std::string(rsvd_appcb.SpellLibraryPath), prog_ + "PLXSPL32.DLL");
    EXPECT_EQ(std::string(rsvd_appcb.MainDictionaryPath), prog_ + "PXPL_IE.DAT");
    EXPECT_EQ(options.engineKind, kEngineSpellingLibrary);
    EXPECT_STREQ(custom, "");
    std::ifstream ini(dir_ / "PLEXA.INI");
    std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("PXPL_IE.DAT"), std::string::npos);  // written back

    // The spelling folder comes first.
    PutLibrary(dir_ / "prog" / "System" / "Spelling" / "plxspl32.so");
    // The library beside the program is still there, yet the one in System\Spelling wins. The
    // dictionary is looked for next to the chosen library, so the result is 14 although the
    // library path has been updated.
    EXPECT_EQ(LocateSpellingFiles(1, &options, nullptr, 0), 14);  // no dictionary beside that one
    EXPECT_EQ(Lower(rsvd_appcb.SpellLibraryPath), prog_ + "system\\spelling\\plxspl32.dll");
}

TEST_F(SpellingFiles, WithoutTheLibraryTheSharedProofingToolsGiveKindOne) {
    PutLibrary(dir_ / "tools" / "engine.so");
    Touch(dir_ / "tools" / "main.lex");
    // With no plxspl32 in the program folder, the search falls back to these registry values. The
    // engine is named as a .dll while the file made above is a .so.
    SetValue(kSpellerKey, "Engine", Win(dir_ / "tools" / "engine.dll"));
    SetValue(kSpellerKey, "Dictionary", Win(dir_ / "tools" / "main.lex"));
    // This file is not created, and its path is still handed out as the custom dictionary.
    SetValue(kCustomKey, "1", Win(dir_ / "tools" / "custom.dic"));
    SpellOptionWords options = {};
    char custom[MAX_PATH] = {};
    EXPECT_EQ(LocateSpellingFiles(0, &options, custom, sizeof custom), 0);
    EXPECT_EQ(options.engineKind, kEngineSpellerApi);
    EXPECT_EQ(rsvd_appcb.SpellAPI, kEngineSpellerApi);
    EXPECT_EQ(std::string(rsvd_appcb.SpellLibraryPath), Win(dir_ / "tools" / "engine.dll"));
    EXPECT_EQ(std::string(rsvd_appcb.MainDictionaryPath), Win(dir_ / "tools" / "main.lex"));
    EXPECT_EQ(std::string(custom), Win(dir_ / "tools" / "custom.dic"));
}

TEST_F(SpellingFiles, ARelativeLibraryPathIsTakenFromTheProgramFolder) {
    PutLibrary(dir_ / "prog" / "lib" / "plxspl32.so");
    Touch(dir_ / "prog" / "lib" / "PXPL_IE.DAT");
    // Set after SetUp has initialised the strings and before the search, so it counts as the
    // configured path.
    SetAppString(APPCB_OFFSET(SpellLibraryPath), "lib\\plxspl32.dll");
    SpellOptionWords options = {};
    EXPECT_EQ(LocateSpellingFiles(0, &options, nullptr, 0), 0);
    EXPECT_STREQ(rsvd_appcb.SpellLibraryPath, "lib\\plxspl32.dll");  // kept as configured
    EXPECT_EQ(std::string(rsvd_appcb.MainDictionaryPath), prog_ + "lib\\PXPL_IE.DAT");
    SpellSetup setup = {};
    // The stored library path stays relative, and only the setup gets the full one:
    // "lib\plxspl32.dll" is joined to the program folder. The dictionary path was already full and
    // is passed on as it is.
    FillSpellSetupPaths(&setup);
    EXPECT_EQ(std::string(setup.enginePath), prog_ + "lib\\plxspl32.dll");
    EXPECT_EQ(std::string(setup.dictionaryPath), prog_ + "lib\\PXPL_IE.DAT");
}

TEST_F(SpellingFiles, NothingFoundLeavesThePaths) {
    // A path to a file that isn't there, put in to show that a failed search neither clears nor
    // replaces what was configured.
    SetAppString(APPCB_OFFSET(MainDictionaryPath), "C:\\none\\x.dat");
    SpellOptionWords options = {};
    EXPECT_EQ(LocateSpellingFiles(0, &options, nullptr, 0), 14);
    EXPECT_STREQ(rsvd_appcb.SpellLibraryPath, "");
    EXPECT_STREQ(rsvd_appcb.MainDictionaryPath, "C:\\none\\x.dat");
    char path[MAX_PATH];
    EXPECT_EQ(GetDefaultSpellerPath(path, sizeof path), 14);
}

}  // namespace
