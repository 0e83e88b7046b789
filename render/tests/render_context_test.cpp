/*
 * Tests a render context, from the mapping of page units to device units up to the transforms
 * built for shapes and text nested in groups. A local point goes through the current matrix to the
 * page and through the mapping to the device, and the device matrix has to stay the product of
 * those two steps. The sheet tests first write transform rows into a store, then check the
 * matrices read from it against points placed by LocalToParent. Results reached by two different
 * calculations are compared within kTol, while state that must be restored or reproduced exactly
 * is compared with memcmp. Contexts, cursors and 32-bit handles are each acquired and released in
 * pairs, so a new test has to keep that balance.
 */
#include "render/render_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "formula/functions/point_functions.h"
#include "geometry/tests/transform_row_fixture.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "sheet/sheet_block_types.h"
#include "sheet/tests/sheet_fixture.h"

namespace {

constexpr double kTol = 1e-9;

// Compares entry by entry within kTol, for matrices whose rounding may differ because they were
// built along different paths. Where bits must match, the tests use memcmp instead.
void ExpectMatrix(const AffineMatrix& m, const AffineMatrix& want) {
    EXPECT_NEAR(m.m00, want.m00, kTol);
    EXPECT_NEAR(m.m01, want.m01, kTol);
    EXPECT_NEAR(m.m10, want.m10, kTol);
    EXPECT_NEAR(m.m11, want.m11, kTol);
    EXPECT_NEAR(m.tx, want.tx, kTol);
    EXPECT_NEAR(m.ty, want.ty, kTol);
}

// Gives each test a newly initialised context with an identity current matrix. Tests may leave
// that matrix changed, since the context is not shared between them, but freeing it must still
// succeed.
class ContextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitRenderContext(&ctx), 0); }
    void TearDown() override { EXPECT_EQ(FreeRenderContext(&ctx), 0); }
    RenderContext ctx;
};

TEST_F(ContextTest, FreshContextMapsOneUnitTo96DeviceUnitsDown) {
    EXPECT_EQ(ctx.mapping.xScale, 96);
    EXPECT_EQ(ctx.mapping.yScale, -96);
    // The negative page extent is what makes yScale negative: page y grows upwards while device y
    // grows downwards.
    EXPECT_EQ(ctx.mapping.pageExtentY, -1.0);
    INT x, y;
    PageToDevice(&ctx, 1, 1, &x, &y);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, -96);
    // With an identity current matrix, going through the device matrix must give the same pixel as
    // the mapping alone.
    MapPointToDevice(&ctx, 1, 1, &x, &y);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, -96);
    // Lengths keep the sign of the axis, so a page height of 1 becomes -96 and not 96.
    PageLengthToDeviceX(&ctx, 1, &x);
    PageLengthToDeviceY(&ctx, 1, &y);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, -96);
    double px, py;
    // The inverse divides by the signed scales: 48 / 96 = 0.5 and -24 / -96 = 0.25. Both are exact
    // in binary, so no tolerance is needed.
    DeviceToPage(&ctx, 48, -24, &px, &py);
    EXPECT_EQ(px, 0.5);
    EXPECT_EQ(py, 0.25);
}

// The mapping block is what the render cache compares byte for byte: ten
// fields, no padding.
TEST(DeviceMappingBlock, HoldsTheTenFieldsOnly) {
    static_assert(sizeof(DeviceMapping) == 6 * sizeof(double) + 4 * sizeof(INT));
    // The offsets pin the order as well as the size: two doubles (0 to 15), two INTs (16 to 23),
    // two doubles (24 to 39), two INTs (40 to 47), then xScale at 48 and yScale at 56. Moving a
    // field could open padding, whose bytes a raw comparison would also see.
    static_assert(offsetof(DeviceMapping, deviceOriginX) == 16);
    static_assert(offsetof(DeviceMapping, deviceExtentX) == 40);
    static_assert(offsetof(DeviceMapping, yScale) == 56);
    RenderContext a, b;
    ASSERT_EQ(InitRenderContext(&a), 0);
    ASSERT_EQ(InitRenderContext(&b), 0);
    EXPECT_TRUE(SameDeviceMapping(a.mapping, b.mapping));
    // A shift of 1e-300 is far below anything visible, yet it changes the stored bits, so the two
    // mappings must count as different. A comparison with a tolerance would fail here.
    SetRenderPageOrigin(&b, 0.0, 1e-300);
    EXPECT_FALSE(SameDeviceMapping(a.mapping, b.mapping));
    FreeRenderContext(&a);
    FreeRenderContext(&b);
}

// A page whose page properties row says one inch of paper is a foot of drawing.
class FootScalePage : public sheet_test::SheetTest {
protected:
    // The base SetUp has to run first because it provides the store the page row is written to.
    // TearDown goes the other way round and frees the context before the base class cleans up.
    void SetUp() override {
        SheetTest::SetUp();
        ASSERT_EQ(InitRenderContext(&ctx), 0);
        AddRow(AddSection(MakeSheet(0, kSheetPage), 1), 146);
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, 0, 1, 10, kNoCell), 0);
        const double page = 1, drawing = 12;
        // Each value in the row is one leading byte followed by an eight-byte double, which puts
        // the doubles at offsets 37 and 46. Neither is a multiple of eight, so they are written
        // with memcpy and not through a double pointer.
        c.rowRef->address[36] = 65;
        std::memcpy(c.rowRef->address + 37, &page, 8);
        c.rowRef->address[45] = 65;
        std::memcpy(c.rowRef->address + 46, &drawing, 8);
        ReleaseSheetCursor(&c);
        ReleaseHeld();
    }
    void TearDown() override {
        EXPECT_EQ(FreeRenderContext(&ctx), 0);
        SheetTest::TearDown();
    }
    RenderContext ctx;
};

TEST_F(FootScalePage, OneInchToOneFootPage) {
    // The viewport is 816 by 1056 pixels for 8.5 by 11 inches of paper, which is 96 pixels an
    // inch. At a drawing scale of 12 the page extents become 8.5 * 12 = 102 and -(11 * 12) = -132,
    // leaving 8 pixels to a drawing unit.
    ASSERT_EQ(SetRenderViewport(&ctx, store, 0, 0, 816, 1056, 0, 0, 8.5, 11), 0);
    EXPECT_EQ(ctx.drawingScale, 12);
    EXPECT_EQ(ctx.mapping.pageExtentX, 102);
    EXPECT_EQ(ctx.mapping.pageExtentY, -132);
    EXPECT_EQ(ctx.mapping.xScale, 816 / 102.0);
    EXPECT_EQ(ctx.mapping.yScale, 1056 / -132.0);
    // Paper lengths grow by 12 into drawing lengths, and back.
    INT w;
    // 1/12 of a paper inch is one drawing unit, hence 8 pixels. The way back divides by both
    // factors and so needs the tolerance.
    PaperLengthToDeviceX(&ctx, 1.0 / 12, &w);
    EXPECT_EQ(w, 8);
    double paper;
    DeviceLengthToPaperX(&ctx, 8, &paper);
    EXPECT_NEAR(paper, 1.0 / 12, kTol);

    // Removing the scale brings the extents back to paper size and sets drawingScale to 1.
    // Applying it again takes the factor from the store, so the pair can be used around work done
    // in paper units.
    ASSERT_EQ(RemoveDrawingScale(&ctx), 0);
    EXPECT_EQ(ctx.mapping.pageExtentX, 8.5);
    EXPECT_EQ(ctx.drawingScale, 1);
    ASSERT_EQ(ApplyDrawingScale(&ctx, store), 0);
    EXPECT_EQ(ctx.mapping.pageExtentY, -132);
}

TEST_F(ContextTest, ConcatNinetyDegreesWithAndWithoutFlip) {
    // The record holds angle, local pin, pin, then flips as 1 or -1. Here local point (1, 2) is
    // pinned at (5, 5) and turned by 90 degrees.
    XformRecord x{M_PI / 2, 1, 2, 5, 5, 1, 1};
    ASSERT_EQ(PushRenderTransform(&ctx), 0);
    ASSERT_EQ(ConcatShapeTransform(&ctx, x), 0);
    double px, py;
    TransformPoint(&ctx, 1, 2, &px, &py);
    EXPECT_NEAR(px, 5, kTol);
    EXPECT_NEAR(py, 5, kTol);
    // (2, 2) lies (1, 0) from the local pin. A quarter turn makes that (0, 1), so the point lands
    // at (5, 6).
    TransformPoint(&ctx, 2, 2, &px, &py);
    EXPECT_NEAR(px, 5, kTol);
    EXPECT_NEAR(py, 6, kTol);
    // The device matrix follows: device of a point = mapping of its page point.
    INT dx, dy, ex, ey;
    MapPointToDevice(&ctx, 2, 2, &dx, &dy);
    PageToDevice(&ctx, px, py, &ex, &ey);
    EXPECT_EQ(dx, ex);
    EXPECT_EQ(dy, ey);
    // The pop brings back the identity; without it the next concatenation would be applied on top
    // of the first.
    ASSERT_EQ(PopRenderTransform(&ctx), 0);

    // The flip acts before the rotation: the offset (1, 0) becomes (-1, 0), then (0, -1), giving
    // (5, 4).
    x.flipX = -1;
    ASSERT_EQ(ConcatShapeTransform(&ctx, x), 0);
    TransformPoint(&ctx, 2, 2, &px, &py);
    EXPECT_NEAR(px, 5, kTol);
    EXPECT_NEAR(py, 4, kTol);
    // The row form gives the same.
    AffineMatrix viaRecord = ctx.current;
    ctx.current = AffineMatrix{1, 0, 0, 1, 0, 0};
    // MakeTransformRow takes the pin before the local pin, the reverse of XformRecord, and a flip
    // is a flag of 1 where the record has -1.
    ASSERT_EQ(ConcatTransformRow(&ctx, MakeTransformRow(5, 5, 1, 2, M_PI / 2, 1)), 0);
    ExpectMatrix(ctx.current, viaRecord);
}

TEST_F(ContextTest, TranslationFastPathEqualsGeneralProduct) {
    // A starting matrix with no zero entries makes a term dropped by the short path show up in the
    // result.
    ctx.current = AffineMatrix{0.5, -2, 1.5, 3, 7, -1};
    // With scales 2 and 3 the translation is the pin less the scaled local pin: 4 - 2 * 1 = 2 and
    // 6 - 3 * 2 = 0.
    XformRecord x{0.0, 1, 2, 4, 6, 1, 1};
    ASSERT_EQ(ConcatScaledShapeTransform(&ctx, x, 2, 3), 0);
    AffineMatrix fast = ctx.current;
    ctx.current = AffineMatrix{0.5, -2, 1.5, 3, 7, -1};
    x.angle = 1e-300;  // takes the trigonometric path, same matrix
    ASSERT_EQ(ConcatScaledShapeTransform(&ctx, x, 2, 3), 0);
    ExpectMatrix(ctx.current, fast);
}

TEST_F(ContextTest, BadAngleIsANumberOverflow) {
    AffineMatrix before = ctx.current;
    // An infinite angle has no sine or cosine. The call must report 6 before it writes to the
    // current matrix, and the next call with a finite angle must work as usual.
    EXPECT_EQ(ConcatShapeTransform(&ctx, XformRecord{INFINITY, 0, 0, 1, 1, 1, 1}), 6);
    EXPECT_EQ(std::memcmp(&ctx.current, &before, sizeof before), 0);
    EXPECT_EQ(ConcatShapeTransform(&ctx, XformRecord{0.5, 0, 0, 1, 1, 1, 1}), 0);
}

TEST_F(ContextTest, StackRestoresGrowsAndRefusesAnEmptyPop) {
    AffineMatrix before = ctx.current, deviceBefore = ctx.device;
    // Popping an empty stack is an error that leaves the current matrix untouched, so a caller
    // with one pop too many does not lose its transform.
    EXPECT_EQ(PopRenderTransform(&ctx), kErrNoContext);
    EXPECT_EQ(std::memcmp(&ctx.current, &before, sizeof before), 0);

    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(PushRenderTransform(&ctx), 0);
        // Each level adds a different rotation, so a pop that restored the wrong level would not
        // lead back to the starting matrix.
        ASSERT_EQ(ConcatShapeTransform(&ctx, XformRecord{0.3 * (i + 1), 1, 1, 2, 3, 1, -1}), 0);
    }
    // The stack lives in a LocalAlloc-style block reached through its handle. The pointer holds
    // only while the block is locked, so the header is read and unlocked before the pops use the
    // stack again.
    auto* h = static_cast<TransformStackHeader*>(LocalLock(ctx.transformStack));
    EXPECT_EQ(h->capacity, 6);
    EXPECT_EQ(h->count, 4);
    LocalUnlock(ctx.transformStack);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(PopRenderTransform(&ctx), 0);
    // Pops copy saved matrices back and do not invert anything, so both current and device must
    // return bit for bit.
    EXPECT_EQ(std::memcmp(&ctx.current, &before, sizeof before), 0);
    EXPECT_EQ(std::memcmp(&ctx.device, &deviceBefore, sizeof before), 0);
}

TEST_F(ContextTest, UntransformInvertsAndASingularMatrixFails) {
    ASSERT_EQ(ConcatShapeTransform(&ctx, XformRecord{0.8, 0.5, 1.5, 3, -2, -1, 1}), 0);
    // A transpose would undo a pure rotation or mirror. Tripling one entry rules that shortcut out
    // and requires a real 2x2 solve.
    ctx.current.m01 *= 3;  // not a rotation any more, still invertible
    double px, py, qx, qy;
    TransformPoint(&ctx, 0.25, 4, &px, &py);
    ASSERT_EQ(UntransformPoint(&ctx, px, py, &qx, &qy), 0);
    EXPECT_NEAR(qx, 0.25, kTol);
    EXPECT_NEAR(qy, 4, kTol);

    // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0. The call must
    // fail and leave the outputs alone, which the 99 shows.
    ctx.current = AffineMatrix{1, 2, 2, 4, 0, 0};
    qx = qy = 99;
    EXPECT_NE(UntransformPoint(&ctx, 1, 1, &qx, &qy), 0);
    EXPECT_EQ(qx, 99);
    double m[4] = {0, 0, 0, 0}, x, y;
    EXPECT_NE(Solve2x2(m, 1, 1, &x, &y), 0);
    // Row swap: the larger first column leads.
    SetMatrix2x2(m, 1e-3, 1, 2, 1);
    ASSERT_EQ(Solve2x2(m, 1, 3, &x, &y), 0);
    EXPECT_NEAR(1e-3 * x + y, 1, kTol);
    EXPECT_NEAR(2 * x + y, 3, kTol);
}

TEST(GroupRows, ParentGroupThenGroupGivesTheRowBack) {
    const TransformRow group = MakeTransformRow(4, 3, 1, 0.5, 0.6, 1, 0);
    const TransformRow shape = MakeTransformRow(0.7, 1.2, 0.2, 0.3, -0.4, 0, 1);
    TransformRow out = shape, back = shape;
    // Rewrites the shape's row as if it sat directly in the group's parent; ExpressRowInGroup is
    // the inverse. The group is mirrored on one axis, which reverses the sense of the shape's
    // rotation, so simply adding the angles would not survive the round trip.
    ExpressRowInParentGroup(&out, group, shape, 0);
    ASSERT_EQ(ExpressRowInGroup(&back, group, out), 0);
    EXPECT_NEAR(back.Angle.value, shape.Angle.value, kTol);
    EXPECT_NEAR(back.PinX.value, shape.PinX.value, kTol);
    EXPECT_NEAR(back.PinY.value, shape.PinY.value, kTol);
    EXPECT_EQ(back.FlipX, shape.FlipX);
    EXPECT_EQ(back.FlipY, shape.FlipY);
    // The re-expressed row places the shape's points where the two rows did.
    double inGroup[2], onPage[2], direct[2];
    LocalToParent(shape, 0.1, 0.9, inGroup);
    LocalToParent(group, inGroup[0], inGroup[1], onPage);
    LocalToParent(out, 0.1, 0.9, direct);
    EXPECT_NEAR(direct[0], onPage[0], kTol);
    EXPECT_NEAR(direct[1], onPage[1], kTol);

    // Flips only: x kept, y inverted under a group mirrored on one axis.
    TransformRow flips = MakeTransformRow(9, 9, 9, 9, 9);
    // With the last argument 1 the pins stay as they were (9), and only the flips are written. The
    // shape's flips (0, 1) become (0, 0): mirrors on both axes amount to a half turn, so (1, 1)
    // and (0, 0) have the same handedness.
    ExpressRowInParentGroup(&flips, group, shape, 1);
    EXPECT_EQ(flips.FlipX, 0);
    EXPECT_EQ(flips.FlipY, 0);
    // The braces make a copy, since EXPECT_EQ takes its arguments by reference and would otherwise
    // bind to the field inside the row.
    EXPECT_EQ(double{flips.PinX.value}, 9);
}

// Sheets in a store: a page (70), a rotated and mirrored group in it, a
// shape and a foreign object in the group.
class ChainTest : public sheet_test::SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        // Parent 0xFFFF marks the top of the chain. The other sheets name their parent by id, and
        // sheet 5 gets no transform row on purpose.
        Make(1, kSheetPage, 0xFFFF, nullptr);
        group = MakeTransformRow(4, 3, 1, 0.5, M_PI / 6, 1, 0);
        Make(2, kSheetGroup, 1, &group);
        shape = MakeTransformRow(0.7, 1.2, 0.2, 0.3, 0.4, 0, 1);
        Make(3, kSheetShape, 2, &shape);
        picture = MakeTransformRow(0.5, 0.5, 0.25, 0.25, 0.9, 1, 1);
        Make(4, kSheetForeign, 2, &picture);
        Make(5, kSheetShape, 2, nullptr);
    }
    // Creates a sheet, writes its parent id straight into the record and, if a row is given, adds
    // one and overwrites it with that row's bytes. A null row leaves the sheet without a
    // transform, a case the walks must handle.
    void Make(WORD id, WORD type, WORD parent, const TransformRow* row) {
        BlockRef* s = MakeSheet(id, type);
        std::memcpy(s->address + offsetof(SheetRecord, parent), &parent, 2);
        if (row) {
            AddRow(AddSection(s, 1), 155);
            SheetCursor c;
            InitSheetCursor(&c, store, 0);
            ASSERT_EQ(SeekSheetCell(&c, id, 1, 1, kNoCell), 0);
            std::memcpy(c.rowRef->address, row, sizeof *row);
            ReleaseSheetCursor(&c);
        }
        ReleaseHeld();
    }
    TransformRow group, shape, picture;
};

TEST_F(ChainTest, AncestorMatrixComposesTheRows) {
    AffineMatrix m;
    // Stop 0 names no sheet in this store, so the walk goes up to the page. The shape's row is
    // applied first and the group's second; the page has no row and adds nothing.
    ASSERT_EQ(GetShapeToAncestorMatrix(&m, store, 3, 0), 0);
    double inGroup[2], onPage[2];
    LocalToParent(shape, 0.1, 0.9, inGroup);
    LocalToParent(group, inGroup[0], inGroup[1], onPage);
    EXPECT_NEAR(m.m00 * 0.1 + m.m01 * 0.9 + m.tx, onPage[0], kTol);
    EXPECT_NEAR(m.m10 * 0.1 + m.m11 * 0.9 + m.ty, onPage[1], kTol);

    // A shape seen from itself is the identity. With stop 2 the walk ends at the group, whose own
    // row is then left out.
    ASSERT_EQ(GetShapeToAncestorMatrix(&m, store, 3, 3), 0);
    ExpectMatrix(m, AffineMatrix{1, 0, 0, 1, 0, 0});
    ASSERT_EQ(GetShapeToAncestorMatrix(&m, store, 3, 2), 0);
    LocalToParent(shape, 0.1, 0.9, inGroup);
    EXPECT_NEAR(m.m00 * 0.1 + m.m01 * 0.9 + m.tx, inGroup[0], kTol);

    // A shape with no transform row makes the walk fail; it is not treated as an identity.
    EXPECT_EQ(GetShapeToAncestorMatrix(&m, store, 5, 0), kErrNoContext);

    // A point through the page into another shape's frame, through the
    // formula engine's table.
    double x, y;
    // Maps from shape 3 to group 2 by way of the page. As 2 is the parent of 3, the group's
    // transform cancels out and the shape's own placement remains.
    ASSERT_EQ(MapPointBetweenShapes(&x, &y, 0.1, 0.9, 3, 2, store), 0);
    EXPECT_NEAR(x, inGroup[0], kTol);
    EXPECT_NEAR(y, inGroup[1], kTol);
}

TEST_F(ChainTest, ForeignObjectStaysUpright) {
    AffineMatrix m;
    ASSERT_EQ(GetShapeToAncestorMatrix(&m, store, 4, 0), 0);
    // Axis-parallel edges, not mirrored, unit scale.
    EXPECT_NEAR(m.m01, 0, kTol);
    EXPECT_NEAR(m.m10, 0, kTol);
    EXPECT_NEAR(m.m00, 1, kTol);
    EXPECT_NEAR(m.m11, 1, kTol);
    // Its pin follows the group.
    double pin[2];
    // The picture's pin (0.5, 0.5) is (-0.5, 0) from the group's local pin. Mirrored it is (0.5,
    // 0), turned by 30 degrees (0.433, 0.25), so it lands at about (4.433, 3.25). Its own angle of
    // 0.9 and both flips must have no effect.
    LocalToParent(group, picture.PinX.value, picture.PinY.value, pin);
    EXPECT_NEAR(m.m00 * 0.25 + m.tx, pin[0], kTol);
    EXPECT_NEAR(m.m11 * 0.25 + m.ty, pin[1], kTol);
}

TEST_F(ChainTest, AnglesAndFlipsOfTheChain) {
    double a;
    INT fx, fy;
    // This covers the groups above the shape but not the shape itself; GetChainAngleAndFlips below
    // adds the shape's own angle and flips.
    ASSERT_EQ(GetGroupFlipsAndAngle(&a, &fx, &fy, store, 3, 0), 0);
    EXPECT_NEAR(a, M_PI / 6, kTol);  // k = -1 under the mirrored group
    EXPECT_EQ(fx, -1);
    EXPECT_EQ(fy, 1);
    ASSERT_EQ(GetChainAngleAndFlips(&a, &fx, &fy, store, 3, 0), 0);
    // Under a single mirror the shape's 0.4 counts backwards: 0.5236 - 0.4 = 0.1236. The flips
    // multiply by axis, the group giving -1 in x and the shape -1 in y.
    EXPECT_NEAR(a, -0.4 + M_PI / 6, kTol);
    EXPECT_EQ(fx, -1);
    EXPECT_EQ(fy, -1);
}

TEST_F(ChainTest, TextLayoutSpaceIsNeverMirrored) {
    RenderContext ctx;
    ASSERT_EQ(InitRenderContext(&ctx), 0);
    ctx.pageScale = 1;
    ctx.drawingScale = 12;
    ShapeDrawRecord info{};
    info.sheetId = 3;
    // The record refers to the store by a 32-bit handle and not by pointer, so the handle must
    // live until the last use of info and then be released.
    info.storeId = AddressToHandle32(store);
    info.transform = shape;
    // A 3 x 2 text block centred on its pin, not rotated.
    info.textTransform = MakeTransformRow(1.5, 1, 1.5, 1, 0.0);
    info.textTransform.Width.value = 3;
    info.textTransform.Height.value = 2;
    double angle = 0;
    ASSERT_EQ(SetTextLayoutTransform(&ctx, &angle, info, 0), 0);
    // The group's x mirror and the shape's y mirror cancel the rotation's
    // sign: the text shows at the group's angle less the shape's.
    EXPECT_NEAR(angle, M_PI / 6 - 0.4, kTol);
    // Both axes mirrored back about the block's centre; layout units are
    // paper, 12 drawing units each.
    const struct {
        // Layout (0, 0) is the top left of the block, at (0, 2) after scaling by 12 and turning y
        // down. Mirroring both axes about the centre (1.5, 1) gives (3, 0). Likewise (0.1, 0.05)
        // goes to (1.2, 1.4) and then to (1.8, 0.6).
        double u, v, x, y;
    } cases[] = {{0, 0, 3, 0}, {0.1, 0.05, 1.8, 0.6}, {0.25, 1.0 / 6, 0, 2}};
    for (const auto& c : cases) {
        double x, y;
        TransformPoint(&ctx, c.u, c.v, &x, &y);
        EXPECT_NEAR(x, c.x, kTol) << c.u << "," << c.v;
        EXPECT_NEAR(y, c.y, kTol) << c.u << "," << c.v;
    }
    XformRecord x;
    // The record comes from the shape's transform and not from its text transform, whose angle is
    // 0.
    MakeXformRecord(&x, info);
    EXPECT_EQ(x.angle, 0.4);
    EXPECT_EQ(x.flipY, -1);
    ReleaseHandle32(info.storeId);
    FreeRenderContext(&ctx);
}

// Two contexts left with the same text angle and, to the bit, the same
// current and device matrices.
void ExpectSameTextTransform(const RenderContext& a, const RenderContext& b, double angleA, double angleB,
                             const std::string& what) {
    EXPECT_EQ(angleA, angleB) << what;
    EXPECT_EQ(std::memcmp(&a.current, &b.current, sizeof a.current), 0) << what;
    EXPECT_EQ(std::memcmp(&a.device, &b.device, sizeof a.device), 0) << what;
}

// A parent known to the caller gives what reading it from the sheets gives,
// whether the parent is a group, the stop or a page; a known parent serves
// only its own shape, context and store.
TEST_F(ChainTest, AKnownParentGivesTheReadTransform) {
    const struct {
        WORD shape, parent, stop;
    } cases[] = {{3, 2, 0}, {3, 2, 2}, {3, 2, 1}, {4, 2, 0}, {2, 1, 0}, {2, 1, 1}, {5, 2, 0}};
    for (const auto& c : cases) {
        ShapeDrawRecord info{};
        info.sheetId = c.shape;
        info.storeId = AddressToHandle32(store);
        info.transform = shape;
        info.textTransform = MakeTransformRow(1.5, 1, 1.5, 1, 0.3, 1, 0);
        info.textTransform.Width.value = 3;
        info.textTransform.Height.value = 2;
        RenderContext read, known;
        ASSERT_EQ(InitRenderContext(&read), 0);
        ASSERT_EQ(InitRenderContext(&known), 0);
        // The angles start with different values, so one that was never written cannot pass as
        // equal.
        double readAngle = 0, knownAngle = 1;
        ASSERT_EQ(SetTextLayoutTransform(&read, &readAngle, info, c.stop), 0);
        {
            // Registers a parent that does not exist for the neighbouring id. Using it for this
            // shape would send the walk to a missing sheet.
            KnownShapeSheet other(&known, store, static_cast<WORD>(c.shape + 1), {0xFFFE, kSheetShape});
            KnownShapeSheet parent(&known, store, c.shape, {c.parent, kSheetShape});
            EXPECT_EQ(KnownShapeSheet::Find(&known, store, c.shape).parent, c.parent);
            // The same store and shape looked up under another context finds nothing, which is
            // reported as 0xFFFF.
            EXPECT_EQ(KnownShapeSheet::Find(&read, store, c.shape).parent, 0xFFFF);
            ASSERT_EQ(SetTextLayoutTransform(&known, &knownAngle, info, c.stop), 0);
            // An unknown parent is read.
            double again = 2;
            RenderContext reread;
            ASSERT_EQ(InitRenderContext(&reread), 0);
            KnownShapeSheet unknown(&reread, store, c.shape, {});
            ASSERT_EQ(SetTextLayoutTransform(&reread, &again, info, c.stop), 0);
            EXPECT_EQ(again, readAngle);
            FreeRenderContext(&reread);
        }
        // The registrations ended with the block above, so the lookup must come back empty for
        // both parent and type.
        EXPECT_EQ(KnownShapeSheet::Find(&known, store, c.shape).parent, 0xFFFF);
        EXPECT_EQ(KnownShapeSheet::Find(&known, store, c.shape).type, 0xFFFF);
        ExpectSameTextTransform(read, known, readAngle, knownAngle,
                                std::to_string(c.shape) + " to " + std::to_string(c.stop));
        ReleaseHandle32(info.storeId);
        FreeRenderContext(&read);
        FreeRenderContext(&known);
    }
}

// The text layout transform made in one pass (the device matrix once, from
// the last step) is, to the bit, the three steps each followed by the device
// matrix: under groups or not, rotated, mirrored, scaled, on any mapping.
TEST_F(ChainTest, TextLayoutTransformIsItsThreeSteps) {
    const struct {
        WORD shape;
        double textAngle;
        BYTE flipX, flipY;
        double pageScale, drawingScale;
        double xScale, yScale, pageOriginX, pageOriginY, deviceOriginX, deviceOriginY;
    } cases[] = {
        {3, 0.0, 0, 1, 1, 12, 96, -96, 0, 0, 0, 0},
        {3, 0.3, 1, 0, 1, 1, 96.5, 96.5, 1.25, -0.5, 17, -300},
        {5, 0.0, 0, 0, 2, 1, 150, -150, 3, 4, -2500, 1200},
        {5, -1.1, 1, 1, 0.5, 3, 72, 72, 0, 11, 5, 7},
    };
    for (const auto& c : cases) {
        ShapeDrawRecord info{};
        info.sheetId = c.shape;
        info.storeId = AddressToHandle32(store);
        info.transform = MakeTransformRow(0.7, 1.2, 0.2, 0.3, 0.4, c.flipX, c.flipY);
        info.textTransform = MakeTransformRow(1.5, 1, 1.5, 1, c.textAngle, 1, 0);
        info.textTransform.Width.value = 3;
        info.textTransform.Height.value = 2;
        RenderContext one, steps;
        for (RenderContext* ctx : {&one, &steps}) {
            ASSERT_EQ(InitRenderContext(ctx), 0);
            ctx->pageScale = c.pageScale;
            ctx->drawingScale = c.drawingScale;
            ctx->mapping.xScale = c.xScale, ctx->mapping.yScale = c.yScale;
            ctx->mapping.pageOriginX = c.pageOriginX, ctx->mapping.pageOriginY = c.pageOriginY;
            ctx->mapping.deviceOriginX = c.deviceOriginX, ctx->mapping.deviceOriginY = c.deviceOriginY;
            // The mapping was set field by field, which does not touch the device matrix. It has
            // to be computed here before either route starts from it.
            ASSERT_EQ(ComputeDeviceMatrix(&ctx->device, &ctx->mapping, &ctx->current), 0);
        }
        double angle = 0;
        ASSERT_EQ(SetTextLayoutTransform(&one, &angle, info, 0), 0);

        double groups;
        INT gx, gy;
        ASSERT_EQ(GetGroupFlipsAndAngle(&groups, &gx, &gy, store, c.shape, 0), 0);
        const TransformRow& t = info.textTransform;
        const INT fx = gx * (info.transform.FlipX ? -1 : 1), fy = gy * (info.transform.FlipY ? -1 : 1);
        // The expected angle turns the shape's angle less the groups' by the sign of the group
        // mirrors, and adds the text's own angle signed by the combined flips. In the second case
        // that is (0.4 - 0.5236) * -1 + 0.3 = 0.4236.
        const double want = (info.transform.Angle.value - groups) * gx * gy + fx * fy * t.Angle.value;
        // Step one places the text block in the shape. The flips are passed as 1, 1 although the
        // text row has FlipX set, because the text's own mirror is ignored.
        ASSERT_EQ(ConcatShapeTransform(&steps, XformRecord{t.Angle.value, t.LocPinX.value, t.LocPinY.value,
                                                           t.PinX.value, t.PinY.value, 1, 1}),
                  0);
        // Step two mirrors about the centre of the 3 by 2 block, which undoes the flips inherited
        // from shape and groups.
        ASSERT_EQ(ConcatShapeTransform(&steps, XformRecord{0.0, 1.5, 1, 1.5, 1, fx, fy}), 0);
        double paperHeight;
        DrawingToPaperLength(&steps, t.Height.value, &paperHeight);
        const double r = c.drawingScale / c.pageScale;
        // Step three goes from paper units with y down to drawing units with y up. In the first
        // case r is 12 and the paper height 1/6, so v = 0 maps to the top at 2 and v = 1/6 to 0.
        ASSERT_EQ(ConcatScaledShapeTransform(&steps, XformRecord{0.0, 0.0, paperHeight / 2, 0.0, 1, 1, -1}, r, r), 0);

        ExpectSameTextTransform(one, steps, angle, want, std::to_string(c.shape) + " " + std::to_string(c.textAngle));
        ReleaseHandle32(info.storeId);
        FreeRenderContext(&one);
        FreeRenderContext(&steps);
    }
}

TEST_F(ChainTest, LocalTransformFromTheCursorKeepsItsPlace) {
    RenderContext ctx;
    ASSERT_EQ(InitRenderContext(&ctx), 0);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ASSERT_EQ(SeekSheet(&c, 2), 0);
    TransformRow out{};
    // Reads the row of sheet 3 through a cursor standing on sheet 2 and must leave it there. The
    // matrix does include the shape's flip, as the comparison with LocalToParent shows, although
    // the returned row does not carry it.
    ASSERT_EQ(GetShapeLocalTransformRow(&c, 3, &ctx, &out), 0);
    EXPECT_EQ(c.sheet, 2);
    EXPECT_EQ(double{out.PinY.value}, 1.2);
    EXPECT_EQ(out.FlipY, 0);  // the flip bytes are not copied
    double px, py, want[2];
    TransformPoint(&ctx, 0.1, 0.9, &px, &py);
    LocalToParent(shape, 0.1, 0.9, want);
    EXPECT_NEAR(px, want[0], kTol);
    // No transform row: nothing changes, no failure.
    AffineMatrix before = ctx.current;
    // Unlike GetShapeToAncestorMatrix, which fails for sheet 5, this call takes a missing row as
    // nothing to apply.
    ASSERT_EQ(GetShapeLocalTransform(&c, 5, &ctx), 0);
    EXPECT_EQ(std::memcmp(&before, &ctx.current, sizeof before), 0);
    ReleaseSheetCursor(&c);
    FreeRenderContext(&ctx);
}

TEST(RenderContextLife, CreateAndDestroy) {
    RenderContext* ctx = nullptr;
    ASSERT_EQ(CreateRenderContext(&ctx), 0);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->pageScale, 1.0);
    EXPECT_EQ(SetRenderDevice(ctx, 7, 24), 0);
    EXPECT_EQ(ctx->deviceFlags, 24);
    EXPECT_EQ(SetPaperSpaceTransform(ctx), 0);
    ExpectMatrix(ctx->current, AffineMatrix{1, 0, 0, -1, 0, 0});
    EXPECT_EQ(DestroyRenderContext(ctx), 0);
    // Destroying a null context is a successful no-op, so callers can clean up without checking.
    EXPECT_EQ(DestroyRenderContext(nullptr), 0);
}

}  // namespace

namespace {

// A shape's store handle is the innermost walk's of that store, or one of its
// own released with it; a walk's lives as long as the walk.
TEST(WalkStoreHandle, ShapesUseTheWalksHandleOfTheirStoreOnly) {
    int a = 0, b = 0;  // stand-ins for two stores: only their addresses count
    BlockRef* storeA = reinterpret_cast<BlockRef*>(&a);
    BlockRef* storeB = reinterpret_cast<BlockRef*>(&b);
    DWORD own = 0;
    {
        // With no walk active the shape makes its own handle and releases it at the end of the
        // scope, after which the handle resolves to null.
        ShapeStoreHandle h(storeA);
        own = h.get();
        EXPECT_NE(own, 0u);
        EXPECT_EQ(Handle32ToAddress(own), storeA);
    }
    EXPECT_EQ(Handle32ToAddress(own), nullptr);  // released with the shape's
    EXPECT_EQ(WalkStoreHandle::Find(storeA), 0u);
    {
        WalkStoreHandle walk(storeA);
        const DWORD held = WalkStoreHandle::Find(storeA);
        ASSERT_NE(held, 0u);
        EXPECT_EQ(WalkStoreHandle::Find(storeB), 0u);
        {
            // Walks nest: while the inner one covers storeB, the lookup for storeA must go past it
            // to the outer walk. Ending the inner walk takes away storeB's handle alone.
            WalkStoreHandle inner(storeB);
            ShapeStoreHandle sa(storeA), sb(storeB);
            EXPECT_EQ(sa.get(), held);  // an outer walk's still serves its store
            EXPECT_EQ(sb.get(), WalkStoreHandle::Find(storeB));
            EXPECT_EQ(Handle32ToAddress(sb.get()), storeB);
        }
        EXPECT_EQ(WalkStoreHandle::Find(storeB), 0u);
        { ShapeStoreHandle s(storeA); }
        EXPECT_EQ(Handle32ToAddress(held), storeA);  // a shape's use leaves the walk's alone
        EXPECT_EQ(WalkStoreHandle::Find(nullptr), 0u);
    }
    EXPECT_EQ(WalkStoreHandle::Find(storeA), 0u);
}

}  // namespace
