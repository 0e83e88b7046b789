// The built program folder, as the program finds what it loads at run time:
// the spelling library by the name the program looks for and its dictionary
// lists, the sample drawing and stencil, and the technical edition's folder,
// its resource library by the edition's name with the program beside it,
// which runs there.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

class BuiltProgramFolder : public ::testing::Test {
protected:
    void TearDown() override { PlexaSetProgramFolder(nullptr); }
};

// Every dictionary list file named by the language table's source.
std::vector<std::string> DictionaryListFiles() {
    std::vector<std::string> files;
    std::ifstream in(fs::path(PLEXA_SOURCE_DIR) / "spelling" / "dictionary_lists.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] >= 'A' && line[0] <= 'Z') files.push_back(line.substr(0, line.find(' ')));
    return files;
}

// The spelling library's file name, as the program's strings give it.
std::string SpellingLibraryName() {
    char name[64] = {};
    LoadStringA(0, 9910, name, sizeof name);
    return name;
}

TEST_F(BuiltProgramFolder, TheSpellingLibraryAndTheDataFilesAreWhereTheProgramLooks) {
    PlexaSetProgramFolder(PLEXA_PROGRAM_DIR);
    const std::string name = SpellingLibraryName();
    ASSERT_EQ(name, "PLXSPL32.DLL");
    HMODULE speller = LoadLibraryA(name.c_str());
    ASSERT_NE(speller, 0u) << "no spelling library in " PLEXA_PROGRAM_DIR;
    for (const char* entry : {"XICBuffSize", "XICInit", "XICSpell", "XICPDInit", "XICPDOpen", "XICPDAdd"})
        EXPECT_NE(GetProcAddress(speller, entry), nullptr) << entry;
    FreeLibrary(speller);
    const std::vector<std::string> lists = DictionaryListFiles();
    EXPECT_FALSE(lists.empty());
    for (const std::string& list : lists) EXPECT_GT(fs::file_size(fs::path(PLEXA_PROGRAM_DIR) / list), 1u) << list;
    for (const char* data : {"sample.pxd", "basic.pxs"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(PLEXA_PROGRAM_DIR) / data)) << data;
}

TEST_F(BuiltProgramFolder, TheEditionFolderHoldsItsLibraryAndTheProgramThatRunsBesideIt) {
    PlexaSetProgramFolder(PLEXA_EDITION_DIR);
    HMODULE edition = LoadLibraryA("PLXTK32.DLL");
    ASSERT_NE(edition, 0u) << "no edition library in " PLEXA_EDITION_DIR;
    char name[64] = {};
    EXPECT_GT(LoadStringA(edition, 5001, name, sizeof name), 0);
    EXPECT_STREQ(name, "PLEXA Technical");
    FreeLibrary(edition);
    HMODULE speller = LoadLibraryA(SpellingLibraryName().c_str());
    EXPECT_NE(speller, 0u) << "the edition's program spells too";
    if (speller) FreeLibrary(speller);
    for (const std::string& list : DictionaryListFiles())
        EXPECT_TRUE(fs::is_regular_file(fs::path(PLEXA_EDITION_DIR) / list)) << list;

    // The edition's program prints a drawing headless, from its own folder.
    const fs::path dir = fs::path(TestRootDir()) / "edition_run";
    fs::create_directories(dir);
    const fs::path drawing = dir / "plan.pxd";
    fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", drawing, fs::copy_options::overwrite_existing);
    const std::string program = std::string(PLEXA_EDITION_DIR) + "/plexa32";
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("PLEXA_BACKEND", "headless", 1);
        if (!freopen("/dev/null", "w", stdout)) _exit(126);
        execl(program.c_str(), program.c_str(), "/p", drawing.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the edition's program did not end";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GT(fs::file_size(dir / "plan.pdf"), 0u);
}

}  // namespace
