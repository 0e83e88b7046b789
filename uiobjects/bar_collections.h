// The collections of the toolbar and status bar families and their
// enumerators, on the shared collection and enumerator bodies: items,
// toolbars and status bar items by position, toolbar sets and status bars
// also by their SetID. A toolbar set takes at most four toolbars through Add
// and AddAt (a stream may hold more).
#pragma once

#include "uiobjects/bar_ids.h"
#include "uiobjects/ui_collections.h"

using VToolbarItems = VUIListCollection;
using VToolbars = VUIListCollection;
using VStatusBarItems = VUIListCollection;
using VToolbarSets = VUISetCollection;
using VStatusBars = VUISetCollection;

constexpr LONG kMaxToolbarsAdded = 4;

PLX_UI_COLLECTION_CLASS(CVToolbarItems, VToolbarItems, IID_VToolbarItems, CLSID_CVToolbarItem, IID_VToolbarItem,
                        CLSID_CEnumVToolbarItem, IID_EnumVToolbarItem, IID_VToolbar)
PLX_UI_COLLECTION_CLASS(CVStatusBarItems, VStatusBarItems, IID_VStatusBarItems, CLSID_CVStatusBarItem,
                        IID_VStatusBarItem, CLSID_CEnumVStatusBarItem, IID_EnumVStatusBarItem, IID_VStatusBar)
PLX_UI_COLLECTION_CLASS(CVToolbarSets, VToolbarSets, IID_VToolbarSets, CLSID_CVToolbarSet, IID_VToolbarSet,
                        CLSID_CEnumVToolbarSet, IID_EnumVToolbarSet, IID_VUIObject)
PLX_UI_COLLECTION_CLASS(CVStatusBars, VStatusBars, IID_VStatusBars, CLSID_CVStatusBar, IID_VStatusBar,
                        CLSID_CEnumVStatusBar, IID_EnumVStatusBar, IID_VUIObject)

PLX_UI_LIMITED_COLLECTION_CLASS(CVToolbars, VToolbars, IID_VToolbars, CLSID_CVToolbar, IID_VToolbar,
                                CLSID_CEnumVToolbar, IID_EnumVToolbar, IID_VToolbarSet, kMaxToolbarsAdded)

PLX_UI_ENUM_CLASS(CEnumVToolbarItem, IID_VToolbarItem, IID_EnumVToolbarItem)
PLX_UI_ENUM_CLASS(CEnumVToolbar, IID_VToolbar, IID_EnumVToolbar)
PLX_UI_ENUM_CLASS(CEnumVToolbarSet, IID_VToolbarSet, IID_EnumVToolbarSet)
PLX_UI_ENUM_CLASS(CEnumVStatusBarItem, IID_VStatusBarItem, IID_EnumVStatusBarItem)
PLX_UI_ENUM_CLASS(CEnumVStatusBar, IID_VStatusBar, IID_EnumVStatusBar)

// Links every class of the toolbar and status bar families.
void LinkBarObjectClasses();
