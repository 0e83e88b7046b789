// Render caches: their blocks, box entries and their states through the
// change notices, geometry entries and the lookups.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "geometry/shapes/shape_draw_record.h"
#include "platform/kernel/handles.h"
#include "render/render_cache.h"
#include "render/tests/page_fixture.h"
#include "model/structure/change_notices.h"

namespace {

using page_test::kPage;

DWORD Children(BlockRef* parent) {
    DWORD plain = 0, ordered = 0, total = 0;
    CountChildBlocks(parent, 0xFFFF, &plain, &ordered, &total);
    return total;
}

class CacheTest : public page_test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        ASSERT_EQ(InitRenderContext(&ctx), 0);
    }
    void TearDown() override {
        // A temporary cache is the context's own; a borrowed one was cleared.
        ReleaseRenderCaches(&ctx);
        ReleaseRenderShapeCache(&ctx);
        FreeRenderContext(&ctx);
        PageTest::TearDown();
    }
    RenderContext ctx;
};

TEST_F(CacheTest, AWindowCacheLivesInTheApplicationStoreAndLeavesNothing) {
    DWORD before = Children(app);
    DWORD cache[kCacheSlots] = {};
    ASSERT_EQ(CreateRenderCache(cache), 0);
    for (int s : {kCacheRoot, kCacheGeometry, kCacheGeometryCursor, kCacheBoxes, kCacheBoxCursor, kCacheMatrices,
                  kCacheMatrixCursor, kCacheTexts, kCacheTextCursor})
        EXPECT_NE(CacheRef(cache, s), nullptr) << s;
    EXPECT_EQ(CacheRef(cache, kCacheTiling), nullptr);
    EXPECT_EQ(CacheRef(cache, kCacheRoot)->type, kCacheRootType);

    // Closed and opened again from the root, as a window does between passes.
    ASSERT_EQ(ClearRenderCache(cache), 0);
    EXPECT_EQ(CacheRef(cache, kCacheBoxes), nullptr);
    EXPECT_NE(CacheRef(cache, kCacheRoot), nullptr);
    ASSERT_EQ(ReopenRenderCache(cache), 0);
    EXPECT_EQ(CacheRef(cache, kCacheBoxes)->type, kBoxContainerType);

    // The context borrows the record and never owns it.
    LoadRenderCacheIntoContext(&ctx, cache);
    AddShape(1, kSheetShape, kPage);
    shapes[1] = {{1, 2, 3, 4}};
    ASSERT_EQ(UpdateRenderCache(&ctx, store, kPage), 0);
    ClearContextRenderCache(&ctx);
    double box[4];
    ASSERT_EQ(GetCachedShapeBox(cache, 1, box, false), 0);
    EXPECT_EQ(box[0], 1);
    EXPECT_EQ(box[3], 4);

    ASSERT_EQ(DestroyRenderCache(cache), 0);
    EXPECT_EQ(Children(app), before);
    EXPECT_EQ(CacheRef(cache, kCacheRoot), nullptr);
}

TEST_F(CacheTest, WithoutACacheNothingIsCachedAndLookupsFindNothing) {
    AddShape(1, kSheetShape, kPage);
    shapes[1] = {{1, 2, 3, 4}};
    EXPECT_EQ(UpdateRenderCache(&ctx, store, kPage), kErrNoContext);
    double box[4];
    BYTE flags;
    double m[6] = {};
    WORD n = 9;
    DevicePoint p[2];
    EXPECT_EQ(GetCachedShapeBox(ctx.renderCache, 1, box, false), 1);
    EXPECT_EQ(GetCachedShapeFlags(ctx.renderCache, 1, &flags), 1);
    EXPECT_EQ(GetCachedShapeMatrix(ctx.renderCache, 1, m), 1);
    EXPECT_EQ(StoreShapeMatrix(ctx.renderCache, 1, m), 1);
    EXPECT_EQ(GetCachedConnectionPoints(ctx.renderCache, 1, 2, &n, p), 1);
    EXPECT_EQ(n, 0);
    ShapeDeviceGeometry g;
    EXPECT_EQ(OpenShapeGeometry(ctx.renderCache, 1, &g, nullptr), 1);
}

TEST_F(CacheTest, ExtentsOfGroupsGuidesAndPoints) {
    ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
    // A group moved by (10, 0) holding a shape at (0..1, 0..1); an empty
    // group with a frame; a shape whose extent cannot be worked out.
    AddShape(1, kSheetGroup, kPage, MakeTransformRow(10, 0, 0, 0, 0));
    AddShape(2, kSheetShape, 1);
    shapes[2] = {{0, 1, 0, 1}};
    AddShape(3, kSheetGroup, kPage);
    frames[3] = {5, 6, 7, 8};
    AddShape(4, kSheetGroup, kPage);
    AddShape(5, kSheetShape, 4);
    shapes[5] = {{0, 1, 0, 1}, 3, 1234};  // fails: the group gets its frame
    frames[4] = {-1, 0, -1, 0};
    // The same shape on the page and in a group: only the first has its
    // connection point (at local 3, 3) in its extent.
    AddShape(6, kSheetShape, kPage);
    shapes[6] = {{0, 1, 0, 1}};
    AddConnectionPoint(6, 3, 3);
    AddConnectionPoint(2, 3, 3);
    AddGuide(7, kPage, 2, 5, 0x800);

    // A group's box is the union of the members that succeed.
    ASSERT_EQ(UpdateRenderCache(&ctx, store, kPage), 0);
    ShapeBoxEntry b = Box(ctx, 1);
    EXPECT_EQ(b.extent.xmin, 10);
    EXPECT_EQ(b.extent.xmax, 11);
    EXPECT_EQ(b.state, kBoxValid);
    b = Box(ctx, 4);
    EXPECT_EQ(b.extent.xmin, -1);
    EXPECT_EQ(b.extent.ymax, 0);
    double box[4];
    EXPECT_EQ(GetCachedShapeBox(ctx.renderCache, 5, box, false), 1);
    b = Box(ctx, 3);
    EXPECT_EQ(b.extent.xmin, 5);
    EXPECT_EQ(b.extent.ymax, 8);
    b = Box(ctx, 6);
    EXPECT_EQ(b.extent.xmax, 3);
    EXPECT_EQ(b.extent.ymax, 3);
    b = Box(ctx, 2);
    EXPECT_EQ(b.extent.xmax, 11);  // in the group: no connection point
    b = Box(ctx, 7);
    EXPECT_EQ(b.extent.xmin, -DBL_MAX);
    EXPECT_EQ(b.extent.ymin, 5);
    EXPECT_EQ(b.extent.ymax, 5);
    BYTE flags = 0;
    ASSERT_EQ(GetCachedShapeFlags(ctx.renderCache, 6, &flags), 0);
    EXPECT_EQ(flags, kLayerStateVisible | kLayerStatePrintable);
    // A page member that fails stops the update with its error.
    shapes[8] = {{0, 1, 0, 1}, 3, 1234};
    AddShape(8, kSheetShape, kPage);
    EXPECT_EQ(UpdateRenderCache(&ctx, store, kPage), 1234);
}

// A shape's entry read through the fill's own cursor for shapes, standing
// anywhere, is the entry read by moving the walk's cursor there and back;
// either way the walk's cursor is left on its member row. The extent here is
// read through the cursor given, which must stand on the shape's sheet.
TEST_F(CacheTest, AShapeReadThroughTheFillsCursorIsTheOneReadThroughTheWalks) {
    static constexpr RenderCacheShapeServices kThroughCursor = {
        [](RenderContext*, SheetCursor* c, WORD shape, const double*, ShapeBoxEntry* entry, bool*) -> ErrorCode {
            if (c->sheet != shape || SeekSheetCell(c, shape, 1, 1, kNoCell) != 0) return 4321;
            TransformRow row;
            std::memcpy(&row, c->rowRef->address, sizeof row);
            const double x = row.PinX.value, y = row.PinY.value;
            entry->extent = ExtentRect{x, x + 1, y, y + 2};
            const double corners[8] = {x, y, x + 1, y, x + 1, y + 2, x, y + 2};
            std::memcpy(entry->corners, corners, sizeof corners);
            return 0;
        },
        FakeFrame, nullptr, FakeLayer, nullptr};
    RegisterRenderCacheShapeServices(&kThroughCursor);
    AddShape(1, kSheetGroup, kPage, MakeTransformRow(10, 0, 0, 0, 0));
    AddShape(2, kSheetShape, 1, MakeTransformRow(1, 2, 0, 0, 0));
    AddShape(6, kSheetShape, kPage, MakeTransformRow(4, 5, 0, 0, 0));
    AddConnectionPoint(6, 3, 30);
    AddConnectionPoint(2, 3, 3);
    AddGuide(7, kPage, 2, 5, 0x800);

    struct Member {
        WORD id, kind;
    };
    const Member members[] = {{6, kMemberShape}, {2, kMemberShape}, {1, kMemberGroup}, {7, kMemberGuide}};
    // Where the fill's cursor stands before: nowhere, on another shape's row,
    // on the member itself, in the group's members.
    struct Start {
        WORD sheet;
        BYTE section;
        WORD row;
    };
    const Start starts[] = {{kNoSheetId, kNoSection, kNoRow}, {2, 1, 1}, {6, kSectionConnections, 0},
                            {1, kSectionMembers, kNoRow}};
    const double shadow[2] = {0, 0};
    for (const Member& m : members) {
        auto fill = [&](SheetCursor* shapes, ShapeBoxEntry* out) {
            EXPECT_EQ(OpenRenderCacheBlocks(&ctx), 0);
            SheetCursor walk;
            InitSheetCursor(&walk, store, 0);
            EXPECT_EQ(SeekSheetCell(&walk, kPage, kSectionMembers, 0, kNoCell), 0);
            CellAddress before, after;
            GetCursorAddress(&walk, &before);
            ErrorCode e = CacheShapeEntry(&ctx, &walk, kPage, m.id, m.kind, shadow, false, out, shapes);
            GetCursorAddress(&walk, &after);
            EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << m.id;
            EXPECT_TRUE(IsBoundRef(walk.rowRef)) << m.id;
            ReleaseSheetCursor(&walk);
            ReleaseRenderCaches(&ctx);
            ReleaseRenderShapeCache(&ctx);
            return e;
        };
        ShapeBoxEntry want, got;
        ASSERT_EQ(fill(nullptr, &want), 0) << m.id;
        for (const Start& s : starts) {
            SheetCursor shapes;
            InitSheetCursor(&shapes, store, 0);
            if (s.sheet != kNoSheetId) {
                ASSERT_EQ(SeekSheetCell(&shapes, s.sheet, s.section, s.row, kNoCell), 0);
            }
            EXPECT_EQ(fill(&shapes, &got), 0) << m.id << " from " << s.sheet;
            EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << m.id << " from " << s.sheet;
            ReleaseSheetCursor(&shapes);
        }
    }
    const ShapeBoxEntry six = [&] {
        ShapeBoxEntry b;
        SheetCursor walk;
        InitSheetCursor(&walk, store, 0);
        EXPECT_EQ(OpenRenderCacheBlocks(&ctx), 0);
        EXPECT_EQ(CacheShapeEntry(&ctx, &walk, kPage, 6, kMemberShape, shadow, false, &b), 0);
        ReleaseSheetCursor(&walk);
        ReleaseRenderCaches(&ctx);
        ReleaseRenderShapeCache(&ctx);
        return b;
    }();
    EXPECT_EQ(six.extent.xmin, 4);
    EXPECT_EQ(six.extent.ymax, 35);  // its connection point (local 3, 30), read on its sheet
}

// The entry a walk's filter read is served once, to the look-up of the same
// shape of the same cache within the scope, and never after it.
TEST(FilteredBoxEntry, ServesOneLookUpOfItsShapeWithinItsScope) {
    DWORD cache[kCacheSlots] = {}, other[kCacheSlots] = {};
    ShapeBoxEntry held{}, out{};
    held.state = kBoxValid;
    held.extent = ExtentRect{1, 2, 3, 4};
    EXPECT_FALSE(FilteredBoxEntry::Take(cache, 5, &out));
    {
        const FilteredBoxEntry scope(cache, 5, held);
        EXPECT_FALSE(FilteredBoxEntry::Take(cache, 6, &out));
        EXPECT_FALSE(FilteredBoxEntry::Take(other, 5, &out));
        EXPECT_FALSE(FilteredBoxEntry::Take(nullptr, 5, &out));
        ASSERT_TRUE(FilteredBoxEntry::Take(cache, 5, &out));
        EXPECT_EQ(std::memcmp(&out, &held, sizeof out), 0);
        EXPECT_FALSE(FilteredBoxEntry::Take(cache, 5, &out));  // once
    }
    {
        const FilteredBoxEntry scope(cache, 5, held);
    }
    EXPECT_FALSE(FilteredBoxEntry::Take(cache, 5, &out));  // not after its scope
}

TEST_F(CacheTest, ABadCachedExtentIsError2622) {
    ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
    AddShape(1, kSheetShape, kPage);
    shapes[1] = {{1, 2, 3, 4}};
    ASSERT_EQ(UpdateRenderCache(&ctx, store, kPage), 0);
    BlockRef* e = nullptr;
    ASSERT_EQ(OpenBlockById(CacheRef(ctx.renderCache, kCacheBoxes), &e, 1, 0), 0);
    reinterpret_cast<ShapeBoxEntry*>(e->address)->extent.xmin = 5;
    ReleaseBlock(&e, nullptr, 0);
    double box[4];
    EXPECT_EQ(GetCachedShapeBox(ctx.renderCache, 1, box, false), kErrBadCachedExtent);
    EXPECT_EQ(UpdateRenderCache(&ctx, store, kPage), kErrBadCachedExtent);
}

// The batch notice on a window cache, then the closing notice.
class NoticeTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        AddShape(1, kSheetShape, kPage);
        shapes[1] = {{1, 2, 1, 2}};
        AddShape(2, kSheetGroup, kPage);
        AddShape(3, kSheetGroup, 2);
        AddShape(4, kSheetShape, 3);  // a sheet in group 3's tree
        shapes[4] = {{3, 4, 3, 4}};
        std::memset(&entry, 0, sizeof entry);
        entry.key = AddressToHandle32(store);  // the cache list holds the page's handle
        entry.pageId = store->id;
        DWORD* cache = reinterpret_cast<DWORD*>(entry.cache);
        ASSERT_EQ(CreateRenderCache(cache), 0);
        LoadRenderCacheIntoContext(&ctx, cache);
        ASSERT_EQ(UpdateRenderCache(&ctx, store, kPage), 0);
        ClearContextRenderCache(&ctx);
        // A cache closed between passes: the notice opens what it needs.
        ClearRenderCache(cache);
        static const TypeDescriptor kChanges[] = {{kChangeListType, 6, sizeof(ChangeRecord), kKindArray, 0, nullptr, nullptr}};
        ASSERT_EQ(RegisterBlockTypes(kChanges, 1), 0);
        ASSERT_EQ(CreateBlock(app, &changes, kChangeListType, kNoId, kNoIndex), 0);
    }
    void TearDown() override {
        DeleteBlock(changes);
        ReleaseBlock(&changes, nullptr, 0);
        DestroyRenderCache(Cache());
        ReleaseHandle32(entry.key);
        CacheTest::TearDown();
    }
    DWORD* Cache() { return reinterpret_cast<DWORD*>(entry.cache); }
    void Change(DWORD code, WORD shape, WORD kind, WORD flags = 0) {
        ChangeRecord r{};
        r.code = code;
        r.flags = flags;
        r.storeType = store->type;
        r.storeId = store->id;
        r.sheetType = kind;
        r.sheetId = shape;
        ASSERT_EQ(InsertElements(changes, &r, static_cast<WORD>(GetElementCount(changes)), 1), 0);
    }
    ShapeBoxEntry Entry(WORD shape, WORD* saved) {
        ReopenRenderCache(Cache());
        LoadRenderCacheIntoContext(&ctx, Cache());
        ShapeBoxEntry b = Box(ctx, shape, saved);
        ClearContextRenderCache(&ctx);
        ClearRenderCache(Cache());
        return b;
    }
    RenderCacheEntry entry;
    BlockRef* changes = nullptr;
};

// A cell change stales the shape's extent and its ancestors', saving the old
// extent for the repaint; a change of its transform moves the sheets inside
// it too. A moved shape must not keep its old extent.
TEST_F(NoticeTest, CellChangesStaleTheExtentAndATransformTheTree) {
    struct Row {
        WORD flags;
        bool treeStale;
    };
    for (const Row& r : {Row{0, false}, Row{kChangeTransform, true}, Row{kChangeForeignSize, false}}) {
        SCOPED_TRACE(r.flags);
        DeleteElements(changes, 0, static_cast<WORD>(GetElementCount(changes)));
        Change(kChangeCell, 1, kSheetShape, r.flags);
        Change(kChangeCell, 3, kSheetGroup, r.flags);
        ASSERT_EQ(RenderCacheNotice2097(&entry, changes), 0);
        EXPECT_EQ(CacheRef(Cache(), kCacheBoxes), nullptr) << "the notice closes what it opened";
        WORD saved = 0;
        EXPECT_EQ(Entry(1, &saved).state, kBoxStale);
        EXPECT_EQ(saved, 1) << "the old area is kept for its repaint";
        EXPECT_EQ(Entry(3, &saved).state, kBoxStale);
        EXPECT_EQ(Entry(2, &saved).state, kBoxStale);  // ancestors follow
        EXPECT_EQ(Entry(4, &saved).state, r.treeStale ? kBoxStale : kBoxValid);
    }
    // Records of another store or of other codes are passed over.
    DeleteElements(changes, 0, static_cast<WORD>(GetElementCount(changes)));
    Change(kChangeSetf, 1, kSheetShape);
    ASSERT_EQ(RenderCacheNotice2097(&entry, changes), 0);
    WORD saved = 0;
    EXPECT_EQ(Entry(1, &saved).state, kBoxValid);
    EXPECT_EQ(saved, 0);  // the batch starts with every saved extent dropped
}

// What a batch did to the order of the page's members, as an index of the
// extents reads it from the log: rows only inserted into a Members section
// of the page or a nested list (a drop) name that sheet; rows deleted or
// inserted into a group's members, or a sheet deleted, change the layout.
TEST_F(NoticeTest, ABatchThatOnlyAddsMembersNamesTheSheetThatGotThem) {
    struct Row {
        DWORD code;
        WORD sheet, kind;
        BYTE section;
        bool layoutKept;
        std::vector<WORD> added;
    };
    const Row rows[] = {
        {kChangeRowsInserted, kPage, kSheetPage, kSectionMembers, true, {kPage}},
        {kChangeRowsInserted, 7, kSheetPage, kSectionMembers, true, {7}},
        {kChangeCell, 1, kSheetShape, 1, true, {}},
        {kChangeRowsInserted, 1, kSheetShape, 1, true, {}},  // a shape's own rows
        {kChangeRowsDeleted, kPage, kSheetPage, kSectionMembers, false, {}},
        {kChangeRowsInserted, 2, kSheetGroup, kSectionMembers, false, {}},
        {kChangeRowsInserted, kPage, kSheetPage, 1, false, {}},
        {kChangeSheetDeleted, 1, kSheetShape, 1, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code * 100 + r.sheet);
        DeleteElements(changes, 0, static_cast<WORD>(GetElementCount(changes)));
        Change(kChangeSheetCreated, 5, kSheetShape);
        ChangeRecord c{};
        c.code = r.code;
        c.storeType = store->type;
        c.storeId = store->id;
        c.sheetType = r.kind;
        c.sheetId = r.sheet;
        c.addressCount = 1;
        c.addresses[0] = ChangeAddress{3, r.section, 0};
        ASSERT_EQ(InsertElements(changes, &c, 1, 1), 0);
        const DWORD before = RenderCacheBoxGeneration();
        ASSERT_EQ(RenderCacheNotice2097(&entry, changes), 0);
        std::vector<WORD> shapes, added;
        EXPECT_EQ(RenderCacheBoxChangesSince(before, &shapes, &added), r.layoutKept);
        if (r.layoutKept) EXPECT_EQ(added, r.added);
    }
}

// The notices sweep only the entries changed since the cache was last all
// valid; an entry made stale between batches, outside any notice, is still
// found by the closing notice and recomputed, over several rounds.
TEST_F(NoticeTest, EntriesChangedBetweenBatchesAreSweptAndRecomputed) {
    for (double at : {5.0, 6.0, 7.0}) {
        SCOPED_TRACE(at);
        DeleteElements(changes, 0, static_cast<WORD>(GetElementCount(changes)));
        ASSERT_EQ(RenderCacheNotice2097(&entry, changes), 0);
        ReopenRenderCache(Cache());
        LoadRenderCacheIntoContext(&ctx, Cache());
        ASSERT_EQ(RenderCacheNotice2099(&ctx, store, kPage), 0);
        shapes[1].extent = {at, at + 1, at, at + 1};
        ASSERT_EQ(MarkShapeState(ctx.renderCache, store, kPage, 1, kBoxStale), 0);
        ASSERT_EQ(RenderCacheNotice2099(&ctx, store, kPage), 0);
        WORD saved = 9;
        const ShapeBoxEntry b = Box(ctx, 1, &saved);
        EXPECT_EQ(b.state, kBoxValid);
        EXPECT_EQ(b.extent.xmin, at) << "recomputed";
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(Box(ctx, 2, &saved).state, kBoxValid) << "the ancestors too";
        ClearContextRenderCache(&ctx);
        ClearRenderCache(Cache());
    }
}

TEST_F(NoticeTest, TextRepaintsUntilTheClosingNotice) {
    Change(kChangeText, 1, kSheetShape);
    ASSERT_EQ(RenderCacheNotice2097(&entry, changes), 0);
    WORD saved = 0;
    EXPECT_EQ(Entry(1, &saved).state, kBoxRepaint);
    EXPECT_EQ(saved, 1);
    ReopenRenderCache(Cache());
    LoadRenderCacheIntoContext(&ctx, Cache());
    shapes[1].extent = {7, 8, 7, 8};  // not recomputed: a repaint is not stale
    ASSERT_EQ(RenderCacheNotice2099(&ctx, store, kPage), 0);
    ShapeBoxEntry b = Box(ctx, 1, &saved);
    EXPECT_EQ(b.state, kBoxValid);
    EXPECT_EQ(b.extent.xmin, 1);
    EXPECT_EQ(saved, 0);
    ClearContextRenderCache(&ctx);
}

TEST_F(NoticeTest, ADeletedShapeKeepsItsLastExtentUntilItsEntryGoes) {
    // The sheet goes, then the batch names it.
    BlockRef* s = nullptr;
    ASSERT_EQ(OpenBlockById(store, &s, 1, 0), 0);
    ASSERT_EQ(DeleteBlock(s), 0);
    ReleaseBlock(&s, nullptr, 0);
    Change(kChangeSheetDeleted, 1, kSheetShape);
    ASSERT_EQ(RenderCacheNotice2097(&entry, changes), 0);
    WORD saved = 0;
    ShapeBoxEntry b = Entry(1, &saved);
    EXPECT_EQ(b.state, kBoxDeleted);
    ASSERT_EQ(saved, 1);
    ReopenRenderCache(Cache());
    LoadRenderCacheIntoContext(&ctx, Cache());
    double box[4];
    ASSERT_EQ(GetCachedShapeBox(ctx.renderCache, 1, box, true), 0);
    EXPECT_EQ(box[0], 1);
    EXPECT_EQ(box[3], 2);
    // The single notice discards the entry.
    ASSERT_EQ(RenderCacheNotice2110(&ctx, store, kPage, 1, kSheetShape), 0);
    EXPECT_EQ(GetCachedShapeBox(ctx.renderCache, 1, box, true), 1);
    ClearContextRenderCache(&ctx);
}

TEST_F(NoticeTest, ShapeNoticesDiscardByFlagsAndRecompute) {
    ReopenRenderCache(Cache());
    LoadRenderCacheIntoContext(&ctx, Cache());
    double m[6] = {1, 0, 0, 1, 5, 5};
    ASSERT_EQ(StoreShapeMatrix(ctx.renderCache, 4, m), 0);
    shapes[4].extent = {30, 40, 30, 40};
    // 0x404 keeps the boxes (4): nothing is recomputed; the matrix goes.
    ASSERT_EQ(RenderCacheNoticeShape(&ctx, store, kPage, 2, kSheetGroup, 0x404), 0);
    EXPECT_EQ(GetCachedShapeMatrix(ctx.renderCache, 4, m), 1);
    EXPECT_EQ(Box(ctx, 4).extent.xmin, 3);
    // Flags 0: the group and its members, nested ones too, are made again.
    ASSERT_EQ(RenderCacheNoticeShape(&ctx, store, kPage, 2, kSheetGroup, 0), 0);
    EXPECT_EQ(Box(ctx, 4).extent.xmin, 30);
    EXPECT_EQ(Box(ctx, 3).extent.xmin, 30);
    EXPECT_EQ(Box(ctx, 2).extent.xmax, 40);
    ClearContextRenderCache(&ctx);
}

TEST_F(CacheTest, DrawRecordsComeFromTheBoxEntry) {
    ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
    AddShape(1, kSheetShape, kPage, MakeTransformRow(5, 6, 0, 0, 0));
    shapes[1] = {{1, 2, 3, 4}};
    AddShape(2, kSheetShape, kPage, MakeTransformRow(7, 8, 0, 0, 0));
    ASSERT_EQ(UpdateRenderCache(&ctx, store, kPage), 1);  // shape 2 has no extent: no entry
    // What the entry saved is served, whatever the sheet holds now.
    ShapeDrawRecord parts{};
    parts.line.LineColor = 7;
    parts.fill.FillPattern = 3;
    parts.hasText = 1;
    BlockRef* entry = nullptr;
    ASSERT_EQ(OpenBlockById(CacheRef(ctx.renderCache, kCacheBoxes), &entry, 1, 0), 0);
    SaveShapeDrawParts(parts, reinterpret_cast<ShapeBoxEntry*>(entry->address));
    ReleaseBlock(&entry, nullptr, 0);
    const DWORD handle = AddressToHandle32(store);
    ShapeDrawRecord r, read;
    ASSERT_EQ(GetCachedShapeDrawInfo(handle, 1, ctx.renderCache, &r), 0);
    ASSERT_EQ(GetShapeDrawInfo(handle, 1, &read), 0);
    EXPECT_EQ(+r.line.LineColor, 7);
    EXPECT_EQ(+r.fill.FillPattern, 3);
    EXPECT_EQ(+r.hasText, 1u);
    const double pinX = r.transform.PinX.value;
    EXPECT_EQ(pinX, 5);  // from the sheet
    EXPECT_EQ(+r.childCount, +read.childCount);
    // Without an entry the sheet is read.
    ASSERT_EQ(GetCachedShapeDrawInfo(handle, 2, ctx.renderCache, &r), 0);
    const double pinY = r.transform.PinY.value;
    EXPECT_EQ(pinY, 8);
    EXPECT_EQ(+r.hasText, 0u);
    ReleaseHandle32(handle);
}

TEST_F(CacheTest, GeometryListsGrowAndConnectionPointsAreRead) {
    ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
    ShapeDeviceGeometry g;
    ASSERT_EQ(CreateShapeGeometry(ctx.renderCache, 9, &g), 0);
    for (INT i = 0; i < 45; ++i) ASSERT_EQ(AppendPointItem(g.lists[kConnectionPointList], i, -i), 0);
    for (INT i = 0; i < 7; ++i) ASSERT_EQ(AppendCountItem(g.lists[1], i), 0);
    EXPECT_EQ(PointItemCount(g.lists[kConnectionPointList]), 45);
    EXPECT_EQ(GetElementCount(g.lists[kConnectionPointList]), 60u);  // grown by 20 at a time
    EXPECT_EQ(GetElementCount(g.lists[1]), 10u);                     // by 5
    ASSERT_EQ(ReleaseShapeGeometry(&g), 0);

    WORD n = 0;
    DevicePoint p[50];
    ASSERT_EQ(GetCachedConnectionPoints(ctx.renderCache, 9, 50, &n, p), 0);
    EXPECT_EQ(n, 45);
    EXPECT_EQ(p[44].y, -44);
    ASSERT_EQ(GetCachedConnectionPoints(ctx.renderCache, 9, 3, &n, p), 0);
    EXPECT_EQ(n, 3);
    std::vector<POINT> drawn;
    static std::vector<POINT>* sink;
    sink = &drawn;
    ASSERT_EQ(DrawCachedConnectionPoints(&ctx, [](HDC, INT x, INT y) { sink->push_back({x, y}); }, 9), 0);
    EXPECT_EQ(drawn.size(), 45u);

    // Opened again: the lists stand as they were; made again: emptied.
    ASSERT_EQ(OpenShapeGeometry(ctx.renderCache, 9, &g, nullptr), 0);
    EXPECT_EQ(PointItemCount(g.lists[kConnectionPointList]), 45);
    ASSERT_EQ(ReleaseShapeGeometry(&g), 0);
    ASSERT_EQ(CreateShapeGeometry(ctx.renderCache, 9, &g), 0);
    EXPECT_EQ(PointItemCount(g.lists[kConnectionPointList]), 0);
    ASSERT_EQ(ReleaseShapeGeometry(&g), 0);

    // A header alone: its lists come as they are asked for; one never asked
    // for reads as empty, and the shape has no connection points.
    ASSERT_EQ(CreateShapeGeometryHeader(ctx.renderCache, 9, &g), 0);
    EXPECT_EQ(g.lists[kConnectionPointList], nullptr);
    ASSERT_EQ(AppendPointItem(GeometryList(&g, 0), 5, 6), 0);
    EXPECT_EQ(GeometryList(&g, 0), g.lists[0]);
    EXPECT_EQ(GeometryList(&g, kGeometryLists), nullptr);
    ASSERT_EQ(ReleaseShapeGeometry(&g), 0);
    ASSERT_EQ(OpenShapeGeometry(ctx.renderCache, 9, &g, nullptr), 0);
    EXPECT_EQ(PointItemAt(g.lists[0], 0).y, 6);
    EXPECT_EQ(g.lists[1], nullptr);
    EXPECT_EQ(PointItemCount(g.lists[kConnectionPointList]), 0);
    ASSERT_EQ(ReleaseShapeGeometry(&g), 0);
    ASSERT_EQ(GetCachedConnectionPoints(ctx.renderCache, 9, 50, &n, p), 0);
    EXPECT_EQ(n, 0);

    // Free-standing lists leave nothing behind.
    DWORD before = Children(app);
    ASSERT_EQ(CreateTempShapeGeometry(&g), 0);
    EXPECT_TRUE(g.temporary);
    ASSERT_EQ(AppendPointItem(g.lists[0], 1, 2), 0);
    ASSERT_EQ(ReleaseShapeGeometry(&g), 0);
    EXPECT_EQ(Children(app), before);
}

}  // namespace
