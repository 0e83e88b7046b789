// Creating shapes and geometry: paths whose ends nearly meet are closed by
// the tolerance, a single line never is, a failed creation leaves no sheet
// and keeps what the caller did before, the kind of a shape, and the text
// transform of a shape without width.
#include "model/shapes/shape_creation.h"

#include <cmath>

#include "model/structure/model_undo.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/tests/shape_fixture.h"

namespace model_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows;
constexpr BYTE kGeometry = kFirstGeometrySection;
constexpr WORD kMoveTo = 138, kLineTo = 139;

// Fills two cells, x and then y, as numbers with a unit. The other cells stay zeroed and so have
// kind 0, which leaves a cell alone when a row is replaced. The sheet must be set explicitly,
// because a zeroed field would name sheet 0, which is a real sheet.
GeometryRowRecord Point(WORD type, double x, double y) {
    GeometryRowRecord r{};
    r.rowType = type;
    for (int i = 0; i < 2; ++i) {
        r.cells[i].kind = 2;
        r.cells[i].unit = 65;
        r.cells[i].n = i ? y : x;
        r.cells[i].sheet = kNoSheetId;
    }
    return r;
}

struct StyleFake {
    ErrorCode setResult = 0;
    int set = 0;
};
// Shared with the fake services below, which are plain functions. The tests assign a whole new
// value before each stage, which sets the result to return and restarts the count together.
StyleFake g_styles;
ErrorCode DefaultStyles(BlockRef*, WORD* line, WORD* fill, WORD* text) {
    *line = 1;
    *fill = 2;
    *text = 3;
    return 0;
}
// Counts the call before it returns the result, so a failing call is counted as well.
ErrorCode SetStyles(SheetCursor*, WORD, WORD, WORD, UndoLog*) {
    ++g_styles.set;
    return g_styles.setResult;
}
const ShapeEditServices kStyleServices = {DefaultStyles, SetStyles, nullptr, nullptr, nullptr,
                                          nullptr,       nullptr,   nullptr, nullptr, nullptr};

class ShapeCreationTest : public ShapeTest {
protected:
    // A drawn path through the points, on a new shape; the cursor stands on it.
    WORD Path(std::vector<std::pair<double, double>> points) {
        // Path returns a value, so it can use EXPECT but not ASSERT, which needs a void function.
        // After a failure it therefore goes on and still returns the shape.
        WORD shape = NewSheet(store);
        EXPECT_EQ(SeekSheet(&c, shape), 0);
        EXPECT_EQ(AppendGeometry(&c, false, nullptr), 0);
        EXPECT_EQ(c.section, kGeometry);
        for (size_t i = 0; i < points.size(); ++i) {
            // The first point becomes the start and the others become lines. Row 0 is the
            // section's own, so the points take rows from 1: four points fill rows 1 to 4.
            EXPECT_EQ(AppendGeometryRow(&c, Point(i ? kLineTo : kMoveTo, points[i].first, points[i].second),
                                        WORD(i + 1), nullptr), 0);
            // Steps back from the new row to the section, where the next append and the closing
            // call expect the cursor.
            EXPECT_EQ(SeekSheetCell(&c, shape, kGeometry, kNoRow, kNoCell), 0);
        }
        return shape;
    }
};

TEST_F(ShapeCreationTest, APathIsClosedWhenItsEndLiesWithinTheTolerance) {
    struct Case {
        double endX;
        bool closed;
    } cases[] = {{0.0009, true}, {0.002, false}};
    for (const Case& k : cases) {
        // The fourth point ends 0.0009 or 0.002 from the start at (0, 0), so the tolerance must
        // lie between the two.
        WORD shape = Path({{0, 0}, {1, 0}, {1, 1}, {k.endX, 0}});
        ASSERT_EQ(CloseNearlyClosedPath(&c, nullptr), 0);
        // Cell 0 of row 0 reads 1 while the path is open and 0 once it is closed. Closing also
        // turns both cells of the last row from numbers (kind 2) into references (kind 3), so the
        // end follows the start and x comes to exactly 0 instead of 0.0009.
        EXPECT_EQ(Value(shape, kGeometry, 0, 0, true), k.closed ? 0 : 1) << k.endX;
        EXPECT_EQ(KindOf(shape, kGeometry, 4, 0), k.closed ? 3 : 2);
        EXPECT_EQ(KindOf(shape, kGeometry, 4, 1), k.closed ? 3 : 2);
        if (k.closed) EXPECT_DOUBLE_EQ(Value(shape, kGeometry, 4, 0), 0);
    }
    // A single line is never closed, whatever its length.
    WORD line = Path({{0, 0}, {0.0001, 0}});
    ASSERT_EQ(CloseNearlyClosedPath(&c, nullptr), 0);
    EXPECT_EQ(Value(line, kGeometry, 0, 0, true), 1);
    // The whole-shape form uses 1/72 for a line weight of 0.
    WORD shape = Path({{0, 0}, {1, 0}, {1, 1}, {0.01, 0}});
    ASSERT_EQ(CloseNearlyClosedPaths(&c, shape, nullptr), 0);
    EXPECT_EQ(Value(shape, kGeometry, 0, 0, true), 0);
    // Only a geometry section can be closed.
    ASSERT_EQ(SeekSheetCell(&c, shape, kS1, kNoRow, kNoCell), 0);
    EXPECT_EQ(CloseNearlyClosedPath(&c, nullptr), kErrNotGeometry);
    // The start value of -1 is no coordinate of this path, so a call that returned 0 without
    // filling x and y would be noticed.
    double x = -1, y = -1;
    ASSERT_EQ(SeekSheetCell(&c, shape, kGeometry, kNoRow, kNoCell), 0);
    EXPECT_EQ(GetGeometryRowPoint(&c, 2, &x, &y), 0);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(GetGeometryRowPoint(&c, 9, &x, &y), kErrNotGeometry);
    // A row replaced by a record of another type takes its type and cells;
    // a cell of kind 0 is left alone.
    GeometryRowRecord move = Point(kMoveTo, 3, 4);
    move.cells[1].kind = 0;
    ASSERT_EQ(ReplaceGeometryRow(&c, move, 2, nullptr), 0);
    // Seeks the row again so that the cursor's rowType is read from the stored row.
    ASSERT_EQ(SeekSheetCell(&c, shape, kGeometry, 2, kNoCell), 0);
    EXPECT_EQ(c.rowType, kMoveTo);
    EXPECT_DOUBLE_EQ(Value(shape, kGeometry, 2, 0), 3);
    EXPECT_DOUBLE_EQ(Value(shape, kGeometry, 2, 1), 0);
}

TEST_F(ShapeCreationTest, AFailedCreationLeavesNoSheetAndKeepsTheCallersEarlierChanges) {
    RegisterShapeEditServices(&kStyleServices);
    g_styles = StyleFake{77, 0};
    const int sheets = SheetCount(store);
    WORD id = 0;
    // No undo log is passed here, so the new sheet has to be removed without help from the caller.
    // The id starts as 0, a real sheet, and must come back as kNoSheetId.
    EXPECT_EQ(CreateOneDShape(&c, 0.25, page, &id, nullptr), 77);
    EXPECT_EQ(id, kNoSheetId);
    EXPECT_EQ(SheetCount(store), sheets);
    EXPECT_EQ(RowsOf(store, page, kSectionMembers), 0);

    WORD other = NewSheet(store);
    UndoLog log;
    ASSERT_EQ(SetIn(store, other, kS1, kTransformRow, kCellWidth, F().Num(7, 65), &log), 0);
    // Marks where the caller's own entries end. A failed creation has to take back what it logged
    // and nothing before that, so the log returns to this size and the width of 7 survives.
    const size_t earlier = log.entries.size();
    EXPECT_EQ(CreateOneDShape(&c, 0.25, page, &id, &log), 77);
    EXPECT_EQ(CreateShape(&c, page, 1, 1, 2, 2, &log), 77);
    EXPECT_EQ(log.entries.size(), earlier);
    // The one sheet more is other, made by the test itself.
    EXPECT_EQ(SheetCount(store), sheets + 1);
    EXPECT_DOUBLE_EQ(Value(other, kS1, kTransformRow, kCellWidth), 7);

    // With the styles set, the shapes stand in the page's members.
    g_styles = StyleFake{0, 0};
    ASSERT_EQ(CreateOneDShape(&c, 0.25, page, &id, &log), 0);
    EXPECT_EQ(g_styles.set, 1);
    EXPECT_EQ(c.sheet, id);
    // 9 is no dimension, so a result that was never written would show.
    WORD dimension = 9;
    ASSERT_EQ(GetShapeDimension(&c, &dimension), 0);
    EXPECT_EQ(dimension, 2);
    EXPECT_EQ(KindOf(id, kS1, kTransformRow, kCellWidth), 35);
    ASSERT_EQ(CreateShape(&c, page, 1, 2, 3, 4, &log), 0);
    const WORD box = c.sheet;
    EXPECT_DOUBLE_EQ(Value(box, kS1, kTransformRow, kCellPinY), 2);
    // Half of the width of 3, so the pin sits in the middle of the box.
    EXPECT_DOUBLE_EQ(Value(box, kS1, kTransformRow, kCellLocPinX), 1.5);
    // The one-dimensional shape and the box. The sheet called other was made without the page as
    // parent and does not count.
    EXPECT_EQ(RowsOf(store, page, kSectionMembers), 2);

    // Styles given to a shape made without a parent: a failure takes it away.
    g_styles = StyleFake{78, 0};
    const int now = SheetCount(store);
    // This form takes no undo log and no parent, so the sheet count is what shows that the shape
    // was removed again.
    EXPECT_EQ(CreateShapeWithStyles(&c, 1, 1, 2, 2, 0.5, 0.5, 0, 4, 5, 6, &id), 78);
    EXPECT_EQ(id, kNoSheetId);
    EXPECT_EQ(SheetCount(store), now);
    g_styles = StyleFake{0, 0};
    ASSERT_EQ(CreateShapeWithStyles(&c, 1, 1, 2, 2, 0, 1, 0, 4, 5, 6, &id), 0);
    // The factors 0 and 1 differ so that mixing up the axes would show: 1 times the height of 2
    // gives 2, while 0 would give 0.
    EXPECT_DOUBLE_EQ(Value(id, kS1, kTransformRow, kCellLocPinY), 2);
    EXPECT_EQ(SheetCount(store), now + 1);
}

TEST_F(ShapeCreationTest, TheDimensionOfAShapeAndTheTextTransformOfOneWithoutWidth) {
    WORD shape = NewSheet(store);
    WORD foreign = NewSheet(store, kSheetForeign);
    struct Case {
        WORD sheet;
        double angle;
        bool connector;
        WORD dimension;
    } cases[] = {{shape, 0, false, 0}, {shape, M_PI / 6, false, 1}, {foreign, 0, false, 1}, {shape, 0, true, 2}};
    for (const Case& k : cases) {
        ASSERT_EQ(SetIn(store, k.sheet, kS1, kTransformRow, kCellAngle, F().Num(k.angle, 81)), 0);
        ASSERT_EQ(SeekSheet(&c, k.sheet), 0);
        if (k.connector) ASSERT_EQ(AddEndpointsRow(&c, nullptr), 0);
        WORD dimension = 9;
        ASSERT_EQ(GetShapeDimension(&c, &dimension), 0);
        EXPECT_EQ(dimension, k.dimension) << k.angle;
    }
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    ASSERT_EQ(RemoveEndpointsRow(&c, nullptr), 0);
    // Removing a row that is not there is no error, whether it has just been removed or, like the
    // alignment row, was never added.
    EXPECT_EQ(RemoveEndpointsRow(&c, nullptr), 0);
    EXPECT_EQ(RemoveAlignmentRow(&c, nullptr), 0);
    ASSERT_EQ(SetIn(store, shape, kS1, kTransformRow, kCellWidth, F().Num(0, 65)), 0);
    ASSERT_EQ(SetIn(store, shape, kS1, kTransformRow, kCellHeight, F().Num(2, 65)), 0);
    ASSERT_EQ(SetIn(store, shape, kS1, kTransformRow, kCellLocPinY, F().Num(0.5, 65)), 0);
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    ASSERT_EQ(AddTextTransformRow(&c, nullptr), 0);
    // A width of 0 cannot be divided by, so the horizontal factor is one half. The height of 2
    // can, so the vertical one is the shape's local pin over its height: 0.5 / 2 = 0.25.
    EXPECT_DOUBLE_EQ(Decode(shape, kS1, kTextTransformRow, kCellPinX).k, 0.5);
    EXPECT_DOUBLE_EQ(Decode(shape, kS1, kTextTransformRow, kCellPinY).k, 0.25);
    EXPECT_EQ(KindOf(shape, kS1, kTextTransformRow, kCellLocPinX), 39);
}

}  // namespace
}  // namespace model_test
