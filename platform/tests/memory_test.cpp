/*
 * Checks the virtual-page and global-block calls by their return values, their last-error codes
 * and the bytes they leave in memory. The first group reserves, commits, decommits and releases
 * address ranges; the second allocates, locks, resizes, discards and frees blocks known by
 * handles. A block keeps its handle while its address may change, so the tests lock again after a
 * resize before they read. Fill writes a pattern that Holds later compares, which shows whether an
 * operation kept the contents. The last error outlives a call, so many checks first set it to a
 * known value that a stale code cannot imitate.
 */
#include "platform/kernel/memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/handles.h"
#include "platform/kernel/last_error.h"

namespace {

// The cast keeps the low byte, so the pattern repeats every 256 bytes: seed 5 gives 5, 12, 19 and
// so on, and is back at 5 at offset 256. Holds must use the same formula.
void Fill(BYTE* p, SIZE_T n, BYTE seed) {
    for (SIZE_T i = 0; i < n; ++i) p[i] = static_cast<BYTE>(seed + i * 7);
}
bool Holds(const BYTE* p, SIZE_T n, BYTE seed) {
    for (SIZE_T i = 0; i < n; ++i)
        if (p[i] != static_cast<BYTE>(seed + i * 7)) return false;
    return true;
}
// Reads each byte up to the first nonzero one, so the whole range must be committed before the
// call.
bool AllZero(const BYTE* p, SIZE_T n) {
    for (SIZE_T i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Virtual memory

TEST(VirtualMemory, ReserveCommitDecommitRelease) {
    const SIZE_T pages = 64;
    BYTE* base = static_cast<BYTE*>(VirtualAlloc(nullptr, pages * kPageSize, MEM_RESERVE | MEM_TOP_DOWN, PAGE_NOACCESS));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % kPageSize, 0u);

    // Commit a range given by an unaligned address: whole pages, address rounded down.
    BYTE* p = static_cast<BYTE*>(VirtualAlloc(base + 3 * kPageSize + 100, 2 * kPageSize, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_EQ(p, base + 3 * kPageSize);
    // The request ends at byte 100 of the third page, so that page is committed whole as well.
    EXPECT_TRUE(AllZero(p, 3 * kPageSize));  // 100 + 8192 bytes spans three pages
    Fill(p, 3 * kPageSize, 5);

    // Committing again keeps the contents.
    ASSERT_EQ(VirtualAlloc(p, kPageSize, MEM_COMMIT, PAGE_READWRITE), p);
    EXPECT_TRUE(Holds(p, 3 * kPageSize, 5));

    // Decommit the middle page; committing it anew reads zeros, neighbours keep theirs.
    ASSERT_TRUE(VirtualFree(p + kPageSize, kPageSize, MEM_DECOMMIT));
    ASSERT_EQ(VirtualAlloc(p + kPageSize, kPageSize, MEM_COMMIT, PAGE_READWRITE), p + kPageSize);
    EXPECT_TRUE(Holds(p, kPageSize, 5));
    EXPECT_TRUE(AllZero(p + kPageSize, kPageSize));
    // The pattern goes on across pages, so the seed here is the value Fill wrote at offset 8192: 5
    // + 57344, whose low byte is 5 again.
    EXPECT_TRUE(Holds(p + 2 * kPageSize, kPageSize, static_cast<BYTE>(5 + 2 * kPageSize * 7)));

    // Size 0 decommits to the end of the reservation.
    ASSERT_TRUE(VirtualFree(base, 0, MEM_DECOMMIT));
    ASSERT_NE(VirtualAlloc(p, kPageSize, MEM_COMMIT, PAGE_READWRITE), nullptr);
    // Only this one page is committed again; the two after it are still decommitted and must not
    // be read.
    EXPECT_TRUE(AllZero(p, kPageSize));

    // The last page of the reservation is usable; one past it is not ours.
    BYTE* last = base + (pages - 1) * kPageSize;
    ASSERT_EQ(VirtualAlloc(last, kPageSize, MEM_COMMIT, PAGE_READWRITE), last);
    last[kPageSize - 1] = 1;
    SetLastError(0);
    // The first of the two pages is ours and already committed, but a range that crosses the end
    // of the reservation is refused as a whole.
    EXPECT_EQ(VirtualAlloc(last, 2 * kPageSize, MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);

    // Release needs the base and size 0.
    SetLastError(0);
    // Even the exact size of the reservation is refused. Both failed releases must leave the
    // reservation intact, because the correct one below still has to succeed.
    EXPECT_FALSE(VirtualFree(base, pages * kPageSize, MEM_RELEASE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_FALSE(VirtualFree(base + kPageSize, 0, MEM_RELEASE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
    EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
    // Released: committing there is refused.
    EXPECT_EQ(VirtualAlloc(base, kPageSize, MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_FALSE(VirtualFree(base, 0, MEM_RELEASE));
}

TEST(VirtualMemory, ReserveAndCommitAtOnceIsZeroed) {
    BYTE* p = static_cast<BYTE*>(VirtualAlloc(nullptr, 10000, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllZero(p, 3 * kPageSize));  // 10000 bytes round up to three pages
    // Byte 12287, far past the 10000 asked for, must be writable because the commit covers whole
    // pages.
    p[3 * kPageSize - 1] = 9;
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
    // A commit with no address reserves and commits.
    BYTE* q = static_cast<BYTE*>(VirtualAlloc(nullptr, 1, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(q, nullptr);
    q[kPageSize - 1] = 1;
    EXPECT_TRUE(VirtualFree(q, 0, MEM_RELEASE));
}

// Prefaulting committed pages keeps what they hold; pages not committed, or
// no address, are refused.
TEST(VirtualMemory, PrefaultKeepsContentsAndRefusesPagesNotCommitted) {
    BYTE* base = static_cast<BYTE*>(VirtualAlloc(nullptr, 4 * kPageSize, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(VirtualAlloc(base, 3 * kPageSize, MEM_COMMIT, PAGE_READWRITE), base);
    // Only the middle page gets a pattern; its neighbours stay zero, so a prefault that cleared or
    // overwrote a page would show on either side.
    Fill(base + kPageSize, kPageSize, 5);
    // A kernel without populate-on-advice refuses, and the pages fault in as
    // before; either way what they hold is kept.
    VirtualPrefault(base + 10, 3 * kPageSize - 20);
    // The prefaulted range ran from byte 10 to byte 12278, so it covered the first and last page
    // only in part.
    EXPECT_TRUE(AllZero(base, kPageSize));
    EXPECT_TRUE(Holds(base + kPageSize, kPageSize, 5));
    EXPECT_TRUE(AllZero(base + 2 * kPageSize, kPageSize));
    // The fourth page is reserved but was left uncommitted.
    EXPECT_FALSE(VirtualPrefault(base + 3 * kPageSize, kPageSize));
    EXPECT_FALSE(VirtualPrefault(nullptr, kPageSize));
    EXPECT_FALSE(VirtualPrefault(base, 0));
    EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
}

TEST(VirtualMemory, BadRequestsFailWithErrors) {
    int local = 0;
    struct Case {
        LPVOID addr;
        SIZE_T size;
        DWORD type;
        DWORD protect;
        DWORD error;
    };
    // The rows are, in order: no size, no allocation type, a type meant for freeing, an unknown
    // protection, an address outside any reservation, and a size too large to satisfy.
    const Case cases[] = {
        {nullptr, 0, MEM_RESERVE, PAGE_READWRITE, ERROR_INVALID_PARAMETER},
        {nullptr, kPageSize, 0, PAGE_READWRITE, ERROR_INVALID_PARAMETER},
        {nullptr, kPageSize, MEM_RELEASE, PAGE_READWRITE, ERROR_INVALID_PARAMETER},
        {nullptr, kPageSize, MEM_COMMIT, 0x77, ERROR_INVALID_PARAMETER},
        {&local, kPageSize, MEM_COMMIT, PAGE_READWRITE, ERROR_INVALID_ADDRESS},  // not reserved
        {nullptr, SIZE_MAX, MEM_RESERVE, PAGE_NOACCESS, ERROR_NOT_ENOUGH_MEMORY},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(VirtualAlloc(c.addr, c.size, c.type, c.protect), nullptr) << c.size << " " << c.type;
        EXPECT_EQ(GetLastError(), c.error) << c.size << " " << c.type;
    }
    SetLastError(0);
    EXPECT_FALSE(VirtualFree(&local, 0, MEM_DECOMMIT));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
    // Decommit and release exclude each other. The last error still holds ERROR_INVALID_ADDRESS
    // from the call before, so the new code must come from this one.
    EXPECT_FALSE(VirtualFree(nullptr, 0, MEM_DECOMMIT | MEM_RELEASE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(VirtualMemory, SystemReportsPageSizeAndMemory) {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    EXPECT_EQ(si.dwPageSize, 4096u);
    EXPECT_EQ(si.dwAllocationGranularity, 65536u);
    EXPECT_GE(si.dwNumberOfProcessors, 1u);
    MEMORYSTATUS ms;
    GlobalMemoryStatus(&ms);
    // The structure is not initialised here, so the call itself must fill in the length.
    EXPECT_EQ(ms.dwLength, sizeof ms);
    EXPECT_GT(ms.dwTotalPhys, 0u);
    EXPECT_GE(ms.dwTotalPageFile, ms.dwTotalPhys);
    EXPECT_LE(ms.dwAvailVirtual, ms.dwTotalVirtual);
    EXPECT_LE(ms.dwMemoryLoad, 100u);
}

// ---------------------------------------------------------------------------
// Global memory

TEST(GlobalMemory, MovableBlockKeepsContentsWhenItMoves) {
    struct Case {
        SIZE_T from, to;
    };
    // Covers growing, shrinking and an unchanged size, with small and large blocks at both ends.
    const Case cases[] = {{16, 4096}, {100, 100}, {5000, 10}, {1, 70000}, {70000, 3}};
    for (const Case& c : cases) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, c.from);
        ASSERT_NE(h, 0u);
        BYTE* p = static_cast<BYTE*>(GlobalLock(h));
        ASSERT_NE(p, nullptr);
        Fill(p, c.from, 3);
        // FALSE here means that the lock count has reached 0, not that the call failed;
        // ERROR_SUCCESS tells the two apart.
        EXPECT_FALSE(GlobalUnlock(h));
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

        ASSERT_EQ(GlobalReAlloc(h, c.to, GMEM_MOVEABLE), h) << c.from << "->" << c.to;
        EXPECT_EQ(GlobalSize(h), c.to);
        BYTE* q = static_cast<BYTE*>(GlobalLock(h));
        ASSERT_NE(q, nullptr);
        // Holds for the 100 to 100 row too: even a resize to the same size gives a new address, so
        // a pointer kept from before the resize is caught.
        EXPECT_NE(q, p) << "an unlocked movable block moves";
        EXPECT_EQ(GlobalHandle(q), h);
        EXPECT_EQ(GlobalHandle(p), 0u) << "the old address is no block any more";
        // Only the smaller of the two sizes is defined: 10 bytes for 5000 to 10, and 1 byte for 1
        // to 70000.
        EXPECT_TRUE(Holds(q, c.from < c.to ? c.from : c.to, 3));
        GlobalUnlock(h);
        EXPECT_EQ(GlobalFree(h), 0u);
    }
}

TEST(GlobalMemory, ZeroInitOnAllocAndGrowth) {
    HGLOBAL h = GlobalAlloc(GHND, 300);
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllZero(p, 300));
    // Nonzero bytes show that the zeroing flag clears only the 4700 added bytes and leaves the
    // first 300 alone.
    std::memset(p, 0xAB, 300);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 5000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    p = static_cast<BYTE*>(GlobalLock(h));
    for (int i = 0; i < 300; ++i) ASSERT_EQ(p[i], 0xAB);
    EXPECT_TRUE(AllZero(p + 300, 4700));
    GlobalUnlock(h);
    GlobalFree(h);

    HGLOBAL f = GlobalAlloc(GPTR, 64);
    BYTE* fp = static_cast<BYTE*>(GlobalLock(f));
    ASSERT_NE(fp, nullptr);
    EXPECT_TRUE(AllZero(fp, 64));
    GlobalFree(f);
}

TEST(GlobalMemory, LockCountsAndFlags) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 32);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(GlobalFlags(h), GMEM_DISCARDABLE);
    void* p = GlobalLock(h);
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 3u);
    EXPECT_EQ(GlobalHandle(p), h);
    // Three locks need three unlocks: the first two return TRUE because locks remain, the third
    // returns FALSE with the last error cleared from 99 to ERROR_SUCCESS.
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_TRUE(GlobalUnlock(h));
    SetLastError(99);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
    // One unlock too many also returns FALSE, so only the last error sets it apart from the final
    // valid unlock.
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

    // A fixed block's lock count stays 0 and its address is stable.
    HGLOBAL f = GlobalAlloc(GMEM_FIXED, 10);
    void* fp = GlobalLock(f);
    EXPECT_EQ(GlobalLock(f), fp);
    EXPECT_EQ(GlobalFlags(f), 0u);
    EXPECT_EQ(GlobalHandle(fp), f);
    GlobalFree(f);
    GlobalFree(h);
}

TEST(GlobalMemory, LockAtLeastLocksOnlyABlockOfTheSize) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 32);
    ASSERT_NE(h, 0u);
    void* p = GlobalLockAtLeast(h, 32);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GlobalLockAtLeast(h, 0), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    // A block too small is refused whole: not locked, the last error untouched.
    SetLastError(99);
    EXPECT_EQ(GlobalLockAtLeast(h, 33), nullptr);
    EXPECT_EQ(GetLastError(), 99u);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    // Both locks must go before the discard, which fails on a locked block.
    GlobalUnlock(h);
    GlobalUnlock(h);
    // A discarded block holds no bytes; a stale handle fails as GlobalLock does.
    ASSERT_EQ(GlobalDiscard(h), h);
    EXPECT_EQ(GlobalLockAtLeast(h, 1), nullptr);
    GlobalFree(h);
    // Size 0 asks for nothing, yet the freed handle is still refused, and this time the last error
    // is set.
    EXPECT_EQ(GlobalLockAtLeast(h, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(GlobalMemory, LockedOrFixedBlocksResizeOnlyInPlaceUnlessMovableIsAsked) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 100);
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    Fill(p, 100, 1);
    // Locked: shrinking stays in place, growing past the block fails and keeps it whole.
    EXPECT_EQ(GlobalReAlloc(h, 50, 0), h);
    // This second lock only reads the address; the unlock after it brings the count back to 1, so
    // the block is still locked when the growth is tried.
    EXPECT_EQ(GlobalLock(h), p);
    GlobalUnlock(h);
    SetLastError(0);
    EXPECT_EQ(GlobalReAlloc(h, 100000, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(GlobalSize(h), 50u);
    EXPECT_TRUE(Holds(p, 50, 1));
    // Discarding a locked block fails.
    EXPECT_EQ(GlobalDiscard(h), 0u);
    GlobalUnlock(h);
    GlobalFree(h);

    HGLOBAL f = GlobalAlloc(GMEM_FIXED, 100);
    BYTE* fp = static_cast<BYTE*>(GlobalLock(f));
    Fill(fp, 100, 2);
    EXPECT_EQ(GlobalReAlloc(f, 100000, 0), 0u);
    // GMEM_MOVEABLE here permits this one move and does not make the block movable. The handle
    // stays, but the old address must be fetched anew.
    ASSERT_EQ(GlobalReAlloc(f, 100000, GMEM_MOVEABLE), f);
    BYTE* moved = static_cast<BYTE*>(GlobalLock(f));
    EXPECT_TRUE(Holds(moved, 100, 2));
    EXPECT_EQ(GlobalFlags(f), 0u);  // still fixed
    GlobalFree(f);
}

TEST(GlobalMemory, DiscardAndModify) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 40);
    // With GMEM_MODIFY the call changes the flags and ignores the size, so the 0 does not discard
    // the block.
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY | GMEM_MOVEABLE | GMEM_DISCARDABLE), h);
    EXPECT_EQ(GlobalFlags(h), GMEM_DISCARDABLE);
    // Discarding drops the bytes but keeps the handle valid, which lets the later reallocation
    // revive it.
    EXPECT_EQ(GlobalDiscard(h), h);
    EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, GMEM_DISCARDED);
    EXPECT_EQ(GlobalSize(h), 0u);
    SetLastError(0);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_DISCARDED);
    // A discarded block comes back with a reallocation.
    ASSERT_EQ(GlobalReAlloc(h, 8, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, 0u);
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllZero(p, 8));
    GlobalUnlock(h);
    GlobalFree(h);

    // A movable block of size 0 starts discarded.
    HGLOBAL z = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(z, 0u);
    EXPECT_EQ(GlobalFlags(z) & GMEM_DISCARDED, GMEM_DISCARDED);
    EXPECT_EQ(GlobalLock(z), nullptr);
    GlobalFree(z);
    // A fixed block of size 0 has an address of its own.
    HGLOBAL fz = GlobalAlloc(GMEM_FIXED, 0);
    EXPECT_NE(GlobalLock(fz), nullptr);
    GlobalFree(fz);
}

TEST(GlobalMemory, BadHandlesGiveErrorsNotCrashes) {
    HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_EQ(GlobalFree(freed), 0u);
    HandleTable<int> files(HandleKind::File);
    // A live handle of another kind: the global calls must check the kind, not just whether the
    // handle exists.
    HANDLE foreign = files.Add(1);
    for (HGLOBAL bad : {freed, foreign, static_cast<HGLOBAL>(0x1234), INVALID_HANDLE_VALUE}) {
        SetLastError(0);
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(GlobalUnlock(bad));
        EXPECT_EQ(GlobalSize(bad), 0u);
        EXPECT_EQ(GlobalFlags(bad), GMEM_INVALID_HANDLE);
        EXPECT_EQ(GlobalReAlloc(bad, 16, GMEM_MOVEABLE), 0u);
        SetLastError(0);
        // GlobalFree hands back the handle on failure and 0 on success.
        EXPECT_EQ(GlobalFree(bad), bad);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    int local = 0;
    EXPECT_EQ(GlobalHandle(&local), 0u);
    EXPECT_EQ(GlobalHandle(nullptr), 0u);
    // Freeing the null handle gives 0, the same answer as a successful free.
    EXPECT_EQ(GlobalFree(0), 0u);
}

TEST(GlobalMemory, LocalFormsAreTheGlobalOnes) {
    HLOCAL h = LocalAlloc(LHND, 12);
    BYTE* p = static_cast<BYTE*>(LocalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllZero(p, 12));
    EXPECT_EQ(LocalHandle(p), h);
    EXPECT_EQ(LocalSize(h), 12u);
    EXPECT_EQ(LocalFlags(h) & GMEM_LOCKCOUNT, 1u);
    // Takes the count from 1 to 0, so the block is unlocked and free to move in the reallocation.
    EXPECT_FALSE(LocalUnlock(h));
    EXPECT_EQ(LocalReAlloc(h, 24, LMEM_MOVEABLE), h);
    EXPECT_EQ(LocalSize(h), 24u);
    EXPECT_EQ(LocalFree(h), 0u);
}

}  // namespace
