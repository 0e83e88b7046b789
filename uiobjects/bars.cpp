/*
 * Implements toolbars, status bars and toolbar sets: captioned objects that keep their children in
 * an aggregated collection and save caption and children to one stream. A bar turns its items into
 * a block of records, and a builder registered at start-up turns that block into a window layout;
 * each is made on request and kept until it is invalidated or destroyed. Custom items receive
 * command ids that carry their number counted across the set's toolbars, and FindItemByCommand
 * runs the same count to get back from an id to the item. Serials let callers notice that records
 * or a layout were built anew.
 */
#include "uiobjects/bars.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "platform/kernel/memory.h"
#include "uiobjects/bar_layout_services.h"
#include "uiobjects/ui_children.h"

// The object itself answers the dual, build and stream interfaces. IVParentCollection is passed to
// the aggregated inner_, which is how code holding only an IUnknown of the owner reaches its
// children.
#define PLX_CAPTIONED_OWNER_MAP(Class, dualIid, Dual, buildIid, Build, kind)  \
    PLX_DEFINE_CLASS(Class, CVChild, CLSID_##Class, dualIid, kind, 1)         \
    PLX_INTERFACE_MAP_BEGIN(Class)                                           \
    PLX_INTERFACE(0x104, dualIid, CVUIDual<Dual>)                            \
    PLX_INTERFACE(0x104, IID_IDispatch, CVUIDual<Dual>)                      \
    PLX_INTERFACE(0x104, buildIid, CVInterface<Build>)                       \
    PLX_INTERFACE(0x104, IID_IPersistStream, CVInterface<IPersistStream>)    \
    PLX_AGGREGATE_GROUP(CLSID_CVSimpleParent, inner_)                        \
    PLX_AGGREGATE(0x107, IID_IVParentCollection)                             \
    PLX_INTERFACE_MAP_END()

// The status bar and the toolbar set share the VKeyedBar interface under different ids; the
// toolbar has one of its own because it is addressed by index.
PLX_CAPTIONED_OWNER_MAP(CVToolbar, IID_VToolbar, VToolbar, IID_IToolbarBuild, IBarBuild, kClassKindToolbars)
PLX_CAPTIONED_OWNER_MAP(CVStatusBar, IID_VStatusBar, VKeyedBar, IID_IStatusBarBuild, IBarBuild, kClassKindStatusBars)
PLX_CAPTIONED_OWNER_MAP(CVToolbarSet, IID_VToolbarSet, VKeyedBar, IID_IToolbarSetBuild, IToolbarSetBuild,
                        kClassKindToolbars)

namespace {

// Null until the control bars register their table. For that reason the methods below test both
// the table and the entry before each call.
const BarLayoutServices* g_layouts = nullptr;
PLEXA_SERVICE_TABLE(BarLayoutServices, g_layouts);

// The first three bits mark a custom command id; the low 13 carry 1000 plus
// the item's number.
constexpr WORD kCustomPrefixMask = 0xE000;
constexpr WORD kCustomNumberMask = 0x1FFF;
// The range serves two purposes: MakeRecords gives a CmdNum within it a name id, and in the low
// bits of a custom id 1000 to 1600 stands for the item numbers 0 to 600.
constexpr WORD kFirstCommand = 1000;
constexpr WORD kLastCommand = 1600;

}  // namespace

// Only the pointer is kept, so the table must outlive its use here.
void RegisterBarLayoutServices(const BarLayoutServices* services) { g_layouts = services; }
const BarLayoutServices* BarLayouts() { return g_layouts; }

// Serials are incremented before use, so the first one handed out is 1 and 0 can mean that nothing
// is built. Control ids made up for items start at 5000 here and at 6000 for status bars, which
// keeps the two ranges apart at the start.
BarCounters& ToolbarCounters() {
    static BarCounters c = {0, 5000};
    return c;
}
BarCounters& StatusBarCounters() {
    static BarCounters c = {0, 6000};
    return c;
}

// Counts a set's toolbars or a bar's items, whichever the owner keeps in slot 0. The collection is
// only looked up, not created, and a missing one counts as 0.
LONG OwnedCollectionCount(IUnknown* bar) {
    IVParentCollection* children = OwnerChildren(bar);
    if (!children) return 0;
    IVParentCollection* items = nullptr;
    LONG count = 0;
    if (SUCCEEDED(GetSlotChild(children, 0, IID_IVParentCollection, reinterpret_cast<void**>(&items)))) {
        count = items->Count();
        items->Release();
    }
    children->Release();
    return count;
}

// --- captioned owners -------------------------------------------------------

HRESULT CVCaptionedOwner::PutCaption(BSTR value) {
    const HRESULT hr = PutClientText(&caption_, value);
    // A refused text leaves the dirty flag as it was.
    if (SUCCEEDED(hr)) dirty_ = 1;
    return hr;
}

HRESULT CVCaptionedOwner::GetCaption(BSTR* out) { return GetClientText(caption_, out); }

HRESULT CVCaptionedOwner::Children(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    IVParentCollection* children = OwnerChildren(ControllingUnknown());
    if (!children) return E_NOINTERFACE;
    // The first request creates the collection, of the class that ChildClass names, so a client
    // can add children to an owner that had none.
    const HRESULT hr = GetOrCreateSlotChild(children, 0, ChildClass(), iid, out);
    children->Release();
    return hr;
}

// The counterpart of Children for internal walks: null when there is no collection yet, otherwise
// a reference the caller must release.
IVParentCollection* CVCaptionedOwner::ExistingChildren() {
    IVParentCollection* children = OwnerChildren(ControllingUnknown());
    if (!children) return nullptr;
    IVParentCollection* collection = nullptr;
    GetSlotChild(children, 0, IID_IVParentCollection, reinterpret_cast<void**>(&collection));
    children->Release();
    return collection;
}

HRESULT CVCaptionedOwner::SetIdOf(LONG* out) {
    // The id is cut to a signed 16-bit value, so low bits of 0xFFFF are answered as -1. An object
    // outside a collection has no id and answers 0.
    if (out) *out = parent_ ? static_cast<SHORT>(childId_) : 0;
    return S_OK;
}

STDMETHODIMP CVCaptionedOwner::Load(IStream* stream) {
    // The old state is dropped before the stream is even checked, so a failed load does not bring
    // the former caption back.
    dirty_ = 0;
    caption_.clear();
    if (!stream) return E_POINTER;
    UIRecordReader in(stream);
    SHORT length = 0;
    // The order is version, text length, text, then the children, and it must stay the same as in
    // Save. The length has to be read first because the text is read by count.
    HRESULT hr = in.Version(RecordVersion());
    if (SUCCEEDED(hr)) hr = in.I16(&length);
    if (SUCCEEDED(hr)) hr = in.Text(length, &caption_);
    if (FAILED(hr)) return hr;
    return LoadOwnerChildren(ControllingUnknown(), inner_, stream);
}

STDMETHODIMP CVCaptionedOwner::Save(IStream* stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    UIRecordWriter out(stream);
    HRESULT hr = out.U16(RecordVersion());
    if (SUCCEEDED(hr)) hr = out.I16(caption_.length());
    if (SUCCEEDED(hr)) hr = out.Text(caption_);
    if (SUCCEEDED(hr)) hr = SaveOwnerChildren(ControllingUnknown(), inner_, stream, clearDirty);
    // The flag is cleared only after the children are written too, so a save that fails half way
    // leaves the owner dirty.
    if (SUCCEEDED(hr) && clearDirty) dirty_ = 0;
    return hr;
}

STDMETHODIMP CVCaptionedOwner::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    size->QuadPart = static_cast<ULONGLONG>(static_cast<WORD>(caption_.length())) + 2;
    return S_OK;
}

// --- toolbars and status bars -------------------------------------------------

CVBarObject::~CVBarObject() {
    // The layout was built from the records, so it goes first.
    DestroyBar();
    InvalidateBarRecords();
}

// Builds one record per item, or nothing at all: a single item that cannot be read discards the
// whole block. An empty bar also yields 0, not a block holding just the end mark.
HGLOBAL CVBarObject::MakeRecords(WORD* count) {
    *count = 0;
    IVParentCollection* items = ExistingChildren();
    if (!items) return 0;
    const LONG n = items->Count();
    int first = 0;
    HGLOBAL block = 0;
    // One record more than there are items is allocated, and GHND zeroes it, which makes the end
    // mark: 3 items take 4 records. The upper limit keeps the count within a WORD.
    if (n > 0 && n < 0xFFFF && FirstItemNumber(&first))
        block = GlobalAlloc(GHND, sizeof(BarItemRecord) * static_cast<SIZE_T>(n + 1));
    auto* records = block ? static_cast<BarItemRecord*>(GlobalLock(block)) : nullptr;
    bool ok = records != nullptr;
    for (LONG i = 0; ok && i < n; ++i) {
        VBarItem* item = nullptr;
        ok = SUCCEEDED(items->ItemAt(i, ItemInterface(), reinterpret_cast<void**>(&item))) && item;
        SHORT v[7] = {};
        if (ok)
            ok = SUCCEEDED(item->get_CmdNum(&v[0])) && SUCCEEDED(item->get_CntrlType(&v[1])) &&
                 SUCCEEDED(item->get_CntrlID(&v[2])) && SUCCEEDED(item->get_TypeSpecific1(&v[3])) &&
                 SUCCEEDED(item->get_Priority(&v[4])) && SUCCEEDED(item->get_Spacing(&v[5])) &&
                 SUCCEEDED(item->get_TypeSpecific2(&v[6]));
        if (ok) {
            BarItemRecord& r = records[i];
            const SHORT cmdNum = v[0];
            // The values were read with CmdNum first, but the record holds the command near its
            // end, hence the shifted indexes.
            r = {static_cast<WORD>(v[1]), static_cast<WORD>(v[2]), static_cast<WORD>(v[3]), static_cast<WORD>(v[4]),
                 static_cast<WORD>(v[5]), static_cast<WORD>(v[6]), static_cast<WORD>(cmdNum), 0, 0};
            IBarItemInfo* info = nullptr;
            item->QueryInterface(ItemInfoInterface(), reinterpret_cast<void**>(&info));
            // With 10 items in the toolbars before this one, its item 2 gets number 12. A negative
            // first means that this bar gives out no custom numbers.
            const int number = first < 0 ? -1 : first + i;
            // A custom item past the numbers the ids can carry keeps its CmdNum.
            if (info && info->HasExtendedData() && number >= 0 && number <= kCustomBarItemNumberMax) {
                // Number 12 becomes 1012 below the prefix bits. FindItemByCommand undoes exactly
                // this, so the two must change together.
                r.command = static_cast<WORD>(CustomPrefix() | (kCustomCommandBase + number));
                r.nameId = 0xFFFF;
                // The icon stays the item's; freeing the record block does not destroy it.
                r.icon = info->GetItemIcon();
            } else if (cmdNum >= kFirstCommand && cmdNum <= kLastCommand) {
                // Commands outside the range keep a name id of 0.
                r.nameId = static_cast<WORD>(cmdNum + kCommandNameBase);
            }
            if (info) info->Release();
            // Only items without an id of their own draw from the counter. As it runs on, such an
            // item gets a different id each time the records are built.
            if (r.cntrlId == 0) r.cntrlId = Counters().nextControlId++;
        }
        if (item) item->Release();
    }
    items->Release();
    if (records) GlobalUnlock(block);
    // The block is unlocked by now, as GlobalFree requires. A failed allocation or lock also ends
    // up here.
    if (!ok) {
        if (block) GlobalFree(block);
        return 0;
    }
    *count = static_cast<WORD>(n);
    return block;
}

STDMETHODIMP CVBarObject::GetBarRecords(HGLOBAL* records, WORD* count) {
    // Without records, as for an empty bar, every call tries again. The answer is S_OK even then,
    // so callers have to look at the handle, not the result.
    if (!records_) {
        records_ = MakeRecords(&recordCount_);
        if (records_) recordSerial_ = ++Counters().serial;
    }
    if (records) *records = records_;
    if (count) *count = recordCount_;
    return S_OK;
}

STDMETHODIMP CVBarObject::InvalidateBarRecords() {
    // The block is the bar's own, so handles given out earlier by GetBarRecords are dead after
    // this.
    if (records_) GlobalFree(records_);
    records_ = 0;
    recordCount_ = 0;
    recordSerial_ = 0;
    return S_OK;
}

STDMETHODIMP CVBarObject::BuildBar(HWND window, WORD setNumber, HGLOBAL* layout, WORD* count, WORD* serial) {
    // Window and set number matter only when a layout is built; as long as one exists it is
    // returned whatever the caller passes. DestroyBar must come first to get a new one.
    if (!layout_) {
        // Called only to make sure that records_ and recordCount_ are filled, hence the null
        // outputs.
        GetBarRecords(nullptr, nullptr);
        const BarLayoutServices* builder = BarLayouts();
        if (builder && builder->BuildControlBarLayout)
            layout_ = builder->BuildControlBarLayout(window, records_, setNumber);
        // Layouts and records draw from the same counter but keep separate serials: on a fresh
        // counter the records get 1 and the layout 2.
        if (layout_) serial_ = ++Counters().serial;
    }
    if (layout) *layout = layout_;
    if (count) *count = layout_ ? recordCount_ : 0;
    if (serial) *serial = layout_ ? serial_ : 0;
    return S_OK;
}

STDMETHODIMP CVBarObject::DestroyBar() {
    if (layout_) {
        const BarLayoutServices* builder = BarLayouts();
        if (builder && builder->FreeControlBarLayout) builder->FreeControlBarLayout(layout_);
        layout_ = 0;
    }
    serial_ = 0;
    return S_OK;
}

STDMETHODIMP CVBarObject::ReservedQuery(DWORD, DWORD, void** result) {
    if (result) *result = nullptr;
    return S_OK;
}

STDMETHODIMP CVBarObject::GetBarSerial(WORD* serial) {
    // This is the layout's serial, 0 when none is built, and not the one RecordsOf reports as a
    // row's stamp.
    if (serial) *serial = serial_;
    return S_OK;
}

STDMETHODIMP CVBarObject::DetachBarControl(HWND control) {
    const BarLayoutServices* builder = BarLayouts();
    // A window that no entry holds is not an error; the builder's answer is ignored.
    if (layout_ && builder && builder->DetachLayoutControl) builder->DetachLayoutControl(layout_, control);
    return S_OK;
}

STDMETHODIMP CVBarObject::DestroyBarControls() {
    const BarLayoutServices* builder = BarLayouts();
    // Unlike DestroyBar this keeps the layout and its serial and only has its windows destroyed.
    if (layout_ && builder && builder->DestroyLayoutControls) builder->DestroyLayoutControls(layout_);
    return S_OK;
}

STDMETHODIMP CVToolbar::get_Index(LONG* out) {
    if (!out) return E_POINTER;
    return GetIndexInParent(out);
}

STDMETHODIMP CVToolbar::get_Parent(IDispatch** out) {
    if (!out) return E_POINTER;
    return QueryParent(IID_VToolbars, reinterpret_cast<void**>(out));
}

// The items of the toolbars before this one come first; toolbars past the
// twentieth, which the set does not count, give their items no custom ids.
bool CVToolbar::FirstItemNumber(int* first) {
    *first = 0;
    LONG index = -1;
    // Without a position the numbering is unknown, so the failure makes MakeRecords give up
    // instead of handing out wrong ids.
    if (FAILED(GetIndexInParent(&index))) return false;
    if (index >= kToolbarItemCountsMax) {
        *first = -1;
        return true;
    }
    if (index <= 0) return true;
    IVParentCollection* toolbars = nullptr;
    if (FAILED(QueryParent(IID_IVParentCollection, reinterpret_cast<void**>(&toolbars))) || !toolbars) return true;
    // If the two toolbars before this one hold 4 and 6 items, the first number here is 10. A sum
    // above the maximum is cut to one past it, so no item of this toolbar passes the check in
    // MakeRecords and each keeps its CmdNum.
    LONG sum = 0;
    for (LONG j = 0; j < index; ++j) {
        IUnknown* toolbar = nullptr;
        if (SUCCEEDED(toolbars->ItemAt(j, IID_IUnknown, reinterpret_cast<void**>(&toolbar))) && toolbar) {
            sum += OwnedCollectionCount(toolbar);
            toolbar->Release();
        }
    }
    toolbars->Release();
    *first = static_cast<int>(sum > kCustomBarItemNumberMax ? kCustomBarItemNumberMax + 1 : sum);
    return true;
}

STDMETHODIMP CVStatusBar::get_Parent(IDispatch** out) {
    if (!out) return E_POINTER;
    return QueryParent(IID_VStatusBars, reinterpret_cast<void**>(out));
}

// --- toolbar sets -------------------------------------------------------------

STDMETHODIMP CVToolbarSet::get_Parent(IDispatch** out) {
    if (!out) return E_POINTER;
    return QueryParent(IID_VToolbarSets, reinterpret_cast<void**>(out));
}

template <class Fn>
void CVToolbarSet::ForEachToolbar(Fn fn) {
    IVParentCollection* toolbars = ExistingChildren();
    if (!toolbars) return;
    // The count is taken once, so fn must not add or remove toolbars.
    const LONG n = toolbars->Count();
    for (LONG j = 0; j < n; ++j) {
        IBarBuild* build = nullptr;
        if (FAILED(toolbars->ItemAt(j, IID_IToolbarBuild, reinterpret_cast<void**>(&build))) || !build) break;
        fn(build);
        build->Release();
    }
    toolbars->Release();
}

STDMETHODIMP CVToolbarSet::DestroyAllBars() {
    ForEachToolbar([](IBarBuild* b) { b->DestroyBar(); });
    return S_OK;
}

STDMETHODIMP CVToolbarSet::InvalidateAllBars() {
    ForEachToolbar([](IBarBuild* b) { b->InvalidateBarRecords(); });
    return S_OK;
}

// The item numbers run over the set's first 20 toolbars in order; the counts
// are taken anew on every call and never past the table.
STDMETHODIMP CVToolbarSet::FindItemByCommand(WORD commandId, IDispatch** item) {
    if (!item) return E_POINTER;
    *item = nullptr;
    const WORD low = commandId & kCustomNumberMask;
    // An id needs at least one prefix bit and a low part in range. 0x23F4 has the low part 1012
    // and gives k = 12; a plain 1012 is an ordinary command and is refused.
    if (!(commandId & kCustomPrefixMask) || low < kFirstCommand || low > kLastCommand) return E_UNEXPECTED;
    const LONG k = low - kFirstCommand;
    IVParentCollection* toolbars = ExistingChildren();
    if (!toolbars) return E_UNEXPECTED;
    std::memset(itemCounts_, 0, sizeof itemCounts_);
    const LONG n = toolbars->Count();
    const LONG counted = n < kToolbarItemCountsMax ? n : kToolbarItemCountsMax;
    HRESULT hr = S_OK;
    for (LONG j = 0; j < counted && SUCCEEDED(hr); ++j) {
        IUnknown* toolbar = nullptr;
        hr = toolbars->ItemAt(j, IID_IUnknown, reinterpret_cast<void**>(&toolbar));
        if (SUCCEEDED(hr) && toolbar) {
            itemCounts_[j] = static_cast<DWORD>(OwnedCollectionCount(toolbar));
            toolbar->Release();
        }
    }
    LONG wanted = -1, before = 0;
    for (LONG j = 0, sum = 0; SUCCEEDED(hr) && j < counted; ++j) {
        // With counts 4, 0 and 6 and k = 7, the first two toolbars leave the sum at 4 and the
        // third reaches 10, so wanted is 2 and before is 4. The strict comparison keeps an empty
        // toolbar from being chosen.
        if (sum + static_cast<LONG>(itemCounts_[j]) > k) {
            wanted = j;
            before = sum;
            break;
        }
        sum += static_cast<LONG>(itemCounts_[j]);
    }
    // A number past the last counted item skips this block and returns S_OK with a null item, so
    // callers must test the pointer as well.
    if (SUCCEEDED(hr) && wanted >= 0) {
        IUnknown* toolbar = nullptr;
        hr = toolbars->ItemAt(wanted, IID_IUnknown, reinterpret_cast<void**>(&toolbar));
        IVParentCollection* children = SUCCEEDED(hr) && toolbar ? OwnerChildren(toolbar) : nullptr;
        IVParentCollection* items = nullptr;
        if (children) GetSlotChild(children, 0, IID_IVParentCollection, reinterpret_cast<void**>(&items));
        // The position within the toolbar: in the example above, 7 - 4 = 3.
        const LONG p = k - before;
        // The collection is fetched afresh here, so its size is checked again before the item is
        // taken. The reference to the item passes to the caller.
        if (SUCCEEDED(hr)) hr = items && items->Count() > p ? items->ItemAt(p, IID_VToolbarItem, reinterpret_cast<void**>(item))
                                                            : E_UNEXPECTED;
        if (items) items->Release();
        if (children) children->Release();
        if (toolbar) toolbar->Release();
    }
    toolbars->Release();
    return hr;
}
