// The library heap: one reserved region of address space committed page by
// page, each page cut into 8-byte granules with its own address-ordered list
// of free runs. Blocks larger than a page, and requests the region cannot
// serve, come from system global memory. Every block comes back zero-filled.
//
// The basic operations take the block's size back from the caller; the
// counted family keeps it in a 32-bit word in front of the block. Failures
// return null and report nothing: callers report error 2.
#pragma once

#include <cstddef>

#include "platform/types.h"

// Basic operations: the caller keeps the size.
void* MemAlloc(size_t size);
void* MemAllocNear(size_t size, const void* hint);  // search starts at the hint's page
void MemFree(void* block, size_t size);
void MemFreeSized(void* block, size_t size);
void* AllocArray(size_t headerSize, size_t count, size_t elementSize);
void* ReallocArray(void* block, size_t headerSize, size_t elementSize, size_t oldCount, size_t newCount);
void FreeArray(void* block, size_t headerSize, size_t elementSize, size_t count);

// Counted operations: the 32-bit word just before the block holds the
// requested size plus 4. The block itself is 8-byte aligned.
void* MemAllocCounted(size_t size, const void* hint);
void* MemReallocCounted(void* block, size_t newSize);  // null: the old block is kept
void MemFreeCounted(void* block);                        // null is ignored
DWORD HeapBlockSize(const void* block);                  // the usable size (the word less 4)

// The allocation operators of the framework classes.
void* MemNew(size_t size);
void MemDelete(void* block);

// Forwards to the application layer's counted allocator, which counts live
// blocks; with no application layer registered it is MemAllocCounted.
void* AllocCountedTracked(size_t size);

// What the heap needs of the application shell, filled in at its start-up.
struct ShellAllocServices {
    void* (*AllocTracked)(size_t size);
};
// Registers the table (null: none). The table must outlive its use.
void RegisterShellAllocServices(const ShellAllocServices* services);

// ---------------------------------------------------------------------------
// The heap's own state and operations, for the heap's start-up and its tests.

// Page table entry. Uncommitted page: {page size, page size}; committed and
// full: {0, page size}; committed and empty: {page size, 0}.
struct HeapPageEntry {
    WORD largestRun;  // largest free run of the page, in bytes
    WORD firstRun;    // offset of the first free run, the page size when none
};
static_assert(sizeof(HeapPageEntry) == 4);

// Header written in the first 4 bytes of every free run.
struct HeapFreeRun {
    WORD size;  // bytes, a multiple of 8
    WORD next;  // offset of the next free run in the page, the page size when none
};
static_assert(sizeof(HeapFreeRun) == 4);

constexpr DWORD kHeapGranule = 8;

struct LibraryHeap {
    DWORD pageSize;        // the system page size; the largest block served from the region
    DWORD pageCount;       // pages reserved
    DWORD searchLimit;     // pages scanned by the allocator (page at the limit included)
    DWORD committedHigh;   // one more than the highest committed page
    DWORD peakHigh;        // the largest committed high-water seen
    DWORD rover;           // the page where the next search starts
    DWORD largeBlocks;     // blocks handed out from global memory (counted up only)
    DWORD keptPages;       // decommitted pages whose memory is not yet given back (HeapFlushDecommits)
    BYTE* regionStart;
    BYTE* regionEnd;
    HeapPageEntry* pageTable;  // pageCount entries
};

// The heap's state, its page table whole (entries not written yet, for pages
// never committed, are written first).
const LibraryHeap& GetLibraryHeap();

// Reserves a region of at most maxRegion bytes (retrying 32 pages smaller
// while above minRegion) and commits the page table. False leaves the heap
// empty: every request then goes to global memory. Any previous region is
// released first.
bool InitLibraryHeap(size_t maxRegion, size_t minRegion);
// Start-up: sizes the region from the system's memory and initialises it.
void StartLibraryHeap();
// Releases the region and the page table; the heap is empty afterwards.
void ReleaseLibraryHeap();

void* HeapAllocBlock(size_t size, const void* hint);
void* HeapReallocBlock(void* block, size_t newSize, size_t oldSize);
void HeapFreeBlock(void* block, size_t size);
void* HeapCarveBlock(DWORD page, DWORD size);
bool HeapCommitPage(DWORD page);
// The page's entry, the high-water mark, the search limit and the rover
// change at once; its memory goes back to the system with that of up to
// kHeapKeptPages - 1 others in one batch, and a page committed again before
// then is reused without a system call. Kept pages and pages in use never
// pass the most pages in use at once: a page new to the system gives one
// kept page back first where they would. Where its search would commit a
// page with no memory, the allocator takes the most recently kept page
// instead.
void HeapDecommitPage(DWORD page);
// Gives the memory of every decommitted page back to the system now.
void HeapFlushDecommits();
// The most recently kept page (the page count when none), and whether a page
// is kept.
DWORD HeapLastKeptPage();
bool HeapIsKeptPage(DWORD page);
constexpr DWORD kHeapKeptPages = 8192;
void HeapRecomputeLargestRun(DWORD page);
// Freed blocks of up to 256 bytes wait in a short list per size, given again
// last freed first (still zero-filled) before any page is searched; a page
// whose other blocks are all freed takes its listed blocks back at once.
// HeapReturnListedBlocks puts every listed block back among its page's free
// runs; HeapListedHead is the block a request of the size gets next from its
// list (null: none).
void HeapReturnListedBlocks();
const void* HeapListedHead(size_t size);
