/*
 * Runs the object menu item through its enable phase with different selections and checks the text
 * and gray state it leaves in a real popup menu. The fixture supplies the strings and the menu,
 * and Item() does one enable pass and returns what the menu then shows. The test changes the
 * selection between passes, so every result comes from a fresh evaluation.
 */
#include "model/commands/object_menu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "model/structure/sheet_names.h"
#include "model/tests/selection_command_fixture.h"
#include "platform/user/menus/menus.h"
#include "sheet/sheet_record.h"

namespace model_test {
namespace {

// Answers 0 for an id without a text, otherwise the length that snprintf reports.
int Strings(UINT id, char* buffer, int size) {
    static const std::map<UINT, std::string> kTexts = {
        {kStrObjectItem, "&Object"}, {kStrOpenItem, "&Open"}, {kStrGroupItem, "Group"}};
    auto it = kTexts.find(id);
    if (it == kTexts.end()) return 0;
    return std::snprintf(buffer, size, "%s", it->second.c_str());
}
const StringServices kStrings = {Strings};

class ObjectItemTest : public SelectionCommandFixture {
protected:
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        RegisterStringServices(&kStrings);
        menu = CreatePopupMenu();
        // The item starts as "x", so any expected text must have been written by the command.
        AppendMenuA(menu, MF_STRING, kCmdObjectItem, "x");
    }
    void TearDown() override {
        DestroyMenu(menu);
        RegisterStringServices(nullptr);
        SelectionCommandFixture::TearDown();
    }
    // The item after phase 9: its text, and whether it is enabled.
    std::pair<std::string, bool> Item() {
        context.phase = kPhaseEnable;
        context.commandId = kCmdObjectItem;
        // The state starts enabled, so a disabled result means that the command cleared the bit
        // itself.
        PhaseStateRecord state{menu, 0, kStateEnabled};
        EXPECT_EQ(ObjectItemCommand(&context, &state), 0);
        EXPECT_TRUE(state.state & kStateMenuSet);
        char text[128] = {};
        GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
        const bool grayed = (GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED) != 0;
        // The menu's gray flag and the state bit must tell the same story.
        EXPECT_EQ(grayed, (state.state & kStateEnabled) == 0);
        return {text, (state.state & kStateEnabled) != 0};
    }
    WORD Group() {
        const WORD g = NewSheet(store, kSheetGroup);
        EXPECT_EQ(AddSheetToGroup(store, page, g, kAtEnd, nullptr), 0);
        return g;
    }
    HMENU menu = 0;
};

TEST_F(ObjectItemTest, AGroupOpensByItsNameAnythingElseIsAGrayedObject) {
    EXPECT_EQ(Item(), std::make_pair(std::string("&Object"), false));  // nothing selected
    const WORD shape = Shape();
    Select(shape);
    EXPECT_EQ(Item(), std::make_pair(std::string("&Object"), false));

    // Without this the shape would stay selected beside the group, and two items give the grayed
    // text.
    ClearSelectionLevel(sel);
    const WORD unnamed = Group();
    Select(unnamed);
    EXPECT_EQ(Item(), std::make_pair(std::string("&Open Group"), true));
    ASSERT_EQ(SetSheetName(store, unnamed, "Legend", nullptr), 0);
    EXPECT_EQ(Item(), std::make_pair(std::string("&Open Legend"), true));
    // Two items at the top: no longer one object.
    Select(shape);
    EXPECT_EQ(Item(), std::make_pair(std::string("&Object"), false));
    // Without the OLE layer the run does nothing, and says so.
    context.phase = kPhaseDo;
    EXPECT_NE(ObjectItemCommand(&context, nullptr), 0);
}

}  // namespace
}  // namespace model_test
