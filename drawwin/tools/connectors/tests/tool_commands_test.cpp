// The commands the connection and crop tools run, on shapes of the shape
// model: Move Connection Points, Add and Modify Connect with damaged
// operands, and Crop and Pan Object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "drawwin/tools/connectors/connection_point_commands.h"
#include "document/document_links.h"
#include "drawwin/tools/connectors/crop_tool.h"
#include "model/glue/connection_points.h"
#include "model/services/shape_services.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/tests/selection_command_fixture.h"
#include "shell/actions/action.h"
#include "shell/actions/action_context.h"

namespace model_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows, kConn = kSectionConnections;
constexpr WORD kTransform = 1;
const double kNan = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();


class ToolCommandsTest : public SelectionCommandFixture {
protected:
    // The links go in once the base fixture is up, and TearDown takes them out before the base
    // goes, in the reverse order.
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        InstallDocumentLinks();
    }
    void TearDown() override {
        RemoveDocumentLinks();
        SelectionCommandFixture::TearDown();
    }
    // A box of w by h with its pin at (px, py), turned by the angle.
    WORD Box(double px, double py, double w, double h, double angle = 0) {
        const WORD s = Shape();
        const double cells[] = {px, py, w, h, w / 2, h / 2, angle};
        // Cells 0 to 6 of the transform row take the pin, the size, the local pin and the angle,
        // in that order. The local pin is half the size, so Box(2, 2, 2, 2) covers (1, 1) to (3,
        // 3) on the page. EXPECT is used because the ASSERT macros of gtest need a function that
        // returns void.
        for (BYTE c = 0; c < 7; ++c) EXPECT_EQ(SetIn(store, s, kS1, kTransform, c, F().Num(cells[c])), 0);
        return s;
    }
    void Point(WORD s, double x, double y) {
        // A failed ASSERT leaves this helper but not the test, which goes on with its next
        // statement.
        ASSERT_EQ(AddConnectionPoint(store, s, kAppendConnectionRow, x, y, nullptr), 0);
    }
    // Builds the selection in three levels: the item of the shape, a sub-selection for its
    // connection section, and below that one entry per row number. The recount runs last, when the
    // tree is complete and both references are given back.
    void SelectPoints(WORD s, std::vector<WORD> rows) {
        BlockRef* item = nullptr;
        ASSERT_EQ(SelectShapeById(sel, s, &item), 0);
        const WORD header[2] = {113, kConn};
        BlockRef* sub = nullptr;
        ASSERT_EQ(AddSelectionItem(item, kSubSelectionType, header, sizeof header, &sub), 0);
        for (WORD row : rows) {
            const WORD entry[2] = {kConnectionRowType, row};
            ASSERT_EQ(AddSelectionItem(sub, kSubSelectionListType, entry, sizeof entry, nullptr), 0);
        }
        ReleaseBlock(&sub, nullptr, 0);
        ReleaseSelectionItem(&item);
        ASSERT_EQ(RecountSelection(sel), 0);
    }
    // Do and Undo of a test go through the one context of the fixture; between the calls just the
    // phase is changed here.
    WORD Run(WORD (*handler)(ActionContext*, void*), WORD phase, void* parameter) {
        context.phase = phase;
        return handler(&context, parameter);
    }
    double X(WORD s, WORD row) { return Value(s, kConn, row, 0); }
    double Y(WORD s, WORD row) { return Value(s, kConn, row, 1); }
};

TEST_F(ToolCommandsTest, MoveConnectionPointsMovesEachPointByThePageDistance) {
    const WORD plain = Box(2, 2, 2, 2);
    const WORD turned = Box(6, 2, 2, 2, std::acos(0.0));  // a page step right is a local step down
    Point(plain, 0.5, 0.5);
    Point(plain, 1.5, 0.5);
    Point(turned, 1, 1);
    SelectPoints(plain, {0, 1});
    SelectPoints(turned, {0});
    // In the shape that is not turned the step is added as it stands: (0.5, 0.5) becomes (1,
    // 0.25). In the shape turned by 90 degrees the same page step is (-0.25, -0.5) in local units,
    // so (1, 1) becomes (0.75, 0.5).
    MoveConnectionPointsParams m{sizeof m, 0.5, -0.25};
    ASSERT_EQ(Run(&MoveConnectionPointsCommand, kPhaseDo, &m), 0);
    EXPECT_NEAR(X(plain, 0), 1.0, 1e-9);
    EXPECT_NEAR(Y(plain, 0), 0.25, 1e-9);
    EXPECT_NEAR(X(plain, 1), 2.0, 1e-9);
    EXPECT_NEAR(X(turned, 0), 0.75, 1e-9);
    EXPECT_NEAR(Y(turned, 0), 0.5, 1e-9);
    // One point of each shape is read back, because the undo has to cover both.
    ASSERT_EQ(Run(&MoveConnectionPointsCommand, kPhaseUndo, &m), 0);
    EXPECT_NEAR(X(plain, 0), 0.5, 1e-9);
    EXPECT_NEAR(Y(turned, 0), 1.0, 1e-9);
}

TEST_F(ToolCommandsTest, ClearOfThreePointsLeavesTheOneNotSelected) {
    const WORD s = Box(2, 2, 2, 2);
    for (double x : {0.1, 0.2, 0.3, 0.4}) Point(s, x, 0.5);
    // The row numbers are those from before the deletion. Removing row 0 moves the later rows down
    // by one, so a plain ascending pass would take 0.1, then 0.4 as row 2, and find no row 3,
    // leaving two points. The right result is a single row holding 0.2.
    SelectPoints(s, {0, 2, 3});
    ASSERT_EQ(Run(&ClearConnectionPoints, kPhaseDo, nullptr), 0);
    ASSERT_EQ(RowsOf(store, s, kConn), 1);
    EXPECT_NEAR(X(s, 0), 0.2, 1e-9);
}

// Operands from add-ons and Automation are read within the bytes they hold,
// and their numbers must be finite: otherwise nothing is written.
TEST_F(ToolCommandsTest, DamagedPointOperandsChangeNothing) {
    const WORD s = Box(2, 2, 2, 2);
    Point(s, 0.5, 0.5);
    SelectPoints(s, {0});
    struct Case {
        WORD command;
        size_t held;  // bytes the recorded action holds
        double x, y;
    } cases[] = {
        {kCmdModifyConnect, 21, 1, 1},  {kCmdModifyConnect, 22, kNan, 1}, {kCmdModifyConnect, 22, 1, kInf},
        {kCmdAddConnect, 22, -kInf, 0}, {kCmdAddConnect, 10, 1, 1},       {kCmdMoveConnectionPoints, 17, 1, 1},
        {kCmdMoveConnectionPoints, 18, kNan, 0}, {kCmdMoveConnectionPoints, 18, 0, -kInf},
    };
    // A case either holds fewer bytes than its record needs, with finite numbers, or holds the
    // full record with one number that is not finite, so each refusal has a single cause.
    for (const Case& c : cases) {
        std::vector<BYTE> bytes;
        if (c.command == kCmdMoveConnectionPoints) {
            MoveConnectionPointsParams m{sizeof m, c.x, c.y};
            bytes.assign(reinterpret_cast<BYTE*>(&m), reinterpret_cast<BYTE*>(&m) + sizeof m);
        } else {
            ConnectionPointParams p{sizeof p, s, 0, c.x, c.y};
            bytes.assign(reinterpret_cast<BYTE*>(&p), reinterpret_cast<BYTE*>(&p) + sizeof p);
        }
        // The cut comes after the record is filled in, so its length word still claims the full
        // size. The shortage shows only in the number of bytes the recorded action holds.
        bytes.resize(c.held);
        ActionBlock held{};
        held.data = bytes;
        context.parameterRecord = &held;
        WORD (*handler)(ActionContext*, void*) = c.command == kCmdAddConnect      ? &AddConnectCommand
                                                 : c.command == kCmdModifyConnect ? &ModifyConnectCommand
                                                                                  : &MoveConnectionPointsCommand;
        EXPECT_NE(Run(handler, kPhaseDo, held.data.data()), 0) << c.command << " " << c.held;
        // The action block dies with this pass of the loop, so the context must not keep its
        // address.
        context.parameterRecord = nullptr;
        ClearErrorTrace();
        // One row means that no Add case appended a point. The x of 0.5 rules out the others: a
        // short Modify let through would leave 1, a short Move 1.5.
        EXPECT_EQ(RowsOf(store, s, kConn), 1) << c.command;
        EXPECT_NEAR(X(s, 0), 0.5, 1e-9) << c.command;
    }
}

CropPanParams Operand(WORD shape, CropBox image, CropBox frame, double pinX, double pinY) {
    CropPanParams p{};
    p.length = sizeof p;
    p.shape = shape;
    p.image = image;
    p.frame = frame;
    for (int a = 0; a < 2; ++a) {
        // Part 0 carries the x of the pin and part 1 the y. Both are free coordinates, with no
        // sheet, row or cell to glue to.
        p.glue.part[a] = SnapPart{a ? pinY : pinX, kSnapFree, kNoSheetId, kNoRow, kNoSection, kNoCell, 0, 0};
    }
    return p;
}

TEST_F(ToolCommandsTest, CropWritesTheFrameAndTheImageWithinIt) {
    // A picture of 4 by 2 shown whole, its frame from (0, 0).
    const WORD s = Box(2, 1, 4, 2);
    AddRowTo(store, s, kS1, kImageRow);
    Select(s);
    // Cropped to its right half: the frame from x 2, the image still from 0.
    CropPanParams p = Operand(s, {0, 2, 4, 0}, {2, 2, 4, 0}, 3, 1);
    ASSERT_EQ(Run(&CropPanCommand, kPhaseDo, &p), 0);
    EXPECT_NEAR(Value(s, kS1, kTransform, kCellWidth), 2, 1e-9);
    EXPECT_NEAR(Value(s, kS1, kTransform, kCellHeight), 2, 1e-9);
    EXPECT_NEAR(Value(s, kS1, kTransform, kCellPinX), 3, 1e-9);
    // The image offset is measured from the left edge of the frame: image 0 minus frame 2 gives
    // -2. The image keeps its full width of 4 while the shape shrinks to 4 - 2 = 2.
    EXPECT_NEAR(Value(s, kS1, kImageRow, kCellImgOffsetX), -2, 1e-9);
    EXPECT_NEAR(Value(s, kS1, kImageRow, kCellImgWidth), 4, 1e-9);
    EXPECT_NEAR(Value(s, kS1, kImageRow, kCellImgHeight), 2, 1e-9);
    ASSERT_EQ(Run(&CropPanCommand, kPhaseUndo, &p), 0);
    EXPECT_NEAR(Value(s, kS1, kTransform, kCellWidth), 4, 1e-9);
    // Damaged: short, or a number that is not finite; nothing is written.
    CropPanParams bad = p;
    bad.frame.right = kNan;
    EXPECT_NE(Run(&CropPanCommand, kPhaseDo, &bad), 0);
    bad = p;
    bad.glue.part[1].coordinate = kInf;
    EXPECT_NE(Run(&CropPanCommand, kPhaseDo, &bad), 0);
    bad = p;
    // One less than the 124 bytes the command reports for its operand below.
    bad.length = 123;
    EXPECT_NE(Run(&CropPanCommand, kPhaseDo, &bad), 0);
    ClearErrorTrace();
    // The undo brought the width back to 4, and a damaged crop that was carried out would have
    // changed it, so 4 shows that all three were refused before writing.
    EXPECT_NEAR(Value(s, kS1, kTransform, kCellWidth), 4, 1e-9);
    CommandProperties props{};
    props.flags = 8 | 1;
    // Describe has to clear the 8 it is given and keep the 1.
    Run(&CropPanCommand, kPhaseDescribe, &props);
    EXPECT_EQ(props.parameterSize, 124);
    const DWORD flags = props.flags;
    EXPECT_EQ(flags, 1u);
}

}  // namespace
}  // namespace model_test
