// Start-up joins the menus to the texts of a shape's Actions rows: a context
// menu lists each row's Menu text, the shape's own or its master's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup/windows/menu_seams.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/eval/cell_slot_values.h"
#include "formula/eval/formula_sheet_links.h"
#include "formula/recalc/cell_text.h"
#include "model/tests/shape_fixture.h"
#include "platform/user/menus/menus.h"
#include "shell/menus/menu_services.h"

namespace model_test {
namespace {

// Column of the Menu formula within an Actions row.
constexpr BYTE kMenuCell = 0;

// Runs on the sheets of ShapeTest with the real menu seams installed, so a formula written into a
// cell is followed all the way to the text and id of a menu item.
class MenuSeams : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        RegisterFormulaSheetLinks();
        InstallMenuSeams();
    }
    void TearDown() override {
        // These registrations are global; cleared here, they do not reach into the next test.
        RegisterMenuTextServices(nullptr);
        RegisterSlotStringServices(nullptr);
        RegisterReferenceNameServices(nullptr);
        ShapeTest::TearDown();
    }
    // Actions rows of the sheet with these Menu formulas.
    void SetMenus(BlockRef* in, WORD sheet, const std::vector<const char*>& formulas) {
        // The position in the list becomes the row number, which later decides the item's id.
        for (WORD row = 0; row < formulas.size(); ++row) {
            AddRowTo(in, sheet, kSectionActions, row);
            SheetCursor t;
            InitSheetCursor(&t, in, 0);
            // A fatal assertion leaves just this helper, not the test that called it.
            ASSERT_EQ(SeekSheet(&t, sheet), 0);
            ASSERT_EQ(SetCellFormulaText(&t, CellRef{sheet, row, kSectionActions, kMenuCell}, kUnitNone, kUnitNone,
                                         formulas[row], false, true, nullptr, nullptr, nullptr),
                      0)
                << formulas[row];
            ReleaseSheetCursor(&t);
        }
    }
    // The menu's items as "text=id", a separator as "-".
    std::vector<std::string> ContextItems(WORD sheet) {
        HMENU menu = CreatePopupMenu();
        // An item that is there beforehand shows which action items go above the existing ones and
        // which below.
        AppendMenuA(menu, MF_STRING, 1200, "Cut");
        EXPECT_EQ(AppendShapeActionItems(menu, store, sheet, true), 0);
        std::vector<std::string> items;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[128] = {};
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            const UINT id = GetMenuItemID(menu, i);
            // The buffer starts out empty, so an item without text, as a separator is, comes out
            // as "-".
            items.push_back(*text ? std::string(text) + "=" + std::to_string(id) : "-");
        }
        DestroyMenu(menu);
        return items;
    }
};

TEST_F(MenuSeams, AShapesActionRowsReachItsContextMenu) {
    const WORD shape = NewSheet(store);
    // The last row takes the string a Scratch cell holds as its own literal.
    AddRowTo(store, shape, recalc_test::kScratch, 0);
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ASSERT_EQ(SeekSheet(&t, shape), 0);
    // Cell 2 of Scratch row 0 is the one that the formula Scratch.A1 reads.
    ASSERT_EQ(SetCellFormulaText(&t, CellRef{shape, 0, recalc_test::kScratch, 2}, kUnitNone, kUnitNone,
                                 "\"%Go\"", false, true, nullptr, nullptr, nullptr),
              0);
    ReleaseSheetCursor(&t);
    SetMenus(store, shape, {"\"^&Open\"", "\"%_Close\"", "\"\"", "\"%Rename\"", "Scratch.A1"});
    // Ids are 1460 plus the row: row 2 adds no item but keeps its number, so Rename in row 3 has
    // 1463. The "^" puts Open above Cut, and neither "^" nor "%" shows in the text. One separator
    // stands between Cut and Close, even with the "_" in Close's formula.
    EXPECT_EQ(ContextItems(shape), (std::vector<std::string>{"&Open=1460", "-", "Cut=1200", "-", "Close=1461",
                                                             "Rename=1463", "Go=1464"}));
    // Without rows the menu stays as it was, with no separator left at its end.
    EXPECT_EQ(ContextItems(NewSheet(store)), (std::vector<std::string>{"Cut=1200"}));  // no Actions rows
}

TEST_F(MenuSeams, AnInstanceShowsItsMastersActionRows) {
    const WORD m = NewSheet(master);
    // The row is written to the master's sheet alone; the instance gets none of its own, yet its
    // item has the id of row 0, 1460.
    SetMenus(master, m, {"\"%Properties\""});
    const WORD shape = Instance(m);
    EXPECT_EQ(ContextItems(shape), (std::vector<std::string>{"Cut=1200", "-", "Properties=1460"}));
}

}  // namespace
}  // namespace model_test
