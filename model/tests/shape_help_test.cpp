/*
 * Exercises how a shape's help reference, such as "other.hlp!Boxes", is read back and turned into
 * a shown help page. The fixture stores the reference in cell 0 of row 16 of the single-rows
 * section, and the tests then select shapes and look at the URLs gathered in helptest::Shown().
 * That list is shared state, so a test with several rounds clears it first.
 */
#include "model/shapes/shape_help.h"

#include <gtest/gtest.h>

#include "formula/recalc/store_formula.h"
#include "model/commands/selection_commands.h"
#include "model/tests/selection_command_fixture.h"
#include "sheet/section_map.h"
#include "shell/help/tests/help_fixture.h"

namespace model_test {
namespace {

class ShapeHelpTest : public SelectionCommandFixture {
protected:
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        folders.SetUp();
    }
    void TearDown() override {
        folders.TearDown();
        SelectionCommandFixture::TearDown();
    }
    WORD ShapeWithHelp(const char* reference) {
        const WORD s = Shape();
        AddRowTo(store, s, kSectionSingleRows, 16);
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        EXPECT_EQ(SeekSheet(&c, s), 0);
        EXPECT_EQ(SetCellString(&c, kSectionSingleRows, 16, 0, reference, nullptr), 0);
        ReleaseSheetCursor(&c);
        return s;
    }
    // HelpFolders is a test fixture itself, so it needs an empty TestBody before it can be a
    // member here; the using declarations let this fixture call its methods.
    struct Folders : helptest::HelpFolders {
        void TestBody() override {}
        using HelpFolders::SetUp;
        using HelpFolders::TearDown;
        using HelpFolders::Url;
    } folders;
};

TEST_F(ShapeHelpTest, TheFirstSelectedShapeWithAReferenceShowsItsKeyword) {
    const WORD plain = Shape(), helped = ShapeWithHelp("other.hlp!Boxes");
    char text[kShapeHelpReferenceChars + 1];
    ASSERT_EQ(GetShapeHelpReference(store, helped, text, sizeof text), 0);
    EXPECT_STREQ(text, "other.hlp!Boxes");
    ASSERT_EQ(GetShapeHelpReference(store, plain, text, sizeof text), 0);
    EXPECT_STREQ(text, "");

    Select(plain);  // the primary item has no reference: Shape Help is off
    Select(helped);
    EXPECT_FALSE(SelectionHasShapeHelp(&context));
    // Showing looks past the primary item, so it finds the second shape although the check above
    // says no.
    ASSERT_EQ(ShowSelectionHelp(&context), 0);
    ASSERT_EQ(helptest::Shown().size(), 1u);
    EXPECT_EQ(helptest::Shown()[0], folders.Url("other.hlp", "Boxes"));
}

TEST_F(ShapeHelpTest, AReferenceToAFileOutsideTheHelpFoldersShowsNothing) {
    for (const char* reference : {"gone.hlp!Boxes", "!Boxes"}) {
        helptest::Shown().clear();
        const WORD s = ShapeWithHelp(reference);
        // Without this, the first round's shape would stay the primary item in the second.
        ClearSelectionLevel(sel);
        Select(s);
        EXPECT_TRUE(SelectionHasShapeHelp(&context)) << reference;
        EXPECT_EQ(ShowShapeHelpReference(store, s), 0);
        EXPECT_TRUE(helptest::Shown().empty()) << reference;
    }
}

}  // namespace
}  // namespace model_test
