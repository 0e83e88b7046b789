// Snap & Glue, Custom Fit, Toolbars and Select Special over fakes of the
// commands they fill and apply (1352, 1537, 1501, 1300); Run Add-on over
// fake add-ons.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "dialogs/tests/format_dialog_fixture.h"
#include "dialogs/view/custom_fit_dialog.h"
#include "dialogs/view/run_addon_dialog.h"
#include "dialogs/view/select_by_type_dialog.h"
#include "dialogs/view/snap_glue_dialog.h"
#include "dialogs/view/toolbars_dialog.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "ui/list_helpers.h"

namespace {

using namespace format_dialog_test;

// Kept as plain bytes so that one fake can serve commands whose records differ in type and size.
std::vector<BYTE> g_filled;
std::vector<std::vector<BYTE>> g_applied;
// Each record size gives its own handler function. The operand phase copies Size bytes out of
// g_filled, so Fill must have stored a record of that size before a dialog asks for it.
template <size_t Size>
WORD FakeApply(ActionContext* context, void* parameter) {
    auto* p = static_cast<BYTE*>(parameter);
    if (context->phase == kPhaseOperand) std::memcpy(p, g_filled.data(), Size);
    if (context->phase == kPhaseDo) g_applied.emplace_back(p, p + Size);
    return 0;
}
template <class Record>
void Fill(const Record& r) {
    g_filled.assign(reinterpret_cast<const BYTE*>(&r), reinterpret_cast<const BYTE*>(&r) + sizeof r);
}
// Copies the bytes into a real Record instead of casting the buffer. A missing entry makes at()
// throw, so no stray memory is read.
template <class Record>
Record Applied(size_t i) {
    Record r;
    std::memcpy(&r, g_applied.at(i).data(), sizeof r);
    return r;
}

class SmallDialogs : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        SetCommandHandler(kCmdApplySnapGlue, FakeApply<sizeof(SnapGlueParams)>);
        SetCommandHandler(kCmdFitCurveRequest, FakeApply<sizeof(CustomFitRecord)>);
        SetCommandHandler(kCmdToolbarDisplay, FakeApply<sizeof(ToolbarSettingsRecord)>);
        // The applied records and the Custom Fit settings outlive a single test, so both are reset
        // to keep the tests independent of their order.
        g_applied.clear();
        TheCustomFitSettings() = {};
    }
};

// The thumb argument is 17 in every case, and only the thumb code may return it. A page up from 5
// or 6 stops at 1 while 7 gives 2; a page down from 25 stops at 30 while 24 gives 29. SB_ENDSCROLL
// leaves the value as it is.
TEST(SnapStrength, ScrollCodesKeepTheBarWithinOneTo30) {
    const struct {
        int value;
        WORD code;
        int result;
    } cases[] = {{30, SB_LINEDOWN, 30}, {1, SB_LINEUP, 1},    {5, SB_PAGEUP, 1},    {6, SB_PAGEUP, 1},
                 {7, SB_PAGEUP, 2},     {25, SB_PAGEDOWN, 30}, {24, SB_PAGEDOWN, 29}, {9, SB_TOP, 1},
                 {9, SB_BOTTOM, 30},    {9, SB_THUMBTRACK, 17}, {9, SB_ENDSCROLL, 9}};
    for (const auto& c : cases) EXPECT_EQ(ScrollStrength(c.value, c.code, 17), c.result) << c.value << " " << c.code;
}

TEST_F(SmallDialogs, ASnapStrengthTypedPastTheBarKeepsItsNumber) {
    SnapGlueParams filled{66, {}, {3, 5, 8, 30}};
    filled.flags[0] = 1;
    Fill(filled);
    ActionContext c = context;
    int thumb = 0, atEnd = 0;
    Queue("Snap & Glue", [&](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(d, 20), static_cast<UINT>(BST_CHECKED));
        // Bar 46 belongs to strength 3, which starts at 30, so a line down must not move it.
        SendMessageA(d, WM_HSCROLL, SB_LINEDOWN, static_cast<LPARAM>(GetDlgItem(d, 46)));
        atEnd = static_cast<int>(SendDlgItemMessageA(d, 46, SBM_GETPOS, 0, 0));
        // Edit 41 belongs to bar 40. The typed 45 goes into the record unchanged while the thumb
        // stops at 30.
        Type(d, 41, "45");
        thumb = static_cast<int>(SendDlgItemMessageA(d, 40, SBM_GETPOS, 0, 0));
        Click(d, 21);  // glue on
        Click(d, IDOK);
    });
    EXPECT_EQ(SnapGlueDialogCommand(&c, nullptr), 0);
    EXPECT_EQ(atEnd, 30);
    EXPECT_EQ(thumb, 30);
    ASSERT_EQ(g_applied.size(), 1u);
    const auto r = Applied<SnapGlueParams>(0);
    // The braces make a copy: the record is packed, and the macro's reference parameters cannot
    // bind to a packed field.
    EXPECT_EQ(WORD{r.strengths[0]}, 45);
    EXPECT_EQ(WORD{r.strengths[3]}, 30);
    EXPECT_EQ(DWORD{r.flags[9]}, 1u);
}

// The two runs share the settings on purpose: the box switched off before the cancel must still be
// off when the second dialog opens.
TEST_F(SmallDialogs, CustomFitBoxesSurviveCancelAndNegativeTolerancesAreRefused) {
    ActionContext cancelled = context;
    Queue("Custom Fit", [](HWND d) {
        Click(d, 11);  // circular arcs off
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(RunCustomFitDialog(&cancelled, nullptr), 0);
    // A cancel keeps the boxes but runs no command.
    EXPECT_EQ(TheCustomFitSettings().recognise, kFitPeriodicSplines | kFitCuspsAndBumps);
    EXPECT_TRUE(g_applied.empty());

    ActionContext c = context;
    bool openAfterNegative = false;
    Queue("Custom Fit", [&](HWND d) {
        Type(d, 20, "-0.1in");
        // Answers the alert that a negative tolerance raises, and is cleared once that click is
        // over.
        SetAlertResponse(IDOK);
        Click(d, IDOK);
        SetAlertResponse(0);
        openAfterNegative = !IsDialogEnded(d, nullptr);
        Type(d, 20, "0.25in");
        Click(d, IDOK);
    });
    EXPECT_EQ(RunCustomFitDialog(&c, nullptr), 0);
    EXPECT_TRUE(openAfterNegative);
    ASSERT_EQ(g_applied.size(), 1u);
    const auto r = Applied<CustomFitRecord>(0);
    EXPECT_DOUBLE_EQ(double{r.tolerance}, 0.25);
    // The second dialog never touched the boxes, so the missing circular arcs bit comes from the
    // cancelled run.
    EXPECT_EQ(WORD{r.recognise}, kFitPeriodicSplines | kFitCuspsAndBumps);
    EXPECT_DOUBLE_EQ(TheCustomFitSettings().tolerance, 0.25);
}

TEST_F(SmallDialogs, TheCompactLookForcesBothButtonBoxes) {
    Fill(ToolbarSettingsRecord{16, 1, 0, 1, 1});
    ActionContext c = context;
    bool colorFree = true, largeFree = true;
    Queue("Toolbars", [&](HWND d) {
        // Picks the compact look, style 3, which must disable boxes 20 and 21 and decide both
        // values itself.
        Click(d, 13);
        colorFree = Enabled(d, 20);
        largeFree = Enabled(d, 21);
        Click(d, IDOK);
    });
    EXPECT_EQ(ToolbarsDialogCommand(&c, nullptr), 0);
    EXPECT_FALSE(colorFree);
    EXPECT_FALSE(largeFree);
    ASSERT_EQ(g_applied.size(), 1u);
    const auto r = Applied<ToolbarSettingsRecord>(0);
    EXPECT_EQ(WORD{r.style}, 3);
    EXPECT_EQ(DWORD{r.colorButtons}, 1u);
    EXPECT_EQ(DWORD{r.largeButtons}, 0u);
}

TEST_F(SmallDialogs, TheLookCommandsSetTheirStyleAndAreCheckedWhenItIsCurrent) {
    // Style 2 is current, so only the large color command may show as checked.
    Fill(ToolbarSettingsRecord{16, 2, 1, 1, 1});
    const struct {
        WORD command, style;
        bool checked;
    } cases[] = {{kCmdNoToolbar, 0, false}, {kCmdStandardToolbar, 1, false}, {kCmdLargeColorToolbar, 2, true},
                 {kCmdCompactToolbar, 3, false}};
    for (const auto& k : cases) {
        // Cleared in each round, so a size of 1 proves that this command applied exactly one
        // record.
        g_applied.clear();
        ActionContext c = context;
        c.commandId = k.command;
        c.phase = kPhaseDo;
        EXPECT_EQ(ToolbarStyleCommand(&c, nullptr), 0);
        ASSERT_EQ(g_applied.size(), 1u);
        EXPECT_EQ(WORD{Applied<ToolbarSettingsRecord>(0).style}, k.style);
        // In the enable phase the parameter is a state record to be filled, not toolbar settings.
        PhaseStateRecord state{};
        c.phase = kPhaseEnable;
        EXPECT_EQ(ToolbarStyleCommand(&c, &state), 0);
        EXPECT_EQ((state.state & kStateChecked) != 0, k.checked) << k.command;
        EXPECT_EQ(state.state & kStateEnabled, kStateEnabled);
    }
    // Applies the style to a record directly, without a command: compact sets the color buttons on
    // and the large ones off.
    ToolbarSettingsRecord compact{16, 3, 0, 1, 1};
    ApplyToolbarStyleCommand(kCmdCompactToolbar, &compact);
    EXPECT_EQ(DWORD{compact.colorButtons}, 1u);
    EXPECT_EQ(DWORD{compact.largeButtons}, 0u);
}

}  // namespace

namespace {

// Starts from a record that asks for layers on a page that has none, with guides unavailable. The
// dialog must fall back to types, with the layer radio and the guides box disabled.
TEST_F(SmallDialogs, SelectSpecialWithoutLayersKeepsToTypesAndAllSkipsHiddenGuides) {
    SetCommandHandler(kCmdSelectSpecial, FakeApply<sizeof(SelectSpecialRecord)>);
    SelectSpecialRecord filled{};
    filled.size = 70;
    filled.mode = kSelectByLayer;  // no layers on the page: back to types
    filled.layers = 0xFFFF;
    filled.guidesUnavailable = 1;
    Fill(filled);
    ActionContext c = context;
    bool layerRadio = true, guidesBox = true;
    Queue("Select Special", [&](HWND d) {
        layerRadio = Enabled(d, 11);
        guidesBox = Enabled(d, 22);
        EXPECT_EQ(IsDlgButtonChecked(d, 10), static_cast<UINT>(BST_CHECKED));
        // All sets five fields to 1 and passes over the guides. The click on box 23 then turns
        // types[5] back to 0, which gives 1, 1, 0, 1, 1, 0.
        Click(d, 3);  // All
        Click(d, 23);  // OLE objects off again
        Click(d, IDOK);
    });
    EXPECT_EQ(SelectSpecialDialogCommand(&c, nullptr), 0);
    EXPECT_FALSE(layerRadio);
    EXPECT_FALSE(guidesBox);
    ASSERT_EQ(g_applied.size(), 1u);
    const auto r = Applied<SelectSpecialRecord>(0);
    EXPECT_EQ(WORD{r.mode}, kSelectByType);
    const DWORD want[6] = {1, 1, 0, 1, 1, 0};  // shapes, groups, guides, metafiles, bitmaps, OLE
    for (int i = 0; i < 6; ++i) EXPECT_EQ(DWORD{r.types[i]}, want[i]) << i;
}

}  // namespace

namespace {

// The number of add-ons the fake list reports; the test changes it between its two dialogs.
int g_addons = 0;
std::vector<std::pair<WORD, WORD>> g_addonRuns;
int AddonCount() { return g_addons; }
bool AddonEntry(int index, char* name, int size, WORD* kind) {
    std::snprintf(name, static_cast<size_t>(size), "Addon %d", index);
    *kind = 1;
    return true;
}
const AddOnListServices kAddons = {AddonCount, AddonEntry, nullptr};
bool AddonEnabled(WORD index, WORD mode) { return mode == kAddonModeAbout && index == 1; }
void RunAddonFake(WORD index, WORD mode) { g_addonRuns.emplace_back(index, mode); }
const AddonDialogServices kAddonHost = {AddonEnabled, RunAddonFake};

TEST_F(SmallDialogs, RunAddonOffersTheInstalledAddonsAndTheirAboutBoxes) {
    RegisterAddOnListServices(&kAddons);
    RegisterAddonDialogServices(&kAddonHost);
    g_addons = 0;
    bool okWithNone = true;
    Queue("Run Add-on", [&](HWND d) {
        // With an empty list there is nothing to run, so OK must be disabled.
        okWithNone = Enabled(d, IDOK);
        Click(d, IDCANCEL);
    });
    WORD index = 0;
    EXPECT_EQ(RunAddonDialog(&index), 0);
    EXPECT_FALSE(okWithNone);

    g_addons = 2;
    g_addonRuns.clear();
    bool aboutFirst = true, aboutSecond = false;
    Queue("Run Add-on", [&](HWND d) {
        aboutFirst = Enabled(d, 3);
        // Setting the selection by message does not notify the dialog, so the LBN_SELCHANGE a
        // user's click would cause is sent by hand. MAKELPARAM puts the id in the low word and the
        // code in the high word, as WM_COMMAND expects in wParam.
        SendDlgItemMessageA(d, 10, LB_SETCURSEL, 1, 0);
        SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(10, LBN_SELCHANGE)), static_cast<LPARAM>(GetDlgItem(d, 10)));
        aboutSecond = Enabled(d, 3);
        Click(d, 3);
        Click(d, IDOK);
    });
    EXPECT_EQ(RunAddonDialog(&index), 1);
    EXPECT_FALSE(aboutFirst);
    EXPECT_TRUE(aboutSecond);
    EXPECT_EQ(index, 1);
    // Only the about call is recorded: OK returns the index and leaves running the add-on to the
    // caller.
    EXPECT_EQ(g_addonRuns, (std::vector<std::pair<WORD, WORD>>{{1, kAddonModeAbout}}));
    // Both tables are global, so they are taken out again to keep these fakes away from other
    // tests.
    RegisterAddOnListServices(nullptr);
    RegisterAddonDialogServices(nullptr);
}

}  // namespace
