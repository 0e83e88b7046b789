/*
 * Checks the guide toggle, the add-on commands and the add-on menu against a fake service table
 * instead of real windows, dialogs and add-ons. The fixture registers kFake before each test; its
 * callbacks take their answers from the global g and record there what the commands asked for. A
 * test sets fields of g, calls a command with a context made by Context, then compares the result,
 * the state record and the recorded calls. SetUp gives g fresh defaults, so no recorded call
 * passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "platform/user/menus/menus.h"
#include "shell/commands/window_commands.h"
#include "shell/tests/shell_fakes.h"

namespace {

struct Fake {
    bool view = true, shown = true;
    std::vector<std::string> steps;
    bool dialogOk = true;
    WORD chosen = 3;
    std::vector<WORD> ran;
    WORD addons = 0;
    bool built = false;
    std::vector<std::pair<WORD, WORD>> bound;
    std::vector<AddonMenuEntry> menu;
    bool keepLast = false;
} g;

// The callbacks capture nothing and share state only through g, so a test may change an answer
// after the table is registered. The entries are positional and have to keep the member order of
// WindowCommandServices.
const WindowCommandServices kFake = {
    [](ActionContext*, bool* shown) {
        *shown = g.shown;
        return g.view;
    },
    [](ActionContext*, bool shown) { g.shown = shown; },
    [](ActionContext*) -> ErrorCode { g.steps.push_back("drop"); return 0; },
    [](ActionContext*) -> ErrorCode { g.steps.push_back("redraw"); return 0; },
    [] { g.steps.push_back("bars"); },
    [](WORD* index) {
        *index = g.chosen;
        // The index is written even when the dialog is cancelled, so a command that used it in
        // spite of the false result would leave an extra entry in g.ran.
        return g.dialogOk;
    },
    [](WORD index, const char*) { g.ran.push_back(index); },
    [](WORD id) { return id == 4300 ? WORD(7) : kNoAddon; },
    [](WORD index) { return index == 7; },
    [](HMENU, UINT) { return g.built; },
    [] { return g.addons ? WORD(0) : kNoAddon; },
    [](WORD index) { return WORD(index + 1) < g.addons ? WORD(index + 1) : kNoAddon; },
    [](WORD id, WORD index) {
        g.bound.push_back({id, index});
        return true;
    },
    [](WORD index, char* buffer, int size) { return std::snprintf(buffer, size, "Add-on %u", index); },
    [](HMENU, UINT, const char*, const AddonMenuEntry* entries, int count, bool keepLast) {
        // A copy is kept because the array belongs to the caller and may be gone when the test
        // looks at it.
        g.menu.assign(entries, entries + count);
        g.keepLast = keepLast;
        return true;
    },
};

class WindowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallShellFakes();
        RegisterWindowCommandServices(&kFake);
        g = Fake{};
    }
    void TearDown() override {
        RegisterWindowCommandServices(nullptr);
        fakes::RemoveShellFakes();
    }
    ActionContext Context(WORD id, WORD phase) {
        ActionContext c{};
        c.commandId = id;
        c.phase = phase;
        c.windowObject = &object;
        return c;
    }
    // Only the address matters: it gives the context a window object that is not null, and the
    // fake callbacks ignore it.
    int object = 0;
};

TEST_F(WindowCommandsTest, GuidesToggleInEveryPhaseAndLeaveTheSelectionOnlyWhenHiddenForward) {
    struct Case {
        WORD phase;
        bool before;
        std::vector<std::string> steps;
    } const kCases[] = {
        {kPhaseDo, true, {"drop", "redraw", "bars"}},
        {kPhaseUndo, false, {"redraw", "bars"}},
        {kPhaseRedo, true, {"drop", "redraw", "bars"}},
        {kPhaseDo, false, {"redraw", "bars"}},  // shown again: nothing to drop
    };
    // Each round sets the flag and empties the steps, since the callbacks change both. In the
    // first case g.shown starts true, so the command must leave it false, set GuideDisplay to 0
    // and record the three steps in that order.
    for (const Case& k : kCases) {
        g.shown = k.before;
        g.steps.clear();
        ActionContext c = Context(kCmdGuides, k.phase);
        EXPECT_EQ(GuidesCommand(&c, nullptr), 0);
        EXPECT_EQ(g.shown, !k.before);
        EXPECT_EQ(rsvd_appcb.GuideDisplay, k.before ? 0 : 1);
        EXPECT_EQ(g.steps, k.steps) << k.phase << " " << k.before;
    }
    ActionContext none = Context(kCmdGuides, kPhaseDo);
    none.windowObject = nullptr;
    EXPECT_EQ(GuidesCommand(&none, nullptr), kErrNoWindowObject);
}

TEST_F(WindowCommandsTest, GuidesAreCheckedWhileShownInADrawingView) {
    struct Case {
        bool view, shown;
        WORD state;
    } const kCases[] = {
        {true, true, kStateEnabled | kStateChecked},
        {true, false, kStateEnabled},
        {false, false, 0},
    };
    for (const Case& k : kCases) {
        g.view = k.view;
        g.shown = k.shown;
        ActionContext c = Context(kCmdGuides, kPhaseEnable);
        PhaseStateRecord state{};
        GuidesCommand(&c, &state);
        EXPECT_EQ(state.state, k.state);
    }
}

// g.ran is compared once, after five calls, so it proves order and absence: the dialog gives 3,
// the cancelled dialog nothing, id 4300 maps to 7, and 4301 and the menu command find no add-on.
// All five return 0; the cancelled one is marked by kResultNothingDone.
TEST_F(WindowCommandsTest, RunAddOnRunsTheChosenOrTheBoundAddOn) {
    ActionContext dialog = Context(kCmdRunAddonDialog, kPhaseDo);
    EXPECT_EQ(RunAddonCommand(&dialog, nullptr), 0);
    g.dialogOk = false;
    ActionContext cancelled = Context(kCmdRunAddonDialog, kPhaseDo);
    EXPECT_EQ(RunAddonCommand(&cancelled, nullptr), 0);
    EXPECT_TRUE(cancelled.resultFlags & kResultNothingDone);
    ActionContext bound = Context(4300, kPhaseDo);
    EXPECT_EQ(RunAddonCommand(&bound, nullptr), 0);
    ActionContext unbound = Context(4301, kPhaseDo), menu = Context(kCmdRunAddonMenu, kPhaseDo);
    EXPECT_EQ(RunAddonCommand(&unbound, nullptr), 0);
    EXPECT_EQ(RunAddonCommand(&menu, nullptr), 0);
    EXPECT_EQ(g.ran, (std::vector<WORD>{3, 7}));
    // Enabled while its add-on can run; 1484 keeps the state it was given.
    for (const auto& [id, given, state] : {std::tuple{WORD(4300), WORD(0), kStateEnabled},
                                           std::tuple{WORD(4301), WORD(0), WORD(0)},
                                           std::tuple{kCmdRunAddonDialog, kStateEnabled, kStateEnabled}}) {
        ActionContext c = Context(id, kPhaseEnable);
        PhaseStateRecord s{0, 0, given};
        RunAddonCommand(&c, &s);
        EXPECT_EQ(s.state, state) << id;
    }
}

// g.addons stays 0, so the menu finds no first add-on. The record comes in with kStateEnabled and
// must leave with kStateMenuSet alone, so the enabled bit has to be cleared.
TEST_F(WindowCommandsTest, WithoutAnAddOnTheMenuItemIsAPlainGrayedRunAddOn) {
    fakes::S().strings[kStrRunAddonItem] = "R&un Add-on";
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kCmdRunAddonMenu, "x");
    ActionContext c = Context(kCmdRunAddonMenu, kPhaseEnable);
    PhaseStateRecord s{menu, 0, kStateEnabled};
    RunAddonCommand(&c, &s);
    EXPECT_EQ(s.state, kStateMenuSet);
    char text[32] = {};
    GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "R&un Add-on");
    EXPECT_TRUE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED);
    DestroyMenu(menu);
}

TEST_F(WindowCommandsTest, TheAddOnMenuListsEachAddOnUnderItsOwnId) {
    fakes::S().strings[kStrMoreAddons] = "More &Add-ons...";
    fakes::S().strings[kStrAddons] = "&Add-ons...";
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kCmdRunAddonMenu, "x");
    // Two add-ons make four entries: the add-ons at 0 and 1, the separator at 2, the dialog item
    // at 3. With 26 the bound ids run from 4300 to 4325.
    for (const auto& [count, last] : {std::pair{WORD(2), "&Add-ons..."}, std::pair{WORD(26), "More &Add-ons..."}}) {
        g.addons = count;
        g.bound.clear();
        PhaseStateRecord s{menu, 0, 0};
        EXPECT_EQ(AddonMenuState(&s), 0);
        EXPECT_EQ(s.state, kStateEnabled | kStateMenuSet);
        // Ends the test on a short menu, because the checks below index up to count + 1.
        ASSERT_EQ(g.menu.size(), count + 2u);
        EXPECT_EQ(g.bound.front(), (std::pair<WORD, WORD>{4300, 0}));
        EXPECT_EQ(g.bound.back(), (std::pair<WORD, WORD>{WORD(4300 + count - 1), WORD(count - 1)}));
        EXPECT_STREQ(g.menu[1].text, "Add-on 1");
        const WORD separator = g.menu[count].id, more = g.menu.back().id;  // packed: read by value
        EXPECT_EQ(separator, 0);
        EXPECT_EQ(more, kCmdRunAddonDialog);
        EXPECT_STREQ(g.menu.back().text, last);
        EXPECT_EQ(g.keepLast, count > 25);
    }
    // Built before: enabled as it stands.
    g.built = true;
    // The round with 26 add-ons left its entries here; after this only a new build could fill the
    // list again.
    g.menu.clear();
    PhaseStateRecord again{menu, 0, 0};
    AddonMenuState(&again);
    EXPECT_EQ(again.state, kStateEnabled | kStateMenuSet);
    EXPECT_TRUE(g.menu.empty());
    DestroyMenu(menu);
}

}  // namespace
