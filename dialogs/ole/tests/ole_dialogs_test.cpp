// The Links and Convert commands over a fake of the OLE objects, headless.
// The OLE library's own dialogs are not there yet: the common-dialog
// routine fails them, which the commands take as a cancel.
#include "dialogs/ole/ole_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/tests/scripted_owner.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"

namespace {

// What the fake services should answer, and a log of the calls they received, so that the tests
// can check order as well as number.
struct FakeOle {
    bool hasLinks = false;
    bool inherited = false;
    std::vector<std::string> calls;
    std::vector<WORD> convertPhases;
};
FakeOle& Ole() {
    static FakeOle f;
    return f;
}
// Made-up distinct addresses that serve as identities; the fakes never read through them.
IOleUILinkContainerA* const kContainer = reinterpret_cast<IOleUILinkContainerA*>(0x1000);
OleObjectSite* const kShared = reinterpret_cast<OleObjectSite*>(0x2000);
OleObjectSite* const kLocal = reinterpret_cast<OleObjectSite*>(0x3000);

// The entries are matched to the members of OleDialogServices by position, so a change of order
// there has to be repeated here.
const OleDialogServices kFake = {
    [](ActionContext*, IOleUILinkContainerA** c) -> ErrorCode {
        *c = Ole().hasLinks ? kContainer : nullptr;
        return 0;
    },
    [](IOleUILinkContainerA*, bool on) {
        Ole().calls.push_back(on ? "flag on" : "flag off");
        // Checks that RunLinksDialog raises its own flag before it tells the container's service.
        if (on) {
            EXPECT_TRUE(IsLinksDialogRunning());
        }
    },
    [](IOleUILinkContainerA*) { Ole().calls.push_back("release container"); },
    [](ActionContext*, OleObjectSite** site, bool* inherited) -> ErrorCode {
        *site = kShared;
        *inherited = Ole().inherited;
        return 0;
    },
    [](ActionContext*, OleObjectSite** site) -> ErrorCode {
        Ole().calls.push_back("local copy");
        *site = kLocal;
        return 0;
    },
    [](OleObjectSite* site, ConvertSource* out) -> ErrorCode {
        Ole().calls.push_back(site == kLocal ? "describe local" : "describe shared");
        out->userType = "Sketch";
        return 0;
    },
    [](OleObjectSite* site) { Ole().calls.push_back(site == kLocal ? "release local" : "release shared"); },
};

// Stands in for both 1440 and 1302, so convertPhases also collects calls from the Links command.
// It notes the context's phase, not the phase argument of the call.
WORD FakeConvert(ActionContext* context, void*) {
    Ole().convertPhases.push_back(context->phase);
    return 0;
}

class OleDialogs : public scripted_owner::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        InitCommandTable();
        SetCommandHandler(kCmdConvert, FakeConvert);
        SetCommandHandler(kCmdLinks, FakeConvert);
        RegisterOleDialogServices(&kFake);
        // The fake is a static that outlives a single test, so its switches and log are cleared
        // for each one.
        Ole() = {};
        context.phase = kPhaseDo;
        context.source = kSourceMenu;
    }
    void TearDown() override {
        // Takes the fake table out again, so that a later test does not run on it by accident.
        RegisterOleDialogServices(nullptr);
        DialogTest::TearDown();
    }
    using Calls = std::vector<std::string>;
    ActionContext context{};
};

TEST_F(OleDialogs, LinksWithoutLinksSaysSoAndWithLinksHoldsTheContainerForTheDialog) {
    context.commandId = kCmdLinksDialog;
    testing::internal::CaptureStderr();
    EXPECT_EQ(LinksDialogCommand(&context, nullptr), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("There are no OLE links in this document."), std::string::npos);
    EXPECT_NE(context.resultFlags & kResultNothingDone, 0u);
    // Without a container there is nothing to flag or release, so the log stays empty.
    EXPECT_TRUE(Ole().calls.empty());
    // The Edit Links dialog fails until the OLE library's dialogs come: a cancel.
    context.resultFlags = 0;
    Ole().hasLinks = true;
    EXPECT_EQ(LinksDialogCommand(&context, nullptr), 0);
    EXPECT_NE(context.resultFlags & kResultNothingDone, 0u);
    // The release comes last: the container is held for the whole run, even though the dialog
    // fails.
    EXPECT_EQ(Ole().calls, (Calls{"flag on", "flag off", "release container"}));
    EXPECT_FALSE(IsLinksDialogRunning());
    // Other phases go to 1302.
    context.phase = kPhaseUndo;
    EXPECT_EQ(LinksDialogCommand(&context, nullptr), 0);
    // The command passes 0 on, yet the handler sees kPhaseUndo, because it works from the context.
    EXPECT_EQ(Ole().convertPhases, std::vector<WORD>{kPhaseUndo});
}

TEST_F(OleDialogs, ConvertOnInheritedDataAsksFirstAndCancelLeavesTheShape) {
    context.commandId = kCmdConvertDialog;
    ConvertRecord record{};
    record.size = sizeof record;
    Ole().inherited = true;
    // Answers the question about inherited data in place of a user.
    SetAlertResponse(IDCANCEL);
    EXPECT_EQ(RunConvertDialog(&context, &record), 0);
    EXPECT_NE(context.resultFlags & kResultNothingDone, 0u);
    // The object is released without being described or copied, which shows that the refusal ends
    // the command before the dialog is prepared.
    EXPECT_EQ(Ole().calls, (Calls{"release shared"}));
    // OK makes the shape's own copy and shows that; the dialog's failure is a cancel.
    Ole().calls.clear();
    context.resultFlags = 0;
    SetAlertResponse(IDOK);
    EXPECT_EQ(RunConvertDialog(&context, &record), 0);
    EXPECT_NE(context.resultFlags & kResultNothingDone, 0u);
    // MakeLocalObject replaced the site, so describing and releasing both concern the local copy,
    // and the shared object is not released by the command.
    EXPECT_EQ(Ole().calls, (Calls{"local copy", "describe local", "release local"}));
    EXPECT_TRUE(Ole().convertPhases.empty());
    // A repeat and the other phases go to 1440 in their own phase.
    for (WORD phase : {kPhaseDo, kPhaseUndo}) {
        context.phase = phase;
        // Only kPhaseDo needs the repeat source to skip the dialog; undo skips it from a menu too.
        context.source = phase == kPhaseDo ? kSourceRepeat : kSourceMenu;
        EXPECT_EQ(RunConvertDialog(&context, &record), 0);
    }
    EXPECT_EQ(Ole().convertPhases, (std::vector<WORD>{kPhaseDo, kPhaseUndo}));
}

}  // namespace
