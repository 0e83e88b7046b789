// Pictures: frames, the METAFILEPICT sizes and limit, metafiles played back,
// and icon bitmaps fitted into buttons.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/memory.h"
#include "render/pictures.h"
#include "render/render_cache.h"
#include "render/render_context.h"
#include "sheet/render_cache_list.h"
#include "core/store/array_block.h"
#include "render/tests/page_fixture.h"

namespace {

using page_test::kPage;

// Returns the METAFILEPICT made for a frame. The structure is copied while the block is locked,
// because the pointer is of no use once the block is freed.
METAFILEPICT PictOf(const ExtentRect& frame) {
    RenderContext ctx;
    EXPECT_EQ(InitRenderContext(&ctx), 0);
    HGLOBAL block = 0;
    EXPECT_EQ(MakeMetafilePictBlock(&ctx, 0, frame, &block), 0);
    METAFILEPICT p = *static_cast<METAFILEPICT*>(GlobalLock(block));
    GlobalUnlock(block);
    GlobalFree(block);
    FreeRenderContext(&ctx);
    return p;
}

TEST(PictureFrames, MarginsEmptySheetsAndTheSizeLimit) {
    // An empty page measured by extents takes the in-place size, plus the margin.
    PictureFrameInputs in{};
    // The in-place size is in inches and takes the place of the empty extents, with its lower left
    // corner at 0, 0.
    in.measured = kEmptyExtent;
    in.noShapes = true;
    in.inPlaceWidth = 5.5;
    in.inPlaceHeight = 3.0;
    in.pageScale = in.drawingScale = 1;
    ExtentRect f = FinishPictureFrame(in);
    EXPECT_DOUBLE_EQ(f.xmin, -1.0 / 64);
    EXPECT_DOUBLE_EQ(f.xmax, 5.5 + 1.0 / 64);
    EXPECT_DOUBLE_EQ(f.ymax, 3.0 + 1.0 / 64);
    METAFILEPICT p = PictOf(f);
    EXPECT_EQ(p.mm, MM_ANISOTROPIC);
    // Extents are in hundredths of a millimetre, 2540 to the inch, with the fraction dropped: 5.5
    // + 2/64 = 5.53125 inches gives 14049.375, and 3.03125 inches gives 7699.375.
    EXPECT_EQ(p.xExt, 14049);
    EXPECT_EQ(p.yExt, 7699);
    // With whole box the in-place size is not used; at 1:4 the margin is a drawing length.
    in.wholeBox = true;
    // The members are xmin, xmax, ymin, ymax. noShapes and the in-place size are still set from
    // the case above, yet the right edge must come from the 8 measured here.
    in.measured = {0, 8, 0, 4};
    in.drawingScale = 4;
    f = FinishPictureFrame(in);
    EXPECT_DOUBLE_EQ(f.xmax, 8 + 4.0 / 64);
    // Past the limit both sides shrink to 0.9 of it; at the limit nothing changes.
    p = PictOf({0, 20, 0, 10});
    // 20 inches would be 50800, past 32767. The longer side becomes 0.9 * 32767 = 29490, and the
    // other follows at the same 2:1 proportion, 14745.
    EXPECT_EQ(p.xExt, 29490);
    EXPECT_EQ(p.yExt, 14745);
    p = PictOf({0, kPictureLimit, 0, 1});
    EXPECT_EQ(p.xExt, 32767);
}

// Replaces the drawing of shapes with a stub that fills each shape's extents in black and notes
// its number, so tests can check pixels and drawing order.
class PictureTest : public page_test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        RegisterShapeDrawingServices(&kDraw);
        // Draw is a plain callback without a test object and reaches the running test through this
        // pointer, so it must be set before anything is drawn.
        g_pictures = this;
    }
    static ErrorCode Draw(RenderContext* ctx, BlockRef*, WORD shape, SHORT, const INT*) {
        // The number is noted before the failure below, so a shape that fails still appears in the
        // list.
        g_pictures->drawn.push_back(shape);
        if (shape == 5) return 77;
        const ExtentRect& x = g_pictures->shapes[shape].extent;
        INT l, t, r, b;
        // Page coordinates grow upwards and device rows downwards, so ymax gives the top and ymin
        // the bottom.
        PageToDevice(ctx, x.xmin, x.ymax, &l, &t);
        PageToDevice(ctx, x.xmax, x.ymin, &r, &b);
        SelectObject(ctx->dc, GetStockObject(BLACK_BRUSH));
        return Rectangle(ctx->dc, l, t, r, b) ? 0 : 2;
    }
    static constexpr ShapeDrawingServices kDraw = {Draw, nullptr};
    static inline PictureTest* g_pictures = nullptr;
    std::vector<WORD> drawn;
};

TEST_F(PictureTest, AMetafileOfThePagePlaysBackAtPaperSize) {
    AddShape(1, kSheetShape, kPage);
    shapes[1] = {{1, 2, 1, 1.5}};
    AddGuide(2, kPage, 0, 40, 0x800);  // guides never widen a frame
    ExtentRect frame;
    ASSERT_EQ(ComputePictureFrame(store, kPage, false, &frame), 0);
    EXPECT_DOUBLE_EQ(frame.xmin, 1 - 1.0 / 64);
    EXPECT_DOUBLE_EQ(frame.ymax, 1.5 + 1.0 / 64);

    HDC screen = GetDC(0);
    HGLOBAL block = 0;
    RECT rect;
    ASSERT_EQ(MakeMetafilePicture(store, kPage, false, screen, &block, &rect), 0);
    // The shape is 1 x 0.5 inches and the margin adds 1/64 on each side: 1.03125 * 96 = 99 and
    // 0.53125 * 96 = 51.
    EXPECT_EQ(rect.right, 99);  // 1 + 1/32 in at 96 dpi
    EXPECT_EQ(rect.bottom, 51);
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
    EXPECT_EQ(pict->xExt, 2619);
    // Freeing the block does not delete the metafile it names, so the handle is taken out first
    // and deleted at the end of the test.
    HMETAFILE mf = pict->hMF;
    GlobalUnlock(block);
    GlobalFree(block);

    // Played into a bitmap of the picture's size: the rectangle fills it but for the margin.
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 99, 51);
    HGDIOBJ old = SelectObject(dc, bitmap);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(PlayMetaFile(dc, mf));
    EXPECT_EQ(GetPixel(dc, 50, 25) & 0xFFFFFF, 0u);
    // The margin is 1.5 pixels wide, so the corner pixel keeps the white of the fill.
    EXPECT_EQ(GetPixel(dc, 0, 0) & 0xFFFFFF, 0xFFFFFFu);

    // The same picture drawn straight into a bitmap gives the same pixels.
    HDC direct = CreateCompatibleDC(screen);
    HBITMAP straight = CreateCompatibleBitmap(screen, 99, 51);
    HGDIOBJ oldDirect = SelectObject(direct, straight);
    FillRect(direct, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RenderContext* ctx = nullptr;
    ASSERT_EQ(CreateRenderContext(&ctx), 0);
    // The context draws on the bitmap's DC, while the screen is passed separately to the mapping
    // call.
    ctx->dc = direct;
    ASSERT_EQ(SetUpPictureMapping(ctx, store, screen, frame, nullptr), 0);
    ASSERT_EQ(RenderSheetPicture(ctx, store, kPage, frame), 0);
    int differ = 0;
    for (int y = 0; y < 51; ++y)
        for (int x = 0; x < 99; ++x) differ += GetPixel(dc, x, y) != GetPixel(direct, x, y);
    EXPECT_EQ(differ, 0);
    DestroyRenderContext(ctx);
    SelectObject(direct, oldDirect);
    DeleteObject(straight);
    DeleteDC(direct);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteMetaFile(mf);
    ReleaseDC(0, screen);
}

TEST_F(PictureTest, AViewsMetafileDrawsEveryPageAndGivesTheFirstError) {
    // A background page whose shape fails to draw, and the page shown.
    BlockRef* background = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &background, sheet_test::kStoreType, kNoId, kNoIndex), 0);
    // The fixture's helpers build in store, so the background block takes its place while its page
    // is made and is then swapped out again.
    std::swap(store, background);
    MakePageSheet();
    AddShape(5, kSheetShape, kPage);
    std::swap(store, background);
    AddShape(1, kSheetShape, kPage);
    // Draw looks extents up by shape number alone, whichever page the shape is on, so the two
    // pages need different numbers.
    shapes[1] = {{1, 2, 1, 2}};
    shapes[5] = {{0, 1, 0, 1}};

    static const TypeDescriptor kList[] = {{kRenderCacheListType, 2, 48, kKindArray, 0, nullptr, nullptr}};
    ASSERT_EQ(RegisterBlockTypes(kList, 1), 0);
    RegisterRenderCacheServices(RenderCacheListServices(), nullptr);
    BlockRef* list = nullptr;
    ASSERT_EQ(CreateRenderCacheList(app, &list), 0);
    // The order of the entries is the order of drawing: the background comes first, which gives 5
    // and then 1 below.
    ASSERT_EQ(AddRenderCacheEntry(list, background, 0, kAtEnd), 0);
    ASSERT_EQ(AddRenderCacheEntry(list, store, 0, kAtEnd), 0);
    RenderContext* ctx = nullptr;
    ASSERT_EQ(CreateRenderContext(&ctx), 0);
    ASSERT_EQ(AttachRenderCache(list, RenderCacheKey(store), ctx), 0);
    PictureView view{list, store, ctx};

    HDC screen = GetDC(0);
    HGLOBAL block = 0;
    // Shape 5 returns 77. That error is passed on although the later page draws without one, and
    // no block is handed out.
    EXPECT_EQ(RenderToMetafile(&view, kPage, true, screen, &block), 77);
    EXPECT_EQ(drawn, (std::vector<WORD>{5, 1}));  // the page after the failure is still drawn
    EXPECT_EQ(block, 0u);
    // The shown page's cache is attached again.
    EXPECT_NE(ctx->renderCache[kCacheRoot], 0u);
    ASSERT_EQ(DetachRenderCache(list, RenderCacheKey(store), ctx), 0);
    DestroyRenderContext(ctx);
    FreeRenderCacheList(app, &list, false);
    RegisterRenderCacheServices(nullptr, nullptr);
    ReleaseDC(0, screen);
    // The clean-up calls work on store, so the background is swapped in once more. The last swap
    // leaves the fixture its own store.
    std::swap(store, background);
    ReleaseHeld();
    DeleteBlock(store);
    ReleaseBlock(&store, nullptr, 0);
    std::swap(store, background);
}

TEST_F(PictureTest, IconsFitTheirButtonsAndKeepTheirProportions) {
    RenderContext ctx;
    ASSERT_EQ(InitRenderContext(&ctx), 0);
    // Each entry pairs a frame with the device rectangle expected in a 32 x 32 bitmap. For the 2 x
    // 1 frame the width fills 31 pixels and the height is 15.5, so the top lies at (31 - 15.5) / 2
    // = 7.75, about 8.
    struct Case {
        INT kind;
        ExtentRect frame;
        RECT device;
    } cases[] = {
        {kIconButton, {0, 1, 0, 1}, {3, 3, 28, 28}},   // 25 x 25 at (3, 3)
        {kIconPlain, {0, 1, 0, 1}, {0, 0, 31, 31}},    // 31 x 31 at (0, 0)
        {kIconPlain, {0, 2, 0, 1}, {0, 8, 31, 23}},    // wider: centred vertically
        {kIconPlain, {0, 1, 0, 2}, {8, 0, 23, 31}},    // taller: centred across
    };
    for (const Case& c : cases) {
        // One context serves all cases, so each fit has to replace the mapping left by the one
        // before.
        ASSERT_EQ(FitExtentsToBitmap(&ctx, store, 32, 32, c.kind, c.frame), 0);
        RECT d;
        PageToDevice(&ctx, c.frame.xmin, c.frame.ymax, &d.left, &d.top);
        PageToDevice(&ctx, c.frame.xmax, c.frame.ymin, &d.right, &d.bottom);
        EXPECT_NEAR(d.left, c.device.left, 1) << c.kind;
        EXPECT_NEAR(d.top, c.device.top, 1) << c.kind;
        EXPECT_NEAR(d.right, c.device.right, 1) << c.kind;
        EXPECT_NEAR(d.bottom, c.device.bottom, 1) << c.kind;
    }
    FreeRenderContext(&ctx);

    // Two plain bitmaps: black behind the first, white behind the second.
    AddShape(1, kSheetShape, kPage);
    shapes[1] = {{0, 1, 0, 1}};
    HDC screen = GetDC(0);
    HBITMAP first = 0, second = 0;
    ASSERT_EQ(MakeSheetBitmaps(store, kPage, true, 32, 32, kIconPlain, screen, &first, &second), 0);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, second);
    // The stub draws in black, so the background shows only outside the shape. Rectangle leaves
    // out its right and bottom edges, so column 31 and row 31 stay uncovered.
    EXPECT_EQ(GetPixel(dc, 31, 31) & 0xFFFFFF, 0xFFFFFFu);
    // Selecting the first bitmap releases the second, and selecting old releases the first; only
    // then can both be deleted.
    SelectObject(dc, first);
    EXPECT_EQ(GetPixel(dc, 31, 0) & 0xFFFFFF, 0u);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(first);
    DeleteObject(second);
    // A button: the face is light grey, the outer right edge dark.
    HBITMAP button = 0;
    // The second bitmap is optional: null is passed when only one is wanted.
    ASSERT_EQ(MakeSheetBitmaps(store, kPage, true, 32, 32, kIconButton, screen, &button, nullptr), 0);
    dc = CreateCompatibleDC(screen);
    old = SelectObject(dc, button);
    // The picture on a button covers about columns 3 to 27, so columns 0 and 31 show just the
    // button's edges.
    EXPECT_EQ(GetPixel(dc, 31, 10) & 0xFFFFFF, RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(dc, 0, 10) & 0xFFFFFF, RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(button);
    ReleaseDC(0, screen);
}

}  // namespace
