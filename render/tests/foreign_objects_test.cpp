// Foreign objects: pictures only when unrotated or imaged, the placeholder,
// layer colours, off-screen images cut to the window's neighbourhood, cache
// extents, and the transform left as it was on every way out.
#include <gtest/gtest.h>

#include <cmath>

#include "render/foreign_objects.h"
#include "render/tests/shape_fixture.h"

namespace shape_test {
namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);

// Pictures play as a green rectangle over the image polygon's box.
int g_played = 0;
const ForeignPictureServices kPictures = {
    [](HDC dc, BlockRef*, WORD, WORD, const POINT image[5], COLORREF) -> ErrorCode {
        ++g_played;
        RECT r{std::min(image[0].x, image[2].x), std::min(image[0].y, image[2].y),
               std::max(image[0].x, image[2].x), std::max(image[0].y, image[2].y)};
        HBRUSH b = CreateSolidBrush(kGreen);
        FillRect(dc, &r, b);
        DeleteObject(b);
        return 0;
    },
    []() { return true; },
    nullptr,
};

class ForeignTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        g_played = 0;
    }
    void TearDown() override {
        RegisterForeignPictureServices(nullptr);
        ShapeTest::TearDown();
    }
    // A foreign object with its image filling its frame.
    void AddObject(WORD id, double x, double y, double w, double h, const Style& s, double angle = 0,
                   WORD kind = kPictureBitmap) {
        AddDrawnShape(id, x, y, w, h, s, {}, {}, kSheetForeign, angle);
        SetCell(id, 9, 2, w);
        SetCell(id, 9, 3, h);
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, id, 1, 9, kNoCell), 0);
        std::memcpy(c.rowRef->address + 36, &kind, 2);
        ReleaseSheetCursor(&c);
    }
    bool Any(COLORREF colour) {
        for (INT y = 0; y < kHeight; y += 2)
            for (INT x = 0; x < kWidth; x += 2)
                if (Pixel(x, y) == colour) return true;
        return false;
    }
    const INT shadow[2] = {10, 10};
};

TEST_F(ForeignTest, UnrotatedObjectsPlayTheirPictureOrShowThePlaceholder) {
    // 1 x 1 at (1, 1): device 48..144 across, 176..272 down.
    AddObject(2, 1, 1, 1, 1, Style{0, 1, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(DrawForeignObject(&ctx, store, 2, 0, 0, false), 0);
    // Nothing plays pictures: a white box with a black cross.
    EXPECT_EQ(Pixel(96, 224), kBlack);
    EXPECT_EQ(Pixel(96, 190), kWhite);
    EXPECT_EQ(Pixel(48, 224), kBlack);  // the frame line
    RegisterForeignPictureServices(&kPictures);
    Clear();
    ASSERT_EQ(DrawForeignObject(&ctx, store, 2, 0, 0, false), 0);
    EXPECT_EQ(Pixel(96, 224), kGreen);
    EXPECT_EQ(g_played, 1);
}

TEST_F(ForeignTest, ARotatedObjectShowsShadowFillAndFrameButNoPicture) {
    RegisterForeignPictureServices(&kPictures);
    Style s{0, 1, 0, 1, 2, 0, 1, 4};  // red fill, blue shadow
    AddObject(2, 2, 1.5, 1, 1, s, M_PI / 6);
    ASSERT_EQ(DrawForeignObject(&ctx, store, 2, shadow[0], shadow[1], false), 0);
    EXPECT_EQ(g_played, 0);
    EXPECT_FALSE(Any(kGreen));
    EXPECT_EQ(Pixel(192, kHeight - 144), kRed);
    EXPECT_TRUE(Any(kBlue));
    EXPECT_TRUE(Any(kBlack));
}

TEST_F(ForeignTest, ALayerColourTintsTheFrameLineAndThePicture) {
    static RenderCacheShapeServices layered;
    layered = *ShapeExtentServices();
    layered.GetShapeLayerState = [](BlockRef*, WORD, BYTE* state, BYTE* colour) -> ErrorCode {
        *state = kLayerStateVisible | kLayerStatePrintable | kLayerStateHasColour;
        *colour = 4;  // blue
        return 0;
    };
    RegisterRenderCacheShapeServices(&layered);
    AddObject(2, 1, 1, 1, 1, Style{0, 1, 0, 0, 0, 0, 0, 0});  // a black line
    ForeignObjectInfo info;
    ASSERT_EQ(ReadForeignObjectInfo(store, 2, &info), 0);
    EXPECT_EQ(info.line.LineColor, 4);
    EXPECT_EQ(info.tint, kBlue);
    EXPECT_EQ(info.fill.FillForegnd, 4);  // a fill pattern other than solid takes it in front
    EXPECT_EQ(info.fill.FillBkgnd, 1);
    ASSERT_EQ(DrawForeignObject(&ctx, store, 2, 0, 0, false), 0);
    EXPECT_EQ(Pixel(48, 224), kBlue);
    EXPECT_EQ(Pixel(144, 224), kBlue);
    // Not a foreign object.
    AddDrawnShape(3, 1, 1, 1, 1, Style{});
    EXPECT_EQ(ReadForeignObjectInfo(store, 3, &info), kErrNotForeign);
}

TEST_F(ForeignTest, OffScreenImagesAreCutToTheWindowsNeighbourhood) {
    RegisterForeignPictureServices(&kPictures);
    ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
    ctx.deviceRect = RECT{0, 0, kWidth, kHeight};
    // 20 x 10 units at (5, 2): device -480..1440 across, 0 - 640 .. 960 - 640 down... cut.
    AddObject(2, 5, 2, 20, 10, Style{0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(DrawForeignObject(&ctx, store, 2, 0, 0, false), 0);
    ShapeDeviceGeometry g;
    ShapeGeometryHeader h;
    ASSERT_EQ(OpenShapeGeometry(ctx.renderCache, 2, &g, &h), 0);
    ReleaseShapeGeometry(&g);
    ASSERT_TRUE(h.hasBitmap);
    EXPECT_TRUE(h.partialBitmap);
    EXPECT_EQ(h.bitmapRect.left, -240);  // half the client width beyond its left edge
    EXPECT_EQ(h.bitmapRect.top, -160);
    EXPECT_EQ(h.bitmapRect.right, kWidth + 240);
    EXPECT_EQ(h.bitmapRect.bottom, kHeight + 160);
    EXPECT_EQ(h.fullRect.left, -480);
    EXPECT_EQ(h.fullRect.right, 1440);
    EXPECT_EQ(Pixel(200, 200), kGreen);  // copied from the image
    EXPECT_EQ(g_played, 1);
    // The same mapping copies the image again without playing the picture.
    Clear();
    ASSERT_EQ(DrawForeignObject(&ctx, store, 2, 0, 0, false), 0);
    EXPECT_EQ(Pixel(200, 200), kGreen);
    EXPECT_EQ(g_played, 1);

    // A metafile picture without a fill is never kept as an image; nor is
    // anything on a printer.
    AddObject(3, 1, 1, 1, 1, Style{0, 0, 0, 0, 0, 0, 0, 0}, 0, 0);
    ASSERT_EQ(DrawForeignObject(&ctx, store, 3, 0, 0, false), 0);
    ASSERT_EQ(OpenShapeGeometry(ctx.renderCache, 3, &g, &h), 0);
    ReleaseShapeGeometry(&g);
    EXPECT_FALSE(h.hasBitmap);
    ctx.deviceFlags = kDevicePrinterOrMetafile | kDevicePrinter;
    AddObject(4, 1, 1, 1, 1, Style{0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(DrawForeignObject(&ctx, store, 4, 0, 0, false), 0);
    ASSERT_EQ(OpenShapeGeometry(ctx.renderCache, 4, &g, &h), 0);
    ReleaseShapeGeometry(&g);
    EXPECT_FALSE(h.hasBitmap);
}

TEST_F(ForeignTest, CacheExtentsAndTheTransformOnEveryWayOut) {
    Style s{0.1, 1, 0, 0, 0, 0, 1, 0};
    AddObject(2, 1, 1, 1, 1, s);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ASSERT_EQ(SeekSheet(&c, 2), 0);
    ShapeBoxEntry entry{};
    const double offset[2] = {0.125, -0.125};
    ASSERT_EQ(CacheForeignExtent(&ctx, &c, 2, offset, &entry), 0);
    ReleaseSheetCursor(&c);
    EXPECT_DOUBLE_EQ(entry.extent.xmin, 0.45);
    EXPECT_DOUBLE_EQ(entry.extent.xmax, 1.55 + 0.125);
    EXPECT_DOUBLE_EQ(entry.extent.ymin, 0.45 - 0.125);
    EXPECT_DOUBLE_EQ(entry.extent.ymax, 1.55);
    double pin[2];
    std::memcpy(pin, reinterpret_cast<BYTE*>(&entry) + offsetof(ShapeBoxEntry, corners) + 8 * sizeof(double),
                sizeof pin);
    EXPECT_DOUBLE_EQ(pin[0], 1);

    // A frame that cannot be mapped fails; the page's transform is kept.
    AddObject(3, 1, 1, NAN, 1, s);
    const AffineMatrix before = ctx.current;
    EXPECT_NE(DrawForeignObject(&ctx, store, 3, 0, 0, false), 0);
    EXPECT_EQ(std::memcmp(&before, &ctx.current, sizeof before), 0);
    EXPECT_NE(DrawForeignObject(&ctx, store, 77, 0, 0, false), 0);
    EXPECT_EQ(std::memcmp(&before, &ctx.current, sizeof before), 0);
    EXPECT_EQ(PopRenderTransform(&ctx), kErrNoContext);  // nothing left pushed
}

}  // namespace
}  // namespace shape_test
