#include "drawwin/tools/pointer/drag_picture.h"

#include <cmath>
#include <cstring>

#include "drawwin/tools/pointer/shape_drag_tracker.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/view/view_record.h"

namespace {

using tool_test::ToolTest;

TEST_F(ToolTest, APictureRequestNamesItsBoxesInTheTargetsPixels) {
    ShapeDragTail t{};
    t.info.pictureBox = PageRect{1, 3, 3, 2};
    t.info.startBox = PageRect{1.5, 2.75, 2.5, 2.25};
    DragPictureRequest r{};
    BuildDragPictureRequest(view, t, &r);
    const PagePoint corner{1, 3};
    POINT d{};
    PageToDevicePoint(view, &corner, &d);
    INT box[4];
    std::memcpy(box, r.pictureBox, sizeof box);
    EXPECT_EQ(box[0], d.x);
    EXPECT_EQ(box[1], d.y);
    const WORD width = r.width, height = r.height;
    EXPECT_EQ(width, box[2] - box[0] + 1);  // two inches at actual size, and the last pixel
    EXPECT_EQ(height, box[3] - box[1] + 1);
    EXPECT_NEAR(width, 2 * 96 + 1, 1);
    EXPECT_EQ(std::memcmp(r.mapping, &view->render.mapping, sizeof r.mapping), 0);
    EXPECT_TRUE(IsDragPictureRequestSound(&r, sizeof r));
    // From outside: its exact size, sizes that fit its box, a finite mapping.
    EXPECT_FALSE(IsDragPictureRequestSound(&r, sizeof r - 1));
    DragPictureRequest bad = r;
    bad.width = 7;
    EXPECT_FALSE(IsDragPictureRequestSound(&bad, sizeof bad));
    bad = r;
    const double nan = std::nan("");
    std::memcpy(bad.mapping + 48, &nan, 8);
    EXPECT_FALSE(IsDragPictureRequestSound(&bad, sizeof bad));
}

// Beyond a megabit in colour the picture is monochrome, beyond a megapixel none.
TEST(DragPicture, BitmapKindByTheLimits) {
    EXPECT_EQ(ChoosePictureBitmap(100, 100), PictureBitmap::Colour);
    EXPECT_EQ(ChoosePictureBitmap(400, 400), PictureBitmap::Monochrome);
    EXPECT_EQ(ChoosePictureBitmap(1024, 1024), PictureBitmap::None);
    EXPECT_EQ(ChoosePictureBitmap(0, 10), PictureBitmap::None);
}

}  // namespace
