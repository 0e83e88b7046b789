// The objects as Automation clients reach them: names and dispatch ids from
// the type library, properties put and read through Invoke.
#include <gtest/gtest.h>

#include "uiobjects/tests/ui_test_tree.h"

namespace {

DISPID IdOf(IDispatch* d, const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    // -7 matches none of the ids compared below, so an output left unwritten cannot pass for a
    // found name. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value.
    DISPID id = -7;
    EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK) << id;
    return id;
}

}  // namespace

TEST(Dispatch, MembersByNameAndIdThroughInvoke) {
    TestTree t;
    VMenuSet* set = t.AddSet(2);
    VMenu* menu = TestTree::AddMenu(set, "&Edit");
    VMenuItem* item = TestTree::AddItem(menu, "Cu&t", 1020);
    UINT count = 0;
    EXPECT_EQ(item->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(IdOf(item, u"Caption"), 0x6002000B);
    EXPECT_EQ(IdOf(item, u"HelpFile"), 0x60020015);
    EXPECT_EQ(IdOf(menu, u"MDIWindowMenu"), 0x60020005);
    EXPECT_EQ(IdOf(t.root, u"UpdateUI"), 0x6002000C);
    EXPECT_EQ(IdOf(t.sets, u"AddAtID"), 0x60020004);
    // Caption put "&" and read back as "& ".
    VARIANT value{};
    value.vt = VT_BSTR;
    value.bstrVal = AnsiToBstr("&");
    // Automation requires the new value of a property put to be a named argument with this id,
    // hence one argument and one name in the DISPPARAMS.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put{&value, &named, 1, 1};
    ASSERT_EQ(item->Invoke(0x6002000B, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    // The caller of Invoke keeps ownership of its arguments, so the string is freed here, after
    // the call.
    SysFreeString(value.bstrVal);
    VARIANT result{};
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Id 0 is DISPID_VALUE, the default member. Reading it gives the caption put above under its
    // own id, so the two reach the same property.
    ASSERT_EQ(item->Invoke(0, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(AnsiOf(result.bstrVal), "& ");
    // The root's MenuSets as an object, and the set of id 2 in it.
    VARIANT sets{};
    ASSERT_EQ(t.root->Invoke(0x60020006, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &sets, nullptr, nullptr), S_OK);
    ASSERT_EQ(sets.vt, VT_DISPATCH);
    VARIANT id{};
    id.vt = VT_I4;
    id.lVal = 2;
    // The id is passed by position, as one argument with no names, which is how an indexed
    // property get takes its index.
    DISPPARAMS byId{&id, nullptr, 1, 0};
    VARIANT found{};
    ASSERT_EQ(sets.pdispVal->Invoke(0x60020002, GUID_NULL, 0, DISPATCH_PROPERTYGET, &byId, &found, nullptr, nullptr), S_OK);
    ASSERT_EQ(found.vt, VT_DISPATCH);
    // Both sides are brought to IUnknown before they are compared. Equal pointers show that the
    // collection hands out the set itself and not a copy.
    EXPECT_EQ(static_cast<IUnknown*>(found.pdispVal), static_cast<IUnknown*>(static_cast<IDispatch*>(set)));
    // Objects returned in a VARIANT carry a reference that belongs to the caller.
    found.pdispVal->Release();
    sets.pdispVal->Release();
    item->Release();
    menu->Release();
    set->Release();
}
