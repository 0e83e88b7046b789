#include "textlayout/text_drawing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "core/base/app_control_block.h"
#include "geometry/tests/transform_row_fixture.h"
#include "platform/kernel/handles.h"
#include "render/render_context.h"
#include "sheet/tests/sheet_fixture.h"
#include "textlayout/tests/layout_fixture.h"
#include "textlayout/text_positions.h"
#include "textlayout/text_source.h"

using namespace layout_test;

namespace {

// The render device measures `g_over` pixels more for every ten characters
// than the reference device.
// Or, with g_upper, that many pixels more for each capital letter.
INT g_over = 0, g_upper = 0;
HDC g_renderDc = 0;
BOOL WideExtent(HDC dc, LPCSTR t, int n, SIZE* s) {
    FakeExtent(dc, t, n, s);
    if (dc == g_renderDc) {
        s->cx += g_over * n / 10;
        for (int i = 0; i < n; ++i) s->cx += (t[i] >= 'A' && t[i] <= 'Z') ? g_upper : 0;
    }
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
        g_over = g_upper = 0;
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
        info.sheetId = 3;
        info.storeId = AddressToHandle32(store);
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
    void Zoom(double pixelsPerInch, double originX = -1, double originY = 1) {
        INT e = static_cast<INT>(pixelsPerInch * 10);
        ASSERT_EQ(SetRenderViewport(&ctx, 0, 0, 0, e, e, originX, originY, 10, 10), 0);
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
    ShapeDrawRecord info{};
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

// The layout takes the entry's slot 1 and leaves slot 0 to the device layout
// drawn next; with slot 1 taken by another block the layout goes to a free
// slot and the text is placed the same.
TEST_F(DrawTest, LayoutsTakeTheEntrysFirstTwoSlots) {
    auto typeAt = [](WORD slot) {
        BlockRef* b = nullptr;
        WORD type = OpenBlockById(g_entry, &b, slot, 0) == 0 ? b->type : 0;
        if (b) ReleaseBlock(&b, nullptr, 0);
        return type;
    };
    g_source = LayoutTest::Source("ab cd");
    Zoom(96);
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    EXPECT_EQ(typeAt(0), kDeviceLayoutType);
    EXPECT_EQ(typeAt(1), kTextLayoutType);
    const auto placed = DeviceRuns();
    ASSERT_EQ(placed.size(), 1u);

    DeleteChildBlocks(g_entry, nullptr);
    ASSERT_EQ(CreateBlock(g_entry, nullptr, kTextEditRecordType, 1, kNoIndex), 0);
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    EXPECT_EQ(typeAt(1), kTextEditRecordType);
    EXPECT_EQ(typeAt(0), kTextLayoutType);
    EXPECT_EQ(typeAt(2), kDeviceLayoutType);
    const auto again = DeviceRuns();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].x, placed[0].x);
    EXPECT_EQ(again[0].y, placed[0].y);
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

// The in-place editor's layout: a layout of its own (type 298) at the
// paper-space origin, with baselines, ascents and the edit border.
TEST_F(DrawTest, EditorLayoutBesideTheOrdinaryOne) {
    rsvd_appcb.TextEditBorderWidth = 1;
    g_source = LayoutTest::Source("ab\ncd");
    Zoom(96);
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, kDrawEditorLayout | kDrawContrast, RGB(255, 255, 255)), 0);
    auto ordinary = DeviceRuns(kDeviceLayoutType);
    auto editor = DeviceRuns(kEditorDeviceLayoutType);
    ASSERT_EQ(ordinary.size(), 2u);
    ASSERT_EQ(editor.size(), 2u);
    EXPECT_EQ(editor[0].ascent, 16);
    EXPECT_EQ(editor[0].lineTop, editor[0].y - 16);
    EXPECT_EQ(editor[0].lineBottom, editor[0].y + 4);
    EXPECT_GE(editor[1].lineTop, editor[0].lineBottom);  // lines never overlap
    EXPECT_EQ(ordinary[0].ascent, 0);
    ASSERT_EQ(InvalidateTextLayout(g_entry), 0);  // both device layouts go at once
    EXPECT_TRUE(DeviceRuns(kDeviceLayoutType).empty());
    EXPECT_TRUE(DeviceRuns(kEditorDeviceLayoutType).empty());
}

TEST_F(DrawTest, MeasuringAShapesText) {
    g_source = LayoutTest::Source("aaaa bbbb");
    double w, h;
    ASSERT_EQ(LayoutShapeText(store, 3, Px(60), &w, &h), 0);
    EXPECT_NEAR(w, Px(40), 1e-12);
    EXPECT_NEAR(h, 0.4, 1e-12);
    ASSERT_EQ(LayoutShapeText(store, 3, HUGE_VAL, &w, &h), 0);  // no limit: one line
    EXPECT_NEAR(w, Px(90), 1e-12);
    EXPECT_NEAR(h, 0.2, 1e-12);
    RegisterTextShapeServices(nullptr);  // nothing reads the text: no measure
    EXPECT_EQ(LayoutShapeText(store, 3, 1.0, &w, &h), kErrNoContext);
    EXPECT_EQ(w, 0);
}

// The rows as the shape's sheet stores them: two Char rows, a Para row and
// no Tabs section.
TEST_F(DrawTest, RowsReadFromTheShapesSheet) {
    BlockRef* s = MakeSheet(4, kSheetShape);
    BlockRef* chars = AddSection(s, 3);
    AddRow(chars, 148);
    AddRow(chars, 148);
    AddRow(AddSection(s, 4), 149);
    ReleaseHeld();
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    for (WORD row : {0, 1}) {
        ASSERT_EQ(SeekSheetCell(&c, 4, 3, row, kNoCell), 0);
        CharRunRow r{};
        r.count = static_cast<WORD>(3 + row);
        r.font = 7;
        r.size.value = 0.25;
        std::memcpy(c.rowRef->address, &r, sizeof r);
    }
    ASSERT_EQ(SeekSheetCell(&c, 4, 4, 0, kNoCell), 0);
    ParaRunRow p{};
    p.leftIndent.value = 0.5;
    p.align = kAlignRight;
    std::memcpy(c.rowRef->address, &p, sizeof p);
    ReleaseSheetCursor(&c);
    TextSource source;
    ASSERT_EQ(ReadShapeTextRows(store, 4, &source), 0);
    ASSERT_EQ(source.chars.size(), 2u);
    EXPECT_EQ(source.chars[0].count, 3);
    EXPECT_EQ(source.chars[1].count, 4);
    EXPECT_EQ(source.chars[1].font, 7);
    double size = source.chars[1].size.value;
    EXPECT_EQ(size, 0.25);
    ASSERT_EQ(source.paras.size(), 1u);
    double indent = source.paras[0].leftIndent.value;
    EXPECT_EQ(indent, 0.5);
    EXPECT_EQ(source.paras[0].align, kAlignRight);
    EXPECT_TRUE(source.tabs.empty());
    EXPECT_EQ(ReadShapeTextRows(store, 99, &source), 1);  // no such shape
}

// For a metafile the device font takes the run font's width, converted to
// the device, and runs are measured by their widths on the reference device
// (at its resolution they need no extra, however the device measures).
TEST_F(DrawTest, MetafileFontsKeepTheLayoutProportions) {
    for (double zoom : {96.0, 192.0}) {
        SCOPED_TRACE(zoom);
        g_source = LayoutTest::Source("abc");
        g_document.deviceChanges++;
        g_over = 30;  // the device would measure differently: ignored
        ctx.deviceFlags = 1;
        Zoom(zoom);
        ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
        auto runs = DeviceRuns();
        ASSERT_EQ(runs.size(), 1u);
        CachedFont* f = CachedFontAt(&fonts, runs[0].font);
        ASSERT_NE(f, nullptr);
        LONG width = f->logFont.lfWidth, height = f->logFont.lfHeight;
        EXPECT_EQ(width, static_cast<LONG>(kCharWidth * zoom / 96));
        EXPECT_EQ(height, -static_cast<LONG>(18 * zoom / 96));  // the layout font's character height
        if (zoom == 96) {
            EXPECT_EQ(runs[0].split, 0);
            EXPECT_EQ(runs[0].charExtra, 0);
        }
    }
}

// Every field reads "XYZ".
ErrorCode FieldXyz(BlockRef*, WORD, BYTE, BYTE, BYTE, char* out, DWORD size, BlockRef*) {
    std::snprintf(out, size, "XYZ");
    return 0;
}
const TextFieldServices kFields = {&FieldXyz};

// Positions in "ab", a field, "c", a soft hyphen and "d", laid out on one line
// as "abXYZcd".
TEST_F(DrawTest, PositionsBetweenTextRunsAndDeviceX) {
    RegisterTextFieldServices(&kFields);
    const char text[] = {'a', 'b', 30, 33, 33, 33, 'c', 31, 'd', 0};
    g_source = LayoutTest::Source("");
    g_source.text.assign(text, text + sizeof text);
    Zoom(96);
    g_upper = 1;  // the device draws the field's text 3 pixels wider
    TextDrawContext tdc;
    tdc.ctx = &ctx;
    tdc.info = &info;
    tdc.store = store;
    tdc.shape = 3;
    ASSERT_EQ(OpenShapeCache(&tdc), 0);
    ASSERT_EQ(OpenTextLayout(&tdc, true), 0);
    ASSERT_EQ(OpenDeviceTextLayout(&tdc, true), 0);
    ASSERT_EQ(TextRunCount(tdc.layout), 1u);
    {
        // The shape's sheet notes that its text has fields.
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheet(&c, 3), 0);
        WORD state;
        std::memcpy(&state, c.sheetRef->address + offsetof(SheetRecord, state), 2);
        EXPECT_EQ(state & 4, 4);
        ReleaseSheetCursor(&c);
    }
    struct Case {
        WORD drawn;
        WORD source, fieldOffset, runOffset;
    } cases[] = {
        {0, 0, 0xFFFF, 0}, {2, 2, 0xFFFF, 2}, {3, 2, 1, 3}, {5, 6, 0xFFFF, 5},
        {6, 7, 0xFFFF, 6}, {7, 8, 0xFFFF, 0xFFFF},  // a soft hyphen walked last counts
        {8, 9, 0xFFFF, 0xFFFF},                      // one walked over does not
    };
    for (const Case& c : cases) {
        TextPosition p;
        PositionInRun(&tdc, g_source, 0, c.drawn, &p);
        EXPECT_EQ(p.source, c.source) << c.drawn;
        EXPECT_EQ(p.fieldOffset, c.fieldOffset) << c.drawn;
        EXPECT_EQ(p.runOffset, c.runOffset) << c.drawn;
    }
    TextPosition p;
    PositionOfSource(&tdc, g_source, 0, 4, &p);  // inside the field: its whole expansion
    EXPECT_EQ(p.source, 6);
    EXPECT_EQ(p.walked, 5);
    PositionAtRun(&tdc, 7, &p);
    EXPECT_EQ(p.run, 0xFFFF);
    // Device x: the run is drawn exactly at its layout width (70 pixels).
    EXPECT_EQ(XOfCharIndex(&tdc, 0, 7, ctx.dc), 70);
    EXPECT_EQ(XOfCharIndex(&tdc, 0, 0, ctx.dc), 0);
    DeviceRunRecord d;
    {
        BlockRef* r = nullptr;
        ASSERT_EQ(OpenBlockByIndex(tdc.device, &r, 0, 0), 0);
        std::memcpy(&d, r->address, sizeof d);
        ReleaseBlock(&r, nullptr, 0);
    }
    for (INT dx : {0, 4, 6, 31, 36, 200}) {
        WORD i = CharIndexAtX(&tdc, 0, d.x + dx, ctx.dc);
        INT before = XOfCharIndex(&tdc, 0, i, ctx.dc);
        EXPECT_LE(std::abs(before - std::min(dx, 70)), 6) << dx;  // the nearest boundary
    }
    CloseDeviceTextLayout(&tdc);
    CloseTextLayout(&tdc);
    CloseShapeCache(&tdc);
    RegisterTextFieldServices(nullptr);
}

// Drawn with Liberation Sans at 96 dpi on a pixel buffer, as grey levels.
class ImageTest : public DrawTest {
protected:
    static constexpr INT kW = 400, kH = 240;
    void SetUp() override {
        DrawTest::SetUp();
        RegisterTextMeasureServices(nullptr);  // the real fonts
        rsvd_appcb.TextBaselineAlignment = 1;
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = kW;
        bi.bmiHeader.biHeight = -kH;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bitmap = CreateDIBSection(ctx.dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), 0, 0);
        ASSERT_NE(bitmap, 0u);
        old = SelectObject(ctx.dc, bitmap);
        PatBlt(ctx.dc, 0, 0, kW, kH, WHITENESS);
    }
    void TearDown() override {
        SelectObject(ctx.dc, old);
        DeleteObject(bitmap);
        DrawTest::TearDown();
    }
    std::vector<BYTE> Grey() {
        std::vector<BYTE> g(kW * kH);
        for (INT y = 0; y < kH; ++y)
            for (INT x = 0; x < kW; ++x) {
                const BYTE* p = bits + (y * kW + x) * 4;
                g[y * kW + x] = static_cast<BYTE>((p[0] + p[1] + p[2]) / 3);
            }
        return g;
    }
    // Compares with the expected image (a binary PGM in tests/data), allowing
    // a few pixels of antialiasing difference; PLEXA_UPDATE_IMAGES=1 writes it.
    void ExpectImage(const std::vector<BYTE>& g, const char* name) {
        std::string path = std::string(PLEXA_TEST_DATA) + "/" + name;
        if (std::getenv("PLEXA_UPDATE_IMAGES")) {
            std::ofstream out(path, std::ios::binary);
            out << "P5\n" << kW << " " << kH << "\n255\n";
            out.write(reinterpret_cast<const char*>(g.data()), static_cast<std::streamsize>(g.size()));
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        std::string magic;
        int w, h, max;
        in >> magic >> w >> h >> max;
        in.get();
        ASSERT_EQ(magic, "P5");
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
        std::vector<BYTE> want(g.size());
        in.read(reinterpret_cast<char*>(want.data()), static_cast<std::streamsize>(want.size()));
        int ink = 0, differ = 0;
        for (size_t i = 0; i < g.size(); ++i) {
            ink += want[i] < 128;
            differ += std::abs(int(want[i]) - int(g[i])) > 96;
        }
        ASSERT_GT(ink, 100);
        EXPECT_LT(differ, ink / 20) << "pixels that differ from " << name;
    }
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    BYTE* bits = nullptr;
};

TEST_F(ImageTest, WrappedCentredText) {
    g_source = LayoutTest::Source("The quick brown fox jumps over the lazy dog", kAlignCentre);
    g_source.chars[0].size.value = 1.0 / 6;
    Zoom(96, -0.5, 2);  // the text block's top left corner at (48, 96)
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    auto g = Grey();
    // Ink in at least two bands of rows, each centred on the block's middle
    // (x = 144) within the width of a character.
    std::vector<std::pair<INT, INT>> bands;  // left and right ink of each band
    bool inBand = false;
    for (INT y = 0; y < kH; ++y) {
        INT l = kW, r = -1;
        for (INT x = 0; x < kW; ++x)
            if (g[y * kW + x] < 128) l = std::min(l, x), r = std::max(r, x);
        if (r >= 0 && !inBand) bands.push_back({l, r});
        if (r >= 0) bands.back() = {std::min(bands.back().first, l), std::max(bands.back().second, r)};
        inBand = r >= 0;
    }
    ASSERT_GE(bands.size(), 2u);
    for (auto [l, r] : bands) {
        EXPECT_GE(l, 48);
        EXPECT_LE(r, 240);
        EXPECT_NEAR((l + r) / 2.0, 144, 6);
    }
    ExpectImage(g, "wrapped_centred.pgm");
}

TEST_F(ImageTest, TextAtThirtyDegrees) {
    info.textTransform.Angle.value = M_PI / 6;
    g_source = LayoutTest::Source("Text at thirty degrees");
    g_source.chars[0].size.value = 1.0 / 6;
    Zoom(96, -0.5, 2);  // the text block's top left corner at (48, 96)
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, 0, 0), 0);
    auto g = Grey();
    // The ink's main axis rises at 30 degrees (device y grows downward).
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (INT y = 0; y < kH; ++y)
        for (INT x = 0; x < kW; ++x)
            if (g[y * kW + x] < 128) {
                n += 1, sx += x, sy += y, sxx += double(x) * x, syy += double(y) * y, sxy += double(x) * y;
            }
    ASSERT_GT(n, 100);
    double cxx = sxx / n - (sx / n) * (sx / n), cyy = syy / n - (sy / n) * (sy / n),
           cxy = sxy / n - (sx / n) * (sy / n);
    double axis = -0.5 * std::atan2(2 * cxy, cxx - cyy) * 180 / M_PI;
    EXPECT_NEAR(axis, 30, 3);
    ExpectImage(g, "angled_30.pgm");
}

// In contrast mode text of the background's colour turns white on black;
// other text keeps its colour.
TEST_F(ImageTest, ContrastMode) {
    g_source = LayoutTest::Source("Contrast");
    g_source.chars[0].size.value = 1.0 / 6;
    Zoom(96, -0.5, 2);
    PatBlt(ctx.dc, 0, 0, kW, kH, BLACKNESS);
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, kDrawContrast, RGB(0, 0, 0)), 0);
    auto g = Grey();
    int white = 0;
    for (BYTE v : g) white += v > 200;
    EXPECT_GT(white, 100);
    PatBlt(ctx.dc, 0, 0, kW, kH, WHITENESS);
    g_document.deviceChanges++;
    ASSERT_EQ(DrawTextBlock(&ctx, info, 0, kDrawContrast, RGB(255, 255, 255)), 0);
    g = Grey();
    int dark = 0;
    for (BYTE v : g) dark += v < 60;
    EXPECT_GT(dark, 100);
}

}  // namespace
