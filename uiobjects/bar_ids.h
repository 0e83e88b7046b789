// Interface identifiers of the toolbar and status bar families (the class
// identifiers stand with the others in ui_ids.h).
#pragma once

#include "uiobjects/ui_ids.h"

constexpr CLSID CLSID_CEnumVToolbarItem = UIGuid(0x000D0241);
constexpr IID IID_VToolbarItem = UIGuid(0x000D0242);
constexpr IID IID_EnumVToolbarItem = UIGuid(0x000D0243);
constexpr IID IID_VToolbarItems = UIGuid(0x000D0245);
constexpr IID IID_IToolbarItemInfo = UIGuid(0x000D0246);
constexpr CLSID CLSID_CEnumVToolbar = UIGuid(0x000D0251);
constexpr IID IID_VToolbar = UIGuid(0x000D0252);
constexpr IID IID_EnumVToolbar = UIGuid(0x000D0253);
constexpr IID IID_VToolbars = UIGuid(0x000D0255);
constexpr IID IID_IToolbarBuild = UIGuid(0x000D0256);
constexpr CLSID CLSID_CEnumVToolbarSet = UIGuid(0x000D0261);
constexpr IID IID_VToolbarSet = UIGuid(0x000D0262);
constexpr IID IID_EnumVToolbarSet = UIGuid(0x000D0263);
constexpr IID IID_IToolbarSetBuild = UIGuid(0x000D0264);
constexpr IID IID_VToolbarSets = UIGuid(0x000D0266);

constexpr CLSID CLSID_CEnumVStatusBarItem = UIGuid(0x000D0271);
constexpr IID IID_VStatusBarItem = UIGuid(0x000D0272);
constexpr IID IID_EnumVStatusBarItem = UIGuid(0x000D0273);
constexpr IID IID_VStatusBarItems = UIGuid(0x000D0275);
constexpr IID IID_IStatusBarItemInfo = UIGuid(0x000D0276);
constexpr CLSID CLSID_CEnumVStatusBar = UIGuid(0x000D0281);
constexpr IID IID_VStatusBar = UIGuid(0x000D0282);
constexpr IID IID_EnumVStatusBar = UIGuid(0x000D0283);
constexpr IID IID_VStatusBars = UIGuid(0x000D0285);
constexpr IID IID_IStatusBarBuild = UIGuid(0x000D0286);
