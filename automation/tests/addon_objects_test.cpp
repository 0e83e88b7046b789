// The Addon and Addons objects over an add-on manager that stands in for the
// add-on host (built after this library): the list order, names in any
// case, Enabled as -1, Run with its argument, and Add refused outside the
// add-on folders with the manager's error and nothing loaded.
#include "automation/application/addon_objects.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "automation/application/automation_session.h"
#include "automation/tests/fake_object_host.h"
#include "automation/tests/page_shapes_fixture.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/strings.h"

namespace {

using page_objects::Call;
using page_objects::GetLong;
using page_objects::GetText;
using page_objects::I2;
using page_objects::Method;
using page_objects::Str;

// State behind the fake manager. An add-on's index is its place in names, and the vectors runs and
// loaded record calls for the tests to check.
struct FakeManager {
    std::vector<std::string> names = {"Shape Report (REPORT.DLL)", "Counter (COUNT.EXE)"};
    std::vector<std::string> runs;
    std::vector<std::string> loaded;
    std::string folder = "C:\\ADDONS\\";
};
// The service table holds plain functions, which can't carry an object, so they reach the current
// test's state through this pointer. It is valid from SetUp to TearDown.
FakeManager* g_fake = nullptr;

WORD First() { return g_fake->names.empty() ? kNoAddon : 0; }
// With two names, 0 leads to 1, and 1 leads to kNoAddon, which ends the walk.
WORD Next(WORD i) { return i + 1u < g_fake->names.size() ? static_cast<WORD>(i + 1) : kNoAddon; }
bool Known(WORD i) { return i < g_fake->names.size(); }
int Length(WORD i) { return Known(i) ? static_cast<int>(g_fake->names[i].size()) : 0; }
int Name(WORD i, char* buffer, int size) {
    if (!Known(i) || size <= 0) return 0;
    // The size includes the terminator, so a longer name is cut and the returned length is that of
    // the cut text.
    lstrcpynA(buffer, g_fake->names[i].c_str(), size);
    return static_cast<int>(std::strlen(buffer));
}
WORD Find(const char* text) {
    for (size_t i = 0; i < g_fake->names.size(); ++i) {
        const std::string& n = g_fake->names[i];
        // "Counter (COUNT.EXE)" is also found as "Counter". A name without " (" is kept whole,
        // since substr then runs to the end.
        const std::string shortName = n.substr(0, n.find(" ("));
        if (lstrcmpiA(n.c_str(), text) == 0 || lstrcmpiA(shortName.c_str(), text) == 0) return static_cast<WORD>(i);
    }
    return kNoAddon;
}
// Only the first add-on is enabled, which lets one test see both values.
bool Enabled(WORD i) { return i == 0; }
void Run(WORD i, const char* arguments) { g_fake->runs.push_back(g_fake->names[i] + "|" + arguments); }
WORD Load(const char* path, bool* taken) {
    *taken = false;
    // The comparison is case-sensitive, so a lower-case path gets through only if the caller has
    // upper-cased it first.
    if (std::strncmp(path, g_fake->folder.c_str(), g_fake->folder.size()) != 0) return 3121;
    g_fake->loaded.push_back(path);
    g_fake->names.push_back("Extra (EXTRA.DLL)");
    *taken = true;
    return 0;
}
// The entries are matched by position and must keep the order of the structure's members.
const AddonManagerServices kFake = {&First, &Next, &Known, &Length, &Name, &Find, &Enabled, &Run, &Load};

class AddonsTest : public ::testing::Test {
protected:
    // Both service tables are registered before the session and the Addons object are made;
    // TearDown releases the object and ends the session before it takes the tables away.
    void SetUp() override {
        g_fake = &fake;
        RegisterAddonManagerServices(&kFake);
        fake_host::ResetHost();
        RegisterAutomationSessionServices(&fake_host::kSessions);
        ASSERT_EQ(EnsureAutomationSession(false, kActiveKeep), 0);
        ASSERT_EQ(GetAddonsObject(IID_IDispatch, nullptr, reinterpret_cast<void**>(&addons)), 0);
    }
    void TearDown() override {
        if (addons) addons->Release();
        DestroyAutomationSession();
        RegisterAutomationSessionServices(nullptr);
        RegisterAddonManagerServices(nullptr);
        g_fake = nullptr;
    }
    // The caller owns the returned reference and must release it. Null stands for a failed call as
    // well as for an empty result.
    IDispatch* Item(VARIANT which, WORD* error = nullptr) {
        VARIANT r;
        const WORD e = Call(addons, "Item", DISPATCH_PROPERTYGET, {which}, &r);
        if (error) *error = e;
        return r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
    }
    FakeManager fake;
    IDispatch* addons = nullptr;
};

TEST_F(AddonsTest, AddOnsAreFoundByPositionAndByNameInAnyCase) {
    EXPECT_EQ(GetLong(addons, "Count"), 2);
    EXPECT_EQ(GetLong(addons, "ObjectType"), 32);
    IDispatch* report = Item(Str("shape REPORT"));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(GetText(report, nullptr, "Name"), "Shape Report (REPORT.DLL)");
    // The index is counted from 1: the fake's entry 0 is reported as 1.
    EXPECT_EQ(GetLong(report, "Index"), 1);
    IDispatch* again = Item(I2(1));
    EXPECT_EQ(again, report);  // one object while it lives
    WORD e = 0;
    // With two add-ons, 0, -1 and 3 lie just outside or below the valid positions 1 and 2.
    for (VARIANT bad : {I2(0), I2(-1), I2(3), Str("Nowhere"), Str("")}) {
        EXPECT_EQ(Item(bad, &e), nullptr);
        EXPECT_EQ(e, kErrAutoBadParameter);
    }
    // Enabled is a Boolean whose true is -1; Run hands the argument on.
    EXPECT_EQ(GetLong(report, "Enabled"), -1);
    IDispatch* counter = Item(I2(2));
    EXPECT_EQ(GetLong(counter, "Enabled"), 0);
    EXPECT_EQ(Method(counter, "Run", {Str("/go")}), 0);
    ASSERT_EQ(fake.runs.size(), 1u);
    EXPECT_EQ(fake.runs[0], "Counter (COUNT.EXE)|/go");
    counter->Release();
    // The same object was handed out twice, so it is released once for each time.
    again->Release();
    report->Release();
}

TEST_F(AddonsTest, AddLoadsOnlyFromTheAddOnFolders) {
    VARIANT r;
    EXPECT_EQ(Call(addons, "Add", DISPATCH_METHOD, {Str("/tmp/evil.dll")}, &r), 3121);
    EXPECT_TRUE(fake.loaded.empty());
    // The refused path left the list as it was.
    EXPECT_EQ(GetLong(addons, "Count"), 2);
    // A library whose add-on is named otherwise: loaded, nothing returned, no error.
    EXPECT_EQ(Call(addons, "Add", DISPATCH_METHOD, {Str("c:\\addons\\extra.dll")}, &r), 0);
    EXPECT_EQ(r.vt, VT_DISPATCH);
    // The result is typed as an object but empty. The fake lists the library as "Extra
    // (EXTRA.DLL)", and the count of 3 below shows that it was added.
    EXPECT_EQ(r.pdispVal, nullptr);
    ASSERT_EQ(fake.loaded.size(), 1u);
    EXPECT_EQ(fake.loaded[0], "C:\\ADDONS\\EXTRA.DLL");  // upper-cased
    EXPECT_EQ(GetLong(addons, "Count"), 3);
    EXPECT_EQ(Call(addons, "Add", DISPATCH_METHOD, {Str("")}, &r), kErrAutoBadParameter);
}

}  // namespace
