/*
 * Turns menu sets and accelerator tables of the user-interface model into window handles, and
 * edits the actions menu inside that model. The build, stamp and count functions reach the set
 * through its source root and release their references before they return, so a caller owns at
 * most the window handle. The action functions share one walk over sets 2 and 6 and change model
 * objects only; a window menu that was built earlier is not touched here. The set of the last
 * shortcut menu is the one value kept between calls.
 */
#include "uiobjects/ui_builds.h"

#include "core/component/class_table.h"
#include "core/text/text_helpers.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"
#include "core/base/app_control_block.h"
#include "platform/oleaut/bstr.h"
#include "platform/user/menus/accelerators.h"
#include "platform/user/menus/menus.h"
#include "uiobjects/accelerators.h"
#include "uiobjects/menu.h"
#include "uiobjects/menu_set.h"
#include "uiobjects/ui_children.h"
#include "uiobjects/ui_object.h"
#include "uiobjects/ui_sources.h"

namespace {

// Written only after a menu was really made from a set that IsContextMenuSet accepts, so a failed
// build keeps the earlier id. It is 0 until the first such build.
WORD g_contextSet = 0;
constexpr UINT kActionsMenuString = 5172;

// The root can go at once because the set comes back with a reference of its own, which the caller
// must release. A null root needs no test before the lookup: RootSetById answers null for it.
IMenuSetBuild* MenuSetBuild(WORD id, HWND window) {
    IUnknown* root = GetMenuSource(id, window);
    IMenuSetBuild* set = RootSetById<IMenuSetBuild>(root, kRootSlotMenuSets, id, IID_IMenuSetBuild);
    if (root) root->Release();
    return set;
}

IAccelTableBuild* AccelTableBuild(WORD id, HWND window) {
    IUnknown* root = GetAccelSource(id, window);
    IAccelTableBuild* table = RootSetById<IAccelTableBuild>(root, kRootSlotAccelTables, id, IID_IAccelTableBuild);
    if (root) root->Release();
    return table;
}

}  // namespace

HMENU BuildMenuFromUIObject(WORD setId, HWND window, int* windowMenuPosition, LONG* stamp) {
    // Both results get their failure value first, so each early return below leaves -1 in them.
    if (windowMenuPosition) *windowMenuPosition = -1;
    if (stamp) *stamp = -1;
    IMenuSetBuild* set = MenuSetBuild(setId, window);
    if (!set) return 0;
    HGLOBAL handle = 0;
    SHORT windowMenu = -1;
    WORD serial = 0;
    HMENU menu = 0;
    if (SUCCEEDED(set->GetMenuTemplate(&handle, &windowMenu, &serial)) && handle) {
        if (const void* data = GlobalLock(handle)) {
            // LoadMenuIndirectA builds a menu of its own from the template, so the block can be
            // unlocked before the menu is used.
            menu = LoadMenuIndirectA(data);
            GlobalUnlock(handle);
        }
    }
    set->Release();
    if (!menu) return 0;
    if (IsContextMenuSet(setId)) g_contextSet = setId;
    if (windowMenuPosition) *windowMenuPosition = windowMenu;
    // The serial is an unsigned 16-bit value widened to LONG, so a real stamp lies between 0 and
    // 65535 and cannot be mistaken for the -1 of a failure: serial 0xFFFF gives 65535.
    if (stamp) *stamp = serial;
    return menu;
}

HACCEL BuildAccelTableFromUIObject(WORD setId, HWND window, LONG* stamp) {
    if (stamp) *stamp = -1;
    IAccelTableBuild* table = AccelTableBuild(setId, window);
    if (!table) return 0;
    HGLOBAL handle = 0;
    WORD count = 0, serial = 0;
    HACCEL accel = 0;
    // An empty table is treated like a missing one: with a count of 0 nothing is created, the
    // handle stays 0 and the stamp stays -1.
    if (SUCCEEDED(table->GetAccelTable(&handle, &count, &serial)) && handle && count) {
        if (const ACCEL* data = static_cast<const ACCEL*>(GlobalLock(handle))) {
            accel = CreateAcceleratorTableA(data, count);
            GlobalUnlock(handle);
        }
    }
    table->Release();
    if (accel && stamp) *stamp = serial;
    return accel;
}

// The result is -1 only when the set is not found; otherwise it has the 0 to 65535 range of the
// stamp from BuildMenuFromUIObject. No menu is made.
LONG GetMenuSetStamp(WORD setId, HWND window) {
    IMenuSetBuild* set = MenuSetBuild(setId, window);
    if (!set) return -1;
    WORD serial = 0;
    set->GetMenuSerial(&serial);
    set->Release();
    return serial;
}

LONG GetAccelTableStamp(WORD setId, HWND window) {
    IAccelTableBuild* table = AccelTableBuild(setId, window);
    if (!table) return -1;
    WORD serial = 0;
    table->GetAccelSerial(&serial);
    table->Release();
    return serial;
}

// Asks for the plain IUnknown instead of IMenuSetBuild because the count comes from the object's
// own Menus collection. The set pointer is used only while that IUnknown is held.
int GetMenuCount(WORD setId, HWND window) {
    IUnknown* root = GetMenuSource(setId, window);
    IUnknown* unknown = RootSetById<IUnknown>(root, kRootSlotMenuSets, setId, IID_IUnknown);
    if (root) root->Release();
    CVMenuSet* set = MenuSetOf(unknown);
    int count = 0;
    if (set) {
        if (IVParentCollection* menus = set->Menus()) {
            count = menus->Count();
            menus->Release();
        }
    }
    if (unknown) unknown->Release();
    return count;
}

WORD CurrentContextMenuSet() { return g_contextSet; }

namespace {

// The "&Actions" menu of the set, made when missing (make); referenced, or null.
CVMenu* ActionsMenu(CVMenuSet* set, const char* name, bool make) {
    IVParentCollection* menus = set->Menus();
    if (!menus) return nullptr;
    CVMenu* found = nullptr;
    LONG insertAt = -1;
    const LONG count = menus->Count();
    CVMenu* previous = nullptr;
    // Walks up to the first menu whose WindowMenuMark is not -1 and compares captions on the way.
    // With two unmarked menus of other names and a marked one at index 2, insertAt becomes 2 and
    // the new menu is added at that index. When no menu is marked, insertAt stays -1 and the new
    // menu goes in through Add.
    for (LONG i = 0; i < count && !found && insertAt < 0; ++i) {
        IUnknown* unknown = nullptr;
        if (FAILED(menus->ItemAt(i, IID_IUnknown, reinterpret_cast<void**>(&unknown))) || !unknown) continue;
        CVMenu* menu = MenuOf(unknown);
        if (menu && menu->WindowMenuMark() == -1) {
            if (menu->Caption().present() && menu->Caption().str() == name) found = menu;
        } else if (menu) {
            if (previous && previous->Caption().present() && previous->Caption().str() == name)
                found = previous;
            else
                insertAt = i;
        }
        previous = menu;
        unknown->Release();  // the collection keeps it
    }
    if (!found && make) {
        IUnknown* created = nullptr;
        if (SUCCEEDED(CreateRegisteredObject(CLSID_CVMenu, nullptr, IID_IUnknown, reinterpret_cast<void**>(&created)))) {
            const HRESULT hr = insertAt >= 0 ? menus->AddAt(insertAt, created) : menus->Add(created);
            if (SUCCEEDED(hr)) {
                found = MenuOf(created);
                BSTR caption = AnsiToBstr(name);
                found->put_Caption(caption);
                SysFreeString(caption);
            }
            created->Release();
        }
    }
    menus->Release();
    // The caller's own reference keeps the menu object alive while RemoveNotesActionMenus calls
    // Delete on it.
    if (found) found->OwnUnknown()->AddRef();
    return found;
}

// Loads the menu name once and calls fn for each of the two sets that exists. The buffer holds 64
// characters and the terminator; a missing string ends the call before any set is looked up. The
// set passed to fn is valid only during that call.
template <class Fn>
void ForActionSets(Fn fn) {
    char name[65] = {};
    if (LoadStringA(rsvd_appcb.ResourceModule, kActionsMenuString, name, sizeof name) <= 0) return;
    for (WORD id : {WORD{2}, WORD{6}}) {
        IUnknown* root = GetMenuSource(id, 0);
        IUnknown* unknown = RootSetById<IUnknown>(root, kRootSlotMenuSets, id, IID_IUnknown);
        if (root) root->Release();
        if (CVMenuSet* set = MenuSetOf(unknown)) fn(set, name);
        if (unknown) unknown->Release();
    }
}

}  // namespace

void AddNotesActionMenuItem(const char* caption, WORD commandId) {
    ForActionSets([&](CVMenuSet* set, const char* name) {
        CVMenu* menu = ActionsMenu(set, name, true);
        // This leaves the lambda only, so a failure in set 2 does not keep set 6 from getting its
        // item.
        if (!menu) return;
        if (IVParentCollection* items = menu->Items()) {
            IUnknown* created = nullptr;
            if (SUCCEEDED(CreateRegisteredObject(CLSID_CVMenuItem, nullptr, IID_IUnknown, reinterpret_cast<void**>(&created)))) {
                if (SUCCEEDED(items->Add(created))) {
                    CVMenuItem* item = MenuItemOf(created);
                    // The cast keeps the 16 bits of the id: command 40000 is passed as -25536.
                    item->put_CmdNum(static_cast<SHORT>(commandId));
                    BSTR text = AnsiToBstr(caption);
                    item->put_Caption(text);
                    SysFreeString(text);
                }
                created->Release();
            }
            items->Release();
        }
        menu->OwnUnknown()->Release();
    });
}

void RemoveNotesActionMenus() {
    ForActionSets([&](CVMenuSet* set, const char* name) {
        // Passing false for make matters here: a set without the menu must not be given one just
        // to delete it.
        if (CVMenu* menu = ActionsMenu(set, name, false)) {
            menu->Delete();
            menu->OwnUnknown()->Release();
        }
    });
    if (IUnknown* source = GetMenuSource(2, 0)) {
        VUIObject* v = nullptr;
        if (SUCCEEDED(source->QueryInterface(IID_VUIObject, reinterpret_cast<void**>(&v)))) {
            v->UpdateUI();
            v->Release();
        }
        source->Release();
    }
}
