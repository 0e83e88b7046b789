// Table-driven COM objects: a class is an ObjectDescriptor in constant data,
// not a compiled class. CreateInterfaceObject takes one block of memory for
// the whole object, writes the vtable pointers of its interfaces into their
// places and hands back the interface asked for.
//
// Every vtable is a block of pointer-sized words whose first word (the
// record link) points at the interface's record; the two words the
// compiler's calling code reads in front of slot 0 (offset to top, type
// information) follow it, then slot 0, where an interface pointer's vtable
// pointer points. So any interface pointer leads to its record, the record
// to the object's header, and the header's own vtable link to the class's
// descriptor.
// Slots 0 to 2 of every interface but the header's own IUnknown are the
// shared forwarders to the object's controlling unknown.
//
// Memory of an object: the main interface at the start, the ten-word header
// at the descriptor's header offset (one pointer), then the class's own
// fields (ObjectFields), then further interfaces at the places their records
// give. All of it is zero when construction begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "core/base/errors.h"
#include "platform/com/unknown.h"
#include "platform/types.h"

// Answered only by the objects of this mechanism in this process: a
// successful query proves that an interface pointer is one of the program's own.
constexpr IID IID_IOwnObject = {0x00021A8C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct ObjectHeader;

// One interface of a class.
struct InterfaceRecord {
    const void* const* vtableBlock;  // the record link word in front of the vtable
    intptr_t distance;               // header = interface + distance (0 for the header's own)
    uintptr_t partSize;              // bytes of the interface and the data that belong to it
    const IID* iid;
    uintptr_t vtableSize;            // bytes, slots 0 to 2 included
    uintptr_t objectSize;            // bytes of the whole object
};
static_assert(sizeof(InterfaceRecord) == 6 * sizeof(void*));

struct ObjectDescriptor;

// Makes an aggregate's IUnknown when the record names no descriptor.
using AggregateCreator = HRESULT (*)(ObjectHeader* header, IUnknown* outer, REFIID iid, IUnknown** out);

struct AggregateRecord {
    uintptr_t slotOffset;             // from the object start: the field holding the aggregate's IUnknown
    uintptr_t createAtConstruction;   // 0: made on the first query for one of its ids
    const ObjectDescriptor* descriptor;
    AggregateCreator creator;         // used when descriptor is null
    const IID* const* ids;            // null-terminated; a null list ends the aggregate list
};
static_assert(sizeof(AggregateRecord) == 5 * sizeof(void*));

constexpr uintptr_t kObjectOnProgramHeap = 1, kObjectOnTaskAllocator = 2;
constexpr uintptr_t kObjectInCallerMemory = 0x10, kObjectAllocated = 0x20;

struct ObjectDescriptor {
    InterfaceRecord own;  // the header's IUnknown: distance 0, part size of the header, IID_IUnknown
    const CLSID* classId;                     // what the built-in IPersist::GetClassID answers
    const InterfaceRecord* const* nested;     // null-terminated, or null
    const AggregateRecord* aggregates;        // ended by a record with null ids, or null
    void (*finalRelease)(void* start);        // at the last release, the count still 1; or null
    uintptr_t headerOffset;                   // from the object start
    uintptr_t allocationKind;                 // kObjectOnProgramHeap or kObjectOnTaskAllocator
    uintptr_t storageMode;                    // kObjectInCallerMemory or kObjectAllocated
};
static_assert(sizeof(ObjectDescriptor) == 13 * sizeof(void*));

struct ObjectHeader {
    const void* const* vtable;  // the descriptor's own IUnknown slots
    intptr_t count;
    uintptr_t reserved1;
    IUnknown* controlling;      // the outer object's IUnknown, else the header itself
    const void* const* persistVtable;  // built-in IPersist
    uintptr_t reserved2;
    uintptr_t reserved3[2];
    const void* const* ownObjectVtable;  // built-in IOwnObject
    uintptr_t reserved4;
};
static_assert(sizeof(ObjectHeader) == 10 * sizeof(void*));
static_assert(offsetof(ObjectHeader, persistVtable) == 4 * sizeof(void*));
static_assert(offsetof(ObjectHeader, ownObjectVtable) == 8 * sizeof(void*));

// The header's offset in every descriptor of the program: the main
// interface's vtable pointer comes first.
constexpr uintptr_t kHeaderOffset = sizeof(void*);
// Where a class's own fields begin, from the object start.
constexpr uintptr_t kObjectFieldsOffset = kHeaderOffset + sizeof(ObjectHeader);

// The words the platform's calling code expects just in front of slot 0:
// the interface is the dynamic type seen through the pointer.
struct VtablePrefix {
    intptr_t offsetToTop;
    const std::type_info* type;
};
template <class Interface>
VtablePrefix PrefixOf() {
    return {0, &typeid(Interface)};
}
constexpr int kRecordLinkSlot = -3;  // the link word, counted from slot 0

// A vtable with its record in front: record, the link word, the prefix, then
// the slots.
template <size_t Slots>
struct InterfaceVtable {
    InterfaceRecord record;
    const void* link;  // &record
    VtablePrefix prefix;
    const void* slots[Slots];
};

// A class: its descriptor and the header's own vtable (link word first).
struct InterfaceClass {
    ObjectDescriptor descriptor;
    const void* link;  // &descriptor
    VtablePrefix prefix;  // PrefixOf<IUnknown>()
    const void* slots[3];
};

// Slots 0 to 2 of an interface other than the header's own, and of the
// header's own IUnknown.
const void* ForwardSlot(int slot);
const void* OwnUnknownSlot(int slot);

// Builds an object. memory is used only by kObjectInCallerMemory; outer may
// be null; either out pointer may be null. 0, 0xFFFF when the object cannot be
// built, or the mapped code of a failing HRESULT; on failure nothing of the
// object is left and both outputs are null.
ErrorCode CreateInterfaceObject(const ObjectDescriptor* descriptor, void* memory, IUnknown* outer, REFIID iid,
                                void** outStart, void** outInterface);

// The header's own, non-delegating IUnknown.
HRESULT ObjectQueryInterface(ObjectHeader* header, REFIID iid, void** out);
ULONG ObjectAddRef(ObjectHeader* header);
ULONG ObjectRelease(ObjectHeader* header);

// Walks from any interface pointer of such an object.
const InterfaceRecord* RecordOfInterface(const void* itf);
ObjectHeader* HeaderOfInterface(const void* itf);
const ObjectDescriptor* DescriptorOfHeader(const ObjectHeader* header);
BYTE* ObjectStartOfHeader(ObjectHeader* header);
// The class's own fields of the object an interface belongs to.
void* ObjectFields(const void* itf);

// 1 while any reference on any interface object or any counted server lock
// is outstanding, else 0.
int HasLiveObjects();
// A server lock of a class factory: non-zero adds one, zero takes one.
void CountServerObject(int lock);

// A slot that calls a member of the class's own fields: &Fields::Member
// where Fields lives at ObjectFields of the interface.
template <auto Member>
struct FieldsSlot;
template <class Fields, class R, class... A, R (Fields::*Member)(A...)>
struct FieldsSlot<Member> {
    static R Call(void* self, A... args) { return (static_cast<Fields*>(ObjectFields(self))->*Member)(args...); }
};
template <auto Member>
inline const void* SlotOf() {
    return reinterpret_cast<const void*>(&FieldsSlot<Member>::Call);
}

// The class of an object whose one interface opens its memory and whose
// fields are a C++ record behind the header: Members are the interface's
// slots from 3 on, in slot order. The object comes from the task allocator
// and its fields, unless trivial, are destroyed at the last release.
template <class Fields, class Interface, const IID& kIid, const CLSID& kClassId, auto... Members>
struct FieldsObjectClass {
    static constexpr uintptr_t kSize = kObjectFieldsOffset + sizeof(Fields);
    static constexpr size_t kSlots = 3 + sizeof...(Members);

    static void DestroyFields(void* start) { static_cast<Fields*>(ObjectFields(start))->~Fields(); }

    static const InterfaceVtable<kSlots> table;
    static const InterfaceRecord* const nested[2];
    static const InterfaceClass objectClass;

    // 0xFFFF when no memory could be had.
    template <class... Args>
    static ErrorCode Create(Interface** out, Args&&... args) {
        *out = nullptr;
        void* itf = nullptr;
        if (ErrorCode e = CreateInterfaceObject(&objectClass.descriptor, nullptr, nullptr, kIid, nullptr, &itf))
            return e;
        new (ObjectFields(itf)) Fields(static_cast<Args&&>(args)...);
        *out = static_cast<Interface*>(itf);
        return 0;
    }
};

template <class Fields, class Interface, const IID& kIid, const CLSID& kClassId, auto... Members>
const InterfaceVtable<FieldsObjectClass<Fields, Interface, kIid, kClassId, Members...>::kSlots>
    FieldsObjectClass<Fields, Interface, kIid, kClassId, Members...>::table = {
        {&table.link, static_cast<intptr_t>(kHeaderOffset), sizeof(void*), &kIid, kSlots * sizeof(void*), kSize},
        &table.record,
        PrefixOf<Interface>(),
        {ForwardSlot(0), ForwardSlot(1), ForwardSlot(2), SlotOf<Members>()...}};

template <class Fields, class Interface, const IID& kIid, const CLSID& kClassId, auto... Members>
const InterfaceRecord* const FieldsObjectClass<Fields, Interface, kIid, kClassId, Members...>::nested[2] = {
    &table.record, nullptr};

template <class Fields, class Interface, const IID& kIid, const CLSID& kClassId, auto... Members>
const InterfaceClass FieldsObjectClass<Fields, Interface, kIid, kClassId, Members...>::objectClass = {
    {{&objectClass.link, 0, sizeof(ObjectHeader), &IID_IUnknown, 3 * sizeof(void*), kSize}, &kClassId, nested,
     nullptr, std::is_trivially_destructible_v<Fields> ? nullptr : &DestroyFields, kHeaderOffset,
     kObjectOnTaskAllocator, kObjectAllocated},
    &objectClass.descriptor,
    PrefixOf<IUnknown>(),
    {OwnUnknownSlot(0), OwnUnknownSlot(1), OwnUnknownSlot(2)}};
