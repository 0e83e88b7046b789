// Class and interface identifiers of the user-interface objects. Every one
// has the form {000D02xx-0000-0000-C000-000000000046}.
#pragma once

#include "core/component/class_catalogue.h"

// The argument is the sole part that varies, so two constants built from the same number are equal
// GUIDs. UIGuid(0x000D0201), for example, is {000D0201-0000-0000-C000-000000000046}. The constants
// are fixed at compile time, so code that runs during static initialisation may read them.
constexpr GUID UIGuid(DWORD first) { return FrameworkGuid(first); }

// The root and its stream.
constexpr CLSID CLSID_CVUIObject = UIGuid(0x000D0201);
constexpr IID IID_VUIObject = UIGuid(0x000D0202);
constexpr IID IID_IVUIRoot = UIGuid(0x000D0203);
constexpr CLSID CLSID_CVUIStream = UIGuid(0x000D0204);
constexpr IID IID_IVUIStream = UIGuid(0x000D0205);
constexpr CLSID CLSID_CVUICustomCmd = UIGuid(0x000D0206);
constexpr IID IID_IVUICustomCmd = UIGuid(0x000D0207);

// Menus.
constexpr CLSID CLSID_CVMenuItem = UIGuid(0x000D0210);
constexpr CLSID CLSID_CEnumVMenuItem = UIGuid(0x000D0211);
constexpr IID IID_VMenuItem = UIGuid(0x000D0212);
constexpr IID IID_EnumVMenuItem = UIGuid(0x000D0213);
// The number 0x000D0214 is skipped, so this collection has 0x215 and 0x216 where the menus have
// 0x224 and 0x225. Use the constants; adding a fixed offset to an item's id does not give its
// collection.
constexpr CLSID CLSID_CVMenuItems = UIGuid(0x000D0215);
// The item's internal interface shares its id with the class id of the item
// collection: the interface map and the class table are separate lookups.
constexpr IID IID_IMenuItemInfo = UIGuid(0x000D0215);
constexpr IID IID_VMenuItems = UIGuid(0x000D0216);
constexpr CLSID CLSID_CVMenu = UIGuid(0x000D0220);
constexpr CLSID CLSID_CEnumVMenu = UIGuid(0x000D0221);
constexpr IID IID_VMenu = UIGuid(0x000D0222);
constexpr IID IID_EnumVMenu = UIGuid(0x000D0223);
constexpr CLSID CLSID_CVMenus = UIGuid(0x000D0224);
constexpr IID IID_VMenus = UIGuid(0x000D0225);
constexpr CLSID CLSID_CVMenuSet = UIGuid(0x000D0230);
constexpr CLSID CLSID_CEnumVMenuSet = UIGuid(0x000D0231);
constexpr IID IID_VMenuSet = UIGuid(0x000D0232);
constexpr IID IID_EnumVMenuSet = UIGuid(0x000D0233);
// Takes the fifth number of the family, which moves the collection of menu sets up to 0x235 and
// 0x236.
constexpr IID IID_IMenuSetBuild = UIGuid(0x000D0234);
constexpr CLSID CLSID_CVMenuSets = UIGuid(0x000D0235);
constexpr IID IID_VMenuSets = UIGuid(0x000D0236);

// Toolbars and status bars.
constexpr CLSID CLSID_CVToolbarItem = UIGuid(0x000D0240);
// This group declares class identifiers only, unlike the menu and accelerator groups, which pair
// them with interface identifiers.
constexpr CLSID CLSID_CVToolbarItems = UIGuid(0x000D0244);
constexpr CLSID CLSID_CVToolbar = UIGuid(0x000D0250);
constexpr CLSID CLSID_CVToolbars = UIGuid(0x000D0254);
constexpr CLSID CLSID_CVToolbarSet = UIGuid(0x000D0260);
constexpr CLSID CLSID_CVToolbarSets = UIGuid(0x000D0265);
constexpr CLSID CLSID_CVStatusBarItem = UIGuid(0x000D0270);
constexpr CLSID CLSID_CVStatusBarItems = UIGuid(0x000D0274);
constexpr CLSID CLSID_CVStatusBar = UIGuid(0x000D0280);
constexpr CLSID CLSID_CVStatusBars = UIGuid(0x000D0284);

// Accelerators.
constexpr CLSID CLSID_CVAccelItem = UIGuid(0x000D0290);
constexpr CLSID CLSID_CEnumVAccelItem = UIGuid(0x000D0291);
constexpr IID IID_VAccelItem = UIGuid(0x000D0292);
constexpr IID IID_EnumVAccelItem = UIGuid(0x000D0293);
constexpr CLSID CLSID_CVAccelItems = UIGuid(0x000D0294);
constexpr IID IID_VAccelItems = UIGuid(0x000D0295);
constexpr CLSID CLSID_CVAccelTable = UIGuid(0x000D02A0);
constexpr CLSID CLSID_CEnumVAccelTable = UIGuid(0x000D02A1);
constexpr IID IID_VAccelTable = UIGuid(0x000D02A2);
constexpr IID IID_EnumVAccelTable = UIGuid(0x000D02A3);
constexpr CLSID CLSID_CVAccelTables = UIGuid(0x000D02A4);
constexpr IID IID_VAccelTables = UIGuid(0x000D02A5);
// Placed after the collection's ids, while IID_IMenuSetBuild stands before those of its own
// family.
constexpr IID IID_IAccelTableBuild = UIGuid(0x000D02A6);

// Slots of the root's children.
constexpr DWORD kRootSlotMenuSets = 0;
// A family's getter and its Has test must use the same slot number; otherwise the test would
// search another family's collection.
constexpr DWORD kRootSlotToolbarSets = 1;
// Holds the collection of status bars directly, with no level of sets above it as menus and
// toolbars have.
constexpr DWORD kRootSlotStatusBars = 2;
constexpr DWORD kRootSlotAccelTables = 3;
