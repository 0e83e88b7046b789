// The Notes Field dialog, headless with scripted input, over a fake of the
// document window's links and of the three link commands.
#include "dialogs/fields/notes_field_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/tests/format_dialog_fixture.h"
#include "platform/kernel/handles.h"
#include "platform/user/dialogs/control_messages.h"

namespace {

using namespace format_dialog_test;

// Keeps the document's links in one shared object that the service table enumerates and the link
// commands work on. A script edits a link and clicks Add or OK, the dialog issues a command, and
// FakeLinkCommand logs its parameter record; an Add in the do phase also appends the link, so the
// dialog's next enumeration finds it. The tests then check the logged records. SetUp empties the
// shared object, so a test puts its links in after that and before Run.
struct FakeLinks {
    std::vector<NotesFieldLinkParams> links;
    size_t next = 0;
    std::vector<std::pair<WORD, NotesFieldLinkParams>> commands;
};
FakeLinks& Links() {
    static FakeLinks f;
    return f;
}
// A made-up address that is never dereferenced: the fake entries ignore the enumerator they are
// given and use Links() instead.
NotesFieldEnumerator* const kEnumerator = reinterpret_cast<NotesFieldEnumerator*>(0x4000);

// The order of the entries counts: the form's fields (null here), then open, restart, next, read
// by id and close. Restart has to reset the shared position, or a second pass would begin where
// the first one stopped.
const NotesLinkServices kNotes = {
    nullptr,
    [](ActionContext*) { return kEnumerator; },
    [](NotesFieldEnumerator*) { Links().next = 0; },
    [](NotesFieldEnumerator*, WORD* id, std::string* name) {
        // False ends the enumeration and leaves the id and the name untouched.
        if (Links().next >= Links().links.size()) return false;
        const NotesFieldLinkParams& l = Links().links[Links().next++];
        *id = l.fieldId;
        *name = l.name;
        return true;
    },
    [](NotesFieldEnumerator*, WORD id, NotesFieldLinkParams* out) -> ErrorCode {
        // An unknown id leaves the output as it was and still gives 0.
        for (const NotesFieldLinkParams& l : Links().links)
            if (l.fieldId == id) *out = l;
        return 0;
    },
    [](NotesFieldEnumerator*) {},
};

WORD FakeLinkCommand(ActionContext* context, void* parameter) {
    const auto* r = static_cast<const NotesFieldLinkParams*>(parameter);
    // Logged before the phase is looked at, so the counts in the tests cover calls in any phase.
    // Delete and Change are logged and have no other effect.
    Links().commands.emplace_back(context->commandId, *r);
    if (context->commandId == kCmdAddNotesLink && context->phase == kPhaseDo) {
        NotesFieldLinkParams added = *r;
        // Starts at 100 to stay apart from the ids the tests use: with links 7 and 8 present the
        // new one gets 102.
        added.fieldId = static_cast<WORD>(100 + Links().links.size());
        Links().links.push_back(added);
    }
    return 0;
}

NotesFieldLinkParams Link(WORD id, const char* name, WORD type, WORD read, WORD write) {
    NotesFieldLinkParams l{};
    // The record is zeroed above, so the name keeps its closing NUL even when strncpy fills the
    // other bytes.
    l.size = sizeof l;
    l.fieldId = id;
    std::strncpy(l.name, name, sizeof l.name - 1);
    l.dataType = type;
    l.read = read;
    l.write = write;
    l.valueKind = type == kNotesNumber ? 70 : 231;  // millimeters
    return l;
}

class NotesFieldDialog : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        RegisterNotesLinkServices(&kNotes);
        // One handler serves all three commands and tells them apart by the context's commandId.
        for (WORD c : {kCmdAddNotesLink, kCmdDeleteNotesLink, kCmdChangeNotesLink}) SetCommandHandler(c, FakeLinkCommand);
        Links() = {};
        // 300 is the one shape id the first test may enter; 299 has no sheet and is refused.
        MakeSheet(store, 300);
        context.targetRecord[0] = AddressToHandle32(store);  // the page
    }
    void TearDown() override {
        // The handle refers to the store, so it goes before the base fixture is torn down.
        ReleaseHandle32(context.targetRecord[0]);
        RegisterNotesLinkServices(nullptr);
        FormatDialogTest::TearDown();
    }
    WORD Run() {
        NotesFieldLinkParams record{};
        record.size = sizeof record;
        context.commandId = kCmdNotesFieldDialog;
        // Goes through the command and not the dialog procedure, so Cancel also returns 0 and
        // shows only as kResultNothingDone in the context.
        const WORD e = NotesFieldDialogCommand(&context, &record);
        result = record;
        return e;
    }
    // Runs the dialog's OK and tells the message it showed ("" when it closed).
    static std::string OkSays(HWND d) {
        testing::internal::CaptureStderr();
        Click(d, IDOK);
        const std::string said = testing::internal::GetCapturedStderr();
        // Also empty if the dialog stays open without a message, which is why a script still
        // checks IsDialogEnded afterwards.
        return IsDialogEnded(d, nullptr) ? "" : said;
    }
    NotesFieldLinkParams result{};
};

TEST_F(NotesFieldDialog, WithoutLinksItOpensOnAddAndAsksForTheDirectionAndTheShape) {
    Queue("Lotus Notes Field", [](HWND d) {
        EXPECT_EQ(SendDlgItemMessageA(d, 11, CB_GETCOUNT, 0, 0), 0);
        EXPECT_EQ(IsDlgButtonChecked(d, 12), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(d, 14), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(Text(d, 3), "&Add");
        EXPECT_FALSE(Enabled(d, 4));
        EXPECT_NE(OkSays(d).find("You must name the field."), std::string::npos);
        Type(d, 11, "Owner");
        // 12 starts out checked, so this click clears it and leaves neither direction chosen.
        Click(d, 12);
        EXPECT_NE(OkSays(d).find("read the field from Lotus Notes or write"), std::string::npos);
        // Text written to Notes needs the id of a shape of the page.
        Click(d, 13);
        EXPECT_TRUE(Enabled(d, 18)) << "the shape texts";
        EXPECT_EQ(Text(d, 17), "&Shape Field:");
        Choose(d, 18, 2);  // Data 1
        Type(d, 20, "299");
        EXPECT_NE(OkSays(d).find("You must enter an ID for a shape"), std::string::npos);
        Type(d, 20, "300");
        EXPECT_EQ(OkSays(d), "");
        if (!IsDialogEnded(d, nullptr)) Click(d, IDCANCEL);
    });
    ASSERT_EQ(Run(), 0);
    // The refused OK clicks must not have issued a command.
    ASSERT_EQ(Links().commands.size(), 1u);
    const auto& [command, r] = Links().commands[0];
    EXPECT_EQ(command, kCmdAddNotesLink);
    EXPECT_STREQ(r.name, "Owner");
    EXPECT_EQ(WORD{r.read}, 0);
    EXPECT_EQ(WORD{r.write}, 1);
    EXPECT_EQ(r.valueKind, kNotesTextKind);
    EXPECT_EQ(WORD{r.shapeField}, 2);
    // The shape's id fills the first two bytes, high byte first: 1 * 256 + 44 = 300.
    EXPECT_EQ(r.formula[0], 1);
    EXPECT_EQ(r.formula[1], 44);
}

TEST_F(NotesFieldDialog, ExistingLinksChangeAndANewNameAddsWithTheFormula) {
    Links().links = {Link(7, "Cost", kNotesNumber, 1, 0), Link(8, "Due", kNotesTime, 1, 0)};
    Queue("Lotus Notes Field", [](HWND d) {
        EXPECT_EQ(Text(d, 3), "Ch&ange");
        EXPECT_TRUE(Enabled(d, 4));
        EXPECT_EQ(Text(d, 17), "&Units:");
        EXPECT_EQ(SendDlgItemMessageA(d, 18, CB_GETCURSEL, 0, 0), 6) << "millimeters";
        // A new name is added; Delete waits for an existing one.
        Type(d, 11, "Price");
        // Sent by hand as the notification that a user's typing causes; on it the dialog compares
        // the name with the existing links.
        SendMessageA(d, WM_COMMAND, MAKELPARAM(11, CBN_EDITCHANGE), static_cast<LPARAM>(GetDlgItem(d, 11)));
        EXPECT_EQ(Text(d, 3), "&Add");
        EXPECT_FALSE(Enabled(d, 4));
        Click(d, 13);
        Type(d, 20, "=2*3");
        Click(d, 3);
        // Added and selected again, shown as a link to change.
        EXPECT_EQ(SendDlgItemMessageA(d, 11, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(Text(d, 11), "Price");
        EXPECT_EQ(Text(d, 3), "Ch&ange");
        EXPECT_EQ(Text(d, 20), "=2*3");
        // A formula that fails keeps the dialog.
        Type(d, 20, "=1/0");
        EXPECT_NE(OkSays(d).find("Error in formula."), std::string::npos);
        Click(d, IDCANCEL);
    });
    ASSERT_EQ(Run(), 0);
    EXPECT_NE(context.resultFlags & kResultNothingDone, 0u);
    // Add took effect when it was clicked, so the later Cancel does not undo it, and the refused
    // OK adds no command.
    ASSERT_EQ(Links().commands.size(), 1u);
    const auto& [command, r] = Links().commands[0];
    EXPECT_EQ(command, kCmdAddNotesLink);
    // Type and unit carry over from Cost, which was shown when the new name was typed.
    EXPECT_EQ(WORD{r.dataType}, kNotesNumber);
    EXPECT_EQ(r.valueKind, 70);
    EXPECT_NE(r.formula[0], 0);
}

}  // namespace
