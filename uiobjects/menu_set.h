// CVMenuSet: one complete menu of the program (the bar of a window kind, or
// a shortcut menu) with its menus, and the menu template built from it and
// held until it is invalidated.
#pragma once

#include "core/component/child_object.h"
#include "platform/com/persist.h"
#include "uiobjects/menu_item.h"
#include "uiobjects/ui_dual.h"
#include "uiobjects/ui_ids.h"
#include "uiobjects/ui_record.h"

struct VMenuSet : IDispatch {
    STDMETHOD(Delete)() PURE;
    STDMETHOD(get_Default)(BSTR* out) PURE;
    STDMETHOD(put_Caption)(BSTR value) PURE;
    STDMETHOD(get_Caption)(BSTR* out) PURE;
    STDMETHOD(get_SetID)(LONG* out) PURE;
    STDMETHOD(get_Menus)(IDispatch** out) PURE;
    STDMETHOD(get_Parent)(IDispatch** out) PURE;
};

struct IMenuSetBuild : IUnknown {
    // The held template (built when none is held), the position of the
    // window menu among its popups and its serial; each output optional.
    STDMETHOD(GetMenuTemplate)(HGLOBAL* handle, SHORT* windowMenu, WORD* serial) PURE;
    STDMETHOD(InvalidateMenuTemplate)() PURE;
    // The item behind a custom command id the template gave out;
    // E_UNEXPECTED when none.
    STDMETHOD(FindItemByCommand)(WORD id, VMenuItem** out) PURE;
    STDMETHOD(GetMenuSerial)(WORD* serial) PURE;
};

// Menus whose items the template counts, and the highest item number that
// gets a custom command id (1000 + number stays within 1000 to 1600).
constexpr int kMenuCountsMax = 20;
constexpr int kCustomItemNumberMax = 600;
constexpr WORD kCustomMenuBar = 0x4000;
constexpr WORD kCustomContextMenu = 0x6000;

// True for the ids of the shortcut menu sets: 9 to 17 and 19 to 21.
bool IsContextMenuSet(LONG setId);

class CVMenuSet : public CVChild,
                  public CVUIDual<VMenuSet>,
                  public CVInterface<IPersistStream>,
                  public CVInterface<IMenuSetBuild> {
    PLX_FRAMEWORK_CLASS(CVMenuSet)

public:
    PLX_UI_DUAL(IID_VMenuSet)
    ~CVMenuSet();

    STDMETHODIMP Delete() override { return CallParentWithId(); }
    STDMETHODIMP get_Default(BSTR* out) override { return get_Caption(out); }
    STDMETHODIMP put_Caption(BSTR value) override;
    STDMETHODIMP get_Caption(BSTR* out) override { return GetClientText(caption_, out); }
    STDMETHODIMP get_SetID(LONG* out) override;
    STDMETHODIMP get_Menus(IDispatch** out) override;
    STDMETHODIMP get_Parent(IDispatch** out) override;

    STDMETHODIMP GetClassID(CLSID* out) override;
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;

    STDMETHODIMP GetMenuTemplate(HGLOBAL* handle, SHORT* windowMenu, WORD* serial) override;
    STDMETHODIMP InvalidateMenuTemplate() override;
    STDMETHODIMP FindItemByCommand(WORD id, VMenuItem** out) override;
    STDMETHODIMP GetMenuSerial(WORD* serial) override;

    // The menu collection (referenced), made when missing.
    IVParentCollection* Menus();
    const WORD* MenuItemCounts() const { return itemCounts_; }

    IUnknown* inner_ = nullptr;

private:
    void FreeTemplate();

    WORD dirty_ = 0;
    HGLOBAL template_ = 0;
    SHORT windowMenu_ = -1;
    WORD itemCounts_[kMenuCountsMax] = {};
    WORD serial_ = 0;
    UIText caption_;
};

CVMenuSet* MenuSetOf(IUnknown* object);
