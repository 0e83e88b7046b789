// The grid index of a view's cached rectangles against the plain walk of
// the Members rows: for every square, the same members reach the callbacks
// in the same order, before and after shapes move, appear and vanish.
#include "drawwin/view/shape_grid_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/string_block.h"
#include "drawwin/select/tests/selection_fixture.h"
#include "model/structure/change_notices.h"
#include "platform/kernel/handles.h"
#include "sheet/render_cache_list.h"
#include "drawwin/view/view_invalidation.h"
#include "render/render_cache.h"
#include "sheet/section_map.h"
#include "shell/actions/action_queue.h"

namespace {

using select_test::SelectionTest;

// A walk that keeps, as its filters do, only members whose cached
// rectangle meets the square (or, like the snap search, members without
// one), and records what reaches the callbacks; the first `stopAfter`
// visits end it, as a hit does.
struct Recorder {
    ShapeWalkRecord walk;
    DrawingViewRecord* view;
    PageRect square;
    bool keepUncached;
    size_t stopAfter;
    std::vector<std::pair<WORD, WORD>> visits;  // member, parent
};

DWORD Filter(WORD shape, WORD kind, WORD, void* context) {
    Recorder* r = static_cast<Recorder*>(context);
    PageRect x{};
    if (GetCachedShapeRect(r->view, shape, kind, &x) != 0) {
        ClearErrorTrace();
        return r->keepUncached || kind == kMemberGuide ? 0 : 1;
    }
    const double top = std::max(x.top, x.bottom), bottom = std::min(x.top, x.bottom);
    const PageRect& s = r->square;
    return (x.right < s.left || x.left > s.right || top < s.bottom || bottom > s.top) ? 1 : 0;
}

ErrorCode Visit(SheetCursor* cursor, WORD shape, ShapeWalkRecord* walk) {
    Recorder* r = reinterpret_cast<Recorder*>(walk);
    r->visits.emplace_back(shape, cursor ? cursor->sheet : 0xFFFF);
    if (r->visits.size() >= r->stopAfter) walk->stop = 1;
    return 0;
}

class ShapeGridIndexTest : public SelectionTest {
protected:
    void TearDown() override {
        ReleaseShapeGridIndex(view);
        SelectionTest::TearDown();
    }
    // A member list of the page holding its own members, as large pages are stored.
    void NestedList(WORD id) {
        BlockRef* s = MakeSheet(id, kSheetPage);
        AddSection(s, kSectionMembers);
        ReleaseHeld();
        AddMember(page_test::kPage, id, kMemberNestedList);
    }
    // Boxes scattered over the page by a fixed sequence, a third of them in
    // two nested lists; a group with two members, a guide, and a shape the
    // cache cannot hold.
    void Scatter() {
        NestedList(900);
        NestedList(901);
        unsigned seed = 12345;
        auto next = [&seed](double range) {
            seed = seed * 1103515245u + 12345u;
            return range * static_cast<double>((seed >> 8) & 0xFFFF) / 65536.0;
        };
        for (WORD id = 1; id <= 300; ++id) {
            const WORD parent = id % 3 == 0 ? 900 : id % 7 == 0 ? 901 : page_test::kPage;
            const double x = next(8), y = next(10), w = 0.05 + next(id % 10 == 0 ? 4 : 0.6),
                         h = 0.05 + next(0.6);
            AddShape(id, kSheetShape, parent);
            shapes[id] = {{x, x + w, y, y + h}};
        }
        Shape(950, {2, 4, 2, 4}, kSheetGroup);
        frames[950] = {2, 4, 2, 4};
        Shape(951, {2.2, 2.8, 2.2, 2.8}, kSheetShape, 950);
        Shape(952, {3.2, 3.8, 3.2, 3.8}, kSheetShape, 950);
        AddGuide(960, page_test::kPage, 5.0, 0, 0x400);
        AddShape(970, kSheetShape, page_test::kPage);  // no extent: never cached
        Recache();
    }
    // The page's change batch as the drawing view hands it to the cache: the
    // sheet of a shape made, and a row of a Members section inserted
    // (`code`) into the sheet `into`.
    void Notice(WORD shape, WORD into, WORD code) {
        static const TypeDescriptor kChanges[] = {
            {kChangeListType, 6, sizeof(ChangeRecord), kKindArray, 0, nullptr, nullptr}};
        RegisterBlockTypes(kChanges, 1);
        ClearErrorTrace();
        BlockRef* batch = nullptr;
        ASSERT_EQ(CreateBlock(GetApplicationStoreRoot(), &batch, kChangeListType, kNoId, kNoIndex), 0);
        ChangeRecord made{}, row{};
        made.code = kChangeSheetCreated;
        made.storeType = row.storeType = store->type;
        made.storeId = row.storeId = store->id;
        made.sheetType = kSheetShape;
        made.sheetId = shape;
        row.code = code;
        row.sheetType = kSheetPage;
        row.sheetId = into;
        row.addressCount = 1;
        row.addresses[0] = ChangeAddress{0, kSectionMembers, 0};
        ASSERT_EQ(InsertElements(batch, &made, 0, 1), 0);
        ASSERT_EQ(InsertElements(batch, &row, 1, 1), 0);
        RenderCacheEntry entry{};
        entry.key = AddressToHandle32(store);
        entry.pageId = store->id;
        std::memcpy(entry.cache, cache, sizeof entry.cache);
        EXPECT_EQ(RenderCacheNotice2097(&entry, batch), 0);
        ReleaseHandle32(entry.key);
        DeleteBlock(batch);
        ReleaseBlock(&batch, nullptr, 0);
    }
    // The cache brought up to date: 1, as shape 970 is drawn uncached.
    void Recache() {
        ClearContextRenderCache(&view->render);
        LoadRenderCacheIntoContext(&view->render, cache);
        ASSERT_EQ(UpdateRenderCache(&view->render, store, page_test::kPage), 1);
    }
    std::vector<std::pair<WORD, WORD>> Walk(bool indexed, const PageRect& square, bool keepUncached,
                                            WORD direction, size_t stopAfter = SIZE_MAX) {
        Recorder r{};
        r.walk.direction = direction;
        r.walk.shape = r.walk.group = r.walk.guide = r.walk.foreign = Visit;
        r.walk.filter = Filter;
        r.walk.filterContext = &r;
        r.view = view;
        r.square = square;
        r.keepUncached = keepUncached;
        r.stopAfter = stopAfter;
        const ErrorCode e = indexed ? WalkShapesMeeting(view, square, &r.walk)
                                    : WalkSheetShapes(view->shownSheetRef, view->shownSheetId, 0, &r.walk);
        EXPECT_EQ(e, 0);
        return r.visits;
    }
    // Squares of three sizes over the page and beyond it, each walked both
    // ways, in both directions, with and without the uncached members, and
    // stopped at the first visit.
    void ExpectSameAsPlainWalk() {
        int visited = 0;
        for (double side : {0.02, 0.5, 3.0})
            for (double x = -1; x <= 10; x += 0.37)
                for (double y = -1; y <= 12; y += 0.41) {
                    const PageRect s{x, y + side, x + side, y};
                    for (WORD direction : {kWalkBackward, kWalkForward})
                        for (bool keep : {false, true}) {
                            const auto plain = Walk(false, s, keep, direction);
                            ASSERT_EQ(Walk(true, s, keep, direction), plain) << x << ", " << y << " side " << side;
                            ASSERT_EQ(Walk(true, s, keep, direction, 1), Walk(false, s, keep, direction, 1));
                            visited += static_cast<int>(plain.size());
                        }
                }
        EXPECT_GT(visited, 1000) << "the squares meet shapes";
    }
};

TEST_F(ShapeGridIndexTest, VisitsWhatThePlainWalkVisitsInItsOrder) {
    Scatter();
    ExpectSameAsPlainWalk();
    // A square over everything, and one far off the page.
    for (const PageRect& s : {PageRect{-100, 100, 100, -100}, PageRect{50, 61, 51, 60}})
        EXPECT_EQ(Walk(true, s, true, kWalkBackward), Walk(false, s, true, kWalkBackward));
}

TEST_F(ShapeGridIndexTest, FollowsShapesThatMoveAppearAndVanish) {
    Scatter();
    ExpectSameAsPlainWalk();
    // Boxes move across the page, one of them in a nested list; one loses
    // its extent.
    shapes[10] = {{7, 7.5, 0.5, 1}};
    ASSERT_EQ(MarkShapeState(cache, store, page_test::kPage, 10, kBoxStale), 0);
    shapes[3] = {{0.2, 0.4, 10.5, 10.9}};
    ASSERT_EQ(MarkShapeState(cache, store, page_test::kPage, 3, kBoxStale), 0);
    shapes.erase(40);
    ASSERT_EQ(MarkShapeState(cache, store, page_test::kPage, 40, kBoxStale), 0);
    Recache();
    ExpectSameAsPlainWalk();
    // One box moves back, one more is drawn, one is deleted.
    shapes[10] = {{1, 1.5, 9, 9.5}};
    ASSERT_EQ(MarkShapeState(cache, store, page_test::kPage, 10, kBoxStale), 0);
    AddShape(400, kSheetShape, page_test::kPage);
    shapes[400] = {{0.1, 0.3, 11, 11.5}};
    ASSERT_EQ(MarkShapeState(cache, store, page_test::kPage, 400, kBoxStale), 0);
    shapes.erase(20);
    ASSERT_EQ(MarkShapeState(cache, store, page_test::kPage, 20, kBoxStale), 0);
    Recache();
    ExpectSameAsPlainWalk();
}

// In the running program the index follows moved shapes at once; a shape
// it does not hold leaves it behind until the program is idle: the
// searches meanwhile walk plainly, with the same result, and one idle
// action makes the index again.
TEST_F(ShapeGridIndexTest, InTheRunningProgramTheIndexIsMadeAgainWhenIdle) {
    ASSERT_FALSE(HasActionQueue());
    ASSERT_EQ(CreateActionQueue(), 0);
    Scatter();
    auto idle = [] {
        RunIdleActions();
        RunIdleActions();  // finds nothing left and clears the flag
    };
    const PageRect square{1, 6, 4, 3};
    EXPECT_EQ(Walk(true, square, true, kWalkBackward), Walk(false, square, true, kWalkBackward));
    EXPECT_TRUE(IsIdleWorkPending()) << "the first index is made when idle";
    idle();
    EXPECT_FALSE(IsIdleWorkPending());
    ExpectSameAsPlainWalk();
    EXPECT_FALSE(IsIdleWorkPending()) << "a current index asks for nothing";
    shapes[10] = {{3, 3.5, 4, 4.5}};
    ASSERT_EQ(MarkShapeState(cache, store, page_test::kPage, 10, kBoxStale), 0);
    Recache();
    EXPECT_EQ(Walk(true, square, true, kWalkBackward), Walk(false, square, true, kWalkBackward));
    EXPECT_FALSE(IsIdleWorkPending()) << "a moved shape is followed at once";
    AddShape(400, kSheetShape, page_test::kPage);
    shapes[400] = {{2, 2.5, 4, 4.5}};
    ASSERT_EQ(MarkShapeState(cache, store, page_test::kPage, 400, kBoxStale), 0);
    Recache();
    EXPECT_EQ(Walk(true, square, true, kWalkBackward), Walk(false, square, true, kWalkBackward));
    EXPECT_TRUE(IsIdleWorkPending());
    idle();
    ExpectSameAsPlainWalk();
    EXPECT_FALSE(IsIdleWorkPending());
    DestroyActionQueue();
}

// A drop adds its shapes at the end of the page's members: the index takes
// them from the page's change batch at once. Shapes added inside a nested
// list, or a batch that also deleted rows, leave it behind until idle.
TEST_F(ShapeGridIndexTest, InTheRunningProgramShapesAddedAtTheEndAreTakenAtOnce) {
    ASSERT_EQ(CreateActionQueue(), 0);
    Scatter();
    auto idle = [] {
        RunIdleActions();
        RunIdleActions();
    };
    const PageRect square{1, 6, 4, 3};
    Walk(true, square, true, kWalkBackward);
    idle();
    ASSERT_FALSE(IsIdleWorkPending());
    struct Case {
        WORD shape, parent, code;
        bool atOnce;
    };
    const Case cases[] = {
        {400, page_test::kPage, kChangeRowsInserted, true},
        {401, page_test::kPage, kChangeRowsInserted, true},
        {402, 900, kChangeRowsInserted, false},
        {403, page_test::kPage, kChangeRowsDeleted, false},
        {404, page_test::kPage, kChangeRowsInserted, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        AddShape(c.shape, kSheetShape, c.parent);
        shapes[c.shape] = {{2, 2.5, 4, 4.5}};
        Notice(c.shape, c.parent, c.code);
        Recache();
        EXPECT_EQ(Walk(true, square, true, kWalkBackward), Walk(false, square, true, kWalkBackward));
        EXPECT_EQ(Walk(true, square, false, kWalkForward), Walk(false, square, false, kWalkForward));
        EXPECT_EQ(IsIdleWorkPending(), !c.atOnce);
        idle();
        ExpectSameAsPlainWalk();
    }
    DestroyActionQueue();
}

}  // namespace
