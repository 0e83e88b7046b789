#include "core/component/block_objects.h"

#include <cstring>

#include "core/component/class_table.h"
#include "core/component/hresult_map.h"
#include "core/names/user_names.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "core/store/store_internal.h"
#include "platform/kernel/handles.h"

namespace {

constexpr SHORT kLine = 26000;
constexpr WORD kDocumentRootType = 20;
constexpr WORD kStepKindMask = 0xC000;

// A container's header, after the type's fixed part; null when the block is
// no container or too short to hold one.
ContainerHeader* HeaderOf(BlockRef* ref) {
    if (!IsBoundRef(ref) || !ref->address) return nullptr;
    BYTE kind = KindOfRef(ref);
    if (kind != kKindContainer && kind != kKindOrderedContainer) return nullptr;
    DWORD fixed = DescriptorOf(ref->type).fixedSize;
    if (ref->size < fixed + sizeof(ContainerHeader)) return nullptr;
    return reinterpret_cast<ContainerHeader*>(ref->address + fixed);
}

// An entry id can be a step only when its top bits are clear; id 0 would end
// the path, so such a level is recorded by its type (slot 0 comes first
// among the children of its type).
bool IdStep(const BlockRef* r, WORD* step) {
    if (r->id & kStepKindMask) return false;
    *step = r->id != 0 ? r->id : static_cast<WORD>(kPathByType | r->type);
    return true;
}

WORD* NewSteps(DWORD count) { return static_cast<WORD*>(MemNew(sizeof(WORD) * count)); }

}  // namespace

// --- CDMInternalObject -------------------------------------------------------

PLX_DEFINE_CLASS(CDMInternalObject, CVCOMObject, CLSID_CDMInternalObject, IID_IVDMInternalObject, kClassKindGeneral,
                 0)
PLX_INTERFACE_MAP_BEGIN(CDMInternalObject)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IVDMInternalObject, IVDMInternalObject)
PLX_INTERFACE_MAP_END()

CDMInternalObject::~CDMInternalObject() {
    if (steps_) MemDelete(steps_);
}

STDMETHODIMP CDMInternalObject::BuildBlockPath(BlockRef* ref) {
    if (!ref) return E_INVALIDARG;
    DWORD levels = 0;
    BlockRef* top = ref;
    for (BlockRef* r = ref; r; r = r->parent) {
        ++levels;
        top = r;
    }
    WORD* steps = NewSteps(levels + 1);
    if (!steps) return E_OUTOFMEMORY;
    // From the bottom up: the level under the top by its type, deeper levels
    // by their entry ids; the top's place says "stay at the start".
    DWORD i = levels - 1;
    for (BlockRef* r = ref; r->parent; r = r->parent, --i) {
        if (!r->parent->parent) {
            steps[i] = static_cast<WORD>(kPathByType | r->type);
        } else if (!IdStep(r, &steps[i])) {
            MemDelete(steps);
            return E_INVALIDARG;
        }
    }
    steps[0] = kPathUp;
    steps[levels] = 0;
    if (steps_) MemDelete(steps_);
    steps_ = steps;
    root_ = top;
    return S_OK;
}

STDMETHODIMP CDMInternalObject::OpenInternalTarget(BlockRef** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!root_ || !steps_) return E_INVALIDARG;
    BlockRef* cur = root_;
    if (OpenBlockByPath(&cur, steps_) != 0) {
        current_ = nullptr;
        return E_INVALIDARG;
    }
    current_ = cur;
    *out = cur;
    return S_OK;
}

STDMETHODIMP CDMInternalObject::CloseInternalTarget() {
    if (!current_ || !root_ || !steps_) return E_UNEXPECTED;
    WORD err = ReleaseRefsToAncestor(root_, &current_);
    current_ = nullptr;
    return err ? E_INVALIDARG : S_OK;
}

// --- CDMAssocUnknown ---------------------------------------------------------

PLX_DEFINE_CLASS(CDMAssocUnknown, CVCOMObject, CLSID_CDMAssocUnknown, IID_IVDMAssociation, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CDMAssocUnknown)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IVDMAssociation, IVDMAssociation)
PLX_INTERFACE_MAP_END()

CDMAssocUnknown::~CDMAssocUnknown() {
    if (internal_) {
        IVDMInternalObject* held = internal_;
        internal_ = nullptr;
        held->Release();
    }
}

STDMETHODIMP CDMAssocUnknown::AttachUnknown(IVDMInternalObject* internal) {
    if (!internal || internal_) return E_UNEXPECTED;
    internal_ = internal;
    internal_->AddRef();
    return S_OK;
}

STDMETHODIMP CDMAssocUnknown::DetachUnknown() {
    if (!internal_) return E_UNEXPECTED;
    IVDMInternalObject* held = internal_;
    internal_ = nullptr;
    held->Release();
    return S_OK;
}

// --- CVDMPath ------------------------------------------------------------------

PLX_DEFINE_CLASS(CVDMPath, CVCOMObject, CLSID_CVDMPath, IID_IVDMPathSource, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CVDMPath)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IVDMPathSource, IVDMPathSource)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IVDMPath, IVDMPath)
PLX_INTERFACE_MAP_END()

CVDMPath::~CVDMPath() { Empty(); }

void CVDMPath::Empty() {
    if (steps_) MemDelete(steps_);
    steps_ = nullptr;
    stepCount_ = 0;
    targetType_ = 0xFFFF;
    document_ = nullptr;
}

STDMETHODIMP CVDMPath::SetPathFromBlock(BlockRef* ref) {
    Empty();
    if (!ref || !IsPathableType(ref->type)) return E_FAIL;
    DWORD levels = 0;
    for (BlockRef* r = ref; r->parent && r->type != kDocumentRootType; r = r->parent) ++levels;
    WORD* steps = NewSteps(levels + 1);
    if (!steps) return E_OUTOFMEMORY;
    DWORD i = levels;
    for (BlockRef* r = ref; i > 0; r = r->parent) {
        --i;
        if (!IdStep(r, &steps[i])) {
            MemDelete(steps);
            return E_FAIL;
        }
    }
    steps[levels] = 0;
    steps_ = steps;
    stepCount_ = static_cast<WORD>(levels);
    targetType_ = ref->type;
    document_ = DocumentOfBlock(ref);
    return S_OK;
}

STDMETHODIMP CVDMPath::GetPathDocumentRoot(BlockRef** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!document_) return E_FAIL;
    BlockRef* root = DocumentRootBlock(document_);
    if (!root) return E_FAIL;
    *out = root;
    return S_OK;
}

STDMETHODIMP CVDMPath::OpenPathTarget(BlockRef** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!steps_ || stepCount_ == 0) return E_FAIL;
    BlockRef* cur = nullptr;
    if (FAILED(GetPathDocumentRoot(&cur))) return E_FAIL;
    if (OpenBlockByPath(&cur, steps_) != 0) return E_FAIL;
    *out = cur;
    return S_OK;
}

STDMETHODIMP CVDMPath::ClosePathTarget(BlockRef* ref) {
    BlockRef* root = nullptr;
    if (!ref || FAILED(GetPathDocumentRoot(&root))) return E_FAIL;
    BlockRef* cur = ref;
    return ReleaseRefsToAncestor(root, &cur) ? E_FAIL : S_OK;
}

STDMETHODIMP CVDMPath::OpenPathStep(BlockRef* parent, BlockRef** out, WORD step) {
    if (out) *out = nullptr;
    if (!parent || !out || step >= stepCount_) return E_FAIL;
    WORD s = steps_[step];
    WORD key = s & static_cast<WORD>(~kStepKindMask);
    WORD err;
    switch (s & kStepKindMask) {
        case kPathById: err = OpenBlockById(parent, out, key, 0); break;
        case kPathByType: err = OpenBlockByType(parent, out, key, 0); break;
        case kPathByIndex: err = OpenBlockByIndex(parent, out, key, 0); break;
        default: return E_FAIL;
    }
    if (err) {
        *out = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

STDMETHODIMP_(LONG) CVDMPath::GetPathStep(WORD step) { return step < stepCount_ ? steps_[step] : -1; }

// --- objects attached to blocks -----------------------------------------------

IUnknown* PeekBlockObject(BlockRef* container) {
    ContainerHeader* h = HeaderOf(container);
    return h && h->attachedObject ? static_cast<IUnknown*>(Handle32ToAddress(h->attachedObject)) : nullptr;
}

namespace {
// Attaches in progress on this thread.
thread_local int g_attaching = 0;
}  // namespace

HRESULT GetBlockObject(BlockRef* container, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ContainerHeader* header = HeaderOf(container);
    if (!header) return E_INVALIDARG;
    if (header->attachedObject) {
        if (IUnknown* attached = static_cast<IUnknown*>(Handle32ToAddress(header->attachedObject)))
            return attached->QueryInterface(iid, out);
        header->attachedObject = 0;  // a word left from another run means nothing
    }
    const CLSID* clsid = static_cast<const CLSID*>(DescriptorOf(container->type).classId);
    if (!clsid) return E_NOINTERFACE;

    IUnknown* object = nullptr;
    HRESULT hr = CreateRegisteredObject(*clsid, nullptr, IID_IUnknown, reinterpret_cast<void**>(&object));
    if (FAILED(hr)) return hr;
    IVDMInternalObject* internal = nullptr;
    hr = CreateRegisteredObject(CLSID_CDMInternalObject, nullptr, IID_IVDMInternalObject,
                                reinterpret_cast<void**>(&internal));
    if (SUCCEEDED(hr)) hr = internal->BuildBlockPath(container);
    IVDMAssociation* association = nullptr;
    if (SUCCEEDED(hr))
        hr = object->QueryInterface(IID_IVDMAssociation, reinterpret_cast<void**>(&association));
    if (SUCCEEDED(hr)) {
        ++g_attaching;
        hr = association->AttachUnknown(internal);
        --g_attaching;
        if (FAILED(hr)) association->Release();
    }
    if (internal) internal->Release();  // the attached object holds it now
    if (FAILED(hr)) {
        object->Release();
        return hr;
    }
    DWORD handle = AddressToHandle32(object);
    // Attaching may have opened the block through the path: find the header again.
    header = HeaderOf(container);
    if (!handle || !header) {
        association->DetachUnknown();
        association->Release();
        if (handle) ReleaseHandle32(handle);
        object->Release();
        return handle ? E_UNEXPECTED : E_OUTOFMEMORY;
    }
    association->Release();
    header->attachedObject = handle;  // holds the creation reference
    return object->QueryInterface(iid, out);
}

ErrorCode ReleaseBlockObject(BlockRef* container) {
    ContainerHeader* header = HeaderOf(container);
    if (!header) return container ? 0 : ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    DWORD handle = header->attachedObject;
    if (!handle) return 0;
    header->attachedObject = 0;
    IUnknown* object = static_cast<IUnknown*>(Handle32ToAddress(handle));
    if (!object) return 0;
    ReleaseHandle32(handle);
    IVDMAssociation* association = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IVDMAssociation, reinterpret_cast<void**>(&association)))) {
        association->DetachUnknown();
        association->Release();
    }
    object->Release();
    return 0;
}

ErrorCode EnsureDocumentObject(BlockRef* ref) {
    if (!ref) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    if (ref->type != kDocumentRootType || !DescriptorOf(ref->type).classId) return 0;
    // An object being attached opens its root through its path: that open
    // must not start a second attach of the same root.
    if (g_attaching) return 0;
    if (PeekBlockObject(ref)) return 0;
    IUnknown* object = nullptr;
    HRESULT hr = GetBlockObject(ref, IID_IUnknown, reinterpret_cast<void**>(&object));
    if (FAILED(hr)) return ReportError(HresultToError(hr), nullptr, kLine + __LINE__);
    object->Release();
    return 0;
}

namespace {

// The store's copies attach document objects through this table.
const BlockWalkServices kWalkServices = {EnsureDocumentObject};
const bool kWalkServicesRegistered = (RegisterBlockWalkServices(&kWalkServices), true);

}  // namespace
