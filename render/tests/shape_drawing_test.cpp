// Drawing shapes: device geometry kept per mapping, line widths, hidden
// sections, fill and outline, the last pixel of thin lines, colours, shadows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "geometry/base/geom_context.h"
#include "platform/kernel/handles.h"

#include "render/kept_geometry.h"
#include "render/render_request.h"
#include "render/tests/shape_fixture.h"

namespace shape_test {
namespace {

const Style kRedBox = {0, 1, 0, 1, 2, 0, 0, 0};  // black hairline, solid red fill

TEST_F(ShapeTest, FilledRectangleIsFilledAndOutlined) {
    // 1 x 1 at (1, 1): pixels 48..144 across, 320 - 144 .. 320 - 48 down.
    AddDrawnShape(2, 1, 1, 1, 1, kRedBox);
    ASSERT_EQ(DrawShape(&ctx, store, 2, kPage, 0, 0), 0);
    EXPECT_EQ(Pixel(96, 224), kRed);
    EXPECT_EQ(Pixel(48, 224), kBlack);   // left edge
    EXPECT_EQ(Pixel(96, 176), kBlack);   // top edge
    EXPECT_EQ(Pixel(40, 224), kWhite);
    EXPECT_EQ(Pixel(150, 224), kWhite);
}

TEST_F(ShapeTest, NothingButTextWithoutLineOrFill) {
    AddDrawnShape(2, 1, 1, 1, 1, Style{0, 0, 0, 0, 2, 0, 0, 0});
    ASSERT_EQ(DrawShape(&ctx, store, 2, kPage, 0, 0), 0);
    for (INT x : {48, 96, 144}) EXPECT_EQ(Pixel(x, 224), kWhite) << x;
}

TEST_F(ShapeTest, CachedGeometryIsReusedAtOneMappingAndRebuiltAfterAZoom) {
    ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
    AddDrawnShape(2, 1, 1, 1, 1, kRedBox);
    ASSERT_EQ(DrawShape(&ctx, store, 2, kPage, 0, 0), 0);
    ShapeDeviceGeometry g;
    ShapeGeometryHeader h;
    ASSERT_EQ(OpenShapeGeometry(ctx.renderCache, 2, &g, &h), 0);
    EXPECT_TRUE(SameDeviceMapping(h.mapping, ctx.mapping));
    EXPECT_EQ(ReadDeviceList(g.lists[kFillPoints], nullptr).points.at(0).x, 48);
    ReleaseShapeGeometry(&g);

    // The shape moves without a notice: the same mapping draws the kept lists.
    SetCell(2, 1, 0, 2);  // PinX
    Clear();
    ASSERT_EQ(DrawShape(&ctx, store, 2, kPage, 0, 0), 0);
    EXPECT_EQ(Pixel(96, 224), kRed);
    EXPECT_EQ(Pixel(192, 224), kWhite);

    // A new zoom rebuilds them from the cells.
    Zoom(48);
    Clear();
    ASSERT_EQ(DrawShape(&ctx, store, 2, kPage, 0, 0), 0);
    EXPECT_EQ(Pixel(96, kHeight - 48), kRed);
    ASSERT_EQ(OpenShapeGeometry(ctx.renderCache, 2, &g, &h), 0);
    EXPECT_TRUE(SameDeviceMapping(h.mapping, ctx.mapping));
    EXPECT_EQ(ReadDeviceList(g.lists[kFillPoints], nullptr).points.at(0).x, 72);
    ReleaseShapeGeometry(&g);
}

TEST_F(ShapeTest, DeviceLineWidthsAreOdd) {
    const struct {
        double weight;
        INT width;
    } cases[] = {{0, 1}, {1.0 / 96, 1}, {2.0 / 96, 3}, {3.0 / 96, 3}, {4.0 / 96, 5}};
    WORD id = 2;
    for (const auto& k : cases) {
        AddDrawnShape(id, 1, 1, 1, 1, Style{k.weight, 1, 0, 1, 2, 0, 0, 0});
        ShapeDeviceGeometry g;
        ShapeDrawRecord info{};
        ASSERT_EQ(PrepareShapeDeviceGeometry(&g, &ctx, id, &info, false, kPage, false, store), 0);
        EXPECT_EQ(g.lineWidth, k.width) << k.weight * 96;
        EXPECT_TRUE(g.hasFill);
        ReleaseShapeGeometry(&g);
        ++id;
    }
}

TEST_F(ShapeTest, ListsOfTheDeviceGeometry) {
    // A filled square, a hidden one and an open line; connection points.
    const Figure square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    const Figure line = {{0, 0}, {1, 1}};
    AddDrawnShape(2, 1, 1, 1, 1, kRedBox, {square, square, line}, {0, kGeometryNoShow, kGeometryNoFill});
    AddConnectionPoint(2, 0.5, 0);
    ShapeDeviceGeometry g;
    ShapeDrawRecord info{};
    ASSERT_EQ(PrepareShapeDeviceGeometry(&g, &ctx, 2, &info, false, kPage, false, store), 0);
    DeviceList fill = ReadDeviceList(g.lists[kFillPoints], g.lists[kFillCounts]);
    DeviceList lines = ReadDeviceList(g.lists[kLinePoints], g.lists[kLineCounts]);
    DeviceList vertices = ReadDeviceList(g.lists[kVertexPoints], g.lists[kVertexCounts]);
    EXPECT_EQ(fill.counts, (std::vector<INT>{5}));
    EXPECT_EQ(lines.counts, (std::vector<INT>{2}));
    EXPECT_EQ(vertices.counts, (std::vector<INT>{5, 2}));  // the hidden section adds none
    EXPECT_EQ(vertices.points.size(), 7u);
    DeviceList cp = ReadDeviceList(g.lists[kConnectionPoints], nullptr);
    ASSERT_EQ(cp.points.size(), 1u);
    EXPECT_EQ(cp.points[0].x, 96);
    EXPECT_EQ(cp.points[0].y, kHeight - 48);
    DeviceList box = ReadDeviceList(g.lists[kBoxOutline], nullptr);
    ASSERT_EQ(box.points.size(), 5u);
    EXPECT_EQ(box.points[2].x, 144);
    EXPECT_EQ(box.points[2].y, kHeight - 144);
    EXPECT_EQ(ReadDeviceList(g.lists[kTextBlockOutline], nullptr).points.size(), 5u);
    EXPECT_EQ(ReadDeviceList(g.lists[kTextExtentOutline], nullptr).points.size(), 0u);  // no text engine

    // Read one after another into one list, each as read fresh: a list with
    // counts, one without, a missing one, counts over fewer points.
    const std::pair<WORD, WORD> reads[] = {{kVertexPoints, kVertexCounts}, {kConnectionPoints, kGeometryLists},
                                           {kLinePoints, kLineCounts},     {kTextExtentOutline, kGeometryLists},
                                           {kFillPoints, kVertexCounts},   {kVertexPoints, kVertexCounts}};
    DeviceList reused;
    for (const auto& [points, counts] : reads) {
        const BlockRef* c = counts < kGeometryLists ? g.lists[counts] : nullptr;
        ReadDeviceList(g.lists[points], c, &reused);
        const DeviceList fresh = ReadDeviceList(g.lists[points], c);
        EXPECT_EQ(reused.counts, fresh.counts) << points << " " << counts;
        ASSERT_EQ(reused.points.size(), fresh.points.size()) << points << " " << counts;
        for (size_t i = 0; i < fresh.points.size(); ++i) {
            EXPECT_EQ(reused.points[i].x, fresh.points[i].x);
            EXPECT_EQ(reused.points[i].y, fresh.points[i].y);
        }
    }
    EXPECT_EQ(ReadDeviceList(g.lists[kFillPoints], g.lists[kVertexCounts]).counts, (std::vector<INT>{5, 0}));
    ReleaseShapeGeometry(&g);
}

TEST_F(ShapeTest, OpenFilledPathIsOutlinedApart) {
    // Three sides: the fill closes the path, the outline stays open.
    AddDrawnShape(2, 1, 1, 1, 1, kRedBox, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
    ASSERT_EQ(DrawShape(&ctx, store, 2, kPage, 0, 0), 0);
    EXPECT_EQ(Pixel(96, 224), kRed);
    EXPECT_EQ(Pixel(96, kHeight - 48), kBlack);   // bottom side
    EXPECT_EQ(Pixel(144, 224), kBlack);           // right side
    EXPECT_NE(Pixel(48, 224), kBlack);            // the closing side is not stroked
}

TEST_F(ShapeTest, ThinLinesEndWithTheirLastPixelOnDisplaysOnly) {
    const struct {
        WORD flags;
        COLORREF last;
    } cases[] = {{0, kBlue}, {kDevicePrinterOrMetafile, kWhite}, {kDevicePrinterOrMetafile | kDevicePrinter, kWhite}};
    for (const auto& k : cases) {
        Clear();
        ShapeDeviceGeometry g;
        ASSERT_EQ(CreateTempShapeGeometry(&g), 0);
        ASSERT_EQ(AppendPointItem(g.lists[kLinePoints], 10, 10), 0);
        ASSERT_EQ(AppendPointItem(g.lists[kLinePoints], 20, 10), 0);
        ASSERT_EQ(AppendCountItem(g.lists[kLineCounts], 2), 0);
        HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
        DrawPolylines(&ctx, g.lists[kLinePoints], g.lists[kLineCounts], 0, pen, 1, 0, 1, k.flags, kBlue);
        EXPECT_EQ(Pixel(15, 10), kBlue);
        EXPECT_EQ(Pixel(20, 10), k.last) << k.flags;
        DeleteObject(pen);
        ReleaseShapeGeometry(&g);
    }
}

TEST_F(ShapeTest, ColourResolution) {
    // Table: 0 black, 1 white, 2 red, 5 yellow (the standard first colours).
    const struct {
        WORD index;
        bool foreground;
        INT blackAndWhite;
        WORD flags, mask, printBlack;
        COLORREF out;
    } cases[] = {
        {2, true, 0, 0, 1, 0, kRed},
        {2, true, 1, 0, 1, 0, kBlack},           // black and white: a line prints in colour 0
        {1, true, 1, 0, 1, 0, kWhite},           // colour 1 stays
        {5, false, 1, 0, 0, 0, kWhite},          // a yellow background becomes colour 1
        {0, false, 1, 0, 0, 0, kBlack},
        {2, true, 0, kDevicePrinter, 1, 1, kBlack},  // lines print black on a printer
        {2, true, 0, 0, 1, 1, kRed},                 // ... not on a display
        {2, false, 0, kDevicePrinter, 0, 1, kRed},   // ... nor for fills
        {99, true, 0, 0, 1, 0, kBlack},              // outside the table: colour 0
    };
    const WORD saved = rsvd_appcb.LinesAndTextPrintBlack;
    for (const auto& k : cases) {
        ctx.blackAndWhite = k.blackAndWhite;
        ctx.deviceFlags = k.flags;
        rsvd_appcb.LinesAndTextPrintBlack = k.printBlack;
        COLORREF c = CLR_INVALID;
        ASSERT_EQ(ResolveColour(&c, k.index, &ctx, store, k.foreground, k.mask, false), 0);
        EXPECT_EQ(c, k.out) << k.index << " bw " << k.blackAndWhite << " flags " << k.flags;
    }
    rsvd_appcb.LinesAndTextPrintBlack = saved;
    ctx.blackAndWhite = 0;
    ctx.deviceFlags = 0;
    // The black-and-white switch turns a drawn red fill white and its line black.
    AddDrawnShape(2, 1, 1, 1, 1, Style{0, 1, 2, 1, 2, 0, 0, 0});
    ctx.blackAndWhite = 1;
    ASSERT_EQ(DrawShape(&ctx, store, 2, kPage, 0, 0), 0);
    EXPECT_EQ(Pixel(96, 224), kBlack);  // foreground of a solid fill: colour 0
    EXPECT_EQ(Pixel(48, 224), kBlack);
}

TEST_F(ShapeTest, ShadowIsDrawnFirstAtTheOffset) {
    Style s = kRedBox;
    s.shadowPattern = 1;
    s.shadowFore = 4;  // blue
    AddDrawnShape(2, 1, 1, 1, 1, s);
    ASSERT_EQ(DrawShape(&ctx, store, 2, kPage, 12, 12), 0);
    EXPECT_EQ(Pixel(96, 224), kRed);                // the shape over its shadow
    EXPECT_EQ(Pixel(150, kHeight - 40), kBlue);     // shadow below right
    EXPECT_EQ(Pixel(40, kHeight - 150), kWhite);
}

TEST_F(ShapeTest, APageOfShapesDrawsThroughTheWalk) {
    AddDrawnShape(2, 1, 1, 1, 1, kRedBox);
    AddDrawnShape(3, 3, 1, 1, 1, Style{0, 1, 0, 1, 4, 0, 0, 0});
    ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
    ASSERT_EQ(UpdateRenderCache(&ctx, store, kPage), 0);
    RenderRequest r;
    InitRenderRequest(&r, &ctx, 0);
    const double all[4] = {0, 10, 10, 0};
    ASSERT_EQ(RenderPage(&r, store, kPage, 0, all), 0);
    EXPECT_EQ(Pixel(96, 224), kRed);
    EXPECT_EQ(Pixel(288, 224), kBlue);
    // The cache boxes what is drawn: the frame grown by twice the line weight.
    ShapeBoxEntry b = Box(ctx, 2);
    EXPECT_DOUBLE_EQ(b.extent.xmin, 0.5);
    EXPECT_DOUBLE_EQ(b.extent.xmax, 1.5);
    // A clip box away from shape 3 culls it.
    Clear();
    const double left[4] = {0, 10, 2, 0};
    ASSERT_EQ(RenderPage(&r, store, kPage, 0, left), 0);
    EXPECT_EQ(Pixel(96, 224), kRed);
    EXPECT_EQ(Pixel(288, 224), kWhite);
}

// A pass cache keeps the geometry read for a box and draws from it (a path
// whose line ends were measured put back as read); a shape changed since its
// box was made is read again, and the cache's release drops what is kept.
// Either way the pixels are those of a cache that keeps nothing.
TEST_F(ShapeTest, APassCacheDrawsFromTheGeometryReadForItsBoxes) {
    AddDrawnShape(2, 1, 1, 1, 1, kRedBox);
    AddDrawnShape(3, 3, 1, 2, 1, Style{4.6 / 96, 1, 0, 0, 0, 0, 0, 0}, {{{0, 0.5}, {1, 0.5}}});
    {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, 3, 1, 2, kNoCell), 0);
        c.rowRef->address[offsetof(LineFormatRow, EndArrow)] = 4;
        ReleaseSheetCursor(&c);
    }
    auto pixels = [&] {
        std::vector<COLORREF> out;
        for (INT y = 0; y < kHeight; y += 2)
            for (INT x = 0; x < kWidth; x += 2) out.push_back(Pixel(x, y));
        return out;
    };
    auto drawPage = [&] {
        Clear();
        RenderRequest r;
        InitRenderRequest(&r, &ctx, 0);
        const double all[4] = {0, 10, 10, 0};
        EXPECT_EQ(RenderPage(&r, store, kPage, 0, all), 0);
        return pixels();
    };
    auto passDrawing = [&](auto between) {
        EXPECT_EQ(OpenRenderCacheBlocks(&ctx), 0);
        EXPECT_EQ(UpdateRenderCache(&ctx, store, kPage), 0);
        EXPECT_EQ(KeptShapeGeometryCount(), 2u);
        between();
        std::vector<COLORREF> drawn = drawPage();
        EXPECT_EQ(KeptShapeGeometryCount(), 0u);
        ReleaseRenderCaches(&ctx);
        ReleaseRenderShapeCache(&ctx);
        return drawn;
    };
    auto windowDrawing = [&] {
        DWORD cache[kCacheSlots] = {};
        EXPECT_EQ(CreateRenderCache(cache), 0);
        LoadRenderCacheIntoContext(&ctx, cache);
        EXPECT_EQ(UpdateRenderCache(&ctx, store, kPage), 0);
        EXPECT_EQ(KeptShapeGeometryCount(), 0u);
        std::vector<COLORREF> drawn = drawPage();
        ClearContextRenderCache(&ctx);
        EXPECT_EQ(DestroyRenderCache(cache), 0);
        return drawn;
    };
    const std::vector<COLORREF> want = windowDrawing();
    EXPECT_EQ(want[(224 / 2) * (kWidth / 2) + 96 / 2], kRed);
    EXPECT_EQ(passDrawing([] {}), want);

    // Released before it is drawn: nothing stays kept.
    ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
    ASSERT_EQ(UpdateRenderCache(&ctx, store, kPage), 0);
    EXPECT_EQ(KeptShapeGeometryCount(), 2u);
    ReleaseRenderCaches(&ctx);
    EXPECT_EQ(KeptShapeGeometryCount(), 0u);
    ReleaseRenderShapeCache(&ctx);

    // Shape 2 hidden after its box was made, and its entry marked: drawn as it is now.
    const std::vector<COLORREF> changed = passDrawing([&] {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, 2, 10, 0, kNoCell), 0);
        c.rowRef->address[0] = kGeometryNoShow;
        ReleaseSheetCursor(&c);
        ASSERT_EQ(InvalidateShapeCache(&ctx, store, kPage, 2, 0), 0);
    });
    EXPECT_EQ(changed[(224 / 2) * (kWidth / 2) + 96 / 2], kWhite);
    EXPECT_EQ(changed, windowDrawing());
}

// The record a pass cache kept of a shape is the one the cache serves
// (GetCachedShapeDrawInfo), whatever reads its layer colour; none is given
// once the box entry is marked.
TEST_F(ShapeTest, AKeptRecordIsTheCachedOne) {
    AddDrawnShape(2, 1, 1, 1, 1, kRedBox);
    AddDrawnShape(3, 3, 1, 2, 1, Style{4.6 / 96, 1, 0, 0, 0, 0, 0, 0}, {{{0, 0.5}, {1, 0.5}}});
    static RenderCacheShapeServices tinted;
    tinted = *ShapeExtentServices();
    tinted.GetShapeLayerState = [](BlockRef*, WORD, BYTE* state, BYTE* colour) -> ErrorCode {
        *state = kLayerStateVisible | kLayerStatePrintable | kLayerStateHasColour;
        *colour = 4;
        return 0;
    };
    const RenderCacheShapeServices* services[] = {ShapeExtentServices(), &tinted};
    const DWORD handle = AddressToHandle32(store);
    for (const RenderCacheShapeServices* sv : services) {
        RegisterRenderCacheShapeServices(sv);
        ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
        ASSERT_EQ(UpdateRenderCache(&ctx, store, kPage), 0);
        for (WORD id : {2, 3}) {
            ShapeDrawRecord kept, cached;
            std::memset(&kept, 0xAB, sizeof kept);
            ShapeSheetFacts facts;
            ASSERT_TRUE(GetKeptShapeRecord(ctx.renderCache, id, handle, &kept, &facts));
            // As the fill's cursor read the sheet.
            EXPECT_EQ(facts.parent, kPage) << id;
            EXPECT_EQ(facts.type, kSheetShape) << id;
            ASSERT_EQ(GetCachedShapeDrawInfo(handle, id, ctx.renderCache, &cached), 0);
            EXPECT_EQ(std::memcmp(&kept, &cached, sizeof kept), 0) << id;
        }
        // One parent chain is kept, for its store, parent and stop alone.
        KeptParentChain chain{store, kPage, 0, 0.5, -1, 1}, got{};
        KeepParentChain(ctx.renderCache, chain);
        ASSERT_TRUE(GetKeptParentChain(ctx.renderCache, store, kPage, 0, &got));
        EXPECT_EQ(got.angle, 0.5);
        EXPECT_EQ(got.flipX, -1);
        EXPECT_FALSE(GetKeptParentChain(ctx.renderCache, store, kPage, 1, &got));
        EXPECT_FALSE(GetKeptParentChain(ctx.renderCache, store, 7, 0, &got));
        EXPECT_FALSE(GetKeptParentChain(ctx.renderCache, nullptr, kPage, 0, &got));
        ASSERT_EQ(InvalidateShapeCache(&ctx, store, kPage, 2, 0), 0);
        ShapeDrawRecord r;
        EXPECT_FALSE(GetKeptShapeRecord(ctx.renderCache, 2, handle, &r));
        EXPECT_TRUE(GetKeptShapeRecord(ctx.renderCache, 3, handle, &r));
        ReleaseRenderCaches(&ctx);
        ReleaseRenderShapeCache(&ctx);
        EXPECT_FALSE(GetKeptShapeRecord(ctx.renderCache, 3, handle, &r));
        EXPECT_FALSE(GetKeptParentChain(ctx.renderCache, store, kPage, 0, &got));
    }
    ReleaseHandle32(handle);
    RegisterShapeExtents();
}

// A pass cache's one geometry context is handed out again when no one holds
// it, set as a new one would be at the mapping of the moment; one held gets
// a second context beside it.
TEST_F(ShapeTest, APassCacheReusesOneGeometryContext) {
    auto same = [](IGeomContext* a, IGeomContext* b) {
        const CTransform &ca = *a->GetCurrentTransform(), &cb = *b->GetCurrentTransform();
        const CTransform &da = *a->GetDeviceTransform(), &db = *b->GetDeviceTransform();
        return a->GetTolerance() == b->GetTolerance() && a->GetScaleRatio() == b->GetScaleRatio() &&
               ca.a == cb.a && ca.b == cb.b && ca.c == cb.c && ca.d == cb.d && ca.offset.x == cb.offset.x &&
               ca.offset.y == cb.offset.y && da.a == db.a && da.b == db.b && da.c == db.c && da.d == db.d &&
               da.offset.x == db.offset.x && da.offset.y == db.offset.y;
    };
    ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
    IGeomContext *first = nullptr, *again = nullptr, *beside = nullptr, *fresh = nullptr;
    ASSERT_EQ(AcquireGeomContext(&ctx, &first), 0);
    first->SetTolerance(5);
    first->GetCurrentTransform()->SetIdentity();
    first->Release();
    for (INT zoom : {96, 40}) {
        Zoom(zoom);
        ctx.current = AffineMatrix{0.5, 0.25, -0.25, 0.5, 1, 2};
        ASSERT_EQ(ComputeDeviceMatrix(&ctx.device, &ctx.mapping, &ctx.current), 0);
        ASSERT_EQ(AcquireGeomContext(&ctx, &again), 0);
        EXPECT_EQ(again, first);
        ASSERT_EQ(AcquireGeomContext(&ctx, &beside), 0);
        EXPECT_NE(beside, again);
        ASSERT_EQ(CreateGeomContext(&ctx, &fresh), 0);
        EXPECT_TRUE(same(again, fresh));
        EXPECT_TRUE(same(beside, fresh));
        for (IGeomContext* c : {again, beside, fresh}) c->Release();
    }
}

// A pass cache draws only what is drawn: it leaves out the empty paths of
// sections without a header row and makes no list that stays empty. Its
// drawn lists and pixels are a window cache's, for each case.
TEST_F(ShapeTest, APassCacheDrawsTheListsAWindowCacheDraws) {
    struct Case {
        const char* name;
        Figure figure;
        BYTE endArrow;
        bool headerlessFirst;  // the section without rows comes before the drawn one
    };
    const Case cases[] = {
        {"box", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 0, false},
        {"box after an empty section", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 0, true},
        {"line with an end", {{0, 0.5}, {1, 0.5}}, 4, false},
        {"line with an end after an empty section", {{0, 0.5}, {1, 0.5}}, 4, true},
        {"line with a filled end", {{0, 0.5}, {1, 0.5}}, 13, false},
    };
    using Lists = std::vector<std::vector<std::pair<INT, INT>>>;
    auto drawnLists = [&](WORD shape) {
        Lists out;
        ShapeDeviceGeometry g;
        EXPECT_EQ(OpenShapeGeometry(ctx.renderCache, shape, &g, nullptr), 0);
        for (WORD l = kLinePoints; l <= kArrowFillCounts; ++l) {
            std::vector<std::pair<INT, INT>> items;
            const bool counts = l % 2 == 1;
            DeviceList d = counts ? ReadDeviceList(g.lists[l - 1], g.lists[l]) : ReadDeviceList(g.lists[l], nullptr);
            if (counts)
                for (INT c : d.counts) items.push_back({c, 0});
            else
                for (const POINT& p : d.points) items.push_back({p.x, p.y});
            out.push_back(items);
            // Nothing is made to stay empty in a pass cache.
            if (IsPassRenderCache(ctx.renderCache) && g.lists[l]) {
                EXPECT_FALSE(items.empty()) << l;
            }
        }
        ReleaseShapeGeometry(&g);
        return out;
    };
    auto draw = [&](bool pass, WORD shape, Lists* lists) {
        DWORD cache[kCacheSlots] = {};
        if (pass) {
            EXPECT_EQ(OpenRenderCacheBlocks(&ctx), 0);
        } else {
            EXPECT_EQ(CreateRenderCache(cache), 0);
            LoadRenderCacheIntoContext(&ctx, cache);
        }
        EXPECT_EQ(UpdateRenderCache(&ctx, store, kPage), 0);
        Clear();
        RenderRequest r;
        InitRenderRequest(&r, &ctx, 0);
        const double all[4] = {0, 10, 10, 0};
        EXPECT_EQ(RenderPage(&r, store, kPage, 0, all), 0);
        *lists = drawnLists(shape);
        std::vector<COLORREF> pixels;
        for (INT y = 0; y < kHeight; y += 2)
            for (INT x = 0; x < kWidth; x += 2) pixels.push_back(Pixel(x, y));
        if (pass) {
            ReleaseRenderCaches(&ctx);
            ReleaseRenderShapeCache(&ctx);
        } else {
            ClearContextRenderCache(&ctx);
            EXPECT_EQ(DestroyRenderCache(cache), 0);
        }
        return pixels;
    };
    WORD id = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double x = 0.6 + (id - 2);  // each case beside the ones before
        const bool line = c.figure.size() == 2;  // open, NoFill: its line ends are drawn
        const Style style = line ? Style{4.6 / 96, 1, 0, 0, 0, 0, 0, 0} : kRedBox;
        const std::vector<BYTE> flags(2, line ? kGeometryNoFill : 0);
        if (c.headerlessFirst) {
            AddDrawnShape(id, x, 1, 0.8, 0.8, style, {c.figure, c.figure}, flags);
            SheetCursor k;
            InitSheetCursor(&k, store, 0);
            ASSERT_EQ(SeekSheet(&k, id), 0);
            ASSERT_EQ(SeekSection(&k, 10), 0);
            ASSERT_EQ(DeleteBlock(k.sectionRef), 0);
            ReleaseSheetCursor(&k);
            BlockRef* sheet = nullptr;
            ASSERT_EQ(OpenBlockById(store, &sheet, id, 0), 0);
            held.push_back(sheet);
            AddSection(sheet, 10);  // no rows: its path is empty
            ReleaseHeld();
        } else {
            AddDrawnShape(id, x, 1, 0.8, 0.8, style, {c.figure}, flags);
            BlockRef* sheet = nullptr;
            ASSERT_EQ(OpenBlockById(store, &sheet, id, 0), 0);
            held.push_back(sheet);
            AddSection(sheet, 11);
            ReleaseHeld();
        }
        if (c.endArrow) {
            SheetCursor k;
            InitSheetCursor(&k, store, 0);
            ASSERT_EQ(SeekSheetCell(&k, id, 1, 2, kNoCell), 0);
            k.rowRef->address[offsetof(LineFormatRow, EndArrow)] = c.endArrow;
            ReleaseSheetCursor(&k);
        }
        Lists windowLists, passLists;
        const std::vector<COLORREF> window = draw(false, id, &windowLists);
        EXPECT_NE(std::count(window.begin(), window.end(), kWhite), static_cast<long>(window.size()));
        EXPECT_EQ(draw(true, id, &passLists), window);
        EXPECT_EQ(passLists, windowLists);
        EXPECT_FALSE(passLists[line ? kLinePoints : kFillPoints].empty());
        if (c.endArrow) {
            EXPECT_FALSE(passLists[kArrowOutlinePoints].empty() && passLists[kArrowFillPoints].empty());
        }
        ++id;
    }
}

}  // namespace
}  // namespace shape_test
