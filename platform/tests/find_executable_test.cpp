/*
 * Checks that the program for a document comes from the registry's open command for its extension,
 * else from xdg-open on PATH, else that an error is returned. SetUp registers a class for .pxq and
 * none for .zzq, and TearDown puts back PATH and the starter and deletes the keys, as these would
 * outlast the test. Record takes the starter's place, so no program is run.
 */
#include "platform/shell/find_executable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_started;
// Copies the strings up to the closing null, so g_started holds just the latest call.
bool Record(const char* const* argv) {
    g_started.clear();
    for (; *argv; ++argv) g_started.push_back(*argv);
    return true;
}

class FindExecutable : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(TestRootDir()) / "find-executable";
        fs::create_directories(folder / "bin");
        std::ofstream(folder / "plan.pxq") << "drawing";
        std::ofstream(folder / "notes.zzq") << "text";
        if (const char* p = std::getenv("PATH")) path = p;
        // Only the bare program path may come back, without the quotes and the "%1" argument.
        const std::string command = "\"/opt/plexa/plexa32\" \"%1\"";
        // 17 is the length of the class name without its terminating null.
        ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".pxq", REG_SZ, "Plexa.TestDrawing", 17), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Plexa.TestDrawing\\shell\\open\\command", REG_SZ, command.c_str(),
                               static_cast<DWORD>(command.size())),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        setenv("PATH", path.c_str(), 1);
        SetDocumentProgramStarter(nullptr);
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "Plexa.TestDrawing\\shell\\open\\command");
        RegDeleteKeyA(HKEY_CLASSES_ROOT, ".pxq");
    }
    fs::path folder;
    std::string path;
};

TEST_F(FindExecutable, TheRegistrysProgramElseTheDesktopsOpener) {
    char found[MAX_PATH + 1];
    // Results above 32 mean success; values up to 32 are error codes.
    EXPECT_GT(FindExecutableA((folder / "plan.pxq").c_str(), nullptr, found), 32u);
    EXPECT_STREQ(found, "/opt/plexa/plexa32");
    EXPECT_EQ(FindExecutableA((folder / "gone.pxq").c_str(), nullptr, found), SE_ERR_FNF);

    // No class for the extension: the opener on the search path, else nothing.
    setenv("PATH", (folder / "bin").c_str(), 1);
    // PATH names just the empty bin folder here, so an opener installed on the host cannot be
    // found.
    EXPECT_EQ(FindExecutableA((folder / "notes.zzq").c_str(), nullptr, found), SE_ERR_NOASSOC);
    const fs::path opener = folder / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\n";
    fs::permissions(opener, fs::perms::owner_all);
    EXPECT_GT(FindExecutableA("notes.zzq", folder.c_str(), found), 32u);
    EXPECT_EQ(fs::path(found), opener);

    SetDocumentProgramStarter(&Record);
    EXPECT_TRUE(OpenWithProgram(found, (folder / "notes.zzq").c_str()));
    EXPECT_EQ(g_started, (std::vector<std::string>{opener.string(), (folder / "notes.zzq").string()}));
}

}  // namespace
