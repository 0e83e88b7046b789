// Typed 32-bit handle tables.
//
// A handle is 32 bits: bit 31 is always clear (so a handle is never
// INVALID_HANDLE_VALUE nor a negative HFILE), bits 26-30 hold the handle's
// kind, bits 20-25 a generation count of its slot and bits 0-19 the slot
// index. Kind 0 is never used, so a valid handle is never 0 and never below
// 0x04000000 (it cannot be mistaken for an integer resource id or an atom).
// A table refuses handles of another kind and handles whose slot was freed
// (the generation no longer matches); freed slots are reused oldest first, so
// a stale handle stays detectable for as long as possible.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/types.h"

enum class HandleKind : uint8_t {
    None = 0,
    File = 1,
    FindFile = 2,
    GlobalMemory = 3,
    Module = 4,
    Resource = 5,
    Window = 6,
    Menu = 7,
    DeviceContext = 8,
    Pen = 9,
    Brush = 10,
    Font = 11,
    Bitmap = 12,
    Region = 13,
    Palette = 14,
    Icon = 15,
    Cursor = 16,
    Accelerator = 17,
    Hook = 18,
    RegistryKey = 19,
    MetaFile = 20,
    EnhMetaFile = 21,
    Mutex = 22,
    Event = 23,
    Process = 24,
    Thread = 25,
    Address32 = 26,
    FileMapping = 27,
    WindowPositions = 28,  // DeferWindowPos batches
    // 29-31 are free for later kinds.
};

constexpr unsigned kHandleIndexBits = 20;
constexpr unsigned kHandleGenerationBits = 6;
constexpr unsigned kHandleKindBits = 5;
constexpr DWORD kHandleMaxSlots = (1u << kHandleIndexBits) - 1;  // index 0 unused

constexpr HANDLE MakeHandle(HandleKind kind, DWORD index, DWORD generation) {
    return (static_cast<DWORD>(kind) << (kHandleIndexBits + kHandleGenerationBits)) |
           ((generation & ((1u << kHandleGenerationBits) - 1)) << kHandleIndexBits) |
           (index & ((1u << kHandleIndexBits) - 1));
}
constexpr HandleKind HandleKindOf(HANDLE h) {
    return (h >> 31) ? HandleKind::None
                     : static_cast<HandleKind>((h >> (kHandleIndexBits + kHandleGenerationBits)) &
                                               ((1u << kHandleKindBits) - 1));
}
constexpr DWORD HandleIndexOf(HANDLE h) { return h & ((1u << kHandleIndexBits) - 1); }
constexpr DWORD HandleGenerationOf(HANDLE h) {
    return (h >> kHandleIndexBits) & ((1u << kHandleGenerationBits) - 1);
}

// Slots live in chunks of this many that never move.
constexpr unsigned kHandleChunkBits = 10;
constexpr DWORD kHandleChunkSize = 1u << kHandleChunkBits;

// Gives out slot indexes: new ones in order from 1, freed ones oldest first
// once kReuseDelay others are free (or no new index is left), so a stale
// handle stays detectable for as long as possible. Not synchronised.
class HandleSlotIndexes {
public:
    static constexpr size_t kReuseDelay = 256;

    // A slot index, or 0 when every index is in use; *fresh is set when the
    // index was never given out before (its chunk may not exist yet).
    DWORD Take(bool* fresh) {
        *fresh = false;
        if (count_ && (count_ > kReuseDelay || next_ > kHandleMaxSlots)) {
            DWORD index = ring_[head_];
            head_ = (head_ + 1) & (ring_.size() - 1);
            --count_;
            return index;
        }
        if (next_ > kHandleMaxSlots) return 0;
        *fresh = true;
        return next_++;
    }
    void Give(DWORD index) {
        if (count_ == ring_.size()) Grow();
        ring_[(head_ + count_) & (ring_.size() - 1)] = index;
        ++count_;
    }
    // One past the highest index given out.
    DWORD End() const { return next_; }

private:
    // The freed indexes wait in a ring (a power of two long), oldest at head_.
    void Grow() {
        std::vector<DWORD> bigger(ring_.empty() ? 512 : ring_.size() * 2);
        for (size_t i = 0; i < count_; ++i) bigger[i] = ring_[(head_ + i) & (ring_.size() - 1)];
        ring_.swap(bigger);
        head_ = 0;
    }

    std::vector<DWORD> ring_;
    size_t head_ = 0;
    size_t count_ = 0;
    DWORD next_ = 1;
};

// The lock of the handle tables. Handles are made, found and released on the
// library's one thread, so the lock is all but always free: one atomic
// exchange takes it and a store gives it back, with none of a mutex's calls
// around them; another thread that wants it meanwhile waits its turn.
class HandleLock {
public:
    void lock() {
        while (held_.exchange(true, std::memory_order_acquire))
            while (held_.load(std::memory_order_relaxed)) {
            }
    }
    void unlock() { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

// One table per handle kind. Entries live in fixed chunks that never move, so
// a pointer from Find stays valid until that handle is removed. All member
// functions are thread-safe; what the caller does with the entry it found is
// the caller's to synchronise. Find takes no lock (it runs for every object
// a drawing selects): a slot's state word (live bit and generation) is
// published after its value and withdrawn before it, and Find reads the
// state on both sides of the value, so a slot that changes meanwhile is not
// taken for the handle's.
template <typename T>
class HandleTable {
public:
    explicit HandleTable(HandleKind kind) : kind_(kind) {}
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;
    ~HandleTable() {
        for (std::atomic<Slot*>& c : chunks_) {
            Slot* chunk = c.load(std::memory_order_relaxed);
            if (!chunk) continue;
            for (DWORD i = 0; i < kHandleChunkSize; ++i) delete chunk[i].value.load(std::memory_order_relaxed);
            delete[] chunk;
        }
    }

    HandleKind Kind() const { return kind_; }

    // A new handle for value; 0 when the table is full.
    HANDLE Add(T value) {
        std::lock_guard<HandleLock> lock(lock_);
        bool fresh;
        DWORD index = indexes_.Take(&fresh);
        if (!index) return 0;
        std::atomic<Slot*>& chunk = chunks_[index >> kHandleChunkBits];
        if (fresh && !chunk.load(std::memory_order_relaxed))
            chunk.store(new Slot[kHandleChunkSize], std::memory_order_release);
        Slot& s = SlotAt(index);
        const DWORD generation = s.state.load(std::memory_order_relaxed) & kGenerationMask;
        s.value.store(new T(std::move(value)), std::memory_order_release);
        s.state.store(kLive | generation, std::memory_order_release);
        ++count_;
        return MakeHandle(kind_, index, generation);
    }

    // The entry of a live handle of this table's kind, else null.
    T* Find(HANDLE h) const {
        if (HandleKindOf(h) != kind_) return nullptr;
        const DWORD index = HandleIndexOf(h);
        if (index == 0) return nullptr;
        const Slot* chunk = chunks_[index >> kHandleChunkBits].load(std::memory_order_acquire);
        if (!chunk) return nullptr;
        const Slot& s = chunk[index & (kHandleChunkSize - 1)];
        const DWORD want = kLive | HandleGenerationOf(h);
        if (s.state.load(std::memory_order_acquire) != want) return nullptr;
        T* value = s.value.load(std::memory_order_acquire);
        return s.state.load(std::memory_order_acquire) == want ? value : nullptr;
    }

    bool Contains(HANDLE h) const { return Find(h) != nullptr; }

    // Frees the handle; false when it is not a live handle of this table.
    // When out is given it receives the entry's value.
    bool Remove(HANDLE h, T* out = nullptr) {
        if (HandleKindOf(h) != kind_) return false;
        std::unique_ptr<T> gone;
        {
            std::lock_guard<HandleLock> lock(lock_);
            Slot* s = LiveSlot(h);
            if (!s) return false;
            s->state.store((HandleGenerationOf(h) + 1) & kGenerationMask, std::memory_order_release);
            gone.reset(s->value.exchange(nullptr, std::memory_order_acq_rel));
            indexes_.Give(HandleIndexOf(h));
            --count_;
        }
        if (out) *out = std::move(*gone);
        return true;
    }

    size_t Count() const {
        std::lock_guard<HandleLock> lock(lock_);
        return count_;
    }

    // Calls fn(handle, value&) for every live entry, in slot order. fn must not
    // add to or remove from this table.
    template <typename Fn>
    void ForEach(Fn fn) {
        std::lock_guard<HandleLock> lock(lock_);
        for (DWORD i = 1; i < indexes_.End(); ++i) {
            Slot& s = SlotAt(i);
            const DWORD state = s.state.load(std::memory_order_relaxed);
            if (state & kLive) fn(MakeHandle(kind_, i, state & kGenerationMask), *s.value.load(std::memory_order_relaxed));
        }
    }

private:
    static constexpr DWORD kLive = 0x80000000u;
    static constexpr DWORD kGenerationMask = (1u << kHandleGenerationBits) - 1;
    static constexpr DWORD kChunks = (kHandleMaxSlots >> kHandleChunkBits) + 1;

    struct Slot {
        std::atomic<T*> value{nullptr};
        std::atomic<DWORD> state{0};  // kLive | generation
    };

    // Only for an index already given out (its chunk exists).
    Slot& SlotAt(DWORD index) const {
        return chunks_[index >> kHandleChunkBits].load(std::memory_order_relaxed)[index & (kHandleChunkSize - 1)];
    }

    // With the lock held.
    Slot* LiveSlot(HANDLE h) const {
        DWORD index = HandleIndexOf(h);
        if (index == 0 || index >= indexes_.End()) return nullptr;
        Slot& s = SlotAt(index);
        return s.state.load(std::memory_order_relaxed) == (kLive | HandleGenerationOf(h)) ? &s : nullptr;
    }

    HandleKind kind_;
    mutable HandleLock lock_;
    std::atomic<Slot*> chunks_[kChunks] = {};
    HandleSlotIndexes indexes_;
    size_t count_ = 0;
};

// The core's table of addresses kept in 32-bit fields. The same address
// registered twice gets the same handle and a second reference; each
// AddressToHandle32 is paired with one ReleaseHandle32. A null address is the
// handle 0 and back. Handle32ToAddress takes no lock (it is on every path to
// a heap block); making and releasing handles do.
DWORD AddressToHandle32(void* address);
void* Handle32ToAddress(DWORD handle);  // null (ERROR_INVALID_HANDLE) for a stale or foreign handle
BOOL ReleaseHandle32(DWORD handle);     // FALSE (ERROR_INVALID_HANDLE) for a stale or foreign handle
// A block that moved keeps its handle: the live handle, held once, designates
// the new address from now on (what ReleaseHandle32 and AddressToHandle32
// would give, less a new handle). FALSE, changing nothing, when the handle is
// not live, is held more than once, or the new address already has a handle
// or is null.
BOOL MoveHandle32(DWORD handle, void* address);
