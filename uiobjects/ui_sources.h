// Where the frame's menus, accelerators, toolbars and status bars come from:
// the active document's own roots, the custom roots named by the settings
// (or handed over by Automation), and the built-in roots loaded on demand
// from the program's resources. The program's four roots live here until
// ReleaseAllUIObjects; while they are released every lookup finds nothing.
#pragma once

#include "platform/com/unknown.h"

constexpr WORD kUIResourceType = 1010;
constexpr WORD kBuiltInMenusResource = 2023;
constexpr WORD kBuiltInToolbarsResource = 2024;  // 2025 and 2026 for the other looks

// What the documents and Automation supply: a window's document roots, each
// referenced, or null. None registered: no document has roots of its own.
struct UIRootServices {
    IUnknown* (*DocumentMenusRoot)(HWND window);
    IUnknown* (*DocumentToolbarsRoot)(HWND window);
};
void RegisterUIRootServices(const UIRootServices* services);

// The four roots of the program, each holding one reference, or null.
struct UIRoots {
    IUnknown* builtInMenus;
    IUnknown* builtInToolbars;
    IUnknown* customMenus;
    IUnknown* customToolbars;
    bool releasing;
};
UIRoots& ProgramUIRoots();

HRESULT LoadBuiltInMenus();
HRESULT LoadBuiltInToolbars();
// An empty path gives S_OK and no root.
HRESULT LoadUIObjectFromFile(const char* path, IUnknown** out);
// Hands over a custom root (Automation), replacing and releasing the old one;
// null clears it.
void SetCustomMenusRoot(IUnknown* root);
void SetCustomToolbarsRoot(IUnknown* root);
void ReleaseAllUIObjects();

// The root that supplies the set for the window, referenced, or null.
IUnknown* GetMenuSource(WORD setId, HWND window);
IUnknown* GetAccelSource(WORD setId, HWND window);
IUnknown* GetToolbarSource(WORD setId, HWND window, bool* builtIn);
IUnknown* GetStatusBarSource(WORD setId, HWND window, bool* builtIn);
// The toolbars root of the window's document (the active window's for 0),
// referenced, or null.
IUnknown* DocumentToolbarsRoot(HWND window);

// The change callback of every root the program uses: the frame's menus and
// accelerators are switched again to the set they show, and the bars shown
// are refreshed.
void ApplyMenuChanges();
