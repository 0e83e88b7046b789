#include "platform/kernel/handles.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

#include "platform/kernel/last_error.h"
#include "platform/kernel/typed_handles.h"

namespace {

// The address table is read for every heap block the core reaches, so its
// reads take no lock: a slot is one 64-bit word holding, at once, whether it
// is live (bit 63), its generation (bits 57-62), the kind of what it names
// (bits 49-56) and its address (bits 0-48, as much as a user-space address
// has), read in one atomic load. Writers hold the lock; the chunks never
// move. Slot indexes are given out as every handle table's are.
constexpr DWORD kChunkCount = (kHandleMaxSlots >> kHandleChunkBits) + 1;
constexpr DWORD kGenerationMask = (1u << kHandleGenerationBits) - 1;
constexpr unsigned kGenerationShift = 57;
constexpr unsigned kKindShift = 49;
constexpr uint64_t kSlotLive = uint64_t{1} << 63;
constexpr uint64_t kSlotAddress = (uint64_t{1} << kKindShift) - 1;

inline uint64_t SlotWord(bool live, DWORD generation, BYTE kind, void* address) {
    return (live ? kSlotLive : 0) | (uint64_t{generation & kGenerationMask} << kGenerationShift) |
           (uint64_t{kind} << kKindShift) | (reinterpret_cast<uintptr_t>(address) & kSlotAddress);
}
constexpr DWORD SlotGeneration(uint64_t word) { return static_cast<DWORD>(word >> kGenerationShift) & kGenerationMask; }
constexpr BYTE SlotKind(uint64_t word) { return static_cast<BYTE>(word >> kKindShift); }
void* SlotAddress(uint64_t word) { return reinterpret_cast<void*>(static_cast<uintptr_t>(word & kSlotAddress)); }

// Under a leak checker a slot also keeps its live address as it stands, so
// that a block whose only reference is its handle is not reported lost.
#if defined(__SANITIZE_ADDRESS__)
#define PLEXA_ADDRESS_SLOT_POINTER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLEXA_ADDRESS_SLOT_POINTER 1
#endif
#endif

struct AddressChunk {
    // The reference count beside the word, so that making a handle writes
    // one cache line.
    struct Slot {
        std::atomic<uint64_t> word;  // what the readers load
        DWORD refs;                  // guarded by the lock
#ifdef PLEXA_ADDRESS_SLOT_POINTER
        void* address;  // the live address (null when none)
#endif
    };
    Slot slots[kHandleChunkSize];
};

// A slot: its chunk and its place in it.
struct AddressSlot {
    AddressChunk* chunk;
    DWORD at;
    uint64_t Word() const { return chunk->slots[at].word.load(std::memory_order_acquire); }
    void SetWord(uint64_t w) const {
        chunk->slots[at].word.store(w, std::memory_order_release);
#ifdef PLEXA_ADDRESS_SLOT_POINTER
        chunk->slots[at].address = (w & kSlotLive) ? SlotAddress(w) : nullptr;
#endif
    }
    DWORD& Refs() const { return chunk->slots[at].refs; }
};

// Handles by address: open addressing with linear probing and backward-shift
// deletion, so a lookup touches one or two cache lines and a removal leaves
// no tombstones. A cell is 8 bytes, the handle and the low 32 bits of its
// address (the home comes from those bits alone), so that twice as many
// cells share a cache line; a cell whose bits match is confirmed by its
// slot's full address. Guarded by the table's lock.
class AddressIndex {
    struct Cell {
        uint32_t low;     // the address's low 32 bits
        uint32_t handle;  // 0: the cell is empty
    };

public:
    // The address's cell, or the empty cell where it would go; null without
    // memory. Makes room for one more first. addressOf(handle) gives a live
    // handle's full address.
    template <typename AddressOf>
    Cell* Lookup(void* address, AddressOf addressOf) {
        if ((count_ + 1) * 4 > capacity_ * 3 && !Grow()) return nullptr;
        const uint32_t low = Low(address);
        size_t i = Home(low);
        while (cells_[i].handle && (cells_[i].low != low || addressOf(cells_[i].handle) != address)) i = (i + 1) & mask_;
        return &cells_[i];
    }
    // Fills the empty cell Lookup gave.
    void Fill(Cell* cell, void* address, DWORD handle) {
        *cell = {Low(address), handle};
        ++count_;
    }
    // Takes out the handle's cell, found from its address.
    void Erase(void* address, DWORD handle) {
        if (!count_) return;
        size_t i = Home(Low(address));
        while (cells_[i].handle != handle) {
            if (!cells_[i].handle) return;
            i = (i + 1) & mask_;
        }
        // Pull later cells of the run back over the gap where their home allows.
        for (size_t j = (i + 1) & mask_; cells_[j].handle; j = (j + 1) & mask_) {
            size_t home = Home(cells_[j].low);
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
    static uint32_t Low(void* address) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address)); }
    size_t Home(uint32_t a) const {
        // The 4 KB page of the address by Fibonacci hashing, and its 32-byte
        // group within the page as the distance from there: blocks made one
        // after another in a page take neighbouring cells, a page's cells
        // spanning 16 cache lines (a new block's cell is most often in a
        // line just used), blocks of one page share a home only within 32
        // bytes, and pages at regular strides (which an address taken as it
        // stands would pile into long runs that every probe must walk)
        // scatter.
        const uint64_t page = (a >> 12) * 0x9E3779B97F4A7C15ull >> shift_;
        return static_cast<size_t>((page + ((a >> 5) & 0x7F)) & mask_);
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
        // The cells are distinct: each goes to the first empty cell from its home.
        for (size_t i = 0; i < oldCapacity; ++i) {
            if (!old[i].handle) continue;
            size_t j = Home(old[i].low);
            while (cells_[j].handle) j = (j + 1) & mask_;
            cells_[j] = old[i];
        }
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
    HandleSlotIndexes indexes;  // a freed index waits with its slot's generation above it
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

    // The address of a live handle, else null; only with the lock held.
    void* AddressOf(DWORD handle) const {
        AddressSlot s = LiveSlot(handle);
        return s.chunk ? SlotAddress(s.Word()) : nullptr;
    }

    // A new handle for the address; 0 when the table is full or the address
    // cannot be held. A freed index waits with the generation its slot took
    // (see Remove), so that the slot, seldom in the cache by then, is only
    // written; an index never given out has generation 0.
    DWORD Add(void* address, BYTE kind) {
        if (reinterpret_cast<uintptr_t>(address) & ~kSlotAddress) return 0;
        bool fresh;
        const DWORD taken = indexes.Take(&fresh);
        if (!taken) return 0;
        const DWORD index = HandleIndexOf(taken);
        const DWORD generation = HandleGenerationOf(taken);
        std::atomic<AddressChunk*>& chunk = g_addressChunks[index >> kHandleChunkBits];
        if (fresh && !chunk.load(std::memory_order_relaxed))
            chunk.store(new (std::nothrow) AddressChunk(), std::memory_order_release);
        AddressSlot s = SlotAt(index);
        if (!s.chunk) {  // the chunk could not be made
            indexes.Give(taken);
            return 0;
        }
        s.Refs() = 1;
        s.SetWord(SlotWord(true, generation, kind, address));
        return MakeHandle(HandleKind::Address32, index, generation);
    }

    void Remove(AddressSlot s, DWORD handle) {
        const DWORD generation = (HandleGenerationOf(handle) + 1) & kGenerationMask;
        s.SetWord(SlotWord(false, generation, 0, nullptr));
        indexes.Give(HandleIndexOf(handle) | generation << kHandleIndexBits);
    }
};

AddressTable& Addresses() {
    static AddressTable* t = new AddressTable;  // lives to process exit
    return *t;
}

}  // namespace

DWORD AddressToHandle32(void* address) { return AddressToTypedHandle32(address, AddressKind::Untyped); }

DWORD AddressToTypedHandle32(void* address, AddressKind kind) {
    if (!address) return 0;
    AddressTable& t = Addresses();
    std::lock_guard<HandleLock> hold(t.lock);
    auto* cell = t.byAddress.Lookup(address, [&t](DWORD h) { return t.AddressOf(h); });
    if (!cell) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (cell->handle) {
        AddressSlot s = t.LiveSlot(cell->handle);
        if (SlotKind(s.Word()) != static_cast<BYTE>(kind)) {  // one address is one kind of thing
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        ++s.Refs();
        return cell->handle;
    }
    DWORD h = t.Add(address, static_cast<BYTE>(kind));
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    t.byAddress.Fill(cell, address, h);
    return h;
}

void* Handle32ToAddress(DWORD handle) { return TypedHandle32ToAddress(handle, AddressKind::Untyped); }

void* TypedHandle32ToAddress(DWORD handle, AddressKind kind) {
    if (!handle) return nullptr;
    DWORD index = HandleIndexOf(handle);
    if (HandleKindOf(handle) == HandleKind::Address32 && index != 0) {
        if (AddressChunk* chunk = g_addressChunks[index >> kHandleChunkBits].load(std::memory_order_acquire)) {
            const uint64_t w = chunk->slots[index & (kHandleChunkSize - 1)].word.load(std::memory_order_acquire);
            if ((w & kSlotLive) && SlotGeneration(w) == HandleGenerationOf(handle) &&
                SlotKind(w) == static_cast<BYTE>(kind))
                return SlotAddress(w);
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
        t.byAddress.Erase(SlotAddress(s.Word()), handle);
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
    const auto addressOf = [&t](DWORD h) { return t.AddressOf(h); };
    auto* cell = t.byAddress.Lookup(address, addressOf);
    if (!cell || cell->handle) return FALSE;
    t.byAddress.Erase(old, handle);
    cell = t.byAddress.Lookup(address, addressOf);
    t.byAddress.Fill(cell, address, handle);
    s.SetWord(SlotWord(true, SlotGeneration(s.Word()), SlotKind(s.Word()), address));
    return TRUE;
}
