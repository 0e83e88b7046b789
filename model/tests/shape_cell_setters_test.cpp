// The shape setters: group-relative sizes and positions (and the plain
// lengths where the group cannot divide or the shape keeps its size),
// guarded cells left alone, the own-sheet form, the image cells, the pin
// from alignment by flip, the one-dimensional transform.
#include "model/shapes/shape_cell_setters.h"

#include <cmath>

#include "model/tests/shape_fixture.h"

namespace model_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kXForm = kTransformRow;
// The id is split into two bytes behind the call token, low byte first: 16384 + 65 is 0x4041, so
// 0x41 is written and then 0x40.
constexpr WORD kGuard = 16384 + 65;  // GUARD among the built-in functions

// Three sheets cover the choices the setters make: a group, a member whose record names that group
// as its parent, and a loose shape which is not given that parent. The tests prepare cells through
// SetIn, which has a cursor of its own, so they place the shared cursor c on the shape again
// before they call a setter.
class ShapeCellSettersTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        group = NewSheet(store, kSheetGroup);
        member = NewSheet(store);
        // The parent is written straight into the record, which is enough for the setters to find
        // the group. Nothing here enters the member in a list of the group.
        RecordOf(store, member)->parent = group;
        loose = NewSheet(store);
    }
    // ASSERT_EQ leaves only the function it stands in, so a failure here is reported but the
    // calling test runs on with the old size.
    void GroupSize(double w, double h) {
        ASSERT_EQ(SetIn(store, group, kS1, kXForm, kCellWidth, F().Num(w, 65)), 0);
        ASSERT_EQ(SetIn(store, group, kS1, kXForm, kCellHeight, F().Num(h, 65)), 0);
    }
    WORD group = 0, member = 0, loose = 0;
};

TEST_F(ShapeCellSettersTest, SizesFollowTheGroupOnlyWhereItCanDivide) {
    struct Case {
        double groupWidth;
        BYTE resizeMode;
        // True takes loose instead of member, so the group's width of 4 must play no part.
        bool onPage;
        WORD kind;  // of Width afterwards
        // The expected share of the group's width, compared only for kind 5: 3 / 4 = 0.75. The 0
        // of the other rows is a filler.
        double factor;
    } cases[] = {
        {4, 0, false, 5, 0.75},   // scaled with its group
        {4, 2, false, 5, 0.75},
        {4, 1, false, 2, 0},      // keeps its size absolute: a plain length
        {0, 0, false, 2, 0},      // a group of width 0 is never a divisor
        {1e-10, 2, false, 2, 0},
        {4, 0, true, 2, 0},       // on a page
    };
    // The passes share the same sheets, so each one rewrites the group's size and the shape's
    // resize mode before the width is set. The setter chooses the form of the formula from what
    // these cells hold at that moment.
    for (const Case& k : cases) {
        GroupSize(k.groupWidth, 2);
        const WORD shape = k.onPage ? loose : member;
        ASSERT_EQ(SetIn(store, shape, kS1, kXForm, kCellResizeMode, F().Num(k.resizeMode)), 0);
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(SetShapeWidth(&c, 3, nullptr), 0);
        if (k.kind == 5) {
            StandardFormula f = Decode(shape, kS1, kXForm, kCellWidth);
            EXPECT_DOUBLE_EQ(f.k, k.factor);
            EXPECT_EQ(f.sheet, group);
        }
        // Whichever form was written, the cell must come to the width asked for: 0.75 * 4 is 3,
        // and so is the plain length.
        EXPECT_DOUBLE_EQ(Value(shape, kS1, kXForm, kCellWidth), 3);
    }
    // Positions follow the group by its width and height alike.
    GroupSize(4, 8);
    // The member still has resize mode 2 from the loop, because the last case wrote to loose. The
    // height of 8 differs from the width of 4 so that a factor taken from the wrong side would
    // show: 2 / 8 is 0.25, 2 / 4 would be 0.5.
    ASSERT_EQ(SeekSheet(&c, member), 0);
    ASSERT_EQ(SetVerticalCell(&c, kS1, kXForm, kCellPinY, 2, nullptr), 0);
    EXPECT_EQ(KindOf(member, kS1, kXForm, kCellPinY), 6);
    EXPECT_DOUBLE_EQ(Decode(member, kS1, kXForm, kCellPinY).k, 0.25);
    // The width stays at 4, so it is the height of 0 alone that makes the next two setters fall
    // back to a plain length.
    GroupSize(4, 0);
    ASSERT_EQ(SeekSheet(&c, member), 0);
    ASSERT_EQ(SetShapeHeight(&c, 2, nullptr), 0);
    EXPECT_EQ(KindOf(member, kS1, kXForm, kCellHeight), 2);
    ASSERT_EQ(SeekSheet(&c, member), 0);
    EXPECT_EQ(SetShapeWidthAtAngle(&c, 2, 0, nullptr), 0);  // a height of 0 divides nothing
    EXPECT_EQ(KindOf(member, kS1, kXForm, kCellWidth), 2);
    GroupSize(4, 2);
    ASSERT_EQ(SeekSheet(&c, member), 0);
    ASSERT_EQ(SetShapeWidthAtAngle(&c, 2, 0, nullptr), 0);
    // The same call as before, now with a group height of 2, gives a form of its own, kind 53 and
    // not 5, which must still come to 2.
    EXPECT_EQ(KindOf(member, kS1, kXForm, kCellWidth), 53);
    EXPECT_DOUBLE_EQ(Value(member, kS1, kXForm, kCellWidth), 2);
}

TEST_F(ShapeCellSettersTest, GuardedCellsAreLeftAndTheOwnSheetIsWrittenAsOwn) {
    ASSERT_EQ(SetIn(store, loose, kS1, kXForm, kCellWidth, F().Num(5, 65).Op(kTokCall).Op(BYTE(kGuard)).Op(BYTE(kGuard >> 8))), 0);
    // The formula's bytes are kept, not its value, so a cell rewritten to another formula of the
    // same value would be noticed too.
    const std::vector<BYTE> before = Own(store, loose, kS1, kXForm, kCellWidth);
    ASSERT_EQ(SeekSheet(&c, loose), 0);
    UndoLog log;
    // A guarded cell counts as success: the setters return 0, and since nothing changes they may
    // not leave an entry in the undo log either. A caller cannot tell from the result that the
    // cell was skipped.
    EXPECT_EQ(SetShapeWidth(&c, 1, &log), 0);
    EXPECT_EQ(SetCellLength(&c, kS1, kXForm, kCellWidth, 1, &log), 0);
    EXPECT_EQ(SetCellToWidthRatio(&c, kS1, kXForm, kCellWidth, 1, group, &log), 0);
    EXPECT_EQ(Own(store, loose, kS1, kXForm, kCellWidth), before);
    EXPECT_TRUE(log.entries.empty());
    // A ratio naming the shape's own sheet is the own form.
    ASSERT_EQ(SeekSheet(&c, loose), 0);
    ASSERT_EQ(SetCellToHeightRatio(&c, kS1, kXForm, kCellLocPinY, 0.5, loose, nullptr), 0);
    // The formula must carry no sheet id at all, although loose was passed by its id.
    EXPECT_EQ(Decode(loose, kS1, kXForm, kCellLocPinY).sheet, kNoSheetId);
    // A cell of a row the shape lacks is no error and writes nothing.
    ASSERT_EQ(SeekSheet(&c, loose), 0);
    EXPECT_EQ(SetCellLength(&c, kS1, kImageRow, kCellImgWidth, 1, nullptr), 0);
}

TEST_F(ShapeCellSettersTest, ImageCellsAreFactorsOfTheSizeOrPlainLengthsWhereItIsZero) {
    // The row has to be there first. A setter aimed at a missing row returns 0 and writes nothing,
    // so without this line the fault would show only when the cells are read.
    AddRowTo(store, loose, kS1, kImageRow);
    // The height stays at 4 in both passes, so the image height of 2 remains a factor of it (kind
    // 6), while the image width turns from a factor (1 of 2) into a plain length once the shape's
    // width is 0.
    for (double width : {2.0, 0.0}) {
        ASSERT_EQ(SetIn(store, loose, kS1, kXForm, kCellWidth, F().Num(width, 65)), 0);
        ASSERT_EQ(SetIn(store, loose, kS1, kXForm, kCellHeight, F().Num(4, 65)), 0);
        ASSERT_EQ(SeekSheet(&c, loose), 0);
        ASSERT_EQ(SetImageCells(&c, 0.5, 1, 1, 2, nullptr), 0);
        EXPECT_EQ(KindOf(loose, kS1, kImageRow, kCellImgWidth), width ? 5 : 2);
        EXPECT_EQ(KindOf(loose, kS1, kImageRow, kCellImgHeight), 6);
        // The offset keeps kind 44 in both passes, even with a shape width of 0, since the image
        // width is 1 each time.
        EXPECT_EQ(KindOf(loose, kS1, kImageRow, kCellImgOffsetX), 44);
        EXPECT_DOUBLE_EQ(Value(loose, kS1, kImageRow, kCellImgWidth), 1);
        EXPECT_DOUBLE_EQ(Value(loose, kS1, kImageRow, kCellImgHeight), 2);
        EXPECT_DOUBLE_EQ(Value(loose, kS1, kImageRow, kCellImgOffsetX), 0.5);
        EXPECT_DOUBLE_EQ(Value(loose, kS1, kImageRow, kCellImgOffsetY), 1);
    }
    // An image of no width has its offset as a plain length.
    ASSERT_EQ(SeekSheet(&c, loose), 0);
    // The shape's width is still 0 from the last pass, so compared with that pass only the image
    // width changes, from 1 to 0.
    ASSERT_EQ(SetImageCells(&c, 0.5, 1, 0, 2, nullptr), 0);
    EXPECT_EQ(KindOf(loose, kS1, kImageRow, kCellImgOffsetX), 2);
}

TEST_F(ShapeCellSettersTest, ThePinFromAlignmentTurnsWithItsOwnAxisFlipOnly) {
    AddRowTo(store, loose, kS1, kAlignmentRow);
    // The third number is the kind expected for PinY, and it follows flipY alone; the kind for
    // PinX is worked out below from flipX alone. All four combinations run, so each axis is seen
    // with the other one flipped and not flipped. Only the first element names std::tuple, and the
    // bare braces after it take its type.
    for (auto [flipX, flipY, kind] : {std::tuple{0, 0, 22}, {1, 0, 22}, {0, 1, 23}, {1, 1, 23}}) {
        ASSERT_EQ(SetIn(store, loose, kS1, kXForm, kCellFlipX, F().Num(flipX)), 0);
        ASSERT_EQ(SetIn(store, loose, kS1, kXForm, kCellFlipY, F().Num(flipY)), 0);
        ASSERT_EQ(SeekSheet(&c, loose), 0);
        ASSERT_EQ(SetPinYFromAlignTop(&c, nullptr), 0);
        EXPECT_EQ(KindOf(loose, kS1, kXForm, kCellPinY), kind) << flipX << flipY;
        ASSERT_EQ(SeekSheet(&c, loose), 0);
        ASSERT_EQ(SetPinXFromAlignLeft(&c, nullptr), 0);
        EXPECT_EQ(KindOf(loose, kS1, kXForm, kCellPinX), flipX ? 12 : 11);
    }
    ASSERT_EQ(SeekSheet(&c, loose), 0);
    // The last pass leaves both flips at 1, and that is the state in which kind 31 is expected
    // here.
    ASSERT_EQ(SetPinXToAlignRightOffset(&c, 0.25, nullptr), 0);
    EXPECT_EQ(KindOf(loose, kS1, kXForm, kCellPinX), 31);
}

TEST_F(ShapeCellSettersTest, TheOneDimensionalTransformIsWrittenInOrder) {
    AddRowTo(store, loose, kS1, kEndpointsRow);
    ASSERT_EQ(SeekSheet(&c, loose), 0);
    // The 0.25 arrives as the height, the one plain number among the seven cells. The local pin
    // becomes factors of the shape's own size (kinds 5 and 6), and the other cells get forms of
    // their own.
    ASSERT_EQ(SetDefaultXFormFormulas(&c, 0.25, nullptr), 0);
    const std::pair<BYTE, WORD> expected[] = {{kCellWidth, 35}, {kCellHeight, 2},  {kCellAngle, 36},
                                              {kCellPinX, 37},  {kCellPinY, 38},   {kCellLocPinX, 5},
                                              {kCellLocPinY, 6}};
    // The cell number is a BYTE, which a stream would print as a character, hence the int.
    for (auto [cell, kind] : expected) EXPECT_EQ(KindOf(loose, kS1, kXForm, cell), kind) << int(cell);
    EXPECT_DOUBLE_EQ(Value(loose, kS1, kXForm, kCellHeight), 0.25);
    // An end is written as a reference.
    ASSERT_EQ(SeekSheetCell(&c, loose, kS1, kEndpointsRow, kNoCell), 0);
    ASSERT_EQ(SetCurrentCellToRef(&c, kCellEndX, CellRef{kNoSheetId, kEndpointsRow, kS1, kCellBeginX}, nullptr), 0);
    EXPECT_EQ(KindOf(loose, kS1, kEndpointsRow, kCellEndX), 3);
}

// The service table holds plain functions that can carry no state, so the count is a global and
// the test sets it back to 0 itself.
int g_triggers = 0;
// Returns a fixed code, so that the test can recognise the trigger's own result when the setter
// hands it on.
ErrorCode FailingTrigger(SheetCursor*, BYTE, UndoLog*) {
    ++g_triggers;
    return 91;
}

TEST_F(ShapeCellSettersTest, AnEndIsWrittenOnlyOnceItsGlueTriggerIsUpToDate) {
    AddRowTo(store, loose, kS1, kEndpointsRow);
    // The starting value is written before the trigger is registered, so preparing the cell cannot
    // run into it.
    ASSERT_EQ(SetIn(store, loose, kS1, kEndpointsRow, kCellBeginX, F().Num(1, 65)), 0);
    const ShapeEditServices services = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                        FailingTrigger, nullptr, nullptr, nullptr, nullptr};
    // ShapeTest's TearDown registers null again, so the failing trigger does not stay in place for
    // other tests.
    RegisterShapeEditServices(&services);
    g_triggers = 0;
    ASSERT_EQ(SeekSheet(&c, loose), 0);
    // The trigger runs once, its error comes back unchanged, and the cell keeps 1 instead of
    // taking 4: the write must come after the trigger has succeeded.
    EXPECT_EQ(SetHorizontalCell(&c, kS1, kEndpointsRow, kCellBeginX, 4, nullptr), 91);
    EXPECT_EQ(g_triggers, 1);
    EXPECT_DOUBLE_EQ(Value(loose, kS1, kEndpointsRow, kCellBeginX), 1);
    // Other rows have no trigger.
    ASSERT_EQ(SeekSheet(&c, loose), 0);
    EXPECT_EQ(SetHorizontalCell(&c, kS1, kXForm, kCellPinX, 4, nullptr), 0);
    EXPECT_EQ(g_triggers, 1);
}

}  // namespace
}  // namespace model_test
