/*
 * Checks the texts that the application control block points to, which lie one behind the other in
 * a single block. A change in one text's length shifts the texts behind it and may move the whole
 * block, so the tests compare offsets from the base and read the texts again after a change. Each
 * test starts with a new block and frees it at the end. The last two tests check values derived
 * from such texts, the drawings folder and the user name.
 */
#include "core/files/control_text_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "tests/support/test_env.h"

namespace {

class TextFields : public ::testing::Test {
protected:
    void SetUp() override {
        CreateErrorTrace();
        ASSERT_EQ(InitAppStrings(), kErrNone);
    }
    void TearDown() override { FreeAppStrings(); }

    // Reads the pointer anew at each call; one kept from before SetAppString may point into a
    // block that has since moved.
    static char* Field(int i) { return AppTextAt(kAppTextFieldOffsets[i]); }
    static std::vector<std::string> Texts() {
        std::vector<std::string> t;
        for (int i = 0; i < kAppTextFieldCount; ++i) t.push_back(Field(i));
        return t;
    }
};

TEST_F(TextFields, StartEmptyAndPacked) {
    EXPECT_EQ(AppStringsUsed(), 88u);
    // The count itself is a valid index here: the entry behind the last text gives the end of the
    // block.
    for (int i = 0; i <= kAppTextFieldCount; ++i) {
        EXPECT_STREQ(Field(i), "");
        EXPECT_EQ(Field(i), rsvd_appcb.AppStringsBase + i);
    }
    EXPECT_EQ(FindAppStringField(APPCB_OFFSET(LastFile1)), 18);
    EXPECT_EQ(FindAppStringField(APPCB_OFFSET(ImportFilters[0])), 35);
    EXPECT_EQ(FindAppStringField(APPCB_OFFSET(ExportFilters[9])), 55);
    EXPECT_EQ(FindAppStringField(APPCB_OFFSET(AppStringsEnd)), -1);
    EXPECT_EQ(FindAppStringField(APPCB_OFFSET(ProgramInstance)), -1);
}

TEST_F(TextFields, ChangingATextMovesTheOnesBehindIt) {
    std::vector<ptrdiff_t> before;
    for (int i = 0; i <= kAppTextFieldCount; ++i) before.push_back(Field(i) - rsvd_appcb.AppStringsBase);
    ASSERT_EQ(SetAppString(APPCB_OFFSET(LastFile1), "C:\\A.PXD"), kErrNone);
    EXPECT_STREQ(rsvd_appcb.LastFile1, "C:\\A.PXD");
    // LastFile1 has index 18 and its new text is 8 characters long, so it stays where it is and
    // index 19 onward moves by 8.
    for (int i = 0; i <= kAppTextFieldCount; ++i)
        EXPECT_EQ(Field(i) - rsvd_appcb.AppStringsBase, before[i] + (i >= 19 ? 8 : 0)) << i;
    ASSERT_EQ(SetAppString(APPCB_OFFSET(LastFile1), ""), kErrNone);
    for (int i = 0; i <= kAppTextFieldCount; ++i) EXPECT_EQ(Field(i) - rsvd_appcb.AppStringsBase, before[i]) << i;
    EXPECT_EQ(*rsvd_appcb.AppStringsEnd, 0);
}

TEST_F(TextFields, GrowingKeepsEveryTextAcrossAMove) {
    // Enough texts to outgrow the first block several times.
    for (int i = 0; i < kAppTextFieldCount; ++i)
        ASSERT_EQ(SetAppString(kAppTextFieldOffsets[i], ("text " + std::to_string(i)).c_str()), kErrNone);
    // Read back in a second loop, because a later growth could damage a text set earlier.
    for (int i = 0; i < kAppTextFieldCount; ++i) EXPECT_EQ(std::string(Field(i)), "text " + std::to_string(i));
    ASSERT_EQ(SetAppString(APPCB_OFFSET(UserName), std::string(300, 'u').c_str()), kErrNone);
    EXPECT_EQ(std::string(rsvd_appcb.UserName), std::string(300, 'u'));
    EXPECT_EQ(std::string(Field(59)), "text 59");
    EXPECT_EQ(Field(kAppTextFieldCount), rsvd_appcb.AppStringsBase + AppStringsUsed() - 1);
    // A text taken from the block itself survives the move.
    ASSERT_EQ(SetAppString(APPCB_OFFSET(TemplatePath), rsvd_appcb.UserName), kErrNone);
    EXPECT_EQ(std::string(rsvd_appcb.TemplatePath), std::string(300, 'u'));
}

TEST_F(TextFields, NeverPastTheLimit) {
    // 88 bytes are in use; make the total exactly the limit, then one more.
    std::string big(kAppStringsLimit - 88 - 1000, 'a');
    // The zero bytes of the empty texts are already among the 88, so only letters add to the
    // total: limit - 1088 here and 1000 below.
    ASSERT_EQ(SetAppString(APPCB_OFFSET(TemplatePath), big.c_str()), kErrNone);
    ASSERT_EQ(SetAppString(APPCB_OFFSET(StencilPath), std::string(1000, 'b').c_str()), kErrNone);
    EXPECT_EQ(AppStringsUsed(), kAppStringsLimit);
    std::vector<std::string> before = Texts();
    ClearErrorTrace();
    EXPECT_EQ(SetAppString(APPCB_OFFSET(LastFile1), "x"), kErrOutOfMemory);
    EXPECT_EQ(ErrorTraceCount(), 1);
    EXPECT_EQ(Texts(), before);
    EXPECT_EQ(AppStringsUsed(), kAppStringsLimit);
    // Shrinking one and growing another within the limit still works.
    ASSERT_EQ(SetAppString(APPCB_OFFSET(StencilPath), "b"), kErrNone);
    EXPECT_EQ(SetAppString(APPCB_OFFSET(LastFile1), "x"), kErrNone);
}

TEST_F(TextFields, ResizeMakesTheBlockWhenThereIsNone) {
    // Drops the block that SetUp made, so the next call has to build a new one.
    FreeAppStrings();
    ASSERT_EQ(SetAppString(APPCB_OFFSET(HelpPath), "help"), kErrNone);
    EXPECT_STREQ(rsvd_appcb.HelpPath, "help");
    EXPECT_STREQ(rsvd_appcb.LastFile1, "");
    EXPECT_EQ(ResizeAppString(APPCB_OFFSET(ProgramInstance), 4), kErrBadArgument);
}

TEST_F(TextFields, DrawingsFolderIsTheFirstExistingEntry) {
    char exe[MAX_PATH];
    GetModuleFileNameA(rsvd_appcb.ProgramInstance ? rsvd_appcb.ProgramInstance : GetModuleHandleA(nullptr), exe,
                       MAX_PATH);
    std::string host;
    WinPathToHost(exe, &host);
    std::filesystem::path programFolder = std::filesystem::path(host).parent_path();
    // A relative entry of the list is looked up beside the running program, so the folder is made
    // there.
    std::filesystem::create_directories(programFolder / "drawings");
    std::string own;
    HostPathToWin((programFolder / "drawings").c_str(), &own);

    struct Case {
        std::string list;
        std::string expected;
    } cases[] = {
        {"nosuch;drawings", own},
        {"nosuch;drawings\\*.pxd", own},
        {"\\\\srv\\share\\dr;drawings", "\\\\srv\\share\\dr"},
    };
    // In the last case the network entry wins although an existing folder follows it.
    for (const Case& c : cases) {
        ASSERT_EQ(SetAppString(APPCB_OFFSET(DrawingsPath), c.list.c_str()), kErrNone);
        ASSERT_EQ(ResolveFolderListSetting(), kErrNone);
        EXPECT_STREQ(rsvd_appcb.DrawingsFolder, c.expected.c_str()) << c.list;
    }
    // With no usable entry the current directory is taken.
    ASSERT_EQ(SetAppString(APPCB_OFFSET(DrawingsPath), "nosuch"), kErrNone);
    ASSERT_EQ(ResolveFolderListSetting(), kErrNone);
    char cwd[MAX_PATH];
    GetFullPathNameA(".", MAX_PATH, cwd, nullptr);
    EXPECT_STREQ(rsvd_appcb.DrawingsFolder, cwd);
    std::filesystem::remove(programFolder / "drawings");
}

TEST_F(TextFields, UserNameWithoutTrailingBlanks) {
    char name[64];
    ASSERT_EQ(SetAppString(APPCB_OFFSET(UserName), "Ann   "), kErrNone);
    GetCurrentUserName(name);
    EXPECT_STREQ(name, "Ann");
    // 80 letters are cut to 63, which with the zero byte fill the 64-byte buffer.
    ASSERT_EQ(SetAppString(APPCB_OFFSET(UserName), std::string(80, 'n').c_str()), kErrNone);
    GetCurrentUserName(name);
    EXPECT_EQ(std::strlen(name), 63u);
    ASSERT_EQ(SetAppString(APPCB_OFFSET(UserName), ""), kErrNone);
    GetCurrentUserName(name);
    EXPECT_GT(std::strlen(name), 0u);  // the logon name
}

}  // namespace
