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

// One recorded table (made by PLEXA_SERVICE_TABLE), recorded while it lives.
// One class for every table type, so that the program's end runs one
// function for all of them rather than one per type spread over its code.
struct ServiceTableRecord {
    ServiceTableEntry entry;
    ServiceTableRecord(const char* name, const void* (*current)(), size_t slots) : entry{name, current, slots, nullptr} {
        AddServiceTable(&entry);
    }
    ~ServiceTableRecord() { RemoveServiceTable(&entry); }
};

// The slots of a table type, which holds only functions.
template <class Type>
constexpr size_t ServiceSlotsOf() {
    static_assert(sizeof(Type) % sizeof(void (*)()) == 0, "a table holds only functions");
    return sizeof(Type) / sizeof(void (*)());
}

// Records a table of type Type whose registered pointer is kept in the
// variable (a `const Type*` at namespace scope of the same file).
#define PLEXA_SERVICE_TABLE(Type, variable)                                             \
    static const ServiceTableRecord kServiceTableOf##Type(                                \
        #Type, []() -> const void* { return static_cast<const void*>(variable); }, \
        ServiceSlotsOf<Type>())
