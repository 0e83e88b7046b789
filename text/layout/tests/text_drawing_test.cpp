#include "text/layout/text_drawing.h"

#include <cmath>

#include "core/base/app_control_block.h"
#include "geometry/tests/transform_row_fixture.h"
#include "render/render_context.h"
#include "sheet/tests/sheet_fixture.h"
#include "text/layout/tests/layout_fixture.h"

using namespace layout_test;

namespace {

// The render device measures `g_over` pixels more for every ten characters
// than the reference device.
INT g_over = 0;
HDC g_renderDc = 0;
BOOL WideExtent(HDC dc, LPCSTR t, int n, SIZE* s) {
    FakeExtent(dc, t, n, s);
    if (dc == g_renderDc) s->cx += g_over * n / 10;
    return TRUE;
}
const TextMeasureServices kWide = {&WideExtent, &FakeMetrics};

TextSource g_source;
TextDocument g_document;
BlockRef* g_entry = nullptr;

ErrorCode ReadText(BlockRef*, WORD, TextSource* out) {
    if (g_source.text.empty()) return 1;
    *out = g_source;
    return 0;
}
ErrorCode Document(BlockRef*, TextDocument* out) {
    *out = g_document;
    return 0;
}
COLORREF Colour(BlockRef*, BYTE index) { return index == 1 ? RGB(255, 255, 255) : RGB(0, 0, index * 10); }
BlockRef* Entry(RenderContext*, WORD) { return g_entry; }
const TextShapeServices kShapes = {&ReadText, &Document, &Colour, &Entry};

class DrawTest : public sheet_test::SheetTest, public TextEnv {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        SetUpText();
        RegisterTextMeasureServices(&kWide);
        RegisterTextShapeServices(&kShapes);
        g_document = TextDocument{fontTable, cache, dc, 1};
        ASSERT_EQ(CreateBlock(nullptr, &g_entry, kShapeTextEntryType, 3, kNoIndex), 0);
        // A page and a shape on it with a text block 2 x 1 inches.
        MakePageAndShape(0.0);
        ASSERT_EQ(InitRenderContext(&ctx), 0);
        g_renderDc = ctx.dc = CreateCompatibleDC(0);
        ctx.pageScale = ctx.drawingScale = 1;
        rsvd_appcb.TextBaselineAlignment = 0;
        g_over = 0;
    }
    void TearDown() override {
        DeleteChildBlocks(g_entry, nullptr);
        DeleteBlock(g_entry);
        ReleaseBlock(&g_entry, nullptr, 0);
        RegisterTextShapeServices(nullptr);
        DeleteDC(ctx.dc);
        FreeRenderContext(&ctx);
        TearDownText();
        g_source = TextSource{};
        rsvd_appcb.TextBaselineAlignment = 1;
        SheetTest::TearDown();
    }
    void MakePageAndShape(double textAngle) {
        BlockRef* page = MakeSheet(1, kSheetPage);
        WORD none = 0xFFFF, one = 1;
        std::memcpy(page->address + offsetof(SheetRecord, parent), &none, 2);
        BlockRef* s = MakeSheet(3, kSheetShape);
        std::memcpy(s->address + offsetof(SheetRecord, parent), &one, 2);
        AddRow(AddSection(s, 1), 155);
        info.shape = 3;
        info.store = store;
        info.transform = MakeTransformRow(2, 2, 1, 0.5, 0);
        info.transform.Width.value = 2;
        info.transform.Height.value = 1;
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, 3, 1, 1, kNoCell), 0);
        std::memcpy(c.rowRef->address, &info.transform, sizeof info.transform);
        ReleaseSheetCursor(&c);
        ReleaseHeld();
        info.textTransform = MakeTransformRow(1, 0.5, 1, 0.5, textAngle);
        info.textTransform.Width.value = 2;
        info.textTransform.Height.value = 1;
    }
    // The shape's local (-1, 1), an inch left of its text block's top left
    // corner, at the device's top left.
    void Zoom(double pixelsPerInch) {
        INT e = static_cast<INT>(pixelsPerInch * 10);
        ASSERT_EQ(SetRenderViewport(&ctx, 0, 0, 0, e, e, -1, 1, 10, 10), 0);
    }
    std::vector<DeviceRunRecord> DeviceRuns(WORD type = kDeviceLayoutType) {
        std::vector<DeviceRunRecord> out;
        BlockRef* d = nullptr;
        if (OpenBlockByType(g_entry, &d, type, 0) == 0) {
            for (DWORD i = 0; i < CountBlockElements(d); ++i) {
                const BYTE* b;
                DWORD size;
                WORD t;
                if (!PackedChildBytes(d, i, &b, &size, &t)) continue;
                DeviceRunRecord r;
                std::memcpy(&r, b, sizeof r);
                out.push_back(r);
            }
        }
        if (d) ReleaseBlock(&d, nullptr, 0);
        return out;
    }
    DeviceTextLayout DeviceHeader() {
        DeviceTextLayout h{};
        BlockRef* d = nullptr;
        if (OpenBlockByType(g_entry, &d, kDeviceLayoutType, 0) == 0) std::memcpy(&h, d->address, sizeof h);
        if (d) ReleaseBlock(&d, nullptr, 0);
        return h;
    }
    // Marks the first device run, to see whether the next drawing kept it.
    void MarkFirstDeviceRun() {
        BlockRef* d = nullptr;
        ASSERT_EQ(OpenBlockByType(g_entry, &d, kDeviceLayoutType, 0), 0);
        BlockRef* r = nullptr;
        ASSERT_EQ(OpenBlockByIndex(d, &r, 0, 0), 0);
        INT mark = -4242;
        std::memcpy(r->address + offsetof(DeviceRunRecord, lineTop), &mark, 4);
        ReleaseBlock(&r, nullptr, 0);
        ReleaseBlock(&d, nullptr, 0);
    }
    ShapeDrawInfo info{};
    RenderContext ctx;
};

TEST_F(DrawTest, DeviceLayoutReusedUntilTheMappingOrTheDeviceChanges) {
    g_source = LayoutTest::Source("ab cd");
    Zoom(96);
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    ASSERT_EQ(DeviceRuns().size(), 1u);
    MarkFirstDeviceRun();
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    EXPECT_EQ(DeviceRuns()[0].lineTop, -4242);  // reused
    Zoom(192);
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    EXPECT_EQ(DeviceRuns()[0].lineTop, 0);  // placed again
    EXPECT_EQ(DeviceRuns()[0].x, 192);      // the text block's left edge at x = 1 inch
    MarkFirstDeviceRun();
    g_document.deviceChanges = 2;  // a new reference device: laid out and placed again
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    EXPECT_EQ(DeviceRuns()[0].lineTop, 0);
    // The extent of a rebuilt layout drops the device layout.
    g_document.deviceChanges = 3;
    double b[4];
    ASSERT_EQ(GetTextBlockExtent(&ctx, info, b), 0);
    EXPECT_TRUE(DeviceRuns().empty());
    EXPECT_NEAR(b[1] - b[0], Px(50), 1e-12);
}

// A run wider on the device than in the layout gets a negative character
// extra, split so that it ends at its layout width: ten characters three
// pixels too wide draw seven with extra e and three with e - 1.
TEST_F(DrawTest, CharacterExtraSplitsTheRun) {
    struct Case {
        INT over;
        SHORT split;
        INT extra;
        INT secondX;  // x2 - x
    } cases[] = {
        {0, 0, 0, 0},
        {3, -7, 0, 72},    // 7 bytes measure 72
        {-3, 7, 0, 68},
        {23, -7, -2, 86 - 14},  // 7 bytes measure 86, less 2 each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.over);
        g_over = c.over;
        // Ten characters followed on their line by a run of another font.
        g_source = LayoutTest::Source("aaaaaaaaaab");
        g_source.chars[0].count = 10;
        g_source.chars.push_back(g_source.chars[0]);
        g_source.chars[1].style = kStyleBold;
        g_document.deviceChanges++;
        Zoom(96);
        ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
        auto runs = DeviceRuns();
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].split, c.split);
        EXPECT_EQ(runs[0].charExtra, c.extra);
        if (c.split) {
            EXPECT_EQ(runs[0].x2 - runs[0].x, c.secondX);
        }
        EXPECT_EQ(runs[0].y2, c.split ? runs[0].y : 0);
    }
}

TEST(Escapement, OfTextAngles) {
    struct Case {
        double angle;
        SHORT esc;
    } cases[] = {
        {M_PI / 2, 900}, {M_PI, 1800}, {-M_PI / 2, -900}, {M_PI / 6, 300}, {0.1, 57},
        {2 * M_PI + 0.1, 57}, {-2 * M_PI - 0.1, -57}, {0.00005, 0}, {-0.0005, 0}, {-0.005, -3},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapementOfAngle(c.angle), c.esc) << c.angle;
}

// Text at the right angles takes its device font at that escapement and
// moves from the baseline to the top of the text by the ascent.
TEST_F(DrawTest, RightAnglesPlaceTheTopOfTheText) {
    struct Case {
        double angle;
        WORD esc;
        INT dx, dy;  // from the baseline point
    } cases[] = {
        {0, 0, 0, -16}, {M_PI / 2, 900, -16, 0}, {M_PI, 1800, 0, 16}, {-M_PI / 2, static_cast<WORD>(-900), 16, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.esc);
        info.textTransform.Angle.value = c.angle;
        g_source = LayoutTest::Source("ab");
        g_document.deviceChanges++;
        Zoom(96);
        ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
        auto runs = DeviceRuns();
        ASSERT_EQ(runs.size(), 1u);
        CachedFont* f = CachedFontAt(&fonts, runs[0].font);
        ASSERT_NE(f, nullptr);
        WORD esc = f->key.escapement;
        EXPECT_EQ(esc, c.esc);
        // The baseline point, mapped as drawing maps it.
        PushRenderTransform(&ctx);
        double a;
        SetTextLayoutTransform(&ctx, &a, info, 0);
        INT bx, by;
        MapPointToDevice(&ctx, 0, 0.15, &bx, &by);
        PopRenderTransform(&ctx);
        EXPECT_EQ(runs[0].x - bx, c.dx);
        EXPECT_EQ(runs[0].y - by, c.dy);
    }
}

TEST_F(DrawTest, BackgroundOnlyAroundVisibleText) {
    Zoom(96);
    g_source = LayoutTest::Source("abc");
    g_source.format.background = 3;  // colour index 2
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    DeviceTextLayout h = DeviceHeader();
    EXPECT_EQ(h.background, 2);
    // 0.01 inch around the text's bounds: x from 1 - 0.01 to 1 + 30 px + 0.01.
    INT l = h.corners[0].x, r = h.corners[2].x, t = h.corners[0].y, b = h.corners[1].y;
    EXPECT_EQ(l, RoundToInt(96 * (1 - 0.01)));
    EXPECT_EQ(r, RoundToInt(96 * (1 + Px(30) + 0.01)));
    EXPECT_EQ(t, RoundToInt(96 * -0.01));
    EXPECT_EQ(b, RoundToInt(96 * (0.2 + 0.01)));
    // Blanks only: the bounds are narrower than 0.01 inch, nothing is drawn.
    g_source = LayoutTest::Source("   ");
    g_source.format.background = 3;
    g_document.deviceChanges++;
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    EXPECT_EQ(DeviceHeader().background, 255);
}

TEST_F(DrawTest, ShapeWithoutTextDrawsNothing) {
    Zoom(96);
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    EXPECT_TRUE(DeviceRuns().empty());
    double b[4] = {1, 1, 1, 1};
    ASSERT_EQ(GetTextBlockExtent(&ctx, info, b), 0);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[3], 0);
    // Without a document there is no reference device.
    RegisterTextShapeServices(nullptr);
    g_source = LayoutTest::Source("ab");
    EXPECT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), kErrNoContext);
}

}  // namespace
