#include "core/base/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr DWORD kPage = 4096;

bool InRegion(const void* p) {
    const LibraryHeap& h = GetLibraryHeap();
    const BYTE* b = static_cast<const BYTE*>(p);
    return h.regionStart && b >= h.regionStart && b < h.regionEnd;
}

DWORD PageOf(const void* p) {
    return static_cast<DWORD>((static_cast<const BYTE*>(p) - GetLibraryHeap().regionStart) / kPage);
}

DWORD OffsetOf(const void* p) {
    return static_cast<DWORD>((static_cast<const BYTE*>(p) - GetLibraryHeap().regionStart) % kPage);
}

bool IsZero(const void* p, size_t n) {
    const BYTE* b = static_cast<const BYTE*>(p);
    return std::all_of(b, b + n, [](BYTE c) { return c == 0; });
}

struct FreeSpan {
    DWORD offset;
    DWORD size;
    bool operator==(const FreeSpan& o) const { return offset == o.offset && size == o.size; }
};
std::ostream& operator<<(std::ostream& os, const FreeSpan& r) { return os << "{" << r.offset << "," << r.size << "}"; }

// The free runs of a committed page, in list order.
std::vector<FreeSpan> RunsOf(DWORD page) {
    const LibraryHeap& h = GetLibraryHeap();
    std::vector<FreeSpan> runs;
    const BYTE* base = h.regionStart + static_cast<size_t>(page) * kPage;
    for (DWORD off = h.pageTable[page].firstRun; off < kPage && runs.size() <= kPage / 8;) {
        const HeapFreeRun* r = reinterpret_cast<const HeapFreeRun*>(base + off);
        runs.push_back({off, r->size});
        off = r->next;
    }
    return runs;
}

bool Committed(DWORD page) {
    const HeapPageEntry& e = GetLibraryHeap().pageTable[page];
    return !(e.largestRun == kPage && e.firstRun == kPage);
}

// Every committed page's list is address-ordered, granular, non-touching and
// inside the page, and its table entry never promises more than it holds.
void ExpectConsistent() {
    const LibraryHeap& h = GetLibraryHeap();
    for (DWORD p = 0; p < h.pageCount; ++p) {
        if (!Committed(p)) continue;
        ASSERT_LT(p, h.committedHigh);
        std::vector<FreeSpan> runs = RunsOf(p);
        DWORD largest = 0;
        for (size_t i = 0; i < runs.size(); ++i) {
            ASSERT_EQ(runs[i].offset % 8, 0u);
            ASSERT_EQ(runs[i].size % 8, 0u);
            ASSERT_GT(runs[i].size, 0u);
            ASSERT_LE(runs[i].offset + runs[i].size, kPage);
            if (i > 0) {
                ASSERT_GT(runs[i].offset, runs[i - 1].offset + runs[i - 1].size) << "touching runs";
            }
            largest = std::max(largest, runs[i].size);
        }
        // The table may fall short of the page's largest run, never exceed it.
        ASSERT_LE(h.pageTable[p].largestRun, largest) << "page " << p;
        ASSERT_LT(largest, kPage) << "a wholly free page stays committed";
    }
    EXPECT_LE(h.committedHigh, h.peakHigh);
    EXPECT_TRUE(h.searchLimit >= h.committedHigh || h.searchLimit == h.pageCount);
}

class HeapTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(InitLibraryHeap(64 * kPage, 0)); }
    void TearDown() override { StartLibraryHeap(); }
};

TEST_F(HeapTest, FreshRegion) {
    const LibraryHeap& h = GetLibraryHeap();
    EXPECT_EQ(h.pageSize, kPage);
    EXPECT_EQ(h.pageCount, 64u);
    EXPECT_EQ(h.regionEnd - h.regionStart, 64 * static_cast<ptrdiff_t>(kPage));
    EXPECT_EQ(h.searchLimit, 0u);
    EXPECT_EQ(h.committedHigh, 0u);
    EXPECT_EQ(h.rover, 0u);
    for (DWORD p = 0; p < h.pageCount; ++p) {
        EXPECT_EQ(h.pageTable[p].largestRun, kPage);
        EXPECT_EQ(h.pageTable[p].firstRun, kPage);
    }
}

TEST_F(HeapTest, RequestsTakeWholeGranulesZeroFilled) {
    struct Case {
        size_t size;
        DWORD taken;
    } cases[] = {{0, 8}, {1, 8}, {7, 8}, {8, 8}, {9, 16}, {100, 104}, {4095, 4096}, {4096, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* p = MemAlloc(c.size);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(InRegion(p));
        EXPECT_EQ(OffsetOf(p), 0u);
        EXPECT_EQ(GetLibraryHeap().pageTable[PageOf(p)].largestRun, kPage - c.taken);
        EXPECT_TRUE(IsZero(p, c.taken));
        std::memset(p, 0xAB, c.taken);
        MemFree(p, c.size);
        EXPECT_FALSE(Committed(0));
        // The same bytes come back zeroed.
        void* q = MemAlloc(c.size);
        EXPECT_EQ(q, p);
        EXPECT_TRUE(IsZero(q, c.taken));
        MemFree(q, c.size);
    }
}

TEST_F(HeapTest, OnePageFromTheRegionOneByteMoreFromGlobalMemory) {
    const DWORD large = GetLibraryHeap().largeBlocks;
    void* page = MemAlloc(kPage);
    EXPECT_TRUE(InRegion(page));
    EXPECT_EQ(GetLibraryHeap().largeBlocks, large);
    EXPECT_EQ(GetLibraryHeap().pageTable[PageOf(page)].largestRun, 0);

    void* more = MemAlloc(kPage + 1);
    ASSERT_NE(more, nullptr);
    EXPECT_FALSE(InRegion(more));
    EXPECT_EQ(GetLibraryHeap().largeBlocks, large + 1);
    EXPECT_TRUE(IsZero(more, kPage + 1));
    std::memset(more, 1, kPage + 1);
    MemFree(more, kPage + 1);
    EXPECT_EQ(GetLibraryHeap().largeBlocks, large + 1);  // counted up only
    MemFree(page, kPage);
    ExpectConsistent();
}

TEST_F(HeapTest, FreedNeighboursMergeInAnyOrder) {
    const int orders[][3] = {{0, 2, 1}, {0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}};
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        void* b[4];
        for (void*& p : b) p = MemAlloc(1000);  // 1000 rounds to 1000: four fill 4000 bytes
        ASSERT_EQ(PageOf(b[3]), PageOf(b[0]));
        for (int i : order) MemFree(b[i], 1000);
        std::vector<FreeSpan> expect = {{OffsetOf(b[0]), 3000}, {4000, 96}};
        EXPECT_EQ(RunsOf(PageOf(b[0])), expect);
        EXPECT_EQ(GetLibraryHeap().pageTable[PageOf(b[0])].largestRun, 3000);
        ExpectConsistent();
        MemFree(b[3], 1000);
        EXPECT_FALSE(Committed(PageOf(b[0])));
    }
}

TEST_F(HeapTest, EmptyPageIsDecommittedAndTheSearchStartsOver) {
    const LibraryHeap& h = GetLibraryHeap();
    void* a = MemAlloc(64);
    EXPECT_EQ(h.searchLimit, 16u);
    EXPECT_EQ(h.committedHigh, 1u);
    void* full = MemAlloc(kPage);  // page 1
    void* c = MemAlloc(kPage);     // page 2
    EXPECT_EQ(PageOf(full), 1u);
    EXPECT_EQ(PageOf(c), 2u);
    EXPECT_EQ(h.committedHigh, 3u);
    EXPECT_EQ(h.peakHigh, 3u);
    EXPECT_EQ(h.rover, 2u);

    MemFree(c, kPage);  // the highest page: the marks drop to it
    EXPECT_FALSE(Committed(2));
    EXPECT_EQ(h.committedHigh, 2u);
    EXPECT_EQ(h.searchLimit, 2u);
    EXPECT_EQ(h.rover, 0u);
    EXPECT_EQ(h.peakHigh, 3u);

    MemFree(a, 64);  // page 0 is not the highest: the marks stay
    EXPECT_FALSE(Committed(0));
    EXPECT_EQ(h.committedHigh, 2u);
    MemFree(full, kPage);  // now every page is empty
    EXPECT_EQ(h.committedHigh, 0u);
    EXPECT_EQ(h.searchLimit, 0u);
    EXPECT_EQ(h.rover, 0u);

    void* again = MemAlloc(8);
    EXPECT_EQ(again, h.regionStart);
    EXPECT_EQ(h.searchLimit, 16u);
    MemFree(again, 8);
}

TEST(HeapKeptPages, DecommittedPagesGoBackToTheSystemInBatches) {
    constexpr DWORD kPages = kHeapKeptPages + 44;
    ASSERT_TRUE(InitLibraryHeap((kPages + 8) * kPage, 0));
    const LibraryHeap& h = GetLibraryHeap();
    std::vector<void*> pages;
    for (DWORD i = 0; i < kPages; ++i) pages.push_back(MemAlloc(kPage));
    EXPECT_EQ(h.keptPages, 0u);
    for (void* p : pages) MemFree(p, kPage);
    // Each page shows decommitted at once; the full batch went back when
    // the next page was freed.
    EXPECT_EQ(h.committedHigh, 0u);
    EXPECT_EQ(h.keptPages, kPages - kHeapKeptPages);
    // A kept page is used again as it is, the last freed first, before page
    // 0 (which went back in the batch) is committed anew.
    BYTE* q = static_cast<BYTE*>(MemAlloc(kPage));
    EXPECT_EQ(q, pages.back());
    EXPECT_EQ(h.keptPages, kPages - kHeapKeptPages - 1);
    MemFree(q, kPage);
    EXPECT_EQ(h.keptPages, kPages - kHeapKeptPages);
    HeapFlushDecommits();
    EXPECT_EQ(h.keptPages, 0u);
    for (DWORD i = 0; i < 3; ++i) std::memset(pages[i] = MemAlloc(100), 0xAB, 100);
    MemFree(pages[0], 100);
    MemFree(pages[1], 100);
    EXPECT_EQ(h.keptPages, 0u);  // the page is still in use
    MemFree(pages[2], 100);
    EXPECT_EQ(h.keptPages, 1u);
    BYTE* r = static_cast<BYTE*>(MemAlloc(kPage));
    EXPECT_EQ(h.keptPages, 0u);
    EXPECT_TRUE(IsZero(r, kPage));
    MemFree(r, kPage);
    StartLibraryHeap();
    EXPECT_EQ(GetLibraryHeap().keptPages, 0u);
}

// The page table is written as pages are first committed: pages well past
// its first written entries are committed, carved, freed and searched as the
// first ones are. (The state is read only at the end: reading it writes the
// whole table.)
TEST(HeapPageTable, PagesPastTheFirstWrittenEntriesServeAsTheFirstDo) {
    ASSERT_TRUE(InitLibraryHeap(4096 * kPage, 0));
    std::vector<void*> blocks;
    for (int i = 0; i < 1500; ++i) {  // more than half a page each: a page each
        void* b = MemAlloc(3000);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(IsZero(b, 3000)) << i;
        std::memset(b, 0x5A, 3000);
        blocks.push_back(b);
    }
    std::vector<DWORD> pages;
    for (void* b : blocks) pages.push_back(PageOf(b));
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(std::unique(pages.begin(), pages.end()), pages.end()) << "two blocks on one page";
    EXPECT_GE(pages.back(), 1499u);
    // Freed and asked again, the same pages serve, cleared.
    for (void* b : blocks) MemFree(b, 3000);
    for (void*& b : blocks) {
        b = MemAlloc(3000);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(IsZero(b, 3000));
    }
    std::vector<DWORD> again;
    for (void* b : blocks) again.push_back(PageOf(b));
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, pages);
    for (void* b : blocks) MemFree(b, 3000);
    ExpectConsistent();
    StartLibraryHeap();
}

TEST(HeapKeptPages, KeptAndUsedPagesStayWithinThePeakInUse) {
    ASSERT_TRUE(InitLibraryHeap(64 * kPage, 0));
    const LibraryHeap& h = GetLibraryHeap();
    std::vector<void*> pages;
    for (int i = 0; i < 6; ++i) pages.push_back(MemAlloc(kPage));  // the peak: 6 pages
    for (void* p : pages) std::memset(p, 0xAB, kPage);
    MemFree(pages[1], kPage);
    MemFree(pages[2], kPage);
    EXPECT_EQ(h.keptPages, 2u);
    // The search goes on from the rover (page 5) to fresh pages: the kept
    // pages serve first, the last freed first, cleared; then a fresh page.
    pages[2] = MemAlloc(kPage);
    EXPECT_EQ(PageOf(pages[2]), 2u);
    EXPECT_EQ(h.keptPages, 1u);
    pages[1] = MemAlloc(kPage);
    EXPECT_EQ(PageOf(pages[1]), 1u);
    EXPECT_EQ(h.keptPages, 0u);
    EXPECT_TRUE(IsZero(pages[1], kPage) && IsZero(pages[2], kPage));
    pages.push_back(MemAlloc(kPage));  // the peak: 7 pages
    EXPECT_EQ(PageOf(pages.back()), 6u);
    // A page committed anew while another is kept: the two would pass the
    // peak in use, so the kept page goes back first.
    MemFree(pages[3], kPage);
    EXPECT_TRUE(HeapIsKeptPage(3));
    ASSERT_TRUE(HeapCommitPage(9));
    EXPECT_EQ(h.keptPages, 0u);
    EXPECT_FALSE(HeapIsKeptPage(3));
    HeapDecommitPage(9);
    EXPECT_EQ(HeapLastKeptPage(), 9u);
    // Page 3 has no memory now: the kept page 9 serves in its place.
    pages[3] = MemAlloc(kPage);
    EXPECT_EQ(PageOf(pages[3]), 9u);
    EXPECT_EQ(HeapLastKeptPage(), h.pageCount);
    // Freed pages stay kept within the peak; used again, they come back cleared.
    for (void* p : pages) std::memset(p, 0xCD, kPage);
    for (void* p : pages) MemFree(p, kPage);
    EXPECT_EQ(h.keptPages, 7u);
    for (void*& p : pages) p = MemAlloc(kPage);
    EXPECT_EQ(h.keptPages, 0u);
    for (void* p : pages) {
        EXPECT_TRUE(IsZero(p, kPage));
        MemFree(p, kPage);
    }
    StartLibraryHeap();
}

// Small freed blocks wait in a list per size and come back last freed first,
// zero-filled, as the page search would have given them; a list holds 16,
// and a page whose other blocks are gone takes its listed ones back.
TEST_F(HeapTest, FreedSmallBlocksComeBackFromTheirSizesList) {
    struct Case {
        size_t size;
        bool listed;
    } cases[] = {{1, true}, {8, true}, {13, true}, {64, true}, {256, true}, {257, false}, {1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        BYTE* keep = static_cast<BYTE*>(MemAlloc(8));  // keeps the page in use
        BYTE* a = static_cast<BYTE*>(MemAlloc(c.size));
        BYTE* b = static_cast<BYTE*>(MemAlloc(c.size));
        std::memset(a, 0xA5, c.size);
        std::memset(b, 0x5A, c.size);
        MemFree(a, c.size);
        MemFree(b, c.size);
        EXPECT_EQ(HeapListedHead(c.size), c.listed ? b : nullptr);
        BYTE* first = static_cast<BYTE*>(MemAlloc(c.size));
        BYTE* second = static_cast<BYTE*>(MemAlloc(c.size));
        if (c.listed) {
            EXPECT_EQ(first, b);
            EXPECT_EQ(second, a);
        }
        EXPECT_TRUE(IsZero(first, c.size));
        EXPECT_TRUE(IsZero(second, c.size));
        ExpectConsistent();
        MemFree(first, c.size);
        MemFree(second, c.size);
        MemFree(keep, 8);  // the last block in use: the page empties
        EXPECT_EQ(HeapListedHead(c.size), nullptr);
        EXPECT_EQ(GetLibraryHeap().committedHigh, 0u);
    }

    // Sixteen wait in a list; the next goes back among the runs.
    BYTE* keep = static_cast<BYTE*>(MemAlloc(8));
    std::vector<BYTE*> blocks;
    for (int i = 0; i < 18; ++i) blocks.push_back(static_cast<BYTE*>(MemAlloc(32)));
    for (int i = 0; i < 17; ++i) MemFree(blocks[i], 32);
    EXPECT_EQ(HeapListedHead(32), blocks[15]);
    EXPECT_EQ(RunsOf(0).front(), (FreeSpan{static_cast<DWORD>(OffsetOf(blocks[16])), 32}));
    // A page's last block goes, whatever its size: its listed blocks go too.
    MemFree(blocks[17], 32);
    MemFree(keep, 8);
    EXPECT_EQ(HeapListedHead(32), nullptr);
    EXPECT_EQ(GetLibraryHeap().committedHigh, 0u);
    BYTE* big = static_cast<BYTE*>(MemAlloc(1000));
    BYTE* small = static_cast<BYTE*>(MemAlloc(16));
    MemFree(small, 16);
    MemFree(big, 1000);
    EXPECT_EQ(HeapListedHead(16), nullptr);
    EXPECT_EQ(GetLibraryHeap().committedHigh, 0u);
}

TEST_F(HeapTest, LowerLimitIsRaisedAgainWhenItsPageIsCommitted) {
    const LibraryHeap& h = GetLibraryHeap();
    void* p0 = MemAlloc(kPage);
    void* p1 = MemAlloc(kPage);
    MemFree(p1, kPage);
    EXPECT_EQ(h.searchLimit, 1u);
    // Page 0 is full, page 1 is uncommitted and at the limit.
    void* q = MemAlloc(16);
    EXPECT_EQ(PageOf(q), 1u);
    EXPECT_EQ(h.searchLimit, 17u);
    MemFree(q, 16);
    MemFree(p0, kPage);
    ExpectConsistent();
}

TEST_F(HeapTest, RoverStartsTheSearchWhereTheLastSucceeded) {
    const LibraryHeap& h = GetLibraryHeap();
    void* a = MemAlloc(2048);
    void* b = MemAlloc(2048);  // page 0 now full
    void* c = MemAlloc(64);    // page 1
    EXPECT_EQ(PageOf(c), 1u);
    EXPECT_EQ(h.rover, 1u);
    MemFree(a, 2048);  // a hole on page 0
    void* d = MemAlloc(64);
    EXPECT_EQ(PageOf(d), 1u) << "the search starts at the rover, not at page 0";
    void* e = MemAllocNear(64, b);  // the hint moves the rover to page 0
    EXPECT_EQ(PageOf(e), 0u);
    EXPECT_EQ(e, a);
    EXPECT_EQ(h.rover, 0u);
    MemFree(b, 2048);
    MemFree(e, 64);
    MemFree(c, 64);
    MemFree(d, 64);
    EXPECT_EQ(h.committedHigh, 0u);
}

TEST_F(HeapTest, FullRegionFallsBackToGlobalMemory) {
    ASSERT_TRUE(InitLibraryHeap(4 * kPage, 0));
    const LibraryHeap& h = GetLibraryHeap();
    EXPECT_EQ(h.pageCount, 4u);
    std::vector<void*> pages;
    for (int i = 0; i < 4; ++i) {
        pages.push_back(MemAlloc(kPage));
        EXPECT_EQ(PageOf(pages.back()), static_cast<DWORD>(i));
    }
    EXPECT_EQ(h.searchLimit, 4u);
    const DWORD large = h.largeBlocks;
    void* extra = MemAlloc(8);
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(InRegion(extra));
    EXPECT_EQ(h.largeBlocks, large + 1);
    MemFree(extra, 8);
    MemFree(pages[2], kPage);
    void* back = MemAlloc(8);
    EXPECT_EQ(PageOf(back), 2u);
    MemFree(back, 8);
    for (int i : {0, 1, 3}) MemFree(pages[i], kPage);
    EXPECT_EQ(h.committedHigh, 0u);
}

TEST_F(HeapTest, EmptyHeapServesEverythingFromGlobalMemory) {
    EXPECT_FALSE(InitLibraryHeap(0, 0));
    EXPECT_EQ(GetLibraryHeap().pageCount, 0u);
    void* p = MemAlloc(10);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(IsZero(p, 10));
    std::memcpy(p, "abcdefghij", 10);
    p = HeapReallocBlock(p, 100, 10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "abcdefghij", 10), 0);
    EXPECT_TRUE(IsZero(static_cast<BYTE*>(p) + 10, 90));
    MemFree(p, 100);
}

TEST_F(HeapTest, ReallocInPlace) {
    // a | b | c with b freed: a can grow into b, and shrink back.
    void* a = MemAlloc(64);
    void* b = MemAlloc(64);
    void* c = MemAlloc(64);
    std::memset(a, 0x11, 64);
    std::memset(b, 0xCD, 64);
    MemFree(b, 64);
    HeapReturnListedBlocks();  // b waits in its size's list no more: a free run

    struct Step {
        size_t from, to;
        bool sameAddress;
        std::vector<FreeSpan> runsAfter;  // page 0
    } steps[] = {
        {64, 100, true, {{104, 24}, {192, 3904}}},  // grows into part of b
        {100, 128, true, {{192, 3904}}},            // takes the rest of b
        {128, 32, true, {{32, 96}, {192, 3904}}},   // shrinks: the tail is a free run
        {32, 40, true, {{40, 88}, {192, 3904}}},    // grows into its own old tail
        {40, 13, true, {{16, 112}, {192, 3904}}},   // shrinking merges with the run behind
        {13, 16, true, {{16, 112}, {192, 3904}}},   // same granules: nothing moves
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.from << " -> " << s.to);
        void* r = HeapReallocBlock(a, s.to, s.from);
        EXPECT_EQ(r == a, s.sameAddress);
        a = r;
        EXPECT_EQ(RunsOf(0), s.runsAfter);
        size_t keep = std::min(s.from, s.to);
        const BYTE* bytes = static_cast<const BYTE*>(a);
        EXPECT_TRUE(std::all_of(bytes, bytes + keep, [](BYTE v) { return v == 0x11; }));
        size_t rounded = (s.to + 7) & ~size_t{7};
        EXPECT_TRUE(IsZero(bytes + keep, rounded - keep));
        std::memset(a, 0x11, s.to);
        ExpectConsistent();
    }
    MemFree(a, 16);
    MemFree(c, 64);
    EXPECT_EQ(GetLibraryHeap().committedHigh, 0u);
}

TEST_F(HeapTest, ReallocThatMoves) {
    void* a = MemAlloc(64);
    void* c = MemAlloc(64);  // blocks growth in place
    std::memset(a, 0x22, 64);
    void* moved = HeapReallocBlock(a, 200, 64);
    ASSERT_NE(moved, a);
    EXPECT_TRUE(InRegion(moved));
    EXPECT_EQ(static_cast<BYTE*>(moved)[63], 0x22);
    EXPECT_TRUE(IsZero(static_cast<BYTE*>(moved) + 64, 136));
    EXPECT_EQ(RunsOf(0).front().offset, 0u) << "the old block is a free run again, for its neighbours to grow into";
    EXPECT_EQ(HeapListedHead(64), nullptr);

    // Past a page: global memory, the old block freed to the heap.
    const DWORD large = GetLibraryHeap().largeBlocks;
    void* big = HeapReallocBlock(moved, 3 * kPage, 200);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(InRegion(big));
    EXPECT_EQ(GetLibraryHeap().largeBlocks, large + 1);
    EXPECT_EQ(static_cast<BYTE*>(big)[0], 0x22);
    EXPECT_TRUE(IsZero(static_cast<BYTE*>(big) + 64, 3 * kPage - 64));

    // A global block that grows stays global and keeps its bytes.
    static_cast<BYTE*>(big)[3 * kPage - 1] = 0x33;
    void* bigger = HeapReallocBlock(big, 5 * kPage, 3 * kPage);
    ASSERT_NE(bigger, nullptr);
    EXPECT_FALSE(InRegion(bigger));
    EXPECT_EQ(static_cast<BYTE*>(bigger)[3 * kPage - 1], 0x33);
    EXPECT_TRUE(IsZero(static_cast<BYTE*>(bigger) + 3 * kPage, 2 * kPage));

    // Shrinking, yet above half a page, it stays where it is.
    static_cast<BYTE*>(bigger)[4 * kPage - 10] = 0x44;
    static_cast<BYTE*>(bigger)[4 * kPage - 1] = 0x55;
    void* shrunk = HeapReallocBlock(bigger, 4 * kPage - 12, 5 * kPage);
    ASSERT_EQ(shrunk, bigger);
    EXPECT_EQ(static_cast<BYTE*>(shrunk)[3 * kPage - 1], 0x33);
    EXPECT_TRUE(IsZero(static_cast<BYTE*>(shrunk) + 4 * kPage - 12, 4)) << "the rounding slack is zeroed";
    bigger = HeapReallocBlock(shrunk, 5 * kPage, 4 * kPage - 12);
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(static_cast<BYTE*>(bigger)[3 * kPage - 1], 0x33);
    EXPECT_TRUE(IsZero(static_cast<BYTE*>(bigger) + 4 * kPage - 12, kPage + 12)) << "regrown bytes are zero";

    // Down to half a page or less it comes back into the region.
    void* small = HeapReallocBlock(bigger, kPage / 2, 5 * kPage);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(InRegion(small));
    EXPECT_EQ(static_cast<BYTE*>(small)[0], 0x22);
    MemFree(small, kPage / 2);
    MemFree(c, 64);
    EXPECT_EQ(GetLibraryHeap().committedHigh, 0u);
}

TEST_F(HeapTest, CountedBlocks) {
    struct Case {
        size_t size;
        bool inRegion;
    } cases[] = {{0, true}, {1, true}, {10, true}, {4000, true}, {kPage, false}, {20000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        BYTE* p = static_cast<BYTE*>(MemAllocCounted(c.size, nullptr));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        EXPECT_EQ(HeapBlockSize(p), c.size);
        DWORD word;
        std::memcpy(&word, p - 4, 4);
        EXPECT_EQ(word, c.size + 4);
        EXPECT_EQ(InRegion(p), c.inRegion);
        EXPECT_TRUE(IsZero(p, c.size));
        std::memset(p, 0x5A, c.size);
        MemFreeCounted(p);
        EXPECT_EQ(GetLibraryHeap().committedHigh, 0u) << "the whole block went back";
    }
    MemFreeCounted(nullptr);
    MemDelete(nullptr);
}

TEST_F(HeapTest, CountedReallocKeepsTheWordUpToDate) {
    BYTE* p = static_cast<BYTE*>(MemAllocCounted(10, nullptr));
    std::memcpy(p, "0123456789", 10);
    struct Step {
        size_t size;
    } steps[] = {{50}, {3}, {6000}, {300}};
    size_t prev = 10;
    for (const Step& s : steps) {
        BYTE* q = static_cast<BYTE*>(MemReallocCounted(p, s.size));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(HeapBlockSize(q), s.size);
        size_t keep = std::min({prev, s.size, size_t{10}});
        EXPECT_EQ(std::memcmp(q, "0123456789", keep), 0);
        EXPECT_TRUE(IsZero(q + std::min(prev, s.size), s.size - std::min(prev, s.size)));
        p = q;
        prev = s.size;
        if (s.size < 10) std::memcpy(p, "0123456789", s.size);
        else std::memcpy(p, "0123456789", 10);
    }
    MemDelete(p);
    EXPECT_EQ(GetLibraryHeap().committedHigh, 0u);
    void* n = MemNew(24);
    EXPECT_EQ(HeapBlockSize(n), 24u);
    MemDelete(n);
}

TEST_F(HeapTest, CountedGlobalBlockTrimmedAndGrownAgainReadsZeroPastItsOldSize) {
    // Each step fills the whole block; what a later step exposes again must read zero.
    struct Step {
        size_t size;
        bool samePlace;  // as the step before
    } steps[] = {{6000, false}, {5000, true},  {8000, true}, {9000, true},
                 {20000, false}, {25000, true}, {3000, true}, {100, false}};
    BYTE* p = static_cast<BYTE*>(MemAllocCounted(10, nullptr));
    size_t prev = 10;
    std::memset(p, 0x6B, prev);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.size);
        BYTE* q = static_cast<BYTE*>(MemReallocCounted(p, s.size));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q == p, s.samePlace);
        EXPECT_EQ(HeapBlockSize(q), s.size);
        size_t keep = std::min(prev, s.size);
        EXPECT_TRUE(std::all_of(q, q + keep, [](BYTE b) { return b == 0x6B; }));
        EXPECT_TRUE(IsZero(q + keep, s.size - keep));
        std::memset(q, 0x6B, s.size);
        p = q;
        prev = s.size;
    }
    EXPECT_TRUE(InRegion(p));
    MemFreeCounted(p);
    EXPECT_EQ(GetLibraryHeap().committedHigh, 0u);
}

TEST_F(HeapTest, Arrays) {
    void* a = AllocArray(16, 10, 12);  // 136 bytes
    ASSERT_TRUE(InRegion(a));
    EXPECT_EQ(GetLibraryHeap().pageTable[0].largestRun, kPage - 136);
    static_cast<BYTE*>(a)[135] = 7;
    a = ReallocArray(a, 16, 12, 10, 20);  // 256 bytes, grows in place
    EXPECT_EQ(static_cast<BYTE*>(a)[135], 7);
    EXPECT_EQ(GetLibraryHeap().pageTable[0].largestRun, kPage - 256);
    FreeArray(a, 16, 12, 20);
    EXPECT_EQ(GetLibraryHeap().committedHigh, 0u);
    // A count that overflows is refused, not wrapped.
    EXPECT_EQ(AllocArray(16, SIZE_MAX / 4, 8), nullptr);
}

TEST_F(HeapTest, FreesThatCannotBeBlocksAreIgnored) {
    BYTE* a = static_cast<BYTE*>(MemAlloc(64));
    BYTE* b = static_cast<BYTE*>(MemAlloc(64));
    MemFree(a, 64);
    const std::vector<FreeSpan> before = RunsOf(0);
    MemFree(a, 64);       // twice
    MemFree(a + 8, 16);   // inside a freed block
    MemFree(a - 8, 16);   // overlapping one
    MemFree(b + 64, 16);  // inside a free run
    MemFree(b + 3, 8);    // not on a granule
    EXPECT_EQ(HeapReallocBlock(a, 100, 64), nullptr);  // a freed block is not resized
    MemFree(b, 8000);     // past the page
    MemFree(GetLibraryHeap().regionStart + 5 * kPage, 64);  // an uncommitted page
    MemFree(nullptr, 64);
    EXPECT_EQ(RunsOf(0), before);
    EXPECT_EQ(HeapListedHead(64), a);
    EXPECT_EQ(HeapListedHead(16), nullptr);
    EXPECT_EQ(HeapListedHead(8), nullptr);
    ExpectConsistent();
    MemFree(b, 64);
    EXPECT_EQ(GetLibraryHeap().committedHigh, 0u);
}

const ShellAllocServices* g_unused = nullptr;
size_t g_trackedAsked = 0;
void* FakeAllocTracked(size_t size) {
    g_trackedAsked = size;
    return MemAllocCounted(size, nullptr);
}

TEST_F(HeapTest, TrackedAllocationGoesThroughTheShell) {
    RegisterShellAllocServices(g_unused);
    void* p = AllocCountedTracked(30);
    EXPECT_EQ(HeapBlockSize(p), 30u);
    MemFreeCounted(p);
    static const ShellAllocServices services = {FakeAllocTracked};
    RegisterShellAllocServices(&services);
    p = AllocCountedTracked(44);
    EXPECT_EQ(g_trackedAsked, 44u);
    EXPECT_EQ(HeapBlockSize(p), 44u);
    MemFreeCounted(p);
    RegisterShellAllocServices(nullptr);
}

// The page a request of `size` bytes is served from, as a walk of the page
// table finds it: the first page from the rover (wrapping at the page after
// the search limit) with a run large enough, an uncommitted page counting
// while the committed pages stay below the limit, else the first uncommitted
// page met, else the limit's page; -1 for global memory.
long PageTableWalk(size_t size) {
    const LibraryHeap& h = GetLibraryHeap();
    const DWORD want = size == 0 ? 8 : static_cast<DWORD>((size + 7) & ~size_t{7});
    if (want > kPage || h.pageCount == 0) return -1;
    const DWORD start = h.rover >= h.searchLimit && h.rover != 0 ? 0 : h.rover;
    const DWORD last = std::min(h.searchLimit, h.pageCount - 1);
    const bool open = h.committedHigh < h.searchLimit;
    long remembered = -1;
    DWORD page = start;
    do {
        if (h.pageTable[page].largestRun >= want) {
            if (Committed(page) || open) return page;
            if (remembered < 0) remembered = page;
        }
        page = page >= last ? 0 : page + 1;
    } while (page != start);
    const DWORD target = remembered >= 0 ? static_cast<DWORD>(remembered) : h.searchLimit;
    if (target >= h.pageCount) return -1;
    if (Committed(target)) return h.pageTable[target].largestRun >= want ? static_cast<long>(target) : -1;
    return target;
}
// The walk's choice, where it is an uncommitted page with no memory behind
// it, yields to the most recently kept page.
long PageTableChoice(size_t size) {
    const long page = PageTableWalk(size);
    if (page < 0 || Committed(static_cast<DWORD>(page)) || HeapIsKeptPage(static_cast<DWORD>(page))) return page;
    const DWORD kept = HeapLastKeptPage();
    return kept < GetLibraryHeap().pageCount ? static_cast<long>(kept) : page;
}

// A long random sequence of allocations, reallocations and frees: blocks
// never overlap, keep their bytes, each allocation lands on the page a walk
// of the page table chooses, and the page lists stay consistent; when all
// are freed every page is decommitted.
TEST_F(HeapTest, RandomSequenceStaysConsistent) {
    ASSERT_TRUE(InitLibraryHeap(256 * kPage, 0));
    struct Block {
        BYTE* p;
        size_t size;
        BYTE fill;
    };
    std::vector<Block> live;
    std::mt19937 rng(12345);
    // Requests met with the committed pages at the search limit, and those
    // served from an uncommitted page below it.
    int atLimit = 0, holesFilled = 0, fromLists = 0;
    auto check = [](const Block& b) {
        return std::all_of(b.p, b.p + b.size, [&](BYTE v) { return v == b.fill; });
    };
    for (int step = 0; step < 20000; ++step) {
        int op = rng() % 10;
        if (op < 5 || live.empty()) {
            size_t size = rng() % 4 == 0 ? rng() % 5000 : rng() % 300;
            const void* listed = HeapListedHead(size);
            const long expected = listed ? static_cast<long>(PageOf(listed)) : PageTableChoice(size);
            const LibraryHeap& h = GetLibraryHeap();
            if (h.committedHigh >= h.searchLimit) {
                ++atLimit;
                if (expected >= 0 && !Committed(static_cast<DWORD>(expected))) ++holesFilled;
            }
            BYTE* p = static_cast<BYTE*>(MemAlloc(size));
            ASSERT_NE(p, nullptr);
            if (listed) {
                ASSERT_EQ(p, listed) << "step " << step;
                ++fromLists;
            }
            ASSERT_EQ(InRegion(p) ? static_cast<long>(PageOf(p)) : -1, expected) << "step " << step;
            ASSERT_TRUE(IsZero(p, size));
            BYTE fill = static_cast<BYTE>(1 + rng() % 250);
            std::memset(p, fill, size);
            live.push_back({p, size, fill});
        } else if (op < 8) {
            size_t i = rng() % live.size();
            ASSERT_TRUE(check(live[i])) << "step " << step;
            MemFree(live[i].p, live[i].size);
            live[i] = live.back();
            live.pop_back();
        } else {
            size_t i = rng() % live.size();
            Block& b = live[i];
            ASSERT_TRUE(check(b)) << "step " << step;
            size_t size = rng() % 4 == 0 ? rng() % 6000 : rng() % 400;
            BYTE* q = static_cast<BYTE*>(HeapReallocBlock(b.p, size, b.size));
            ASSERT_NE(q, nullptr);
            size_t keep = std::min(size, b.size);
            ASSERT_TRUE(std::all_of(q, q + keep, [&](BYTE v) { return v == b.fill; }));
            ASSERT_TRUE(IsZero(q + keep, size - keep));
            std::memset(q, b.fill, size);
            b.p = q;
            b.size = size;
        }
        if (step % 1000 == 0) {
            ExpectConsistent();
            std::vector<std::pair<BYTE*, size_t>> spans;
            for (const Block& b : live) spans.push_back({b.p, std::max<size_t>(b.size, 1)});
            std::sort(spans.begin(), spans.end());
            for (size_t k = 1; k < spans.size(); ++k)
                ASSERT_LE(spans[k - 1].first + spans[k - 1].second, spans[k].first) << "overlap";
        }
    }
    EXPECT_GT(atLimit, 100);
    EXPECT_GT(holesFilled, 0);
    EXPECT_GT(fromLists, 100);
    for (const Block& b : live) {
        ASSERT_TRUE(check(b));
        MemFree(b.p, b.size);
    }
    ExpectConsistent();
    EXPECT_EQ(GetLibraryHeap().committedHigh, 0u);
    EXPECT_EQ(GetLibraryHeap().searchLimit, 0u);
}

}  // namespace
