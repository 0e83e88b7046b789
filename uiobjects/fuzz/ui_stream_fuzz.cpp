// Loads one input as a stream of user-interface objects, saves the tree,
// builds every menu template and accelerator array, looks custom ids up and
// releases everything, as a custom menus file or a client's stream would be.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/kernel/memory.h"
#include "uiobjects/accelerators.h"
#include "uiobjects/menu_set.h"
#include "uiobjects/ui_children.h"
#include "uiobjects/ui_object.h"
#include "uiobjects/ui_stream.h"

namespace {

// Asks each set for both build interfaces, so one callback serves the menu sets and the
// accelerator tables. A slot that holds no collection is passed over and the other is still
// worked.
void BuildEverything(CVUIObject* root) {
    IVParentCollection* children = OwnerChildren(root->ControllingUnknown());
    if (!children) return;
    for (DWORD slot : {kRootSlotMenuSets, kRootSlotAccelTables}) {
        IVParentCollection* sets = nullptr;
        if (FAILED(GetSlotChild(children, slot, IID_IVParentCollection, reinterpret_cast<void**>(&sets)))) continue;
        ForEachElement<IUnknown>(sets, IID_IUnknown, [](IUnknown* set, LONG) {
            IMenuSetBuild* menus = nullptr;
            if (SUCCEEDED(set->QueryInterface(IID_IMenuSetBuild, reinterpret_cast<void**>(&menus)))) {
                HGLOBAL h = 0;
                menus->GetMenuTemplate(&h, nullptr, nullptr);
                // The numbers lie below 0x2000, so joining the high bits leaves them intact:
                // 0x4000 | 1000 is 0x43E8 and 0x6000 | 1600 is 0x6640.
                for (WORD id : {WORD(0x4000 | 1000), WORD(0x4000 | 1003), WORD(0x6000 | 1600), WORD(0x4000 | 1250)}) {
                    VMenuItem* item = nullptr;
                    if (SUCCEEDED(menus->FindItemByCommand(id, &item)) && item) item->Release();
                }
                menus->InvalidateMenuTemplate();
                menus->Release();
            }
            IAccelTableBuild* accels = nullptr;
            if (SUCCEEDED(set->QueryInterface(IID_IAccelTableBuild, reinterpret_cast<void**>(&accels)))) {
                accels->GetAccelTable(nullptr, nullptr, nullptr);
                accels->Release();
            }
            return S_OK;
        });
        sets->Release();
    }
    children->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Only lengths from 1 to 0xFFFF go on, and the test comes before anything is created, so this
    // early return has nothing to release.
    if (size == 0 || size > 0xFFFF) return 0;
    CVUIObject* root = NewUIObject();
    CVUIStream* in = NewUIStream();
    HGLOBAL block = GlobalAlloc(GHND, size);
    std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    if (SUCCEEDED(in->AttachGlobal(block, static_cast<ULONG>(size)))) {
        // The result is deliberately of no consequence here: after a load that stops partway, the
        // save and the builds work on whatever the root then holds.
        root->Load(static_cast<IStream*>(in));
        CVUIStream* out = NewUIStream();
        if (SUCCEEDED(out->CreateNew(0))) root->Save(static_cast<IStream*>(out), TRUE);
        ReleaseUIStream(out);
        BuildEverything(root);
    } else {
        // Reached only when the attach failed, the one case in which the block is still this
        // function's to free; otherwise it goes with the stream.
        GlobalFree(block);
    }
    ReleaseUIStream(in);
    root->OwnUnknown()->Release();
    return 0;
}
