/*
 * Gives Windows-style memory calls on top of Linux. VirtualAlloc maps address space and records it
 * by base address in one process-wide table; commits, decommits and releases find their
 * reservation there under its mutex. The Global functions keep blocks from the C allocator behind
 * handles, with a second map from block address back to handle that every allocation, move,
 * discard and free must keep in step. Each of them takes the heap's lock for its whole look-up and
 * change, and the Local functions forward to them. The rest reports memory and processor figures
 * and tunes the allocator.
 */
#include "platform/kernel/memory.h"

#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/kernel/last_error.h"

// ---------------------------------------------------------------------------
// Virtual memory: each reservation is one anonymous PROT_NONE mapping with a
// map of which of its pages are committed.

namespace {

// size is a whole multiple of kPageSize, so committed holds exactly size / kPageSize flags, and
// flag i stands for the page at base + i * kPageSize.
struct Reservation {
    size_t size = 0;
    std::vector<bool> committed;  // one flag a page
};

struct VirtualSpace {
    std::mutex mutex;
    // Ordered, since RegionOf finds the reservation around an address by its neighbour in base
    // order.
    std::map<uintptr_t, Reservation> regions;  // by base address
};

VirtualSpace& Virtual() {
    static VirtualSpace* v = new VirtualSpace;  // lives to process exit
    return *v;
}

// The cast comes before the complement: inverting a 32-bit mask and then widening it would clear
// the upper half of a 64-bit address. 0x12345 gives 0x12000.
constexpr uintptr_t PageFloor(uintptr_t a) { return a & ~static_cast<uintptr_t>(kPageSize - 1); }
// 0x12001 gives 0x13000, while 0x12000 stays. The sum wraps for values within a page of the top,
// so callers bound their sizes first.
constexpr uintptr_t PageCeil(uintptr_t a) { return (a + kPageSize - 1) & ~static_cast<uintptr_t>(kPageSize - 1); }

// Matches the whole value, so a protection combined with any further flag is refused and *prot is
// left alone.
bool ProtectionOf(DWORD protect, int* prot) {
    switch (protect) {
        case PAGE_NOACCESS: *prot = PROT_NONE; return true;
        case PAGE_READONLY: *prot = PROT_READ; return true;
        case PAGE_READWRITE: *prot = PROT_READ | PROT_WRITE; return true;
        default: return false;
    }
}

// The reservation that holds [begin, end) wholly, else null. Caller holds the lock.
std::pair<const uintptr_t, Reservation>* RegionOf(VirtualSpace& v, uintptr_t begin, uintptr_t end) {
    // upper_bound gives the first base above begin, so the entry before it is the only one that
    // can hold begin. With bases 0x10000 and 0x40000, begin 0x12000 finds 0x40000 and steps back
    // to 0x10000.
    auto it = v.regions.upper_bound(begin);
    if (it == v.regions.begin()) return nullptr;
    --it;
    // end is exclusive and may equal the reservation's end. The last test turns away empty and
    // wrapped ranges.
    if (begin < it->first || end > it->first + it->second.size || end <= begin) return nullptr;
    return &*it;
}

}  // namespace

// Either makes a new reservation, committed at once if asked, or commits pages inside an existing
// one. The protection must be valid even for a plain reserve, whose pages start without access
// whatever it says.
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect) {
    DWORD type = allocationType & ~MEM_TOP_DOWN;
    int prot = 0;
    if (size == 0 || (type & ~(MEM_RESERVE | MEM_COMMIT)) != 0 || type == 0 || !ProtectionOf(protect, &prot)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    VirtualSpace& v = Virtual();
    uintptr_t addr = reinterpret_cast<uintptr_t>(address);

    // A commit without an address has no reservation to look in, so it makes its own.
    if ((type & MEM_RESERVE) || !address) {
        // Rounding the base down adds the part cut off to the length, so the caller's range stays
        // covered. Address 0x12345 with size 0x1000 gives base 0x10000 and length PageCeil(0x3345)
        // = 0x4000.
        uintptr_t base = addr & ~static_cast<uintptr_t>(kAllocationGranularity - 1);
        if (addr && size > SIZE_MAX - (addr - base) - kPageSize) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (!addr && size > SIZE_MAX - kPageSize) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        size_t length = PageCeil(addr ? (addr - base) + size : size);
        int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
        // Makes mmap fail where something is already mapped; plain MAP_FIXED would silently
        // replace it. A base of 0 leaves the placement to the system.
        if (base) flags |= MAP_FIXED_NOREPLACE;
        void* p = mmap(reinterpret_cast<void*>(base), length, (type & MEM_COMMIT) ? prot : PROT_NONE, flags, -1, 0);
        if (p == MAP_FAILED) {
            SetLastError(base ? ERROR_INVALID_ADDRESS : ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        if (base && reinterpret_cast<uintptr_t>(p) != base) {  // kernels that ignore the no-replace flag
            munmap(p, length);
            SetLastError(ERROR_INVALID_ADDRESS);
            return nullptr;
        }
        std::lock_guard<std::mutex> lock(v.mutex);
        Reservation& r = v.regions[reinterpret_cast<uintptr_t>(p)];
        r.size = length;
        r.committed.assign(length / kPageSize, (type & MEM_COMMIT) != 0);
        return p;
    }

    // Commit within an existing reservation.
    if (size > SIZE_MAX - addr - kPageSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Every page the range touches is committed: address 0x10FFF with size 2 covers 0x10000 to
    // 0x12000, two pages.
    uintptr_t begin = PageFloor(addr);
    uintptr_t end = PageCeil(addr + size);
    std::lock_guard<std::mutex> lock(v.mutex);
    auto* region = RegionOf(v, begin, end);
    if (!region) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return nullptr;
    }
    // Applies to the whole range, so committing again also changes the protection of pages already
    // committed. The flags are set only once this has succeeded.
    if (mprotect(reinterpret_cast<void*>(begin), end - begin, prot) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Pages committed anew were dropped with MADV_DONTNEED (or never touched),
    // so they read as zeros; pages already committed keep their bytes.
    size_t first = (begin - region->first) / kPageSize;
    for (size_t i = first; i < first + (end - begin) / kPageSize; ++i) region->second.committed[i] = true;
    // The page boundary, which may lie below the address passed in.
    return reinterpret_cast<LPVOID>(begin);
}

// freeType must be exactly MEM_RELEASE or MEM_DECOMMIT; the two combined are refused.
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType) {
    VirtualSpace& v = Virtual();
    uintptr_t addr = reinterpret_cast<uintptr_t>(address);
    std::lock_guard<std::mutex> lock(v.mutex);
    if (freeType == MEM_RELEASE) {
        auto it = v.regions.find(addr);
        if (size != 0 || it == v.regions.end()) {
            SetLastError(size != 0 ? ERROR_INVALID_PARAMETER : ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        // Unmapping and erasing happen under one lock. Otherwise another thread could be given the
        // same address and record it, and the erase would then drop its new entry.
        munmap(address, it->second.size);
        v.regions.erase(it);
        return TRUE;
    }
    if (freeType != MEM_DECOMMIT || !address) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uintptr_t begin = PageFloor(addr);
    // One byte is enough to find the reservation; the range's end can only be worked out once the
    // reservation's end is known.
    auto* region = RegionOf(v, begin, begin + 1);
    if (!region) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    uintptr_t regionEnd = region->first + region->second.size;
    // Size 0 decommits to the end of the reservation.
    uintptr_t end = size == 0 ? regionEnd : (size > regionEnd - addr ? regionEnd + 1 : PageCeil(addr + size));
    if (end > regionEnd) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    void* p = reinterpret_cast<void*>(begin);
    // Dropping the pages of a private anonymous mapping is what makes them read as zeros when
    // committed again; taking away access alone would keep their bytes.
    madvise(p, end - begin, MADV_DONTNEED);
    mprotect(p, end - begin, PROT_NONE);
    size_t first = (begin - region->first) / kPageSize;
    for (size_t i = first; i < first + (end - begin) / kPageSize; ++i) region->second.committed[i] = false;
    return TRUE;
}

// Does not consult the reservations or set the last error: the kernel itself refuses pages that
// are unmapped or not writable.
BOOL VirtualPrefault(LPVOID address, SIZE_T size) {
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older kernels refuse it
#endif
    const uintptr_t begin = PageFloor(reinterpret_cast<uintptr_t>(address));
    if (!address || size == 0 || size > SIZE_MAX - begin - kPageSize) return FALSE;
    const uintptr_t end = PageCeil(reinterpret_cast<uintptr_t>(address) + size);
    return madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0;
}

// ---------------------------------------------------------------------------
// Global memory.

namespace {

// data is null exactly when discarded is set, size never exceeds capacity, and a block with data
// has one entry in byAddress. The struct does not free data itself, so whoever drops a block must.
struct GlobalBlock {
    BYTE* data = nullptr;   // null when discarded
    SIZE_T size = 0;        // what GlobalSize answers
    SIZE_T capacity = 0;    // bytes behind data; growth in place up to this
    bool movable = false;
    bool discardable = false;
    bool discarded = false;
    bool shared = false;
    // Counted for movable blocks only.
    DWORD locks = 0;
};

struct GlobalHeap {
    // Guards every block and byAddress. Blocks are made, locked and freed on
    // the library's one thread, so the lock is all but always free: the
    // handle tables' lock, one atomic exchange, in place of a mutex's calls.
    HandleLock lock;
    HandleTable<GlobalBlock> table{HandleKind::GlobalMemory};
    // Holds start addresses only, so a pointer into the middle of a block finds nothing.
    std::unordered_map<const void*, HGLOBAL> byAddress;
};

GlobalHeap& Globals() {
    static GlobalHeap* g = new GlobalHeap;  // lives to process exit
    return *g;
}

// Slack rounds a block up to 8 bytes, so small growth in place succeeds as it did.
constexpr SIZE_T CapacityFor(SIZE_T bytes) { return bytes == 0 ? 8 : (bytes + 7) & ~static_cast<SIZE_T>(7); }

BYTE* NewStorage(SIZE_T bytes, bool zero) {
    // Keeps the rounding in CapacityFor from wrapping to a tiny size.
    if (bytes > (SIZE_MAX >> 1)) return nullptr;
    SIZE_T cap = CapacityFor(bytes);
    return static_cast<BYTE*>(zero ? std::calloc(1, cap) : std::malloc(cap));
}

// Caller holds the lock, and uses the result only while holding it.
GlobalBlock* FindBlock(GlobalHeap& g, HGLOBAL mem) {
    GlobalBlock* b = g.table.Find(mem);
    if (!b) SetLastError(ERROR_INVALID_HANDLE);
    return b;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    GlobalBlock b;
    b.movable = (flags & GMEM_MOVEABLE) != 0;
    b.discardable = b.movable && (flags & GMEM_DISCARDABLE) != 0;
    b.shared = (flags & GMEM_SHARE) != 0;
    if (b.movable && bytes == 0) {
        b.discarded = true;  // a movable block of size 0 starts discarded
    } else {
        b.data = NewStorage(bytes, (flags & GMEM_ZEROINIT) != 0);
        if (!b.data) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        b.size = bytes;
        b.capacity = CapacityFor(bytes);
    }
    GlobalHeap& g = Globals();
    std::lock_guard<HandleLock> lock(g.lock);
    // Kept aside because b is moved from in the next step, and the storage must still be freed if
    // no handle can be had.
    BYTE* data = b.data;
    HGLOBAL h = g.table.Add(std::move(b));
    if (!h) {
        std::free(data);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (data) g.byAddress[data] = h;
    return h;
}

// Changes flags, discards, resizes in place or moves, tried in that order. A failure leaves the
// block, its contents and its address as they were.
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
    GlobalHeap& g = Globals();
    std::lock_guard<HandleLock> lock(g.lock);
    GlobalBlock* b = FindBlock(g, mem);
    if (!b) return 0;

    if (flags & GMEM_MODIFY) {
        // A block can be made movable but never fixed again. Discardable is set afresh each time,
        // so leaving its flag out clears it.
        if (flags & GMEM_MOVEABLE) b->movable = true;
        b->discardable = b->movable && (flags & GMEM_DISCARDABLE) != 0;
        return mem;
    }

    if (bytes == 0 && b->movable && (flags & GMEM_MOVEABLE)) {
        if (b->locks) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        if (b->data) {
            // The address entry goes with the storage; left behind, it would let GlobalHandle
            // answer for memory the allocator may since have given to another block.
            g.byAddress.erase(b->data);
            std::free(b->data);
        }
        b->data = nullptr;
        b->size = b->capacity = 0;
        b->discarded = true;
        return mem;
    }

    bool zero = (flags & GMEM_ZEROINIT) != 0;
    bool mayMove = (b->movable && b->locks == 0) || (flags & GMEM_MOVEABLE);
    if (b->data && !mayMove) {
        // The limit is the capacity, not the size: a block made with 10 bytes has 16, so it can
        // grow to 16 but not to 17. Shrinking keeps the capacity, so the block can grow back.
        if (bytes > b->capacity) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        // Clears only the bytes gained, which may hold old contents after an earlier shrink.
        if (zero && bytes > b->size) std::memset(b->data + b->size, 0, bytes - b->size);
        b->size = bytes;
        return mem;
    }

    // Move: new storage, copy what fits, release the old. An unlocked movable
    // block always lands at a new address.
    BYTE* data = NewStorage(bytes, zero);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (b->data) {
        // The smaller of the two sizes. With GMEM_ZEROINIT the new storage was cleared first, so
        // the part beyond the copy stays zero.
        std::memcpy(data, b->data, bytes < b->size ? bytes : b->size);
        g.byAddress.erase(b->data);
        std::free(b->data);
    }
    // The lock count is left alone: a locked block moved with GMEM_MOVEABLE stays locked, but its
    // earlier address is gone.
    b->data = data;
    b->size = bytes;
    b->capacity = CapacityFor(bytes);
    b->discarded = false;
    g.byAddress[data] = mem;
    return mem;
}

// Lock counts are not looked at, so a locked block is freed too. A null handle counts as success.
HGLOBAL GlobalFree(HGLOBAL mem) {
    if (!mem) return 0;
    GlobalHeap& g = Globals();
    std::lock_guard<HandleLock> lock(g.lock);
    GlobalBlock b;
    if (!g.table.Remove(mem, &b)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return mem;
    }
    if (b.data) {
        g.byAddress.erase(b.data);
        std::free(b.data);
    }
    return 0;
}

LPVOID GlobalLock(HGLOBAL mem) { return GlobalLockAtLeast(mem, 0); }

LPVOID GlobalLockAtLeast(HGLOBAL mem, SIZE_T minimum) {
    GlobalHeap& g = Globals();
    std::lock_guard<HandleLock> lock(g.lock);
    GlobalBlock* b = FindBlock(g, mem);
    // A discarded block has size 0, so it fails here without an error if minimum is above 0, and
    // reports ERROR_DISCARDED below only if minimum is 0.
    if (!b || b->size < minimum) return nullptr;
    if (!b->data) {
        SetLastError(ERROR_DISCARDED);
        return nullptr;
    }
    if (b->movable) ++b->locks;
    return b->data;
}

// Returns TRUE only while locks remain: from 2 to 1 gives TRUE, from 1 to 0 gives FALSE with
// ERROR_SUCCESS. Callers tell that from a failure by the last error.
BOOL GlobalUnlock(HGLOBAL mem) {
    GlobalHeap& g = Globals();
    std::lock_guard<HandleLock> lock(g.lock);
    GlobalBlock* b = FindBlock(g, mem);
    if (!b) return FALSE;
    if (!b->movable) {
        SetLastError(ERROR_SUCCESS);  // a fixed block has no lock count
        return FALSE;
    }
    if (b->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--b->locks == 0) {
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    }
    return TRUE;
}

// 0 may mean a bad handle, a discarded block or an empty one; only the bad handle sets the last
// error.
SIZE_T GlobalSize(HGLOBAL mem) {
    GlobalHeap& g = Globals();
    std::lock_guard<HandleLock> lock(g.lock);
    GlobalBlock* b = FindBlock(g, mem);
    return b ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL mem) {
    GlobalHeap& g = Globals();
    std::lock_guard<HandleLock> lock(g.lock);
    GlobalBlock* b = FindBlock(g, mem);
    if (!b) return GMEM_INVALID_HANDLE;
    // Capped at 255 so that a high count cannot spill into the flag bits: 256 would read as
    // GMEM_DISCARDABLE.
    UINT flags = b->locks > GMEM_LOCKCOUNT ? GMEM_LOCKCOUNT : b->locks;
    if (b->discardable) flags |= GMEM_DISCARDABLE;
    if (b->discarded) flags |= GMEM_DISCARDED;
    if (b->shared) flags |= GMEM_SHARE;
    return flags;
}

HGLOBAL GlobalHandle(LPCVOID mem) {
    GlobalHeap& g = Globals();
    std::lock_guard<HandleLock> lock(g.lock);
    auto it = mem ? g.byAddress.find(mem) : g.byAddress.end();
    if (it == g.byAddress.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return it->second;
}

// Local and global handles come from the same table, so either family accepts the other's.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags, bytes); }
HLOCAL LocalFree(HLOCAL mem) { return GlobalFree(mem); }
LPVOID LocalLock(HLOCAL mem) { return GlobalLock(mem); }
BOOL LocalUnlock(HLOCAL mem) { return GlobalUnlock(mem); }
SIZE_T LocalSize(HLOCAL mem) { return GlobalSize(mem); }
HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) { return GlobalReAlloc(mem, bytes, flags); }
UINT LocalFlags(HLOCAL mem) { return GlobalFlags(mem); }
HLOCAL LocalHandle(LPCVOID mem) { return GlobalHandle(mem); }

// ---------------------------------------------------------------------------
// Memory status and system information.

void GlobalMemoryStatus(MEMORYSTATUS* status) {
    if (!status) return;
    struct sysinfo si {};
    sysinfo(&si);
    // sysinfo counts in units of mem_unit bytes. The struct starts zeroed, so if the call fails
    // the physical and swap figures come out as 0.
    SIZE_T unit = si.mem_unit ? si.mem_unit : 1;
    std::memset(status, 0, sizeof *status);
    status->dwLength = sizeof *status;
    status->dwTotalPhys = static_cast<SIZE_T>(si.totalram) * unit;
    status->dwAvailPhys = static_cast<SIZE_T>(si.freeram + si.bufferram) * unit;
    status->dwTotalPageFile = static_cast<SIZE_T>(si.totalram + si.totalswap) * unit;
    status->dwAvailPageFile = static_cast<SIZE_T>(si.freeram + si.bufferram + si.freeswap) * unit;
    status->dwTotalVirtual = 0x7FFE0000;
    status->dwAvailVirtual = 0x7FFE0000;
    if (status->dwTotalPhys)
        status->dwMemoryLoad =
            static_cast<DWORD>(100 - (status->dwAvailPhys * 100) / status->dwTotalPhys);
}

void GetSystemInfo(SYSTEM_INFO* info) {
    if (!info) return;
    std::memset(info, 0, sizeof *info);
    info->wProcessorArchitecture = 0;  // the period's Intel architecture
    info->dwPageSize = kPageSize;
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x10000));
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x7FFEFFFF));
    // The processors this process may run on: one call, where counting the
    // system's online processors reads a file (the heap asks at every start).
    cpu_set_t cpus;
    long n = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : sysconf(_SC_NPROCESSORS_ONLN);
    // At least 1, so that callers can divide by it or size tables with it.
    info->dwNumberOfProcessors = n > 0 ? static_cast<DWORD>(n) : 1;
    // 4 processors give 0xF. From 32 up the mask is written out, since shifting a 32-bit value by
    // 32 is undefined.
    info->dwActiveProcessorMask =
        info->dwNumberOfProcessors >= 32 ? 0xFFFFFFFFu : ((1u << info->dwNumberOfProcessors) - 1);
    info->dwProcessorType = 586;
    info->dwAllocationGranularity = kAllocationGranularity;
    info->wProcessorLevel = 5;
}

void KeepLargeBlocksInHeap() {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    // Setting a threshold by hand also stops glibc from adjusting its thresholds itself as large
    // blocks are freed.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}
