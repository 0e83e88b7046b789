/*
 * Holds a menu set's caption and child menus, streams them, and drops the built template when it
 * is out of date. Load and Save walk the record in the same order: version, caption length,
 * caption, then the child block. The template handle, window menu position, item counts and serial
 * are shared with GetMenuTemplate, which fills them. FreeTemplate resets the first two,
 * InvalidateMenuTemplate the counts as well, and the serial is left as it was.
 */
#include "uiobjects/menu_set.h"

#include <cstring>

#include "platform/kernel/memory.h"
#include "uiobjects/ui_children.h"

PLX_DEFINE_CLASS(CVMenuSet, CVChild, CLSID_CVMenuSet, IID_VMenuSet, kClassKindMenus, 1)
PLX_INTERFACE_MAP_BEGIN(CVMenuSet)
PLX_INTERFACE(0x104, IID_VMenuSet, CVUIDual<VMenuSet>)
PLX_INTERFACE(0x104, IID_IDispatch, CVUIDual<VMenuSet>)
PLX_INTERFACE(0x104, IID_IPersistStream, CVInterface<IPersistStream>)
PLX_INTERFACE(0x104, IID_IMenuSetBuild, CVInterface<IMenuSetBuild>)
PLX_AGGREGATE_GROUP(CLSID_CVSimpleParent, inner_)
PLX_AGGREGATE(0x107, IID_IVParentCollection)
PLX_INTERFACE_MAP_END()

namespace {
constexpr WORD kSetVersion = 0;
}

bool IsContextMenuSet(LONG setId) { return (setId >= 9 && setId <= 17) || (setId >= 19 && setId <= 21); }

CVMenuSet* MenuSetOf(IUnknown* object) { return FrameworkObjectOf<CVMenuSet>(object); }

CVMenuSet::~CVMenuSet() { FreeTemplate(); }

// The set owns the block that GetMenuTemplate hands out, so a handle taken earlier is dead after
// this. Zeroing the member keeps a later call or the destructor from freeing it twice.
void CVMenuSet::FreeTemplate() {
    if (template_) GlobalFree(template_);
    template_ = 0;
    windowMenu_ = -1;
}

STDMETHODIMP CVMenuSet::put_Caption(BSTR value) {
    const HRESULT hr = PutClientText(&caption_, value);
    if (SUCCEEDED(hr)) dirty_ = 1;
    return hr;
}

STDMETHODIMP CVMenuSet::get_SetID(LONG* out) {
    if (out) *out = static_cast<SHORT>(childId_);
    return S_OK;
}

// The collection comes back with a reference that the caller releases; null when the set has no
// child collection.
IVParentCollection* CVMenuSet::Menus() {
    IVParentCollection* children = OwnerChildren(ControllingUnknown());
    if (!children) return nullptr;
    IVParentCollection* menus = nullptr;
    GetOrCreateSlotChild(children, 0, CLSID_CVMenus, IID_IVParentCollection, reinterpret_cast<void**>(&menus));
    children->Release();
    return menus;
}

STDMETHODIMP CVMenuSet::get_Menus(IDispatch** out) {
    return GetOwnedCollection(ControllingUnknown(), 0, CLSID_CVMenus, IID_VMenus, reinterpret_cast<void**>(out));
}

STDMETHODIMP CVMenuSet::get_Parent(IDispatch** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return QueryParent(IID_VMenuSets, reinterpret_cast<void**>(out));
}

STDMETHODIMP CVMenuSet::GetClassID(CLSID* out) {
    if (!out) return E_POINTER;
    *out = CLSID_CVMenuSet;
    return S_OK;
}

STDMETHODIMP CVMenuSet::Load(IStream* stream) {
    // The old state goes before the stream is looked at, so a failed load leaves no caption or
    // template of the former set.
    dirty_ = 0;
    caption_.clear();
    FreeTemplate();
    if (!stream) return E_POINTER;
    UIRecordReader in(stream);
    if (HRESULT hr = in.Version(kSetVersion); FAILED(hr)) return hr;
    SHORT length = 0;
    if (HRESULT hr = in.I16(&length); FAILED(hr)) return hr;
    if (HRESULT hr = in.Text(length, &caption_); FAILED(hr)) return hr;
    return LoadOwnerChildren(ControllingUnknown(), inner_, stream);
}

STDMETHODIMP CVMenuSet::Save(IStream* stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    UIRecordWriter out(stream);
    HRESULT hr = out.U16(kSetVersion);
    if (SUCCEEDED(hr)) hr = out.I16(caption_.length());
    if (SUCCEEDED(hr)) hr = out.Text(caption_);
    if (SUCCEEDED(hr)) hr = SaveOwnerChildren(ControllingUnknown(), inner_, stream, clearDirty);
    // Cleared last, so a save that fails in the caption or the children still counts as unsaved.
    if (SUCCEEDED(hr) && clearDirty) dirty_ = 0;
    return hr;
}

STDMETHODIMP CVMenuSet::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    size->QuadPart = static_cast<ULONGLONG>(caption_.length()) + 2;
    return S_OK;
}

STDMETHODIMP CVMenuSet::InvalidateMenuTemplate() {
    FreeTemplate();
    std::memset(itemCounts_, 0, sizeof itemCounts_);
    return S_OK;
}

STDMETHODIMP CVMenuSet::GetMenuSerial(WORD* serial) {
    // The number of the last template built, also after that template was dropped; 0 before the
    // first.
    if (serial) *serial = serial_;
    return S_OK;
}
