/*
 * Checks how rows in a shape's Actions section become menu items and what choosing one does. Tests
 * write cell formulas with Set, select the shape and then send the menu command or an item command
 * through a shared context. The enable phase builds the submenu and reports item states, and the
 * do phase evaluates the row's action formula. Item commands start at 1460 and map to rows by
 * offset, so 1462 means row 2.
 */
#include "drawwin/commands/shape_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawwin/view/drawing_module.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/eval/cell_slot_values.h"
#include "formula/eval/formula_sheet_links.h"
#include "formula/functions/builtin_functions.h"
#include "formula/recalc/cell_text.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/group_members.h"
#include "model/tests/shape_fixture.h"
#include "platform/kernel/handles.h"
#include "platform/user/menus/menus.h"
#include "shell/actions/action_context.h"
#include "shell/menus/menu_services.h"
#include "uiobjects/popup_table.h"

namespace model_test {
namespace {

// Cell numbers within an Actions row, passed to Set as its cell argument.
constexpr BYTE kMenu = 0, kAction = 3, kChecked = 4, kDisabled = 5;

// A shape on the page whose Actions rows the test writes, selected as the
// primary item of the action's selection.
class ShapeActionsTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        // Links and built-in functions are registered before any test compiles a formula with Set.
        // The shape is left unselected here, so a test can query the menu first and call Select
        // when it needs to.
        RegisterFormulaSheetLinks();
        RegisterBuiltinFunctions();
        InstallActionRowTexts();  // as the program's start-up installs it
        shape = NewSheet(store);
        ASSERT_EQ(AddSheetToGroup(store, page, shape, kAtEnd, nullptr), 0);
        ASSERT_EQ(CreateSelection(nullptr, &sel, store, page), 0);
        context.operand = AddressToHandle32(sel);
    }
    void TearDown() override {
        ReleaseHandle32(context.operand);
        EXPECT_EQ(DeleteSelection(&sel), 0);
        // These registrations are global, so they are withdrawn to keep them from reaching the
        // next test.
        RegisterMenuTextServices(nullptr);
        RegisterSlotStringServices(nullptr);
        RegisterReferenceNameServices(nullptr);
        ShapeTest::TearDown();
    }
    void Set(WORD row, BYTE cell, const char* formula) {
        // Rows are appended in order up to the one asked for, and the counter remembers how many
        // exist. Set on row 2 of an empty section adds rows 0, 1 and 2, and a later Set on row 1
        // adds none.
        if (row >= rows) {
            for (; rows <= row; ++rows) AddRowTo(store, shape, kSectionActions, rows);
        }
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheet(&t, shape), 0);
        ASSERT_EQ(SetCellFormulaText(&t, CellRef{shape, row, kSectionActions, cell}, kUnitNone, kUnitNone, formula,
                                     false, true, nullptr, nullptr, nullptr),
                  0)
            << formula;
        ReleaseSheetCursor(&t);
    }
    void Select() { ASSERT_EQ(SelectShapeById(sel, shape, nullptr), 0); }
    WORD State(WORD command) {
        context.commandId = command;
        context.phase = kPhaseEnable;
        // Starts at zero, so any state bit returned was set by the command.
        PhaseStateRecord s{};
        EXPECT_EQ(ShapeActionCommand(&context, &s), 0);
        return s.state;
    }
    // The menu bar entry after a state query: its text, and the submenu's items.
    struct Entry {
        std::string text;
        WORD state;
        std::vector<std::string> items;
    };
    Entry Query(HMENU menu) {
        context.commandId = kCmdActionsMenu;
        context.phase = kPhaseEnable;
        // Names the menu and the position of the entry in it. Position 1 matches the order in
        // which Bar adds its items.
        PhaseStateRecord s{menu, 1, 0};
        EXPECT_EQ(ActionsMenuCommand(&context, &s), 0);
        Entry e{"", s.state, {}};
        char text[80] = {};
        // Read by position because the entry may turn into a submenu, which has no ordinary
        // command id to look it up by.
        GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
        e.text = text;
        // A plain item has no submenu, so the list stays empty. Otherwise each item is recorded as
        // text and id, such as "Do 0=1460".
        if (HMENU sub = GetSubMenu(menu, 1))
            for (int i = 0; i < GetMenuItemCount(sub); ++i) {
                GetMenuStringA(sub, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
                e.items.push_back(std::string(text) + "=" + std::to_string(GetMenuItemID(sub, i)));
            }
        return e;
    }
    // The entry has a neighbour on each side, so a count other than 3 reveals one that was added
    // twice or lost. The caller destroys the menu, and any submenu attached to it goes along.
    HMENU Bar() {
        HMENU m = CreatePopupMenu();
        AppendMenuA(m, MF_STRING, 1001, "&New");
        AppendMenuA(m, MF_STRING, kCmdActionsMenu, "&Actions");
        AppendMenuA(m, MF_STRING, 1016, "E&xit");
        return m;
    }

    WORD shape = 0;
    WORD rows = 0;
    BlockRef* sel = nullptr;
    ActionContext context{};
};

TEST_F(ShapeActionsTest, TheEntryIsAPlainDisabledItemWithoutASelectedShapeWithActions) {
    HMENU bar = Bar();
    Entry e = Query(bar);
    EXPECT_EQ(e.text, "&Actions");
    EXPECT_EQ(e.state, 0);
    EXPECT_TRUE(e.items.empty());
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    EXPECT_EQ(GetMenuItemID(bar, 1), kCmdActionsMenu);
    Select();  // a shape without Actions rows
    e = Query(bar);
    EXPECT_EQ(e.state, 0);
    EXPECT_TRUE(e.items.empty());
    DestroyMenu(bar);
}

TEST_F(ShapeActionsTest, TheEntryBecomesTheSubmenuOfTheFirstTenRowsOncePerQuery) {
    // The inner quotes make each cell a string formula. Twelve rows exceed the ten the submenu
    // shows, so rows 10 and 11 must not appear.
    for (WORD row = 0; row < 12; ++row) Set(row, kMenu, ("\"Do " + std::to_string(row) + "\"").c_str());
    Select();
    HMENU bar = Bar();
    Entry e = Query(bar);
    EXPECT_EQ(e.state, kStateEnabled);
    EXPECT_EQ(e.text, "&Actions");
    ASSERT_EQ(e.items.size(), 10u);
    EXPECT_EQ(e.items.front(), "Do 0=1460");
    EXPECT_EQ(e.items.back(), "Do 9=1469");
    e = Query(bar);  // asked again: still one entry
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    EXPECT_EQ(e.items.size(), 10u);
    DestroyMenu(bar);
}

TEST_F(ShapeActionsTest, ItemsFollowTheirRowsDisabledAndCheckedCellsAndRunTheActionFormula) {
    Set(0, kMenu, "\"Plain\"");
    Set(1, kMenu, "\"Off\"");
    Set(1, kDisabled, "TRUE");
    Set(2, kMenu, "\"Ticked\"");
    Set(2, kChecked, "TRUE");
    Select();
    EXPECT_EQ(State(1460), kStateEnabled);
    EXPECT_EQ(State(1461), 0);
    EXPECT_EQ(State(1462), kStateEnabled | kStateChecked);
    // 1465 stands for row 5, but rows 0 to 2 are all that exist. The query still succeeds and
    // reports a state of 0.
    EXPECT_EQ(State(1465), 0) << "no such row";

    // The Action formula of row 0 writes a Scratch cell of the shape.
    AddRowTo(store, shape, recalc_test::kScratch, 0);
    // The formula takes effect when the item's command runs, and the Scratch row it writes to was
    // added just before.
    Set(0, kAction, "SETF(\"Scratch.X1\", 7)");
    context.commandId = 1460;
    context.phase = kPhaseDo;
    EXPECT_EQ(ShapeActionCommand(&context, nullptr), 0);
    char text[64] = {};
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    EXPECT_EQ(GetCellTextBuffer(&c, recalc_test::kScratch, 0, 0, kCellValueOrSlot, 14, kUnitNone, 0, text, sizeof text),
              0);
    ReleaseSheetCursor(&c);
    // The formula wrote a bare 7, and the text read back carries a unit.
    EXPECT_STREQ(text, "7INCHES");

    // Gives the evaluated text without the formula's quotes. A row that does not exist returns an
    // error, whose trace is then cleared.
    EXPECT_EQ(ReadActionRowText(store, shape, 2, text, sizeof text), 0);
    EXPECT_STREQ(text, "Ticked");
    EXPECT_EQ(ReadActionRowText(store, shape, 5, text, sizeof text), kErrNoElement);
    ClearErrorTrace();
}

}  // namespace
}  // namespace model_test
