#include "uiobjects/custom_commands.h"

#include <algorithm>
#include <cstring>

#include "shell/application_state.h"
#include "shell/shell_services.h"
#include "shell/windows/program_windows.h"
#include "uiobjects/bar_ids.h"
#include "uiobjects/bar_item.h"
#include "uiobjects/bars.h"
#include "uiobjects/menu_item.h"
#include "uiobjects/menu_set.h"
#include "uiobjects/ui_builds.h"
#include "uiobjects/ui_children.h"
#include "uiobjects/ui_sources.h"

PLX_DEFINE_CLASS(CVUICustomCmd, CVCOMObject, CLSID_CVUICustomCmd, IID_IVUICustomCmd, kClassKindCustomCommand, 0)
PLX_INTERFACE_MAP_BEGIN(CVUICustomCmd)
PLX_INTERFACE(0x104, IID_IVUICustomCmd, CVInterface<IVUICustomCmd>)
PLX_INTERFACE_MAP_END()

namespace {


int CopyText(const UIText& text, char* buffer, int size) {
    if (!text.present() || !buffer || size <= 0) return 0;
    const size_t n = std::min(text.str().size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.c_str(), n);
    buffer[n] = '\0';
    return 1;
}

CVUICustomCmd* NewCommand() { return static_cast<CVUICustomCmd*>(CVUICustomCmd::Create(nullptr)); }

// Copies the item's command properties into a new command object.
CVUICustomCmd* CommandOfMenuItem(CVMenuItem* item) {
    CVUICustomCmd* c = NewCommand();
    if (!c) return nullptr;
    c->put_CmdNum(item->CommandNumber());
    SHORT help = 0;
    item->get_HelpContextID(&help);
    c->put_HelpContextID(static_cast<WORD>(help));
    c->Text(kCustomActionText) = item->Text(kItemActionText);
    c->Text(kCustomMiniHelp) = item->Text(kItemMiniHelp);
    c->Text(kCustomAddOnName) = item->Text(kItemAddOnName);
    c->Text(kCustomAddOnArgs) = item->Text(kItemAddOnArgs);
    c->Text(kCustomHelpFile) = item->Text(kItemHelpFile);
    return c;
}

CVUICustomCmd* FromMenu(HWND window, WORD id, WORD setId) {
    IUnknown* root = GetMenuSource(setId, window);
    IMenuSetBuild* set = RootSetById<IMenuSetBuild>(root, kRootSlotMenuSets, setId, IID_IMenuSetBuild);
    if (root) root->Release();
    if (!set) return nullptr;
    VMenuItem* found = nullptr;
    CVUICustomCmd* command = nullptr;
    if (SUCCEEDED(set->FindItemByCommand(id, &found)) && found) {
        if (CVMenuItem* item = MenuItemOf(found)) command = CommandOfMenuItem(item);
        found->Release();
    }
    set->Release();
    return command;
}

// The command of a toolbar or status bar item: its properties but a
// status-line prompt, which bar items do not have.
CVUICustomCmd* CommandOfBarItem(VBarItem* item) {
    CVUICustomCmd* c = NewCommand();
    if (!c) return nullptr;
    SHORT cmd = 0, help = 0;
    item->get_CmdNum(&cmd);
    item->get_HelpContextID(&help);
    c->put_CmdNum(static_cast<WORD>(cmd));
    c->put_HelpContextID(static_cast<WORD>(help));
    struct Copy {
        HRESULT (STDMETHODCALLTYPE VBarItem::*get)(BSTR*);
        CustomCmdText to;
    };
    for (const Copy& k : {Copy{&VBarItem::get_ActionText, kCustomActionText}, Copy{&VBarItem::get_AddOnName, kCustomAddOnName},
                          Copy{&VBarItem::get_AddOnArgs, kCustomAddOnArgs}, Copy{&VBarItem::get_HelpFile, kCustomHelpFile}}) {
        BSTR text = nullptr;
        (item->*k.get)(&text);
        PutClientText(&c->Text(k.to), text);
        SysFreeString(text);
    }
    return c;
}

CVUICustomCmd* FromToolbar(HWND window, WORD id, WORD setId) {
    bool builtIn = false;
    IUnknown* root = GetToolbarSource(setId, window, &builtIn);
    IToolbarSetBuild* set = RootSetById<IToolbarSetBuild>(root, kRootSlotToolbarSets, setId, IID_IToolbarSetBuild);
    if (root) root->Release();
    if (!set) return nullptr;
    IDispatch* found = nullptr;
    CVUICustomCmd* command = nullptr;
    if (SUCCEEDED(set->FindItemByCommand(id, &found)) && found) {
        VBarItem* item = nullptr;
        if (SUCCEEDED(found->QueryInterface(IID_VToolbarItem, reinterpret_cast<void**>(&item)))) {
            command = CommandOfBarItem(item);
            item->Release();
        }
        found->Release();
    }
    set->Release();
    return command;
}

// A status bar item's id is 1000 plus its position in its status bar.
CVUICustomCmd* FromStatusBar(HWND window, WORD id, WORD setId) {
    bool builtIn = false;
    IUnknown* root = GetStatusBarSource(setId, window, &builtIn);
    IUnknown* bar = RootSetById<IUnknown>(root, kRootSlotStatusBars, setId, IID_IUnknown);
    if (root) root->Release();
    if (!bar) return nullptr;
    IVParentCollection* children = OwnerChildren(bar);
    bar->Release();
    IVParentCollection* items = nullptr;
    if (children) {
        GetSlotChild(children, 0, IID_IVParentCollection, reinterpret_cast<void**>(&items));
        children->Release();
    }
    if (!items) return nullptr;
    VBarItem* item = nullptr;
    CVUICustomCmd* command = nullptr;
    if (SUCCEEDED(items->ItemAt((id & 0x1FFF) - 1000, IID_VStatusBarItem, reinterpret_cast<void**>(&item))) && item) {
        command = CommandOfBarItem(item);
        item->Release();
    }
    items->Release();
    return command;
}

}  // namespace

STDMETHODIMP CVUICustomCmd::get_CmdNum(WORD* out) {
    if (!out) return E_POINTER;
    *out = cmdNum_;
    return S_OK;
}

STDMETHODIMP CVUICustomCmd::get_HelpContextID(WORD* out) {
    if (!out) return E_POINTER;
    *out = helpContext_;
    return S_OK;
}


CVUICustomCmd* FindCustomCommand(HWND window, WORD id, WORD setId) {
    if (ProgramUIRoots().releasing) return nullptr;
    const int low = id & 0x1FFF;
    if (id < 0x2000 || low < 1000 || low > 1600) return nullptr;
    if (!window || !IsDetachedViewWindow(window)) window = App().activeView;
    switch (id & 0xE000) {
    case kCustomMenuBar:
        return FromMenu(window, id, App().menuSet);
    case kCustomContextMenu:
        return FromMenu(window, id, CurrentContextMenuSet());
    // Set 0xFFFF: the set the control bar shows now; none when it shows none.
    case 0x8000:
        if (setId == 0xFFFF) setId = App().toolbarSet;
        return setId ? FromToolbar(window, id, setId) : nullptr;
    case 0xC000:
        if (setId == 0xFFFF) setId = App().statusBarSet;
        return setId ? FromStatusBar(window, id, setId) : nullptr;
    default:
        return nullptr;
    }
}

int GetCustomCommandText(CVUICustomCmd* c, char* buffer, int size) {
    return c ? CopyText(c->Text(kCustomActionText), buffer, size) : 0;
}
int GetCustomCommandHelp(CVUICustomCmd* c, char* buffer, int size) {
    return c ? CopyText(c->Text(kCustomMiniHelp), buffer, size) : 0;
}
int GetCustomCommandArgs(CVUICustomCmd* c, char* buffer, int size) {
    return c ? CopyText(c->Text(kCustomAddOnArgs), buffer, size) : 0;
}

namespace {

CVUICustomCmd* AsCommand(void* item) { return static_cast<CVUICustomCmd*>(item); }

LONG_PTR CurrentSet() { return App().menuSet; }
void* Find(HWND window, LONG_PTR menuSet, WORD id) {
    return FindCustomCommand(window, id, menuSet < 0 ? 0xFFFF : static_cast<WORD>(menuSet));
}
bool BaseId(void* item, WORD* id) {
    *id = AsCommand(item)->Command();
    return *id != 0;
}
bool Arguments(void* item, char* buffer, int size) {
    // Arguments travel as data: at most the caller's buffer (128 bytes), cut.
    return AsCommand(item)->IsAddOn() && GetCustomCommandArgs(AsCommand(item), buffer, size) != 0;
}
int ItemText(void* item, char* buffer, int size) {
    return GetCustomCommandText(AsCommand(item), buffer, size) ? static_cast<int>(std::strlen(buffer)) : 0;
}
void AddRefItem(void* item) { AsCommand(item)->OwnUnknown()->AddRef(); }
void ReleaseItem(void* item) { AsCommand(item)->OwnUnknown()->Release(); }
int StatusText(void* item, char* buffer, int size) {
    return GetCustomCommandHelp(AsCommand(item), buffer, size) ? static_cast<int>(std::strlen(buffer)) : 0;
}
bool HelpFile(void* item, char* buffer, int size) {
    return CopyText(AsCommand(item)->Text(kCustomHelpFile), buffer, size) != 0;
}
DWORD HelpContext(void* item) { return AsCommand(item)->HelpContext(); }

const CustomCommandServices kCustomCommands = {&CurrentSet, &Find,        &BaseId,     &Arguments, &ItemText,
                                               &AddRefItem, &ReleaseItem, &StatusText, &HelpFile,  &HelpContext};

}  // namespace

void InstallCustomCommandServices() { RegisterCustomCommandServices(&kCustomCommands); }
