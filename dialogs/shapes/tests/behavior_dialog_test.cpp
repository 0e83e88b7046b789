// The Behavior dialog over a fake 1330: the boxes show the handle cells
// inverted, a selection that cannot be a line keeps the line radio off, and
// OK applies only what the user changed.
#include "dialogs/shapes/behavior_dialog.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dialogs/tests/format_dialog_fixture.h"
#include "model/commands/behavior_settings.h"

namespace {

using namespace format_dialog_test;

BehaviorParams g_filled{};
std::vector<BehaviorParams> g_applied;
WORD FakeBehavior(ActionContext* context, void* parameter) {
    auto* p = static_cast<BehaviorParams*>(parameter);
    if (context->phase == 7) *p = g_filled;
    if (context->phase == 1) g_applied.push_back(*p);
    return 0;
}

class Behavior : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        SetCommandHandler(kCmdBehaviorSettings, FakeBehavior);
        g_filled = {};
        // The record is cleared before each test, so its size has to be set again.
        g_filled.size = sizeof g_filled;
        g_applied.clear();
    }
};

TEST_F(Behavior, BoxesShowTheHandleCellsInvertedAndOkAppliesWhatChanged) {
    g_filled.noLine = 1;
    g_filled.resize = 1;
    BehaviorFlag nonPrinting{0, 1};
    // Writes entry 3 of the flags by byte offset from the start of the record; the rest stay zero.
    std::memcpy(reinterpret_cast<BYTE*>(&g_filled) + offsetof(BehaviorParams, flags) + 3 * sizeof(BehaviorFlag),
                &nonPrinting, sizeof nonPrinting);
    bool lineEnabled = true;
    UINT alignBox = 0, printing = 0, reposition = 0;
    ActionContext c = context;
    Queue("Behavior", [&](HWND d) {
        lineEnabled = Enabled(d, 10);
        alignBox = IsDlgButtonChecked(d, 17);
        printing = IsDlgButtonChecked(d, 19);
        reposition = IsDlgButtonChecked(d, 13);
        Click(d, 15);  // hide the shape handles
        // Radio 13 was chosen for resize 1; choosing 12 must turn it into 2, so the values do not
        // follow the control order.
        Click(d, 12);  // scale with the group
        Click(d, IDOK);
    });
    EXPECT_EQ(BehaviorDialogCommand(&c, nullptr), 0);
    EXPECT_FALSE(lineEnabled);
    EXPECT_EQ(alignBox, static_cast<UINT>(BST_CHECKED)) << "NoAlignBox 0 shows the box";
    EXPECT_EQ(printing, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(reposition, static_cast<UINT>(BST_CHECKED));
    ASSERT_EQ(g_applied.size(), 1u);
    const BehaviorParams& a = g_applied[0];
    BehaviorFlag handles;
    // Entry 0 is the flag behind box 15: clearing the tick turns its 0 into 1, since the box shows
    // the inverse.
    std::memcpy(&handles, reinterpret_cast<const BYTE*>(&a) + offsetof(BehaviorParams, flags), sizeof handles);
    EXPECT_EQ(DWORD{handles.value}, 1u);
    EXPECT_EQ(handles.state & kBehaviorChanged, kBehaviorChanged);
    EXPECT_EQ(a.resize, 2);
    // A setting the script left alone must come back without the changed bit.
    EXPECT_EQ(a.interactionState & kBehaviorChanged, 0);

    // OK with nothing changed applies nothing.
    ActionContext again = context;
    Queue("Behavior", [](HWND d) { Click(d, IDOK); });
    EXPECT_EQ(BehaviorDialogCommand(&again, nullptr), 0);
    EXPECT_EQ(g_applied.size(), 1u);
    EXPECT_EQ(again.resultFlags & kResultNothingDone, kResultNothingDone);
}

}  // namespace
