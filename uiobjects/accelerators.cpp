#include "uiobjects/accelerators.h"

#include <vector>

#include "platform/kernel/memory.h"
#include "platform/user/menus/accelerators.h"
#include "uiobjects/ui_children.h"

PLX_DEFINE_CLASS(CVAccelItem, CVChild, CLSID_CVAccelItem, IID_VAccelItem, kClassKindAccelerators, 1)
PLX_INTERFACE_MAP_BEGIN(CVAccelItem)
PLX_INTERFACE(0x104, IID_VAccelItem, CVUIDual<VAccelItem>)
PLX_INTERFACE(0x104, IID_IDispatch, CVUIDual<VAccelItem>)
PLX_INTERFACE(0x104, IID_IPersistStream, CVInterface<IPersistStream>)
PLX_AGGREGATE_GROUP(CLSID_CVSimpleParent, inner_)
PLX_AGGREGATE(0x107, IID_IVParentCollection)
PLX_INTERFACE_MAP_END()

PLX_DEFINE_CLASS(CVAccelTable, CVChild, CLSID_CVAccelTable, IID_VAccelTable, kClassKindAccelerators, 1)
PLX_INTERFACE_MAP_BEGIN(CVAccelTable)
PLX_INTERFACE(0x104, IID_VAccelTable, CVUIDual<VAccelTable>)
PLX_INTERFACE(0x104, IID_IDispatch, CVUIDual<VAccelTable>)
PLX_INTERFACE(0x104, IID_IPersistStream, CVInterface<IPersistStream>)
PLX_INTERFACE(0x104, IID_IAccelTableBuild, CVInterface<IAccelTableBuild>)
PLX_AGGREGATE_GROUP(CLSID_CVSimpleParent, inner_)
PLX_AGGREGATE(0x107, IID_IVParentCollection)
PLX_INTERFACE_MAP_END()

namespace {
constexpr WORD kAccelVersion = 0;
WORD g_accelTableSerial = 0;
}  // namespace

CVAccelItem* AccelItemOf(IUnknown* object) { return FrameworkObjectOf<CVAccelItem>(object); }
CVAccelTable* AccelTableOf(IUnknown* object) { return FrameworkObjectOf<CVAccelTable>(object); }

// --- items ---------------------------------------------------------------------

STDMETHODIMP CVAccelItem::Delete() {
    if (!parent_) return E_FAIL;
    return CallParentWithId();
}

STDMETHODIMP CVAccelItem::get_CmdNum(SHORT* out) {
    if (out) *out = static_cast<SHORT>(cmdNum_);
    return S_OK;
}

STDMETHODIMP CVAccelItem::get_Key(SHORT* out) {
    if (!out) return E_POINTER;
    *out = static_cast<SHORT>(key_);
    return S_OK;
}

STDMETHODIMP CVAccelItem::get_Parent(IDispatch** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return QueryParent(IID_VAccelItems, reinterpret_cast<void**>(out));
}

BYTE CVAccelItem::Flags() const {
    BYTE flags = FVIRTKEY;
    if (alt_) flags |= FALT;
    if (shift_) flags |= FSHIFT;
    if (control_) flags |= FCONTROL;
    return flags;
}

STDMETHODIMP CVAccelItem::GetClassID(CLSID* out) {
    if (!out) return E_POINTER;
    *out = CLSID_CVAccelItem;
    return S_OK;
}

STDMETHODIMP CVAccelItem::Load(IStream* stream) {
    dirty_ = 0;
    if (!stream) return E_POINTER;
    UIRecordReader in(stream);
    if (HRESULT hr = in.Version(kAccelVersion); FAILED(hr)) return hr;
    WORD fields[5] = {};
    for (WORD& f : fields)
        if (HRESULT hr = in.U16(&f); FAILED(hr)) return hr;
    cmdNum_ = fields[0];
    key_ = fields[1];
    alt_ = fields[2];
    control_ = fields[3];
    shift_ = fields[4];
    return S_OK;
}

STDMETHODIMP CVAccelItem::Save(IStream* stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    UIRecordWriter out(stream);
    const WORD record[6] = {kAccelVersion, cmdNum_, key_, alt_, control_, shift_};
    HRESULT hr = S_OK;
    for (WORD w : record)
        if (SUCCEEDED(hr)) hr = out.U16(w);
    if (SUCCEEDED(hr) && clearDirty) dirty_ = 0;
    return hr;
}

STDMETHODIMP CVAccelItem::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    size->QuadPart = 10;
    return S_OK;
}

// --- tables ----------------------------------------------------------------------

CVAccelTable::~CVAccelTable() { FreeArray(); }

void CVAccelTable::FreeArray() {
    if (array_) GlobalFree(array_);
    array_ = 0;
    entries_ = 0;
}

STDMETHODIMP CVAccelTable::put_TableName(BSTR value) {
    const HRESULT hr = PutClientText(&name_, value);
    if (SUCCEEDED(hr)) dirty_ = 1;
    return hr;
}

STDMETHODIMP CVAccelTable::get_SetID(LONG* out) {
    if (out) *out = static_cast<SHORT>(childId_);
    return S_OK;
}

STDMETHODIMP CVAccelTable::get_AccelItems(IDispatch** out) {
    return GetOwnedCollection(ControllingUnknown(), 0, CLSID_CVAccelItems, IID_VAccelItems, reinterpret_cast<void**>(out));
}

STDMETHODIMP CVAccelTable::get_Parent(IDispatch** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return QueryParent(IID_VAccelTables, reinterpret_cast<void**>(out));
}

STDMETHODIMP CVAccelTable::GetClassID(CLSID* out) {
    if (!out) return E_POINTER;
    *out = CLSID_CVAccelTable;
    return S_OK;
}

STDMETHODIMP CVAccelTable::Load(IStream* stream) {
    dirty_ = 0;
    name_.clear();
    FreeArray();
    if (!stream) return E_POINTER;
    UIRecordReader in(stream);
    if (HRESULT hr = in.Version(kAccelVersion); FAILED(hr)) return hr;
    SHORT length = 0;
    if (HRESULT hr = in.I16(&length); FAILED(hr)) return hr;
    if (HRESULT hr = in.Text(length, &name_); FAILED(hr)) return hr;
    return LoadOwnerChildren(ControllingUnknown(), inner_, stream);
}

STDMETHODIMP CVAccelTable::Save(IStream* stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    UIRecordWriter out(stream);
    HRESULT hr = out.U16(kAccelVersion);
    if (SUCCEEDED(hr)) hr = out.I16(name_.length());
    if (SUCCEEDED(hr)) hr = out.Text(name_);
    if (SUCCEEDED(hr)) hr = SaveOwnerChildren(ControllingUnknown(), inner_, stream, clearDirty);
    if (SUCCEEDED(hr) && clearDirty) dirty_ = 0;
    return hr;
}

STDMETHODIMP CVAccelTable::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    size->QuadPart = static_cast<ULONGLONG>(name_.length()) + 2;
    return S_OK;
}

STDMETHODIMP CVAccelTable::GetAccelTable(HGLOBAL* handle, WORD* count, WORD* serial) {
    if (array_) {
        if (handle) *handle = array_;
        if (count) *count = entries_;
        if (serial) *serial = serial_;
        return S_OK;
    }
    if (handle) *handle = 0;
    if (count) *count = 0;
    if (serial) *serial = 0;
    IVParentCollection* children = OwnerChildren(ControllingUnknown());
    if (!children) return S_OK;
    IVParentCollection* items = nullptr;
    HRESULT hr = GetOrCreateSlotChild(children, 0, CLSID_CVAccelItems, IID_IVParentCollection, reinterpret_cast<void**>(&items));
    children->Release();
    if (FAILED(hr)) return hr;
    std::vector<ACCEL> entries;
    hr = ForEachElement<IUnknown>(items, IID_IUnknown, [&](IUnknown* unknown, LONG) {
        const CVAccelItem* item = AccelItemOf(unknown);
        if (!item) return E_NOINTERFACE;
        entries.push_back({item->Flags(), item->Key(), item->Command()});
        return S_OK;
    });
    items->Release();
    if (FAILED(hr)) return hr;
    if (entries.empty() || entries.size() > 0xFFFF) return S_OK;
    const SIZE_T bytes = entries.size() * sizeof(ACCEL);
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    ACCEL* data = block ? static_cast<ACCEL*>(GlobalLock(block)) : nullptr;
    if (!data) {
        if (block) GlobalFree(block);
        return S_OK;
    }
    for (size_t i = 0; i < entries.size(); ++i) {  // field by field: the pad byte stays 0
        data[i].fVirt = entries[i].fVirt;
        data[i].key = entries[i].key;
        data[i].cmd = entries[i].cmd;
    }
    GlobalUnlock(block);
    array_ = block;
    entries_ = static_cast<WORD>(entries.size());
    serial_ = ++g_accelTableSerial;
    if (handle) *handle = array_;
    if (count) *count = entries_;
    if (serial) *serial = serial_;
    return S_OK;
}

STDMETHODIMP CVAccelTable::InvalidateAccelTable() {
    FreeArray();
    return S_OK;
}

STDMETHODIMP CVAccelTable::GetAccelSerial(WORD* serial) {
    if (serial) *serial = serial_;
    return S_OK;
}
