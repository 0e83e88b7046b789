// CVMenu: one menu of a menu set, with its caption, the mark of the menu that
// receives the list of open windows, and its item collection.
#pragma once

#include "core/component/child_object.h"
#include "platform/com/persist.h"
#include "uiobjects/ui_dual.h"
#include "uiobjects/ui_ids.h"
#include "uiobjects/ui_record.h"

// Callers reach these methods by their position in the table, so moving or inserting one breaks
// code built against the present order.
struct VMenu : IDispatch {
    STDMETHOD(Delete)() PURE;
    STDMETHOD(get_Default)(BSTR* out) PURE;
    STDMETHOD(put_Caption)(BSTR value) PURE;
    STDMETHOD(get_Caption)(BSTR* out) PURE;
    STDMETHOD(get_Index)(LONG* out) PURE;
    STDMETHOD(put_MDIWindowMenu)(SHORT value) PURE;
    STDMETHOD(get_MDIWindowMenu)(SHORT* out) PURE;
    STDMETHOD(get_MenuItems)(IDispatch** out) PURE;
    STDMETHOD(get_Parent)(IDispatch** out) PURE;
};

// A menu is a child of its collection, an automation object for clients and a record in a stream
// at once. The program's own code reads it through Caption() and WindowMenuMark(), which need no
// client string.
class CVMenu : public CVChild, public CVUIDual<VMenu>, public CVInterface<IPersistStream> {
    PLX_FRAMEWORK_CLASS(CVMenu)

public:
    PLX_UI_DUAL(IID_VMenu)

    STDMETHODIMP Delete() override;
    STDMETHODIMP get_Default(BSTR* out) override { return get_Caption(out); }
    STDMETHODIMP put_Caption(BSTR value) override;
    STDMETHODIMP get_Caption(BSTR* out) override { return GetClientText(caption_, out); }
    STDMETHODIMP get_Index(LONG* out) override { return GetIndexInParent(out); }
    STDMETHODIMP put_MDIWindowMenu(SHORT value) override;
    STDMETHODIMP get_MDIWindowMenu(SHORT* out) override;
    STDMETHODIMP get_MenuItems(IDispatch** out) override;
    STDMETHODIMP get_Parent(IDispatch** out) override;

    STDMETHODIMP GetClassID(CLSID* out) override;
    // Tells of this menu's own caption and mark only; a changed item sets its own dirty mark, not
    // this one.
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;

    // The reference is to the live field: a later put_Caption or Load changes what it shows.
    const UIText& Caption() const { return caption_; }
    SHORT WindowMenuMark() const { return windowMenu_; }
    // The item collection (referenced), made when missing; null on failure.
    IVParentCollection* Items();

    // The aggregated simple parent, passed to the loading and saving of the children.
    IUnknown* inner_ = nullptr;

private:
    WORD dirty_ = 0;
    // Stays -1 until set or loaded; the setter takes any value unchecked.
    SHORT windowMenu_ = -1;
    UIText caption_;
};

CVMenu* MenuOf(IUnknown* object);
