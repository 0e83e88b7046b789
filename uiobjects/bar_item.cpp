#include "uiobjects/bar_item.h"

#include <cstring>

#include "core/docinfo/pictures.h"
#include "core/text/text_helpers.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "uiobjects/ui_addon_binding.h"
#include "uiobjects/ui_object.h"

PLX_DEFINE_CLASS(CVToolbarItem, CVChild, CLSID_CVToolbarItem, IID_VToolbarItem, kClassKindToolbars, 1)
PLX_INTERFACE_MAP_BEGIN(CVToolbarItem)
PLX_INTERFACE(0x104, IID_VToolbarItem, VBarItem)
PLX_INTERFACE(0x104, IID_IDispatch, VBarItem)
PLX_INTERFACE(0x104, IID_IToolbarItemInfo, IBarItemInfo)
PLX_INTERFACE(0x104, IID_IPersistStream, IPersistStream)
PLX_INTERFACE_MAP_END()

PLX_DEFINE_CLASS(CVStatusBarItem, CVChild, CLSID_CVStatusBarItem, IID_VStatusBarItem, kClassKindStatusBars, 1)
PLX_INTERFACE_MAP_BEGIN(CVStatusBarItem)
PLX_INTERFACE(0x104, IID_VStatusBarItem, VBarItem)
PLX_INTERFACE(0x104, IID_IDispatch, VBarItem)
PLX_INTERFACE(0x104, IID_IStatusBarItemInfo, IBarItemInfo)
PLX_INTERFACE(0x104, IID_IPersistStream, IPersistStream)
PLX_INTERFACE_MAP_END()

namespace {

constexpr WORD kBarItemVersion = 1;
constexpr int kIconPixels = 32;
constexpr int kFoundPathSize = 265;

// The icon of 32 pixels in the bytes, or 0.
HICON IconFromBytes(const BYTE* bytes, DWORD size) {
    CIconImage image;
    if (!image.LoadIconImageFromMemory(bytes, size)) return 0;
    return image.MakeIconFromImage(kIconPixels);
}

// The whole file in a new zero-filled movable block. Files of 32,768 bytes
// or more cannot be stored with the item and are refused.
HRESULT ReadIconFile(const char* path, HGLOBAL* block, DWORD* size) {
    *block = 0;
    *size = 0;
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE) return E_FAIL;
    const DWORD length = SetFilePointer(file, 0, nullptr, FILE_END);
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    HRESULT hr = S_OK;
    if (length == INVALID_SET_FILE_POINTER) hr = E_FAIL;
    else if (length > kBarIconDataMax) hr = E_INVALIDARG;
    HGLOBAL memory = SUCCEEDED(hr) ? GlobalAlloc(GHND, length ? length : 1) : 0;
    BYTE* data = memory ? static_cast<BYTE*>(GlobalLock(memory)) : nullptr;
    if (SUCCEEDED(hr) && !data) hr = E_OUTOFMEMORY;
    DWORD read = 0;
    if (SUCCEEDED(hr) && length && !ReadFile(file, data, length, &read, nullptr)) hr = E_FAIL;
    CloseHandle(file);
    if (data) GlobalUnlock(memory);
    if (FAILED(hr)) {
        if (memory) GlobalFree(memory);
        return hr;
    }
    *block = memory;
    *size = read;
    return S_OK;
}

}  // namespace

CVBarItem::~CVBarItem() { DropIcon(); }

// --- properties ---------------------------------------------------------------

HRESULT CVBarItem::PutShort(SHORT* field, SHORT value) {
    *field = value;
    dirty_ = 1;
    return S_OK;
}

HRESULT CVBarItem::GetShort(SHORT value, SHORT* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

HRESULT CVBarItem::PutText(UIText* field, BSTR value) {
    const HRESULT hr = PutClientText(field, value);
    if (SUCCEEDED(hr)) dirty_ = 1;
    return hr;
}

STDMETHODIMP CVBarItem::get_CmdNum(SHORT* out) {
    if (!out) return E_POINTER;
    WORD cmd = static_cast<WORD>(cmdNum_);
    BindAddonItemCommand(addOnName_, &cmd);
    cmdNum_ = static_cast<SHORT>(cmd);
    *out = cmdNum_;
    return S_OK;
}

STDMETHODIMP CVBarItem::Delete() { return CallParentWithId(); }

STDMETHODIMP CVBarItem::get_Index(LONG* out) {
    if (!out) return E_POINTER;
    return GetIndexInParent(out);
}

STDMETHODIMP CVBarItem::get_Parent(IDispatch** out) {
    if (!out) return E_POINTER;
    return QueryParent(ParentInterface(), reinterpret_cast<void**>(out));
}

// --- icons ------------------------------------------------------------------------

void CVBarItem::DropIcon() {
    if (icon_) DestroyIcon(icon_);
    icon_ = 0;
    if (iconData_) GlobalFree(iconData_);
    iconData_ = 0;
    iconSize_ = 0;
}

void CVBarItem::MakeIcon() {
    if (icon_ || !iconData_ || iconSize_ == 0) return;
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(iconData_));
    if (!data) return;
    icon_ = IconFromBytes(data, iconSize_);
    GlobalUnlock(iconData_);
}

STDMETHODIMP CVBarItem::IconFileName(BSTR fileName) {
    DropIcon();
    char* name = fileName ? WideToAnsiAlloc(fileName) : nullptr;
    if (!name) return E_OUTOFMEMORY;
    const HRESULT hr = IconFileNameA(name);
    FreeAnsiText(name);
    return hr;
}

// Both item classes report a failing step; the item is then left without
// icon and icon data.
HRESULT CVBarItem::IconFileNameA(const char* name) {
    DropIcon();
    if (!name) return E_OUTOFMEMORY;
    char found[kFoundPathSize] = {};
    if (*name && IsBareFileName(name)) {
        if (!FindInAddonFolders(name, found, sizeof found)) return STG_E_FILENOTFOUND;
        name = found;
    }
    HGLOBAL block = 0;
    DWORD size = 0;
    if (HRESULT hr = ReadIconFile(name, &block, &size); FAILED(hr)) return hr;
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(block));
    if (!data) {
        GlobalFree(block);
        return E_OUTOFMEMORY;
    }
    // Bytes that hold no icon of 32 pixels are kept all the same.
    icon_ = size ? IconFromBytes(data, size) : 0;
    GlobalUnlock(block);
    iconData_ = block;
    iconSize_ = static_cast<WORD>(size);
    return S_OK;
}

STDMETHODIMP_(BOOL) CVBarItem::HasExtendedData() {
    return actionText_.present() || addOnName_.present() || addOnArgs_.present() || helpFile_.present() || icon_ ||
           iconData_;
}

STDMETHODIMP_(HICON) CVBarItem::GetItemIcon() {
    MakeIcon();
    return icon_;
}

// --- stream -------------------------------------------------------------------------

STDMETHODIMP CVBarItem::Load(IStream* stream) {
    if (!stream) return E_POINTER;
    dirty_ = 0;
    actionText_.clear();
    addOnName_.clear();
    addOnArgs_.clear();
    helpFile_.clear();
    DropIcon();
    UIRecordReader in(stream);
    HRESULT hr = in.Version(kBarItemVersion);
    SHORT iconSize = 0;
    SHORT lengths[4] = {};
    SHORT* fields[] = {&cmdNum_, &helpContextId_, &cntrlType_, &cntrlId_, &typeSpecific1_,
                       &priority_, &spacing_,     &typeSpecific2_, &iconSize};
    for (SHORT* f : fields)
        if (SUCCEEDED(hr)) hr = in.I16(f);
    for (SHORT& n : lengths)
        if (SUCCEEDED(hr)) hr = in.I16(&n);
    UIText* texts[] = {&actionText_, &addOnName_, &addOnArgs_, &helpFile_};
    for (int i = 0; i < 4 && SUCCEEDED(hr); ++i) hr = in.Text(lengths[i], texts[i]);
    if (FAILED(hr)) return hr;
    // An add-on item is bound again on its next CmdNum read.
    if (addOnName_.present()) cmdNum_ = 0;
    if (iconSize < 0) return STG_E_DOCFILECORRUPT;
    if (iconSize == 0) return S_OK;
    HGLOBAL block = GlobalAlloc(GHND, static_cast<SIZE_T>(iconSize));
    BYTE* data = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    if (!data) {
        if (block) GlobalFree(block);
        return E_OUTOFMEMORY;
    }
    hr = in.Bytes(data, static_cast<ULONG>(iconSize));
    if (SUCCEEDED(hr)) icon_ = IconFromBytes(data, static_cast<DWORD>(iconSize));
    GlobalUnlock(block);
    if (FAILED(hr)) {
        GlobalFree(block);
        return hr;
    }
    iconData_ = block;
    iconSize_ = static_cast<WORD>(iconSize);
    return S_OK;
}

STDMETHODIMP CVBarItem::Save(IStream* stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    UIRecordWriter out(stream);
    const WORD iconSize = iconData_ ? iconSize_ : 0;
    const SHORT values[] = {static_cast<SHORT>(addOnName_.present() ? 0 : cmdNum_),
                            helpContextId_,
                            cntrlType_,
                            cntrlId_,
                            typeSpecific1_,
                            priority_,
                            spacing_,
                            typeSpecific2_,
                            static_cast<SHORT>(iconSize),
                            actionText_.length(),
                            addOnName_.length(),
                            addOnArgs_.length(),
                            helpFile_.length()};
    HRESULT hr = out.U16(kBarItemVersion);
    for (SHORT v : values)
        if (SUCCEEDED(hr)) hr = out.I16(v);
    for (const UIText* t : {&actionText_, &addOnName_, &addOnArgs_, &helpFile_})
        if (SUCCEEDED(hr)) hr = out.Text(*t);
    if (SUCCEEDED(hr) && iconSize) {
        const BYTE* data = static_cast<const BYTE*>(GlobalLock(iconData_));
        if (!data) return E_OUTOFMEMORY;
        hr = out.Bytes(data, iconSize);
        GlobalUnlock(iconData_);
    }
    if (SUCCEEDED(hr) && clearDirty) dirty_ = 0;
    return hr;
}

STDMETHODIMP CVBarItem::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    size->QuadPart = 26u + static_cast<WORD>(actionText_.length()) + static_cast<WORD>(addOnName_.length()) +
                     static_cast<WORD>(addOnArgs_.length()) + static_cast<WORD>(helpFile_.length()) + iconSize_;
    return S_OK;
}
