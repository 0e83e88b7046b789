// The Style dialog over a fake 1322: the master's format is sent as 65535,
// turning Preserve Local Formatting off marks every part, and Apply needs a
// selection.
#include "dialogs/format/style_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/tests/format_dialog_fixture.h"

namespace {

using namespace format_dialog_test;

// The fake command hands out g_read and collects what it is sent in g_applied. Both outlive a
// single test, so SetUp resets them.
ApplyStyleRecord g_read{};
std::vector<ApplyStyleRecord> g_applied;
// Phase 7 fills the caller's record and phase 1 stores a copy of the record sent. Other phases
// change nothing and also report success.
WORD FakeApplyStyles(ActionContext* context, void* parameter) {
    auto* r = static_cast<ApplyStyleRecord*>(parameter);
    if (context->phase == 7) *r = g_read;
    if (context->phase == 1) g_applied.push_back(*r);
    return 0;
}

class StyleDialog : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        SetCommandHandler(kCmdApplyStyles, FakeApplyStyles);
        g_read = {19, 0, {0, 4}, {0, 5}, {0, 6}, 0};
        g_applied.clear();
    }
};

TEST_F(StyleDialog, TheMastersFormatIsSentAs65535AndOnlyChosenPartsAreMarked) {
    bool apply = true;
    // The command runs on a copy, so the result flags it sets do not reach the fixture's context.
    ActionContext c = context;
    Queue("Style", [&](HWND d) {
        apply = Enabled(d, 10);
        Choose(d, 260, 0);  // "<Use master's format" for the line
        Click(d, IDOK);
    });
    EXPECT_EQ(StyleDialogCommand(&c, nullptr), 0);
    EXPECT_FALSE(apply) << "no selection to apply to";
    ASSERT_EQ(g_applied.size(), 1u);
    const ApplyStyleRecord& a = g_applied[0];
    EXPECT_EQ(WORD{a.line.style}, kStyleOfMaster);
    // Only the line's list was changed, so only the line carries the touched bit. Fill and text go
    // out unmarked, which tells them apart from parts the user chose.
    EXPECT_EQ(a.line.flags & kFieldTouched, kFieldTouched);
    EXPECT_EQ(a.fill.flags & kFieldTouched, 0);
    EXPECT_EQ(a.text.flags & kFieldTouched, 0);
}

TEST_F(StyleDialog, DroppingLocalFormattingMarksEveryPartAndAnUnchangedOkDoesNothing) {
    ActionContext c = context;
    Queue("Style", [&](HWND d) {
        Click(d, 8);  // Preserve Local Formatting off
        Click(d, IDOK);
    });
    EXPECT_EQ(StyleDialogCommand(&c, nullptr), 0);
    ASSERT_EQ(g_applied.size(), 1u);
    // No list was touched here, yet clearing local formatting concerns the line, the fill and the
    // text, so all three must be marked.
    EXPECT_EQ(g_applied[0].clearLocal, 1);
    for (const StylePart& p : {g_applied[0].line, g_applied[0].fill, g_applied[0].text})
        EXPECT_EQ(p.flags & kFieldTouched, kFieldTouched);

    // Emptied so that the check below sees only the second run, in which OK is clicked with no
    // change.
    g_applied.clear();
    ActionContext again = context;
    Queue("Style", [](HWND d) { Click(d, IDOK); });
    EXPECT_EQ(StyleDialogCommand(&again, nullptr), 0);
    EXPECT_TRUE(g_applied.empty());
    EXPECT_EQ(again.resultFlags & kResultNothingDone, kResultNothingDone);
}

TEST_F(StyleDialog, RenamingTakesTheTypedNameAndRefusesAnEmptyOne) {
    // The buffer is both input and output: it supplies the name first shown and receives the
    // accepted one.
    char name[32] = "Normal";
    bool stayed = false;
    std::string shown;
    testing::internal::CaptureStderr();
    Queue("Rename Style", [&](HWND d) {
        shown = Text(d, 10);
        // The empty name is tried first, so the same run shows that OK is refused, that the dialog
        // stays open and that a later name is still accepted.
        Type(d, 10, "");
        Click(d, IDOK);
        stayed = !IsDialogEnded(d, nullptr);
        Type(d, 10, "Heading");
        Click(d, IDOK);
    });
    EXPECT_EQ(RunRenameStyleDialog(owner, name), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, "Normal");
    EXPECT_TRUE(stayed);
    EXPECT_NE(said.find("A name is required."), std::string::npos);
    EXPECT_STREQ(name, "Heading");
}

}  // namespace
