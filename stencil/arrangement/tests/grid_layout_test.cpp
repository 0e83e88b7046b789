/*
 * These tests check the conversion between grid units and pixels, how masters are dealt into
 * cells, and the rectangles, hit tests, sorting and window sizes that follow from the cells.
 * Positions are kept in units of 144 per inch and name the centre of a master's first cell, while
 * layouts hold pixels at the screen's 96 per inch. The grid tests add masters to the fixture's
 * list, run a placement on it and read the records back. Arranging and undoing work on the same
 * list, so the order of calls within a test matters.
 */
#include "stencil/arrangement/grid_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/dc.h"
#include "platform/user/system/metrics.h"
#include "stencil/arrangement/arrange.h"
#include "stencil/arrangement/preferred_size.h"
#include "stencil/tests/stencil_fixture.h"

using namespace stencil_test;

namespace {

// The expected result is a * b / c, rounded to a whole number.
struct Scale {
    int a, b, c, want;
};

// The negative rows guard the sign: -7 * 96 / 144 is -4.67 and must give -5, while adding half and
// cutting off the fraction would give -4. The row with -32768 takes the most negative 16-bit value
// through the same path.
TEST(ScaleRoundTest, RoundsHalfUpAwayFromZeroAndKeepsTheSign) {
    const Scale cases[] = {{10, 144, 96, 15}, {-10, 144, 96, -15}, {0, 144, 96, 0},
                           {7, 96, 144, 5},   {-7, 96, 144, -5},   {1, 96, 144, 1}, {-32768, 1, 2, -16384}};
    for (const Scale& s : cases) EXPECT_EQ(ScaleRound(s.a, s.b, s.c), s.want) << s.a << " " << s.b << " " << s.c;
}

class GridTest : public StencilTest {
protected:
    // Results come in the order of the ids given, not in list order, so one call can check a list
    // before and after it is sorted.
    std::vector<std::pair<int, int>> Positions(const std::vector<WORD>& ids) {
        std::vector<std::pair<int, int>> out;
        for (WORD id : ids) out.push_back({Record(id).gridX, Record(id).gridY});
        return out;
    }
    using P = std::vector<std::pair<int, int>>;
};

// Pixels become units by 144 / 96, so a cell 50 pixels wide is 75 units. In mode 0 the height
// moves by a quarter of the screen's distance from 96 per inch: at 120 that is 60 + 6 = 66. The
// test sets the resolution in the global control block, which later size calls read.
TEST_F(GridTest, CellSizesFollowTheSettingsAndTheScreen) {
    EXPECT_EQ(CellWidthPixels(0), 50);
    EXPECT_EQ(CellHeightPixels(0), 60);
    EXPECT_EQ(CellWidthPixels(2), 100);
    EXPECT_EQ(CellHeightPixels(2), 16);  // 8 points at 96 per inch, times 3 / 144
    EXPECT_EQ(CellWidthUnits(0), 75);
    EXPECT_EQ(CellHeightUnits(1), 54);
    rsvd_appcb.ScreenLogPixelsY = 120;
    EXPECT_EQ(CellHeightPixels(0), 66);
    rsvd_appcb.ScreenLogPixelsY = 72;
    EXPECT_EQ(CellHeightPixels(0), 54);  // (72 - 96) / 4 truncated toward zero
}

// Three columns of 75 x 90 grid units in icons-and-names mode.
TEST_F(GridTest, WideTallAndDoubleMastersTakeTheirExtraCells) {
    // Centres follow from the 75 x 90 cell with halves cut off: columns at 37, 112 and 187, rows
    // at 45 and 135. A larger master is recorded at the centre of its first cell and blocks the
    // others, so after a wide one at 37 the next free column is 187.
    struct Case {
        std::vector<WORD> sizes;
        P want;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, {{37, 45}, {112, 45}, {187, 45}, {37, 135}}},
        {{3, 1, 1}, {{37, 45}, {187, 45}, {37, 135}}},                 // wide takes column 1
        {{2, 1, 1, 1}, {{37, 45}, {112, 45}, {187, 45}, {112, 135}}},  // tall takes row 1 column 0
        {{1, 1, 4, 1}, {{37, 45}, {112, 45}, {37, 135}, {187, 135}}},  // double does not fit column 2
        {{0, 9, 1}, {{37, 45}, {112, 45}, {187, 45}}},                 // odd sizes count as normal
    };
    for (const Case& c : cases) {
        std::vector<WORD> ids;
        for (WORD s : c.sizes) ids.push_back(AddMaster(s, 0, 0));
        bool changed = false;
        ASSERT_EQ(PlaceAllMasters(list, nullptr, nullptr, &changed), 0);
        EXPECT_TRUE(changed);
        EXPECT_EQ(Positions(ids), c.want);
        // A second pass over settled masters must report no change. The flag is still true from
        // the first pass, so this also shows that the call clears it.
        ASSERT_EQ(PlaceAllMasters(list, nullptr, nullptr, &changed), 0);
        EXPECT_FALSE(changed);
        // The cases share one list, so each case removes its masters; any left behind would take
        // cells in the next case.
        for (WORD id : ids) {
            BlockRef* m = nullptr;
            ASSERT_EQ(OpenBlockById(list, &m, id, 0), 0);
            DeleteBlock(m);
            Release(m);
        }
    }
}

// Sizes 4, 3 and 1 would take different numbers of cells with icons; here each takes one row, so
// the centres are half a cell plus 0, 1 and 2 heights down. A null list reads as mode 0, and
// setting a mode on something other than a master list is refused.
TEST_F(GridTest, NamesOnlyModeTakesOneCellEachInOneColumn) {
    ASSERT_EQ(SetDocumentViewMode(list, kViewNamesOnly), 0);
    std::vector<WORD> ids{AddMaster(4), AddMaster(3), AddMaster(1)};
    ASSERT_EQ(PlaceAllMasters(list, nullptr, nullptr, nullptr), 0);
    const int w = CellWidthUnits(2), h = CellHeightUnits(2);
    EXPECT_EQ(Positions(ids), (P{{w / 2, h / 2}, {w / 2, h + h / 2}, {w / 2, 2 * h + h / 2}}));
    BlockRef* notList = nullptr;
    EXPECT_EQ(GetStencilViewMode(notList), 0);
    EXPECT_EQ(SetDocumentViewMode(store, 1), kErrNotMasterList);
}

TEST_F(GridTest, AWindowGivesTheColumnsThatFit) {
    // 200 pixels wide: (200 - 12 + 18) = 206 pixels, 309 units, 4 columns of 75.
    StencilLayout layout;
    // The first rectangle is the view with scroll bars, 184 wide, and the second the view without
    // them, 200 wide. Four columns put the fourth master at 3 * 75 + 37 = 262 and the fifth on the
    // next row.
    StencilGridWindow window{0, &layout, false, 0, {0, 0, 184, 400}, {0, 0, 200, 400}};
    std::vector<WORD> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(AddMaster(1, 0, 0));
    ASSERT_EQ(PlaceAllMasters(list, &window, nullptr, nullptr), 0);
    EXPECT_EQ(Positions(ids)[3], (std::pair<int, int>{262, 45}));
    EXPECT_EQ(Positions(ids)[4], (std::pair<int, int>{37, 135}));
    // Too low for every master without a bar: the width with the bar decides
    // (184 - 12 + 18 = 190 pixels, 285 units, 3 columns).
    window.viewWithoutBars.bottom = window.viewWithBars.bottom = 100;
    // Five masters in four columns still need two rows of 60 pixels, more than the 100 now
    // available, so the bar's width has to be taken off.
    ASSERT_EQ(PlaceAllMasters(list, &window, nullptr, nullptr), 0);
    EXPECT_EQ(Positions(ids)[3], (std::pair<int, int>{37, 135}));
    // A window with a grid of its own keeps the masters' positions.
    window.ownGrid = true;
    window.ownMode = kViewIconsOnly;
    // The records keep the result of the pass before, while the window's layout is still filled
    // with a cell for each master checked.
    ASSERT_EQ(PlaceAllMasters(list, &window, nullptr, nullptr), 0);
    EXPECT_EQ(Positions(ids)[3], (std::pair<int, int>{37, 135}));
    EXPECT_TRUE(layout.valid);
    EXPECT_TRUE(HasCell(&layout, ids[4]));
}

// The new master goes to the first free place after the last one in reading order, with the three
// columns used when no window is given. Earlier gaps stay empty. In the fourth case the last
// master ends the first row, and the tall one blocks the cell at 37, 135, so the result is 112,
// 135.
TEST_F(GridTest, PlaceMasterInGridGoesAfterTheLastInReadingOrder) {
    struct Case {
        std::vector<std::tuple<WORD, WORD, WORD>> others;  // size, x, y
        std::pair<int, int> want;
    };
    const Case cases[] = {
        {{}, {37, 45}},
        {{{1, 37, 45}, {1, 187, 45}}, {37, 135}},                 // after a gap, not in it
        {{{1, 187, 45}, {1, 37, 45}}, {37, 135}},                 // list order does not matter
        {{{2, 37, 45}, {1, 112, 45}, {1, 187, 45}}, {112, 135}},  // below a tall master
        {{{1, 37, 45}, {3, 112, 45}}, {37, 135}},                 // beside a wide master at the end
        {{{1, 37, 225}}, {112, 225}},                             // rows further down clear the lists
    };
    for (const Case& c : cases) {
        std::vector<WORD> ids;
        for (auto [size, x, y] : c.others) ids.push_back(AddMaster(size, x, y));
        // The new master is already in the list at 0, 0 when it is placed, yet the case without
        // others expects the first cell: its own old position must not count as taken.
        WORD added = AddMaster(1, 0, 0);
        ASSERT_EQ(PlaceMasterInGrid(list, added, nullptr), 0);
        EXPECT_EQ((std::pair<int, int>{Record(added).gridX, Record(added).gridY}), c.want);
        ids.push_back(added);
        for (WORD id : ids) {
            BlockRef* m = nullptr;
            ASSERT_EQ(OpenBlockById(list, &m, id, 0), 0);
            DeleteBlock(m);
            Release(m);
        }
    }
}

// Position 37, 45 is pixel 25, 30 after scaling by 96 / 144, and a 32-pixel icon around it spans 9
// to 41 and 14 to 46. The right edge is outside, so x = 41 misses. The two pixels between the icon
// and its name still hit, as does the gap beside the icon in names-only mode.
TEST_F(GridTest, CellsHitTestingAndBoundsUseTheLayoutsMode) {
    HDC dc = CreateCompatibleDC(0);
    WORD a = AddMaster(1, 37, 45, "Box"), b = AddMaster(1, 112, 45, "Circle");
    StencilLayout layout;
    ASSERT_EQ(PrepareStencilLayout(&layout, kViewIconsAndNames, 0, dc), 0);
    ASSERT_EQ(PlaceAllMasters(list, nullptr, &layout, nullptr), 0);
    RECT icon{}, name{};
    ASSERT_EQ(GetCellRect(&layout, a, &icon), 0);
    EXPECT_EQ(icon.left, 9);
    EXPECT_EQ(icon.top, 14);
    EXPECT_EQ(icon.right, 41);
    EXPECT_EQ(icon.bottom, 46);
    ASSERT_EQ(GetNameRect(&layout, a, &name), 0);
    EXPECT_EQ(name.top, 48);
    // The sums of the edges may differ by one, since a name of odd width cannot be centred exactly
    // under an icon of even width.
    EXPECT_NEAR(name.left + name.right, icon.left + icon.right, 1);  // centred under the icon
    EXPECT_GT(name.bottom, name.top);
    WORD hit = 0;
    EXPECT_EQ(HitTestMasters(&layout, list, 9, 14, &hit), 1);
    EXPECT_EQ(hit, a);
    EXPECT_EQ(HitTestMasters(&layout, list, 41, 20, &hit), 0);
    EXPECT_EQ(HitTestMasters(&layout, list, name.left, name.top - 2, &hit), 1);  // two pixels above the name
    RECT bounds{};
    ComputeContentBounds(&layout, list, &bounds);
    EXPECT_EQ(bounds.left, 9);
    EXPECT_EQ(bounds.top, 14);
    EXPECT_EQ(bounds.bottom, name.bottom);
    ReleaseStencilLayout(&layout);

    // A names-only layout on a document shown with icons: its own margins.
    StencilLayout names;
    ASSERT_EQ(PrepareStencilLayout(&names, kViewNamesOnly, 0, dc), 0);
    ASSERT_EQ(PlaceAllMasters(list, nullptr, &names, nullptr), 0);
    ASSERT_EQ(GetNameRect(&names, b, &name), 0);
    ASSERT_EQ(GetCellRect(&names, b, &icon), 0);
    EXPECT_EQ(icon.right - icon.left, 11);
    EXPECT_EQ(name.left, icon.right + 3);
    EXPECT_EQ(HitTestMasters(&names, list, name.left - 3, name.top, &hit), 1);
    EXPECT_EQ(hit, b);
    EXPECT_EQ(HitTestMasters(&names, list, name.left - 1, name.top - 1, &hit), 0);
    ReleaseStencilLayout(&names);
    // Both layouts were prepared with this device context, so it goes only after they have been
    // released.
    DeleteDC(dc);

    // A layout that was never filled has no cells: the lookups report it by their return values,
    // and the bounds, still set from the earlier call, must come back with a right edge of 0.
    StencilLayout empty;
    EXPECT_EQ(GetCellRect(&empty, a, &icon), kErrNullRef);
    EXPECT_EQ(GetCellUnion(&empty, a, &icon), 1);
    ComputeContentBounds(&empty, list, &bounds);
    EXPECT_EQ(bounds.right, 0);
}

// The four values are left, top, right and bottom in grid units. The double master centred at 112,
// 45 starts at column 1 and covers two cells each way, hence 75 to 225 and 0 to 180. An id without
// a master gives 1.
TEST_F(GridTest, AMastersGridCellSpansItsIcon) {
    WORD normal = AddMaster(1, 37, 45), dbl = AddMaster(4, 112, 45);
    SHORT cell[4] = {};
    ASSERT_EQ(GetMasterGridCell(list, normal, cell), 0);
    EXPECT_EQ(std::vector<SHORT>(cell, cell + 4), (std::vector<SHORT>{0, 0, 75, 90}));
    ASSERT_EQ(GetMasterGridCell(list, dbl, cell), 0);
    EXPECT_EQ(std::vector<SHORT>(cell, cell + 4), (std::vector<SHORT>{75, 0, 225, 180}));
    EXPECT_EQ(GetMasterGridCell(list, 77, cell), 1);
}

TEST_F(GridTest, ArrangeSortsByRowsWithinTolerancesAndUndoes) {
    // Half a cell height (45 units) makes 50 and 80 one row; x within 1 is equal.
    WORD a = AddMaster(1, 200, 50), b = AddMaster(1, 40, 80), c = AddMaster(1, 40, 200), d = AddMaster(1, 201, 51);
    std::vector<ArrangeRecord> undo;
    ASSERT_EQ(ArrangeMasters(list, nullptr, &undo, false), 0);
    // Walks the list by position until an open fails, which marks the end, and releases each
    // master before the next open.
    auto order = [&] {
        std::vector<WORD> ids;
        BlockRef* m = nullptr;
        for (int i = 0; OpenMasterAt(list, i, &m) == 0; ++i) {
            ids.push_back(m->id);
            Release(m);
        }
        return ids;
    };
    EXPECT_EQ(order(), (std::vector<WORD>{b, a, d, c}));
    EXPECT_EQ(Positions({b, a, d, c}), (P{{37, 45}, {112, 45}, {187, 45}, {37, 135}}));
    ASSERT_EQ(undo.size(), 4u);
    // An undo record keeps the master's former place in the list and its former grid position, x
    // in the low word and y in the high word. Master b was second, so its old position is 1.
    const ArrangeRecord first = undo[0];
    EXPECT_EQ(WORD(first.masterId), b);
    EXPECT_EQ(WORD(first.oldPosition), 1);
    EXPECT_EQ(DWORD(first.gridPosition), DWORD(40) | DWORD(80) << 16);

    ASSERT_EQ(UndoArrangeMasters(list, &undo), 0);
    EXPECT_EQ(order(), (std::vector<WORD>{a, b, c, d}));
    EXPECT_EQ(Positions({a, b, c, d}), (P{{200, 50}, {40, 80}, {40, 200}, {201, 51}}));
    // Undoing leaves the replaced state in the same records, so a second call with them redoes the
    // arrangement.
    ASSERT_EQ(UndoArrangeMasters(list, &undo), 0);
    EXPECT_EQ(order(), (std::vector<WORD>{b, a, d, c}));
    EXPECT_EQ(Positions({b, a, d, c}), (P{{37, 45}, {112, 45}, {187, 45}, {37, 135}}));
}

// Icons and names at 96 per inch: cells 50 x 60; overhead width V + 5 (V the
// scroll bar's width), height 8.
TEST_F(GridTest, PreferredSizeCasesAToH) {
    // The bar width is read from the system rather than fixed, so the expected widths hold
    // whatever it is.
    const int ow = GetSystemMetrics(SM_CXVSCROLL) + 5, oh = 8;
    struct Case {
        WORD rx, ry;
        int n;
        LONG pw, ph;
        LONG ww, wh;
    };
    // Take case C: 100 pixels hold 2 columns, and 9 masters in 2 columns need 5 rows, 5 * 60 =
    // 300. In case E ten columns would fit, but only 4 masters exist, so the width becomes 4 * 50
    // = 200 and one row is enough. The maximum is 50 columns or 25 rows when the other side is
    // kept.
    const Case cases[] = {
        {0, 0, 9, 300, 400, 300, 400},                         // keep
        {5, 0, 9, 4 + ow + 170, 400, 4 + ow + 150, 400},       // A: 3 whole columns down
        {7, 0, 9, 4 + ow + 130, 400, 4 + ow + 150, 400},       // A: nearest
        {0, 6, 9, 300, 4 + oh + 61, 300, 4 + oh + 120},        // B: up
        {5, 1, 9, 4 + ow + 100, 4 + oh + 600, 4 + ow + 100, 4 + oh + 300},  // C: 2 columns, 5 rows
        {1, 5, 9, 4 + ow + 500, 4 + oh + 180, 4 + ow + 150, 4 + oh + 180},  // D: 3 rows, 3 columns
        {5, 5, 4, 4 + ow + 500, 4 + oh + 500, 4 + ow + 200, 4 + oh + 60},   // E: clamped to 4 masters
        {3, 0, 9, 500, 400, 4 + ow + 50, 400},                 // F: minimum
        {4, 0, 9, 500, 400, 4 + ow + 2500, 400},               // F: maximum
        {2, 0, 9, 500, 400, 4 + ow + 150, 400},                // F: default
        {0, 4, 9, 300, 400, 300, 4 + oh + 1500},               // G: maximum
        {0, 2, 9, 300, 400, 300, 4 + oh + 60},                 // G: default
        {2, 2, 0, 500, 500, 4 + ow + 150, 4 + oh + 60},        // H: no masters
        {2, 2, 30, 500, 500, 4 + ow + 150, 4 + oh + 360},      // H: 3 columns, at most 6 rows
        {4, 3, 7, 500, 500, 4 + ow + 350, 4 + oh + 60},        // H: all in a row
    };
    for (const Case& c : cases) {
        // The out fields start at 0 instead of the proposal, so the keep case passes only if the
        // function copies the proposal itself.
        PreferredSizeRecord r{c.rx, c.ry, c.pw, c.ph, 0, 0};
        StencilPreferredSize(c.n, kViewIconsAndNames, &r);
        EXPECT_EQ(r.width, c.ww) << c.rx << "," << c.ry;
        EXPECT_EQ(r.height, c.wh) << c.rx << "," << c.ry;
    }
}

}  // namespace
