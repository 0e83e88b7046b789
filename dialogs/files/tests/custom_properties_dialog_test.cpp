// The Custom Properties dialog: its markup written at run time with labels
// quoted so they show as written, the rows shown, a typed value added to a
// variable list and the values stored on OK.
#include "dialogs/files/custom_properties_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/tests/format_dialog_fixture.h"
#include "platform/user/dialogs/control_messages.h"
#include "shell/commands/command_table.h"

namespace {

using namespace format_dialog_test;

// The fixture adds nothing of its own. A test queues a callback under the dialog's title and then
// runs the dialog; the callback works the controls while the dialog is up and ends it with OK or
// Cancel. What it reads goes into captured locals, which are checked after the run, when the
// controls are gone.
class CustomProperties : public FormatDialogTest {};

// Typed as keys do, over the whole text (so the field is modified).
void Keys(HWND dialog, int id, const std::string& text) {
    HWND field = GetDlgItem(dialog, id);
    SetFocus(field);
    // With the whole text selected the first character replaces it. An empty text would send no
    // character and so leave the old value in place.
    SendMessageA(field, EM_SETSEL, 0, -1);
    // The cast to BYTE keeps a character above 0x7F from being sign-extended into a huge WPARAM.
    for (char ch : text) SendMessageA(field, WM_CHAR, static_cast<BYTE>(ch), 0);
}

// The name is the same for every row made here, so tests tell rows apart by label and position.
CustomPropertyRow Row(const char* label, int type, const char* value = "") {
    CustomPropertyRow r;
    r.name = "Prop";
    r.label = label;
    r.type = type;
    r.value = value;
    return r;
}

// A run of special characters goes into one pair of quotes, and a quote inside the pair is
// doubled. So a single quote mark becomes four: the opening one, the doubled one and the closing
// one. Two backslashes and a quote become six characters, as the run is not split.
TEST_F(CustomProperties, LabelsAreQuotedSoNothingInThemIsMarkup) {
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"Plain", "Plain"},
        {"Say \"hi\"", "Say \"\"\"\"hi\"\"\"\""},
        {"C:\\dir", "C:\"\\\"dir"},
        {"Two\r\nLines", "Two\"\r\n\"Lines"},
        {"Tab\there\x01", "Tab\"\t\"here\"\x01\""},
        {"\\\\\"", "\"\\\\\"\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteMarkupText(c.text), c.quoted) << c.text;
}

TEST_F(CustomProperties, TheDialogShowsTwentyRowsWithTheirLabelsAsWritten) {
    CustomPropertiesRecord record;
    EXPECT_EQ(RunCustomPropertiesDialog(&record), kErrNoCustomProperties);
    // Row i has its label at control 100 + i and its value at 200 + i. With 25 rows and room for
    // twenty, 219 is the last value field and 220 must not exist.
    for (int i = 0; i < 25; ++i) record.rows.push_back(Row(("Row " + std::to_string(i)).c_str(), kPropertyString));
    record.rows[1].label = "Size \"A\" \\B";
    record.rows[2].label = "Line\rBreak\\#7e";
    record.rows[3].label = "";
    record.rows[3].name = "Named";
    // Each flag starts as the opposite of what is expected, so a callback that never ran fails the
    // test.
    bool last = false, beyond = true, seventh = true;
    std::string quoted, broken, named;
    Queue("Custom Properties", [&](HWND d) {
        last = GetDlgItem(d, 219) != 0;
        beyond = GetDlgItem(d, 220) != 0;
        seventh = GetDlgItem(d, 7) != 0;  // a label's "#7e" makes no control
        quoted = Text(d, 101);
        broken = Text(d, 102);
        named = Text(d, 103);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(RunCustomPropertiesDialog(&record), kErrUserCancelled);
    EXPECT_TRUE(last);
    EXPECT_FALSE(beyond);
    EXPECT_FALSE(seventh);
    EXPECT_EQ(quoted, "Size \"A\" \\B:");
    // How the line break reads back is left open: only the start of the label and the part after
    // the break are checked, the latter with the colon the dialog adds.
    EXPECT_NE(broken.find("Break\\#7e:"), std::string::npos) << broken;
    EXPECT_EQ(broken.find("Line"), 0u) << broken;
    EXPECT_EQ(named, "Named:");
}

TEST_F(CustomProperties, OkStoresWhatChangedAndATypedValueJoinsAVariableList) {
    CustomPropertiesRecord record;
    record.rows = {Row("Name", kPropertyString, "Pump"), Row("Kind", kPropertyVariableList),
                   Row("Cost", kPropertyNumber, "12"), Row("Left", kPropertyString, "same")};
    record.rows[1].items = {"Centrifugal", "Piston"};
    record.rows[1].index = 0;
    record.rows[1].prompt = "The pump's kind";
    std::string prompt;
    bool stayed = false;
    testing::internal::CaptureStderr();
    Queue("Custom Properties", [&](HWND d) {
        Keys(d, 200, "Main pump");
        HWND kind = GetDlgItem(d, 201);
        SetFocus(kind);
        // The focus, edit and focus-lost notifications are sent by hand, in the order a user's
        // typing would cause them. The low word is the control and the high word the notification.
        SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(201, CBN_SETFOCUS)), static_cast<LPARAM>(kind));
        prompt = Text(d, 10);
        SetWindowTextA(kind, "Rotary");
        SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(201, CBN_EDITCHANGE)), static_cast<LPARAM>(kind));
        SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(201, CBN_KILLFOCUS)), static_cast<LPARAM>(kind));
        Keys(d, 202, "12 +");  // not a number
        Click(d, IDOK);
        // The refused number must leave the dialog open, or the second entry below would have no
        // field to go to.
        stayed = !IsDialogEnded(d, nullptr);
        Keys(d, 202, "12 + 3");
        Click(d, IDOK);
    });
    EXPECT_EQ(RunCustomPropertiesDialog(&record), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(prompt, "The pump's kind");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(record.rows[0].value, "Main pump");
    EXPECT_TRUE(record.rows[0].changed);
    EXPECT_EQ(record.rows[1].items, (std::vector<std::string>{"Centrifugal", "Piston", "Rotary"}));
    // The typed value is appended after the two given ones, so its position from 0 is 2.
    EXPECT_EQ(record.rows[1].index, 2);
    // The expression is stored as typed and not as its result, 15.
    EXPECT_EQ(record.rows[2].value, "12 + 3");
    EXPECT_FALSE(record.rows[3].changed);
}

int g_actionRuns = 0;
// The functions in the table below stand at namespace scope and cannot capture, so the stored
// value reaches the test through a global.
std::string g_stored;
WORD FakeAction(ActionContext* context, void*) {
    // Calls in other phases are not counted, so one completed command adds exactly one.
    if (context->phase == 1) ++g_actionRuns;
    return 0;
}
const CustomPropertyServices kRows = {
    [](ActionContext*, void*, int, CustomPropertiesRecord* out) -> ErrorCode {
        out->rows = {Row("Cost", kPropertyString, "12")};
        return 0;
    },
    [](ActionContext*, const CustomPropertiesRecord& items, void*) {
        g_stored = items.rows[0].value;
        return true;
    },
};

TEST_F(CustomProperties, TheCommandRunsTheDialogOnTheSelectionsRows) {
    SetCommandHandler(kCmdCustomPropertyAction, FakeAction);
    g_actionRuns = 0;
    // Nothing to edit: 1312 says so, 1479 (after a drop) keeps quiet.
    for (WORD command : {kCmdCustomProperties, kCmdCustomPropertiesOfDrop}) {
        // Each round works on a fresh copy of the context, so the result flags of the first
        // command cannot satisfy the check of the second.
        ActionContext c = context;
        c.commandId = command;
        testing::internal::CaptureStderr();
        EXPECT_EQ(CustomPropertiesCommand(&c, nullptr), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        // The two sides must agree: the message is found for 1312 and is missing for 1479.
        EXPECT_EQ(said.find("No custom properties exist.") != std::string::npos, command == kCmdCustomProperties);
        EXPECT_EQ(c.resultFlags & kResultNothingDone, kResultNothingDone);
    }
    EXPECT_EQ(g_actionRuns, 0);

    RegisterCustomPropertyServices(&kRows);
    ActionContext c = context;
    c.commandId = kCmdCustomProperties;
    Queue("Custom Properties", [](HWND d) {
        Keys(d, 200, "15");
        Click(d, IDOK);
    });
    EXPECT_EQ(CustomPropertiesCommand(&c, nullptr), 0);
    EXPECT_EQ(g_stored, "15");
    EXPECT_EQ(g_actionRuns, 1);

    // A dialog that cannot be shown (every template of the runner's cache in
    // use) fails the command and stores nothing: no cancel, no OK.
    DialogTemplateInfo held[kDialogCacheSize];
    for (DialogTemplateInfo& h : held) ASSERT_EQ(GetDialogTemplate(rsvd_appcb.ResourceModule, "\\DHeld\\#1BOK\n", &h), 0);
    // Cleared because the run above left "15" here, which would hide whether the failed command
    // stored anything.
    g_stored.clear();
    c = context;
    c.commandId = kCmdCustomProperties;
    EXPECT_EQ(CustomPropertiesCommand(&c, nullptr), kErrDialogNotShown);
    for (DialogTemplateInfo& h : held) ReleaseDialogTemplate(h.cacheIndex);
    EXPECT_EQ(g_stored, "");
    EXPECT_EQ(g_actionRuns, 1);
    // The registration outlives the test, so it is taken back for the tests that follow.
    RegisterCustomPropertyServices(nullptr);
}

}  // namespace
