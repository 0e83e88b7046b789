#include "platform/kernel/handles.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

#include "platform/kernel/last_error.h"

namespace {

// The address table is read for every heap block the core reaches, so its
// reads take no lock: a slot is one 64-bit word holding, at once, whether it
// is live (bit 63), its generation (bits 57-62) and its address (bits 0-56,
// as much as a user-space address has), read in one atomic load. Writers
// hold the lock; the chunks never move. Slot indexes are given out as every
// handle table's are.
constexpr DWORD kChunkCount = (kHandleMaxSlots >> kHandleChunkBits) + 1;
constexpr DWORD kGenerationMask = (1u << kHandleGenerationBits) - 1;
constexpr unsigned kGenerationShift = 57;
constexpr uint64_t kSlotLive = uint64_t{1} << 63;
constexpr uint64_t kSlotAddress = (uint64_t{1} << kGenerationShift) - 1;

inline uint64_t SlotWord(bool live, DWORD generation, void* address) {
    return (live ? kSlotLive : 0) | (uint64_t{generation & kGenerationMask} << kGenerationShift) |
           (reinterpret_cast<uintptr_t>(address) & kSlotAddress);
}
constexpr DWORD SlotGeneration(uint64_t word) { return static_cast<DWORD>(word >> kGenerationShift) & kGenerationMask; }
void* SlotAddress(uint64_t word) { return reinterpret_cast<void*>(static_cast<uintptr_t>(word & kSlotAddress)); }

struct AddressChunk {
    std::atomic<uint64_t> words[kHandleChunkSize];  // one a slot, packed for the readers
    DWORD refs[kHandleChunkSize];                   // guarded by the lock
};

// A slot: its chunk and its place in it.
struct AddressSlot {
    AddressChunk* chunk;
    DWORD at;
    uint64_t Word() const { return chunk->words[at].load(std::memory_order_acquire); }
    void SetWord(uint64_t w) const { chunk->words[at].store(w, std::memory_order_release); }
    DWORD& Refs() const { return chunk->refs[at]; }
};

// Handles by address: open addressing with linear probing and backward-shift
// deletion, so a lookup touches one or two cache lines and a removal leaves
// no tombstones. Guarded by the table's lock.
class AddressIndex {
    struct Cell {
        void* address;
        DWORD handle;
    };

public:
    // The cell of the address, or the empty cell where it would go (its
    // address null); null without memory. Makes room for one more first.
    Cell* Lookup(void* address) {
        if ((count_ + 1) * 4 > capacity_ * 3 && !Grow()) return nullptr;
        size_t i = Home(address);
        while (cells_[i].address && cells_[i].address != address) i = (i + 1) & mask_;
        return &cells_[i];
    }
    // Fills the empty cell Lookup gave.
    void Fill(Cell* cell, void* address, DWORD handle) {
        *cell = {address, handle};
        ++count_;
    }
    void Erase(void* address) {
        if (!count_) return;
        size_t i = Home(address);
        while (cells_[i].address != address) {
            if (!cells_[i].address) return;
            i = (i + 1) & mask_;
        }
        // Pull later cells of the run back over the gap where their home allows.
        for (size_t j = (i + 1) & mask_; cells_[j].address; j = (j + 1) & mask_) {
            size_t home = Home(cells_[j].address);
            bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
            if (movable) {
                cells_[i] = cells_[j];
                i = j;
            }
        }
        cells_[i] = {};
        --count_;
    }

private:
    size_t Home(void* address) const {
        // The 4 KB page of the address by Fibonacci hashing, and its 8-byte
        // granule within the page as the distance from there: blocks made
        // one after another in a page take neighbouring cells (sharing cache
        // lines of cells), blocks of one page never share a home, and pages
        // at regular strides (which an address taken as it stands would pile
        // into long runs that every probe must walk) scatter.
        const uint64_t a = reinterpret_cast<uintptr_t>(address);
        const uint64_t page = (a >> 12) * 0x9E3779B97F4A7C15ull >> shift_;
        return static_cast<size_t>((page + ((a >> 3) & 0x1FF)) & mask_);
    }
    bool Grow() {
        size_t capacity = capacity_ ? capacity_ * 2 : 1024;
        std::unique_ptr<Cell[]> old(cells_.release());
        size_t oldCapacity = capacity_;
        cells_.reset(new (std::nothrow) Cell[capacity]());
        if (!cells_) {
            cells_.reset(old.release());
            return false;
        }
        capacity_ = capacity;
        mask_ = capacity - 1;
        shift_ = 64;
        for (size_t c = capacity; c > 1; c >>= 1) --shift_;
        count_ = 0;
        for (size_t i = 0; i < oldCapacity; ++i)
            if (old[i].address) Fill(Lookup(old[i].address), old[i].address, old[i].handle);
        return true;
    }

    std::unique_ptr<Cell[]> cells_;
    size_t capacity_ = 0;
    size_t mask_ = 0;
    unsigned shift_ = 64;  // 64 - log2(capacity)
    size_t count_ = 0;
};

// The chunks of the address table, outside the table itself: zeros from the
// start (constant-initialised), so that a lookup needs no check that the
// table was made. A chunk is made once, under the table's lock, and kept.
constinit std::atomic<AddressChunk*> g_addressChunks[kChunkCount] = {};

struct AddressTable {
    HandleLock lock;  // guards every change, byAddress and the reference counts
    HandleSlotIndexes indexes;
    AddressIndex byAddress;

    // The slot of an index whose chunk exists (chunk null otherwise).
    AddressSlot SlotAt(DWORD index) const {
        AddressChunk* chunk = g_addressChunks[index >> kHandleChunkBits].load(std::memory_order_acquire);
        return {chunk, index & (kHandleChunkSize - 1)};
    }

    // The slot of a live handle (chunk null when it is not); only with the
    // lock held.
    AddressSlot LiveSlot(DWORD handle) const {
        if (HandleKindOf(handle) != HandleKind::Address32) return {};
        DWORD index = HandleIndexOf(handle);
        if (index == 0 || index >= indexes.End()) return {};
        AddressSlot s = SlotAt(index);
        if (!s.chunk) return {};
        const uint64_t w = s.Word();
        return (w & kSlotLive) && SlotGeneration(w) == HandleGenerationOf(handle) ? s : AddressSlot{};
    }

    // A new handle for the address; 0 when the table is full or the address
    // cannot be held.
    DWORD Add(void* address) {
        if (reinterpret_cast<uintptr_t>(address) & ~kSlotAddress) return 0;
        bool fresh;
        DWORD index = indexes.Take(&fresh);
        if (!index) return 0;
        std::atomic<AddressChunk*>& chunk = g_addressChunks[index >> kHandleChunkBits];
        if (fresh && !chunk.load(std::memory_order_relaxed))
            chunk.store(new (std::nothrow) AddressChunk(), std::memory_order_release);
        AddressSlot s = SlotAt(index);
        if (!s.chunk) {  // the chunk could not be made
            indexes.Give(index);
            return 0;
        }
        const DWORD generation = SlotGeneration(s.Word());
        s.Refs() = 1;
        s.SetWord(SlotWord(true, generation, address));
        return MakeHandle(HandleKind::Address32, index, generation);
    }

    void Remove(AddressSlot s, DWORD handle) {
        s.SetWord(SlotWord(false, HandleGenerationOf(handle) + 1, nullptr));
        indexes.Give(HandleIndexOf(handle));
    }
};

AddressTable& Addresses() {
    static AddressTable* t = new AddressTable;  // lives to process exit
    return *t;
}

}  // namespace

DWORD AddressToHandle32(void* address) {
    if (!address) return 0;
    AddressTable& t = Addresses();
    std::lock_guard<HandleLock> hold(t.lock);
    auto* cell = t.byAddress.Lookup(address);
    if (!cell) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (cell->address) {
        if (AddressSlot s = t.LiveSlot(cell->handle); s.chunk) {
            ++s.Refs();
            return cell->handle;
        }
    }
    DWORD h = t.Add(address);
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (cell->address) cell->handle = h;
    else t.byAddress.Fill(cell, address, h);
    return h;
}

void* Handle32ToAddress(DWORD handle) {
    if (!handle) return nullptr;
    DWORD index = HandleIndexOf(handle);
    if (HandleKindOf(handle) == HandleKind::Address32 && index != 0) {
        if (AddressChunk* chunk = g_addressChunks[index >> kHandleChunkBits].load(std::memory_order_acquire)) {
            const uint64_t w = chunk->words[index & (kHandleChunkSize - 1)].load(std::memory_order_acquire);
            if ((w & kSlotLive) && SlotGeneration(w) == HandleGenerationOf(handle)) return SlotAddress(w);
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

BOOL ReleaseHandle32(DWORD handle) {
    AddressTable& t = Addresses();
    std::lock_guard<HandleLock> hold(t.lock);
    AddressSlot s = t.LiveSlot(handle);
    if (!s.chunk) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--s.Refs() == 0) {
        t.byAddress.Erase(SlotAddress(s.Word()));
        t.Remove(s, handle);
    }
    return TRUE;
}

BOOL MoveHandle32(DWORD handle, void* address) {
    if (!address || (reinterpret_cast<uintptr_t>(address) & ~kSlotAddress)) return FALSE;
    AddressTable& t = Addresses();
    std::lock_guard<HandleLock> hold(t.lock);
    AddressSlot s = t.LiveSlot(handle);
    if (!s.chunk || s.Refs() != 1) return FALSE;
    void* old = SlotAddress(s.Word());
    if (old == address) return TRUE;
    // Room for the new cell first (the lookup may grow the index), then the
    // old cell out, then the new one in (the erase may have moved cells).
    auto* cell = t.byAddress.Lookup(address);
    if (!cell || cell->address) return FALSE;
    t.byAddress.Erase(old);
    cell = t.byAddress.Lookup(address);
    t.byAddress.Fill(cell, address, handle);
    s.SetWord(SlotWord(true, SlotGeneration(s.Word()), address));
    return TRUE;
}
