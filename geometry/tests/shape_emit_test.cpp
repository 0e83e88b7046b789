// The new shapes of an operation: made in the parent sheet from the result
// contours, formatted like their template shape, their rounding cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "formula/eval/cell_inheritance.h"
#include "geometry/shapes/model_frame_setters.h"
#include "geometry/tests/path_fixture.h"
#include "geometry/tests/shape_ops_fixture.h"

namespace path_test {
namespace {

using shape_ops_test::PolygonShape;
using shape_ops_test::Rect;

struct FormatCopy {
    WORD shape, from;
    int pieceFlag;
};
std::vector<FormatCopy> g_copies;

// Copies a line format row with a rounding of 0.25 onto the new shape (the
// shape model's own copy reads rows the hand-built template lacks).
ErrorCode CopyFormat(BlockRef* store, WORD shape, WORD from, int pieceFlag, UndoLog*) {
    g_copies.push_back({shape, from, pieceFlag});
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ErrorCode e = SeekSheet(&t, shape);
    if (!e) e = sheet_builder::CreateRowIn(&t, kSectionSingleRows, 2, 133);
    if (!e) e = SeekSheetCell(&t, shape, kSectionSingleRows, 2, kNoCell);
    if (!e) {
        const double rounding = 0.25;
        t.rowRef->address[11] = 65;
        std::memcpy(t.rowRef->address + 12, &rounding, 8);
    }
    ReleaseSheetCursor(&t);
    return e;
}

class ShapeEmitTest : public PathTest {
protected:
    void SetUp() override {
        PathTest::SetUp();
        shapeModel.CopyShapeFormat = CopyFormat;
        UseShapeModel();
        RegisterGeometryRowWriters(ShapeModelRowWriters());
        g_copies.clear();
    }
    double Rounding(WORD sheet) {
        LineFormatRow row{};
        EXPECT_EQ(SeekSheet(&c, sheet), 0);
        EXPECT_EQ(GetRowWithInheritance(&c, kSectionSingleRows, 2, reinterpret_cast<BYTE*>(&row), sizeof(row),
                                        nullptr, nullptr),
                  0);
        return row.Rounding.value;
    }
};

TEST_F(ShapeEmitTest, FragmentMakesAShapePerRegionFormattedLikeTheTemplate) {
    CShapeOperation* op = nullptr;
    ASSERT_EQ(MakeShapeOperation(kCmdFragment, 1e-6, &op), 0);
    IGeomShape* a = PolygonShape({Rect(0, 0, 2, 2)});
    IGeomShape* b = PolygonShape({Rect(1, 1, 3, 3)});
    ASSERT_EQ(op->AddShape(nullptr, a, kShape), 0);
    ASSERT_EQ(op->AddShape(nullptr, b, kShape), 0);
    a->Release();
    b->Release();
    const std::vector<WORD> before = Sheets();
    ASSERT_EQ(op->Finish(kPage, &action, handle, kShape), 0);
    delete op;
    // Three new sheets, each of them formatted.
    std::vector<WORD> made;
    for (WORD s : Sheets())
        if (std::find(before.begin(), before.end(), s) == before.end()) made.push_back(s);
    ASSERT_EQ(made.size(), 3u);
    ASSERT_EQ(g_copies.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(g_copies[i].shape, made[i]);
    for (const FormatCopy& k : g_copies) {
        EXPECT_EQ(k.from, kShape);
        EXPECT_EQ(k.pieceFlag, 1);
        EXPECT_EQ(Rounding(k.shape), 0);
    }
}

TEST_F(ShapeEmitTest, FailuresMakeNoFurtherShapes) {
    // No template shape: 2624 before any shape is made.
    CShapeOperation* op = nullptr;
    ASSERT_EQ(MakeShapeOperation(kCmdUnion, 1e-6, &op), 0);
    IGeomShape* a = PolygonShape({Rect(0, 0, 2, 2)});
    ASSERT_EQ(op->AddShape(nullptr, a, kShape), 0);
    a->Release();
    const std::vector<WORD> before = Sheets();
    EXPECT_EQ(op->Finish(kPage, &action, handle, kNoShape), kErrGeomArgument);
    delete op;
    EXPECT_EQ(Sheets(), before);
    EXPECT_TRUE(unit->entries.empty());

    // Without a shape model to copy formats, the made shape is reported failed.
    shapeModel.CopyShapeFormat = nullptr;
    ASSERT_EQ(MakeShapeOperation(kCmdCombine, 0, &op), 0);
    a = PolygonShape({Rect(0, 0, 2, 2)});
    ASSERT_EQ(op->AddShape(nullptr, a, kShape), 0);
    a->Release();
    EXPECT_EQ(op->Finish(kPage, &action, handle, kShape), kErrGeomUnsupported);
    delete op;
}

}  // namespace
}  // namespace path_test
