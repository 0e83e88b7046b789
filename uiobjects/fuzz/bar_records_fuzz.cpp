// Loads arbitrary bytes as a root of the user-interface objects, then works
// every toolbar set and status bar it holds as the control bars do: the
// records of each bar (items' commands bound, icons made from their bytes),
// the lookup of every custom toolbar command, a save of the whole root.
#include <cstdint>
#include <cstring>

#include "platform/kernel/memory.h"
#include "render/picture_gdi.h"
#include "uiobjects/bar_collections.h"
#include "uiobjects/bars.h"
#include "uiobjects/ui_children.h"
#include "uiobjects/ui_collections.h"
#include "uiobjects/ui_object.h"

namespace {

bool Setup() {
    LinkUIObjectClasses();
    LinkBarObjectClasses();
    InstallPictureGdiServices();
    return true;
}

// The records of the bar, and each custom command looked up in the set.
void WorkBar(IUnknown* bar, IToolbarSetBuild* set) {
    IBarBuild* build = nullptr;
    if (FAILED(bar->QueryInterface(IID_IToolbarBuild, reinterpret_cast<void**>(&build))) &&
        FAILED(bar->QueryInterface(IID_IStatusBarBuild, reinterpret_cast<void**>(&build))))
        return;
    HGLOBAL records = 0;
    WORD count = 0;
    build->GetBarRecords(&records, &count);
    if (records && set) {
        const size_t n = GlobalSize(records) / sizeof(BarItemRecord);
        const auto* r = static_cast<const BarItemRecord*>(GlobalLock(records));
        for (size_t i = 0; r && i < n && i <= count; ++i) {
            IDispatch* item = nullptr;
            if (SUCCEEDED(set->FindItemByCommand(r[i].command, &item)) && item) item->Release();
        }
        if (r) GlobalUnlock(records);
    }
    build->InvalidateBarRecords();
    build->Release();
}

void WorkSets(IUnknown* root, DWORD slot) {
    IVParentCollection* children = OwnerChildren(root);
    if (!children) return;
    IVParentCollection* sets = nullptr;
    if (SUCCEEDED(GetSlotChild(children, slot, IID_IVParentCollection, reinterpret_cast<void**>(&sets)))) {
        ForEachElement<IUnknown>(sets, IID_IUnknown, [](IUnknown* set, LONG) {
            IToolbarSetBuild* build = nullptr;
            set->QueryInterface(IID_IToolbarSetBuild, reinterpret_cast<void**>(&build));
            if (!build) {
                WorkBar(set, nullptr);  // a status bar
                return S_OK;
            }
            IVParentCollection* own = OwnerChildren(set);
            IVParentCollection* toolbars = nullptr;
            if (own) GetSlotChild(own, 0, IID_IVParentCollection, reinterpret_cast<void**>(&toolbars));
            ForEachElement<IUnknown>(toolbars, IID_IUnknown, [build](IUnknown* toolbar, LONG) {
                WorkBar(toolbar, build);
                return S_OK;
            });
            if (toolbars) toolbars->Release();
            if (own) own->Release();
            build->Release();
            return S_OK;
        });
        sets->Release();
    }
    children->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    (void)ready;
    HGLOBAL block = GlobalAlloc(GHND, size ? size : 1);
    if (!block) return 0;
    if (size) {
        std::memcpy(GlobalLock(block), data, size);
        GlobalUnlock(block);
    }
    CVUIObject* root = NewUIObject();
    if (root) {
        root->LoadFromGlobalMemory(block);
        IUnknown* u = root->OwnUnknown();
        WorkSets(u, kRootSlotToolbarSets);
        WorkSets(u, kRootSlotStatusBars);
        HGLOBAL saved = 0;
        if (SUCCEEDED(root->SaveToGlobalMemory(&saved)) && saved) GlobalFree(saved);
        u->Release();
    }
    GlobalFree(block);
    return 0;
}
