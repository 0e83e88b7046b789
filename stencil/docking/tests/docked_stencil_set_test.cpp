/*
 * Exercises stencil sets, their collection and the docking site with no stencil files on disk. A
 * table of fake document functions stands behind every path, and globals carry what they saw. The
 * tests of a single set use a hand-made site whose callbacks write to a log, so requests to close,
 * float or lay out can be counted. The later tests put a BorderManager and its StencilDockingSite
 * in place of that log, so commands really move stencils between sets. The access table is
 * registered globally, so whoever registers it also takes it back.
 */
#include "stencil/docking/docked_stencil_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "shell/actions/action_context.h"
#include "stencil/docking/docking_site.h"
#include "stencil/tests/grid_defaults.h"

namespace {

// Stencil documents by path: "busy" is open for modification in another
// copy, "gone" cannot be opened, "plain" has no title property; the title
// of any other is its path in capitals.
DocumentRecord* const kDocument = reinterpret_cast<DocumentRecord*>(0x1000);
// FakeTitle is given no path, so it takes the one opened last; this works as long as a title is
// read before the next document is opened.
std::string g_lastPath;
int g_opened = 0, g_closed = 0;

// The two failures differ: "gone" returns error 110, while "busy" succeeds and just sets
// elsewhere, so the caller has to check the flag as well as the result.
ErrorCode FakeOpen(const char* path, DocumentRecord** document, bool* newly, bool* elsewhere) {
    g_lastPath = path;
    *document = kDocument;
    *newly = true;
    *elsewhere = std::strstr(path, "busy") != nullptr;
    if (std::strstr(path, "gone")) return 110;
    ++g_opened;
    return kErrNone;
}
void FakeClose(DocumentRecord*) { ++g_closed; }
void FakeTitle(DocumentRecord*, char* buffer, int size) {
    // Leaves the buffer untouched, so the caller must have prepared it and must find a title of
    // its own.
    if (g_lastPath.find("plain") != std::string::npos) return;
    std::string t = g_lastPath;
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : t) c = char(std::toupper(static_cast<unsigned char>(c)));
    std::snprintf(buffer, size_t(size), "%s", t.c_str());
}

const StencilDocumentAccess kAccess = {FakeOpen, FakeClose, FakeTitle, nullptr};

// A site that records what the set asks of it.
struct SiteLog {
    std::vector<LONG> closed;
    int relayouts = 0;
    std::vector<std::string> floated;
    // Makes OpenFloatingStencil return 110 and log nothing.
    bool floatFails = false;
};

class DockedSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetStencilSettingDefaults();
        RegisterStencilDocumentAccess(&kAccess);
        g_opened = g_closed = 0;
        // The callbacks are lambdas without captures, as the site holds plain function pointers;
        // they reach the log through self.
        site.self = &log;
        site.CloseDockedWindow = [](void* self, LONG id) { static_cast<SiteLog*>(self)->closed.push_back(id); };
        site.Relayout = [](void* self) { ++static_cast<SiteLog*>(self)->relayouts; };
        site.OpenFloatingStencil = [](void* self, const char* path, WORD, const RECT*) -> ErrorCode {
            auto* l = static_cast<SiteLog*>(self);
            if (l->floatFails) return 110;
            l->floated.push_back(path);
            return kErrNone;
        };
        // The id 0 given here is what the set passes to CloseDockedWindow, and the log shows it
        // later.
        set.SetSite(&site, 0);
        set.SetSide(0);
    }
    void TearDown() override { RegisterStencilDocumentAccess(nullptr); }

    // Adds the paths s0, s1 and so on, whose titles become S0, S1. A failed ASSERT leaves this
    // helper but not the test that called it.
    void Fill(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(set.AddStencil(("s" + std::to_string(i)).c_str(), nullptr), kErrNone);
    }

    // The set is declared last and so destroyed first, while the site and log it points to still
    // exist.
    SiteLog log;
    DockedWindowSite site{};
    CVBDRStencilWindow set;
};

TEST_F(DockedSetTest, EntriesTakeTheirTitleAndAreFoundByPathWithoutCase) {
    CVBDRStencilName* a = nullptr;
    CVBDRStencilName* b = nullptr;
    ASSERT_EQ(set.AddStencil("/st/Basic.pls", &a), kErrNone);
    EXPECT_EQ(a->Title(), "/ST/BASIC.PLS");
    EXPECT_EQ(a->Name(), "/st/Basic.pls");
    EXPECT_EQ(g_closed, 1);  // opened newly for the title, closed again
    // The path differs only in case, so the existing entry comes back and the count stays at 1.
    ASSERT_EQ(set.AddStencil("/ST/basic.PLS", &b), kErrNone);
    EXPECT_EQ(a, b);
    EXPECT_EQ(set.Count(), 1);
    ASSERT_EQ(set.AddStencil("/st/plain.pls", &b), kErrNone);
    EXPECT_EQ(b->Title(), "plain.pls");  // no title property: the file name
    EXPECT_EQ(b->Index(), 1);
    EXPECT_EQ(b->Parent(), &set);
    b->SetValue1(7);
    b->SetValue2(9);
    EXPECT_EQ(b->GetValue1() + b->GetValue2(), 16u);
    std::string lengthy(120, 'x');
    ASSERT_EQ(set.AddStencil(lengthy.c_str(), &b), kErrNone);
    // The fake title has 120 characters and is cut to 73.
    EXPECT_EQ(b->Title().size(), 73u);
}

TEST_F(DockedSetTest, AStencilOpenElsewhereLeavesTheSetUnchanged) {
    Fill(2);
    set.Activate(1);
    // Starts as a non-null dummy, so the check below proves that a failed insertion writes null
    // rather than leaving the variable alone.
    CVBDRStencilName* out = reinterpret_cast<CVBDRStencilName*>(1);
    EXPECT_EQ(set.InsertStencil(0, "/st/busy.pls", &out), kErrStencilOpenElsewhere);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(set.GetActiveStencil(), 1);
    // Given directly, the entry keeps the new path and its old title.
    CVBDRStencilName* first = set.Item(0);
    EXPECT_EQ(first->SetPath("/st/gone.pls"), 110);
    EXPECT_EQ(first->Path(), "/st/gone.pls");
    EXPECT_EQ(first->Title(), "S0");
}

TEST_F(DockedSetTest, InsertingOutsideTheSetAppendsAndKeepsTheActiveStencil) {
    Fill(3);
    set.Activate(1);
    CVBDRStencilName* e = nullptr;
    // Both 9 and -4 lie outside the set and append, giving the indices 3 and 4.
    ASSERT_EQ(set.InsertStencil(9, "tail", &e), kErrNone);
    EXPECT_EQ(e->Index(), 3);
    ASSERT_EQ(set.InsertStencil(-4, "tail2", &e), kErrNone);
    EXPECT_EQ(e->Index(), 4);
    ASSERT_EQ(set.InsertStencil(0, "head", &e), kErrNone);
    // Inserting at 0 shifts everything up, so the active index goes from 1 to 2 and still means
    // s1.
    EXPECT_EQ(set.GetActiveStencil(), 2);
    EXPECT_EQ(set.Item(2)->Path(), "s1");
}

TEST_F(DockedSetTest, RemovingAStencilActivatesTheOneInItsPlace) {
    struct Case {
        int active, removed, expected;
        const char* stays;  // the path active afterwards
    };
    const Case cases[] = {
        {1, 1, 1, "p2"},   // the next one takes the active place
        {2, 2, 1, "p1"},   // the last one active: the new last
        {2, 0, 1, "p2"},   // one before the active one: it moves down
        {0, 2, 0, "p0"},   // one after: unchanged
        {-1, 1, -1, ""},   // none active stays none
    };
    for (const Case& c : cases) {
        // A fresh set for each case, so the index changes of one removal do not reach the next.
        CVBDRStencilWindow s;
        s.SetSite(&site, 0);
        for (int i = 0; i < 3; ++i) s.AddStencil(("p" + std::to_string(i)).c_str(), nullptr);
        s.Activate(c.active);
        ASSERT_EQ(s.Item(c.removed)->Delete(), kErrNone);
        EXPECT_EQ(s.Count(), 2);
        EXPECT_EQ(s.GetActiveStencil(), c.expected) << c.active << " " << c.removed;
        // The index alone would not show whether the right stencil stayed active, so the path is
        // compared too; with none active there is no item to ask.
        if (c.expected >= 0) EXPECT_EQ(s.Item(s.GetActiveStencil())->Path(), c.stays) << c.active << " " << c.removed;
    }
    // Two stencils are left in each case, so no set may have asked the site to close it.
    EXPECT_TRUE(log.closed.empty());
}

TEST_F(DockedSetTest, RemovingTheLastStencilClosesTheWindow) {
    Fill(1);
    set.Activate(0);
    set.Item(0)->Delete();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.GetActiveStencil(), -1);
    // Exactly one request, with the id from SetSite.
    EXPECT_EQ(log.closed, std::vector<LONG>{0});
}

TEST_F(DockedSetTest, ActivatingOutsideTheSetLeavesNone) {
    Fill(2);
    set.Activate(1);
    EXPECT_EQ(set.Item(0)->Activate(), kErrNone);
    EXPECT_EQ(set.GetActiveStencil(), 0);
    // The valid indices are 0 and 1. An index of 2 is neither refused nor limited to the last
    // stencil but clears the selection, and the view is then 0.
    set.Activate(2);
    EXPECT_EQ(set.GetActiveStencil(), -1);
    EXPECT_EQ(set.StencilView(), 0u);
}

TEST_F(DockedSetTest, MenuCommandStatesAndCloseAndActivate) {
    Fill(3);
    set.Activate(1);
    struct Case {
        WORD command;
        LONG operand;
        WORD state;
    };
    const Case cases[] = {{kCmdDockedActivate, 1, 0}, {kCmdDockedActivate, 2, 1}, {kCmdDockedFloat, 1, 1},
                          {kCmdDockedSwitchSides, 0, 1}, {kCmdDockedClose, 1, 1}, {1100, 0, 77}};
    for (const Case& c : cases) {
        // The start value 77 shows which commands write a state: the unknown command 1100 still
        // returns kErrNone but leaves it untouched. Activating the stencil that is already active
        // gives 0, another one 1.
        WORD state = 77;
        EXPECT_EQ(set.OnCommand(c.command, true, &state, c.operand), kErrNone);
        EXPECT_EQ(state, c.state) << c.command;
    }
    // With the second argument false the command is carried out, and no state variable is needed.
    EXPECT_EQ(set.OnCommand(kCmdDockedActivate, false, nullptr, 2), kErrNone);
    EXPECT_EQ(set.GetActiveStencil(), 2);
    EXPECT_EQ(set.OnCommand(kCmdDockedClose, false, nullptr, 0), kErrNone);
    EXPECT_EQ(set.Count(), 2);
    // Stencil 2 was active; closing 0 in front of it moves it down to 1.
    EXPECT_EQ(set.GetActiveStencil(), 1);
}

TEST_F(DockedSetTest, FloatOpensTheStencilApartThenRemovesItOrFailsWith525) {
    Fill(2);
    EXPECT_EQ(set.OnCommand(kCmdDockedFloat, false, nullptr, 0), kErrNone);
    EXPECT_EQ(log.floated, std::vector<std::string>{"s0"});
    EXPECT_EQ(set.Count(), 1);
    log.floatFails = true;
    // The site's own error 110 does not come through; the command reports kErrCannotOpenStencil,
    // and the stencil stays docked, because it is removed only after it was opened apart.
    EXPECT_EQ(set.OnCommand(kCmdDockedFloat, false, nullptr, 0), kErrCannotOpenStencil);
    EXPECT_EQ(set.Count(), 1);
    // A site without the callback is treated like one that fails.
    site.OpenFloatingStencil = nullptr;
    EXPECT_EQ(set.OnCommand(kCmdDockedFloat, false, nullptr, 0), kErrCannotOpenStencil);
}

TEST_F(DockedSetTest, ViewModeAndExtentsAskForALayout) {
    set.SetViewMode(0);
    EXPECT_EQ(log.relayouts, 0);  // unchanged
    set.SetViewMode(2);
    set.SetDockedWidth(140);
    set.SetDockedHeight(3);
    // One layout for each of the three real changes. The height of 3 counts too, although the size
    // negotiation disregards stored extents below 8.
    EXPECT_EQ(log.relayouts, 3);
    EXPECT_EQ(set.GetViewMode(), 2);
    EXPECT_EQ(set.DockedWidth(), 140);
}

TEST(StencilWindowsCollection, AddAppendsInOrder) {
    CVBDRStencilWindows windows;
    EXPECT_EQ(windows.Count(), 0);
    EXPECT_EQ(windows.Item(0), nullptr);
    CVBDRStencilWindow* a = nullptr;
    CVBDRStencilWindow* b = nullptr;
    EXPECT_EQ(windows.Add(&a), kErrNone);
    EXPECT_EQ(windows.Add(&b), kErrNone);
    EXPECT_EQ(windows.Item(0), a);
    EXPECT_EQ(windows.Item(1), b);
    // Removal closes the gap, so b moves from index 1 to 0.
    windows.Remove(a);
    EXPECT_EQ(windows.Item(0), b);
}

class DockingSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetStencilSettingDefaults();
        RegisterStencilDocumentAccess(&kAccess);
    }
    void TearDown() override { RegisterStencilDocumentAccess(nullptr); }
    BorderManager manager;
};

TEST_F(DockingSiteTest, DockingAStencilMakesTheLeftSetAndItsArea) {
    ASSERT_EQ(DockStencil(&manager, "/st/a.pls"), kErrNone);
    ASSERT_EQ(DockStencil(&manager, "/st/b.pls"), kErrNone);
    ASSERT_EQ(DockStencil(&manager, "/st/A.PLS"), kErrNone);  // found, made active
    StencilDockingSite* site = DockingSiteOf(&manager);
    CVBDRStencilWindow* left = site->DockedWindow(kDockLeft);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->Count(), 2);
    // Docking the first path again in capitals adds nothing but makes entry 0 active in place of
    // the one docked second.
    EXPECT_EQ(left->GetActiveStencil(), 0);
    EXPECT_EQ(left->GetSide(), kDockLeft);
    DockedArea* area = manager.areas[kDockLeft];
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->State(area->self), 1);
    // With 0 for both rules the area returns the size it was asked about.
    SIZE kept = area->QuerySize(area->self, 0, 0, SIZE{150, 300});
    EXPECT_EQ(kept.cx, 150);
    EXPECT_EQ(kept.cy, 300);
    // A stencil that cannot be docked leaves no empty set behind.
    EXPECT_EQ(DockStencil(&manager, "/st/busy.pls"), kErrStencilOpenElsewhere);
    EXPECT_EQ(left->Count(), 2);
    BorderManager other;
    EXPECT_EQ(DockStencil(&other, "/st/busy.pls"), kErrStencilOpenElsewhere);
    // Here the side had no set before, so the failed docking must leave no area either; above, the
    // existing set had to keep its two stencils.
    EXPECT_EQ(other.areas[kDockLeft], nullptr);
}

TEST_F(DockingSiteTest, SwitchSidesMovesTheStencilOppositeWithTheViewMode) {
    ASSERT_EQ(DockStencil(&manager, "one"), kErrNone);
    ASSERT_EQ(DockStencil(&manager, "two"), kErrNone);
    StencilDockingSite* site = DockingSiteOf(&manager);
    CVBDRStencilWindow* left = site->DockedWindow(kDockLeft);
    // A mode other than the initial 0, so the check on the right set shows that it was carried
    // over.
    left->SetViewMode(1);
    ASSERT_EQ(left->OnCommand(kCmdDockedSwitchSides, false, nullptr, 0), kErrNone);
    CVBDRStencilWindow* right = site->DockedWindow(kDockRight);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->Count(), 1);
    // The operand 0 picked the first entry, not the active one as such; it arrives in the new set
    // and is active there.
    EXPECT_EQ(right->Item(0)->Path(), "one");
    EXPECT_EQ(right->GetActiveStencil(), 0);
    EXPECT_EQ(right->GetViewMode(), 1);
    EXPECT_EQ(left->Count(), 1);
    // Moving the last one closes the set it left.
    ASSERT_EQ(left->OnCommand(kCmdDockedSwitchSides, false, nullptr, 0), kErrNone);
    // The set is looked up through the site, since the pointer left must not be used once its set
    // has closed.
    EXPECT_EQ(site->DockedWindow(kDockLeft), nullptr);
    EXPECT_EQ(manager.areas[kDockLeft], nullptr);
    EXPECT_EQ(right->Count(), 2);
    EXPECT_TRUE(site->SideHasStencils(kDockRight));
}

TEST_F(DockingSiteTest, FloatingAStencilPutsItInTheFloatingCollection) {
    ASSERT_EQ(DockStencil(&manager, "one"), kErrNone);
    StencilDockingSite* site = DockingSiteOf(&manager);
    ASSERT_EQ(site->DockedWindow(kDockLeft)->OnCommand(kCmdDockedFloat, false, nullptr, 0), kErrNone);
    // The only stencil has floated, so the docked set it came from is gone.
    EXPECT_EQ(site->DockedWindow(kDockLeft), nullptr);
    ASSERT_EQ(site->Floating().Count(), 1);
    CVBDRStencilWindow* floating = site->Floating().Item(0);
    EXPECT_EQ(floating->GetSide(), kSideFloating);
    // The id of a floating set is the bit combined with its position in the collection, so the
    // first one has the bare bit.
    EXPECT_EQ(DWORD(floating->SiteId()), kFloatingItemBit);
    EXPECT_EQ(floating->Item(0)->Path(), "one");
    // Its last stencil closed, the floating set goes.
    floating->Item(0)->Delete();
    EXPECT_EQ(site->Floating().Count(), 0);
}

}  // namespace

namespace {

TEST(DockingSiteFloating, ClosingOneFloatingSetRenumbersTheOthers) {
    RegisterStencilDocumentAccess(&kAccess);
    {
        BorderManager manager;
        StencilDockingSite* site = DockingSiteOf(&manager);
        ASSERT_EQ(manager.floating->Count(manager.floating->self), 0u);
        ASSERT_EQ(site->OpenFloatingStencil("one", 0, nullptr), kErrNone);
        ASSERT_EQ(site->OpenFloatingStencil("two", 0, nullptr), kErrNone);
        ASSERT_EQ(manager.floating->Count(manager.floating->self), 2u);
        site->Floating().Item(0)->Item(0)->Delete();
        CVBDRStencilWindow* second = site->Floating().Item(0);
        ASSERT_NE(second, nullptr);
        // The second set has moved to position 0 and its id must follow.
        EXPECT_EQ(DWORD(second->SiteId()), kFloatingItemBit);
        // With an outdated id this request would name a set that is no longer at that position,
        // and the collection would not become empty.
        second->Item(0)->Delete();  // closes itself, not some other set
        EXPECT_EQ(site->Floating().Count(), 0);
        // Leaves one floating set open on purpose, so that the end of the block also covers a
        // manager that still owns one.
        ASSERT_EQ(site->OpenFloatingStencil("three", 0, nullptr), kErrNone);
    }  // the manager takes its sets along
    RegisterStencilDocumentAccess(nullptr);
}

}  // namespace
