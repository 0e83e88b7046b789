#include "uiobjects/ui_sources.h"

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "shell/application_state.h"
#include "shell/windows/program_windows.h"
#include "uiobjects/bar_window_services.h"
#include "uiobjects/ui_object.h"

namespace {

UIRoots g_roots = {};
const UIRootServices* g_rootServices = nullptr;
const BarWindowServices* g_barWindows = nullptr;

// The bars shown before their data change, to be shown again after it.
struct ShownBars {
    bool toolbar = false;
    bool statusBar = false;
};

ShownBars BarsShown() {
    const BarWindowServices* w = g_barWindows;
    ShownBars shown;
    if (!w) return shown;
    shown.toolbar = w->IsToolbarShown && w->IsToolbarShown();
    shown.statusBar = w->IsStatusBarShown && w->IsStatusBarShown();
    return shown;
}

// The status bar stays as it is while an in-place session runs.
void ShowBarsAgain(ShownBars shown) {
    const BarWindowServices* w = g_barWindows;
    if (!w) return;
    if (shown.toolbar && w->ShowToolbarAgain) w->ShowToolbarAgain();
    if (shown.statusBar && !App().inPlaceSession && w->ShowStatusBarAgain) w->ShowStatusBarAgain();
}

void Replace(IUnknown** slot, IUnknown* root) {
    if (root) root->AddRef();
    IUnknown* old = *slot;
    *slot = root;
    if (old) old->Release();
}

// A new root loaded from the resource of the edition library, else of the
// executable; referenced, or null with the error.
HRESULT LoadResourceRoot(WORD id, IUnknown** out) {
    *out = nullptr;
    CVUIObject* root = NewUIObject();
    if (!root) return E_OUTOFMEMORY;
    HRESULT hr = E_UNEXPECTED;
    if (rsvd_appcb.EditionLibrary) hr = root->LoadFromResource(rsvd_appcb.EditionLibrary, id, kUIResourceType);
    if (FAILED(hr)) {
        root->OwnUnknown()->Release();
        root = NewUIObject();
        if (!root) return E_OUTOFMEMORY;
        hr = root->LoadFromResource(rsvd_appcb.ResourceModule, id, kUIResourceType);
    }
    if (FAILED(hr)) {
        root->OwnUnknown()->Release();
        return hr;
    }
    root->SetChangeCallback(&ApplyMenuChanges);
    *out = static_cast<VUIObject*>(root);
    return S_OK;
}

HWND SourceWindow(HWND window) {
    if (window && IsDetachedViewWindow(window)) return window;
    return App().activeView;
}

using HasFn = int (*)(IVUIRoot*, LONG);
int HasMenus(IVUIRoot* r, LONG id) { return r->HasMenuSet(id); }
int HasAccels(IVUIRoot* r, LONG id) { return r->HasAccelTable(id); }
int HasToolbars(IVUIRoot* r, LONG id) { return r->HasToolbarSet(id); }
int HasStatusBars(IVUIRoot* r, LONG id) { return r->HasStatusBar(id); }

bool RootHas(IUnknown* root, HasFn has, WORD id) {
    IVUIRoot* r = RootOf(root);
    if (!r) return false;
    const bool yes = has(r, id) == 0;
    r->Release();
    return yes;
}

enum class Family { Menus, Toolbars };

IUnknown* FindSource(Family family, HasFn has, WORD id, HWND window, bool* builtIn) {
    if (builtIn) *builtIn = false;
    if (g_roots.releasing) return nullptr;
    const HWND w = SourceWindow(window);
    // The document's own root.
    if (g_rootServices) {
        auto documentRoot = family == Family::Menus ? g_rootServices->DocumentMenusRoot
                                                    : g_rootServices->DocumentToolbarsRoot;
        if (IUnknown* root = documentRoot ? documentRoot(w) : nullptr) {
            if (RootHas(root, has, id)) return root;
            root->Release();
        }
    }
    // The custom root, loaded from its setting when none is held.
    IUnknown*& custom = family == Family::Menus ? g_roots.customMenus : g_roots.customToolbars;
    const char* file = family == Family::Menus ? rsvd_appcb.CustomMenusFile : rsvd_appcb.CustomToolbarsFile;
    if (!custom && file && *file) {
        IUnknown* loaded = nullptr;
        if (SUCCEEDED(LoadUIObjectFromFile(file, &loaded))) custom = loaded;
    }
    if (custom && RootHas(custom, has, id)) {
        custom->AddRef();
        return custom;
    }
    // The built-in root.
    IUnknown*& builtInRoot = family == Family::Menus ? g_roots.builtInMenus : g_roots.builtInToolbars;
    if (family == Family::Menus && !builtInRoot) LoadBuiltInMenus();
    if (family == Family::Toolbars) LoadBuiltInToolbars();
    if (!builtInRoot) return nullptr;
    if (builtIn) *builtIn = true;
    builtInRoot->AddRef();
    return builtInRoot;
}

}  // namespace

void RegisterUIRootServices(const UIRootServices* services) { g_rootServices = services; }
PLEXA_SERVICE_TABLE(UIRootServices, g_rootServices);

void RegisterBarWindowServices(const BarWindowServices* services) { g_barWindows = services; }
const BarWindowServices* BarWindows() { return g_barWindows; }
PLEXA_SERVICE_TABLE(BarWindowServices, g_barWindows);

UIRoots& ProgramUIRoots() { return g_roots; }

HRESULT LoadBuiltInMenus() {
    if (g_roots.releasing) return E_FAIL;
    IUnknown* root = nullptr;
    const HRESULT hr = LoadResourceRoot(kBuiltInMenusResource, &root);
    if (FAILED(hr)) return hr;
    Replace(&g_roots.builtInMenus, root);
    root->Release();
    return S_OK;
}

HRESULT LoadBuiltInToolbars() {
    if (g_roots.releasing) return E_FAIL;
    // A style outside 1 to 3 is the first look, as its resource is: the
    // root loaded for it stays.
    const WORD style = rsvd_appcb.ToolbarStyle >= 1 && rsvd_appcb.ToolbarStyle <= 3 ? rsvd_appcb.ToolbarStyle : 1;
    if (IUnknown* held = g_roots.builtInToolbars) {
        VUIObject* v = nullptr;
        SHORT flavor = -1;
        if (SUCCEEDED(held->QueryInterface(IID_VUIObject, reinterpret_cast<void**>(&v)))) {
            v->get_Flavor(&flavor);
            v->Release();
        }
        if (flavor + 1 == style) return S_OK;
    }
    const WORD id = style == 2 ? kBuiltInToolbarsResource + 1
                    : style == 3 ? kBuiltInToolbarsResource + 2
                                 : kBuiltInToolbarsResource;
    IUnknown* root = nullptr;
    const HRESULT hr = LoadResourceRoot(id, &root);
    if (FAILED(hr)) return hr;
    // The bars built from the old root go empty and hidden; those that were
    // shown come back with the new root's data (a look change shows its
    // toolbar before the reload that the toolbar's refresh brings).
    const bool hadRoot = g_roots.builtInToolbars != nullptr;
    const ShownBars shown = hadRoot ? BarsShown() : ShownBars{};
    if (hadRoot && g_barWindows && g_barWindows->HideControlBars) g_barWindows->HideControlBars();
    Replace(&g_roots.builtInToolbars, root);
    root->Release();
    ShowBarsAgain(shown);
    return S_OK;
}

HRESULT LoadUIObjectFromFile(const char* path, IUnknown** out) {
    *out = nullptr;
    if (!path || !*path) return S_OK;
    CVUIObject* root = NewUIObject();
    if (!root) return E_OUTOFMEMORY;
    const HRESULT hr = root->LoadFromFileA(path);
    if (FAILED(hr)) {
        root->OwnUnknown()->Release();
        return hr;
    }
    root->SetChangeCallback(&ApplyMenuChanges);
    *out = static_cast<VUIObject*>(root);
    return S_OK;
}

void SetCustomMenusRoot(IUnknown* root) { Replace(&g_roots.customMenus, root); }
void SetCustomToolbarsRoot(IUnknown* root) { Replace(&g_roots.customToolbars, root); }

void ReleaseAllUIObjects() {
    g_roots.releasing = true;
    Replace(&g_roots.customMenus, nullptr);
    Replace(&g_roots.customToolbars, nullptr);
    Replace(&g_roots.builtInMenus, nullptr);
    Replace(&g_roots.builtInToolbars, nullptr);
    g_roots.releasing = false;
}

IUnknown* GetMenuSource(WORD setId, HWND window) { return FindSource(Family::Menus, &HasMenus, setId, window, nullptr); }
IUnknown* GetAccelSource(WORD setId, HWND window) { return FindSource(Family::Menus, &HasAccels, setId, window, nullptr); }
IUnknown* GetToolbarSource(WORD setId, HWND window, bool* builtIn) {
    return FindSource(Family::Toolbars, &HasToolbars, setId, window, builtIn);
}
IUnknown* GetStatusBarSource(WORD setId, HWND window, bool* builtIn) {
    return FindSource(Family::Toolbars, &HasStatusBars, setId, window, builtIn);
}

IUnknown* DocumentToolbarsRoot(HWND window) {
    if (g_roots.releasing || !g_rootServices || !g_rootServices->DocumentToolbarsRoot) return nullptr;
    return g_rootServices->DocumentToolbarsRoot(SourceWindow(window));
}

void ApplyMenuChanges() {
    if (g_roots.releasing) return;
    ApplicationState& a = App();
    const WORD current = a.menuSet;
    a.menuSet = 0;  // so that the switch does not take the menus as current
    SwitchMenuAndAccelerators(current, true, a.activeView);
    a.menuSet = current;
    // The bars shown are shown again, built from their sets' new data.
    ShowBarsAgain(BarsShown());
}
