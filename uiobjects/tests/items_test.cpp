// Menu items and accelerators as the program reads them: add-on binding on
// the command read, the sub-menu mark kept in line with the sub-items, the
// stream records they write, ACCEL flags and the serials of built arrays.
#include <gtest/gtest.h>

#include <cstring>

#include "core/component/class_table.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"
#include "uiobjects/tests/ui_test_tree.h"

namespace {

// The ids for which Bind succeeded, in call order. Its size shows how often a binding was made.
std::vector<std::string> g_bound;
// Takes the place of the program's add-on lookup. It accepts just the name "Organizer" with a null
// file. Any other name, or any file, is refused and leaves no entry in g_bound.
bool Bind(WORD id, const char* file, const char* name) {
    if (file || std::strcmp(name, "Organizer") != 0) return false;
    g_bound.push_back(std::to_string(id));
    return true;
}
const AvailabilityServices kAddons = {nullptr, nullptr, &Bind};

SHORT CmdOf(VMenuItem* item) {
    // Starts at a value that no command in these tests has, so that a getter which writes nothing
    // is noticed.
    SHORT n = -5;
    item->get_CmdNum(&n);
    return n;
}

}  // namespace

TEST(MenuItems, AnAddonIsBoundOnTheCommandReadAndSavedAsZero) {
    // Must come before the first command read, because that read is what calls Bind.
    RegisterAvailabilityServices(&kAddons);
    TestTree t;
    VMenuSet* set = t.AddSet(1);
    VMenu* menu = TestTree::AddMenu(set, "&Tools");
    VMenuItem* known = TestTree::AddItem(menu, "&Organize", 1005);
    VMenuItem* unknown = TestTree::AddItem(menu, "&Other", 1006);
    // Both items already hold ordinary commands, 1005 and 1006. The reads below give other values,
    // so an add-on name outweighs the number that was put.
    known->put_AddOnName(Bstr("Organizer").b);
    unknown->put_AddOnName(Bstr("Nowhere").b);
    // The highest free id from 1600 down; an add-on that is not installed
    // reads 1478.
    const WORD highestFree = FindFreeCommandId();
    ASSERT_GE(highestFree, 1001);
    const SHORT bound = CmdOf(known);
    EXPECT_EQ(bound, static_cast<SHORT>(highestFree));
    EXPECT_EQ(CmdOf(known), bound);  // bound once
    EXPECT_EQ(CmdOf(unknown), kCmdUnboundAddon);
    // One entry after three reads: the second read of the bound item did not call Bind with
    // success again, and "Nowhere" was refused.
    EXPECT_EQ(g_bound.size(), 1u);
    // Saved with command 0 whatever it holds in memory.
    CVMenuItem* item = MenuItemOf(known);
    CVUIStream* s = NewUIStream();
    s->CreateNew(0);
    ASSERT_EQ(item->Save(static_cast<IStream*>(s), FALSE), S_OK);
    HGLOBAL block = 0;
    // The block now belongs to the test, which unlocks and frees it below apart from releasing the
    // stream.
    s->DetachGlobal(&block);
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(block));
    // The WORDs are put together low byte first, so the checks do not depend on alignment. For the
    // length at offset 12 the bytes 0x0A, 0 give 10, nine letters and the NUL.
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 1);  // version
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 0);  // command
    EXPECT_EQ(bytes[12] | bytes[13] << 8, 10);  // "Organizer" and its NUL
    GlobalUnlock(block);
    GlobalFree(block);
    ReleaseUIStream(s);
    for (IUnknown* u : {static_cast<IUnknown*>(known), static_cast<IUnknown*>(unknown), static_cast<IUnknown*>(menu),
                        static_cast<IUnknown*>(set)})
        u->Release();
    // The services are global, so the table is taken out again before other tests read commands.
    RegisterAvailabilityServices(nullptr);
}

TEST(MenuItems, TheSubMenuMarkFollowsTheSubItems) {
    TestTree t;
    VMenuSet* set = t.AddSet(1);
    VMenu* menu = TestTree::AddMenu(set, "&View");
    // The two items start out wrong in opposite ways: this one has the sub-menu mark but no
    // sub-items, and the next has an ordinary command but is given three.
    VMenuItem* lost = TestTree::AddItem(menu, "Lost", kCmdSubMenu);
    VMenuItem* gained = TestTree::AddItem(menu, "Gained", 1005);
    for (int i = 0; i < 3; ++i) TestTree::AddItem(gained, "sub", 1010)->Release();
    // 1 is neither of the answers expected below, 0 and -1, so both must have been written by the
    // calls.
    SHORT h = 1;
    EXPECT_EQ(lost->get_IsHierarchical(&h), S_OK);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(CmdOf(lost), kCmdUnboundAddon);
    EXPECT_EQ(gained->get_IsHierarchical(&h), S_OK);
    // -1 is VARIANT_TRUE, the Automation form of true, so a test against 1 would fail.
    EXPECT_EQ(h, -1);
    EXPECT_EQ(CmdOf(gained), kCmdSubMenu);
    // A new item is a separator without texts.
    VMenuItem* fresh = TestTree::AddItem(menu, nullptr, 0);
    SHORT separator = 0;
    fresh->get_IsSeparator(&separator);
    EXPECT_EQ(separator, -1);
    // A pointer that is not null, so that the check below proves the getter wrote null. It is
    // never followed.
    BSTR caption = reinterpret_cast<BSTR>(1);
    fresh->get_Caption(&caption);
    EXPECT_EQ(caption, nullptr);
    EXPECT_EQ(MenuItemOf(fresh)->HasExtendedData(), 0);
    fresh->put_MiniHelp(Bstr("x").b);
    // One text beyond the defaults is enough: the mini help turns the answer from 0 to nonzero.
    EXPECT_NE(MenuItemOf(fresh)->HasExtendedData(), 0);
    for (VMenuItem* i : {lost, gained, fresh}) i->Release();
    menu->Release();
    set->Release();
}

TEST(MenuItems, ATreeSavesLoadsAndSavesTheSameBytes) {
    TestTree t;
    VMenuSet* set = t.AddSet(1);
    set->put_Caption(Bstr("IDM_Test").b);
    VMenu* menu = TestTree::AddMenu(set, "&File");
    VMenuItem* one = TestTree::AddItem(menu, "&1", 1012);  // "&1" is kept as "&1 "
    VMenuItem* sub = TestTree::AddItem(menu, "&More", 1005);
    TestTree::AddItem(sub, "&Deep", 1006)->Release();
    TestTree::AddItem(sub, nullptr, 0)->Release();
    // Called for its effect and not for its answer, so the output is null. It brings the command
    // of sub, put as 1005, in line with its two sub-items before the first save.
    sub->get_IsHierarchical(nullptr);
    t.AddAccel(1, 1001, 'N', 0, -1, 0)->Release();
    const std::vector<BYTE> first = SavedBytes(t.root);
    CVUIObject* again = NewUIObject();
    CVUIStream* s = StreamOver(first);
    ASSERT_EQ(again->Load(static_cast<IStream*>(s)), S_OK);
    ReleaseUIStream(s);
    // Equal bytes from the loaded tree show that nothing the stream holds is lost or changed on
    // the way in and out: captions, the nested items, the separator and the accelerator.
    EXPECT_EQ(SavedBytes(again), first);
    // The caption "&1" is stored with its space.
    const char kPadded[] = {'&', '1', ' ', 0};
    EXPECT_NE(std::search(first.begin(), first.end(), kPadded, kPadded + 4), first.end());
    again->OwnUnknown()->Release();
    one->Release();
    sub->Release();
    menu->Release();
    set->Release();
}

TEST(Accelerators, FlagsAndConsecutiveSerials) {
    TestTree t;
    // After the key come Alt, Ctrl and Shift. Here -1 for Ctrl gives the flag byte 0x09 in the
    // array checked below.
    t.AddAccel(1, 1001, 'N', 0, -1, 0)->Release();
    t.AddAccel(1, 1002, 'O', 1, 0, 0)->Release();     // Alt given as 1 counts
    t.AddAccel(1, 1003, 0x70, 0, 0, 0)->Release();    // no modifier: FVIRTKEY alone
    t.AddAccel(2, 1004, 'S', 0, -1, -1)->Release();
    IDispatch* d = nullptr;
    ASSERT_EQ(t.tables->get_ItemAtID(1, &d), S_OK);
    IAccelTableBuild* one = QueryAs<IAccelTableBuild>(d, IID_IAccelTableBuild);
    d->Release();
    ASSERT_EQ(t.tables->get_ItemAtID(2, &d), S_OK);
    IAccelTableBuild* two = QueryAs<IAccelTableBuild>(d, IID_IAccelTableBuild);
    d->Release();
    HGLOBAL h = 0, h2 = 0;
    WORD count = 0, serial1 = 0, serial2 = 0, again = 0;
    ASSERT_EQ(one->GetAccelTable(&h, &count, &serial1), S_OK);
    ASSERT_EQ(count, 3);
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(h));
    // Three ACCEL records of 6 bytes: flags, a padding byte, then key and command as WORDs. 0x09
    // is FVIRTKEY 1 plus FCONTROL 8, 0x11 is FVIRTKEY 1 plus FALT 0x10, and 0xE9, 3 is command
    // 1001.
    const BYTE expected[18] = {0x09, 0, 'N', 0, 0xE9, 3, 0x11, 0, 'O', 0, 0xEA, 3, 0x01, 0, 0x70, 0, 0xEB, 3};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
    GlobalUnlock(h);
    // The handle and count outputs may be null when just the serial is wanted. The table is built
    // all the same, and its serial follows that of table 1, so the tables draw on one counter.
    ASSERT_EQ(two->GetAccelTable(nullptr, nullptr, &serial2), S_OK);
    EXPECT_EQ(serial2, static_cast<WORD>(serial1 + 1));
    // Table 2 was built in between, so a second build of table 1 would show as a new serial here.
    ASSERT_EQ(one->GetAccelTable(&h2, nullptr, &again), S_OK);
    EXPECT_EQ(h2, h);  // held, not rebuilt
    EXPECT_EQ(again, serial1);
    one->Release();
    two->Release();
    // A table without items builds nothing and takes no serial.
    ASSERT_EQ(t.tables->AddAtID(3, &d), S_OK);
    IAccelTableBuild* empty = QueryAs<IAccelTableBuild>(d, IID_IAccelTableBuild);
    d->Release();
    // s starts at 9 and h still holds the handle of table 1, so the zeros below must have been
    // written by this call.
    WORD s = 9;
    EXPECT_EQ(empty->GetAccelTable(&h, &count, &s), S_OK);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(s, 0);
    empty->Release();
}

TEST(MenuItems, TheItemInterfaceAndTheCollectionClassShareAnIdApart) {
    TestTree t;
    VMenuSet* set = t.AddSet(1);
    VMenu* menu = TestTree::AddMenu(set, "&File");
    VMenuItem* item = TestTree::AddItem(menu, "&New", 1001);
    // The id asked of an item is its internal interface...
    IMenuItemInfo* info = QueryAs<IMenuItemInfo>(item, IID_IMenuItemInfo);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->HasExtendedData(), 0);
    info->Release();
    // ...and the same id given to the class table is the item collection.
    IUnknown* made = nullptr;
    ASSERT_EQ(CreateRegisteredObject(CLSID_CVMenuItems, nullptr, IID_IUnknown, reinterpret_cast<void**>(&made)), S_OK);
    VMenuItems* items = QueryAs<VMenuItems>(made, IID_VMenuItems);
    EXPECT_NE(items, nullptr);
    // The collection must refuse the shared id. If it answered, the caller would use a pointer to
    // a collection as if it were an item's internal interface.
    EXPECT_EQ(QueryAs<IMenuItemInfo>(made, IID_IMenuItemInfo), nullptr);
    if (items) items->Release();
    made->Release();
    item->Release();
    menu->Release();
    set->Release();
}
