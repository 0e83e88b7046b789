// The frame's first menu at start-up: loading the built-in menus stream and
// building set 2's menu and accelerator table 2 from it; and a switch to a
// set whose stamps did not change, which builds nothing.
#include <benchmark/benchmark.h>

#include "core/base/app_control_block.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/user/menus/accelerators.h"
#include "platform/user/menus/menus.h"
#include "uiobjects/accelerators.h"
#include "uiobjects/menu_set.h"
#include "uiobjects/ui_builds.h"
#include "uiobjects/ui_children.h"
#include "uiobjects/ui_object.h"
#include "uiobjects/ui_sources.h"

namespace {

template <class I>
I* SetOf(CVUIObject* root, DWORD slot, LONG id, REFIID iid) {
    IVParentCollection* children = OwnerChildren(root->ControllingUnknown());
    IVParentCollection* sets = nullptr;
    GetSlotChild(children, slot, IID_IVParentCollection, reinterpret_cast<void**>(&sets));
    children->Release();
    I* set = nullptr;
    sets->ItemAtID(id, iid, reinterpret_cast<void**>(&set));
    sets->Release();
    return set;
}

void LoadAndBuildSetTwo(benchmark::State& state) {
    const HMODULE module = GetModuleHandleA("plexa32");
    for (auto _ : state) {
        CVUIObject* root = NewUIObject();
        if (FAILED(root->LoadFromResource(module, kBuiltInMenusResource, kUIResourceType))) {
            state.SkipWithError("no built-in menus");
            break;
        }
        IMenuSetBuild* set = SetOf<IMenuSetBuild>(root, kRootSlotMenuSets, 2, IID_IMenuSetBuild);
        HGLOBAL menuTemplate = 0;
        set->GetMenuTemplate(&menuTemplate, nullptr, nullptr);
        HMENU menu = LoadMenuIndirectA(GlobalLock(menuTemplate));
        GlobalUnlock(menuTemplate);
        IAccelTableBuild* table = SetOf<IAccelTableBuild>(root, kRootSlotAccelTables, 2, IID_IAccelTableBuild);
        HGLOBAL array = 0;
        WORD count = 0;
        table->GetAccelTable(&array, &count, nullptr);
        HACCEL accel = CreateAcceleratorTableA(static_cast<const ACCEL*>(GlobalLock(array)), count);
        GlobalUnlock(array);
        benchmark::DoNotOptimize(menu);
        benchmark::DoNotOptimize(accel);
        DestroyMenu(menu);
        DestroyAcceleratorTable(accel);
        set->Release();
        table->Release();
        root->OwnUnknown()->Release();
    }
}
BENCHMARK(LoadAndBuildSetTwo)->Unit(benchmark::kMillisecond);

// What the frame asks before it switches to a set it shows already.
void SwitchWithUnchangedStamps(benchmark::State& state) {
    rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
    LONG stamp = 0;
    HMENU menu = BuildMenuFromUIObject(2, 0, nullptr, &stamp);
    HACCEL accel = BuildAccelTableFromUIObject(2, 0, nullptr);
    if (!menu || !accel || stamp <= 0) state.SkipWithError("set 2 not built");
    for (auto _ : state) {
        const bool same = GetMenuSetStamp(2, 0) == stamp && GetAccelTableStamp(2, 0) >= 0;
        benchmark::DoNotOptimize(same);
    }
    DestroyMenu(menu);
    DestroyAcceleratorTable(accel);
    ReleaseAllUIObjects();
}
BENCHMARK(SwitchWithUnchangedStamps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
