// Virtual memory (reserve, commit, decommit in 4096-byte pages) and global
// memory with movable handles and lock counts.
#pragma once

#include "platform/types.h"

// VirtualAlloc / VirtualFree
constexpr DWORD MEM_COMMIT = 0x1000;
constexpr DWORD MEM_RESERVE = 0x2000;
constexpr DWORD MEM_DECOMMIT = 0x4000;
constexpr DWORD MEM_RELEASE = 0x8000;
constexpr DWORD MEM_TOP_DOWN = 0x100000;  // accepted; placement is the system's
constexpr DWORD PAGE_NOACCESS = 0x01;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD kPageSize = 4096;
constexpr DWORD kAllocationGranularity = 65536;  // reservations start on this boundary when placed

// A reservation is whole pages of address space; committing makes pages
// usable, and a page that is committed anew (first time, or after a decommit)
// reads as zeros. Committing pages that are already committed keeps their
// contents. MEM_RELEASE takes the reservation's base address and size 0.

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
// Brings committed read-write pages into memory now, in one call, so that
// their first writes do not fault one page at a time; their contents stay as
// they are. FALSE when the system cannot: the pages then come in as they are
// first touched, as before.
BOOL VirtualPrefault(LPVOID address, SIZE_T size);

// GlobalAlloc family
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT GMEM_DISCARDED = 0x4000;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;

// A global block is named by a 32-bit HGLOBAL from the handle table, fixed or
// movable. GlobalLock gives its address (and counts the lock for a movable
// block). GlobalReAlloc of an unlocked movable block always moves its memory,
// so an address from an earlier lock is stale; a fixed or locked block moves
// only when GMEM_MOVEABLE is passed, otherwise it is resized in place or the
// call fails. GlobalReAlloc(mem, 0, GMEM_MOVEABLE) discards an unlocked
// movable block; a discarded block keeps its handle, locks to null and can be
// reallocated. GMEM_MODIFY changes only the flags (GMEM_MOVEABLE,
// GMEM_DISCARDABLE). Bad or stale handles fail with ERROR_INVALID_HANDLE.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
HGLOBAL GlobalFree(HGLOBAL mem);            // 0 on success, the handle on failure
LPVOID GlobalLock(HGLOBAL mem);
// GlobalLock of a block that holds at least minimum bytes, in one look-up;
// null, with nothing locked and the last error as it was, for a smaller one.
LPVOID GlobalLockAtLeast(HGLOBAL mem, SIZE_T minimum);
BOOL GlobalUnlock(HGLOBAL mem);             // FALSE once the lock count reaches 0 (last error 0; ERROR_NOT_LOCKED when it was 0)
SIZE_T GlobalSize(HGLOBAL mem);
UINT GlobalFlags(HGLOBAL mem);              // lock count in the low byte, GMEM_DISCARDABLE, GMEM_DISCARDED; GMEM_INVALID_HANDLE
HGLOBAL GlobalHandle(LPCVOID mem);          // the handle of a block's (locked) address; 0 for any other address
inline HGLOBAL GlobalDiscard(HGLOBAL mem) { return GlobalReAlloc(mem, 0, GMEM_MOVEABLE); }

// The local heap forms are the global ones on this platform.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalFree(HLOCAL mem);
LPVOID LocalLock(HLOCAL mem);
BOOL LocalUnlock(HLOCAL mem);
SIZE_T LocalSize(HLOCAL mem);
HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags);
UINT LocalFlags(HLOCAL mem);
HLOCAL LocalHandle(LPCVOID mem);
constexpr UINT LMEM_FIXED = GMEM_FIXED;
constexpr UINT LMEM_MOVEABLE = GMEM_MOVEABLE;
constexpr UINT LMEM_ZEROINIT = GMEM_ZEROINIT;
constexpr UINT LHND = GHND;
constexpr UINT LPTR = GPTR;

// The memory status and system information callers size their heaps by.
struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;  // percent of physical memory in use
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;  // physical memory plus swap
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;  // the period's 2 GB user address space
    SIZE_T dwAvailVirtual;
};
void GlobalMemoryStatus(MEMORYSTATUS* status);

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
void GetSystemInfo(SYSTEM_INFO* info);

// The process's heap keeps blocks of up to 256 MiB and up to 64 MiB of what
// is freed at its top, instead of mapping each large block afresh: a
// picture's decoded image, its bitmap and its metafile (tens of megabytes
// each) otherwise cost a page fault every 4 KiB at every import and paint.
// Called once at the program's start.
void KeepLargeBlocksInHeap();
