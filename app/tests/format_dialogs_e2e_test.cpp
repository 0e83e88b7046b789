// Format > Line... and Format > Fill... in the started program, driven only
// by input: the box selected by a click, the menu by its keys, the dialog's
// lists dropped by a click and a choice taken by the arrow keys and Enter,
// OK clicked; the box's cells change, and Ctrl+Z puts them back.
#include <gtest/gtest.h>

#include <vector>

#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "app/tests/whole_repaint.h"
#include "model/shapes/shape_cell_setters.h"
#include "platform/user/dialogs/control_messages.h"
#include "sheet/section_map.h"

namespace {

using namespace user_input;

constexpr WORD kLineRow = 2, kFillRow = 3;
constexpr BYTE kLineWeight = 0, kLineColour = 1, kFillForeground = 0, kFillPattern = 2;
constexpr int kWeightList = 262, kLineColourList = 264, kFillForegroundList = 310;

class FormatDialogsE2E : public started_drawing::ScriptedDrawing {
protected:
    void SetUp() override {
        ScriptedDrawing::SetUp();
        if (HasFatalFailure()) return;
        view->snapFlags = 0;
        box = ShapesOfKind(5).at(0);
        const POINT pin = Screen({Cell(kSectionSingleRows, 1, 0), Cell(kSectionSingleRows, 1, 1)});
        ClickAt(pin);
        Idle();
    }
    double Cell(BYTE section, WORD row, BYTE cell) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        double v = -1;
        if (SeekSheet(&c, box) == 0) v = ReadCellNumber(&c, section, row, cell);
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return v;
    }
    // In the open dialog: each list dropped by a click and moved `steps`
    // items down by the arrow key, taken by Enter; then OK.
    struct Choice {
        int list;
        int steps;
    };
    void ChooseThenOk(const char* title, std::vector<Choice> choices, bool* opened) {
        WhenOpen(script, title, [choices, opened](HWND d) {
            *opened = true;
            for (const Choice& c : choices) {
                ClickControl(d, c.list);
                for (int i = 0; i < c.steps; ++i) Press(VK_DOWN);
                Press(VK_RETURN);
            }
            ClickControl(d, IDOK);
        });
    }
    WORD box = 0;
};

TEST_F(FormatDialogsE2E, LineTakesAWeightAndAColourFromItsListsAndUndoPutsThemBack) {
    const double weight = Cell(kSectionSingleRows, kLineRow, kLineWeight);
    const double colour = Cell(kSectionSingleRows, kLineRow, kLineColour);
    bool opened = false;
    ChooseThenOk("Line", {{kWeightList, 3}, {kLineColourList, 2}}, &opened);
    Menu('O', 'L');
    Idle();
    ASSERT_TRUE(opened) << "Format > Line... opened no Line dialog";
    EXPECT_TRUE(whole_repaint::ScreenIsWholeRepaint("the Line dialog closed"));
    const double chosenWeight = Cell(kSectionSingleRows, kLineRow, kLineWeight);
    EXPECT_NE(chosenWeight, weight) << "the weight chosen in the list";
    EXPECT_GT(chosenWeight, 0);
    EXPECT_NE(Cell(kSectionSingleRows, kLineRow, kLineColour), colour) << "the colour chosen in the list";
    Ctrl('Z');
    Idle();
    EXPECT_EQ(Cell(kSectionSingleRows, kLineRow, kLineWeight), weight) << "undone";
    EXPECT_EQ(Cell(kSectionSingleRows, kLineRow, kLineColour), colour) << "undone";
}

TEST_F(FormatDialogsE2E, FillTakesAColourFromItsListAndUndoPutsItBack) {
    const double colour = Cell(kSectionSingleRows, kFillRow, kFillForeground);
    const double pattern = Cell(kSectionSingleRows, kFillRow, kFillPattern);
    bool opened = false;
    ChooseThenOk("Fill", {{kFillForegroundList, 2}}, &opened);
    Menu('O', 'F');
    Idle();
    ASSERT_TRUE(opened) << "Format > Fill... opened no Fill dialog";
    EXPECT_TRUE(whole_repaint::ScreenIsWholeRepaint("the Fill dialog closed"));
    EXPECT_NE(Cell(kSectionSingleRows, kFillRow, kFillForeground), colour) << "the colour chosen in the list";
    Ctrl('Z');
    Idle();
    EXPECT_EQ(Cell(kSectionSingleRows, kFillRow, kFillForeground), colour) << "undone";
    EXPECT_EQ(Cell(kSectionSingleRows, kFillRow, kFillPattern), pattern);
}

}  // namespace
