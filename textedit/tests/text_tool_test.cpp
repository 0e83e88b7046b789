// The text tool's new text: the rectangle at a text caret by alignment and
// margins, the narrow drag that places the caret, and the record's bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "geometry/base/render_context.h"
#include "textedit/text_tool.h"

namespace {

TEST(TextTool, TheRectangleAtTheCaretFollowsTheAlignment) {
    // A 1/6 in text (12 pt at 1:1) at (2, 3) with margins of 0.1 left and
    // right and 0.05 top and bottom: twelve heights (2 in) wide.
    const double h = 1.0 / 6.0;
    const TextMargins m{0.1, 0.1, 0.05, 0.05};
    struct Case {
        int alignment;
        double left, right;
    };
    const Case cases[] = {{0, 1.9, 4.1}, {1, 0.9, 3.1}, {2, -0.1, 2.1}, {7, 1.9, 4.1}};
    for (const Case& c : cases) {
        const PageRect r = TextRectAtCaret(2, 3, h, c.alignment, m);
        EXPECT_NEAR(r.left, c.left, 1e-12) << c.alignment;
        EXPECT_NEAR(r.right, c.right, 1e-12) << c.alignment;
        EXPECT_NEAR(r.top, 3 + 0.125 + 0.05, 1e-12);
        EXPECT_NEAR(r.bottom, 3 - 1.0 / 24.0 - 0.05, 1e-12);
    }
}

TEST(TextTool, ANarrowDragMakesNoShape) {
    EXPECT_FALSE(IsTextDragWideEnough(100, 111));
    EXPECT_TRUE(IsTextDragWideEnough(100, 112));
    EXPECT_TRUE(IsTextDragWideEnough(112, 100));
    const NewTextRecord r = MakeNewTextRecord({1, 4, 3, 2}, 5);
    BYTE bytes[sizeof r];
    std::memcpy(bytes, &r, sizeof r);
    EXPECT_EQ(bytes[0], 41);
    EXPECT_EQ(bytes[34], 5);
    EXPECT_EQ(bytes[36], 1);
    EXPECT_EQ(bytes[38], 1);
    EXPECT_EQ(bytes[40], 0);
}

TEST(TextTool, TheTextCaretIsAsTallAsTheDefaultTextAndStandsOnItsBaseline) {
    RenderContext ctx{};
    ctx.mapping.yScale = -96.0;  // 96 pixels an inch, y down
    EXPECT_EQ(TextCaretHeight(&ctx, 1.0 / 6.0, 1.0, 1.0), 16);
    EXPECT_EQ(TextCaretHeight(&ctx, 1.0 / 6.0, 2.0, 1.0), 32) << "the drawing scale enlarges it";
    // What cannot be read leaves it 24 pixels high, 18 of them above the point.
    for (double size : {0.0, -1.0}) EXPECT_EQ(TextCaretHeight(&ctx, size, 1.0, 1.0), kDefaultTextCaretHeight);
    EXPECT_EQ(TextCaretHeight(&ctx, 0.2, 1.0, 0.0), kDefaultTextCaretHeight);
    EXPECT_EQ(TextCaretHeight(nullptr, 0.2, 1.0, 1.0), kDefaultTextCaretHeight);
    EXPECT_EQ(TextCaretTop(100, 24), 82);
    EXPECT_EQ(TextCaretTop(100, 15), 89);
}

}  // namespace
