/*
 * Holds a menu entry as a command number, a help context and six texts, and keeps the number in
 * step with what the entry is. cmdNum_ is the shared state: naming an add-on resets it to 0,
 * CommandNumber() lets the add-on binding write it, and Hierarchical() sets or drops the sub-menu
 * number. Some reads therefore change the item. Sub-items follow the record in the stream only
 * when the number written is kCmdSubMenu, so the tests in Load and Save must agree.
 */
#include "uiobjects/menu_item.h"

#include "uiobjects/ui_addon_binding.h"
#include "uiobjects/ui_addon_binding.h"
#include "uiobjects/ui_children.h"

PLX_DEFINE_CLASS(CVMenuItem, CVChild, CLSID_CVMenuItem, IID_VMenuItem, kClassKindMenus, 1)
PLX_INTERFACE_MAP_BEGIN(CVMenuItem)
PLX_INTERFACE(0x104, IID_VMenuItem, CVUIDual<VMenuItem>)
PLX_INTERFACE(0x104, IID_IDispatch, CVUIDual<VMenuItem>)
PLX_INTERFACE(0x104, IID_IPersistStream, CVInterface<IPersistStream>)
PLX_INTERFACE(0x104, IID_IMenuItemInfo, CVInterface<IMenuItemInfo>)
PLX_AGGREGATE_GROUP(CLSID_CVSimpleParent, inner_)
PLX_AGGREGATE(0x107, IID_IVParentCollection)
PLX_INTERFACE_MAP_END()

namespace {
constexpr WORD kItemVersion = 1;
}

CVMenuItem* MenuItemOf(IUnknown* object) { return FrameworkObjectOf<CVMenuItem>(object); }

HRESULT CVMenuItem::PutText(ItemTextKind which, BSTR value) {
    const HRESULT hr = PutClientText(&texts_[which], value);
    if (SUCCEEDED(hr)) dirty_ = 1;
    return hr;
}

STDMETHODIMP CVMenuItem::put_AddOnName(BSTR value) {
    const HRESULT hr = PutText(kItemAddOnName, value);
    // Drops the number that went with the former name, also when the new name is empty;
    // CommandNumber() is where a new one can be bound.
    if (SUCCEEDED(hr)) cmdNum_ = 0;
    return hr;
}

STDMETHODIMP CVMenuItem::get_MenuItems(IDispatch** out) {
    return GetOwnedCollection(ControllingUnknown(), 0, CLSID_CVMenuItems, IID_VMenuItems, reinterpret_cast<void**>(out));
}

STDMETHODIMP CVMenuItem::get_Parent(IDispatch** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return QueryParent(IID_VMenuItems, reinterpret_cast<void**>(out));
}

STDMETHODIMP CVMenuItem::put_CmdNum(SHORT value) {
    cmdNum_ = static_cast<WORD>(value);
    dirty_ = 1;
    return S_OK;
}

WORD CVMenuItem::CommandNumber() {
    // The field is passed by address so that the binding can write it, which is why this read is
    // not const.
    BindAddonItemCommand(texts_[kItemAddOnName], &cmdNum_);
    return cmdNum_;
}

STDMETHODIMP CVMenuItem::get_CmdNum(SHORT* out) {
    // Runs before out is tested, so a call with a null out still binds the add-on and succeeds.
    const WORD n = CommandNumber();
    if (out) *out = static_cast<SHORT>(n);
    return S_OK;
}

STDMETHODIMP CVMenuItem::put_HelpContextID(SHORT value) {
    helpContext_ = static_cast<WORD>(value);
    dirty_ = 1;
    return S_OK;
}

STDMETHODIMP CVMenuItem::get_HelpContextID(SHORT* out) {
    if (!out) return E_POINTER;
    *out = static_cast<SHORT>(helpContext_);
    return S_OK;
}

// Looks at the stored number as it stands, without the binding that get_CmdNum runs. The answer is
// -1 for true, as Automation has it.
STDMETHODIMP CVMenuItem::get_IsSeparator(SHORT* out) {
    if (!out) return E_POINTER;
    *out = cmdNum_ == kCmdSeparator ? -1 : 0;
    return S_OK;
}

IVParentCollection* CVMenuItem::SubItems() {
    if (!inner_) return nullptr;  // no simple parent: no sub-items
    IVParentCollection* children = OwnerChildren(ControllingUnknown());
    if (!children) return nullptr;
    IVParentCollection* items = nullptr;
    GetSlotChild(children, 0, IID_IVParentCollection, reinterpret_cast<void**>(&items));
    children->Release();
    return items;
}

bool CVMenuItem::Hierarchical() {
    // An item without a sub-item collection counts as one with an empty one.
    LONG count = 0;
    if (IVParentCollection* items = SubItems()) {
        count = items->Count();
        items->Release();
    }
    // The count of sub-items decides. With two of them a 1001 becomes 200; with none a 200 falls
    // back to 1478, while a 1001 stays. The dirty mark is not touched by this.
    if (count != 0)
        cmdNum_ = kCmdSubMenu;
    else if (cmdNum_ == kCmdSubMenu)
        cmdNum_ = kCmdUnboundAddon;
    return cmdNum_ == kCmdSubMenu;
}

STDMETHODIMP CVMenuItem::get_IsHierarchical(SHORT* out) {
    const bool yes = Hierarchical();
    if (out) *out = yes ? -1 : 0;
    return S_OK;
}

STDMETHODIMP_(int) CVMenuItem::HasExtendedData() {
    // Starting at kItemActionText skips the caption, which works only while kItemCaption stays
    // first in the enum.
    for (int i = kItemActionText; i < kItemTextCount; ++i)
        if (texts_[i].present()) return 1;
    return 0;
}

STDMETHODIMP CVMenuItem::GetClassID(CLSID* out) {
    if (!out) return E_POINTER;
    *out = CLSID_CVMenuItem;
    return S_OK;
}

STDMETHODIMP CVMenuItem::Load(IStream* stream) {
    dirty_ = 0;
    for (UIText& t : texts_) t.clear();
    if (!stream) return E_POINTER;
    UIRecordReader in(stream);
    if (HRESULT hr = in.Version(kItemVersion); FAILED(hr)) return hr;
    WORD cmd = 0, help = 0;
    SHORT lengths[kItemTextCount] = {};
    if (HRESULT hr = in.U16(&cmd); FAILED(hr)) return hr;
    if (HRESULT hr = in.U16(&help); FAILED(hr)) return hr;
    // All six lengths stand before the first text in the record, so they have to be collected
    // before any text can be read.
    for (SHORT& l : lengths)
        if (HRESULT hr = in.I16(&l); FAILED(hr)) return hr;
    // Stored only after the whole fixed part is in; a stream that ends sooner leaves the old
    // numbers, though the texts are already cleared.
    cmdNum_ = cmd;
    helpContext_ = help;
    for (int i = 0; i < kItemTextCount; ++i) {
        if (HRESULT hr = in.Text(lengths[i], &texts_[i]); FAILED(hr)) return hr;
        if (i == kItemCaption) texts_[i].PadShortAmpersand();
        // An add-on name overrules the number read: a record with 200 and such a name ends up with
        // 0, and no sub-items are looked for. Save writes 0 in the same case.
        if (i == kItemAddOnName && texts_[i].present()) cmdNum_ = 0;
    }
    if (cmdNum_ != kCmdSubMenu) return S_OK;
    return LoadOwnerChildren(ControllingUnknown(), inner_, stream);
}

STDMETHODIMP CVMenuItem::Save(IStream* stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    UIRecordWriter out(stream);
    // Worked out once, since the same value is written and later decides whether sub-items follow.
    // A number bound to an add-on stays in cmdNum_ and never reaches the stream.
    const WORD cmd = texts_[kItemAddOnName].present() ? 0 : cmdNum_;
    HRESULT hr = out.U16(kItemVersion);
    if (SUCCEEDED(hr)) hr = out.U16(cmd);
    if (SUCCEEDED(hr)) hr = out.U16(helpContext_);
    for (int i = 0; i < kItemTextCount && SUCCEEDED(hr); ++i) hr = out.I16(texts_[i].length());
    for (int i = 0; i < kItemTextCount && SUCCEEDED(hr); ++i) hr = out.Text(texts_[i]);
    if (SUCCEEDED(hr) && cmd == kCmdSubMenu) hr = SaveOwnerChildren(ControllingUnknown(), inner_, stream, clearDirty);
    // The item counts as clean only when the record and any sub-items have been written.
    if (SUCCEEDED(hr) && clearDirty) dirty_ = 0;
    return hr;
}

STDMETHODIMP CVMenuItem::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    ULONGLONG n = 16;
    for (const UIText& t : texts_) n += static_cast<ULONGLONG>(t.length());
    size->QuadPart = n;
    return S_OK;
}
