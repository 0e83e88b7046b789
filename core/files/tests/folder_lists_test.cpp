/*
 * Checks the list walk and the file search on a folder tree that the code under test sees as drive
 * C. Walk collects what repeated calls give, so the expected vectors show both which entries are
 * kept and their order. Folders meant to be missing are simply not made.
 */
#include "core/files/folder_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tests/drive_c_fixture.h"

namespace {

class FolderLists : public DriveCFolderTest {
protected:
    void Make(const char* folder) { std::filesystem::create_directories(root_ / folder); }
    std::vector<std::string> Walk(const char* list, const char* base, const char* file = "") {
        std::vector<std::string> out;
        char buffer[MAX_PATH];
        const char* cursor = list;
        while (*cursor) {
            cursor = NextPathFromList(cursor, base, file, buffer, MAX_PATH);
            // An empty buffer means that the entries left named no folder, so it must not be added
            // as a result.
            if (!buffer[0]) break;
            out.push_back(buffer);
        }
        return out;
    }
};

TEST_F(FolderLists, EntriesBecomeLowerCaseAbsoluteFolders) {
    Make("a");
    Make("prog/sub");
    EXPECT_EQ(Walk("c:\\a;*.pxs;sub", "c:\\prog\\"),
              (std::vector<std::string>{"c:\\a\\", "c:\\prog\\", "c:\\prog\\sub\\"}));
    // Missing folders are passed over; a pattern's folder part stands for it;
    // an empty entry is the base folder; the file part follows the folder.
    EXPECT_EQ(Walk("nosuch;C:\\A\\*.PXS;;sub\\", "c:\\prog\\", "x.pxs"),
              (std::vector<std::string>{"c:\\a\\x.pxs", "c:\\prog\\x.pxs", "c:\\prog\\sub\\x.pxs"}));
    EXPECT_TRUE(Walk("nosuch;other", "c:\\prog\\").empty());

    // An entry that does not fit the buffer is skipped.
    char small[12];
    // "c:\prog\sub" has 11 characters and its backslash makes 12, which leaves no room for the
    // zero byte in 12 bytes.
    const char* rest = NextPathFromList("c:\\prog\\sub;c:\\a", "", "", small, sizeof small);
    EXPECT_STREQ(small, "c:\\a\\");
    EXPECT_STREQ(rest, "");
}

TEST_F(FolderLists, FindsTheFirstFolderHoldingTheFile) {
    Make("a");
    Make("b");
    std::ofstream(root_ / "b" / "Basic.pxs") << "x";
    char buffer[MAX_PATH];
    // The folder c:\a exists but lacks the file, so the search goes on to c:\b. The file name
    // keeps its capital while the folder is lower-cased.
    ASSERT_NE(FindFileOnFolderList("c:\\a;c:\\b", nullptr, "Basic.pxs", buffer, MAX_PATH), nullptr);
    EXPECT_STREQ(buffer, "c:\\b\\Basic.pxs");
    EXPECT_EQ(FindFileOnFolderList("c:\\a", nullptr, "Basic.pxs", buffer, MAX_PATH), nullptr);
    EXPECT_STREQ(buffer, "");

    char program[MAX_PATH];
    GetProgramFolder(program, MAX_PATH);
    std::string p = program;
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), '\\');
    for (char c : p) EXPECT_FALSE(c >= 'A' && c <= 'Z');
}

}  // namespace
