#include "platform/kernel/handles.h"

#include <atomic>
#include <unordered_map>

#include "platform/kernel/last_error.h"

namespace {

// The address table is read for every heap block the core reaches, so its
// reads take no lock: a slot's tag (generation, and kLive while it holds an
// address) is checked before and after its address is read. Writers hold the
// mutex; a slot's address changes only while the slot is not live, and the
// chunks never move. Slot indexes are given out as every handle table's are.
constexpr DWORD kChunkCount = (kHandleMaxSlots >> kHandleChunkBits) + 1;
constexpr DWORD kGenerationMask = (1u << kHandleGenerationBits) - 1;
constexpr DWORD kLive = 0x80000000u;

struct AddressSlot {
    std::atomic<DWORD> tag{0};
    std::atomic<void*> address{nullptr};
    DWORD refs = 0;  // guarded by the mutex
};

struct AddressTable {
    std::mutex mutex;  // guards every change, byAddress and the reference counts
    std::atomic<AddressSlot*> chunks[kChunkCount] = {};
    HandleSlotIndexes indexes;
    std::unordered_map<void*, DWORD> byAddress;

    AddressSlot* SlotAt(DWORD index) const {
        AddressSlot* chunk = chunks[index >> kHandleChunkBits].load(std::memory_order_acquire);
        return chunk ? &chunk[index & (kHandleChunkSize - 1)] : nullptr;
    }

    // The slot of a live handle; only with the mutex held.
    AddressSlot* LiveSlot(DWORD handle) const {
        if (HandleKindOf(handle) != HandleKind::Address32) return nullptr;
        DWORD index = HandleIndexOf(handle);
        if (index == 0 || index >= indexes.End()) return nullptr;
        AddressSlot* s = SlotAt(index);
        return s && s->tag.load(std::memory_order_relaxed) == (kLive | HandleGenerationOf(handle)) ? s : nullptr;
    }

    // A new handle for the address; 0 when the table is full.
    DWORD Add(void* address) {
        bool fresh;
        DWORD index = indexes.Take(&fresh);
        if (!index) return 0;
        std::atomic<AddressSlot*>& chunk = chunks[index >> kHandleChunkBits];
        if (fresh && !chunk.load(std::memory_order_relaxed))
            chunk.store(new AddressSlot[kHandleChunkSize], std::memory_order_release);
        AddressSlot* s = SlotAt(index);
        if (!s) {  // the chunk could not be made
            indexes.Give(index);
            return 0;
        }
        DWORD generation = s->tag.load(std::memory_order_relaxed) & kGenerationMask;
        s->address.store(address, std::memory_order_release);
        s->refs = 1;
        s->tag.store(kLive | generation, std::memory_order_release);
        return MakeHandle(HandleKind::Address32, index, generation);
    }

    void Remove(AddressSlot* s, DWORD handle) {
        DWORD generation = (HandleGenerationOf(handle) + 1) & kGenerationMask;
        s->tag.store(generation, std::memory_order_release);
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
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.byAddress.find(address);
    if (it != t.byAddress.end()) {
        if (AddressSlot* s = t.LiveSlot(it->second)) {
            ++s->refs;
            return it->second;
        }
    }
    DWORD h = t.Add(address);
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    t.byAddress[address] = h;
    return h;
}

void* Handle32ToAddress(DWORD handle) {
    if (!handle) return nullptr;
    DWORD index = HandleIndexOf(handle);
    if (HandleKindOf(handle) == HandleKind::Address32 && index != 0) {
        if (const AddressSlot* s = Addresses().SlotAt(index)) {
            DWORD want = kLive | HandleGenerationOf(handle);
            if (s->tag.load(std::memory_order_acquire) == want) {
                void* address = s->address.load(std::memory_order_acquire);
                if (s->tag.load(std::memory_order_acquire) == want) return address;
            }
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

BOOL ReleaseHandle32(DWORD handle) {
    AddressTable& t = Addresses();
    std::lock_guard<std::mutex> lock(t.mutex);
    AddressSlot* s = t.LiveSlot(handle);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--s->refs == 0) {
        t.byAddress.erase(s->address.load(std::memory_order_relaxed));
        t.Remove(s, handle);
    }
    return TRUE;
}
