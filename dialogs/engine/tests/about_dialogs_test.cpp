// The About box and the Welcome dialog run headless with scripted input;
// the dialogs module's 3-D controls and command table; the dialog command
// pattern's outcomes.
#include "dialogs/engine/about_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/dialogs_module.h"
#include "dialogs/engine/formatter_metrics.h"
#include "dialogs/tests/fixed_metrics.h"
#include "dialogs/tests/scripted_owner.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"
#include "platform/registry/registry.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/commands/startup_commands.h"

namespace {

// The base fixture supplies the scripted input; this one adds a context with phase 1 and source 1,
// the values with which the commands below carry out their work. Tests change these fields to ask
// for something else.
class About : public scripted_owner::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        context.phase = 1;
        context.source = 1;
    }
    // The script is matched to a dialog by its title and must be queued before the command that
    // opens the dialog, because that command returns after the dialog has closed.
    void Script(const char* title, std::function<void(HWND)> script) { Queue(title, std::move(script)); }
    ActionContext context{};
};

// The path must be absolute and name an existing file: a bare "msinfo32.exe" disables the button
// just as an empty path does.
TEST_F(About, SystemInfoIsEnabledOnlyForAnExistingProgram) {
    struct Case {
        const char* path;
        bool enabled;
    } cases[] = {{"", false}, {"msinfo32.exe", false}, {"/no/such/msinfo", false}, {"/bin/true", true}};
    for (const Case& c : cases) {
        scripted_owner::SetSystemInfoPath(c.path);
        // Starting from the opposite of the expected value makes a script that never ran fail the
        // comparison instead of passing by chance.
        bool enabled = !c.enabled, shown = false;
        std::string note;
        Script("About Plexa", [&](HWND dialog) {
            ASSERT_NE(dialog, 0u);
            shown = true;
            enabled = IsWindowEnabled(GetDlgItem(dialog, kSystemInfoButton));
            char text[8] = {};
            GetDlgItemTextA(dialog, kVersionNoteStatic, text, sizeof text);
            note = text;
            // The script has to close the dialog itself, or the modal run inside AboutCommand
            // would go on.
            SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(AboutCommand(&context, nullptr), 0);
        EXPECT_TRUE(shown) << c.path;
        EXPECT_EQ(enabled, c.enabled) << c.path;
        EXPECT_EQ(note, " ");
    }
    // The path is shared with the other tests, so it is emptied again.
    scripted_owner::SetSystemInfoPath("");
}

// The registry's Path first; without it the WIN.INI entry the program's
// strings name.
TEST_F(About, TheSystemInfoProgramComesFromTheRegistryElseWinIni) {
    // A key left by an earlier test would win over the WIN.INI entry and spoil the first cases.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSInfo");
    struct Case {
        const char* registry;  // null: no key
        const char* winIni;    // null: no entry
        const char* found;
    } cases[] = {
        {nullptr, nullptr, ""},
        {nullptr, "/bin/true", "/bin/true"},
        {"/bin/false", "/bin/true", "/bin/false"},
        {nullptr, "msinfo32.exe", ""},  // only an absolute path counts
    };
    for (const Case& c : cases) {
        if (c.registry) scripted_owner::SetSystemInfoPath(c.registry);
        else RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSInfo");
        // A null value deletes the entry, so each row starts without the entry of the row before.
        WriteProfileStringA("Microsoft System Info", "MSINFO", c.winIni);
        // In the third row both places name a program and the registry's /bin/false wins; in the
        // last, the entry is found but is not an absolute path, so the result is empty.
        EXPECT_EQ(FindSystemInfoProgram(), c.found) << (c.registry ? c.registry : "-") << " " << (c.winIni ? c.winIni : "-");
    }
    WriteProfileStringA("Microsoft System Info", "MSINFO", nullptr);
    scripted_owner::SetSystemInfoPath("");
}

TEST_F(About, AnEditionLibraryWithoutTheLayoutShowsTheProgramsOwn) {
    // A made-up handle stands for a loaded library in which the layout lookup finds nothing, which
    // forces the fall-back to the program's module.
    rsvd_appcb.EditionLibrary = static_cast<HMODULE>(0x7FFF0001);  // holds no layouts
    bool shown = false;
    Script("About Plexa", [&](HWND dialog) {
        shown = dialog != 0;
        // The script may be called with no dialog, so the handle is tested before it is used.
        if (dialog) EndDialog(dialog, 1);
    });
    EXPECT_EQ(AboutCommand(&context, nullptr), 0);
    EXPECT_TRUE(shown);
    PhaseStateRecord state{};
    // In phase 9 the command reports its state in the record instead of opening the box; no script
    // is queued for this call.
    context.phase = 9;
    EXPECT_EQ(AboutCommand(&context, &state), 0);
    EXPECT_EQ(state.state & kStateEnabled, kStateEnabled);
}

// Pressing OK starts the tour program and leaves the dialog open, so the script can go on to read
// the changed second button.
TEST_F(About, AfterTheTourTheSecondButtonContinuesAndEnterCloses) {
    QuickTourRequest request{};
    request.size = sizeof request;
    request.one = 1;
    std::strcpy(request.path, "/bin/true");
    std::string second;
    bool isDefault = false;
    Script("Welcome To Plexa", [&](HWND dialog) {
        ASSERT_NE(dialog, 0u);
        SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        char text[32] = {};
        GetDlgItemTextA(dialog, IDCANCEL, text, sizeof text);
        second = text;
        // The style's type bits tell whether the button has become the default one, which is what
        // Enter presses.
        isDefault = (GetWindowLongA(GetDlgItem(dialog, IDCANCEL), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        // The key is not posted but handed straight to the dialog's keyboard handling, which turns
        // Enter into a press of the default button.
        MSG enter{GetDlgItem(dialog, IDCANCEL), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
        IsDialogMessageA(dialog, &enter);
    });
    EXPECT_EQ(QuickTourCommand(&context, &request), 0);
    EXPECT_EQ(second, "Continue");
    EXPECT_TRUE(isDefault);
    // The script never calls EndDialog here, so a window that is gone shows that Enter closed it.
    EXPECT_EQ(FindWindowA(nullptr, "Welcome To Plexa"), 0u);
    // Without a tutorial program the offer is disabled.
    std::strcpy(request.path, "/no/such/tour");
    // It starts as true so that the check fails if the script does not run.
    bool enabled = true;
    Script("Welcome To Plexa", [&](HWND dialog) {
        enabled = IsWindowEnabled(GetDlgItem(dialog, IDOK));
        EndDialog(dialog, 1);
    });
    QuickTourCommand(&context, &request);
    EXPECT_FALSE(enabled);
}

// Loading is tried when the platform is 'n' and Dialog3D is set; either condition missing skips
// it.
TEST_F(About, TheModuleSkipsTheThreeDControlsAndRegistersItsCommands) {
    struct Case {
        char platform;
        DWORD dialog3d;
        bool tried;
    } cases[] = {{'n', 1, true}, {'n', 0, false}, {'x', 1, false}};
    HandlerNode* node = CreateDialogsModule(0);
    ASSERT_NE(node, nullptr);
    for (const Case& c : cases) {
        rsvd_appcb.PlatformKind = c.platform;
        rsvd_appcb.Dialog3D = c.dialog3d;
        MessageRecord record{};
        record.id = kMsgStartupAfterModules;
        // The same module node gets the start-up message once per case. The second case expects
        // false after a first that gave true, so the flag must tell of the latest message.
        WalkHandlerChain(node, &record, nullptr);
        EXPECT_EQ(WasCtl3dLoadTried(), c.tried) << c.platform << c.dialog3d;
        EXPECT_FALSE(IsCtl3dLoaded());  // no such library: dialogs run without it
    }
    int count = 0;
    const CommandTableRecord* table = DialogCommandTable(&count);
    EXPECT_EQ(count, 83);
    EXPECT_EQ(table[0].id, 1001);
    // With 83 records the last index is 82; adding a command means changing the count and perhaps
    // these end ids.
    EXPECT_EQ(table[82].id, 1536);
}

// The applying command of the pattern: fills, applies, counts.
int g_applied = 0;
// Phases other than 1 are passed over, so the counter tells how often the command really applied.
WORD Apply(ActionContext* context, void*) {
    if (context->phase == 1) ++g_applied;
    return 0;
}

// The four launches separate a failure, a cancel, an acceptance and a repeat, with g_applied
// telling whether command 1315 ran after each.
TEST_F(About, ADialogThatCannotBeShownFailsItsCommand) {
    InitCommandTable();
    const CommandTableRecord apply[] = {{1315, Apply}};
    RegisterCommandTable(apply, 1);
    g_applied = 0;
    // 4999: no such layout.
    EXPECT_EQ(LaunchDialogCommand(&context, nullptr, {4999, nullptr, 1315}), kErrDialogNotShown);
    EXPECT_EQ(g_applied, 0);
    // Headless without a user: cancelled, nothing done.
    testing::internal::CaptureStderr();
    // The return value is 0 as for a success; the cancel shows in resultFlags.
    EXPECT_EQ(LaunchDialogCommand(&context, nullptr, {kAboutLayout, nullptr, 1315}), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(context.resultFlags & kResultNothingDone, kResultNothingDone);
    EXPECT_EQ(g_applied, 0);
    // OK applies; a repeat applies without the dialog.
    Script("About Plexa", [](HWND dialog) { EndDialog(dialog, 1); });
    EXPECT_EQ(LaunchDialogCommand(&context, nullptr, {kAboutLayout, nullptr, 1315}), 0);
    EXPECT_EQ(g_applied, 1);
    // Source 6 marks a repeat. No script is queued for it, so a dialog opened here would be
    // cancelled and the count would stay at 1.
    context.source = 6;
    EXPECT_EQ(LaunchDialogCommand(&context, nullptr, {kAboutLayout, nullptr, 1315}), 0);
    EXPECT_EQ(g_applied, 2);
}

}  // namespace
