// Connection points and control handles: positions proportional to the
// shape's size (a plain length where the size cannot divide), the offset
// behaviours, a changed handle keeping a fixed behaviour's formula, glue
// only where the handle may glue, and the commands that run them.
#include "model/glue/connection_points.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "model/glue/glue_records.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/tests/shape_fixture.h"
#include "model/tests/style_store_fixture.h"
#include "shell/actions/action.h"
#include "shell/commands/command_table.h"
#include "sheet/sheet_cursor.h"

namespace model_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows;
constexpr BYTE kConn = kSectionConnections;
constexpr BYTE kCtl = kSectionControls;
constexpr WORD kEventsRow = 5;  // what point formulas (LOC) depend on
constexpr WORD kGuideRow = 7;

// A snap that hit nothing: both axes are free and name no target. Part 0 is X and part 1 is Y, and
// the glue tests overwrite one or both with a target.
SnapResult FreeAt(double x, double y) {
    SnapResult s{};
    s.part[0] = SnapPart{x, kSnapFree, kNoSheetId, kNoRow, kNoSection, kNoCell, 0, 0};
    s.part[1] = SnapPart{y, kSnapFree, kNoSheetId, kNoRow, kNoSection, kNoCell, 0, 0};
    return s;
}

class ConnectionPointsTest : public ShapeTest {
protected:
    // The shape is 1 wide and 2 high, so a factor and a length agree in X but differ in Y. The
    // commands are given a document and no store, so the document must lead to this store for
    // their rows to be found here.
    void SetUp() override {
        ShapeTest::SetUp();
        shape = Box(1, 2);
        links = std::make_unique<DocumentStylesInStore>(later.docs[0], store);
    }
    // The link refers to the document and the store, so it has to go before the base class takes
    // them down.
    void TearDown() override {
        links.reset();
        ShapeTest::TearDown();
    }
    // Adds the events row along with the size, because point formulas depend on it; a sheet
    // without it would not do as a glue target.
    WORD Box(double w, double h) {
        WORD s = NewSheet(store);
        AddRowTo(store, s, kS1, kEventsRow);
        Size(s, w, h);
        return s;
    }
    // A failed ASSERT here leaves only this helper, and the calling test runs on with the old
    // size.
    void Size(WORD s, double w, double h) {
        ASSERT_EQ(SetIn(store, s, kS1, kTransformRow, kCellWidth, F().Num(w, 65)), 0);
        ASSERT_EQ(SetIn(store, s, kS1, kTransformRow, kCellHeight, F().Num(h, 65)), 0);
    }
    // Adds with no undo log. With no handle present yet the new one becomes row 0, which the tests
    // rely on when they read it back.
    ErrorCode AddControl(WORD xCon, WORD yCon, const SnapResult& s, int canGlue = 1, const char* prompt = nullptr) {
        return AddControlHandle(store, shape, kFirstRowIfNone, xCon, yCon, canGlue, 0, prompt, s, nullptr);
    }
    WORD shape = 0;
    std::unique_ptr<DocumentStylesInStore> links;
};

// A coordinate is stored as a share of the shape's size, so it moves with a resize. In Y, 0.5 on a
// height of 2 is stored as the factor 0.25 and still evaluates to 0.5.
TEST_F(ConnectionPointsTest, PointsAreProportionalUnlessTheSizeCannotDivide) {
    ASSERT_EQ(AddConnectionPoint(store, shape, kFirstRowIfNone, 0.25, 0.5, nullptr), 0);
    ASSERT_EQ(RowsOf(store, shape, kConn), 1);
    EXPECT_EQ(KindOf(shape, kConn, 0, 0), 5);
    EXPECT_EQ(KindOf(shape, kConn, 0, 1), 6);
    EXPECT_DOUBLE_EQ(Decode(shape, kConn, 0, 0).k, 0.25);
    EXPECT_DOUBLE_EQ(Decode(shape, kConn, 0, 1).k, 0.25);
    EXPECT_DOUBLE_EQ(Value(shape, kConn, 0, 1), 0.5);
    // Zero width: a plain length, and 0 for a coordinate that is next to nothing.
    struct Case {
        double x;
        double stored;
    } cases[] = {{0.25, 0.25}, {1e-10, 0}};
    // Each axis is decided on its own: with width 0 and height 2, X falls back to a plain length
    // while Y stays proportional.
    Size(shape, 0, 2);
    for (const Case& k : cases) {
        ASSERT_EQ(SetConnectionPoint(store, shape, 0, k.x, 1, nullptr), 0);
        EXPECT_EQ(KindOf(shape, kConn, 0, 0), 2) << k.x;
        EXPECT_DOUBLE_EQ(Value(shape, kConn, 0, 0), k.stored);
        EXPECT_EQ(KindOf(shape, kConn, 0, 1), 5 + 1);  // the height still divides
    }
    // A row that is not there: an error, and nothing of the call stays.
    UndoLog log;
    // Row 0 is the only one, so row 4 is missing. The undo log is back at mark 0 afterwards, so
    // there is nothing half done for a caller to take back.
    EXPECT_NE(SetConnectionPoint(store, shape, 4, 1, 1, &log), 0);
    EXPECT_EQ(GetUndoMark(&log), 0);
    ASSERT_EQ(DeleteConnectionPoint(store, shape, 0, nullptr), 0);
    EXPECT_EQ(RowsOf(store, shape, kConn), 0);
    ClearErrorTrace();
}

// The handle is placed while the shape is 1 wide, and the formula then shows which edge it follows
// at width 2. From the centre, 0.75 is 0.25 past 0.5 and becomes 1 + 0.25; proportional, it
// becomes 0.75 * 2.
TEST_F(ConnectionPointsTest, OffsetBehavioursFollowTheirEdge) {
    struct Case {
        WORD xCon;
        double x;
        double afterWidth2;  // X once the shape is 2 wide
    } cases[] = {
        {4, 0.75, 1.75},  // "Width-0.25"
        {4, 1.5, 2.5},    // past the right edge: "Width--0.5"
        {9, 0.75, 1.75},
        {2, 0.75, 0.75},  // from the left: stays
        {3, 0.75, 1.25},  // from the centre: "Width/2+0.25"
        {0, 0.75, 1.5},   // proportional
    };
    for (const Case& k : cases) {
        Size(shape, 1, 2);
        ASSERT_EQ(AddControl(k.xCon, 0, FreeAt(k.x, 1)), 0) << k.xCon;
        EXPECT_DOUBLE_EQ(Value(shape, kCtl, 0, kCellCtlX), k.x) << k.xCon;
        Size(shape, 2, 2);
        EXPECT_NEAR(Value(shape, kCtl, 0, kCellCtlX), k.afterWidth2, 1e-9) << k.xCon;
        // Removing the handle makes the next one row 0 again.
        ASSERT_EQ(DeleteControlHandle(store, shape, 0, nullptr), 0);
    }
}

// Behaviour 1 gets a proportional formula when the handle is added, but a later change leaves that
// formula alone as long as the behaviour stays 1. Behaviour 0 is written anew each time.
TEST_F(ConnectionPointsTest, AFixedBehaviourIsWrittenWhenAddedAndKeptWhenChanged) {
    ASSERT_EQ(AddControl(1, 1, FreeAt(0.5, 1), 1, "Drag me"), 0);
    EXPECT_EQ(KindOf(shape, kCtl, 0, kCellCtlX), 5);
    EXPECT_EQ(KindOf(shape, kCtl, 0, kCellCtlY), 6);
    // Kept as bytes, because comparing values alone would miss a formula rewritten to the same
    // result.
    const std::vector<BYTE> x = Own(store, shape, kCtl, 0, kCellCtlX);
    EXPECT_DOUBLE_EQ(Value(shape, kCtl, 0, kCellCtlXCon, true), 1);
    // Its XDyn and YDyn follow its own X and Y.
    for (BYTE cell : {kCellCtlXDyn, kCellCtlYDyn}) {
        StandardFormula f = Decode(shape, kCtl, 0, cell);
        EXPECT_EQ(f.kind, 3);
        EXPECT_EQ(f.ref1.section, kCtl);
        EXPECT_EQ(f.ref1.row, 0);
        // XDyn and YDyn each lie two cells behind the X or Y they refer to.
        EXPECT_EQ(f.ref1.cell, cell - 2);
    }
    // The snap asks for X = 0.9, but X keeps behaviour 1 and therefore its old formula. Y changes
    // from 1 to 0 and takes the 0.4.
    ASSERT_EQ(SetControlHandle(store, shape, 0, 1, 0, 1, 2, nullptr, FreeAt(0.9, 0.4), nullptr), 0);
    EXPECT_EQ(Own(store, shape, kCtl, 0, kCellCtlX), x);
    EXPECT_DOUBLE_EQ(Value(shape, kCtl, 0, kCellCtlY), 0.4);  // behaviour 0 now
    EXPECT_DOUBLE_EQ(Value(shape, kCtl, 0, kCellCtlType, true), 2);
}

// The same snap result gives free coordinates or a glue formula depending on the handle's own
// permission.
TEST_F(ConnectionPointsTest, AHandleGluesOnlyWhereItMay) {
    const WORD target = Box(4, 4);
    ASSERT_EQ(AddConnectionPoint(store, target, 0, 1, 1, nullptr), 0);
    SnapResult toPoint = FreeAt(0.5, 0.5);
    // Both axes name row 0 of the target's connections, cell 0 for X and cell 1 for Y.
    toPoint.part[0] = SnapPart{0.5, kSnapConnection, target, 0, kConn, 0, 0, 0};
    toPoint.part[1] = SnapPart{0.5, kSnapConnection, target, 0, kConn, 1, 0, 0};
    // CanGlue 0: free coordinates.
    ASSERT_EQ(AddControl(0, 0, toPoint, 0), 0);
    // The target is ignored and the position alone is used, as shares of width and height.
    EXPECT_EQ(KindOf(shape, kCtl, 0, kCellCtlX), 5);
    EXPECT_EQ(KindOf(shape, kCtl, 0, kCellCtlY), 6);
    // CanGlue 1: LOC(PNT()) of the point, which the glue reader finds.
    ASSERT_EQ(SetControlHandle(store, shape, 0, 0, 0, 1, 0, nullptr, toPoint, nullptr), 0);
    EXPECT_EQ(KindOf(shape, kCtl, 0, kCellCtlX), 4);
    EXPECT_EQ(KindOf(shape, kCtl, 0, kCellCtlY), 4);
    BlockRef* list = nullptr;
    ASSERT_EQ(CollectSheetGlue(store, shape, &list), 0);
    // Two glued cells make one record, since they lead to the same point.
    ASSERT_EQ(GetElementCount(list), 1u);
    GlueRecord r{};
    ReadElements(list, &r, 0, 1);
    EXPECT_EQ(+r.part, kGlueControl);
    EXPECT_EQ(+r.kind, kGlueToPoint);
    EXPECT_EQ(+r.target.sheet, target);
    // The list collected above belongs to the caller, who deletes the block and then releases the
    // reference.
    DeleteBlock(list);
    ReleaseBlock(&list, nullptr, 0);
    // A guide in X: the glue formula in both cells.
    const WORD guide = NewSheet(store, kSheetGuide);
    SnapResult toGuide = FreeAt(0.5, 0.5);
    // Only X snaps to the guide, at 0.5; the Y part stays free.
    toGuide.part[0] = SnapPart{0.5, kSnapGuide, guide, kGuideRow, kS1, 0, 0.5, 0};
    ASSERT_EQ(SetControlHandle(store, shape, 0, 0, 0, 1, 0, nullptr, toGuide, nullptr), 0);
    EXPECT_EQ(KindOf(shape, kCtl, 0, kCellCtlX), 41);
    // The free Y cell carries the glue formula too, which replaces the point formulas both cells
    // held before.
    EXPECT_EQ(KindOf(shape, kCtl, 0, kCellCtlY), 41);
}

// The describe phase tells a caller how large a record to pass; the do phase then checks the size
// that the record itself states.
TEST_F(ConnectionPointsTest, TheCommandsDescribeTheirRecordsAndRunThem) {
    struct Case {
        CommandHandler handler;
        WORD size;
        DWORD flags;  // from 0x18
    } cases[] = {
        {AddConnectCommand, 22, 0x10},    {ModifyConnectCommand, 22, 0x10}, {DeleteConnectCommand, 22, 0x10},
        {AddControlCommand, 68, 0x10},    {ModifyControlCommand, 68, 0x10}, {DeleteControlCommand, 68, 0x10},
    };
    for (const Case& k : cases) {
        ActionContext context{};
        context.phase = kPhaseDescribe;
        CommandProperties props{};
        // Starting from 0x18 shows that the handlers edit the flags they are given: 0x08 is
        // cleared and 0x10 kept.
        props.flags = 0x18;
        ASSERT_EQ(k.handler(&context, &props), 0);
        EXPECT_EQ(+props.parameterSize, k.size);
        EXPECT_EQ(+props.flags, k.flags);
    }
    ActionContext context{};
    context.phase = kPhaseDo;
    // The store is reached through the document, as neither the context nor the record names one
    // here.
    context.document = later.docs[0];
    ConnectionPointParams add{sizeof(ConnectionPointParams), shape, 0xFFFE, 0.5, 1};
    ASSERT_EQ(AddConnectCommand(&context, &add), 0);
    EXPECT_EQ(RowsOf(store, shape, kConn), 1);
    // Y is 1 on a shape 2 high, half way down the range, and reads back as a length and not as the
    // factor 0.5.
    EXPECT_DOUBLE_EQ(Value(shape, kConn, 0, 1), 1);
    ControlHandleParams control{};
    control.size = sizeof control;
    control.sheet = shape;
    control.row = kFirstRowIfNone;
    control.snap = FreeAt(0.25, 0.5);
    // Behaviour 4 measures from the right edge, so 0.25 on a width of 1 is held as the width less
    // 0.75 and still reads 0.25.
    control.xCon = 4;
    control.canGlue = 1;
    control.prompt = kNoPrompt;
    ASSERT_EQ(AddControlCommand(&context, &control), 0);
    EXPECT_DOUBLE_EQ(Value(shape, kCtl, 0, kCellCtlX), 0.25);
    // A record too short for its command.
    ConnectionPointParams shortRecord{6, shape, 0, 0, 0};
    // The record states 6 bytes where the command asks for 22, so it is refused by its size before
    // its sheet and row matter.
    EXPECT_EQ(ModifyConnectCommand(&context, &shortRecord), kErrBadRecord);
    ClearErrorTrace();
}

}  // namespace
}  // namespace model_test
