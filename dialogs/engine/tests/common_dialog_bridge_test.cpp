// The common dialogs through the bridge headless: their errors as the
// program's, a cancel without a user, the layer's failures as outcomes; the
// file name box that names the folder just entered.
#include "dialogs/engine/common_dialog_bridge.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "core/base/errors.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/kernel/paths.h"
#include "platform/user/messages/message_queue.h"

namespace {

// Outcomes fall into three groups: no error at all, as for 0 and 0x2000; an error that is returned
// and also traced; and 2704, which is returned without a trace entry.
TEST(CommonDialogErrors, OutcomesBecomeTheProgramsErrors) {
    CreateErrorTrace();
    struct Case {
        DWORD outcome;
        ErrorCode error;
        bool reported;
    } cases[] = {{0, 0, false},      {1, 2, true},          {3, 2700, true},   {11, 2700, true},
                 {0x1002, 701, true}, {0x1004, 2704, false}, {0x100C, 2704, false}, {0x1007, 505, true},
                 {0x1008, 507, true}, {0x3002, 2703, true},  {0x3003, 2700, true}, {0xFFFF, 2, true},
                 {0x2000, 0, false}};
    for (const Case& c : cases) {
        // Clearing before each case lets the trace count, 0 or 1, speak for that case alone.
        ClearErrorTrace();
        EXPECT_EQ(GetCommonDialogError(c.outcome), c.error) << c.outcome;
        EXPECT_EQ(ErrorTraceCount(), c.reported ? 1 : 0) << c.outcome;
    }
}

// The backend is chosen by an environment variable, which is set for each test and removed after
// it so that later tests in the process do not inherit it.
class Bridge : public ::testing::Test {
protected:
    void SetUp() override { setenv("PLEXA_BACKEND", "headless", 1); }
    void TearDown() override {
        MSG m;
        // Messages left in the thread's queue would count as waiting input and change how the next
        // headless dialog behaves.
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        }
        unsetenv("PLEXA_BACKEND");
    }
};

TEST_F(Bridge, HeadlessWithoutInputADialogIsACancel) {
    OPENFILENAMEA open{};
    open.lStructSize = sizeof open;
    // The preset 77 shows that a cancel really writes 0 to the outcome.
    DWORD outcome = 77;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCommonDialog(kCommonOpen, &outcome, &open, true), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcome, 0u);
    // The headless cancel names the dialog on stderr, which is captured to check this and keep the
    // test output quiet.
    EXPECT_NE(err.find("Open"), std::string::npos);
    EXPECT_FALSE(IsModalDialogRunning());
}

TEST_F(Bridge, TheLayersFailuresAreTheOutcome) {
    PRINTDLGA print{};
    print.lStructSize = sizeof print;
    DWORD outcome = 0;
    PostMessageA(0, WM_NULL, 0, 0);  // input queued: the dialog is asked for
    EXPECT_EQ(RunCommonDialog(kCommonPrint, &outcome, &print, false), 0);
    EXPECT_EQ(outcome, CDERR_DIALOGFAILURE);
    // A record size that does not fit gives its own outcome, apart from the general failure above.
    print.lStructSize = 8;
    EXPECT_EQ(RunCommonDialog(kCommonPrint, &outcome, &print, false), 0);
    EXPECT_EQ(outcome, CDERR_STRUCTSIZE);
    // The record still has the size 8 here, yet the outcome is the general failure: the kind
    // decides it, not the size.
    for (int kind : {6, 7, 12}) {
        EXPECT_EQ(RunCommonDialog(kind, &outcome, &print, false), 0);
        EXPECT_EQ(outcome, CDERR_DIALOGFAILURE) << kind;
    }
}

TEST(FileNameBox, NamesTheFolderJustEntered) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char base[] = "/tmp/plexa_folder_XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    const std::string sub = std::string(base) + "/plans";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    std::string root, inside;
    // Both folders are converted to full paths in the program's form, since that is what the
    // function compares.
    WinFullPath(base, &root);
    WinFullPath(sub.c_str(), &inside);
    EXPECT_TRUE(FileBoxNamesFolder("plans", inside, root));     // relative to the folder shown before
    EXPECT_TRUE(FileBoxNamesFolder("PLANS", inside, root));     // without case
    EXPECT_FALSE(FileBoxNamesFolder("plan.pxd", inside, root));  // a file name stays
    EXPECT_TRUE(FileBoxNamesFolder(inside, inside, root));       // an absolute existing folder
    EXPECT_FALSE(FileBoxNamesFolder("", inside, root));
    // A directory must be empty to be removed, so the inner one goes first.
    rmdir(sub.c_str());
    rmdir(base);
}

}  // namespace
