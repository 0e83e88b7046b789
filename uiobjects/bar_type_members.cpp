// The member tables of the toolbar and status bar families' items, bars and
// sets in the type library "UIObject" (their collections share the
// collection tables of the other families).
#include "uiobjects/bar_type_members.h"

#include <iterator>

#include "uiobjects/bar_item.h"
#include "uiobjects/bars.h"
#include "uiobjects/ui_members.h"

namespace {

using namespace ui_members;

// Each row of a member table describes one kind of invocation. A property that can be read and
// written therefore takes two rows with the same name and dispid, told apart by these flags.
constexpr WORD kGet = INVOKE_PROPERTYGET;
constexpr WORD kPut = INVOKE_PROPERTYPUT;
constexpr WORD kFunc = INVOKE_FUNC;

const MemberParam kIconFile[] = {{"IconFileName", VT_BSTR, PARAMFLAG_FIN}};
// One parameter description is shared by all the short properties, and the next one by all the
// text properties, because a put takes exactly one value.
const MemberParam kShortValue[] = {{"Value", VT_I2, PARAMFLAG_FIN}};
const MemberParam kTextValue[] = {{"Value", VT_BSTR, PARAMFLAG_FIN}};

// The name is used both as the text a client looks up and, pasted after put_ and get_, as the
// method called, so it must match the interface's spelling exactly. Put comes before get, as in
// the interface's slot order.
#define PLX_SHORT_PROPERTY(I, name, dispid) \
    {#name, dispid, kPut, kShortValue, 1, VT_VOID, PutShort<I, &I::put_##name>}, \
    {#name, dispid, kGet, nullptr, 0, VT_I2, GetShort<I, &I::get_##name>}
#define PLX_TEXT_PROPERTY(I, name, dispid) \
    {#name, dispid, kPut, kTextValue, 1, VT_VOID, PutText<I, &I::put_##name>}, \
    {#name, dispid, kGet, nullptr, 0, VT_BSTR, GetText<I, &I::get_##name>}

// The dispids are 0x60020000 plus the method's position after IDispatch in VBarItem. A put and get
// pair fills two positions but uses the first one's number for both: CmdNum sits at 5 and 6 and
// answers to 0x60020005, so HelpContextID follows at 0x60020007. Default is at position 2 but
// answers to DISPID_VALUE, which leaves 0x60020002 unused. A method added in the middle of the
// interface would shift the numbers after it.
const MemberEntry kItemMembers[] = {
    {"Delete", 0x60020000, kFunc, nullptr, 0, VT_VOID, Call<VBarItem, &VBarItem::Delete>},
    {"IconFileName", 0x60020001, kFunc, kIconFile, 1, VT_VOID, PutText<VBarItem, &VBarItem::IconFileName>},
    {"Default", DISPID_VALUE, kGet, nullptr, 0, VT_BSTR, GetText<VBarItem, &VBarItem::get_Default>},
    {"Index", 0x60020003, kGet, nullptr, 0, VT_I4, GetLong<VBarItem, &VBarItem::get_Index>},
    {"Parent", 0x60020004, kGet, nullptr, 0, VT_DISPATCH, GetDispatch<VBarItem, &VBarItem::get_Parent>},
    PLX_SHORT_PROPERTY(VBarItem, CmdNum, 0x60020005),
    PLX_SHORT_PROPERTY(VBarItem, HelpContextID, 0x60020007),
    PLX_TEXT_PROPERTY(VBarItem, ActionText, 0x60020009),
    PLX_TEXT_PROPERTY(VBarItem, AddOnName, 0x6002000B),
    PLX_TEXT_PROPERTY(VBarItem, AddOnArgs, 0x6002000D),
    PLX_TEXT_PROPERTY(VBarItem, HelpFile, 0x6002000F),
    PLX_SHORT_PROPERTY(VBarItem, CntrlType, 0x60020011),
    PLX_SHORT_PROPERTY(VBarItem, CntrlID, 0x60020013),
    PLX_SHORT_PROPERTY(VBarItem, TypeSpecific1, 0x60020015),
    PLX_SHORT_PROPERTY(VBarItem, Priority, 0x60020017),
    PLX_SHORT_PROPERTY(VBarItem, Spacing, 0x60020019),
    PLX_SHORT_PROPERTY(VBarItem, TypeSpecific2, 0x6002001B),
};

// Caption takes the numbers 2 and 3 as a pair, so Index follows at 4. The tables of status bars
// and toolbar sets have SetID at that number instead: a toolbar is known by its position, the
// other two by an id.
const MemberEntry kToolbarMembers[] = {
    {"Delete", 0x60020000, kFunc, nullptr, 0, VT_VOID, Call<VToolbar, &VToolbar::Delete>},
    {"Default", DISPID_VALUE, kGet, nullptr, 0, VT_BSTR, GetText<VToolbar, &VToolbar::get_Default>},
    PLX_TEXT_PROPERTY(VToolbar, Caption, 0x60020002),
    {"Index", 0x60020004, kGet, nullptr, 0, VT_I4, GetLong<VToolbar, &VToolbar::get_Index>},
    {"ToolbarItems", 0x60020005, kGet, nullptr, 0, VT_DISPATCH, GetDispatch<VToolbar, &VToolbar::get_ToolbarItems>},
    {"Parent", 0x60020006, kGet, nullptr, 0, VT_DISPATCH, GetDispatch<VToolbar, &VToolbar::get_Parent>},
};

// The status bar and the toolbar set: the same members but for the name of
// their children.
#define PLX_KEYED_BAR_MEMBERS(table, childrenName)                                                              \
    const MemberEntry table[] = {                                                                              \
        {"Delete", 0x60020000, kFunc, nullptr, 0, VT_VOID, Call<VKeyedBar, &VKeyedBar::Delete>},               \
        {"Default", DISPID_VALUE, kGet, nullptr, 0, VT_BSTR, GetText<VKeyedBar, &VKeyedBar::get_Default>},     \
        PLX_TEXT_PROPERTY(VKeyedBar, Caption, 0x60020002),                                                     \
        {"SetID", 0x60020004, kGet, nullptr, 0, VT_I4, GetLong<VKeyedBar, &VKeyedBar::get_SetID>},             \
        {childrenName, 0x60020005, kGet, nullptr, 0, VT_DISPATCH, GetDispatch<VKeyedBar, &VKeyedBar::get_Children>}, \
        {"Parent", 0x60020006, kGet, nullptr, 0, VT_DISPATCH, GetDispatch<VKeyedBar, &VKeyedBar::get_Parent>}, \
    };
// Both expansions call get_Children under dispid 0x60020005; only the name a client looks up
// differs. Late-bound callers see StatusBarItems or Toolbars, while the code behind them is one.
PLX_KEYED_BAR_MEMBERS(kStatusBarMembers, "StatusBarItems")
PLX_KEYED_BAR_MEMBERS(kToolbarSetMembers, "Toolbars")

#define PLX_TABLE(iid, name, members) {&iid, name, members, static_cast<UINT>(std::size(members)), 1, 0}
const InterfaceTable kTables[] = {
    PLX_TABLE(IID_VToolbarItem, "VToolbarItem", kItemMembers),
    PLX_TABLE(IID_VStatusBarItem, "VStatusBarItem", kItemMembers),
    PLX_TABLE(IID_VToolbar, "VToolbar", kToolbarMembers),
    PLX_TABLE(IID_VStatusBar, "VStatusBar", kStatusBarMembers),
    PLX_TABLE(IID_VToolbarSet, "VToolbarSet", kToolbarSetMembers),
};

}  // namespace

// Interfaces are compared by the value of their id. The item table is listed under two ids, so
// toolbar items and status bar items get separate entries that share the same rows. The entry
// returned is static and must not be freed.
const InterfaceTable* BarInterfaceTable(REFIID iid) {
    for (const InterfaceTable& t : kTables)
        if (*t.iid == iid) return &t;
    return nullptr;
}
