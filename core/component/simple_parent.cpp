/*
 * Keeps up to five child links, each at a fixed slot number, and streams them as one block.
 * AddAtID and Load both place children through Store, which empties the slot first, so a slot
 * holds at most one link. Children leave through DeleteID, whether removed singly, replaced or
 * dropped when the parent goes away. Save writes the same layout that Load reads.
 */
#include "core/component/simple_parent.h"

#include "core/component/child_blocks.h"

PLX_DEFINE_CLASS(CVSimpleParent, CVCOMPair, CLSID_CVSimpleParent, IID_IVParentCollection, kClassKindGeneral, 0)

PLX_INTERFACE_MAP_BEGIN(CVSimpleParent)
PLX_INTERFACE(kLookupQuery | kLookupForwarded | kEntryInterface, IID_IVParentCollection, IVParentCollection)
PLX_INTERFACE(kLookupQuery | kLookupForwarded | kEntryInterface, IID_IPersistStream, IPersistStream)
PLX_INTERFACE(kLookupQuery | kLookupForwarded | kEntryInterface, IID_IVParentLink, CVParentLinkInterface)
PLX_INTERFACE_MAP_END()

CVSimpleParent::~CVSimpleParent() { ReleaseSlots(); }

void CVSimpleParent::OnLastExternalRelease() {
    ClearOwnerSink();
    ReleaseSlots();
}

void CVSimpleParent::ReleaseSlots() {
    // The result is ignored: the loop stays within range, and DeleteID accepts an empty slot, so
    // running this again from the destructor does nothing more.
    for (LONG slot = 0; slot < kSimpleParentSlots; ++slot) DeleteID(slot);
}

// Callers check the range first, since DeleteID's E_FAIL is not looked at here. They do not
// release the link afterwards.
void CVSimpleParent::Store(LONG slot, IVChildLink* link) {
    DeleteID(slot);
    slots_[slot] = link;
    LinkChild(link, static_cast<DWORD>(slot));
}

STDMETHODIMP CVSimpleParent::NewEnum(REFCLSID, REFIID, void** out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

STDMETHODIMP CVSimpleParent::AddAtID(LONG slot, IUnknown* object) {
    if (slot < 0 || slot >= kSimpleParentSlots) return E_FAIL;
    IVChildLink* link = nullptr;
    HRESULT hr = ChildLinkOf(object, &link);
    if (FAILED(hr)) return hr;
    Store(slot, link);
    return S_OK;
}

STDMETHODIMP CVSimpleParent::DeleteID(LONG slot) {
    if (slot < 0 || slot >= kSimpleParentSlots) return E_FAIL;
    if (IVChildLink* link = slots_[slot]) {
        // Cleared before unlinking, so a call that comes back in during UnlinkChild finds the slot
        // empty and cannot unlink twice.
        slots_[slot] = nullptr;
        UnlinkChild(link);
    }
    return S_OK;
}

STDMETHODIMP CVSimpleParent::ItemAt(LONG, REFIID, void** out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

STDMETHODIMP CVSimpleParent::ItemAtID(LONG slot, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!HoldsChild(slot)) return E_FAIL;
    return slots_[slot]->QueryObject(iid, out);
}

STDMETHODIMP_(LONG) CVSimpleParent::Count() {
    LONG n = 0;
    for (IVChildLink* link : slots_)
        if (link) ++n;
    return n;
}

STDMETHODIMP CVSimpleParent::Load(IStream* stream) {
    BlockNestingGuard level;
    DWORD count = 0;
    HRESULT hr = ReadBlockCount(stream, level, &count);
    // A count of 6 is refused before a record is read.
    if (SUCCEEDED(hr) && count > static_cast<DWORD>(kSimpleParentSlots)) hr = STG_E_DOCFILECORRUPT;
    for (DWORD i = 0; SUCCEEDED(hr) && i < count; ++i) {
        DWORD slot = 0;
        CLSID clsid{};
        hr = ReadStreamU32(stream, &slot);
        // Compared unsigned, so a stored 0xFFFFFFFF is refused here instead of becoming slot -1.
        if (SUCCEEDED(hr) && slot >= static_cast<DWORD>(kSimpleParentSlots)) hr = STG_E_DOCFILECORRUPT;
        if (SUCCEEDED(hr)) hr = ReadStreamClsid(stream, &clsid);
        IVChildLink* link = nullptr;
        if (SUCCEEDED(hr)) hr = LoadChildRecord(stream, clsid, &link);
        // Children stored before a later record fails stay in their slots.
        if (SUCCEEDED(hr)) Store(static_cast<LONG>(slot), link);
    }
    return hr;
}

STDMETHODIMP CVSimpleParent::Save(IStream* stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    HRESULT hr = WriteStreamU32(stream, static_cast<DWORD>(Count()));
    for (LONG slot = 0; SUCCEEDED(hr) && slot < kSimpleParentSlots; ++slot) {
        IVChildLink* link = slots_[slot];
        if (!link) continue;
        CLSID clsid{};
        // The class is fetched before the slot number is written, so a failure here leaves no
        // partial record.
        hr = StoredClassOf(link, &clsid);
        if (SUCCEEDED(hr)) hr = WriteStreamU32(stream, static_cast<DWORD>(slot));
        if (SUCCEEDED(hr)) hr = WriteStreamClsid(stream, clsid);
        if (SUCCEEDED(hr)) hr = SaveChildRecord(stream, link, clearDirty);
    }
    return hr;
}
