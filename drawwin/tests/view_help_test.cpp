#include "drawwin/view/view_help.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/base/app_control_block.h"
#include "shell/windows/program_windows.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

// A shape's help file is looked for only as a plain name in the HelpPath
// folders: a path of its own names no file, whatever it points at.
TEST(ShapeHelpReference, TheFileIsAPlainNameFoundInTheHelpFolders) {
    const fs::path folder = fs::path(TestRootDir()) / "help";
    fs::create_directories(folder / "sub");
    for (const fs::path& f : {folder / "guide.hlp", folder / "sub" / "inner.hlp", folder.parent_path() / "up.hlp"})
        std::fclose(std::fopen(f.c_str(), "w"));
    std::string list = folder.string();
    char* saved = rsvd_appcb.HelpPath;
    rsvd_appcb.HelpPath = list.data();
    const struct {
        std::string reference;
        bool found;
        std::string keyword;
    } cases[] = {
        {"guide.hlp!Shapes", true, "Shapes"},
        {"Shapes", false, ""},                          // a file name alone, found nowhere
        {"missing.hlp!Shapes", false, "Shapes"},        // found nowhere
        {"..\\up.hlp!Shapes", false, "Shapes"},         // climbing out
        {"../up.hlp!Shapes", false, "Shapes"},
        {"sub/inner.hlp!Shapes", false, "Shapes"},      // a path of its own
        {folder.string() + "/guide.hlp!T", false, "T"},  // absolute
        {"C:guide.hlp!T", false, "T"},
    };
    for (const auto& c : cases) {
        HelpHitTestRecord r{};
        ASSERT_TRUE(AnswerHelpReference(c.reference.c_str(), &r)) << c.reference;
        EXPECT_EQ(r.answer, 2u);
        const std::string file = r.helpFile;
        if (c.found)
            EXPECT_TRUE(file.size() > 9 && file.substr(file.size() - 9) == "guide.hlp") << file;
        else
            EXPECT_EQ(file, "") << c.reference;
        EXPECT_EQ(std::string(r.helpKeyword), c.keyword) << c.reference;
    }
    HelpHitTestRecord none{};
    EXPECT_FALSE(AnswerHelpReference("", &none));
    rsvd_appcb.HelpPath = nullptr;
    HelpHitTestRecord noFolders{};
    ASSERT_TRUE(AnswerHelpReference("guide.hlp!Shapes", &noFolders));
    EXPECT_STREQ(noFolders.helpFile, "");
    rsvd_appcb.HelpPath = saved;
}

}  // namespace
