// The Find and Replace dialogs over a fake search host: the end of an empty
// scope, the whole-words box following the typed text, the special codes
// put in place of the saved selection, replacing, and the histories.
#include "dialogs/find/find_replace_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/find/tests/search_host_fake.h"
#include "dialogs/tests/scripted_owner.h"
#include "platform/user/dialogs/control_messages.h"
#include "shell/actions/action_context.h"

namespace {

using namespace find_dialog_test;

// The message goes straight to the dialog and not through the button, so it arrives even when the
// control is disabled, and no box or radio toggles itself first. SendMessageA returns after the
// dialog has handled it, so the next line of a script sees the result.
void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(id, BN_CLICKED)), static_cast<LPARAM>(GetDlgItem(dialog, id)));
}
// Typing into a combo box: its text set, then the change noticed.
void Type(HWND dialog, int id, const char* text) {
    // Setting a combo box's text from code raises no CBN_EDITCHANGE, so the notice has to follow
    // by hand, and after the text, as the dialog reads the text when it is told.
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(id, CBN_EDITCHANGE)), static_cast<LPARAM>(GetDlgItem(dialog, id)));
}
std::string Text(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

// Each test fills Fake(), queues a script for the dialog by its title, and calls Run, which comes
// back when the command is over. Scripts therefore store what they see in locals, and the checks
// follow Run.
class FindReplaceTest : public scripted_owner::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // A fresh state for each test: the fake is one static object, and texts, histories and
        // counts would otherwise carry over.
        Fake() = FakeSearch{};
        RegisterTextSearchHostServices(&kFakeHost);
    }
    void TearDown() override {
        RegisterTextSearchHostServices(nullptr);
        DialogTest::TearDown();
    }
    WORD Run(WORD layout) {
        ActionContext c{};
        c.commandId = layout;
        c.phase = 1;
        c.source = kSourceMenu;
        return FindReplaceCommand(&c, nullptr);
    }
};

TEST_F(FindReplaceTest, AnEmptyScopeEndsWithItsMessage) {
    const struct {
        SearchWords words;
        const char* message;
    } cases[] = {
        {{0, 0, 1, 0, 0, 0, 0, 0, 0}, "finished searching the page."},
        {{1, 0, 1, 0, 0, 0, 0, 0, 0}, "finished searching the selection."},
        {{0, 1, 1, 0, 0, 0, 0, 0, 0}, "finished searching all pages."},
    };
    // With no texts the fake's begin entry returns 1, so the end message comes before any search
    // and finds stays 0. The first two search words pick the message: selection, all pages, or the
    // page when both are 0.
    for (const auto& k : cases) {
        Fake().words = k.words;
        bool opened = false;
        Queue("Find", [&](HWND d) { opened = d != 0; });
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(kFindLayout), 0);
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find(k.message), std::string::npos) << shown;
        EXPECT_EQ(Fake().finds, 0);
    }
}

// A space, a hyphen, a slash, ^t and ^r make a text multiword, and ^T counts like ^t. The codes
// ^-, ^? and ^^ do not, nor does the byte 0xE9, which must not be taken for a separator when char
// is signed.
TEST(FindReplaceText, MultiwordTexts) {
    const struct {
        const char* text;
        DWORD multiword;
    } cases[] = {{"cat", 0},  {"two words", 1}, {"co^-op", 0}, {"a^tb", 1}, {"a^rb", 1}, {"a^?c", 0},
                 {"^^x", 0},  {"x-y", 1},       {"a/b", 1},    {"^T", 1},   {"", 0},     {"caf\xe9", 0}};
    for (const auto& k : cases) EXPECT_EQ(IsMultiwordText(k.text), k.multiword) << k.text;
}

TEST_F(FindReplaceTest, TheWholeWordsBoxFollowsTheTypedTextAndCodesReplaceTheSelection) {
    Fake().texts = {"one"};
    std::vector<bool> whole;
    std::string afterCode;
    Queue("Find", [&](HWND d) {
        Type(d, 10, "two words");
        whole.push_back(Enabled(d, 29));
        Type(d, 10, "co^-op");
        whole.push_back(Enabled(d, 29));
        // Three letters selected, then Special > Tab Character.
        Type(d, 10, "abcdef");
        // The selection runs from 1 up to but not including 4, so it covers "bcd" of "abcdef"; the
        // code ^t takes its place and leaves "a^tef". That text holds a tab, so the whole-words
        // box is disabled again.
        SendDlgItemMessageA(d, 10, CB_SETEDITSEL, 0, MAKELPARAM(1, 4));
        SendMessageA(d, WM_COMMAND, MAKELPARAM(10, CBN_EDITUPDATE), 0);
        SendMessageA(d, WM_COMMAND, 40, 0);
        afterCode = Text(d, 10);
        whole.push_back(Enabled(d, 29));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(Run(kFindLayout), 0);
    EXPECT_EQ(whole, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(afterCode, "a^tef");
}

TEST_F(FindReplaceTest, ReplaceShowsCloseAndKeepsEachNewTextOnce) {
    Fake().texts = {"cat dog cat", "a cat"};
    std::vector<bool> replaceEnabled;
    std::string cancel;
    Queue("Replace", [&](HWND d) {
        replaceEnabled.push_back(Enabled(d, 8));  // no match yet
        Type(d, 10, "cat");
        Type(d, 12, "cow");
        // Finds "cat" at 0 to 3 of the first text, which is what enables Replace (8).
        Click(d, IDOK);
        replaceEnabled.push_back(Enabled(d, 8));
        Click(d, 8);  // replaces, then finds the next
        cancel = Text(d, IDCANCEL);
        Click(d, 8);
        // The match in "a cat" is passed over by a plain find, so the second text stays as it was.
        Click(d, IDOK);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(Run(kReplaceLayout), 0);
    EXPECT_EQ(replaceEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(cancel, "Close");
    EXPECT_EQ(Fake().texts, (std::vector<std::string>{"cow dog cow", "a cat"}));
    EXPECT_EQ(Fake().lists[0], (std::vector<std::string>{"cat"})) << "searched for three times, kept once";
    EXPECT_EQ(Fake().lists[1], (std::vector<std::string>{"cow"}));
}

// The replacement is typed as "^^" and reaches the texts as a single "^", while the history keeps
// it as typed. Two walks are begun in all, so the click with an empty Find What began none.
TEST_F(FindReplaceTest, ReplaceAllRunsItsOwnWalkAndAnEmptyTextOnlyEnds) {
    Fake().texts = {"cat dog cat", "a cat"};
    std::string shown;
    std::string cancel;
    Queue("Replace", [&](HWND d) {
        testing::internal::CaptureStderr();
        Click(d, 9);  // nothing typed: only the message
        shown = testing::internal::GetCapturedStderr();
        cancel = Text(d, IDCANCEL);
        Type(d, 10, "cat");
        Type(d, 12, "^^");
        Click(d, 9);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(Run(kReplaceLayout), 0);
    EXPECT_NE(shown.find("finished searching the page."), std::string::npos) << shown;
    EXPECT_EQ(cancel, "Close");
    EXPECT_EQ(Fake().texts, (std::vector<std::string>{"^ dog ^", "a ^"}));
    EXPECT_EQ(Fake().begun, 2) << "the dialog's walk and Replace All's";
    EXPECT_EQ(Fake().lists[1], (std::vector<std::string>{"^^"})) << "an empty Find What keeps nothing";
}

TEST_F(FindReplaceTest, TheHistoryIsOfferedAndTheScopeWritten) {
    Fake().texts = {"x"};
    Fake().lists[0] = {"zebra", "apple"};
    // Set before Run, since the dialog takes its boxes from the saved words when it opens.
    Fake().words.matchCase = 1;
    std::string first;
    UINT caseBox = 0, pageRadio = 0;
    Queue("Find", [&](HWND d) {
        first = Text(d, 10);
        caseBox = IsDlgButtonChecked(d, 28);
        pageRadio = IsDlgButtonChecked(d, 21);
        Click(d, 22);  // all pages: the walk begins again
        Click(d, 29);
        // Leaving by IDCANCEL does not undo the settings: all pages and whole words are still in
        // the fake's words afterwards. The count of two walks shows that the whole-words box,
        // unlike the scope, begins no new one.
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(Run(kFindLayout), 0);
    EXPECT_EQ(first, "apple") << "sorted";
    EXPECT_EQ(caseBox, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(pageRadio, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(Fake().words.allPages, 1u);
    EXPECT_EQ(Fake().words.selectionOnly, 0u);
    EXPECT_EQ(Fake().words.wholeWords, 1u);
    EXPECT_EQ(Fake().begun, 2);
}

}  // namespace
