// The accelerator family: CVAccelItem binds a virtual key with Alt, Shift and
// Control to a command; CVAccelTable holds the items of one set and the ACCEL
// array built from them, held until it is invalidated.
#pragma once

#include "core/component/child_object.h"
#include "platform/com/persist.h"
#include "uiobjects/ui_dual.h"
#include "uiobjects/ui_ids.h"
#include "uiobjects/ui_record.h"

struct VAccelItem : IDispatch {
    STDMETHOD(Delete)() PURE;
    STDMETHOD(get_Default)(SHORT* out) PURE;
    STDMETHOD(put_CmdNum)(SHORT value) PURE;
    STDMETHOD(get_CmdNum)(SHORT* out) PURE;
    STDMETHOD(put_Key)(SHORT value) PURE;
    STDMETHOD(get_Key)(SHORT* out) PURE;
    STDMETHOD(put_Alt)(BOOL value) PURE;
    STDMETHOD(get_Alt)(BOOL* out) PURE;
    STDMETHOD(put_Shift)(BOOL value) PURE;
    STDMETHOD(get_Shift)(BOOL* out) PURE;
    STDMETHOD(put_Control)(BOOL value) PURE;
    STDMETHOD(get_Control)(BOOL* out) PURE;
    STDMETHOD(get_Parent)(IDispatch** out) PURE;
};

struct VAccelTable : IDispatch {
    STDMETHOD(Delete)() PURE;
    STDMETHOD(get_Default)(BSTR* out) PURE;
    STDMETHOD(put_TableName)(BSTR value) PURE;
    STDMETHOD(get_TableName)(BSTR* out) PURE;
    STDMETHOD(get_SetID)(LONG* out) PURE;
    STDMETHOD(get_AccelItems)(IDispatch** out) PURE;
    STDMETHOD(get_Parent)(IDispatch** out) PURE;
};

struct IAccelTableBuild : IUnknown {
    // The held ACCEL array (built when none is held), its entries and its
    // serial; each output optional.
    STDMETHOD(GetAccelTable)(HGLOBAL* handle, WORD* count, WORD* serial) PURE;
    STDMETHOD(InvalidateAccelTable)() PURE;
    STDMETHOD(GetAccelSerial)(WORD* serial) PURE;
};

class CVAccelItem : public CVChild, public CVUIDual<VAccelItem>, public CVInterface<IPersistStream> {
    PLX_FRAMEWORK_CLASS(CVAccelItem)

public:
    PLX_UI_DUAL(IID_VAccelItem)

    STDMETHODIMP Delete() override;
    STDMETHODIMP get_Default(SHORT* out) override { return get_CmdNum(out); }
    STDMETHODIMP put_CmdNum(SHORT value) override { return Put(&cmdNum_, static_cast<WORD>(value)); }
    STDMETHODIMP get_CmdNum(SHORT* out) override;
    STDMETHODIMP put_Key(SHORT value) override { return Put(&key_, static_cast<WORD>(value)); }
    STDMETHODIMP get_Key(SHORT* out) override;
    STDMETHODIMP put_Alt(BOOL value) override { return Put(&alt_, static_cast<WORD>(value)); }
    STDMETHODIMP get_Alt(BOOL* out) override { return GetFlag(alt_, out); }
    STDMETHODIMP put_Shift(BOOL value) override { return Put(&shift_, static_cast<WORD>(value)); }
    STDMETHODIMP get_Shift(BOOL* out) override { return GetFlag(shift_, out); }
    STDMETHODIMP put_Control(BOOL value) override { return Put(&control_, static_cast<WORD>(value)); }
    STDMETHODIMP get_Control(BOOL* out) override { return GetFlag(control_, out); }
    STDMETHODIMP get_Parent(IDispatch** out) override;

    STDMETHODIMP GetClassID(CLSID* out) override;
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;

    // The ACCEL flags of the item: FVIRTKEY and one bit per modifier set.
    BYTE Flags() const;
    WORD Command() const { return cmdNum_; }
    WORD Key() const { return key_; }

    IUnknown* inner_ = nullptr;

private:
    HRESULT Put(WORD* field, WORD value) {
        *field = value;
        dirty_ = 1;
        return S_OK;
    }
    static HRESULT GetFlag(WORD value, BOOL* out) {
        if (!out) return E_POINTER;
        *out = static_cast<BOOL>(static_cast<SHORT>(value));
        return S_OK;
    }

    WORD dirty_ = 0;
    WORD cmdNum_ = 0;
    WORD key_ = 0;
    WORD alt_ = 0;
    WORD control_ = 0;
    WORD shift_ = 0;
};

class CVAccelTable : public CVChild,
                     public CVUIDual<VAccelTable>,
                     public CVInterface<IPersistStream>,
                     public CVInterface<IAccelTableBuild> {
    PLX_FRAMEWORK_CLASS(CVAccelTable)

public:
    PLX_UI_DUAL(IID_VAccelTable)
    ~CVAccelTable();

    STDMETHODIMP Delete() override { return CallParentWithId(); }
    STDMETHODIMP get_Default(BSTR* out) override { return get_TableName(out); }
    STDMETHODIMP put_TableName(BSTR value) override;
    STDMETHODIMP get_TableName(BSTR* out) override { return GetClientText(name_, out); }
    STDMETHODIMP get_SetID(LONG* out) override;
    STDMETHODIMP get_AccelItems(IDispatch** out) override;
    STDMETHODIMP get_Parent(IDispatch** out) override;

    STDMETHODIMP GetClassID(CLSID* out) override;
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;

    STDMETHODIMP GetAccelTable(HGLOBAL* handle, WORD* count, WORD* serial) override;
    STDMETHODIMP InvalidateAccelTable() override;
    STDMETHODIMP GetAccelSerial(WORD* serial) override;

    const UIText& Name() const { return name_; }

    IUnknown* inner_ = nullptr;

private:
    void FreeArray();

    WORD dirty_ = 0;
    HGLOBAL array_ = 0;
    WORD entries_ = 0;
    WORD serial_ = 0;
    UIText name_;
};

CVAccelItem* AccelItemOf(IUnknown* object);
CVAccelTable* AccelTableOf(IUnknown* object);
