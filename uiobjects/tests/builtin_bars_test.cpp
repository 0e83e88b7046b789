// The built-in toolbars and status bars of the three looks as the program's
// resources hold them, and the bar table the control bars call over them.
#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "uiobjects/bar_collections.h"
#include "uiobjects/bar_set_table.h"
#include "uiobjects/bars.h"
#include "uiobjects/tests/ui_test_tree.h"
#include "uiobjects/ui_children.h"
#include "uiobjects/ui_sources.h"

namespace {

// The elements of an owner's collection, referenced, in order.
std::vector<IUnknown*> Elements(IUnknown* owner, DWORD slot) {
    std::vector<IUnknown*> out;
    IVParentCollection* children = OwnerChildren(owner);
    // Both pointers start as null, so the releases at the end are skipped for whichever lookup
    // gave nothing.
    IVParentCollection* list = nullptr;
    if (children) GetSlotChild(children, slot, IID_IVParentCollection, reinterpret_cast<void**>(&list));
    ForEachElement<IUnknown>(list, IID_IUnknown, [&](IUnknown* e, LONG) {
        // The extra reference keeps the element alive after the walk and after the collection is
        // released. The caller owes one Release for each entry, which ReleaseAll pays.
        e->AddRef();
        out.push_back(e);
        return S_OK;
    });
    if (list) list->Release();
    if (children) children->Release();
    return out;
}

// Pairs with Elements and must run once per vector. The vector is not cleared, so its pointers
// must not be used afterwards.
void ReleaseAll(const std::vector<IUnknown*>& objects) {
    for (IUnknown* o : objects) o->Release();
}

// Every items list ends with an item whose fields are all 0.
void ExpectEndsWithZeroItem(IUnknown* bar) {
    std::vector<IUnknown*> items = Elements(bar, 0);
    // Two is the least that makes sense here: one real item and the closing zero item. A failed
    // ASSERT leaves this helper only, so the calling test goes on to its next bar.
    ASSERT_GE(items.size(), 2u);
    // One helper serves both kinds of bar. The item is asked for the toolbar interface first, and
    // for the status bar interface only when that gives null.
    auto* last = QueryAs<VBarItem>(items.back(), IID_VToolbarItem);
    if (!last) last = QueryAs<VBarItem>(items.back(), IID_VStatusBarItem);
    ASSERT_NE(last, nullptr);
    // The values start at -1 so that a getter which leaves its output untouched fails the
    // comparison with 0.
    SHORT v[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    last->get_CmdNum(&v[0]);
    last->get_CntrlType(&v[1]);
    last->get_CntrlID(&v[2]);
    last->get_TypeSpecific1(&v[3]);
    last->get_Priority(&v[4]);
    last->get_Spacing(&v[5]);
    last->get_TypeSpecific2(&v[6]);
    last->get_HelpContextID(&v[7]);
    for (SHORT x : v) EXPECT_EQ(x, 0);
    last->Release();
    ReleaseAll(items);
}

class BuiltInBars : public ::testing::TestWithParam<WORD> {};

TEST_P(BuiltInBars, LoadLeavingZerosAndSaveToTheSameTree) {
    LinkBarObjectClasses();
    const WORD id = GetParam();
    const std::vector<BYTE> bytes = ResourceBytes(id);
    ASSERT_FALSE(bytes.empty());
    // The resource is a whole number of stream steps long, so the tree may end before the bytes
    // do. The loop below requires zeros from that point on.
    EXPECT_EQ(bytes.size() % kUIStreamStep, 0u);
    CVUIObject* root = NewUIObject();
    CVUIStream* s = StreamOver(bytes);
    ASSERT_EQ(root->Load(static_cast<IStream*>(s)), S_OK);
    // The position after the load is the length of the tree in bytes. It has to be read before the
    // stream is released.
    const ULONG tree = s->Position();
    ReleaseUIStream(s);
    for (size_t i = tree; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;
    // A save writes the tree without the zeros that follow it, so it is compared with the first
    // part of the resource and not with all of it.
    EXPECT_EQ(SavedBytes(root), std::vector<BYTE>(bytes.begin(), bytes.begin() + tree));
    // The flavor follows the resource id: 2024 gives 0, 2025 gives 1 and 2026 gives 2.
    EXPECT_EQ(root->Flavor(), id - 2024);
    EXPECT_EQ(root->Name().str(), "Plexa Custom Toolbars");
    // 0 means that the set is present and 1 that it is absent, the reverse of a bool. Id 6 is the
    // gap in the run.
    for (LONG set : {1, 2, 3, 4, 5, 7, 8}) {
        EXPECT_EQ(root->HasToolbarSet(set), 0) << set;
        EXPECT_EQ(root->HasStatusBar(set), 0) << set;
    }
    EXPECT_EQ(root->HasToolbarSet(6), 1);
    EXPECT_EQ(root->HasMenuSet(1), 1);
    // One or two toolbars a set; every list of items ends with zeros.
    std::vector<IUnknown*> sets = Elements(root->OwnUnknown(), kRootSlotToolbarSets);
    // Seven sets for the seven ids found above, so the resource holds no set under any other id.
    EXPECT_EQ(sets.size(), 7u);
    for (IUnknown* set : sets) {
        std::vector<IUnknown*> toolbars = Elements(set, 0);
        EXPECT_GE(toolbars.size(), 1u);
        EXPECT_LE(toolbars.size(), 2u);
        for (IUnknown* t : toolbars) ExpectEndsWithZeroItem(t);
        ReleaseAll(toolbars);
    }
    ReleaseAll(sets);
    std::vector<IUnknown*> bars = Elements(root->OwnUnknown(), kRootSlotStatusBars);
    EXPECT_EQ(bars.size(), 7u);
    for (IUnknown* b : bars) ExpectEndsWithZeroItem(b);
    ReleaseAll(bars);
    root->OwnUnknown()->Release();
}

INSTANTIATE_TEST_SUITE_P(Looks, BuiltInBars, ::testing::Values(2024, 2025, 2026));

class BarTable : public ::testing::Test {
protected:
    void SetUp() override {
        LinkBarObjectClasses();
        rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        rsvd_appcb.CustomToolbarsFile = nullptr;
        // The control block is global to the process, so the style is kept here and put back in
        // TearDown.
        saved = rsvd_appcb.ToolbarStyle;
    }
    void TearDown() override {
        rsvd_appcb.ToolbarStyle = saved;
        ReleaseAllUIObjects();
    }
    SHORT saved = 0;
};

TEST_F(BarTable, RowsAndRecordsOfTheBuiltInSetsByMode) {
    const BarSetServices* t = UIBarSetServices();
    // ToolbarStyle 2 takes the look of flavor 1; 7 the first look.
    for (auto [style, flavor] : {std::pair<SHORT, SHORT>{2, 1}, {7, 0}}) {
        rsvd_appcb.ToolbarStyle = style;
        // The roots loaded for the previous style are dropped, and the count asked next brings in
        // the built-in root again. Without this the second pass could still see the look of the
        // first.
        ReleaseAllUIObjects();
        EXPECT_EQ(t->GetToolbarCount(2), 2);
        ASSERT_NE(ProgramUIRoots().builtInToolbars, nullptr);
        CVUIObject* root = FrameworkObjectOf<CVUIObject>(ProgramUIRoots().builtInToolbars);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Flavor(), flavor);
    }
    // Style 7 is still set from the last pass. Mode 6 has no toolbars, in line with the missing
    // set 6 in the resources.
    EXPECT_EQ(t->GetToolbarCount(6), 0);
    EXPECT_EQ(t->GetToolbarCount(1), 1);
    EXPECT_EQ(t->GetStatusBarStyle(2), 1);
    EXPECT_EQ(t->GetStatusBarStyle(6), 0);
    // The same records and stamp until the bar's window is forgotten.
    WORD stamp = 0, again = 0;
    HGLOBAL first = t->GetToolbarDescription(2, 0, &stamp);
    ASSERT_NE(first, 0u);
    EXPECT_NE(stamp, 0);
    EXPECT_EQ(t->GetToolbarDescription(2, 0, &again), first);
    EXPECT_EQ(again, stamp);
    // Mode 2 has two toolbars, with indexes 0 and 1, so index 2 is the first one past the end and
    // gives no handle.
    EXPECT_EQ(t->GetToolbarDescription(2, 2, &again), 0u);
    const auto* r = static_cast<const BarItemRecord*>(GlobalLock(first));
    EXPECT_EQ(r[0].command, 1001);
    EXPECT_EQ(r[0].nameId, 20001);
    GlobalUnlock(first);
    t->ForgetToolbarWindow();
    t->GetToolbarDescription(2, 0, &again);
    // The stamp tells a rebuild, not the handle, since a freed handle value can be given out again
    // by a later allocation.
    EXPECT_NE(again, stamp);
    // Another mode's records are dropped; the mode's own are kept.
    WORD stencil = 0;
    ASSERT_NE(t->GetToolbarDescription(3, 0, &stencil), 0u);
    // The stamp of mode 2 is read again after mode 3 has been built, so that the comparison below
    // shows the effect of the drop alone.
    t->GetToolbarDescription(2, 0, &stamp);
    t->DropInactiveToolbars(2);
    t->GetToolbarDescription(2, 0, &again);
    EXPECT_EQ(again, stamp);
    t->GetToolbarDescription(3, 0, &again);
    EXPECT_NE(again, stencil);
    WORD status = 0;
    EXPECT_NE(t->GetStatusBarDescription(2, 0, &status), 0u);
    // Mode 2 has a single status bar, so index 1 is already past the end.
    EXPECT_EQ(t->GetStatusBarDescription(2, 1, &status), 0u);
    // Nothing is compared after these four calls. They are run to show that they return when this
    // test has made no control windows.
    t->ReleaseToolbarControls();
    t->ReleaseStatusBarControls();
    t->DropInactiveStatusBars(2);
    t->ForgetStatusBarWindow();
}

}  // namespace
