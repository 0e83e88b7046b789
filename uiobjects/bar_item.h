// Toolbar items and status bar items: one button, control or gap of a
// toolbar, one field or control of a status bar. The two classes are one
// design (CVBarItem) and differ in their identity and in the collection their
// Parent answers.
//
// Besides its Automation members an item answers the bar object through its
// info interface (whether it is a custom item, and its icon), and saves and
// loads its record of the user-interface stream.
#pragma once

#include "core/component/child_object.h"
#include "platform/com/persist.h"
#include "platform/oleaut/dispatch.h"
#include "uiobjects/bar_ids.h"
#include "uiobjects/ui_dual.h"
#include "uiobjects/ui_record.h"

// The dual interface of both item classes, in slot order after IDispatch.
struct VBarItem : IDispatch {
    STDMETHOD(Delete)() PURE;
    STDMETHOD(IconFileName)(BSTR fileName) PURE;
    STDMETHOD(get_Default)(BSTR* out) PURE;
    STDMETHOD(get_Index)(LONG* out) PURE;
    STDMETHOD(get_Parent)(IDispatch** out) PURE;
    STDMETHOD(put_CmdNum)(SHORT value) PURE;
    STDMETHOD(get_CmdNum)(SHORT* out) PURE;
    STDMETHOD(put_HelpContextID)(SHORT value) PURE;
    STDMETHOD(get_HelpContextID)(SHORT* out) PURE;
    STDMETHOD(put_ActionText)(BSTR value) PURE;
    STDMETHOD(get_ActionText)(BSTR* out) PURE;
    STDMETHOD(put_AddOnName)(BSTR value) PURE;
    STDMETHOD(get_AddOnName)(BSTR* out) PURE;
    STDMETHOD(put_AddOnArgs)(BSTR value) PURE;
    STDMETHOD(get_AddOnArgs)(BSTR* out) PURE;
    STDMETHOD(put_HelpFile)(BSTR value) PURE;
    STDMETHOD(get_HelpFile)(BSTR* out) PURE;
    STDMETHOD(put_CntrlType)(SHORT value) PURE;
    STDMETHOD(get_CntrlType)(SHORT* out) PURE;
    STDMETHOD(put_CntrlID)(SHORT value) PURE;
    STDMETHOD(get_CntrlID)(SHORT* out) PURE;
    STDMETHOD(put_TypeSpecific1)(SHORT value) PURE;
    STDMETHOD(get_TypeSpecific1)(SHORT* out) PURE;
    STDMETHOD(put_Priority)(SHORT value) PURE;
    STDMETHOD(get_Priority)(SHORT* out) PURE;
    STDMETHOD(put_Spacing)(SHORT value) PURE;
    STDMETHOD(get_Spacing)(SHORT* out) PURE;
    STDMETHOD(put_TypeSpecific2)(SHORT value) PURE;
    STDMETHOD(get_TypeSpecific2)(SHORT* out) PURE;
};
using VToolbarItem = VBarItem;
using VStatusBarItem = VBarItem;

// What the bar object asks of its items, after IUnknown.
struct IBarItemInfo : IUnknown {
    // 1 when the item has a text, an icon or icon data: a custom item.
    STDMETHOD_(BOOL, HasExtendedData)() PURE;
    // The item's icon, made from its icon data when there is none yet; the
    // item keeps it.
    STDMETHOD_(HICON, GetItemIcon)() PURE;
};

// Icon files and texts longer than the record's signed 16-bit lengths can
// hold are refused.
constexpr DWORD kBarIconDataMax = 32767;

class CVBarItem : public CVChild,
                  public CVUIDual<VBarItem>,
                  public CVInterface<IBarItemInfo>,
                  public CVInterface<IPersistStream> {
public:
    CVCOMObject* OwnerObject() override { return this; }

    // The dual interface.
    STDMETHODIMP Delete() override;
    STDMETHODIMP IconFileName(BSTR fileName) override;
    STDMETHODIMP get_Default(BSTR* out) override { return get_ActionText(out); }
    STDMETHODIMP get_Index(LONG* out) override;
    STDMETHODIMP get_Parent(IDispatch** out) override;
    STDMETHODIMP put_CmdNum(SHORT value) override { return PutShort(&cmdNum_, value); }
    STDMETHODIMP get_CmdNum(SHORT* out) override;
    STDMETHODIMP put_HelpContextID(SHORT value) override { return PutShort(&helpContextId_, value); }
    STDMETHODIMP get_HelpContextID(SHORT* out) override { return GetShort(helpContextId_, out); }
    STDMETHODIMP put_ActionText(BSTR value) override { return PutText(&actionText_, value); }
    STDMETHODIMP get_ActionText(BSTR* out) override { return GetText(actionText_, out); }
    STDMETHODIMP put_AddOnName(BSTR value) override { return PutText(&addOnName_, value); }
    STDMETHODIMP get_AddOnName(BSTR* out) override { return GetText(addOnName_, out); }
    STDMETHODIMP put_AddOnArgs(BSTR value) override { return PutText(&addOnArgs_, value); }
    STDMETHODIMP get_AddOnArgs(BSTR* out) override { return GetText(addOnArgs_, out); }
    STDMETHODIMP put_HelpFile(BSTR value) override { return PutText(&helpFile_, value); }
    STDMETHODIMP get_HelpFile(BSTR* out) override { return GetText(helpFile_, out); }
    STDMETHODIMP put_CntrlType(SHORT value) override { return PutShort(&cntrlType_, value); }
    STDMETHODIMP get_CntrlType(SHORT* out) override { return GetShort(cntrlType_, out); }
    STDMETHODIMP put_CntrlID(SHORT value) override { return PutShort(&cntrlId_, value); }
    STDMETHODIMP get_CntrlID(SHORT* out) override { return GetShort(cntrlId_, out); }
    STDMETHODIMP put_TypeSpecific1(SHORT value) override { return PutShort(&typeSpecific1_, value); }
    STDMETHODIMP get_TypeSpecific1(SHORT* out) override { return GetShort(typeSpecific1_, out); }
    STDMETHODIMP put_Priority(SHORT value) override { return PutShort(&priority_, value); }
    STDMETHODIMP get_Priority(SHORT* out) override { return GetShort(priority_, out); }
    STDMETHODIMP put_Spacing(SHORT value) override { return PutShort(&spacing_, value); }
    STDMETHODIMP get_Spacing(SHORT* out) override { return GetShort(spacing_, out); }
    STDMETHODIMP put_TypeSpecific2(SHORT value) override { return PutShort(&typeSpecific2_, value); }
    STDMETHODIMP get_TypeSpecific2(SHORT* out) override { return GetShort(typeSpecific2_, out); }

    // The info interface.
    STDMETHODIMP_(BOOL) HasExtendedData() override;
    STDMETHODIMP_(HICON) GetItemIcon() override;

    // IPersistStream.
    STDMETHODIMP GetClassID(CLSID* out) override { return CVCOMObject::GetClassID(out); }
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;

    // The ANSI form of IconFileName.
    HRESULT IconFileNameA(const char* name);
    WORD IconDataSize() const { return iconSize_; }
    const UIText& AddOnName() const { return addOnName_; }

protected:
    CVBarItem() = default;
    ~CVBarItem();

    // The interface of the collection the item's Parent answers.
    virtual const IID& ParentInterface() const = 0;

private:
    HRESULT PutShort(SHORT* field, SHORT value);
    HRESULT GetShort(SHORT value, SHORT* out);
    HRESULT PutText(UIText* field, BSTR value);
    static HRESULT GetText(const UIText& field, BSTR* out) { return GetClientText(field, out); }
    void DropIcon();
    // Makes the icon from the icon data when there is none.
    void MakeIcon();

    WORD dirty_ = 0;
    HICON icon_ = 0;
    SHORT cmdNum_ = 0;
    SHORT helpContextId_ = 0;
    SHORT cntrlType_ = 0;
    SHORT cntrlId_ = 0;
    SHORT typeSpecific1_ = 0;
    SHORT priority_ = 0;
    SHORT spacing_ = 0;
    SHORT typeSpecific2_ = 0;
    WORD iconSize_ = 0;
    UIText actionText_;
    UIText addOnName_;
    UIText addOnArgs_;
    UIText helpFile_;
    HGLOBAL iconData_ = 0;  // the .ico file's bytes as read
};

class CVToolbarItem : public CVBarItem {
    PLX_FRAMEWORK_CLASS(CVToolbarItem)
    PLX_UI_DUAL(IID_VToolbarItem)

protected:
    const IID& ParentInterface() const override { return IID_VToolbarItems; }
};

class CVStatusBarItem : public CVBarItem {
    PLX_FRAMEWORK_CLASS(CVStatusBarItem)
    PLX_UI_DUAL(IID_VStatusBarItem)

protected:
    const IID& ParentInterface() const override { return IID_VStatusBarItems; }
};
