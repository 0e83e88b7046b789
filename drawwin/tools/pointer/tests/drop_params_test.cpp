/*
 * Checks how the tail of a shape drag becomes the bytes of a drop: the general drop record, the
 * command and distance of a drop inside the window, and the operand for duplicating. The tests
 * start from one sample tail and change single fields of it. The two layout tests fill the record
 * with 0xEE first and read it back by byte offset, so a field that moves or is left unwritten
 * shows up; the others read fields by name.
 */
#include "drawwin/tools/pointer/drop_params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The current box lies 1 right of and 0.5 above the start box, and the two glue records are marked
// in different parts, so a swapped axis or a swapped end changes an expected value.
ShapeDragTail TwoDTail() {
    ShapeDragTail t{};
    t.info.shapeKind = kDragKindTwoD;
    t.info.startBox = PageRect{1, 3, 3, 2};
    t.currentBox = PageRect{2, 3.5, 4, 2.5};
    t.scale = 1;
    t.beginGlue.part[0].coordinate = 2;
    t.beginGlue.part[0].kind = 4;
    t.endGlue.part[1].extra = 0xABCD;
    return t;
}

// Copies the bytes out instead of casting the pointer, since the records hold doubles at offsets
// such as 12 and 6, where a direct read would be misaligned.
template <typename T>
T At(const void* base, size_t offset) {
    T v;
    std::memcpy(&v, static_cast<const BYTE*>(base) + offset, sizeof v);
    return v;
}

TEST(DropParams, GoldenLayout) {
    DropParams p;
    std::memset(&p, 0xEE, sizeof p);  // every byte is written
    BuildDropParams(TwoDTail(), kDragMoveShapes, 0x01020304, kDropMove, {true, 7}, &p);
    const std::vector<BYTE> head(reinterpret_cast<BYTE*>(&p), reinterpret_cast<BYTE*>(&p) + 12);
    // Little-endian: the length 158, the DWORD 0x01020304 as 4, 3, 2, 1, then a WORD 2 and a DWORD
    // 2.
    EXPECT_EQ(head, (std::vector<BYTE>{158, 0, 4, 3, 2, 1, 2, 0, 2, 0, 0, 0}));
    EXPECT_EQ(At<double>(&p, 12), 3);  // the box's middle
    EXPECT_EQ(At<double>(&p, 20), 3);
    EXPECT_EQ(At<double>(&p, 28), 2);      // begin glue's x
    EXPECT_EQ(At<WORD>(&p, 36), 4);
    // The end glue starts at 28 + 56 = 84, its second part 28 bytes later, and the extra sits 24
    // bytes into that part: offset 136.
    EXPECT_EQ(At<DWORD>(&p, 28 + 56 + 28 + 24), 0xABCDu);  // end glue's y extra
    EXPECT_EQ(At<DWORD>(&p, 140), 1u);
    EXPECT_EQ(At<WORD>(&p, 144), 7);
    for (size_t i = 146; i < sizeof p; ++i) EXPECT_EQ(reinterpret_cast<BYTE*>(&p)[i], 0) << i;
}

TEST(DropParams, KindsTargetsAndForeignOrigins) {
    for (WORD kind : {0, 3, 8, 16}) EXPECT_EQ(DropShapeKind(kind), kDragKindSeveral) << kind;
    for (WORD kind : {1, 2, 4}) EXPECT_EQ(DropShapeKind(kind), kind);

    DropParams p{};
    BuildDropParams(TwoDTail(), kDragMoveShapes, 1, kDropMove, {false, 7}, &p);
    // With the flag false the shape number 7 passed in is dropped. The unary plus makes a
    // temporary, because EXPECT_EQ binds references and a field of this record may be unaligned.
    EXPECT_EQ(+p.targetFlag, 0u);
    EXPECT_EQ(+p.targetShape, 0);
    BuildDropParams(TwoDTail(), kDragMoveShapes, 1, kDropMove, {true, kNoTargetShape}, &p);
    EXPECT_EQ(+p.targetShape, kNoTargetShape);

    // From another window the point names where the items' own origin lands,
    // their starting coordinates scaled.
    ShapeDragTail t = TwoDTail();
    t.scale = 2;
    BuildDropParams(t, 1, 1, kDropCopy, {false, 0}, &p);
    // The current box's middle is (3, 3) and the start box's (2, 2.5); the latter is doubled and
    // subtracted, which gives (-1, -2).
    EXPECT_DOUBLE_EQ(+p.dropX, 3 - 2 * 2);
    EXPECT_DOUBLE_EQ(+p.dropY, 3 - 2.5 * 2);

    // A 1-D shape drops at its line's middle.
    t = TwoDTail();
    t.info.shapeKind = kDragKindOneD;
    const double line[4] = {0, 0, 2, 4};
    std::memcpy(t.currentLine, line, sizeof line);
    BuildDropParams(t, kDragMoveShapes, 1, kDropMove, {false, 0}, &p);
    EXPECT_DOUBLE_EQ(+p.dropX, 1);
    EXPECT_DOUBLE_EQ(+p.dropY, 2);
}

TEST(DropParams, InWindowDropsChooseTheirCommand) {
    struct Row {
        WORD shapeKind;
        DWORD effect, baseXLock;
        WORD command;
        double dx, dy;
    };
    const Row rows[] = {
        {kDragKindTwoD, kDropCopy, 0, 1184, 1, 0.5},
        {kDragKindSeveral, kDropMove, 0, 1185, 1, 0.5},
        {kDragKindOther, kDropMove, 1, 1185, 0, 0.5},  // a base lock keeps the axis
        {kDragKindTwoD, kDropMove, 0, 0, 1, 0.5},       // the single-shape move
    };
    for (const Row& r : rows) {
        ShapeDragTail t = TwoDTail();
        t.info.shapeKind = r.shapeKind;
        t.info.baseXLock = r.baseXLock;
        const InWindowDrop plan = PlanInWindowDrop(t, r.effect);
        EXPECT_EQ(plan.command, r.command) << r.shapeKind;
        EXPECT_DOUBLE_EQ(plan.dx, r.dx);
        EXPECT_DOUBLE_EQ(plan.dy, r.dy);
    }
    // A distance within 1e-9 is none; a 1-D shape measures from its begin's snap.
    ShapeDragTail t = TwoDTail();
    t.currentBox.left = 1 + 1e-10;
    // Only the left edge was changed, so x is measured between the left edges, and 1e-10 counts as
    // no move.
    EXPECT_EQ(PlanInWindowDrop(t, kDropMove).dx, 0);
    t.info.shapeKind = kDragKindOneD;
    t.info.lineBeginX = 0.5;
    // The begin glue's x of 2 less the line's old begin at 0.5; the boxes play no part here.
    EXPECT_DOUBLE_EQ(PlanInWindowDrop(t, kDropMove).dx, 1.5);
}

TEST(DropParams, DuplicateOperandGoldenBytes) {
    const ShapeDragTail t = TwoDTail();
    DuplicateParams d;
    std::memset(&d, 0xEE, sizeof d);
    BuildDuplicateDrop(t, PlanInWindowDrop(t, kDropCopy), &d);
    EXPECT_EQ(At<WORD>(&d, 0), 168);
    EXPECT_EQ(At<WORD>(&d, 2), 0xFFFF);
    EXPECT_EQ(At<WORD>(&d, 4), 1);
    EXPECT_EQ(At<double>(&d, 6), 1);
    EXPECT_EQ(At<double>(&d, 14), 0.5);
    EXPECT_EQ(At<WORD>(&d, 22), kDragKindTwoD);
    EXPECT_EQ(At<double>(&d, 24), 2);                // begin glue
    EXPECT_EQ(At<DWORD>(&d, 80 + 52), 0xABCDu);      // end glue's y extra
    const double box[4] = {At<double>(&d, 136), At<double>(&d, 144), At<double>(&d, 152), At<double>(&d, 160)};
    // This is the start box, not the current one, and its edges are stored in another order than
    // in PageRect.
    EXPECT_EQ(box[0], 1);  // left, right, bottom, top
    EXPECT_EQ(box[1], 3);
    EXPECT_EQ(box[2], 2);
    EXPECT_EQ(box[3], 3);
}

}  // namespace
