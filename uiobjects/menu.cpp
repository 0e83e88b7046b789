/*
 * Keeps a menu's caption and window-list mark, gives access to its items, and moves all of it to
 * and from a stream. The caption and mark are fields of the object, while the item collection sits
 * in slot 0 of its children and is made by Items() when missing. Both setters mark the object
 * dirty; Load clears that mark at its start, Save only on request and after a full write. Load and
 * Save must keep one field order: version, mark, caption length, caption, children.
 */
#include "uiobjects/menu.h"

#include "uiobjects/ui_children.h"

PLX_DEFINE_CLASS(CVMenu, CVChild, CLSID_CVMenu, IID_VMenu, kClassKindMenus, 1)
PLX_INTERFACE_MAP_BEGIN(CVMenu)
PLX_INTERFACE(0x104, IID_VMenu, CVUIDual<VMenu>)
PLX_INTERFACE(0x104, IID_IDispatch, CVUIDual<VMenu>)
PLX_INTERFACE(0x104, IID_IPersistStream, CVInterface<IPersistStream>)
PLX_AGGREGATE_GROUP(CLSID_CVSimpleParent, inner_)
PLX_AGGREGATE(0x107, IID_IVParentCollection)
PLX_INTERFACE_MAP_END()

namespace {
constexpr WORD kMenuVersion = 0;
}

CVMenu* MenuOf(IUnknown* object) { return FrameworkObjectOf<CVMenu>(object); }

STDMETHODIMP CVMenu::Delete() {
    if (!parent_) return E_FAIL;
    return CallParentWithId();
}

STDMETHODIMP CVMenu::put_Caption(BSTR value) {
    const HRESULT hr = PutClientText(&caption_, value);
    // A text that could not be stored leaves the dirty mark as it was.
    if (SUCCEEDED(hr)) dirty_ = 1;
    return hr;
}

STDMETHODIMP CVMenu::put_MDIWindowMenu(SHORT value) {
    windowMenu_ = value;
    dirty_ = 1;
    return S_OK;
}

STDMETHODIMP CVMenu::get_MDIWindowMenu(SHORT* out) {
    if (!out) return E_POINTER;
    *out = windowMenu_;
    return S_OK;
}

IVParentCollection* CVMenu::Items() {
    IVParentCollection* children = OwnerChildren(ControllingUnknown());
    if (!children) return nullptr;
    IVParentCollection* items = nullptr;
    // The result is not tested: items starts as null, and that is what the caller gets if no
    // collection can be found or made.
    GetOrCreateSlotChild(children, 0, CLSID_CVMenuItems, IID_IVParentCollection, reinterpret_cast<void**>(&items));
    children->Release();
    return items;
}

STDMETHODIMP CVMenu::get_MenuItems(IDispatch** out) {
    return GetOwnedCollection(ControllingUnknown(), 0, CLSID_CVMenuItems, IID_VMenuItems, reinterpret_cast<void**>(out));
}

STDMETHODIMP CVMenu::get_Parent(IDispatch** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return QueryParent(IID_VMenus, reinterpret_cast<void**>(out));
}

STDMETHODIMP CVMenu::GetClassID(CLSID* out) {
    if (!out) return E_POINTER;
    *out = CLSID_CVMenu;
    return S_OK;
}

STDMETHODIMP CVMenu::Load(IStream* stream) {
    // The reset comes before the stream is tested, so a failed load, even one with a null stream,
    // does not bring the old caption back.
    dirty_ = 0;
    caption_.clear();
    if (!stream) return E_POINTER;
    UIRecordReader in(stream);
    if (HRESULT hr = in.Version(kMenuVersion); FAILED(hr)) return hr;
    SHORT mark = 0, length = 0;
    if (HRESULT hr = in.I16(&mark); FAILED(hr)) return hr;
    if (HRESULT hr = in.I16(&length); FAILED(hr)) return hr;
    // Set only once both numbers have been read; a stream that ends earlier leaves the former mark
    // in place.
    windowMenu_ = mark;
    if (HRESULT hr = in.Text(length, &caption_); FAILED(hr)) return hr;
    return LoadOwnerChildren(ControllingUnknown(), inner_, stream);
}

STDMETHODIMP CVMenu::Save(IStream* stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    UIRecordWriter out(stream);
    HRESULT hr = out.U16(kMenuVersion);
    if (SUCCEEDED(hr)) hr = out.I16(windowMenu_);
    if (SUCCEEDED(hr)) hr = out.I16(caption_.length());
    if (SUCCEEDED(hr)) hr = out.Text(caption_);
    if (SUCCEEDED(hr)) hr = SaveOwnerChildren(ControllingUnknown(), inner_, stream, clearDirty);
    if (SUCCEEDED(hr) && clearDirty) dirty_ = 0;
    return hr;
}

STDMETHODIMP CVMenu::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    size->QuadPart = static_cast<ULONGLONG>(caption_.length()) + 4;
    return S_OK;
}
