// Loading the test module (test_module.cpp) by its Windows names, its
// ordinals and counts, and modules registered by code linked into the executable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/last_error.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/resources.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

INT_PTR ExecutableExport() { return 1234; }
const PlexaExport kExeExports[] = {{3, "ExecutableExport", reinterpret_cast<FARPROC>(&ExecutableExport)}};
// A record joins a module name to its export table and the number of entries in it, so the count
// must change with the table. The registration object is at namespace scope, so it exists before
// the tests run.
const PlexaModuleRecord kExe = {PLEXA_TEST_PROGRAM, kExeExports, 1};
const PlexaModuleRegistration kExeReg(&kExe);

INT_PTR BuiltinExport() { return 55; }
const PlexaExport kBuiltinExports[] = {{1, "BuiltinExport", reinterpret_cast<FARPROC>(&BuiltinExport)}};
const PlexaModuleRecord kBuiltin = {"plxbuiltin", kBuiltinExports, 1};
const PlexaModuleRegistration kBuiltinReg(&kBuiltin);

// -1 stands for a missing export. No export called here answers -1, so a failed lookup shows up as
// a wrong value instead of a call through null.
INT_PTR Call(FARPROC p) { return p ? p() : -1; }

// The string is built from the returned length, so a failed call, which returns 0, gives an empty
// string.
std::string FileName(HMODULE m) {
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(m, buf, sizeof buf);
    return std::string(buf, n);
}

// Gives each test a program folder with its own copy of the test module. Tests overwrite that copy
// or add files beside it, so SetUp copies it afresh each time.
class Modules : public ::testing::Test {
protected:
    void SetUp() override {
        prog_ = TestRootDir() + "/prog";
        fs::create_directories(prog_);
        // Stored in mixed case: lookups must not depend on it.
        fs::copy_file(PLEXA_TEST_MODULE, prog_ + "/PlxTMod32.so", fs::copy_options::overwrite_existing);
        PlexaSetProgramFolder(prog_.c_str());
    }
    // The program folder is a process-wide setting; passing null keeps this test's folder from
    // being used by later ones.
    void TearDown() override { PlexaSetProgramFolder(nullptr); }
    std::string prog_;
};

TEST_F(Modules, OrdinalsAndNames) {
    HMODULE h = LoadLibraryA("PLXTMOD32.DLL");
    ASSERT_NE(h, 0u) << GetLastError();
    // MAKEINTRESOURCEA carries a number in place of the name pointer, which is how GetProcAddress
    // tells an ordinal from a string.
    EXPECT_EQ(Call(GetProcAddress(h, MAKEINTRESOURCEA(1))), 42);
    EXPECT_EQ(Call(GetProcAddress(h, MAKEINTRESOURCEA(2))), 84);
    EXPECT_EQ(Call(GetProcAddress(h, MAKEINTRESOURCEA(9))), 99);  // exported by ordinal only
    EXPECT_EQ(Call(GetProcAddress(h, MAKEINTRESOURCEA(5))), 1);   // initialised once
    EXPECT_EQ(GetProcAddress(h, "TestModuleAnswer"), GetProcAddress(h, MAKEINTRESOURCEA(1)));
    EXPECT_EQ(Call(GetProcAddress(h, "TestModuleHidden")), 7);  // no ordinal: its symbol
    // Ordinal 3 exists in the executable's table above but not in this module, so a lookup must
    // not stray from one module to another.
    const LPCSTR missing[] = {MAKEINTRESOURCEA(0),  MAKEINTRESOURCEA(3),  MAKEINTRESOURCEA(65535), "NoSuchExport",
                              "testmoduleanswer",   // names compare with case
                              "strtol"};            // not the names of its dependencies
    for (LPCSTR name : missing) {
        // Cleared on each pass, so an error left by the previous lookup cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(h, name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    }
    EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(Modules, NameFormsFindOneModuleAndCountIt) {
    // Builds the Windows form of the folder on drive Z:, so /a/prog becomes Z:\a\prog. The lambda
    // works on a copy because prog_ is still needed in its host form.
    const std::string winProg = "Z:" + [&] {
        std::string s = prog_;
        for (char& c : s)
            if (c == '/') c = '\\';
        return s;
    }();
    // PLXTMOD32.DLL is listed twice on purpose: a repeated name must count as another load, like a
    // new spelling.
    const std::string names[] = {"PLXTMOD32.DLL",   "plxtmod32",          "PlxTMod32.dll",
                                 "plxtmod32.so",    winProg + "\\PLXTMOD32.DLL", prog_ + "/plxtmod32.dll",
                                 "PLXTMOD32.DLL"};
    HMODULE first = LoadLibraryA(names[0].c_str());
    ASSERT_NE(first, 0u);
    // With the load above, the seven names bring the count to eight.
    for (const std::string& n : names) EXPECT_EQ(LoadLibraryA(n.c_str()), first) << n;
    // GetModuleHandleA takes no reference. If it did, the eighth FreeLibrary below would not
    // unload the module.
    EXPECT_EQ(GetModuleHandleA("plxtmod32.DLL"), first);
    EXPECT_EQ(GetModuleHandleA((winProg + "\\plxtmod32.dll").c_str()), first);
    // The path shows the file as it is stored, with its own case and .so ending, whichever
    // spelling loaded it.
    EXPECT_EQ(FileName(first), winProg + "\\PlxTMod32.so");

    // Found while the module is loaded and kept past its unloading, to check that the stale handle
    // is refused later.
    HRSRC r = FindResourceA(first, MAKEINTRESOURCEA(7), RT_RCDATA);
    ASSERT_NE(r, 0u);
    // Seven frees take the count from eight to one, and after each of them both code and resources
    // must still work.
    for (size_t i = 0; i < std::size(names); ++i) {  // one load per name above: still there
        EXPECT_TRUE(FreeLibrary(first));
        EXPECT_EQ(Call(GetProcAddress(first, MAKEINTRESOURCEA(1))), 42);
        EXPECT_EQ(SizeofResource(first, r), 4u);
    }
    EXPECT_TRUE(FreeLibrary(first));  // the last: unloaded
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleA("PLXTMOD32.DLL"), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    // The handle is stale now. It must be looked up and refused, not followed into an image that
    // is gone.
    EXPECT_EQ(GetProcAddress(first, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(SizeofResource(first, r), 0u);  // its resources went with it
    EXPECT_EQ(LockResource(r), nullptr);

    HMODULE again = LoadLibraryA("PLXTMOD32.DLL");  // a fresh image
    ASSERT_NE(again, 0u);
    // The new load gets another handle, so the stale one does not come to mean the new image. Its
    // initialisation count is 1 again, as its data started afresh.
    EXPECT_NE(again, first);
    EXPECT_EQ(Call(GetProcAddress(again, MAKEINTRESOURCEA(5))), 1);
    EXPECT_TRUE(FreeLibrary(again));
}

// Names asked again are answered from what the module found before: by the
// name's text, not its address, and never after the module is gone.
TEST_F(Modules, NamesAskedAgainAnswerForTheLoadedImage) {
    HMODULE h = LoadLibraryA("PLXTMOD32.DLL");
    ASSERT_NE(h, 0u);
    char name[32];
    // One buffer is used for several names, so its address stays the same while the text changes.
    // Remembering the pointer alone would give the wrong function.
    std::strcpy(name, "TestModuleHidden");
    EXPECT_EQ(Call(GetProcAddress(h, name)), 7);
    EXPECT_EQ(Call(GetProcAddress(h, name)), 7);
    std::strcpy(name, "TestModuleTwice");  // the same buffer, another name
    EXPECT_EQ(Call(GetProcAddress(h, name)), 84);
    // Names asked in turns each answer their own, whichever was answered last.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Call(GetProcAddress(h, "TestModuleHidden")), 7);
        EXPECT_EQ(Call(GetProcAddress(h, "TestModuleTwice")), 84);
    }
    // One letter short of a name already found: a match on the leading part must not count.
    std::strcpy(name, "TestModuleHidde");
    EXPECT_EQ(GetProcAddress(h, name), nullptr);
    // Freed before the file is replaced below, because overwriting a shared object that is still
    // mapped can change the code under the running process.
    EXPECT_TRUE(FreeLibrary(h));
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(h, "TestModuleHidden"), nullptr);  // the handle went with the module
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    // Another image under the same file name: its own names only.
    fs::copy_file(PLEXA_TEST_SERVER, prog_ + "/PlxTMod32.so", fs::copy_options::overwrite_existing);
    h = LoadLibraryA("PLXTMOD32.DLL");
    ASSERT_NE(h, 0u);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(h, "TestModuleHidden"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // Shows that the second image really was loaded, so the failed lookup above was not answered
    // by the old one.
    EXPECT_NE(GetProcAddress(h, "DllCanUnloadNow"), nullptr);
    EXPECT_TRUE(FreeLibrary(h));

    fs::copy_file(PLEXA_TEST_MODULE, prog_ + "/PlxTMod32.so", fs::copy_options::overwrite_existing);
    h = LoadLibraryA("PLXTMOD32.DLL");
    ASSERT_NE(h, 0u);
    // The same check the other way round: the name found in the second image must not survive into
    // the first one's return.
    EXPECT_EQ(GetProcAddress(h, "DllCanUnloadNow"), nullptr);
    EXPECT_EQ(Call(GetProcAddress(h, "TestModuleHidden")), 7);
    EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(Modules, ProgramFolderComesBeforeTheCurrentFolder) {
    std::string other = TestRootDir() + "/other";
    fs::create_directories(other);
    fs::copy_file(PLEXA_TEST_MODULE, other + "/plxtmod32.so", fs::copy_options::overwrite_existing);
    // The current folder belongs to the whole process, so it is saved here and put back at the
    // end.
    char cwd[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(sizeof cwd, cwd), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(other.c_str()));

    HMODULE h = LoadLibraryA("PLXTMOD32.DLL");
    ASSERT_NE(h, 0u);
    // Both folders hold the module, so only the path of the loaded file tells which one was
    // searched first.
    EXPECT_NE(FileName(h).find("\\prog\\"), std::string::npos) << FileName(h);
    EXPECT_TRUE(FreeLibrary(h));

    // With an empty program folder, the copy in the current folder is the one left to find.
    std::string empty = TestRootDir() + "/emptyprog";
    fs::create_directories(empty);
    PlexaSetProgramFolder(empty.c_str());
    h = LoadLibraryA("PLXTMOD32.DLL");  // not in the program folder: the name as a path
    ASSERT_NE(h, 0u);
    EXPECT_NE(FileName(h).find("\\other\\"), std::string::npos) << FileName(h);
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_TRUE(SetCurrentDirectoryA(cwd));
}

TEST_F(Modules, AddOnExtensionStands) {
    fs::copy_file(PLEXA_TEST_MODULE, prog_ + "/tstaddon.pxl", fs::copy_options::overwrite_existing);
    HMODULE h = LoadLibraryA("TSTADDON.PXL");
    ASSERT_NE(h, 0u);
    EXPECT_EQ(Call(GetProcAddress(h, MAKEINTRESOURCEA(1))), 42);
    // The name becomes tstaddon.so, which does not exist; the .pxl file beside it is not taken
    // instead.
    EXPECT_EQ(LoadLibraryA("TSTADDON.DLL"), 0u);  // .DLL means .so
    EXPECT_EQ(GetModuleHandleA("tstaddon.pxl"), h);
    EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(Modules, AttachAndDetachCallsBracketTheModulesLife) {
    // The checks read the module's attach and detach calls from this variable, A for attach and D
    // for detach. It is removed first because loads in earlier tests may have left letters in it.
    unsetenv("PLXTMOD32_EVENTS");
    HMODULE h = LoadLibraryA("plxtmod32");
    ASSERT_NE(h, 0u);
    EXPECT_EQ(LoadLibraryA("plxtmod32"), h);  // a second load only counts
    EXPECT_STREQ(std::getenv("PLXTMOD32_EVENTS"), "A");
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_STREQ(std::getenv("PLXTMOD32_EVENTS"), "A");
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_STREQ(std::getenv("PLXTMOD32_EVENTS"), "AD");
    // An attach call that answers FALSE fails the load: nothing stays loaded.
    setenv("PLXTMOD32_REFUSE", "1", 1);
    EXPECT_EQ(LoadLibraryA("plxtmod32"), 0u);
    EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
    EXPECT_EQ(GetModuleHandleA("plxtmod32"), 0u);
    unsetenv("PLXTMOD32_REFUSE");
    // The refused load adds its A but no D: a module whose attach failed gets no detach call.
    EXPECT_STREQ(std::getenv("PLXTMOD32_EVENTS"), "ADA");
    unsetenv("PLXTMOD32_EVENTS");
}

TEST_F(Modules, FailuresGiveTheirErrors) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load is tried.
    std::ofstream(prog_ + "/notamodule.dll") << "text";
    // The last two cases name a module that would load, so their errors come from the arguments
    // alone: the file handle must be 0 and the flag value is not accepted.
    struct Case {
        LPCSTR name;
        HANDLE file;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {"NOSUCH.DLL", 0, 0, ERROR_MOD_NOT_FOUND},
        {"Z:\\nowhere\\plxtmod32.dll", 0, 0, ERROR_MOD_NOT_FOUND},
        {"notamodule.dll", 0, 0, ERROR_MOD_NOT_FOUND},  // found, but no shared object
        {"", 0, 0, ERROR_MOD_NOT_FOUND},
        {nullptr, 0, 0, ERROR_INVALID_PARAMETER},
        {"PLXTMOD32.DLL", 5, 0, ERROR_INVALID_PARAMETER},
        {"PLXTMOD32.DLL", 0, 0x100000, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryExA(c.name, c.file, c.flags), 0u) << (c.name ? c.name : "(null)");
        EXPECT_EQ(GetLastError(), c.error) << (c.name ? c.name : "(null)");
    }
    // MAX_PATH counts the closing NUL, so a name of MAX_PATH characters is already one too long.
    std::string longName(MAX_PATH, 'a');
    EXPECT_EQ(LoadLibraryA(longName.c_str()), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    // A load as a data file also takes a reference, which has to be freed.
    HMODULE h = LoadLibraryExA("PLXTMOD32.DLL", 0, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(h, 0u);
    EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(Modules, ExecutableAndRegisteredModules) {
    HMODULE exe = GetModuleHandleA(nullptr);
    ASSERT_NE(exe, 0u);
    EXPECT_EQ(GetModuleHandleA(PLEXA_TEST_PROGRAM), exe);
    // Handle 0 stands for the executable, as the null name does for GetModuleHandleA.
    EXPECT_EQ(Call(GetProcAddress(0, MAKEINTRESOURCEA(3))), 1234);
    EXPECT_EQ(Call(GetProcAddress(exe, "ExecutableExport")), 1234);

    std::string path = FileName(0);
    EXPECT_EQ(path.find('/'), std::string::npos) << path;
    // Two adjacent literals are joined here, so the macro must expand to a string literal.
    const std::string tail = "\\" PLEXA_TEST_PROGRAM;
    ASSERT_GT(path.size(), tail.size());
    EXPECT_EQ(path.substr(path.size() - tail.size()), tail);

    // A path that does not fit is cut, with its NUL.
    char small[5];
    SetLastError(0);
    // The result is the buffer size, not the text length: four characters and the NUL fill the 5
    // bytes, and a result equal to the size marks a cut path.
    EXPECT_EQ(GetModuleFileNameA(0, small, sizeof small), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), path.substr(0, 4));
    EXPECT_EQ(GetModuleFileNameA(0x7FFFFFF0u, small, sizeof small), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    // A module registered by linked code answers LoadLibraryA by name, and stays.
    HMODULE b = LoadLibraryA("PLXBUILTIN.DLL");
    ASSERT_NE(b, 0u);
    EXPECT_NE(b, exe);
    EXPECT_EQ(GetModuleHandleA("plxbuiltin"), b);
    EXPECT_EQ(Call(GetProcAddress(b, MAKEINTRESOURCEA(1))), 55);
    EXPECT_TRUE(FreeLibrary(b));
    // One load and two frees: the second also succeeds, and the module stays, because its code is
    // part of the executable.
    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_EQ(GetModuleHandleA("plxbuiltin"), b);
    EXPECT_EQ(Call(GetProcAddress(b, "BuiltinExport")), 55);
}

TEST_F(Modules, ResourcesOfALoadedModule) {
    HMODULE h = LoadLibraryA("plxtmod32");
    ASSERT_NE(h, 0u);
    char buf[32];
    // The result counts characters without the NUL: "from the module" has 15.
    EXPECT_EQ(LoadStringA(h, 5, buf, sizeof buf), 15);
    EXPECT_STREQ(buf, "from the module");
    EXPECT_EQ(LoadStringA(0, 5, buf, sizeof buf), 0);  // not the executable's
    HRSRC r = FindResourceA(h, MAKEINTRESOURCEA(7), RT_RCDATA);
    ASSERT_NE(r, 0u);
    DWORD v = 0;
    // Copied instead of read through a cast pointer, so the resource data need not be aligned for
    // a DWORD.
    std::memcpy(&v, LockResource(LoadResource(h, r)), sizeof v);
    EXPECT_EQ(v, 7u);
    EXPECT_EQ(FindResourceA(0, MAKEINTRESOURCEA(7), RT_RCDATA), 0u);
    EXPECT_TRUE(FreeLibrary(h));
}

}  // namespace

// Needs a path with a folder in it. The .DLL ending and a missing ending both lead to the stored
// .so in any case, while the folder itself is no module.
TEST_F(Modules, ModuleFileExistsTestsAPathAsLoadLibraryMapsIt) {
    std::string win;
    HostPathToWin(prog_.c_str(), &win);
    struct Case {
        std::string path;
        BOOL exists;
    } cases[] = {
        {win + "\\PLXTMOD32.DLL", TRUE}, {win + "\\plxtmod32", TRUE}, {win + "\\PlxTMod32.so", TRUE},
        {win + "\\missing.dll", FALSE},  {"PLXTMOD32.DLL", FALSE},  // a bare name is no path
        {win, FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(ModuleFileExists(c.path.c_str()), c.exists) << c.path;
}
