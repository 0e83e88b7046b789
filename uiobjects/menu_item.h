// CVMenuItem: one entry of a menu or sub-menu (a command, a separator, an
// entry opening a sub-menu, or one that runs an add-on), with the texts the
// program shows or uses when it is chosen or pointed at.
#pragma once

#include "core/component/child_object.h"
#include "platform/com/persist.h"
#include "platform/oleaut/dispatch.h"
#include "uiobjects/ui_dual.h"
#include "uiobjects/ui_ids.h"
#include "uiobjects/ui_record.h"

// Command numbers with a meaning of their own.
constexpr WORD kCmdSeparator = 0;
constexpr WORD kCmdSubMenu = 200;
constexpr WORD kCmdUnboundAddon = 1478;  // as kUnboundAddonCommand

struct VMenuItem : IDispatch {
    STDMETHOD(Delete)() PURE;
    STDMETHOD(get_Default)(BSTR* out) PURE;
    STDMETHOD(get_Index)(LONG* out) PURE;
    STDMETHOD(get_MenuItems)(IDispatch** out) PURE;
    STDMETHOD(get_Parent)(IDispatch** out) PURE;
    STDMETHOD(put_CmdNum)(SHORT value) PURE;
    STDMETHOD(get_CmdNum)(SHORT* out) PURE;
    STDMETHOD(put_HelpContextID)(SHORT value) PURE;
    STDMETHOD(get_HelpContextID)(SHORT* out) PURE;
    STDMETHOD(get_IsSeparator)(SHORT* out) PURE;
    STDMETHOD(get_IsHierarchical)(SHORT* out) PURE;
    STDMETHOD(put_Caption)(BSTR value) PURE;
    STDMETHOD(get_Caption)(BSTR* out) PURE;
    STDMETHOD(put_ActionText)(BSTR value) PURE;
    STDMETHOD(get_ActionText)(BSTR* out) PURE;
    STDMETHOD(put_MiniHelp)(BSTR value) PURE;
    STDMETHOD(get_MiniHelp)(BSTR* out) PURE;
    STDMETHOD(put_AddOnName)(BSTR value) PURE;
    STDMETHOD(get_AddOnName)(BSTR* out) PURE;
    STDMETHOD(put_AddOnArgs)(BSTR value) PURE;
    STDMETHOD(get_AddOnArgs)(BSTR* out) PURE;
    STDMETHOD(put_HelpFile)(BSTR value) PURE;
    STDMETHOD(get_HelpFile)(BSTR* out) PURE;
};

struct IMenuItemInfo : IUnknown {
    // Nonzero when the item holds a text besides its caption.
    STDMETHOD_(int, HasExtendedData)() PURE;
};

enum ItemTextKind { kItemCaption, kItemActionText, kItemMiniHelp, kItemAddOnName, kItemAddOnArgs, kItemHelpFile, kItemTextCount };

class CVMenuItem : public CVChild,
                   public CVUIDual<VMenuItem>,
                   public CVInterface<IPersistStream>,
                   public CVInterface<IMenuItemInfo> {
    PLX_FRAMEWORK_CLASS(CVMenuItem)

public:
    PLX_UI_DUAL(IID_VMenuItem)

    STDMETHODIMP Delete() override { return CallParentWithId(); }
    STDMETHODIMP get_Default(BSTR* out) override { return get_Caption(out); }
    STDMETHODIMP get_Index(LONG* out) override { return GetIndexInParent(out); }
    STDMETHODIMP get_MenuItems(IDispatch** out) override;
    STDMETHODIMP get_Parent(IDispatch** out) override;
    STDMETHODIMP put_CmdNum(SHORT value) override;
    STDMETHODIMP get_CmdNum(SHORT* out) override;
    STDMETHODIMP put_HelpContextID(SHORT value) override;
    STDMETHODIMP get_HelpContextID(SHORT* out) override;
    STDMETHODIMP get_IsSeparator(SHORT* out) override;
    STDMETHODIMP get_IsHierarchical(SHORT* out) override;
    STDMETHODIMP put_Caption(BSTR value) override { return PutText(kItemCaption, value); }
    STDMETHODIMP get_Caption(BSTR* out) override { return GetClientText(texts_[kItemCaption], out); }
    STDMETHODIMP put_ActionText(BSTR value) override { return PutText(kItemActionText, value); }
    STDMETHODIMP get_ActionText(BSTR* out) override { return GetClientText(texts_[kItemActionText], out); }
    STDMETHODIMP put_MiniHelp(BSTR value) override { return PutText(kItemMiniHelp, value); }
    STDMETHODIMP get_MiniHelp(BSTR* out) override { return GetClientText(texts_[kItemMiniHelp], out); }
    STDMETHODIMP put_AddOnName(BSTR value) override;
    STDMETHODIMP get_AddOnName(BSTR* out) override { return GetClientText(texts_[kItemAddOnName], out); }
    STDMETHODIMP put_AddOnArgs(BSTR value) override { return PutText(kItemAddOnArgs, value); }
    STDMETHODIMP get_AddOnArgs(BSTR* out) override { return GetClientText(texts_[kItemAddOnArgs], out); }
    STDMETHODIMP put_HelpFile(BSTR value) override { return PutText(kItemHelpFile, value); }
    STDMETHODIMP get_HelpFile(BSTR* out) override { return GetClientText(texts_[kItemHelpFile], out); }

    STDMETHODIMP GetClassID(CLSID* out) override;
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;

    STDMETHODIMP_(int) HasExtendedData() override;

    // The program's own reads, without the client string round trip.
    const UIText& Text(ItemTextKind which) const { return texts_[which]; }
    WORD CommandNumber();      // the CmdNum get: binds an add-on first
    bool Hierarchical();       // the IsHierarchical get
    // The sub-item collection (IVParentCollection, referenced) when the item
    // holds one; null otherwise. Nothing is created.
    IVParentCollection* SubItems();

    IUnknown* inner_ = nullptr;

private:
    HRESULT PutText(ItemTextKind which, BSTR value);

    WORD dirty_ = 0;
    WORD cmdNum_ = 0;
    WORD helpContext_ = 0;
    UIText texts_[kItemTextCount];
};

// The item behind an interface of it, or null.
CVMenuItem* MenuItemOf(IUnknown* object);
