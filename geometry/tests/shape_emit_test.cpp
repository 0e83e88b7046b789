// The new shapes of an operation: made in the parent sheet from the result
// contours, formatted like their template shape, their rounding cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "formula/eval/cell_inheritance.h"
#include "model/shapes/shape_text.h"
#include "geometry/shapes/model_frame_setters.h"
#include "geometry/tests/path_fixture.h"
#include "geometry/tests/shape_ops_fixture.h"

namespace path_test {
namespace {

using shape_ops_test::PolygonShape;
using shape_ops_test::Rect;

class ShapeEmitTest : public PathTest {
protected:
    void SetUp() override {
        PathTest::SetUp();
        UseShapeModel();
        RegisterGeometryRowWriters(ShapeModelRowWriters());
        // The template's look: a line of its own, rounded, and a text.
        FormatLine(kShape, kWeight, 0.25);
        ASSERT_EQ(SeekSheet(&c, kShape), 0);
        const BYTE text[] = {'T'};
        ASSERT_EQ(ReplaceTextRange(&c, 0, kTextEnd, text, 1, nullptr), 0);
    }
    // The weight and rounding of the shape's line (own or inherited).
    std::pair<double, double> Line(WORD sheet) {
        LineFormatRow row{};
        EXPECT_EQ(SeekSheet(&c, sheet), 0);
        EXPECT_EQ(GetRowWithInheritance(&c, kSectionSingleRows, 2, reinterpret_cast<BYTE*>(&row), sizeof(row),
                                        nullptr, nullptr),
                  0);
        const double weight = row.LineWeight.value, rounding = row.Rounding.value;
        return {weight, rounding};
    }
    bool HasText(WORD sheet) {
        EXPECT_EQ(SeekSheet(&c, sheet), 0);
        return HasShapeText(&c) != 0;
    }
    // The sheets made since the list was taken.
    std::vector<WORD> MadeSince(const std::vector<WORD>& before) {
        std::vector<WORD> made;
        for (WORD s : Sheets())
            if (std::find(before.begin(), before.end(), s) == before.end()) made.push_back(s);
        return made;
    }
    static constexpr double kWeight = 0.02;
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
    EXPECT_EQ(op->Finish(kPage, &action, handle, kShape), 0);
    delete op;
    // Three new sheets, each with the template's line but square corners,
    // and, as pieces, without its text.
    const std::vector<WORD> made = MadeSince(before);
    ASSERT_EQ(made.size(), 3u);
    for (WORD s : made) {
        EXPECT_NEAR(Line(s).first, kWeight, 1e-12) << s;
        EXPECT_EQ(Line(s).second, 0) << s;
        EXPECT_FALSE(HasText(s)) << s;
    }
    EXPECT_EQ(Line(kShape).second, 0.25);

    // A union's one shape takes the text as well.
    ASSERT_EQ(MakeShapeOperation(kCmdUnion, 1e-6, &op), 0);
    a = PolygonShape({Rect(0, 0, 2, 2)});
    ASSERT_EQ(op->AddShape(nullptr, a, kShape), 0);
    a->Release();
    const std::vector<WORD> pieces = Sheets();
    EXPECT_EQ(op->Finish(kPage, &action, handle, kShape), 0);
    delete op;
    const std::vector<WORD> joined = MadeSince(pieces);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_TRUE(HasText(joined[0]));
    EXPECT_EQ(Line(joined[0]).second, 0);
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
