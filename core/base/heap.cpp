// The library heap: page-sized chunks of one reserved region, cut into 8-byte
// granules, with a page table giving each page's largest free run so that a
// page is chosen in one comparison. Larger blocks come from global memory.

#include "core/base/heap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "core/base/service_tables.h"
#include "platform/kernel/memory.h"

namespace {

LibraryHeap g_heap = {};
bool g_heapStarted = false;
bool g_releaseRegistered = false;
const ShellAllocServices* g_shellAlloc = nullptr;
// The pages decommitted in the page table whose memory is still committed
// (g_heap.keptPages of them, in the order they were freed).
DWORD g_keptPages[kHeapKeptPages];
// Pages committed in the page table now, and the most there have been at
// once: kept pages never take the process past that peak (see HeapCommitPage).
DWORD g_pagesInUse = 0;
DWORD g_pagesPeak = 0;

// What the system holds of each page, beside the page table: the page's
// memory is committed (kept, or committed ahead in a run), and the page is
// one of the kept pages. Pages are committed to the system in runs, so that
// most pages the table commits need no system call.
constexpr BYTE kPageSystemCommitted = 1;
constexpr BYTE kPageKept = 2;
// The runs grow from a few pages to kCommitRun: a short process (a shell's
// icon handler) takes little memory it never uses, a long one few calls.
constexpr DWORD kCommitRun = 64;
constexpr DWORD kFirstCommitRun = 4;
DWORD g_commitRun = kFirstCommitRun;
BYTE* g_pageState = nullptr;  // pageCount bytes
DWORD* g_keptAt = nullptr;    // a kept page's place in g_keptPages (pageCount words)
// Bytes of each committed page carved out (blocks in use and blocks in the
// free lists below), and of those the bytes in the free lists.
WORD* g_pageUsed = nullptr;
WORD* g_pageListed = nullptr;

// Small blocks freed wait in a short last-in first-out list per size (in
// granules), so that a block freed is given again without a walk of its
// page's runs and the runs stay few. A listed block holds the next one's
// address; it stays carved in its page, and goes back to the runs when the
// page holds no other block, so that an empty page is still decommitted at
// once. Its granules are marked in a bitmap over the region, so that a free
// that overlaps it (a second free, a block inside it) is ignored.
constexpr DWORD kListedLargest = 256;  // bytes
constexpr DWORD kListDepth = 16;
uint64_t* g_listedBits = nullptr;  // a bit per granule of the region
struct SizeList {
    BYTE* head;
    DWORD count;
};
SizeList g_sizeLists[kListedLargest / kHeapGranule + 1];

// A tree over the page table, so that the allocator finds the next page that
// can serve a request without walking the pages between. Each node holds, in
// its low 16 bits, the largest run of the committed pages below it (0 for
// none) and, in bit 16, whether every page below it is committed (so that
// untouched memory, all zeros, is the state of a fresh region). Leaves start
// at g_treeLeaves and are exact; a node above may promise more than its
// pages hold (a larger run, an uncommitted page), never less: a change that
// promises more goes up at once, one that promises less (a block carved, a
// page committed) waits until a search finds the promise empty and corrects
// it, so a carve costs one step up.
constexpr DWORD kNodeRun = 0xFFFF;
constexpr DWORD kNodeAllCommitted = 0x10000;
DWORD* g_pageTree = nullptr;
DWORD g_treeLeaves = 0;      // a power of two, at least pageCount

// The counted family's prefix: the size word sits in the last 4 bytes of an
// 8-byte prefix, so the caller's block keeps the heap's 8-byte alignment; the
// first 4 bytes hold the room of a block in global memory (RoomWord).
constexpr DWORD kCountedPrefix = 8;
constexpr DWORD kCountedWordBias = 4;  // the word holds the requested size plus 4

constexpr size_t kRegionLimit = 0x40000000;   // 1 GB
constexpr size_t kRegionMinimum = 0x100000;   // 1 MB
constexpr DWORD kLimitStep = 16;
constexpr DWORD kRetryPages = 32;
constexpr size_t kLargestRequest = 0xFFFFFFFFu - 2 * kHeapGranule;

void EnsureStarted() {
    if (!g_heapStarted) StartLibraryHeap();
}

// Rounds a request to whole granules; 0 counts as 1.
DWORD RoundRequest(size_t size) {
    if (size == 0) size = 1;
    return static_cast<DWORD>((size + kHeapGranule - 1) & ~static_cast<size_t>(kHeapGranule - 1));
}

BYTE* PageBase(DWORD page) { return g_heap.regionStart + static_cast<size_t>(page) * g_heap.pageSize; }

HeapFreeRun* RunAt(DWORD page, DWORD offset) { return reinterpret_cast<HeapFreeRun*>(PageBase(page) + offset); }

bool InRegion(const void* p) {
    const BYTE* b = static_cast<const BYTE*>(p);
    return g_heap.regionStart && b >= g_heap.regionStart && b < g_heap.regionEnd;
}

unsigned g_pageShift = 0;  // log2 of the page size where it is a power of two, else 0

DWORD PageOf(const void* p) {
    const size_t at = static_cast<size_t>(static_cast<const BYTE*>(p) - g_heap.regionStart);
    return static_cast<DWORD>(g_pageShift ? at >> g_pageShift : at / g_heap.pageSize);
}

// The page table is written as pages are first committed, not at the
// start: the entries from g_tableFilled on are not written yet and stand for
// uncommitted pages (their page size twice), so that a start writes none of
// the megabyte a large region's table takes.
DWORD g_tableFilled = 0;
constexpr DWORD kTableFillStep = 1024;  // entries: one system page of the table

void FillTableThrough(DWORD page) {
    if (page < g_tableFilled || !g_heap.pageTable) return;
    const DWORD end = std::min<DWORD>(g_heap.pageCount, std::max<DWORD>(page + 1, g_tableFilled + kTableFillStep));
    const WORD ps = static_cast<WORD>(g_heap.pageSize);
    for (DWORD i = g_tableFilled; i < end; ++i) g_heap.pageTable[i] = {ps, ps};
    g_tableFilled = end;
}

bool IsCommitted(DWORD page) {
    if (page >= g_tableFilled) return false;
    const HeapPageEntry& e = g_heap.pageTable[page];
    return !(e.largestRun == g_heap.pageSize && e.firstRun == g_heap.pageSize);
}

DWORD CombineNodes(DWORD l, DWORD r) {
    return (l & r & kNodeAllCommitted) | std::max(l & kNodeRun, r & kNodeRun);
}

// Brings the page's leaf in line with its table entry, and its ancestors
// where the leaf now promises more than they do. After every carve and free,
// so inline.
[[gnu::always_inline]] inline void SyncPage(DWORD page) {
    if (!g_pageTree) return;
    const DWORD leaf = IsCommitted(page) ? kNodeAllCommitted | g_heap.pageTable[page].largestRun : 0;
    DWORD i = g_treeLeaves + page;
    if (g_pageTree[i] == leaf) return;
    g_pageTree[i] = leaf;
    for (i >>= 1; i >= 1; i >>= 1) {
        const DWORD v = CombineNodes(g_pageTree[i], leaf);
        if (g_pageTree[i] == v) break;
        g_pageTree[i] = v;
    }
}

constexpr DWORD kNoPage = 0xFFFFFFFFu;

// The first page in [lo, hi] whose leaf passes ok, else kNoPage. ok must
// pass a node whenever it passes either child's value combined into it.
template <class Ok>
DWORD FirstPage(DWORD lo, DWORD hi, Ok ok) {
    DWORD* tree = g_pageTree;
    if (lo > hi) return kNoPage;
    DWORD i = g_treeLeaves + lo;
    if (ok(tree[i])) return lo;
    unsigned height = 0;  // of node i above the leaves
    for (;;) {
        // Up while a right child, then over to the next subtree on the right.
        while (i > 1 && (i & 1)) {
            i >>= 1;
            ++height;
        }
        if (i <= 1) return kNoPage;
        ++i;
        if ((i << height) - g_treeLeaves > hi) return kNoPage;
        if (!ok(tree[i])) continue;
        // Down to the first leaf that passes; a node neither of whose
        // children passes promised too much: it is corrected and the search
        // goes on after it.
        while (height > 0) {
            if (ok(tree[2 * i])) {
                i = 2 * i;
            } else if (ok(tree[2 * i + 1])) {
                i = 2 * i + 1;
            } else {
                tree[i] = CombineNodes(tree[2 * i], tree[2 * i + 1]);
                break;
            }
            --height;
        }
        if (height == 0) {
            const DWORD page = i - g_treeLeaves;
            return page <= hi ? page : kNoPage;
        }
    }
}

// The first committed page in [lo, hi] whose largest run is at least want.
DWORD FirstFittingPage(DWORD lo, DWORD hi, DWORD want) {
    return FirstPage(lo, hi, [want](DWORD v) { return (v & kNodeRun) >= want; });
}
// The first page in [lo, hi] that is uncommitted or has a run of want.
DWORD FirstOpenPage(DWORD lo, DWORD hi, DWORD want) {
    return FirstPage(lo, hi, [want](DWORD v) { return (v & kNodeRun) >= want || !(v & kNodeAllCommitted); });
}
// The first uncommitted page in [lo, hi].
DWORD FirstUncommittedPage(DWORD lo, DWORD hi) {
    return FirstPage(lo, hi, [](DWORD v) { return !(v & kNodeAllCommitted); });
}

// Fixed global memory for a block the region does not serve, zero-filled
// unless the caller fills it whole.
void* GlobalAllocBlock(DWORD size, bool zeroed = true) {
    HGLOBAL h = GlobalAlloc(zeroed ? GPTR : GMEM_FIXED, size);
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    ++g_heap.largeBlocks;
    return p;
}

void GlobalFreeBlock(void* block) {
    // Fixed blocks carry no lock count, so there is nothing to unlock.
    HGLOBAL h = GlobalHandle(block);
    if (h) GlobalFree(h);
}

// The block at `offset` of `page` with `size` bytes can be a block in use:
// committed page, whole granules, inside the page.
bool IsPlausibleBlock(DWORD page, DWORD offset, DWORD size) {
    return IsCommitted(page) && offset % kHeapGranule == 0 && size <= g_heap.pageSize &&
           offset + size <= g_heap.pageSize;
}

}  // namespace

const LibraryHeap& GetLibraryHeap() {
    if (g_heap.pageCount) FillTableThrough(g_heap.pageCount - 1);
    return g_heap;
}

void ReleaseLibraryHeap() {
    if (g_heap.regionStart) VirtualFree(g_heap.regionStart, 0, MEM_RELEASE);
    if (g_heap.pageTable) VirtualFree(g_heap.pageTable, 0, MEM_RELEASE);
    if (g_pageTree) VirtualFree(g_pageTree, 0, MEM_RELEASE);
    if (g_listedBits) VirtualFree(g_listedBits, 0, MEM_RELEASE);
    g_listedBits = nullptr;
    g_pageState = nullptr;
    g_keptAt = nullptr;
    g_pageUsed = nullptr;
    g_pageListed = nullptr;
    std::memset(g_sizeLists, 0, sizeof g_sizeLists);
    g_pageTree = nullptr;
    g_treeLeaves = 0;
    g_tableFilled = 0;
    DWORD pageSize = g_heap.pageSize;
    DWORD large = g_heap.largeBlocks;
    g_heap = {};  // the kept pages went with the region
    g_pagesInUse = 0;
    g_pagesPeak = 0;
    g_heap.pageSize = pageSize;
    g_heap.largeBlocks = large;
    g_heapStarted = true;  // released stays released until initialised again
}

bool InitLibraryHeap(size_t maxRegion, size_t minRegion) {
    if (g_heap.regionStart || g_heap.pageTable) ReleaseLibraryHeap();
    g_heapStarted = true;
    g_heap = {};
    std::memset(g_sizeLists, 0, sizeof g_sizeLists);
    g_pagesInUse = 0;
    g_pagesPeak = 0;
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    // Page table entries and run headers keep offsets in 16 bits.
    g_heap.pageSize = si.dwPageSize >= 64 && si.dwPageSize <= 0x8000 ? si.dwPageSize : kPageSize;
    const DWORD ps = g_heap.pageSize;
    g_pageShift = 0;
    if ((ps & (ps - 1)) == 0)
        while ((1u << g_pageShift) < ps) ++g_pageShift;
    if (maxRegion < minRegion || maxRegion == 0) return false;

    size_t pages = (maxRegion + ps - 1) / ps;
    const size_t minPages = (minRegion + ps - 1) / ps;
    void* region = nullptr;
    for (;;) {
        region = VirtualAlloc(nullptr, pages * ps, MEM_RESERVE, PAGE_NOACCESS);
        if (region) break;
        if (pages * ps <= minRegion || pages <= kRetryPages || pages - kRetryPages < minPages) break;
        pages -= kRetryPages;
    }
    if (!region) return false;

    void* table = VirtualAlloc(nullptr, pages * sizeof(HeapPageEntry), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    // The tree and the page states in one block of zeros (see SyncPage).
    DWORD leaves = 1;
    while (leaves < pages) leaves *= 2;
    void* state = VirtualAlloc(nullptr, (2 * static_cast<size_t>(leaves) + 2 * pages) * sizeof(DWORD) + pages,
                               MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    // Untouched words of the bitmap cost no memory.
    void* bits = VirtualAlloc(nullptr, (pages * ps / kHeapGranule + 63) / 64 * sizeof(uint64_t) + sizeof(uint64_t),
                              MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!table || !state || !bits) {
        if (table) VirtualFree(table, 0, MEM_RELEASE);
        if (state) VirtualFree(state, 0, MEM_RELEASE);
        if (bits) VirtualFree(bits, 0, MEM_RELEASE);
        VirtualFree(region, 0, MEM_RELEASE);
        return false;
    }
    g_pageTree = static_cast<DWORD*>(state);
    g_listedBits = static_cast<uint64_t*>(bits);
    g_keptAt = g_pageTree + 2 * static_cast<size_t>(leaves);
    g_pageUsed = reinterpret_cast<WORD*>(g_keptAt + pages);
    g_pageListed = g_pageUsed + pages;
    g_pageState = reinterpret_cast<BYTE*>(g_pageListed + pages);
    g_treeLeaves = leaves;
    g_heap.pageCount = static_cast<DWORD>(pages);
    g_heap.regionStart = static_cast<BYTE*>(region);
    g_heap.regionEnd = g_heap.regionStart + pages * ps;
    g_heap.pageTable = static_cast<HeapPageEntry*>(table);
    g_tableFilled = 0;  // written as pages are committed
    g_commitRun = kFirstCommitRun;
    return true;
}

void StartLibraryHeap() {
    // The region is the smaller of 1 GB and what the system can back; below
    // 1 MB the heap stays empty and every request goes to global memory.
    MEMORYSTATUS ms;
    GlobalMemoryStatus(&ms);
    size_t region = kRegionLimit;
    if (ms.dwAvailVirtual < region) region = ms.dwAvailVirtual;
    if (ms.dwTotalPhys + ms.dwTotalPageFile < region) region = ms.dwTotalPhys + ms.dwTotalPageFile;
    if (region >= kRegionMinimum) {
        InitLibraryHeap(region, kRegionMinimum);
    } else {
        ReleaseLibraryHeap();
    }
    g_heapStarted = true;
    if (!g_releaseRegistered) {
        g_releaseRegistered = true;
        std::atexit(ReleaseLibraryHeap);
    }
}

namespace {

// Takes the page out of the kept pages: true when it was one (its memory is
// still committed).
bool TakeKeptPage(DWORD page) {
    if (!(g_pageState[page] & kPageKept)) return false;
    const DWORD at = g_keptAt[page];
    const DWORD last = g_keptPages[--g_heap.keptPages];
    g_keptPages[at] = last;
    g_keptAt[last] = at;
    g_pageState[page] &= static_cast<BYTE>(~kPageKept);
    return true;
}

// Commits the page's memory, with that of the uncommitted pages after it up
// to a run of kCommitRun, in one system call; true when the page's memory is
// committed (it may have been already).
bool CommitSystemPages(DWORD page) {
    if (g_pageState[page] & kPageSystemCommitted) return true;
    DWORD end = page + 1;
    while (end < g_heap.pageCount && end - page < g_commitRun && !(g_pageState[end] & kPageSystemCommitted)) ++end;
    if (g_commitRun < kCommitRun) g_commitRun *= 2;
    if (!VirtualAlloc(PageBase(page), static_cast<size_t>(end - page) * g_heap.pageSize, MEM_COMMIT, PAGE_READWRITE)) {
        // Short of memory for the run: the page alone.
        if (end == page + 1 || !VirtualAlloc(PageBase(page), g_heap.pageSize, MEM_COMMIT, PAGE_READWRITE)) return false;
        end = page + 1;
    }
    // The run is in memory at once: one call in place of a fault per page.
    VirtualPrefault(PageBase(page), static_cast<size_t>(end - page) * g_heap.pageSize);
    for (DWORD p = page; p < end; ++p) g_pageState[p] |= kPageSystemCommitted;
    return true;
}

// The bitmap's words and mask for the granules of [block, block + len), at
// most 64 granules: the first word's index, its mask and the next word's.
struct ListedSpan {
    size_t word;
    uint64_t first, second;
};
ListedSpan SpanOf(const BYTE* block, DWORD len) {
    const size_t g = static_cast<size_t>(block - g_heap.regionStart) / kHeapGranule;
    const unsigned bit = g % 64, n = len / kHeapGranule;
    const uint64_t ones = n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    return {g / 64, ones << bit, bit == 0 ? 0 : (n + bit > 64 ? ones >> (64 - bit) : 0)};
}
bool AnyListed(const BYTE* block, DWORD len) {
    for (DWORD done = 0; done < len; done += 64 * kHeapGranule) {
        const DWORD part = len - done < 64 * kHeapGranule ? len - done : 64 * kHeapGranule;
        const ListedSpan s = SpanOf(block + done, part);
        if ((g_listedBits[s.word] & s.first) || (s.second && (g_listedBits[s.word + 1] & s.second))) return true;
    }
    return false;
}
void MarkListed(const BYTE* block, DWORD len, bool listed) {
    const ListedSpan s = SpanOf(block, len);  // listed blocks are at most 32 granules
    if (listed) {
        g_listedBits[s.word] |= s.first;
        if (s.second) g_listedBits[s.word + 1] |= s.second;
    } else {
        g_listedBits[s.word] &= ~s.first;
        if (s.second) g_listedBits[s.word + 1] &= ~s.second;
    }
}

// Zero-fills a block given again. Apart, so that the clear is the library's
// memset and not an inline loop made for the lists' small sizes.
[[gnu::noinline]] void ClearBlock(BYTE* block, DWORD size) { std::memset(block, 0, size); }

BYTE* ListedNext(const BYTE* block) {
    BYTE* next;
    std::memcpy(&next, block, sizeof next);
    return next;
}

struct ListedBlock {
    BYTE* block;
    DWORD size;
};
constexpr DWORD kListedMost = (kListedLargest / kHeapGranule + 1) * kListDepth;

// Takes the page's blocks out of the free lists, into taken (when given;
// room for kListedMost) with their sizes; the count taken.
DWORD TakeListedBlocks(DWORD page, ListedBlock* taken) {
    DWORD n = 0;
    DWORD left = g_pageListed[page];  // the walk ends when all are found
    for (DWORD c = 1; c <= kListedLargest / kHeapGranule && left; ++c) {
        SizeList& list = g_sizeLists[c];
        const DWORD size = c * kHeapGranule;
        BYTE** link = &list.head;
        while (*link && left) {
            BYTE* b = *link;
            if (PageOf(b) == page) {
                *link = ListedNext(b);
                --list.count;
                MarkListed(b, size, false);
                if (taken) taken[n] = {b, size};
                ++n;
                left = left > size ? left - size : 0;
            } else {
                link = reinterpret_cast<BYTE**>(b);
            }
        }
    }
    g_pageListed[page] = 0;
    return n;
}

}  // namespace

void HeapFlushDecommits() {
    DWORD* kept = g_keptPages;
    const DWORD n = g_heap.keptPages;
    g_heap.keptPages = 0;
    if (!g_heap.regionStart) return;
    std::sort(kept, kept + n);
    // Neighbouring pages go back in one call.
    for (DWORD i = 0; i < n; ++i) g_pageState[kept[i]] &= static_cast<BYTE>(~(kPageKept | kPageSystemCommitted));
    for (DWORD i = 0; i < n;) {
        DWORD j = i + 1;
        while (j < n && kept[j] == kept[j - 1] + 1) ++j;
        VirtualFree(PageBase(kept[i]), static_cast<size_t>(j - i) * g_heap.pageSize, MEM_DECOMMIT);
        i = j;
    }
}

DWORD HeapLastKeptPage() { return g_heap.keptPages ? g_keptPages[g_heap.keptPages - 1] : g_heap.pageCount; }

bool HeapIsKeptPage(DWORD page) { return page < g_heap.pageCount && (g_pageState[page] & kPageKept); }

bool HeapCommitPage(DWORD page) {
    if (page >= g_heap.pageCount) return false;
    const DWORD ps = g_heap.pageSize;
    if (!TakeKeptPage(page)) {
        // A page whose memory is new while others are kept: one kept page
        // goes back first where the two together would pass the peak in use.
        if (g_heap.keptPages != 0 && g_pagesInUse + g_heap.keptPages >= g_pagesPeak) {
            const DWORD back = g_keptPages[--g_heap.keptPages];
            g_pageState[back] &= static_cast<BYTE>(~(kPageKept | kPageSystemCommitted));
            VirtualFree(PageBase(back), ps, MEM_DECOMMIT);
        }
        if (!CommitSystemPages(page)) return false;
    }
    if (!IsCommitted(page) && ++g_pagesInUse > g_pagesPeak) g_pagesPeak = g_pagesInUse;
    if (page == g_heap.searchLimit) {
        DWORD limit = g_heap.searchLimit + kLimitStep;
        g_heap.searchLimit = limit > g_heap.pageCount ? g_heap.pageCount : limit;
    }
    if (page >= g_heap.committedHigh) {
        g_heap.committedHigh = page + 1;
        if (g_heap.committedHigh > g_heap.peakHigh) g_heap.peakHigh = g_heap.committedHigh;
    }
    FillTableThrough(page);
    g_heap.pageTable[page] = {static_cast<WORD>(ps), 0};
    *RunAt(page, 0) = {static_cast<WORD>(ps), static_cast<WORD>(ps)};
    g_pageUsed[page] = 0;
    g_pageListed[page] = 0;
    SyncPage(page);
    return true;
}

void HeapDecommitPage(DWORD page) {
    if (page >= g_heap.pageCount) return;
    const DWORD ps = g_heap.pageSize;
    const bool wasCommitted = IsCommitted(page);
    if (g_pageListed[page]) TakeListedBlocks(page, nullptr);
    g_pageUsed[page] = 0;
    g_heap.pageTable[page] = {static_cast<WORD>(ps), static_cast<WORD>(ps)};
    if (wasCommitted) {
        --g_pagesInUse;
        if (g_heap.keptPages == kHeapKeptPages) HeapFlushDecommits();
        g_keptAt[page] = g_heap.keptPages;
        g_keptPages[g_heap.keptPages++] = page;
        g_pageState[page] |= kPageKept;
    }
    SyncPage(page);
    if (page + 1 == g_heap.committedHigh) {
        while (g_heap.committedHigh > 0 && !IsCommitted(g_heap.committedHigh - 1)) --g_heap.committedHigh;
    }
    if (g_heap.searchLimit > g_heap.committedHigh) g_heap.searchLimit = g_heap.committedHigh;
    if (g_heap.rover >= g_heap.searchLimit) g_heap.rover = 0;
}

namespace {

// Walks the page's list for its largest run. The entry may be mid-update (a
// full page's list just emptied), so committedness is the caller's to know.
void RecomputeLargest(DWORD page) {
    const DWORD ps = g_heap.pageSize;
    DWORD largest = 0;
    DWORD steps = 0;
    for (DWORD off = g_heap.pageTable[page].firstRun; off < ps && steps <= ps / kHeapGranule; ++steps) {
        const HeapFreeRun* r = RunAt(page, off);
        if (r->size > largest) largest = r->size;
        off = r->next;
    }
    g_heap.pageTable[page].largestRun = static_cast<WORD>(largest);
    SyncPage(page);
}

constexpr DWORD kNoRun = 0xFFFFFFFFu;

// Walks the page's free runs (kept in address order) to the first one at or
// past `at`: its offset (the page size or more when none), with the run
// before it in *prev (kNoRun when there is none).
DWORD FreeRunFrom(DWORD page, DWORD at, DWORD* prev) {
    const DWORD ps = g_heap.pageSize;
    *prev = kNoRun;
    DWORD cur = g_heap.pageTable[page].firstRun;
    DWORD steps = 0;
    while (cur < ps && cur < at && steps++ <= ps / kHeapGranule) {
        *prev = cur;
        cur = RunAt(page, cur)->next;
    }
    return cur;
}

}  // namespace

void HeapRecomputeLargestRun(DWORD page) {
    if (page < g_heap.pageCount && IsCommitted(page)) RecomputeLargest(page);
}

namespace {

// HeapCarveBlock on a page the caller knows to be committed.
void* CarveCommitted(DWORD page, DWORD size) {
    const DWORD ps = g_heap.pageSize;
    HeapPageEntry& entry = g_heap.pageTable[page];
    // First fit. The largest run is recomputed on the way: the old largest
    // less the request, or a run passed before the chosen one if larger. It
    // may fall short of the truth (a larger run further on), never exceed it.
    DWORD largest = entry.largestRun >= size ? entry.largestRun - size : 0;
    WORD* link = &entry.firstRun;
    DWORD steps = 0;
    while (*link < ps && steps++ <= ps / kHeapGranule) {
        const DWORD off = *link;
        HeapFreeRun* run = RunAt(page, off);
        if (run->size >= size) {
            if (run->size > size) {
                // The remainder stays free right behind the block.
                HeapFreeRun rest = {static_cast<WORD>(run->size - size), run->next};
                *RunAt(page, off + size) = rest;
                *link = static_cast<WORD>(off + size);
            } else {
                *link = run->next;
            }
            entry.largestRun = static_cast<WORD>(largest);
            g_pageUsed[page] = static_cast<WORD>(g_pageUsed[page] + size);
            SyncPage(page);
            BYTE* block = PageBase(page) + off;
            std::memset(block, 0, size);
            g_heap.rover = page;
            return block;
        }
        if (run->size > largest) largest = run->size;
        link = &run->next;
    }
    // The table promised a run the list does not hold: correct the table.
    RecomputeLargest(page);
    return nullptr;
}

}  // namespace

void* HeapCarveBlock(DWORD page, DWORD size) {
    if (page >= g_heap.pageCount || !IsCommitted(page)) return nullptr;
    return CarveCommitted(page, size);
}

namespace {

// Commits the uncommitted page the search chose and carves the block from
// it. A page with no memory behind it (never used, or given back) yields to
// the most recently freed kept page, whose memory is still there, so that
// the pages freed by one drawing serve the next one with no system call and
// no fault; the search is widened to that page so that its room is found
// again.
void* CommitAndCarve(DWORD page, DWORD want) {
    if (g_heap.keptPages != 0 && !(g_pageState[page] & kPageKept)) {
        page = HeapLastKeptPage();
        if (page > g_heap.searchLimit) g_heap.searchLimit = page;
    }
    if (!HeapCommitPage(page)) return GlobalAllocBlock(want);
    if (void* p = CarveCommitted(page, want)) return p;
    return GlobalAllocBlock(want);
}

}  // namespace

void* HeapAllocBlock(size_t size, const void* hint) {
    EnsureStarted();
    if (size > kLargestRequest) return nullptr;
    const DWORD want = RoundRequest(size);
    if (g_heap.pageCount == 0 || want > g_heap.pageSize) return GlobalAllocBlock(want);

    if (want <= kListedLargest) {
        SizeList& list = g_sizeLists[want / kHeapGranule];
        if (BYTE* b = list.head) {
            list.head = ListedNext(b);
            --list.count;
            const DWORD page = PageOf(b);
            g_pageListed[page] = static_cast<WORD>(g_pageListed[page] - want);
            MarkListed(b, want, false);
            ClearBlock(b, want);
            return b;
        }
    }

    if (hint && InRegion(hint)) g_heap.rover = PageOf(hint);
    if (g_heap.rover >= g_heap.searchLimit && g_heap.rover != 0) g_heap.rover = 0;

    // Most requests fit the rover's page: the search below would stop at its
    // leaf (exact) at once. A carve that fails corrects the page's entry, so
    // the search then passes it as it would have.
    {
        const DWORD page = g_heap.rover;
        if (page < g_heap.pageCount && IsCommitted(page) && g_heap.pageTable[page].largestRun >= want)
            if (void* p = CarveCommitted(page, want)) return p;
    }

    const DWORD last = g_heap.searchLimit < g_heap.pageCount ? g_heap.searchLimit : g_heap.pageCount - 1;
    const DWORD start = g_heap.rover;
    // Pages are tried from the rover to the last one searched, then from page
    // 0 to the rover, the trees leading to the next page that can serve: a
    // committed page with a large enough run, or, while the committed pages
    // stay below the search limit, an uncommitted one (committed at once).
    // Beyond the limit an uncommitted page is only remembered, the first met.
    const bool commitOpen = g_heap.committedHigh < g_heap.searchLimit;
    DWORD remembered = kNoPage;
    const DWORD spans[2][2] = {{start, last}, {0, start == 0 ? 0 : start - 1}};
    for (int k = 0; k < (start == 0 ? 1 : 2); ++k) {
        DWORD lo = spans[k][0];
        const DWORD hi = spans[k][1];
        for (;;) {
            const DWORD page = commitOpen ? FirstOpenPage(lo, hi, want) : FirstFittingPage(lo, hi, want);
            if (page == kNoPage) break;
            if (!IsCommitted(page)) return CommitAndCarve(page, want);
            if (void* p = CarveCommitted(page, want)) return p;
            lo = page + 1;  // the table promised too much: it is corrected, search on
        }
        if (!commitOpen && remembered == kNoPage) remembered = FirstUncommittedPage(spans[k][0], hi);
    }

    const DWORD target = remembered != kNoPage ? remembered : g_heap.searchLimit;
    if (target >= g_heap.pageCount) return GlobalAllocBlock(want);
    if (IsCommitted(target)) {
        // Only a full committed page can be met here; it cannot serve.
        if (g_heap.pageTable[target].largestRun >= want)
            if (void* p = CarveCommitted(target, want)) return p;
        return GlobalAllocBlock(want);
    }
    return CommitAndCarve(target, want);
}

namespace {

// Whether the block overlaps one of its page's free runs (so cannot be a
// block in use); the runs around it in *prev and *cur as FreeRunFrom gives.
bool OverlapsFreeRun(DWORD page, DWORD off, DWORD len, DWORD* prev, DWORD* cur) {
    *cur = FreeRunFrom(page, off, prev);
    return (*prev != kNoRun && *prev + RunAt(page, *prev)->size > off) || (*cur < g_heap.pageSize && off + len > *cur);
}

// Puts the block back among its page's free runs, merged with its neighbours;
// ignored where it cannot be a block in use (overlapping a free run).
void FreeToRuns(DWORD page, DWORD off, DWORD len) {
    const DWORD ps = g_heap.pageSize;
    HeapPageEntry& entry = g_heap.pageTable[page];
    DWORD prev, cur;
    if (OverlapsFreeRun(page, off, len, &prev, &cur)) return;

    HeapFreeRun* run = RunAt(page, off);
    *run = {static_cast<WORD>(len), static_cast<WORD>(cur)};
    if (prev == kNoRun)
        entry.firstRun = static_cast<WORD>(off);
    else
        RunAt(page, prev)->next = static_cast<WORD>(off);
    g_pageUsed[page] = static_cast<WORD>(g_pageUsed[page] > len ? g_pageUsed[page] - len : 0);

    // Merge with the following run, then with the preceding one.
    if (cur < ps && cur == off + len) {
        const HeapFreeRun* next = RunAt(page, cur);
        run->size = static_cast<WORD>(run->size + next->size);
        run->next = next->next;
    }
    DWORD merged = run->size;
    if (prev != kNoRun) {
        HeapFreeRun* before = RunAt(page, prev);
        if (prev + before->size == off) {
            before->size = static_cast<WORD>(before->size + run->size);
            before->next = run->next;
            merged = before->size;
        }
    }
    if (merged > entry.largestRun) entry.largestRun = static_cast<WORD>(merged);
    if (entry.largestRun == ps) HeapDecommitPage(page);
    else SyncPage(page);
}

// Bytes of the page's blocks in use, listed ones left out.
DWORD InUse(DWORD page) {
    return g_pageUsed[page] > g_pageListed[page] ? static_cast<DWORD>(g_pageUsed[page] - g_pageListed[page]) : 0;
}

// Puts the page's listed blocks back among its runs.
void ReturnListed(DWORD page) {
    ListedBlock taken[kListedMost];
    const DWORD n = TakeListedBlocks(page, taken);
    for (DWORD i = 0; i < n; ++i) FreeToRuns(page, static_cast<DWORD>(taken[i].block - PageBase(page)), taken[i].size);
}

// FreeToRuns for a block that may be its page's last in use: the page's
// listed blocks go back first, so that the page empties and is decommitted.
void FreeToPage(DWORD page, DWORD off, DWORD len) {
    if (g_pageListed[page] && InUse(page) <= len) ReturnListed(page);
    FreeToRuns(page, off, len);
}

// Frees a small block into its size's list where its page keeps another
// block in use and the list has room: true when it did.
bool FreeToList(DWORD page, DWORD off, DWORD len) {
    BYTE* b = PageBase(page) + off;
    SizeList& list = g_sizeLists[len / kHeapGranule];
    if (list.count == kListDepth || InUse(page) <= len) return false;
    // A block overlapping a free run cannot be in use: ignored, as FreeToRuns would.
    DWORD prev, cur;
    if (OverlapsFreeRun(page, off, len, &prev, &cur)) return true;
    std::memcpy(b, &list.head, sizeof list.head);
    MarkListed(b, len, true);
    list.head = b;
    ++list.count;
    g_pageListed[page] = static_cast<WORD>(g_pageListed[page] + len);
    return true;
}

}  // namespace

void HeapFreeBlock(void* block, size_t size) {
    if (!block) return;
    if (!InRegion(block)) {
        GlobalFreeBlock(block);
        return;
    }
    if (size > kLargestRequest) return;
    const DWORD page = PageOf(block);
    const DWORD off = static_cast<DWORD>(static_cast<BYTE*>(block) - PageBase(page));
    const DWORD len = RoundRequest(size);
    // A free that cannot be a block in use (wrong page, size or offset, or
    // overlapping a free run or a listed block) is ignored rather than
    // corrupting the page.
    if (!IsPlausibleBlock(page, off, len)) return;
    if (g_pageListed[page] && AnyListed(static_cast<BYTE*>(block), len)) return;
    if (len <= kListedLargest && FreeToList(page, off, len)) return;
    FreeToPage(page, off, len);
}

void HeapReturnListedBlocks() {
    for (DWORD c = 1; c <= kListedLargest / kHeapGranule; ++c) {
        while (BYTE* b = g_sizeLists[c].head) ReturnListed(PageOf(b));
    }
}

const void* HeapListedHead(size_t size) {
    const DWORD want = RoundRequest(size);
    return g_heap.pageCount && want <= kListedLargest ? g_sizeLists[want / kHeapGranule].head : nullptr;
}

namespace {

// The end of what a reallocation clears: the new length, or less where the
// caller asks for less (never below what is kept).
size_t ClearEnd(DWORD newLen, size_t keep, size_t clearTo) {
    size_t end = clearTo < newLen ? clearTo : newLen;
    return end > keep ? end : keep;
}

// HeapReallocBlock; a block that lands in global memory has what it gains
// cleared only up to `clearTo` bytes from its start (at least what it keeps),
// the rest of its room left as it is.
void* ReallocBlock(void* block, size_t newSize, size_t oldSize, size_t clearTo) {
    if (!block) return HeapAllocBlock(newSize, nullptr);
    if (newSize > kLargestRequest || oldSize > kLargestRequest) return nullptr;
    // What the caller holds is kept; a size of 0 still takes one granule.
    const size_t keep = newSize < oldSize ? newSize : oldSize;
    const DWORD newLen = RoundRequest(newSize);
    const DWORD oldLen = RoundRequest(oldSize);
    BYTE* b = static_cast<BYTE*>(block);

    if (newLen == oldLen) {
        std::memset(b + keep, 0, newLen - keep);
        return block;
    }

    const DWORD ps = g_heap.pageSize;
    if (!InRegion(block)) {
        if (g_heap.pageCount != 0 && newLen <= ps / 2) {
            void* moved = HeapAllocBlock(newSize, nullptr);
            if (!moved) return nullptr;
            std::memcpy(moved, block, keep);
            GlobalFreeBlock(block);
            return moved;
        }
        HGLOBAL h = GlobalHandle(block);
        if (!h) return nullptr;
        // A fixed block shrinks where it is (sparing a copy); growth may move it.
        HGLOBAL h2 = GlobalReAlloc(h, newLen, newLen < oldLen ? 0 : GMEM_MOVEABLE);
        if (!h2) return nullptr;
        BYTE* p = static_cast<BYTE*>(GlobalLock(h2));
        if (!p) return nullptr;
        std::memset(p + keep, 0, ClearEnd(newLen, keep, clearTo) - keep);
        return p;
    }

    const DWORD page = PageOf(block);
    const DWORD off = static_cast<DWORD>(b - PageBase(page));
    if (!IsPlausibleBlock(page, off, oldLen)) return nullptr;
    if (g_pageListed[page] && AnyListed(b, oldLen)) return nullptr;  // a freed block

    if (newLen > ps) {
        BYTE* big = static_cast<BYTE*>(GlobalAllocBlock(newLen, false));
        if (!big) return nullptr;
        std::memcpy(big, block, keep);
        std::memset(big + keep, 0, ClearEnd(newLen, keep, clearTo) - keep);
        FreeToPage(page, off, oldLen);
        return big;
    }

    HeapPageEntry& entry = g_heap.pageTable[page];
    const DWORD end = off + oldLen;
    DWORD prev;
    const DWORD cur = FreeRunFrom(page, end, &prev);
    WORD* link = prev == kNoRun ? &entry.firstRun : &RunAt(page, prev)->next;

    if (cur < ps && cur == end && oldLen + RunAt(page, cur)->size >= newLen) {
        // The free run behind the block covers the new size: stay in place.
        const HeapFreeRun run = *RunAt(page, cur);
        const DWORD rest = oldLen + run.size - newLen;
        if (rest == 0) {
            *link = run.next;
        } else {
            *RunAt(page, off + newLen) = {static_cast<WORD>(rest), run.next};
            *link = static_cast<WORD>(off + newLen);
        }
        // The table may fall short of the true largest run (see the carve), so
        // a consumed run at least as large as the table says may have been
        // the largest: recompute, or the table would promise a run that is gone.
        if (run.size >= entry.largestRun)
            RecomputeLargest(page);
        else if (rest > entry.largestRun)
            entry.largestRun = static_cast<WORD>(rest);
        g_pageUsed[page] = static_cast<WORD>(g_pageUsed[page] + (newLen - oldLen));
        SyncPage(page);
        std::memset(b + keep, 0, newLen - keep);
        return block;
    }

    if (newLen < oldLen) {
        // The released tail becomes a free run before the next one.
        const DWORD tail = oldLen - newLen;
        *RunAt(page, off + newLen) = {static_cast<WORD>(tail), static_cast<WORD>(cur)};
        *link = static_cast<WORD>(off + newLen);
        if (tail > entry.largestRun) entry.largestRun = static_cast<WORD>(tail);
        g_pageUsed[page] = static_cast<WORD>(g_pageUsed[page] > tail ? g_pageUsed[page] - tail : 0);
        SyncPage(page);
        std::memset(b + keep, 0, newLen - keep);
        return block;
    }

    void* moved = HeapAllocBlock(newSize, block);
    if (!moved) return nullptr;
    std::memcpy(moved, block, keep);
    // The old place becomes a free run, not a listed block, so that the
    // blocks around it can still grow into it where they are.
    FreeToPage(page, off, oldLen);
    return moved;
}

}  // namespace

void* HeapReallocBlock(void* block, size_t newSize, size_t oldSize) {
    return ReallocBlock(block, newSize, oldSize, SIZE_MAX);
}

// ---------------------------------------------------------------------------
// Public operations.

void* MemAlloc(size_t size) { return HeapAllocBlock(size, nullptr); }

void* MemAllocNear(size_t size, const void* hint) { return HeapAllocBlock(size, hint); }

void MemFree(void* block, size_t size) { HeapFreeBlock(block, size); }

void MemFreeSized(void* block, size_t size) { HeapFreeBlock(block, size); }

namespace {

// header + count x element, or SIZE_MAX when that overflows.
size_t ArrayBytes(size_t header, size_t count, size_t element) {
    if (element != 0 && count > (SIZE_MAX - header) / element) return SIZE_MAX;
    return header + count * element;
}

}  // namespace

void* AllocArray(size_t headerSize, size_t count, size_t elementSize) {
    return HeapAllocBlock(ArrayBytes(headerSize, count, elementSize), nullptr);
}

void* ReallocArray(void* block, size_t headerSize, size_t elementSize, size_t oldCount, size_t newCount) {
    return HeapReallocBlock(block, ArrayBytes(headerSize, newCount, elementSize),
                            ArrayBytes(headerSize, oldCount, elementSize));
}

void FreeArray(void* block, size_t headerSize, size_t elementSize, size_t count) {
    HeapFreeBlock(block, ArrayBytes(headerSize, count, elementSize));
}

namespace {

DWORD* CountWord(const void* block) {
    return reinterpret_cast<DWORD*>(const_cast<BYTE*>(static_cast<const BYTE*>(block)) - kCountedWordBias);
}

// The prefix's first word: for a block in global memory, the bytes that
// memory holds (prefix included); 0 in the region. What lies past the
// block's size within it is not kept clear: a growth in place clears what it
// uncovers, so that a trim, often undone by the next write, clears nothing.
DWORD* RoomWord(const void* block) {
    return reinterpret_cast<DWORD*>(const_cast<BYTE*>(static_cast<const BYTE*>(block)) - kCountedPrefix);
}

}  // namespace

void* MemAllocCounted(size_t size, const void* hint) {
    if (size > kLargestRequest - kCountedPrefix) return nullptr;
    BYTE* p = static_cast<BYTE*>(HeapAllocBlock(size + kCountedPrefix, hint));
    if (!p) return nullptr;
    BYTE* block = p + kCountedPrefix;
    *CountWord(block) = static_cast<DWORD>(size + kCountedWordBias);
    *RoomWord(block) = InRegion(p) ? 0 : RoundRequest(size + kCountedPrefix);
    return block;
}

void* MemReallocCounted(void* block, size_t newSize) {
    if (!block) return MemAllocCounted(newSize, nullptr);
    if (newSize > kLargestRequest - kCountedPrefix) return nullptr;
    const DWORD word = *CountWord(block);
    BYTE* base = static_cast<BYTE*>(block) - kCountedPrefix;
    const size_t oldSize = word - kCountedWordBias;
    const size_t oldTotal = oldSize + kCountedPrefix;
    const size_t newTotal = newSize + kCountedPrefix;
    // Global memory serves what the region cannot (see HeapReallocBlock).
    const bool global = g_heap.pageCount == 0 || RoundRequest(newTotal) > g_heap.pageSize;
    const bool staysGlobal = global || RoundRequest(newTotal) > g_heap.pageSize / 2;
    if (!InRegion(base) && staysGlobal && newTotal <= *RoomWord(block)) {
        // Within what the global block holds: it stays where it is.
        BYTE* b = static_cast<BYTE*>(block);
        if (newSize > oldSize) std::memset(b + oldSize, 0, newSize - oldSize);
        *CountWord(block) = static_cast<DWORD>(newSize + kCountedWordBias);
        return block;
    }
    // A global block that grows takes half as much again, so that growing
    // and trimming it by turns does not move it each time.
    size_t request = newTotal;
    if (global && newTotal > oldTotal && newTotal <= kLargestRequest - newTotal / 2) request = newTotal + newTotal / 2;
    BYTE* p = static_cast<BYTE*>(ReallocBlock(base, request, oldTotal, newTotal));
    if (!p) return nullptr;
    BYTE* moved = p + kCountedPrefix;
    *CountWord(moved) = static_cast<DWORD>(newSize + kCountedWordBias);
    *RoomWord(moved) = InRegion(p) ? 0 : RoundRequest(request);
    return moved;
}

void MemFreeCounted(void* block) {
    if (!block) return;
    const DWORD word = *CountWord(block);
    HeapFreeBlock(static_cast<BYTE*>(block) - kCountedPrefix,
                  static_cast<size_t>(word - kCountedWordBias) + kCountedPrefix);
}

DWORD HeapBlockSize(const void* block) {
    if (!block) return 0;
    return *CountWord(block) - kCountedWordBias;
}

void* MemNew(size_t size) { return MemAllocCounted(size, nullptr); }

void MemDelete(void* block) { MemFreeCounted(block); }

void RegisterShellAllocServices(const ShellAllocServices* services) { g_shellAlloc = services; }
PLEXA_SERVICE_TABLE(ShellAllocServices, g_shellAlloc);

void* AllocCountedTracked(size_t size) {
    if (g_shellAlloc && g_shellAlloc->AllocTracked) return g_shellAlloc->AllocTracked(size);
    return MemAllocCounted(size, nullptr);
}

namespace {

// The heap is set up during static initialisation; the first allocation
// starts it too, in case another module's initialiser allocates first.
struct HeapStarter {
    HeapStarter() { EnsureStarted(); }
} g_heapStarter;

}  // namespace
