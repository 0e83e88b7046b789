#include "core/component/collection.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/component/child_blocks.h"
#include "core/component/class_table.h"

PLX_DEFINE_CLASS(CVCollection, CVCOMPair, CLSID_CVCollection, IID_IVParentCollection, kClassKindGeneral, 0)

PLX_INTERFACE_MAP_BEGIN(CVCollection)
PLX_INTERFACE(kLookupQuery | kLookupForwarded | kEntryInterface, IID_IVParentCollection, IVParentCollection)
PLX_INTERFACE(kLookupQuery | kLookupForwarded | kEntryInterface, IID_IPersistStream, IPersistStream)
PLX_INTERFACE(kLookupQuery | kLookupForwarded | kEntryInterface, IID_IVParentLink, CVParentLinkInterface)
PLX_INTERFACE_MAP_END()

CVCollection::~CVCollection() {
    ReleaseEverything();
    if (items_) MemFree(items_, sizeof(IVChildLink*) * static_cast<size_t>(capacity_));
    if (order_) MemFree(order_, sizeof(DWORD) * static_cast<size_t>(capacity_));
}

void CVCollection::OnLastExternalRelease() { ReleaseEverything(); }

void CVCollection::ReleaseEverything() {
    ClearOwnerSink();
    for (IVChangeSink*& entry : enumeratorSinks_) {
        if (IVChangeSink* sink = entry) {
            entry = nullptr;
            sink->SetCollection(nullptr);
            sink->Release();
        }
    }
    while (count_ > 0) {
        DWORD id = order_[--count_];
        IVChildLink* link = items_[id];
        items_[id] = nullptr;
        UnlinkChild(link);
    }
}

HRESULT CVCollection::Grow(LONG n) {
    if (n < 0) return E_INVALIDARG;
    if (n < capacity_) return S_OK;
    // Ids are kept below 65,536, as stored collections hold them.
    if (static_cast<DWORD>(n) > kMaxStoredChildId) return E_OUTOFMEMORY;
    LONG capacity = std::max(n + 1, capacity_ + growthStep_);
    auto* items = static_cast<IVChildLink**>(MemAlloc(sizeof(IVChildLink*) * static_cast<size_t>(capacity)));
    auto* order = static_cast<DWORD*>(MemAlloc(sizeof(DWORD) * static_cast<size_t>(capacity)));
    if (!items || !order) {
        if (items) MemFree(items, sizeof(IVChildLink*) * static_cast<size_t>(capacity));
        if (order) MemFree(order, sizeof(DWORD) * static_cast<size_t>(capacity));
        return E_OUTOFMEMORY;
    }
    std::memset(items, 0, sizeof(IVChildLink*) * static_cast<size_t>(capacity));
    std::memset(order, 0, sizeof(DWORD) * static_cast<size_t>(capacity));
    if (capacity_ > 0) {
        std::memcpy(items, items_, sizeof(IVChildLink*) * static_cast<size_t>(capacity_));
        std::memcpy(order, order_, sizeof(DWORD) * static_cast<size_t>(capacity_));
        MemFree(items_, sizeof(IVChildLink*) * static_cast<size_t>(capacity_));
        MemFree(order_, sizeof(DWORD) * static_cast<size_t>(capacity_));
    }
    items_ = items;
    order_ = order;
    capacity_ = capacity;
    return S_OK;
}

void CVCollection::Insert(IVChildLink* link, LONG id, LONG position) {
    items_[id] = link;
    LinkChild(link, static_cast<DWORD>(id));
    std::memmove(order_ + position + 1, order_ + position, sizeof(DWORD) * static_cast<size_t>(count_ - position));
    order_[position] = static_cast<DWORD>(id);
    ++count_;
    NotifyAdded(id, position);
}

void CVCollection::NotifyAdded(LONG id, LONG position) {
    if (ownerSink_) ownerSink_->Added(id, position);
    for (IVChangeSink* sink : enumeratorSinks_)
        if (sink) sink->Added(id, position);
}

STDMETHODIMP CVCollection::NewEnum(REFCLSID enumeratorClass, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    IVChangeSink** entry = std::find(std::begin(enumeratorSinks_), std::end(enumeratorSinks_), nullptr);
    if (entry == std::end(enumeratorSinks_)) return E_OUTOFMEMORY;
    IUnknown* object = nullptr;
    HRESULT hr = CreateRegisteredObject(enumeratorClass, nullptr, iid, reinterpret_cast<void**>(&object));
    if (FAILED(hr)) return hr;
    if (!object) return E_NOINTERFACE;
    IVFrameworkObject* framework = nullptr;
    IVChangeSink* sink = nullptr;
    hr = object->QueryInterface(IID_IVFrameworkObject, reinterpret_cast<void**>(&framework));
    if (SUCCEEDED(hr)) {
        hr = framework->InternalQueryInterface(kLookupKindForward, IID_IVChangeSink, reinterpret_cast<void**>(&sink));
        framework->Release();
    }
    if (SUCCEEDED(hr) && !sink) hr = E_NOINTERFACE;
    if (SUCCEEDED(hr)) {
        *entry = sink;
        hr = sink->SetCollection(ThisCollection());
        if (FAILED(hr)) {
            *entry = nullptr;
            sink->Release();
        }
    }
    if (FAILED(hr)) {
        object->Release();
        return hr;
    }
    *out = object;
    return S_OK;
}

STDMETHODIMP CVCollection::ReleaseEnum(IVChangeSink* sink) {
    if (!sink) return E_FAIL;
    for (IVChangeSink*& entry : enumeratorSinks_) {
        if (entry == sink) {
            entry = nullptr;
            sink->Release();
            return S_OK;
        }
    }
    return E_FAIL;
}

STDMETHODIMP CVCollection::Add(IUnknown* object) { return AddAt(count_, object); }

STDMETHODIMP CVCollection::AddAt(LONG position, IUnknown* object) {
    if (position < 0 || position > count_) position = count_;
    HRESULT hr = Grow(count_);
    if (FAILED(hr)) return hr;
    // The highest free id from count down: count + 1 candidates for count
    // elements, so one is free.
    LONG id = count_;
    while (items_[id]) --id;
    IVChildLink* link = nullptr;
    hr = ChildLinkOf(object, &link);
    if (FAILED(hr)) return hr;
    Insert(link, id, position);
    return S_OK;
}

STDMETHODIMP CVCollection::AddAtID(LONG id, IUnknown* object) {
    HRESULT hr = Grow(id);
    if (FAILED(hr)) return hr;
    if (items_[id]) return E_INVALIDARG;
    IVChildLink* link = nullptr;
    hr = ChildLinkOf(object, &link);
    if (FAILED(hr)) return hr;
    // Appended: its position is the old count.
    Insert(link, id, count_);
    return S_OK;
}

STDMETHODIMP CVCollection::Remove(IUnknown* object) {
    IVChildLink* link = nullptr;
    if (FAILED(ChildLinkOf(object, &link))) return S_OK;
    LONG id = static_cast<LONG>(link->GetChildId());
    // Only an element of this collection: a stranger's id may be one of ours.
    bool ours = HoldsChild(id) && items_[id] == link;
    link->Release();
    if (ours) DeleteID(id);
    return S_OK;
}

STDMETHODIMP CVCollection::DeleteAt(LONG position) {
    if (position < 0 || position >= count_) return E_FAIL;
    return DeleteID(static_cast<LONG>(order_[position]));
}

STDMETHODIMP CVCollection::DeleteID(LONG id) {
    if (!HoldsChild(id)) return E_FAIL;
    IUnknown* parent = Controlling();
    parent->AddRef();
    LONG position = 0;
    while (order_[position] != static_cast<DWORD>(id)) ++position;
    std::memmove(order_ + position, order_ + position + 1, sizeof(DWORD) * static_cast<size_t>(count_ - position - 1));
    --count_;
    IVChildLink* link = items_[id];
    items_[id] = nullptr;
    UnlinkChild(link);
    if (ownerSink_) ownerSink_->Deleted(id, position);
    for (IVChangeSink* sink : enumeratorSinks_)
        if (sink) sink->Deleted(id, position);
    parent->Release();
    return S_OK;
}

STDMETHODIMP CVCollection::ItemAt(LONG position, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (position < 0 || position >= count_) return E_FAIL;
    return items_[order_[position]]->QueryObject(iid, out);
}

STDMETHODIMP CVCollection::ItemAtID(LONG id, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!HoldsChild(id)) return E_FAIL;
    return items_[id]->QueryObject(iid, out);
}

STDMETHODIMP CVCollection::PositionOf(LONG id, LONG* position) {
    if (!position) return E_POINTER;
    for (LONG i = 0; i < count_; ++i) {
        if (order_[i] == static_cast<DWORD>(id)) {
            *position = i;
            return S_OK;
        }
    }
    *position = count_;
    return E_INVALIDARG;
}

STDMETHODIMP CVCollection::Load(IStream* stream) {
    BlockNestingGuard level;
    DWORD count = 0;
    HRESULT hr = ReadBlockCount(stream, level, &count);
    if (FAILED(hr)) return hr;
    // Nothing is allocated for the count: each element is read on its own,
    // so a count the stream cannot hold ends at a short read.
    for (DWORD read = 0; read < count;) {
        DWORD run = 0;
        CLSID clsid{};
        hr = ReadStreamU32(stream, &run);
        if (SUCCEEDED(hr) && (run == 0 || run > count - read)) hr = STG_E_DOCFILECORRUPT;
        if (SUCCEEDED(hr)) hr = ReadStreamClsid(stream, &clsid);
        ClassInfoRecord* record = nullptr;
        if (SUCCEEDED(hr)) hr = FindRegisteredClass(&record, clsid);
        if (FAILED(hr)) return hr;
        for (DWORD i = 0; i < run; ++i, ++read) {
            DWORD id = 0;
            hr = ReadStreamU32(stream, &id);
            if (SUCCEEDED(hr) && (id > kMaxStoredChildId || HoldsChild(static_cast<LONG>(id))))
                hr = STG_E_DOCFILECORRUPT;
            if (SUCCEEDED(hr)) hr = Grow(static_cast<LONG>(id));
            IVChildLink* link = nullptr;
            if (SUCCEEDED(hr)) hr = LoadChildRecord(stream, clsid, &link);
            if (FAILED(hr)) return hr;
            Insert(link, static_cast<LONG>(id), count_);
        }
    }
    return S_OK;
}

STDMETHODIMP CVCollection::Save(IStream* stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    HRESULT hr = WriteStreamU32(stream, static_cast<DWORD>(count_));
    for (LONG at = 0; SUCCEEDED(hr) && at < count_;) {
        CLSID clsid{};
        hr = StoredClassOf(items_[order_[at]], &clsid);
        LONG end = at + 1;
        for (; SUCCEEDED(hr) && end < count_; ++end) {
            CLSID next{};
            hr = StoredClassOf(items_[order_[end]], &next);
            if (SUCCEEDED(hr) && !(next == clsid)) break;
        }
        if (SUCCEEDED(hr)) hr = WriteStreamU32(stream, static_cast<DWORD>(end - at));
        if (SUCCEEDED(hr)) hr = WriteStreamClsid(stream, clsid);
        for (; SUCCEEDED(hr) && at < end; ++at) {
            hr = WriteStreamU32(stream, order_[at]);
            if (SUCCEEDED(hr)) hr = SaveChildRecord(stream, items_[order_[at]], clearDirty);
        }
    }
    return hr;
}
