#include "textedit/edit_drawing.h"

#include <gtest/gtest.h>

namespace {

TEST(EditWindowGrowthTest, GrowsForTallerTextAndShrinksNoLowerThanItsBox) {
    struct Case {
        INT text, area, box, growth;
    } cases[] = {
        {120, 100, 100, 20},   // taller than the area
        {100, 100, 100, 0},    // fits exactly
        {60, 140, 100, -40},   // shorter again: back to the box
        {120, 140, 100, -20},  // shrinks to the text, above the box
        {138, 140, 100, 0},    // within 2 pixels: left as it is
        {50, 100, 100, 0},     // never below the box
    };
    for (const Case& c : cases) EXPECT_EQ(TextAreaGrowth(c.text, c.area, c.box), c.growth) << c.text << " " << c.area;
}

TEST(EditWindowGrowthTest, TheAlignedEdgeStaysOnThePage) {
    struct Case {
        BYTE align;
        double top, bottom;
    } cases[] = {{0, 5, 1}, {1, 5.5, 1.5}, {2, 6, 2}, {7, 5, 1}};
    for (const Case& c : cases) {
        double top = 5, bottom = 2;
        GrowByVerticalAlign(c.align, 1.0, &top, &bottom);
        EXPECT_DOUBLE_EQ(top, c.top) << int(c.align);
        EXPECT_DOUBLE_EQ(bottom, c.bottom) << int(c.align);
    }
}

}  // namespace
