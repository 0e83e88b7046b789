// The type library "UIObject": the member tables of the dual interfaces of
// the user-interface objects, from which the platform makes their type
// information. Each member calls the interface's own method.
#include "uiobjects/ui_dual.h"

#include "uiobjects/accelerators.h"
#include "uiobjects/bar_ids.h"
#include "uiobjects/bar_type_members.h"
#include "uiobjects/menu.h"
#include "uiobjects/menu_item.h"
#include "uiobjects/menu_set.h"
#include "uiobjects/ui_collections.h"
#include "uiobjects/ui_ids.h"
#include "uiobjects/ui_members.h"
#include "uiobjects/ui_object.h"

const GUID LIBID_UIObject = UIGuid(0x000D0200);

namespace {

constexpr DISPID Id(int n) { return 0x60020000 + n; }

using namespace ui_members;

const MemberParam kText[] = {{"Value", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kFileName[] = {{"FileName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kShort[] = {{"Value", VT_I2, PARAMFLAG_FIN}};
const MemberParam kFlag[] = {{"Value", VT_BOOL, PARAMFLAG_FIN}};
const MemberParam kIndex[] = {{"lIndex", VT_I4, PARAMFLAG_FIN}};
const MemberParam kSetId[] = {{"lID", VT_I4, PARAMFLAG_FIN}};

#define UI_GET(name, id, type, fn) {name, id, INVOKE_PROPERTYGET, nullptr, 0, type, fn}
#define UI_PUT(name, id, params, fn) {name, id, INVOKE_PROPERTYPUT, params, 1, VT_VOID, fn}
#define UI_TEXT(I, name, id, put, get) \
    UI_PUT(name, id, kText, (&PutText<I, &I::put>)), UI_GET(name, id, VT_BSTR, (&GetText<I, &I::get>))
#define UI_SHORT(I, name, id, put, get) \
    UI_PUT(name, id, kShort, (&PutShort<I, &I::put>)), UI_GET(name, id, VT_I2, (&GetShort<I, &I::get>))
#define UI_FLAG(I, name, id, put, get) \
    UI_PUT(name, id, kFlag, (&PutFlag<I, &I::put>)), UI_GET(name, id, VT_BOOL, (&GetFlag<I, &I::get>))
#define UI_METHOD(I, name, id, m) {name, id, INVOKE_FUNC, nullptr, 0, VT_VOID, (&Call<I, &I::m>)}
#define UI_OBJECT(I, name, id, m) UI_GET(name, id, VT_DISPATCH, (&GetDispatch<I, &I::m>))

// --- the interfaces -----------------------------------------------------------------

const MemberEntry kRoot[] = {
    UI_METHOD(VUIObject, "Delete", Id(0), Delete),
    UI_GET("Default", 0, VT_BSTR, (&GetText<VUIObject, &VUIObject::get_Default>)),
    UI_TEXT(VUIObject, "Name", Id(2), put_Name, get_Name),
    UI_SHORT(VUIObject, "Flavor", Id(4), put_Flavor, get_Flavor),
    UI_OBJECT(VUIObject, "MenuSets", Id(6), get_MenuSets),
    UI_OBJECT(VUIObject, "ToolbarSets", Id(7), get_ToolbarSets),
    UI_OBJECT(VUIObject, "StatusBars", Id(8), get_StatusBars),
    UI_OBJECT(VUIObject, "AccelTables", Id(9), get_AccelTables),
    {"SaveToFile", Id(10), INVOKE_FUNC, kFileName, 1, VT_VOID, (&PutText<VUIObject, &VUIObject::SaveToFile>)},
    {"LoadFromFile", Id(11), INVOKE_FUNC, kFileName, 1, VT_VOID, (&PutText<VUIObject, &VUIObject::LoadFromFile>)},
    UI_METHOD(VUIObject, "UpdateUI", Id(12), UpdateUI),
};

const MemberEntry kMenuItem[] = {
    UI_METHOD(VMenuItem, "Delete", Id(0), Delete),
    UI_GET("Default", 0, VT_BSTR, (&GetText<VMenuItem, &VMenuItem::get_Default>)),
    UI_GET("Index", Id(2), VT_I4, (&GetLong<VMenuItem, &VMenuItem::get_Index>)),
    UI_OBJECT(VMenuItem, "MenuItems", Id(3), get_MenuItems),
    UI_OBJECT(VMenuItem, "Parent", Id(4), get_Parent),
    UI_SHORT(VMenuItem, "CmdNum", Id(5), put_CmdNum, get_CmdNum),
    UI_SHORT(VMenuItem, "HelpContextID", Id(7), put_HelpContextID, get_HelpContextID),
    UI_GET("IsSeparator", Id(9), VT_I2, (&GetShort<VMenuItem, &VMenuItem::get_IsSeparator>)),
    UI_GET("IsHierarchical", Id(10), VT_I2, (&GetShort<VMenuItem, &VMenuItem::get_IsHierarchical>)),
    UI_TEXT(VMenuItem, "Caption", Id(11), put_Caption, get_Caption),
    UI_TEXT(VMenuItem, "ActionText", Id(13), put_ActionText, get_ActionText),
    UI_TEXT(VMenuItem, "MiniHelp", Id(15), put_MiniHelp, get_MiniHelp),
    UI_TEXT(VMenuItem, "AddOnName", Id(17), put_AddOnName, get_AddOnName),
    UI_TEXT(VMenuItem, "AddOnArgs", Id(19), put_AddOnArgs, get_AddOnArgs),
    UI_TEXT(VMenuItem, "HelpFile", Id(21), put_HelpFile, get_HelpFile),
};

const MemberEntry kMenu[] = {
    UI_METHOD(VMenu, "Delete", Id(0), Delete),
    UI_GET("Default", 0, VT_BSTR, (&GetText<VMenu, &VMenu::get_Default>)),
    UI_TEXT(VMenu, "Caption", Id(2), put_Caption, get_Caption),
    UI_GET("Index", Id(4), VT_I4, (&GetLong<VMenu, &VMenu::get_Index>)),
    UI_SHORT(VMenu, "MDIWindowMenu", Id(5), put_MDIWindowMenu, get_MDIWindowMenu),
    UI_OBJECT(VMenu, "MenuItems", Id(7), get_MenuItems),
    UI_OBJECT(VMenu, "Parent", Id(8), get_Parent),
};

const MemberEntry kMenuSet[] = {
    UI_METHOD(VMenuSet, "Delete", Id(0), Delete),
    UI_GET("Default", 0, VT_BSTR, (&GetText<VMenuSet, &VMenuSet::get_Default>)),
    UI_TEXT(VMenuSet, "Caption", Id(2), put_Caption, get_Caption),
    UI_GET("SetID", Id(4), VT_I4, (&GetLong<VMenuSet, &VMenuSet::get_SetID>)),
    UI_OBJECT(VMenuSet, "Menus", Id(5), get_Menus),
    UI_OBJECT(VMenuSet, "Parent", Id(6), get_Parent),
};

const MemberEntry kAccelItem[] = {
    UI_METHOD(VAccelItem, "Delete", Id(0), Delete),
    UI_GET("Default", 0, VT_I2, (&GetShort<VAccelItem, &VAccelItem::get_Default>)),
    UI_SHORT(VAccelItem, "CmdNum", Id(2), put_CmdNum, get_CmdNum),
    UI_SHORT(VAccelItem, "Key", Id(4), put_Key, get_Key),
    UI_FLAG(VAccelItem, "Alt", Id(6), put_Alt, get_Alt),
    UI_FLAG(VAccelItem, "Shift", Id(8), put_Shift, get_Shift),
    UI_FLAG(VAccelItem, "Control", Id(10), put_Control, get_Control),
    UI_OBJECT(VAccelItem, "Parent", Id(12), get_Parent),
};

const MemberEntry kAccelTable[] = {
    UI_METHOD(VAccelTable, "Delete", Id(0), Delete),
    UI_GET("Default", 0, VT_BSTR, (&GetText<VAccelTable, &VAccelTable::get_Default>)),
    UI_TEXT(VAccelTable, "TableName", Id(2), put_TableName, get_TableName),
    UI_GET("SetID", Id(4), VT_I4, (&GetLong<VAccelTable, &VAccelTable::get_SetID>)),
    UI_OBJECT(VAccelTable, "AccelItems", Id(5), get_AccelItems),
    UI_OBJECT(VAccelTable, "Parent", Id(6), get_Parent),
};

// The collections: positional ones, the accelerator items, and the sets.
const MemberEntry kList[] = {
    UI_GET("_NewEnum", DISPID_NEWENUM, VT_UNKNOWN, (&GetUnknown<VUIListCollection, &VUIListCollection::get__NewEnum>)),
    {"Item", 0, INVOKE_PROPERTYGET, kIndex, 1, VT_DISPATCH, (&ObjectOfLong<VUIListCollection, &VUIListCollection::get_Item>)},
    UI_OBJECT(VUIListCollection, "Add", Id(2), Add),
    {"AddAt", Id(3), INVOKE_FUNC, kIndex, 1, VT_DISPATCH, (&ObjectOfLong<VUIListCollection, &VUIListCollection::AddAt>)},
    UI_GET("Count", Id(4), VT_I4, (&GetLong<VUIListCollection, &VUIListCollection::get_Count>)),
    UI_OBJECT(VUIListCollection, "Parent", Id(5), get_Parent),
};

const MemberEntry kAccelItems[] = {
    UI_GET("_NewEnum", DISPID_NEWENUM, VT_UNKNOWN, (&GetUnknown<VAccelItems, &VAccelItems::get__NewEnum>)),
    {"Item", 0, INVOKE_PROPERTYGET, kIndex, 1, VT_DISPATCH, (&ObjectOfLong<VAccelItems, &VAccelItems::get_Item>)},
    UI_OBJECT(VAccelItems, "Add", Id(2), Add),
    UI_GET("Count", Id(3), VT_I4, (&GetLong<VAccelItems, &VAccelItems::get_Count>)),
    UI_OBJECT(VAccelItems, "Parent", Id(4), get_Parent),
};

const MemberEntry kSets[] = {
    UI_GET("_NewEnum", DISPID_NEWENUM, VT_UNKNOWN, (&GetUnknown<VUISetCollection, &VUISetCollection::get__NewEnum>)),
    {"Item", 0, INVOKE_PROPERTYGET, kIndex, 1, VT_DISPATCH, (&ObjectOfLong<VUISetCollection, &VUISetCollection::get_Item>)},
    {"ItemAtID", Id(2), INVOKE_PROPERTYGET, kSetId, 1, VT_DISPATCH,
     (&ObjectOfLong<VUISetCollection, &VUISetCollection::get_ItemAtID>)},
    UI_OBJECT(VUISetCollection, "Add", Id(3), Add),
    {"AddAtID", Id(4), INVOKE_FUNC, kSetId, 1, VT_DISPATCH, (&ObjectOfLong<VUISetCollection, &VUISetCollection::AddAtID>)},
    UI_GET("Count", Id(5), VT_I4, (&GetLong<VUISetCollection, &VUISetCollection::get_Count>)),
    UI_OBJECT(VUISetCollection, "Parent", Id(6), get_Parent),
};

#define UI_TABLE(var, iid, name, members) \
    const InterfaceTable var = {&(iid), name, members, static_cast<UINT>(std::size(members)), 1, 0}

UI_TABLE(kRootTable, IID_VUIObject, "VUIObject", kRoot);
UI_TABLE(kMenuItemTable, IID_VMenuItem, "VMenuItem", kMenuItem);
UI_TABLE(kMenuTable, IID_VMenu, "VMenu", kMenu);
UI_TABLE(kMenuSetTable, IID_VMenuSet, "VMenuSet", kMenuSet);
UI_TABLE(kAccelItemTable, IID_VAccelItem, "VAccelItem", kAccelItem);
UI_TABLE(kAccelTableTable, IID_VAccelTable, "VAccelTable", kAccelTable);
UI_TABLE(kMenuItemsTable, IID_VMenuItems, "VMenuItems", kList);
UI_TABLE(kMenusTable, IID_VMenus, "VMenus", kList);
UI_TABLE(kAccelItemsTable, IID_VAccelItems, "VAccelItems", kAccelItems);
UI_TABLE(kMenuSetsTable, IID_VMenuSets, "VMenuSets", kSets);
UI_TABLE(kAccelTablesTable, IID_VAccelTables, "VAccelTables", kSets);
UI_TABLE(kToolbarItemsTable, IID_VToolbarItems, "VToolbarItems", kList);
UI_TABLE(kToolbarsTable, IID_VToolbars, "VToolbars", kList);
UI_TABLE(kStatusBarItemsTable, IID_VStatusBarItems, "VStatusBarItems", kList);
UI_TABLE(kToolbarSetsTable, IID_VToolbarSets, "VToolbarSets", kSets);
UI_TABLE(kStatusBarsTable, IID_VStatusBars, "VStatusBars", kSets);

const InterfaceTable* const kInterfaces[] = {
    &kRootTable,       &kMenuItemTable,   &kMenuTable,       &kMenuSetTable,     &kAccelItemTable,  &kAccelTableTable,
    &kMenuItemsTable,  &kMenusTable,      &kAccelItemsTable, &kMenuSetsTable,    &kAccelTablesTable,
    &kToolbarItemsTable, &kToolbarsTable, &kStatusBarItemsTable, &kToolbarSetsTable, &kStatusBarsTable,
};
// Tables the toolbar families add, by interface id.
const InterfaceTable* g_more[16] = {};
int g_moreCount = 0;

}  // namespace

void AddUIInterfaceTable(const InterfaceTable* table) {
    if (g_moreCount < static_cast<int>(std::size(g_more))) g_more[g_moreCount++] = table;
}

const InterfaceTable* UIInterfaceTable(REFIID iid) {
    if (const InterfaceTable* bars = BarInterfaceTable(iid)) return bars;
    for (const InterfaceTable* t : kInterfaces)
        if (*t->iid == iid) return t;
    for (int i = 0; i < g_moreCount; ++i)
        if (*g_more[i]->iid == iid) return g_more[i];
    return nullptr;
}

HRESULT LoadUITypeInfo(REFIID iid, LCID locale, ITypeInfo** out) {
    *out = nullptr;
    const InterfaceTable* table = UIInterfaceTable(iid);
    if (!table) return TYPE_E_ELEMENTNOTFOUND;
    return CreateTypeInfoFromTable(table, locale, out);
}

const TypeLibTable* UITypeLibraryTable() {
    static const TypeLibTable kLibrary = {&LIBID_UIObject, "UIObject", kInterfaces,
                                          static_cast<UINT>(std::size(kInterfaces)), 1, 0};
    return &kLibrary;
}

HRESULT LoadUITypeLib(LCID locale, ITypeLib** out) { return CreateTypeLibFromTables(UITypeLibraryTable(), locale, out); }
