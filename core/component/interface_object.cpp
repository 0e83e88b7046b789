#include "core/component/interface_object.h"

#include <cstring>

#include "core/base/heap.h"
#include "core/component/hresult_map.h"
#include "platform/com/persist.h"
#include "platform/com/task_memory.h"

namespace {

constexpr char kSource[] = "IFACEOBJ";
constexpr ErrorCode kErrCannotBuild = 0xFFFF;

// References and server locks outstanding on every interface object.
LONG InterfaceObjectCount = 0;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

IUnknown* AsUnknown(ObjectHeader* header) { return reinterpret_cast<IUnknown*>(header); }
ObjectHeader* AsHeader(void* self) { return static_cast<ObjectHeader*>(self); }

// The header's own IUnknown slots.
HRESULT OwnQuery(void* self, REFIID iid, void** out) { return ObjectQueryInterface(AsHeader(self), iid, out); }
ULONG OwnAddRef(void* self) { return ObjectAddRef(AsHeader(self)); }
ULONG OwnRelease(void* self) { return ObjectRelease(AsHeader(self)); }

// Slots 0 to 2 of every other interface: the controlling unknown answers.
// An object that is not part of an aggregate is its own controlling unknown:
// its header's slots are called without the round through its vtable.
bool ControlsItself(ObjectHeader* header) { return header->controlling == AsUnknown(header); }
HRESULT ForwardQueryInterface(void* self, REFIID iid, void** out) {
    ObjectHeader* header = HeaderOfInterface(self);
    if (ControlsItself(header)) return ObjectQueryInterface(header, iid, out);
    return header->controlling->QueryInterface(iid, out);
}
ULONG ForwardAddRef(void* self) {
    ObjectHeader* header = HeaderOfInterface(self);
    if (ControlsItself(header)) return ObjectAddRef(header);
    return header->controlling->AddRef();
}
ULONG ForwardRelease(void* self) {
    ObjectHeader* header = HeaderOfInterface(self);
    if (ControlsItself(header)) return ObjectRelease(header);
    return header->controlling->Release();
}

HRESULT PersistGetClassID(void* self, CLSID* out) {
    if (!out) return E_POINTER;
    const ObjectDescriptor* d = DescriptorOfHeader(HeaderOfInterface(self));
    *out = d->classId ? *d->classId : GUID_NULL;
    return S_OK;
}

template <class F>
const void* Slot(F f) {
    return reinterpret_cast<const void*>(f);
}

// The built-in parts are the same in every class; their records carry no
// object size.
extern const InterfaceVtable<4> kPersistTable;
const InterfaceVtable<4> kPersistTable = {
    {&kPersistTable.link, -static_cast<intptr_t>(offsetof(ObjectHeader, persistVtable)), 2 * sizeof(void*),
     &IID_IPersist, 4 * sizeof(void*), 0},
    &kPersistTable.record,
    PrefixOf<IPersist>(),
    {Slot(&ForwardQueryInterface), Slot(&ForwardAddRef), Slot(&ForwardRelease), Slot(&PersistGetClassID)}};

extern const InterfaceVtable<3> kOwnObjectTable;
const InterfaceVtable<3> kOwnObjectTable = {
    {&kOwnObjectTable.link, -static_cast<intptr_t>(offsetof(ObjectHeader, ownObjectVtable)), 2 * sizeof(void*),
     &IID_IOwnObject, 3 * sizeof(void*), 0},
    &kOwnObjectTable.record,
    PrefixOf<IUnknown>(),
    {Slot(&ForwardQueryInterface), Slot(&ForwardAddRef), Slot(&ForwardRelease)}};

void* PartOf(ObjectHeader* header, intptr_t distance) { return reinterpret_cast<BYTE*>(header) - distance; }

// An interface of the object, with a reference through its slot 1: the
// shared forwarder's work is done here, without the walk back to the header.
HRESULT Give(ObjectHeader* header, void* itf, void** out) {
    const void* const* vtable = *static_cast<const void* const* const*>(itf);
    if (vtable[1] != Slot(&ForwardAddRef)) static_cast<IUnknown*>(itf)->AddRef();
    else if (ControlsItself(header)) ObjectAddRef(header);
    else header->controlling->AddRef();
    *out = itf;
    return S_OK;
}

IUnknown** AggregateSlot(ObjectHeader* header, const AggregateRecord& r) {
    return reinterpret_cast<IUnknown**>(ObjectStartOfHeader(header) + r.slotOffset);
}

HRESULT CreateAggregate(ObjectHeader* header, const AggregateRecord& r, IUnknown** out) {
    IUnknown* made = nullptr;
    HRESULT hr = E_NOINTERFACE;
    if (r.descriptor) {
        void* itf = nullptr;
        hr = HresultFromError(
            CreateInterfaceObject(r.descriptor, nullptr, header->controlling, IID_IUnknown, nullptr, &itf));
        made = static_cast<IUnknown*>(itf);
    } else if (r.creator) {
        hr = r.creator(header, header->controlling, IID_IUnknown, &made);
    }
    if (FAILED(hr) || !made) return FAILED(hr) ? hr : E_NOINTERFACE;
    *AggregateSlot(header, r) = made;
    if (out) *out = made;
    return S_OK;
}

HRESULT QueryAggregate(ObjectHeader* header, const AggregateRecord& r, REFIID iid, void** out) {
    IUnknown* inner = *AggregateSlot(header, r);
    if (!inner) {
        const HRESULT hr = CreateAggregate(header, r, &inner);
        if (FAILED(hr)) return hr;
    }
    return inner->QueryInterface(iid, out);
}

void FreeInterfaceObject(ObjectHeader* header) {
    const ObjectDescriptor* d = DescriptorOfHeader(header);
    for (const AggregateRecord* r = d->aggregates; r && r->ids; ++r) {
        IUnknown** slot = AggregateSlot(header, *r);
        if (IUnknown* inner = *slot) {
            *slot = nullptr;
            inner->Release();
        }
    }
    if (d->storageMode != kObjectAllocated) return;  // the caller's memory stays where it is
    BYTE* start = ObjectStartOfHeader(header);
    if (d->allocationKind == kObjectOnProgramHeap) {
        MemFreeCounted(start);
    } else {
        IMalloc* malloc = nullptr;
        if (SUCCEEDED(CoGetMalloc(MEMCTX_TASK, &malloc)) && malloc) {
            malloc->Free(start);
            malloc->Release();
        }
    }
}

BYTE* ObtainMemory(const ObjectDescriptor* d, void* memory) {
    const size_t size = d->own.objectSize;
    if (d->storageMode == kObjectInCallerMemory) {
        if (memory) std::memset(memory, 0, size);
        return static_cast<BYTE*>(memory);
    }
    if (d->storageMode != kObjectAllocated) return nullptr;
    if (d->allocationKind == kObjectOnProgramHeap) return static_cast<BYTE*>(MemAllocCounted(size, nullptr));
    if (d->allocationKind != kObjectOnTaskAllocator) return nullptr;
    IMalloc* malloc = nullptr;
    if (FAILED(CoGetMalloc(MEMCTX_TASK, &malloc)) || !malloc) return nullptr;
    void* block = malloc->Alloc(size);
    malloc->Release();
    if (block) std::memset(block, 0, size);
    return static_cast<BYTE*>(block);
}

}  // namespace

const void* ForwardSlot(int slot) {
    switch (slot) {
        case 0: return Slot(&ForwardQueryInterface);
        case 1: return Slot(&ForwardAddRef);
        default: return Slot(&ForwardRelease);
    }
}

const void* OwnUnknownSlot(int slot) {
    switch (slot) {
        case 0: return Slot(&OwnQuery);
        case 1: return Slot(&OwnAddRef);
        default: return Slot(&OwnRelease);
    }
}

const InterfaceRecord* RecordOfInterface(const void* itf) {
    const void* const* vtable = *static_cast<const void* const* const*>(itf);
    return static_cast<const InterfaceRecord*>(vtable[kRecordLinkSlot]);
}

ObjectHeader* HeaderOfInterface(const void* itf) {
    return reinterpret_cast<ObjectHeader*>(const_cast<BYTE*>(static_cast<const BYTE*>(itf)) +
                                           RecordOfInterface(itf)->distance);
}

const ObjectDescriptor* DescriptorOfHeader(const ObjectHeader* header) {
    return static_cast<const ObjectDescriptor*>(header->vtable[kRecordLinkSlot]);
}

BYTE* ObjectStartOfHeader(ObjectHeader* header) {
    return reinterpret_cast<BYTE*>(header) - DescriptorOfHeader(header)->headerOffset;
}

void* ObjectFields(const void* itf) { return reinterpret_cast<BYTE*>(HeaderOfInterface(itf)) + sizeof(ObjectHeader); }

ErrorCode CreateInterfaceObject(const ObjectDescriptor* d, void* memory, IUnknown* outer, REFIID iid,
                                void** outStart, void** outInterface) {
    if (outStart) *outStart = nullptr;
    if (outInterface) *outInterface = nullptr;
    BYTE* start = d ? ObtainMemory(d, memory) : nullptr;
    if (!start) return Fail(kErrCannotBuild, __LINE__);

    auto* header = reinterpret_cast<ObjectHeader*>(start + d->headerOffset);
    header->vtable = d->own.vtableBlock - kRecordLinkSlot;
    for (const InterfaceRecord* const* r = d->nested; r && *r; ++r)
        *static_cast<const void* const**>(PartOf(header, (*r)->distance)) = (*r)->vtableBlock - kRecordLinkSlot;
    header->persistVtable = kPersistTable.slots;
    header->ownObjectVtable = kOwnObjectTable.slots;
    ObjectAddRef(header);  // the construction reference
    header->controlling = outer ? outer : AsUnknown(header);

    HRESULT hr = S_OK;
    for (const AggregateRecord* r = d->aggregates; r && r->ids && SUCCEEDED(hr); ++r)
        if (r->createAtConstruction) hr = CreateAggregate(header, *r, nullptr);

    void* result = nullptr;
    if (SUCCEEDED(hr)) {
        if (iid == IID_IUnknown) {
            result = header;  // the construction reference passes to the caller
        } else {
            hr = ObjectQueryInterface(header, iid, &result);
            ObjectRelease(header);
            if (FAILED(hr)) return Fail(HresultToError(hr), __LINE__);  // the release freed the object
        }
    }
    if (FAILED(hr)) {
        ObjectRelease(header);
        return Fail(HresultToError(hr), __LINE__);
    }
    if (outStart) *outStart = start;
    if (outInterface) *outInterface = result;
    else static_cast<IUnknown*>(result)->Release();
    return 0;
}

HRESULT ObjectQueryInterface(ObjectHeader* header, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown) {
        ObjectAddRef(header);
        *out = header;
        return S_OK;
    }
    const ObjectDescriptor* d = DescriptorOfHeader(header);
    for (const InterfaceRecord* const* r = d->nested; r && *r; ++r)
        if (*(*r)->iid == iid) return Give(header, PartOf(header, (*r)->distance), out);
    for (const AggregateRecord* r = d->aggregates; r && r->ids; ++r) {
        for (const IID* const* id = r->ids; *id; ++id) {
            if (**id != iid) continue;
            const HRESULT hr = QueryAggregate(header, *r, iid, out);
            if (FAILED(hr)) *out = nullptr;
            return hr;
        }
    }
    if (iid == IID_IPersist) return Give(header, &header->persistVtable, out);
    if (iid == IID_IOwnObject) return Give(header, &header->ownObjectVtable, out);
    return E_NOINTERFACE;
}

ULONG ObjectAddRef(ObjectHeader* header) {
    ++InterfaceObjectCount;
    return static_cast<ULONG>(++header->count);
}

ULONG ObjectRelease(ObjectHeader* header) {
    if (header->count <= 1) {
        const ObjectDescriptor* d = DescriptorOfHeader(header);
        if (d->finalRelease) d->finalRelease(ObjectStartOfHeader(header));
    }
    --InterfaceObjectCount;
    const intptr_t left = --header->count;
    if (left <= 0) FreeInterfaceObject(header);
    return left > 0 ? static_cast<ULONG>(left) : 0;
}

int HasLiveObjects() { return InterfaceObjectCount >= 1 ? 1 : 0; }

void CountServerObject(int lock) {
    if (lock) ++InterfaceObjectCount;
    else --InterfaceObjectCount;
}
