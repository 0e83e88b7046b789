// Toolbars, status bars and toolbar sets. A toolbar or a status bar is a
// captioned list of items that it turns into the records the control bars
// lay out (BarItemRecord arrays, cached until invalidated), giving each a
// control id and each custom item a command id of its own; a toolbar set is
// a captioned list of toolbars shown together for one kind of window, and
// maps a toolbar command id back to its item.
#pragma once

#include <cstddef>

#include "core/component/child_object.h"
#include "platform/com/persist.h"
#include "uiobjects/bar_ids.h"
#include "uiobjects/bar_item.h"
#include "uiobjects/ui_dual.h"
#include "uiobjects/ui_record.h"

// One item as the control bars take it; the records of a bar stand one after
// another, followed by one record of zeros.
#pragma pack(push, 1)
struct BarItemRecord {
    WORD cntrlType;
    WORD cntrlId;       // the item's, or one given from the family's counter
    WORD typeSpecific1;
    WORD priority;
    WORD spacing;
    WORD typeSpecific2;
    WORD command;       // CmdNum, or the custom command id of a custom item
    WORD nameId;        // CmdNum + 19000 for a command, 0xFFFF for a custom item, else 0
    DWORD icon;         // a custom item's icon (the item keeps it), else 0
};
#pragma pack(pop)
static_assert(sizeof(BarItemRecord) == 20);
static_assert(offsetof(BarItemRecord, command) == 12 && offsetof(BarItemRecord, icon) == 16);

// Custom command ids: the family's prefix with 1000 plus the item's number.
constexpr WORD kCustomToolbarCommand = 0x8000;
constexpr WORD kCustomStatusBarCommand = 0xC000;
constexpr WORD kCustomCommandBase = 1000;
// The highest item number that gets a custom command id (1000 + number stays
// within 1000 to 1600); items past it keep their CmdNum.
constexpr int kCustomBarItemNumberMax = 600;
constexpr WORD kCommandNameBase = 19000;
// Toolbars of a set whose items FindItemByCommand counts.
constexpr int kToolbarItemCountsMax = 20;

// The family counters of a program run.
struct BarCounters {
    WORD serial;
    WORD nextControlId;
};
BarCounters& ToolbarCounters();    // control ids from 5000
BarCounters& StatusBarCounters();  // control ids from 6000

// The toolbar's dual interface, after IDispatch.
struct VToolbar : IDispatch {
    STDMETHOD(Delete)() PURE;
    STDMETHOD(get_Default)(BSTR* out) PURE;
    STDMETHOD(put_Caption)(BSTR value) PURE;
    STDMETHOD(get_Caption)(BSTR* out) PURE;
    STDMETHOD(get_Index)(LONG* out) PURE;
    STDMETHOD(get_ToolbarItems)(IDispatch** out) PURE;
    STDMETHOD(get_Parent)(IDispatch** out) PURE;
};

// The status bar's and the toolbar set's, after IDispatch: SetID in place of
// Index, and their own children.
struct VKeyedBar : IDispatch {
    STDMETHOD(Delete)() PURE;
    STDMETHOD(get_Default)(BSTR* out) PURE;
    STDMETHOD(put_Caption)(BSTR value) PURE;
    STDMETHOD(get_Caption)(BSTR* out) PURE;
    STDMETHOD(get_SetID)(LONG* out) PURE;
    STDMETHOD(get_Children)(IDispatch** out) PURE;  // StatusBarItems, Toolbars
    STDMETHOD(get_Parent)(IDispatch** out) PURE;
};
using VStatusBar = VKeyedBar;
using VToolbarSet = VKeyedBar;

// What the control bars and the sources ask of a toolbar or status bar.
struct IBarBuild : IUnknown {
    // The record array (built once) and its record count; either optional.
    STDMETHOD(GetBarRecords)(HGLOBAL* records, WORD* count) PURE;
    STDMETHOD(InvalidateBarRecords)() PURE;
    // The layout of the records for the window through the control bars'
    // builder, kept with a serial of the family; outputs optional.
    STDMETHOD(BuildBar)(HWND window, WORD setNumber, HGLOBAL* layout, WORD* count, WORD* serial) PURE;
    STDMETHOD(DestroyBar)() PURE;
    STDMETHOD(ReservedQuery)(DWORD a, DWORD b, void** result) PURE;
    // The serial of the current layout.
    STDMETHOD(GetBarSerial)(WORD* serial) PURE;
    STDMETHOD(DetachBarControl)(HWND control) PURE;
    STDMETHOD(DestroyBarControls)() PURE;
};
using IToolbarBuild = IBarBuild;
using IStatusBarBuild = IBarBuild;

struct IToolbarSetBuild : IUnknown {
    // The toolbar item behind a toolbar command id; E_UNEXPECTED for another
    // id or no item there.
    STDMETHOD(FindItemByCommand)(WORD commandId, IDispatch** item) PURE;
    STDMETHOD(DestroyAllBars)() PURE;
    STDMETHOD(InvalidateAllBars)() PURE;
};

// What the captioned owners share: the caption, the dirty flag, the child
// collection in slot 0 of the aggregated simple parent, made on first use,
// and their record (version, caption, child block).
class CVCaptionedOwner : public CVChild, public CVInterface<IPersistStream> {
public:
    CVCOMObject* OwnerObject() override { return this; }

    STDMETHODIMP GetClassID(CLSID* out) override { return CVCOMObject::GetClassID(out); }
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;

    HRESULT PutCaption(BSTR value);
    HRESULT GetCaption(BSTR* out);
    // The child collection as iid, made when missing.
    HRESULT Children(REFIID iid, void** out);
    // The child collection's private interface, or null when none was made.
    IVParentCollection* ExistingChildren();
    HRESULT SetIdOf(LONG* out);

    IUnknown* inner_ = nullptr;

protected:
    CVCaptionedOwner() = default;
    ~CVCaptionedOwner() = default;
    virtual WORD RecordVersion() const = 0;
    virtual const CLSID& ChildClass() const = 0;

    WORD dirty_ = 0;
    UIText caption_;
};

// The common body of CVToolbar and CVStatusBar.
class CVBarObject : public CVCaptionedOwner, public CVInterface<IBarBuild> {
public:
    CVCOMObject* OwnerObject() override { return this; }

    STDMETHODIMP GetBarRecords(HGLOBAL* records, WORD* count) override;
    STDMETHODIMP InvalidateBarRecords() override;
    STDMETHODIMP BuildBar(HWND window, WORD setNumber, HGLOBAL* layout, WORD* count, WORD* serial) override;
    STDMETHODIMP DestroyBar() override;
    STDMETHODIMP ReservedQuery(DWORD, DWORD, void** result) override;
    STDMETHODIMP GetBarSerial(WORD* serial) override;
    STDMETHODIMP DetachBarControl(HWND control) override;
    STDMETHODIMP DestroyBarControls() override;

    // Taken from the family's serial counter whenever the records are built,
    // so that a bar whose records were dropped is laid out anew.
    WORD RecordSerial() const { return recordSerial_; }

protected:
    CVBarObject() = default;
    ~CVBarObject();

    // The number of the bar's first item among its set's custom items (the
    // items of the toolbars before it), -1 when its items get none; false
    // when the bar builds no records (a toolbar outside any collection).
    virtual bool FirstItemNumber(int* first) = 0;
    virtual WORD CustomPrefix() const = 0;
    virtual const IID& ItemInterface() const = 0;
    virtual const IID& ItemInfoInterface() const = 0;
    virtual BarCounters& Counters() const = 0;

private:
    // The records of the items, or 0 when they cannot be had.
    HGLOBAL MakeRecords(WORD* count);

    HGLOBAL records_ = 0;
    HGLOBAL layout_ = 0;
    WORD serial_ = 0;
    WORD recordSerial_ = 0;
    WORD recordCount_ = 0;
};

class CVToolbar : public CVBarObject, public CVUIDual<VToolbar> {
    PLX_FRAMEWORK_CLASS(CVToolbar)

public:
    PLX_UI_DUAL(IID_VToolbar)
    STDMETHODIMP Delete() override { return CallParentWithId(); }
    STDMETHODIMP get_Default(BSTR* out) override { return GetCaption(out); }
    STDMETHODIMP put_Caption(BSTR value) override { return PutCaption(value); }
    STDMETHODIMP get_Caption(BSTR* out) override { return GetCaption(out); }
    STDMETHODIMP get_Index(LONG* out) override;
    STDMETHODIMP get_ToolbarItems(IDispatch** out) override { return Children(IID_VToolbarItems, reinterpret_cast<void**>(out)); }
    STDMETHODIMP get_Parent(IDispatch** out) override;

protected:
    WORD RecordVersion() const override { return 2; }
    const CLSID& ChildClass() const override { return CLSID_CVToolbarItems; }
    bool FirstItemNumber(int* first) override;
    WORD CustomPrefix() const override { return kCustomToolbarCommand; }
    const IID& ItemInterface() const override { return IID_VToolbarItem; }
    const IID& ItemInfoInterface() const override { return IID_IToolbarItemInfo; }
    BarCounters& Counters() const override { return ToolbarCounters(); }
};

class CVStatusBar : public CVBarObject, public CVUIDual<VKeyedBar> {
    PLX_FRAMEWORK_CLASS(CVStatusBar)

public:
    PLX_UI_DUAL(IID_VStatusBar)
    STDMETHODIMP Delete() override { return CallParentWithId(); }
    STDMETHODIMP get_Default(BSTR* out) override { return GetCaption(out); }
    STDMETHODIMP put_Caption(BSTR value) override { return PutCaption(value); }
    STDMETHODIMP get_Caption(BSTR* out) override { return GetCaption(out); }
    STDMETHODIMP get_SetID(LONG* out) override { return SetIdOf(out); }
    STDMETHODIMP get_Children(IDispatch** out) override {
        return Children(IID_VStatusBarItems, reinterpret_cast<void**>(out));
    }
    STDMETHODIMP get_Parent(IDispatch** out) override;

protected:
    WORD RecordVersion() const override { return 2; }
    const CLSID& ChildClass() const override { return CLSID_CVStatusBarItems; }
    // Each status bar numbers its custom items on its own.
    bool FirstItemNumber(int* first) override {
        *first = 0;
        return true;
    }
    WORD CustomPrefix() const override { return kCustomStatusBarCommand; }
    const IID& ItemInterface() const override { return IID_VStatusBarItem; }
    const IID& ItemInfoInterface() const override { return IID_IStatusBarItemInfo; }
    BarCounters& Counters() const override { return StatusBarCounters(); }
};

class CVToolbarSet : public CVCaptionedOwner, public CVUIDual<VKeyedBar>, public CVInterface<IToolbarSetBuild> {
    PLX_FRAMEWORK_CLASS(CVToolbarSet)

public:
    PLX_UI_DUAL(IID_VToolbarSet)
    STDMETHODIMP Delete() override { return CallParentWithId(); }
    STDMETHODIMP get_Default(BSTR* out) override { return GetCaption(out); }
    STDMETHODIMP put_Caption(BSTR value) override { return PutCaption(value); }
    STDMETHODIMP get_Caption(BSTR* out) override { return GetCaption(out); }
    STDMETHODIMP get_SetID(LONG* out) override { return SetIdOf(out); }
    STDMETHODIMP get_Children(IDispatch** out) override { return Children(IID_VToolbars, reinterpret_cast<void**>(out)); }
    STDMETHODIMP get_Parent(IDispatch** out) override;

    STDMETHODIMP FindItemByCommand(WORD commandId, IDispatch** item) override;
    STDMETHODIMP DestroyAllBars() override;
    STDMETHODIMP InvalidateAllBars() override;

    const DWORD* ToolbarItemCounts() const { return itemCounts_; }

protected:
    WORD RecordVersion() const override { return 0; }
    const CLSID& ChildClass() const override { return CLSID_CVToolbars; }

private:
    // Runs the operation on each toolbar's build interface, in order; stops
    // quietly at the first toolbar that cannot be reached.
    template <class Fn>
    void ForEachToolbar(Fn fn);

    DWORD itemCounts_[kToolbarItemCountsMax] = {};
};

// The number of elements of an owner's collection (a bar's items, a set's
// toolbars; 0 when it has none yet).
LONG OwnedCollectionCount(IUnknown* bar);
