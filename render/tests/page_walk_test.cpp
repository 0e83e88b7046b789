// The walk over a page's members and the render request that draws them:
// order, nesting, the stop field, the filter's culling rules, selections and
// guides.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "geometry/shapes/shape_walk.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "render/render_context.h"
#include "render/render_cache.h"
#include "render/render_request.h"
#include "render/tests/page_fixture.h"

namespace {

using page_test::kPage;

// A walk that records what it visits.
struct Recorder {
    ShapeWalkRecord walk{};
    std::vector<WORD> seen;
    WORD stopAfter = 0xFFFF;
    WORD failOn = 0xFFFF;
    static ErrorCode Visit(SheetCursor*, WORD shape, ShapeWalkRecord* r) {
        auto* self = reinterpret_cast<Recorder*>(r);
        self->seen.push_back(shape);
        if (shape == self->stopAfter) r->stop = 1;
        return shape == self->failOn ? 77 : 0;
    }
    Recorder() {
        walk.direction = kWalkForward;
        walk.shape = walk.group = walk.guide = walk.foreign = Visit;
    }
};

class WalkTest : public page_test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        AddShape(1, kSheetShape, kPage);
        AddShape(2, kSheetGroup, kPage);
        AddShape(3, kSheetShape, 2);
        AddShape(4, kSheetShape, kPage);
    }
};

TEST_F(WalkTest, VisitsInStoredOrderOrBackwardsAndStops) {
    Recorder r;
    ASSERT_EQ(WalkSheetShapes(store, kPage, 0, &r.walk), 0);
    EXPECT_EQ(r.seen, (std::vector<WORD>{1, 2, 4}));  // the group callback does not walk into it

    Recorder back;
    back.walk.direction = kWalkBackward;
    ASSERT_EQ(WalkSheetShapes(store, kPage, 0, &back.walk), 0);
    EXPECT_EQ(back.seen, (std::vector<WORD>{4, 2, 1}));

    Recorder stopping;
    stopping.stopAfter = 2;
    ASSERT_EQ(WalkSheetShapes(store, kPage, 0, &stopping.walk), 0);
    EXPECT_EQ(stopping.seen, (std::vector<WORD>{1, 2}));

    // A null slot passes its kind over; a nested list is walked into.
    Recorder noGroups;
    noGroups.walk.group = nullptr;
    AddMember(kPage, 2, kMemberNestedList);
    ASSERT_EQ(WalkSheetShapes(store, kPage, 0, &noGroups.walk), 0);
    EXPECT_EQ(noGroups.seen, (std::vector<WORD>{1, 4, 3}));
}

TEST_F(WalkTest, ACallbackErrorIsTheResultButTheWalkGoesOn) {
    Recorder r;
    r.failOn = 1;
    EXPECT_EQ(WalkSheetShapes(store, kPage, 0, &r.walk), 77);
    EXPECT_EQ(r.seen, (std::vector<WORD>{1, 2, 4}));
    // The filter decides before the callback.
    r.seen.clear();
    r.walk.filter = [](WORD shape, WORD, WORD, void*) -> DWORD { return shape == 2; };
    EXPECT_EQ(WalkSheetShapes(store, kPage, 0, &r.walk), 77);
    EXPECT_EQ(r.seen, (std::vector<WORD>{1, 4}));
}

TEST_F(WalkTest, MissingMembersAreNoErrorAndACycleIsDamage) {
    Recorder r;
    EXPECT_EQ(WalkSheetShapes(store, 3, 0, &r.walk), 0);  // a shape: no Members section
    EXPECT_TRUE(r.seen.empty());
    // A group that lists itself would walk forever.
    AddMember(2, 2, kMemberNestedList);
    AddMember(2, 1, kMemberShape);
    EXPECT_EQ(WalkSheetShapes(store, 2, 0, &r.walk), kErrBadDisk);
    EXPECT_EQ(r.seen, (std::vector<WORD>{3, 1}));  // the rest of the group is still walked
}

TEST_F(WalkTest, ShapesDrawNothingWithoutShapeDrawingAndSaySo) {
    RegisterShapeDrawingServices(nullptr);  // the renderer's start-up filled it
    RenderContext ctx;
    ASSERT_EQ(InitRenderContext(&ctx), 0);
    RenderRequest q;
    InitRenderRequest(&q, &ctx, 0);
    EXPECT_EQ(q.page, -1);
    EXPECT_EQ(q.walk.filterContext, &q);
    EXPECT_EQ(RenderPage(&q, store, kPage, 0, nullptr), kErrNoContext);
    // The page's shadow offset in pixels of the context: 0.125 in is 12 px, y down.
    EXPECT_EQ(q.shadow[0], 12);
    EXPECT_EQ(q.shadow[1], 12);
    FreeRenderContext(&ctx);
}

// The filter's rules against cached boxes and layers.
class FilterTest : public page_test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        ASSERT_EQ(InitRenderContext(&ctx), 0);
        ASSERT_EQ(OpenRenderCacheBlocks(&ctx), 0);
    }
    void TearDown() override {
        ReleaseRenderCaches(&ctx);
        ReleaseRenderShapeCache(&ctx);
        FreeRenderContext(&ctx);
        PageTest::TearDown();
    }
    DWORD Skips(WORD shape, WORD kind, WORD parent, DWORD printing, const double clip[4]) {
        RenderRequest q;
        InitRenderRequest(&q, &ctx, printing);
        q.store = store;
        q.page = kPage;
        std::memcpy(q.clip, clip, sizeof q.clip);
        return FilterShapeCallback(shape, kind, parent, &q);
    }
    RenderContext ctx;
};

TEST_F(FilterTest, CullsByLayerPrintingAndBox) {
    // Box (1..2, 1..2) unless said otherwise.
    shapes[1] = {{1, 2, 1, 2}, kLayerStateVisible};                  // visible, not printable
    shapes[2] = {{1, 2, 1, 2}, kLayerStatePrintable};                // printable, hidden
    shapes[3] = {{1, 2, 1, 2}};
    shapes[5] = {{1, 2, 1, 2}, 0};                              // a hidden group's own layer
    for (WORD id : {1, 2, 3}) AddShape(id, kSheetShape, kPage);
    AddShape(4, kSheetShape, kPage);  // no extent: drawn uncached
    AddShape(5, kSheetGroup, kPage);
    AddShape(6, kSheetShape, 5);
    shapes[6] = {{1, 2, 1, 2}};
    AddShape(7, kSheetShape, kPage);
    shapes[7] = {{1, 2, 1, 2}};
    SetNonPrinting(7);
    ASSERT_EQ(UpdateRenderCache(&ctx, store, kPage), 1);  // shape 4 went uncached

    const double all[4] = {0, 10, 10, 0}, touch[4] = {2, 5, 5, 2}, apart[4] = {2.01, 5, 5, 2.01},
                 below[4] = {0, 0.99, 10, -5};
    struct Case {
        WORD shape, kind;
        DWORD printing;
        const double* clip;
        DWORD skip;
    } cases[] = {
        {1, kMemberShape, 0, all, 0},     {1, kMemberShape, 1, all, 1},      // visible but not printable
        {2, kMemberShape, 0, all, 1},     {2, kMemberShape, 1, all, 0},      // printable but hidden
        {3, kMemberShape, 0, touch, 0},   {3, kMemberShape, 0, apart, 1},    // an edge that touches is drawn
        {3, kMemberShape, 0, below, 1},   {4, kMemberShape, 0, apart, 0},    // no box: drawn
        {5, kMemberGroup, 0, all, 0},     {7, kMemberShape, 1, all, 1},      // layers never skip a group; non-printing
        {7, kMemberShape, 0, all, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Skips(c.shape, c.kind, kPage, c.printing, c.clip), c.skip) << "shape " << c.shape << " printing "
                                                                            << c.printing;
}

TEST_F(FilterTest, GuidesLieOnThePageAndTheirPointsReachIntoTheClip) {
    AddShape(5, kSheetGroup, kPage);
    AddGuide(8, 5, 1, 1, 0x800);          // inside a group
    AddGuide(9, kPage, 3, 4, 0xC00);      // a guide point
    AddGuide(10, kPage, 0, 4, 0x800);     // horizontal: never culled in x
    ASSERT_LE(UpdateRenderCache(&ctx, store, kPage), 1);
    const double all[4] = {-100, 100, 100, -100};
    EXPECT_EQ(Skips(8, kMemberGuide, 5, 0, all), 1u);
    // The cross is (96 / 4) / 2 = 12 px, an eighth of an inch, each side.
    const double nearX[4] = {3.1, 10, 10, 0}, farX[4] = {3.2, 10, 10, 0};
    EXPECT_EQ(Skips(9, kMemberGuide, kPage, 0, nearX), 0u);
    EXPECT_EQ(Skips(9, kMemberGuide, kPage, 0, farX), 1u);
    const double farAway[4] = {1e6, 4.5, 1e6 + 1, 3.5};
    EXPECT_EQ(Skips(10, kMemberGuide, kPage, 0, farAway), 0u);
    ShapeBoxEntry b = Box(ctx, 10);
    EXPECT_EQ(b.extent.xmin, -DBL_MAX);
    EXPECT_EQ(b.extent.xmax, DBL_MAX);
    EXPECT_EQ(b.extent.ymin, 4);
}

// Selections: what the walk reaches with the selection's callbacks.
struct Drawn {
    static inline std::vector<WORD> shapes;
    static ErrorCode Draw(RenderContext*, BlockRef*, WORD shape, SHORT, const INT*) {
        shapes.push_back(shape);
        return 0;
    }
};

TEST_F(FilterTest, SelectedGroupsDrawAllTheirMembers) {
    AddShape(1, kSheetGroup, kPage);
    AddShape(2, kSheetShape, 1);
    AddShape(3, kSheetShape, 1);
    AddShape(4, kSheetGroup, kPage);
    AddShape(5, kSheetShape, 4);
    AddShape(6, kSheetShape, 4);
    AddShape(7, kSheetShape, kPage);
    static const ShapeDrawingServices draw = {Drawn::Draw, nullptr};
    // Group 1 selected whole; group 4 only for its member 6; shape 7 not drawable.
    static const PageDrawingServices page = {
        nullptr,
        [](BlockRef*, WORD shape, WORD* flags) -> ErrorCode {
            switch (shape) {
                case 1: *flags = 0; return 0;
                case 4: *flags = kSelectionMembersOnly; return 0;
                case 6: *flags = 0; return 0;
                case 7: *flags = kSelectionNoDraw; return 0;
                default: return 1;
            }
        },
        nullptr, nullptr};
    RegisterShapeDrawingServices(&draw);
    RegisterPageDrawingServices(&page);
    Drawn::shapes.clear();
    SelectionRenderRequest q;
    BlockRef* selection = store;  // any block stands for the selection here
    InitSelectionRenderRequest(&q, &ctx, 0, selection);
    const double all[4] = {-100, 100, 100, -100};
    ASSERT_EQ(RenderPage(&q.request, store, kPage, 0, all), 0);
    EXPECT_EQ(Drawn::shapes, (std::vector<WORD>{2, 3, 6}));
    EXPECT_EQ(q.nesting, 0);
}

TEST_F(FilterTest, GuidesAreBarsInTheGuideColoursAcrossTheClip) {
    AddGuide(9, kPage, 1, 0.5, 0x800);  // horizontal at y 0.5
    AddGuide(10, kPage, 2, 0, 0x400);   // vertical at x 2
    AddGuide(11, kPage, 3, 0.25, 0xC00);
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 100);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 400, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ctx.dc = dc;
    // The page's y runs up from the bitmap's bottom edge.
    ASSERT_EQ(SetRenderViewport(&ctx, nullptr, 0, 100, 96, 96, 0, 0, 1, 1), 0);
    // A solid guide brush paints the text colour: the guide foreground.
    static HBRUSH brush;
    brush = CreateSolidBrush(RGB(0, 0, 255));
    static const PageDrawingServices page = {[](bool) { return brush; }, nullptr, nullptr, nullptr};
    EXPECT_EQ(DrawGuide(&ctx, store, 9), kErrNoContext);  // no guide brushes: nothing drawn
    RegisterPageDrawingServices(&page);
    for (WORD g : {9, 10, 11}) ASSERT_EQ(DrawGuide(&ctx, store, g), 0);
    auto blue = [&](int x, int y) { return (GetPixel(dc, x, y) & 0xFFFFFF) == RGB(0, 0, 255); };
    EXPECT_TRUE(blue(0, 52) && blue(399, 52));    // across the whole clip box
    EXPECT_TRUE(blue(192, 0) && blue(192, 99));
    EXPECT_TRUE(blue(288 - 12, 76) && blue(288 + 11, 76) && blue(288, 76 - 12) && blue(288, 76 + 11));
    EXPECT_FALSE(blue(288 - 14, 76));  // a point is a quarter-inch cross
    EXPECT_FALSE(blue(100, 20));
    ctx.dc = 0;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteObject(brush);
    DeleteDC(dc);
    ReleaseDC(0, screen);
}

}  // namespace

// A nested list's entry is the union of its members' boxes: the page walk
// passes a list outside the clip over whole, and a list holding a member
// drawn uncached (or a guide) gets no entry, so it is always walked.
TEST_F(FilterTest, NestedListsAreCulledWholeByTheirMembersExtent) {
    auto addList = [&](WORD id) {
        BlockRef* s = MakeSheet(id, kSheetPage);
        AddSection(s, kSectionMembers);
        ReleaseHeld();
        AddMember(kPage, id, kMemberNestedList);
    };
    addList(20);
    AddShape(1, kSheetShape, 20);
    shapes[1] = {{0, 1, 0, 1}};
    AddShape(2, kSheetShape, 20);
    shapes[2] = {{2, 3, 0, 1}};
    addList(21);
    AddShape(3, kSheetShape, 21);
    shapes[3] = {{0, 1, 5, 6}};
    AddShape(4, kSheetShape, 21);  // no extent: drawn uncached
    addList(22);
    AddShape(5, kSheetShape, 22);
    shapes[5] = {{10, 11, 10, 11}};
    AddGuide(6, 22, 0, 12, 0x800);
    ASSERT_EQ(UpdateRenderCache(&ctx, store, kPage), 1);
    ShapeBoxEntry b = Box(ctx, 20);
    EXPECT_EQ(b.state, kBoxValid);
    EXPECT_EQ(b.extent.xmin, 0);
    EXPECT_EQ(b.extent.xmax, 3);
    EXPECT_EQ(b.extent.ymax, 1);
    double box[4];
    EXPECT_EQ(GetCachedShapeBox(ctx.renderCache, 21, box, false), 1);
    EXPECT_EQ(GetCachedShapeBox(ctx.renderCache, 22, box, false), 1);
    const double touch[4] = {-1, 5, 4, 1}, above[4] = {-1, 5, 4, 1.01};
    for (DWORD printing : {0u, 1u}) {
        EXPECT_EQ(Skips(20, kMemberNestedList, kPage, printing, touch), 0u);
        EXPECT_EQ(Skips(20, kMemberNestedList, kPage, printing, above), 1u);
    }

    static const ShapeDrawingServices draw = {Drawn::Draw, nullptr};
    RegisterShapeDrawingServices(&draw);
    const double band[4] = {-1, 7, 12, 4.5};
    Drawn::shapes.clear();
    RenderRequest q;
    InitRenderRequest(&q, &ctx, 0);
    ASSERT_EQ(RenderPage(&q, store, kPage, 0, band), 0);
    EXPECT_EQ(Drawn::shapes, (std::vector<WORD>{3, 4}));

    // A selection reaches its members inside a list: the list is no item.
    static const PageDrawingServices page = {
        nullptr, [](BlockRef*, WORD shape, WORD* flags) -> ErrorCode { return shape == 3 ? (*flags = 0, 0) : 1; },
        nullptr, nullptr};
    RegisterPageDrawingServices(&page);
    Drawn::shapes.clear();
    SelectionRenderRequest s;
    InitSelectionRenderRequest(&s, &ctx, 0, store);
    ASSERT_EQ(RenderPage(&s.request, store, kPage, 0, band), 0);
    EXPECT_EQ(Drawn::shapes, (std::vector<WORD>{3}));

    // A member that changes marks its list stale, so the next update walks
    // the list again and its entry follows the member; a list whose members
    // did not change keeps its entry.
    shapes[2] = {{2, 7, 0, 1}};
    ASSERT_EQ(InvalidateShapeCache(&ctx, store, kPage, 2, 0), 0);
    EXPECT_EQ(UpdateRenderCache(&ctx, store, kPage), 1);  // 4 is still drawn uncached
    EXPECT_EQ(Box(ctx, 2).extent.xmax, 7);
    b = Box(ctx, 20);
    EXPECT_EQ(b.state, kBoxValid);
    EXPECT_EQ(b.extent.xmin, 0);
    EXPECT_EQ(b.extent.xmax, 7);
    EXPECT_EQ(GetCachedShapeBox(ctx.renderCache, 21, box, false), 1);
}
