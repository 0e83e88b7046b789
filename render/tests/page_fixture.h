// A page to draw: sheet 0 of a page store with its page properties and
// Members rows, the shapes, groups and guides on it, the application store
// that holds render caches (with the cache's block types registered here, as
// the module that owns them will at start-up), and fakes of the tables that
// shape extents and shape drawing fill.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "geometry/shapes/shape_walk.h"
#include "geometry/tests/transform_row_fixture.h"
#include "render/render_cache.h"
#include "render/render_context.h"
#include "render/render_request.h"
#include "render/render_start.h"
#include "sheet/sheet_cursor.h"
#include "sheet/tests/sheet_fixture.h"

namespace page_test {

constexpr WORD kPage = 0;
constexpr WORD kPagePropsRow = 146;
constexpr WORD kGuideRowType = 130;
constexpr WORD kTransformRowType = 155;
constexpr WORD kMiscRowType = 164;
constexpr WORD kConnectionRowType = 153;
constexpr WORD kMemberRow = 131;

// What the fake extent service answers for a shape: its extent and layer state.
struct FakeShape {
    ExtentRect extent;
    BYTE layer = kLayerStateVisible | kLayerStatePrintable;
    ErrorCode error = 0;
};

class PageTest : public sheet_test::SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        DWORD n = 0;
        const TypeDescriptor* types = RenderCacheBlockTypes(&n);
        ASSERT_EQ(RegisterBlockTypes(types, n), 0);
        ASSERT_EQ(CreateBlock(nullptr, &app, sheet_test::kStoreType, kNoId, kNoIndex), 0);
        SetApplicationStoreRoot(app);
        RegisterRenderer();
        g_fake = this;
        RegisterRenderCacheShapeServices(&kFakeExtents);
        MakePageSheet();
        pageRefs = LiveRefs();
    }
    void TearDown() override {
        RegisterRenderCacheShapeServices(nullptr);
        RegisterShapeDrawingServices(nullptr);
        RegisterPageDrawingServices(nullptr);
        g_fake = nullptr;
        SetApplicationStoreRoot(nullptr);
        ReleaseHeld();
        EXPECT_EQ(LiveRefs(), pageRefs) << "a cache or a walk left references open";
        DeleteBlock(app);
        ReleaseBlock(&app, nullptr, 0);
        SheetTest::TearDown();
    }

    // Sheet 0 with page properties (8.5 x 11 in, shadow 0.125, -0.125) and
    // an empty Members section.
    void MakePageSheet() {
        BlockRef* s = MakeSheet(kPage, kSheetPage);
        BlockRef* single = AddSection(s, 1);
        AddRow(single, kPagePropsRow);
        AddSection(s, kSectionMembers);
        ReleaseHeld();
        SetPageProps(8.5, 11, 0.125, -0.125, 1, 1);
    }
    void SetPageProps(double w, double h, double sx, double sy, double pageScale, double drawingScale) {
        double v[6] = {w, h, sx, sy, pageScale, drawingScale};
        WriteCells(kPage, 10, v, 6);
    }
    // Writes values into the first cells (unit byte + f64 each) of a row of section 1.
    void WriteCells(WORD sheet, WORD row, const double* values, int count) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, sheet, 1, row, kNoCell), 0);
        for (int i = 0; i < count; ++i) {
            c.rowRef->address[9 * i] = 73;
            std::memcpy(c.rowRef->address + 9 * i + 1, &values[i], 8);
        }
        ReleaseSheetCursor(&c);
    }
    // A member sheet with a transform row, listed at the end of the parent's Members.
    void AddShape(WORD id, WORD kind, WORD parent, const TransformRow& row = MakeTransformRow(0, 0, 0, 0, 0)) {
        BlockRef* s = MakeSheet(id, kind);
        std::memcpy(s->address + offsetof(SheetRecord, parent), &parent, 2);
        BlockRef* single = AddSection(s, 1);
        if (kind == kSheetGuide) AddRow(single, kGuideRowType);
        AddRow(single, kTransformRowType);
        AddRow(single, kMiscRowType);
        if (kind == kSheetGroup) AddSection(s, kSectionMembers);
        ReleaseHeld();
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, id, 1, 1, kNoCell), 0);
        std::memcpy(c.rowRef->address, &row, sizeof row);
        ReleaseSheetCursor(&c);
        AddMember(parent, id, kind);
    }
    void AddGuide(WORD id, WORD parent, double x, double y, WORD flags) {
        AddShape(id, kSheetGuide, parent);
        double v[2] = {x, y};
        WriteCells(id, 7, v, 2);
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, id, 1, 7, kNoCell), 0);
        std::memcpy(c.rowRef->address + 18, &flags, 2);
        ReleaseSheetCursor(&c);
    }
    // A member row naming the member (any kind, also a nested list).
    void AddMember(WORD parent, WORD member, WORD kind) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheet(&c, parent), 0);
        ASSERT_EQ(SeekSection(&c, kSectionMembers), 0);
        ASSERT_EQ(CreateBlock(c.sectionRef, &scratch, kMemberRow, kNoId, kAtEnd), 0);
        WORD words[2] = {member, kind};
        std::memcpy(scratch->address, words, sizeof words);
        ReleaseBlock(&scratch, nullptr, 0);
        ReleaseSheetCursor(&c);
    }
    void SetNonPrinting(WORD id) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, id, 1, 17, kNoCell), 0);
        c.rowRef->address[0] |= 0x02;
        ReleaseSheetCursor(&c);
    }
    // A connection point row (X, Y in the shape's local coordinates).
    void AddConnectionPoint(WORD id, double x, double y) {
        BlockRef* s = nullptr;
        ASSERT_EQ(OpenBlockById(store, &s, id, 0), 0);
        held.push_back(s);
        BlockRef* section = AddSection(s, kSectionConnections);
        AddRow(section, kConnectionRowType);
        ReleaseHeld();
        double v[2] = {x, y};
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, id, kSectionConnections, 0, kNoCell), 0);
        for (int i = 0; i < 2; ++i) std::memcpy(c.rowRef->address + 9 * i + 1, &v[i], 8);
        ReleaseSheetCursor(&c);
    }

    static ErrorCode FakeExtent(RenderContext* ctx, SheetCursor*, WORD shape, const double*, ShapeBoxEntry* entry,
                                bool*) {
        auto it = g_fake->shapes.find(shape);
        if (it == g_fake->shapes.end()) return 1;
        if (it->second.error) return it->second.error;
        // The fake's extents are given in the parent's frame; the context's
        // current matrix (a group's) carries them to the page.
        const ExtentRect& x = it->second.extent;
        double cx[4] = {x.xmin, x.xmax, x.xmax, x.xmin}, cy[4] = {x.ymin, x.ymin, x.ymax, x.ymax};
        entry->extent = kEmptyExtent;
        for (int i = 0; i < 4; ++i) {
            double px = ctx->current.m00 * cx[i] + ctx->current.m01 * cy[i] + ctx->current.tx;
            double py = ctx->current.m10 * cx[i] + ctx->current.m11 * cy[i] + ctx->current.ty;
            entry->corners[2 * i] = px;
            entry->corners[2 * i + 1] = py;
            AddPointToExtent(&entry->extent, px, py);
        }
        return 0;
    }
    static ErrorCode FakeFrame(RenderContext*, SheetCursor*, WORD group, double corners[8]) {
        auto it = g_fake->frames.find(group);
        if (it == g_fake->frames.end()) return 1;
        const ExtentRect& x = it->second;
        double c[8] = {x.xmin, x.ymin, x.xmax, x.ymin, x.xmax, x.ymax, x.xmin, x.ymax};
        std::memcpy(corners, c, sizeof c);
        return 0;
    }
    static ErrorCode FakeLayer(BlockRef*, WORD shape, BYTE* state, BYTE* colour) {
        auto it = g_fake->shapes.find(shape);
        *state = it == g_fake->shapes.end() ? (kLayerStateVisible | kLayerStatePrintable) : it->second.layer;
        *colour = 255;
        return 0;
    }
    static constexpr RenderCacheShapeServices kFakeExtents = {FakeExtent, FakeFrame, nullptr, FakeLayer, nullptr};
    static inline PageTest* g_fake = nullptr;

    // A context with a temporary cache, 96 pixels to the inch.
    struct CachedContext {
        RenderContext ctx;
        CachedContext() {
            EXPECT_EQ(InitRenderContext(&ctx), 0);
            EXPECT_EQ(OpenRenderCacheBlocks(&ctx), 0);
        }
        ~CachedContext() {
            ReleaseRenderCaches(&ctx);
            ReleaseRenderShapeCache(&ctx);
            FreeRenderContext(&ctx);
        }
    };

    ShapeBoxEntry Box(const RenderContext& ctx, WORD shape, WORD* saved = nullptr) {
        ShapeBoxEntry b{};
        EXPECT_EQ(GetCachedBoxEntry(ctx.renderCache, shape, &b, saved), 0) << "shape " << shape;
        return b;
    }

    int pageRefs = 0;
    BlockRef* app = nullptr;
    BlockRef* scratch = nullptr;
    std::map<WORD, FakeShape> shapes;
    std::map<WORD, ExtentRect> frames;
};

}  // namespace page_test
