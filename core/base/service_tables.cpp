/*
 * Keeps an intrusive singly linked list of entries owned by their callers, so recording a table
 * allocates nothing and an entry must outlive its place in the list.
 */
#include "core/base/service_tables.h"

#include <cstring>

namespace {

ServiceTableEntry* g_first = nullptr;  // constant-initialised: safe before any record

}  // namespace

void AddServiceTable(ServiceTableEntry* entry) {
    entry->next = g_first;
    g_first = entry;
}

void RemoveServiceTable(ServiceTableEntry* entry) {
    // p is the link leading to an entry, so removing the head needs no special case.
    for (ServiceTableEntry** p = &g_first; *p; p = &(*p)->next)
        if (*p == entry) {
            *p = entry->next;
            return;
        }
}

ServiceTableEntry* FirstServiceTable() { return g_first; }

bool IsServiceSlotFilled(const ServiceTableEntry& entry, size_t slot) {
    const void* table = entry.current ? entry.current() : nullptr;
    if (!table || slot >= entry.slots) return false;
    void (*fn)() = nullptr;
    std::memcpy(&fn, static_cast<const char*>(table) + slot * sizeof fn, sizeof fn);
    return fn != nullptr;
}
