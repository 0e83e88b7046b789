// The tables of functions through which a subsystem reaches one built after
// it. Each table records itself here where it is declared, with its name and
// its number of slots, so that what start-up leaves empty can be listed.
#pragma once

#include <cstddef>

struct ServiceTableEntry {
    const char* name;
    const void* (*current)();  // the registered table, null when none
    size_t slots;               // function pointers in the table
    ServiceTableEntry* next;
};

// Adds the entry to the list (at static initialisation); removes it again.
void AddServiceTable(ServiceTableEntry* entry);
void RemoveServiceTable(ServiceTableEntry* entry);
// The recorded tables, the last recorded first.
ServiceTableEntry* FirstServiceTable();
// Whether slot i of the registered table holds a function.
bool IsServiceSlotFilled(const ServiceTableEntry& entry, size_t slot);

// Records a table of type Type whose registered pointer is kept in the
// variable (a `const Type*` at namespace scope of the same file).
template <class Type>
struct ServiceTableRecord {
    static_assert(sizeof(Type) % sizeof(void (*)()) == 0, "a table holds only functions");
    ServiceTableEntry entry;
    ServiceTableRecord(const char* name, const void* (*current)())
        : entry{name, current, sizeof(Type) / sizeof(void (*)()), nullptr} {
        AddServiceTable(&entry);
    }
    ~ServiceTableRecord() { RemoveServiceTable(&entry); }
};

#define PLEXA_SERVICE_TABLE(Type, variable)                                                  \
    static const ServiceTableRecord<Type> kServiceTableOf##Type(#Type, []() -> const void* { \
        return static_cast<const void*>(variable);                                           \
    })
