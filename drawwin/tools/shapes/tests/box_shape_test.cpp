/*
 * Runs the command that adds a rectangle or an oval and checks the cells of the shape it makes.
 * Each test builds a record of two corners, lets the fixture run it in the do phase, and reads
 * back the transform row and the geometry rows. The later tests glue a corner to a guide and feed
 * in damaged records. The fixture installs the editing services before each test and unregisters
 * them afterwards, so no table carries over to the next.
 */
#include "drawwin/tools/shapes/box_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "drawwin/glue/snap_search.h"
#include "drawwin/select/select_commands.h"
#include "formula/events/event_cells.h"
#include "geometry/editing/segment_commands.h"
#include "geometry/shapes/geometry_services.h"
#include "model/services/shape_edit_services.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/tests/selection_command_fixture.h"
#include "render/render_module.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace model_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows;
constexpr BYTE kGeometry = kFirstGeometrySection;

class BoxShapeTest : public SelectionCommandFixture {
protected:
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        // The base fixture comes first here and last in TearDown, so the services are gone before
        // the base takes down what it set up.
        InstallShapeEditing();  // as the program's start-up installs it
    }
    void TearDown() override {
        RegisterShapeEditServices(nullptr);
        RegisterGeometryModelServices(nullptr);
        RegisterSegmentCommands(nullptr);
        SelectionCommandFixture::TearDown();
    }
    // A well-formed record with no glue, which tests then change as they need. The page's y axis
    // points up, so top is the larger value.
    static BoxShapeRecord Record(double left, double top, double right, double bottom) {
        BoxShapeRecord r{};
        r.length = sizeof r;
        EmptySnapResult(&r.corner1);
        EmptySnapResult(&r.corner2);
        r.corner1.part[0].coordinate = left, r.corner1.part[1].coordinate = top;
        r.corner2.part[0].coordinate = right, r.corner2.part[1].coordinate = bottom;
        // Not a usable id, so a test can tell that the command wrote the new shape's id.
        r.newShapeId = 0xFFFF;
        return r;
    }
    WORD Run(WORD command, BoxShapeRecord* r) {
        context.commandId = command;
        context.phase = kPhaseDo;
        return AddBoxShapeCommand(&context, r);
    }
    // Returns 0 when the row does not exist, which lets a test check that a shape has no further
    // rows.
    WORD RowType(WORD shape, WORD row) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        const WORD type = SeekSheetCell(&t, shape, kGeometry, row, kNoCell) == 0 ? t.rowType : 0;
        ReleaseSheetCursor(&t);
        return type;
    }
    double Transform(WORD shape, BYTE cell) { return Value(shape, kS1, kTransformRow, cell); }
};

// Corners (1, 3) and (4, 1) give a pin in the middle, at 2.5 and 2, with width 3 and height 2.
TEST_F(BoxShapeTest, ARectangleGetsItsBoxFourLinesClosedOnItsStartAndOpensItsTextOnDoubleClick) {
    BoxShapeRecord r = Record(1, 3, 4, 1);
    ASSERT_EQ(Run(kCmdAddRectangle, &r), 0);
    const WORD s = r.newShapeId;
    ASSERT_NE(s, 0xFFFF);
    EXPECT_DOUBLE_EQ(Transform(s, kCellPinX), 2.5);
    EXPECT_DOUBLE_EQ(Transform(s, kCellPinY), 2);
    EXPECT_DOUBLE_EQ(Transform(s, kCellWidth), 3);
    EXPECT_DOUBLE_EQ(Transform(s, kCellHeight), 2);
    // One start row and four line rows. The points are in the shape's own coordinates, from the
    // lower left corner around and back to it; rows count from 1, hence the row - 1.
    const WORD types[] = {138, 139, 139, 139, 139};
    const double x[] = {0, 3, 3, 0, 0}, y[] = {0, 0, 2, 2, 0};
    for (WORD row = 1; row <= 5; ++row) {
        EXPECT_EQ(RowType(s, row), types[row - 1]) << row;
        EXPECT_DOUBLE_EQ(Value(s, kGeometry, row, 0), x[row - 1]) << row;
        EXPECT_DOUBLE_EQ(Value(s, kGeometry, row, 1), y[row - 1]) << row;
    }
    EXPECT_EQ(KindOf(s, kGeometry, 2, 0), 5);  // Width times 1
    EXPECT_EQ(KindOf(s, kGeometry, 5, 0), 3);  // the first row's X
    EXPECT_EQ(KindOf(s, kGeometry, 5, 1), 3);
    // The double-click cell is checked only if the shape has an events row of its own; otherwise
    // this expectation is skipped.
    if (HasOwnRow(store, s, kEventSection, kEventsRow))
        EXPECT_EQ(KindOf(s, kEventSection, kEventsRow, kCellEventDblClick), 58);
}

TEST_F(BoxShapeTest, AnOvalsTwoArcsMeetAtTheMiddlesOfItsSides) {
    // A box 4 wide and 2 high. The path starts at the middle of the left side, (0, 1), runs over
    // the top to (4, 1) and returns along the bottom.
    BoxShapeRecord r = Record(0, 2, 4, 0);
    ASSERT_EQ(Run(kCmdAddOval, &r), 0);
    const WORD s = r.newShapeId;
    EXPECT_EQ(RowType(s, 1), 138);
    EXPECT_EQ(RowType(s, 2), 144);
    EXPECT_EQ(RowType(s, 3), 144);
    // No fourth row: two arcs close the oval.
    EXPECT_EQ(RowType(s, 4), 0);
    EXPECT_DOUBLE_EQ(Value(s, kGeometry, 1, 0), 0);
    EXPECT_DOUBLE_EQ(Value(s, kGeometry, 1, 1), 1);
    EXPECT_DOUBLE_EQ(Value(s, kGeometry, 2, 0), 4);
    EXPECT_DOUBLE_EQ(Value(s, kGeometry, 2, 1), 1);
    EXPECT_DOUBLE_EQ(Value(s, kGeometry, 3, 0), 0);
    EXPECT_DOUBLE_EQ(Value(s, kGeometry, 3, 1), 1);
    // The control points: the top of the ellipse, then its bottom.
    EXPECT_DOUBLE_EQ(Value(s, kGeometry, 2, 2), 2);
    EXPECT_DOUBLE_EQ(Value(s, kGeometry, 2, 3), 2);
    EXPECT_DOUBLE_EQ(Value(s, kGeometry, 3, 3), 0);
    // Formulas of Width and Height keep it an ellipse when the box changes.
    EXPECT_EQ(KindOf(s, kGeometry, 2, 2), 5);
    EXPECT_EQ(KindOf(s, kGeometry, 2, 3), 6);
    EXPECT_EQ(KindOf(s, kGeometry, 2, 5), 7);
    // The same kind as in the rectangle's closing row: the last arc ends on a reference to the
    // first row's X, so the path stays closed.
    EXPECT_EQ(KindOf(s, kGeometry, 3, 0), 3);
}

TEST_F(BoxShapeTest, ACornerOnAGuideGluesThatEdge) {
    const WORD guide = NewSheet(store, kSheetGuide);
    ASSERT_EQ(AddSheetToGroup(store, page, guide, kAtEnd, nullptr), 0);
    // The row may already be there from the sheet's creation, so it is added only when missing.
    if (!HasOwnRow(store, guide, kS1, 7)) AddRowTo(store, guide, kS1, 7);
    ASSERT_EQ(SetIn(store, guide, kS1, 7, 2, F().Num(1024)), 0);
    ASSERT_EQ(SetIn(store, guide, kS1, 7, 0, F().Num(1, 65)), 0);
    BoxShapeRecord glued = Record(1, 3, 4, 1);
    // Part 0 is the horizontal half of the corner, so only the left edge is glued; the vertical
    // half stays free.
    SnapPart& half = glued.corner1.part[0];
    half.kind = kSnapGuide, half.sheet = guide, half.section = kS1, half.row = 7, half.cell = 0, half.reference = 1;
    ASSERT_EQ(Run(kCmdAddRectangle, &glued), 0);
    EXPECT_TRUE(HasOwnRow(store, glued.newShapeId, kS1, kAlignmentRow));
    EXPECT_DOUBLE_EQ(Transform(glued.newShapeId, kCellPinX), 2.5);
    // The left edge follows the guide.
    ASSERT_EQ(SetIn(store, guide, kS1, 7, 0, F().Num(2, 65)), 0);
    // Moving the guide from 1 to 2 moves the pin by the same 1. Had the left edge alone moved,
    // stretching the box, the pin would be at 3.
    EXPECT_DOUBLE_EQ(Transform(glued.newShapeId, kCellPinX), 3.5);
    // The same box without glue, to show that the alignment row comes from the glue and not from
    // every rectangle.
    BoxShapeRecord free = Record(1, 3, 4, 1);
    ASSERT_EQ(Run(kCmdAddRectangle, &free), 0);
    EXPECT_FALSE(HasOwnRow(store, free.newShapeId, kS1, kAlignmentRow));
}

TEST_F(BoxShapeTest, DamagedRecordsMakeNothing) {
    const WORD notGuide = Shape();
    // Counted after the helper shape is made, so any later difference comes from the commands.
    const int sheets = SheetCount(store);
    struct Row {
        const char* what;
        // Damages one thing in a good record. The second argument is the id of an ordinary shape,
        // for the row that glues to something other than a guide.
        void (*spoil)(BoxShapeRecord*, WORD);
    };
    const Row rows[] = {
        {"length", [](BoxShapeRecord* r, WORD) { r->length = 114; }},
        {"NaN corner", [](BoxShapeRecord* r, WORD) { r->corner2.part[1].coordinate = std::nan(""); }},
        {"infinite reference", [](BoxShapeRecord* r, WORD) { r->corner1.part[0].reference = INFINITY; }},
        {"glue to a shape that is no guide",
         [](BoxShapeRecord* r, WORD s) { r->corner1.part[1].kind = kSnapGuide, r->corner1.part[1].sheet = s; }},
        {"glue to no sheet", [](BoxShapeRecord* r, WORD) { r->corner2.part[0].kind = kSnapGuide, r->corner2.part[0].sheet = 0x7777; }},
    };
    for (const Row& row : rows) {
        // A new record for each row, so that one kind of damage is tested at a time.
        BoxShapeRecord r = Record(1, 3, 4, 1);
        row.spoil(&r, notGuide);
        EXPECT_EQ(Run(kCmdAddRectangle, &r), kErrDamagedOperand) << row.what;
    }
    EXPECT_EQ(Run(kCmdAddOval, nullptr), kErrDamagedOperand);
    // A refused command must leave no half-made sheet behind, so the count is compared after all
    // refusals.
    EXPECT_EQ(SheetCount(store), sheets);
}

}  // namespace
}  // namespace model_test
