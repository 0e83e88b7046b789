// Dropping what the sets of a root built, before the frame rebuilds its
// menus, accelerators and bars: every menu set its template, every table its
// ACCEL array, every toolbar set and status bar its bar data.
#include "uiobjects/accelerators.h"
#include "uiobjects/bar_ids.h"
#include "uiobjects/bars.h"
#include "uiobjects/menu_set.h"
#include "uiobjects/ui_children.h"
#include "uiobjects/ui_object.h"

namespace {

// Calls drop on each element of the slot's collection that answers iid; a
// failure skips that element. The result of the last call (S_OK when all
// went well).
template <class I, class Drop>
HRESULT DropInSlot(IVParentCollection* children, DWORD slot, REFIID iid, Drop drop) {
    IVParentCollection* sets = nullptr;
    if (FAILED(GetSlotChild(children, slot, IID_IVParentCollection, reinterpret_cast<void**>(&sets)))) return S_OK;
    HRESULT last = S_OK;
    const LONG count = sets->Count();
    for (LONG i = 0; i < count; ++i) {
        I* set = nullptr;
        if (FAILED(sets->ItemAt(i, iid, reinterpret_cast<void**>(&set))) || !set) continue;
        last = drop(set);
        set->Release();
    }
    sets->Release();
    return last;
}

}  // namespace

HRESULT DropCachedUIData(CVUIObject* root) {
    IVParentCollection* children = OwnerChildren(root->ControllingUnknown());
    if (!children) return S_OK;
    DropInSlot<IMenuSetBuild>(children, kRootSlotMenuSets, IID_IMenuSetBuild,
                              [](IMenuSetBuild* s) { return s->InvalidateMenuTemplate(); });
    DropInSlot<IAccelTableBuild>(children, kRootSlotAccelTables, IID_IAccelTableBuild,
                                 [](IAccelTableBuild* t) { return t->InvalidateAccelTable(); });
    DropInSlot<IToolbarSetBuild>(children, kRootSlotToolbarSets, IID_IToolbarSetBuild,
                                 [](IToolbarSetBuild* s) { return s->InvalidateAllBars(); });
    const HRESULT hr = DropInSlot<IStatusBarBuild>(children, kRootSlotStatusBars, IID_IStatusBarBuild,
                                                   [](IStatusBarBuild* b) { return b->InvalidateBarRecords(); });
    children->Release();
    return hr;
}
