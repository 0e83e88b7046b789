#include "platform/kernel/handles.h"

#include <unordered_map>

#include "platform/kernel/last_error.h"

namespace {

struct AddressEntry {
    void* address = nullptr;
    DWORD refs = 0;
};

struct AddressTable {
    HandleTable<AddressEntry> table{HandleKind::Address32};
    std::mutex mutex;  // guards byAddress and the reference counts
    std::unordered_map<void*, DWORD> byAddress;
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
        if (AddressEntry* e = t.table.Find(it->second)) {
            ++e->refs;
            return it->second;
        }
    }
    HANDLE h = t.table.Add(AddressEntry{address, 1});
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    t.byAddress[address] = h;
    return h;
}

void* Handle32ToAddress(DWORD handle) {
    if (!handle) return nullptr;
    AddressTable& t = Addresses();
    std::lock_guard<std::mutex> lock(t.mutex);
    AddressEntry* e = t.table.Find(handle);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return e->address;
}

BOOL ReleaseHandle32(DWORD handle) {
    AddressTable& t = Addresses();
    std::lock_guard<std::mutex> lock(t.mutex);
    AddressEntry* e = t.table.Find(handle);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--e->refs == 0) {
        t.byAddress.erase(e->address);
        t.table.Remove(handle);
    }
    return TRUE;
}
