// Class-info records and interface maps of the component framework.
//
// Every framework class is described by one static ClassInfoRecord. Its
// interface map is a generated function that answers the class's own entries
// one by one; the first object initialisation builds, per class, the kept
// InterfaceMapEntry table (own entries, then the bases' entries, then a zero
// terminator) and a hash over it by interface id.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/com/unknown.h"

class CVCOMObject;
struct InterfaceMapEntry;
struct InterfaceHashSlot;

using ClassCreator = CVCOMObject* (*)(IUnknown* outer);
// Index 1, 2, ... gives the entries in order (returning the index), 0 past
// the last; index 0 returns the number of entries the table keeps.
using InterfaceMapFunction = WORD (*)(WORD index, InterfaceMapEntry* out);

struct ClassInfoRecord {
    const char* name;
    DWORD objectSize;  // what the creator allocates and the deleting destructor frees
    const CLSID* classId;           // null for abstract bases
    const IID* primaryInterface;    // null for abstract bases
    DWORD kind;
    DWORD flags;
    ClassCreator creator;           // null for abstract bases
    InterfaceMapFunction interfaceMap;
    ClassInfoRecord* base;          // null only for CVCOMObject
    DWORD reserved;
    // Run time.
    InterfaceMapEntry* interfaceTable;
    WORD entryCount;                // entries of the table, terminator included
    InterfaceHashSlot* hash;
    WORD hashSize;
    ClassInfoRecord* next;          // the module's class list
};

// Entry kinds (low byte of the kind word).
constexpr BYTE kEntryOwnStart = 1;        // marker: the class's own entries follow
constexpr BYTE kEntryGroupStart = 2;      // marker: aggregate entries follow
constexpr BYTE kEntryGroupStart3 = 3;
constexpr BYTE kEntryInterface = 4;       // 4, 5, 6, 10, 11, 12: interface at a fixed position
constexpr BYTE kEntryIdentity = 5;
constexpr BYTE kEntryInterface6 = 6;
constexpr BYTE kEntryAggregate = 7;       // the whole query goes to the inner object
constexpr BYTE kEntryAggregateCached = 8; // taken once from the inner object, kept in a cache slot
constexpr BYTE kEntryAggregateFixed = 9;  // as 8, but the interface at the fixed position is returned
constexpr BYTE kEntryChildIdentity = 10;
constexpr BYTE kEntryChildLink = 11;
constexpr BYTE kEntryInterface12 = 12;
constexpr BYTE kEntryForward = 13;        // query through the inner object's framework table, lookup kind 6
constexpr BYTE kEntryHook = 14;           // query handed to QueryUnknownInterface

// Lookup bits (high byte) and the lookup kinds that select them.
constexpr WORD kLookupQuery = 0x100;      // ordinary QueryInterface
constexpr WORD kLookupChild = 0x200;      // what the child link exposes
constexpr WORD kLookupForwarded = 0x400;  // reachable only by forwarding
constexpr WORD kLookupKindQuery = 1;
constexpr WORD kLookupKindChild = 2;
constexpr WORD kLookupKindForward = 6;

struct InterfaceMapEntry {
    WORD kind;  // low byte entry kind, high byte lookup bits; 0 ends a table
    WORD zero;
    DWORD zero2;
    const IID* iid;
    DWORD position;           // of the interface, from the object's start
    DWORD cachePosition;      // of the cache slot (kinds 8, 9)
    uintptr_t innerParameter; // the inner class id (a const CLSID*), or the hook's value (kind 14)
    DWORD innerSlotPosition;  // of the slot holding the inner object's unknown
    DWORD groupWord;
};

struct InterfaceHashSlot {
    const IID* id;  // null: empty
    const InterfaceMapEntry* entry;
};

constexpr BYTE EntryKindOf(const InterfaceMapEntry& e) { return static_cast<BYTE>(e.kind & 0xFF); }
constexpr bool IsFixedEntryKind(BYTE k) { return (k >= 4 && k <= 6) || (k >= 10 && k <= 12); }
constexpr bool IsGroupEntryKind(BYTE k) { return (k >= 7 && k <= 9) || k == 13 || k == 14; }

// --- building and probing (interface_map.cpp) -------------------------------

// Answers a map function from a static array (markers included).
WORD ReadInterfaceMap(const InterfaceMapEntry* entries, WORD count, WORD index, InterfaceMapEntry* out);
// Entries of the record's table, terminator included; kept in the record.
WORD CountInterfaceEntries(ClassInfoRecord* record);
// Hash slots for a table of count entries.
WORD PickInterfaceTableSize(WORD count);
// Writes the record's table at place (and the tables of bases that have none
// as its tail). Returns the entries written, terminator included.
DWORD FillInterfaceEntries(ClassInfoRecord* record, InterfaceMapEntry* place);
// Builds the hash of the record's table into slots (size zeroed slots).
void HashInterfaceEntries(ClassInfoRecord* record, InterfaceHashSlot* slots, WORD size);
// The entry for id whose kind word shares a bit with mask, or null.
const InterfaceMapEntry* ProbeInterfaceTable(const InterfaceHashSlot* hash, WORD size, REFIID id, WORD mask);

// --- registration -------------------------------------------------------------

// The per-class holder that the class's static initialiser fills.
struct ClassInfoHolder {
    ClassInfoRecord* record;
    bool destroyed;  // set by the exit hook
};

// Stores the record in the holder and pushes it on the front of the
// library's class list (which the class table reads).
void RegisterClassInfo(ClassInfoHolder* holder, ClassInfoRecord* record);

// The static initialiser of a class: registers at load, marks at exit.
struct ClassRegistration {
    explicit ClassRegistration(ClassInfoHolder* holder, ClassInfoRecord* record) : holder_(holder) {
        RegisterClassInfo(holder, record);
    }
    ~ClassRegistration() { holder_->destroyed = true; }
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;

private:
    ClassInfoHolder* holder_;
};

// --- positions inside an object ------------------------------------------------

// Distance of the Interface base from the start of a Class object (computed
// on a dummy address; nothing is read there).
template <class Class, class Interface>
DWORD InterfacePosition() {
    constexpr uintptr_t kProbe = 0x10000;
    Class* object = reinterpret_cast<Class*>(kProbe);
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(static_cast<Interface*>(object)) - kProbe);
}

// Distance of a data member (a cache or inner slot) from the object's start.
#define PLX_MEMBER_POSITION(Class, member)                                          \
    ([]() -> DWORD {                                                                \
        _Pragma("GCC diagnostic push")                                              \
        _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")                    \
        return static_cast<DWORD>(offsetof(Class, member));                         \
        _Pragma("GCC diagnostic pop")                                               \
    }())

constexpr InterfaceMapEntry MapMarker(BYTE kind) { return {kind, 0, 0, nullptr, 0, 0, 0, 0, 0}; }
inline InterfaceMapEntry MapFixedEntry(WORD kindWord, const IID* iid, DWORD position) {
    return {kindWord, 0, 0, iid, position, 0, 0, 0, 0};
}
inline InterfaceMapEntry MapGroupMarker(BYTE kind, uintptr_t innerParameter, DWORD innerSlot, DWORD groupWord) {
    return {kind, 0, 0, nullptr, 0, 0, innerParameter, innerSlot, groupWord};
}
inline InterfaceMapEntry MapGroupEntry(WORD kindWord, const IID* iid, DWORD position, DWORD cachePosition) {
    return {kindWord, 0, 0, iid, position, cachePosition, 0, 0, 0};
}

// Interface maps, written in a class's .cpp:
//   PLX_INTERFACE_MAP_BEGIN(CFoo)                      (own entries follow)
//     PLX_INTERFACE(0x104, IID_IFoo, IFoo)
//     PLX_AGGREGATE_GROUP(CLSID_Inner, innerUnknown_)
//     PLX_AGGREGATE(0x107, IID_IInner)
//     PLX_AGGREGATE_CACHED(0x108, IID_IOther, otherCache_)
//     PLX_OWN_ENTRIES()                                 (back to own entries)
//   PLX_INTERFACE_MAP_END()
#define PLX_INTERFACE_MAP_BEGIN(Class)                                     \
    WORD Class::InterfaceMap(WORD index, InterfaceMapEntry* out) {         \
        using MapClass = Class;                                            \
        static const InterfaceMapEntry kEntries[] = {                      \
            MapMarker(kEntryOwnStart),
#define PLX_OWN_ENTRIES() MapMarker(kEntryOwnStart),
#define PLX_INTERFACE(kindWord, iid, Interface) \
    MapFixedEntry(kindWord, &(iid), InterfacePosition<MapClass, Interface>()),
#define PLX_AGGREGATE_GROUP(innerClsid, innerSlot)                                                 \
    MapGroupMarker(kEntryGroupStart, reinterpret_cast<uintptr_t>(&(innerClsid)),                   \
                   PLX_MEMBER_POSITION(MapClass, innerSlot), 0),
#define PLX_HOOK_GROUP(parameter) MapGroupMarker(kEntryGroupStart3, static_cast<uintptr_t>(parameter), 0, 0),
#define PLX_AGGREGATE(kindWord, iid) MapGroupEntry(kindWord, &(iid), 0, 0),
#define PLX_AGGREGATE_CACHED(kindWord, iid, cacheSlot) \
    MapGroupEntry(kindWord, &(iid), 0, PLX_MEMBER_POSITION(MapClass, cacheSlot)),
#define PLX_AGGREGATE_FIXED(kindWord, iid, cacheSlot, Interface)                \
    MapGroupEntry(kindWord, &(iid), InterfacePosition<MapClass, Interface>(), \
                  PLX_MEMBER_POSITION(MapClass, cacheSlot)),
#define PLX_INTERFACE_MAP_END()                                                          \
    };                                                                                   \
    return ReadInterfaceMap(kEntries, static_cast<WORD>(sizeof(kEntries) / sizeof(kEntries[0])), index, out); \
    }
// A class that adds no entries of its own.
#define PLX_EMPTY_INTERFACE_MAP(Class) \
    WORD Class::InterfaceMap(WORD index, InterfaceMapEntry* out) { return ReadInterfaceMap(nullptr, 0, index, out); }
