// Toolbars, status bars and their items: the records the control bars take
// (control ids, custom command ids, name string ids), the lookup back from a
// command id, the four-toolbar limit, sets of more toolbars than the lookup
// counts, icons from the add-on folders, and the items' record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/docinfo/tests/icon_bytes.h"
#include "core/text/text_helpers.h"
#include "platform/com/storage.h"
#include "platform/oleaut/bstr.h"
#include "render/picture_gdi.h"
#include "shell/shell_services.h"
#include "uiobjects/bar_collections.h"
#include "uiobjects/bar_item.h"
#include "uiobjects/bars.h"
#include "uiobjects/tests/ui_test_tree.h"
#include "uiobjects/ui_children.h"
#include "platform/kernel/memory.h"

namespace {

// Creates an object without an outer one and hands its single reference to the caller. A failure
// is recorded but does not stop the test.
template <class T>
T* New(REFCLSID clsid, REFIID iid) {
    T* out = nullptr;
    EXPECT_EQ(CreateRegisteredObject(clsid, nullptr, iid, reinterpret_cast<void**>(&out)), S_OK);
    return out;
}

// The items collection of a bar (made on first use).
VUIListCollection* ItemsOf(IUnknown* bar, bool toolbar) {
    IDispatch* d = nullptr;
    if (toolbar) {
        // The two kinds of bar give out their items through different interfaces, hence the two
        // ways to the same collection type.
        VToolbar* t = QueryAs<VToolbar>(bar, IID_VToolbar);
        EXPECT_EQ(t->get_ToolbarItems(&d), S_OK);
        t->Release();
    } else {
        VKeyedBar* s = QueryAs<VKeyedBar>(bar, IID_VStatusBar);
        EXPECT_EQ(s->get_Children(&d), S_OK);
        s->Release();
    }
    auto* items = QueryAs<VUIListCollection>(d, toolbar ? IID_VToolbarItems : IID_VStatusBarItems);
    d->Release();
    return items;
}

// Adds an item with the command and, when custom, an action text.
void AddItem(VUIListCollection* items, SHORT cmd, bool custom, SHORT controlId = 0) {
    IDispatch* d = nullptr;
    // A failed assertion leaves this helper only; the calling test goes on.
    ASSERT_EQ(items->Add(&d), S_OK);
    // Relies on Add handing out the item's own dual interface, so no further query is made and one
    // Release is enough.
    auto* item = static_cast<VBarItem*>(d);
    item->put_CmdNum(cmd);
    item->put_CntrlID(controlId);
    if (custom) {
        // The action text is what makes the item custom, so that its record gets a command id of
        // its own.
        Bstr text("Run it");
        item->put_ActionText(text.b);
    }
    d->Release();
}

std::vector<BarItemRecord> RecordsOf(IUnknown* bar) {
    // Tries the toolbar interface first; a status bar does not have it and answers to the second
    // query.
    auto* build = QueryAs<IBarBuild>(bar, IID_IToolbarBuild);
    if (!build) build = QueryAs<IBarBuild>(bar, IID_IStatusBarBuild);
    HGLOBAL records = 0;
    WORD count = 0;
    EXPECT_EQ(build->GetBarRecords(&records, &count), S_OK);
    std::vector<BarItemRecord> out;
    // No records give an empty vector, which the tests tell apart from a bar whose closing record
    // alone is there.
    if (records) {
        const auto* r = static_cast<const BarItemRecord*>(GlobalLock(records));
        // Takes the closing record too, so a bar of four items gives five records.
        out.assign(r, r + count + 1);
        GlobalUnlock(records);
    }
    build->Release();
    return out;
}

// Makes the next GetBarRecords build anew. The caller names the interface, as toolbars and status
// bars have different ones.
void Invalidate(IUnknown* bar, REFIID buildIid) {
    auto* build = QueryAs<IBarBuild>(bar, buildIid);
    build->InvalidateBarRecords();
    build->Release();
}

// Sets both control id counters to known starts, so the ids a test expects don't depend on the
// tests run before it.
struct Bars : ::testing::Test {
    void SetUp() override {
        LinkBarObjectClasses();
        ToolbarCounters() = {0, 5000};
        StatusBarCounters() = {0, 6000};
        // Taken after the classes are linked and compared in TearDown, so a test that forgets to
        // release one reference fails.
        live = LiveObjectCount;
    }
    void TearDown() override { EXPECT_EQ(LiveObjectCount, live); }
    LONG live = 0;
};

TEST_F(Bars, StatusBarItemsGetControlIdsFromTheCounterEachTimeTheRecordsAreBuilt) {
    IUnknown* bar = New<IUnknown>(CLSID_CVStatusBar, IID_IUnknown);
    VUIListCollection* items = ItemsOf(bar, false);
    AddItem(items, 1020, false);
    AddItem(items, 2000, false);
    AddItem(items, 1001, true);
    // An item with a control id of its own keeps it and takes none from the counter.
    AddItem(items, 1002, false, 77);
    std::vector<BarItemRecord> r = RecordsOf(bar);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].cntrlId, 6000);
    EXPECT_EQ(r[1].cntrlId, 6001);
    EXPECT_EQ(r[2].cntrlId, 6002);
    EXPECT_EQ(r[3].cntrlId, 77);
    // Name string ids: commands 1000 to 1600 have theirs; a custom item is
    // numbered among the status bar's own items.
    EXPECT_EQ(r[0].nameId, 20020);
    // Command 2000 lies outside 1000 to 1600 and has no name string, while 1020 gives 20020.
    EXPECT_EQ(r[1].nameId, 0);
    // The custom item is third on the bar, so its number is 2 and its command 1000 + 2 under the
    // status bar's marker.
    EXPECT_EQ(r[2].command, 0xC000 | 1002);
    EXPECT_EQ(r[2].nameId, 0xFFFF);
    EXPECT_EQ(r[0].command, 1020);
    // The fifth record closes the list and is zero in these fields.
    EXPECT_EQ(r[4].cntrlType, 0);
    EXPECT_EQ(r[4].command, 0);
    // The cached records answer again; rebuilt, the ids come next.
    EXPECT_EQ(RecordsOf(bar)[0].cntrlId, 6000);
    Invalidate(bar, IID_IStatusBarBuild);
    r = RecordsOf(bar);
    // The first build took 6000 to 6002 for three items and nothing for the one with 77, so the
    // second starts at 6003.
    EXPECT_EQ(r[0].cntrlId, 6003);
    EXPECT_EQ(r[2].cntrlId, 6005);
    // The items keep CntrlID 0.
    IDispatch* d = nullptr;
    ASSERT_EQ(items->get_Item(0, &d), S_OK);
    SHORT id = -1;
    static_cast<VBarItem*>(d)->get_CntrlID(&id);
    EXPECT_EQ(id, 0);
    d->Release();
    items->Release();
    bar->Release();
}

// A set of toolbars with the item counts given; the custom item at
// (toolbar, item) when given.
struct TestSet {
    // The defaults of -1 match no toolbar and no item, so such a set has plain items only.
    explicit TestSet(const std::vector<int>& counts, int customBar = -1, int customItem = -1) {
        set = New<IUnknown>(CLSID_CVToolbarSet, IID_IUnknown);
        VKeyedBar* v = QueryAs<VKeyedBar>(set, IID_VToolbarSet);
        IDispatch* d = nullptr;
        EXPECT_EQ(v->get_Children(&d), S_OK);
        v->Release();
        toolbars = QueryAs<VUIListCollection>(d, IID_VToolbars);
        d->Release();
        // Past four, toolbars come in as a loader adds them.
        IVParentCollection* part = QueryAs<IVParentCollection>(toolbars, IID_IVParentCollection);
        // The reference from New stays in bars, beside the one the collection takes, so tests can
        // reach each toolbar directly.
        for (size_t t = 0; t < counts.size(); ++t) {
            IUnknown* toolbar = New<IUnknown>(CLSID_CVToolbar, IID_IUnknown);
            EXPECT_EQ(part->Add(toolbar), S_OK);
            VUIListCollection* items = ItemsOf(toolbar, true);
            for (int i = 0; i < counts[t]; ++i)
                AddItem(items, 1001, static_cast<int>(t) == customBar && i == customItem);
            items->Release();
            bars.push_back(toolbar);
        }
        part->Release();
    }
    // Gives back the fixture's own references; without this the live object count in TearDown
    // would not match.
    ~TestSet() {
        for (IUnknown* b : bars) b->Release();
        toolbars->Release();
        set->Release();
    }
    // The item found comes with a reference for the caller. The result is passed out as well,
    // because null can come with S_OK or with an error.
    IUnknown* Find(WORD command, HRESULT* hr) {
        auto* build = QueryAs<IToolbarSetBuild>(set, IID_IToolbarSetBuild);
        IDispatch* item = nullptr;
        *hr = build->FindItemByCommand(command, &item);
        build->Release();
        return item;
    }
    IUnknown* set = nullptr;
    VUIListCollection* toolbars = nullptr;
    std::vector<IUnknown*> bars;
};

TEST_F(Bars, ACustomToolbarItemIsNumberedAfterTheItemsOfTheToolbarsBeforeIt) {
    // The first toolbar has numbers 0 to 4 and the second 5 to 7, so its third item is 7 and its
    // command 1007 under the toolbar marker.
    TestSet s({5, 3}, 1, 2);
    std::vector<BarItemRecord> r = RecordsOf(s.bars[1]);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[2].command, 0x8000 | 1007);
    EXPECT_EQ(r[0].command, 1001);
    // Only the second toolbar has built records so far, so it gets the first id of the counter.
    EXPECT_EQ(r[0].cntrlId, 5000);
    HRESULT hr = E_FAIL;
    IUnknown* found = s.Find(0x8000 | 1007, &hr);
    EXPECT_EQ(hr, S_OK);
    IDispatch* expected = nullptr;
    VUIListCollection* items = ItemsOf(s.bars[1], true);
    items->get_Item(2, &expected);
    // The pointers are compared, so the lookup must return the item itself and not an equal one.
    EXPECT_EQ(found, static_cast<IUnknown*>(expected));
    expected->Release();
    items->Release();
    if (found) found->Release();
    // Not a toolbar command id, or past the set's items.
    EXPECT_EQ(s.Find(1007, &hr), nullptr);
    EXPECT_EQ(hr, E_UNEXPECTED);
    // Number 8 is one past the last item. The id is well formed, so this is a search without a
    // find: S_OK and null.
    EXPECT_EQ(s.Find(0x8000 | 1008, &hr), nullptr);
    EXPECT_EQ(hr, S_OK);
    // 1601 is above the range of custom ids, so it is refused as an id before any search.
    EXPECT_EQ(s.Find(0x8000 | 1601, &hr), nullptr);
    EXPECT_EQ(hr, E_UNEXPECTED);
    // A toolbar in no collection builds no records.
    IUnknown* alone = New<IUnknown>(CLSID_CVToolbar, IID_IUnknown);
    VUIListCollection* aloneItems = ItemsOf(alone, true);
    AddItem(aloneItems, 1001, false);
    EXPECT_TRUE(RecordsOf(alone).empty());
    aloneItems->Release();
    alone->Release();
}

TEST_F(Bars, AToolbarSetTakesFourToolbarsThroughAddAndAStreamMore) {
    TestSet s({});
    IDispatch* d = nullptr;
    for (int i = 0; i < 4; ++i) {
        // Add and AddAt are mixed, as both count towards the same limit.
        ASSERT_EQ(i < 2 ? s.toolbars->Add(&d) : s.toolbars->AddAt(0, &d), S_OK);
        d->Release();
    }
    EXPECT_EQ(s.toolbars->Add(&d), E_FAIL);
    // The variable still held the pointer of the fourth toolbar, already released; a failed Add
    // must overwrite it with null.
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(s.toolbars->AddAt(1, &d), E_FAIL);
    LONG count = 0;
    s.toolbars->get_Count(&count);
    // The two refused calls must not have left a toolbar behind.
    EXPECT_EQ(count, 4);
}

TEST_F(Bars, OnlyTheFirstTwentyToolbarsOfASetAreCounted) {
    // 25 toolbars of one custom item each.
    std::vector<int> counts(25, 1);
    TestSet s(counts);
    // TestSet can mark just one custom item, so the texts are set here for every toolbar.
    for (IUnknown* b : s.bars) {
        VUIListCollection* items = ItemsOf(b, true);
        IDispatch* d = nullptr;
        items->get_Item(0, &d);
        Bstr text("Custom");
        static_cast<VBarItem*>(d)->put_ActionText(text.b);
        d->Release();
        items->Release();
    }
    // With one item each, the twentieth toolbar holds item number 19.
    EXPECT_EQ(RecordsOf(s.bars[19])[0].command, 0x8000 | 1019);
    // The twenty-first and later keep their commands: nothing finds them.
    EXPECT_EQ(RecordsOf(s.bars[22])[0].command, 1001);
    HRESULT hr = E_FAIL;
    IUnknown* found = s.Find(0x8000 | 1019, &hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_NE(found, nullptr);
    if (found) found->Release();
    // 1022 would be the item of the twenty-third toolbar, but the counts end at 20 items, so the
    // search finds nothing and still succeeds.
    EXPECT_EQ(s.Find(0x8000 | 1022, &hr), nullptr);
    EXPECT_EQ(hr, S_OK);
    CVToolbarSet* set = FrameworkObjectOf<CVToolbarSet>(s.set);
    ASSERT_NE(set, nullptr);
    // Each slot holds the single item of its toolbar; toolbars past the twentieth have no slot.
    for (int j = 0; j < kToolbarItemCountsMax; ++j) EXPECT_EQ(set->ToolbarItemCounts()[j], 1u);
}

// Files in two add-on folders of a temporary folder.
struct IconFiles : Bars {
    void SetUp() override {
        // The base part comes first, so the live count is taken before anything of this fixture is
        // made.
        Bars::SetUp();
        InstallPictureGdiServices();
        // An array and not a pointer to a literal, since mkdtemp writes the final name into it.
        char pattern[] = "/tmp/plexa_bars_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        first = root + "/first";
        second = root + "/second";
        mkdir(first.c_str(), 0700);
        mkdir(second.c_str(), 0700);
        list = first + ";" + second;
        savedPath = rsvd_appcb.AddonsPath;
        // The control block points into the buffer of list, so list must stay unchanged until
        // TearDown puts the old path back.
        rsvd_appcb.AddonsPath = list.data();
    }
    void TearDown() override {
        rsvd_appcb.AddonsPath = savedPath;
        // Files go before their folders, as rmdir removes empty folders only.
        for (const std::string& f : files) std::remove(f.c_str());
        rmdir(first.c_str());
        rmdir(second.c_str());
        rmdir(root.c_str());
        Bars::TearDown();
    }
    void Write(const std::string& path, const std::vector<BYTE>& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // Remembered for TearDown, which would otherwise be unable to remove the folder.
        files.push_back(path);
    }
    std::string root, first, second, list;
    char* savedPath = nullptr;
    std::vector<std::string> files;
};

TEST_F(IconFiles, AnIconIsReadFromTheSecondAddonFolder) {
    const std::vector<BYTE> icon = MakeIconImage({32});
    // The file is in the second folder alone, so the search has to go on after the first one
    // fails.
    Write(second + "/tool.ico", icon);
    for (const CLSID* clsid : {&CLSID_CVToolbarItem, &CLSID_CVStatusBarItem}) {
        IUnknown* u = New<IUnknown>(*clsid, IID_IUnknown);
        // The cast gives null for an object of another class, so the second attempt covers the
        // status bar item. Both end in the common base.
        CVBarItem* item = FrameworkObjectOf<CVToolbarItem>(u);
        if (!item) item = FrameworkObjectOf<CVStatusBarItem>(u);
        ASSERT_NE(item, nullptr);
        auto* info = QueryAs<IBarItemInfo>(u, *clsid == CLSID_CVToolbarItem ? IID_IToolbarItemInfo : IID_IStatusBarItemInfo);
        EXPECT_FALSE(info->HasExtendedData());
        ASSERT_EQ(item->IconFileNameA("tool.ico"), S_OK);
        EXPECT_EQ(item->IconDataSize(), icon.size());
        EXPECT_TRUE(info->HasExtendedData());
        // The bytes are a real icon, so a handle can be made from them.
        EXPECT_NE(info->GetItemIcon(), 0u);
        // Both item classes report a name found on no folder, and a file too
        // long for the record; either leaves no icon data.
        EXPECT_EQ(item->IconFileNameA("missing.ico"), STG_E_FILENOTFOUND);
        // The data of tool.ico, loaded just before, must be gone after the failed name.
        EXPECT_EQ(item->IconDataSize(), 0);
        EXPECT_FALSE(info->HasExtendedData());
        info->Release();
        u->Release();
    }
}

TEST_F(IconFiles, IconFilesOfMoreThanTheRecordHoldsAreRefusedAndOtherBytesKept) {
    // 40,000 bytes are more than a signed 16-bit size can state; TheItemRecord shows such a size
    // being read as negative.
    Write(first + "/big.ico", std::vector<BYTE>(40000, 1));
    Write(first + "/text.ico", std::vector<BYTE>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'c', 'o', 'n'});
    IUnknown* u = New<IUnknown>(CLSID_CVToolbarItem, IID_IUnknown);
    CVBarItem* item = FrameworkObjectOf<CVToolbarItem>(u);
    auto* info = QueryAs<IBarItemInfo>(u, IID_IToolbarItemInfo);
    EXPECT_EQ(item->IconFileNameA("big.ico"), E_INVALIDARG);
    EXPECT_FALSE(info->HasExtendedData());
    // A drive-qualified name is never looked for on the folders.
    const std::string qualified = "Z:" + first + "/text.ico";
    EXPECT_EQ(item->IconFileNameA(qualified.c_str()), S_OK);
    // The 11 bytes of "not an icon", kept as they are.
    EXPECT_EQ(item->IconDataSize(), 11);
    // Nor is a name from the root, with either separator.
    const std::string rooted = first + "/text.ico";
    EXPECT_EQ(item->IconFileNameA(rooted.c_str()), S_OK);
    EXPECT_EQ(item->IconDataSize(), 11);
    EXPECT_TRUE(info->HasExtendedData());
    // The item holds data, yet no icon can be made of it: extended data and a usable icon are
    // separate questions.
    EXPECT_EQ(info->GetItemIcon(), 0u);
    // The bytes are saved with the item and come back.
    IStream* s = nullptr;
    // TRUE ties the memory to the stream, so releasing the stream frees it.
    CreateStreamOnHGlobal(0, TRUE, &s);
    auto* persist = QueryAs<IPersistStream>(u, IID_IPersistStream);
    ASSERT_EQ(persist->Save(s, TRUE), S_OK);
    ULARGE_INTEGER size{};
    persist->GetSizeMax(&size);
    // 26 bytes for the item without texts or icon, and the 11 bytes of the file.
    EXPECT_EQ(size.QuadPart, 26u + 11u);
    LARGE_INTEGER zero{};
    // Saving left the position at the end; Load would find nothing without going back.
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    IUnknown* copy = New<IUnknown>(CLSID_CVToolbarItem, IID_IUnknown);
    auto* copyPersist = QueryAs<IPersistStream>(copy, IID_IPersistStream);
    EXPECT_EQ(copyPersist->Load(s), S_OK);
    // A new item is loaded, so the size can only have come from the stream.
    EXPECT_EQ(FrameworkObjectOf<CVToolbarItem>(copy)->IconDataSize(), 11);
    copyPersist->Release();
    copy->Release();
    persist->Release();
    s->Release();
    info->Release();
    u->Release();
}

// --- the item's record -------------------------------------------------------

std::vector<BYTE> SavedBytes(IUnknown* object) {
    IStream* s = nullptr;
    CreateStreamOnHGlobal(0, TRUE, &s);
    auto* persist = QueryAs<IPersistStream>(object, IID_IPersistStream);
    // Saves with clearDirty set, so reading an object's bytes this way also marks it as saved.
    EXPECT_EQ(persist->Save(s, TRUE), S_OK);
    persist->Release();
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    // Seeking to the end tells the size; the second seek goes back so that the read starts at the
    // first byte.
    s->Seek(zero, STREAM_SEEK_END, &end);
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    std::vector<BYTE> bytes(static_cast<size_t>(end.QuadPart));
    ULONG read = 0;
    s->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    s->Release();
    return bytes;
}

// Hands back the result of Load unchecked, as several tests feed it damaged records and expect an
// error.
HRESULT LoadBytes(IUnknown* object, const std::vector<BYTE>& bytes) {
    IStream* s = nullptr;
    CreateStreamOnHGlobal(0, TRUE, &s);
    ULONG written = 0;
    s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    LARGE_INTEGER zero{};
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    auto* persist = QueryAs<IPersistStream>(object, IID_IPersistStream);
    const HRESULT hr = persist->Load(s);
    persist->Release();
    s->Release();
    return hr;
}

TEST_F(Bars, TheItemRecord) {
    IUnknown* u = New<IUnknown>(CLSID_CVStatusBarItem, IID_IUnknown);
    auto* item = QueryAs<VBarItem>(u, IID_VStatusBarItem);
    // A new item is 28 bytes: the version, 1, in the first word and zeros after it.
    std::vector<BYTE> fresh(28, 0);
    fresh[0] = 1;
    EXPECT_EQ(SavedBytes(u), fresh);
    // "&F" gains a blank; texts of 32,767 bytes are refused.
    Bstr amp("&F");
    ASSERT_EQ(item->put_ActionText(amp.b), S_OK);
    std::vector<BYTE> bytes = SavedBytes(u);
    // The length at offset 20 counts the added blank and the closing zero: '&', 'F', blank, zero.
    // The text itself starts after the 28 fixed bytes.
    EXPECT_EQ(bytes[20], 4);
    EXPECT_EQ(std::string(bytes.begin() + 28, bytes.end()), std::string("&F \0", 4));
    // With its closing zero this text would need 32,768 bytes, one more than a signed 16-bit
    // length can state.
    Bstr huge(std::string(32767, 'x').c_str());
    EXPECT_EQ(item->put_ActionText(huge.b), E_INVALIDARG);
    // An add-on item is saved with CmdNum 0 and loads with 0.
    item->put_CmdNum(1500);
    Bstr addon("Some Add-on");
    item->put_AddOnName(addon.b);
    bytes = SavedBytes(u);
    // Bytes 2 and 3 hold the command, low byte first. The 1500 set above must not show up here.
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 0);
    ASSERT_EQ(LoadBytes(u, bytes), S_OK);
    // Damaged records: another version, a negative icon size, a text cut short.
    std::vector<BYTE> version2 = fresh;
    version2[0] = 2;
    EXPECT_EQ(LoadBytes(u, version2), STG_E_OLDFORMAT);
    BSTR text = nullptr;
    item->get_AddOnName(&text);
    // The item had an add-on name from the load before; the refused record must have cleared it.
    EXPECT_EQ(text, nullptr);
    std::vector<BYTE> negative = fresh;
    // Both bytes at 0xFF make the icon size -1.
    negative[18] = 0xFF;
    negative[19] = 0xFF;
    EXPECT_EQ(LoadBytes(u, negative), STG_E_DOCFILECORRUPT);
    std::vector<BYTE> cut = fresh;
    // Announces 9 bytes of text, while the record ends right after its fixed part.
    cut[20] = 9;
    EXPECT_EQ(LoadBytes(u, cut), STG_E_DOCFILECORRUPT);
    item->Release();
    u->Release();
}

TEST_F(Bars, SizeOfAnItemCaptionedOpen) {
    IUnknown* u = New<IUnknown>(CLSID_CVToolbarItem, IID_IUnknown);
    auto* item = QueryAs<VBarItem>(u, IID_VToolbarItem);
    Bstr open("Open");
    item->put_ActionText(open.b);
    auto* persist = QueryAs<IPersistStream>(u, IID_IPersistStream);
    ULARGE_INTEGER size{};
    persist->GetSizeMax(&size);
    // The 26 bytes of a plain item, four letters and their closing zero.
    EXPECT_EQ(size.QuadPart, 31u);
    persist->Release();
    item->Release();
    u->Release();
}

// Add-on items: bound to a free command when the add-on is installed.
std::string g_boundName;
WORD g_boundId = 0;
bool g_installed = false;
// Plays the part of the program's binding service: it refuses while the add-on counts as not
// installed, and otherwise notes the name and the command id offered.
bool Bind(WORD id, const char*, const char* name) {
    if (!g_installed) return false;
    g_boundName = name;
    g_boundId = id;
    return true;
}
// Only the binding entry is filled, as the command read under test needs no other.
const AvailabilityServices kAvailability = {nullptr, nullptr, &Bind};

TEST_F(Bars, AnAddonItemIsBoundOnItsFirstCommandRead) {
    RegisterAvailabilityServices(&kAvailability);
    // Each pass makes a fresh item, because the first read of the command decides the binding.
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed);
        g_installed = installed;
        IUnknown* u = New<IUnknown>(CLSID_CVToolbarItem, IID_IUnknown);
        auto* item = QueryAs<VBarItem>(u, IID_VToolbarItem);
        Bstr addon("Organizer");
        item->put_AddOnName(addon.b);
        SHORT cmd = 0;
        ASSERT_EQ(item->get_CmdNum(&cmd), S_OK);
        if (installed) {
            // Compared with the id that Bind was offered, so the test does not depend on which
            // free command is picked.
            EXPECT_EQ(cmd, static_cast<SHORT>(g_boundId));
            EXPECT_GE(cmd, 1001);
            EXPECT_LE(cmd, 1600);
            EXPECT_EQ(g_boundName, "Organizer");
            SHORT again = 0;
            item->get_CmdNum(&again);
            // The second read must give the same command, so the binding is kept and not made
            // anew.
            EXPECT_EQ(again, cmd);
        } else {
            // Without a binding the read still succeeds and gives this fixed command.
            EXPECT_EQ(cmd, 1478);
        }
        item->Release();
        u->Release();
    }
    // The services are global; left registered, they would answer in later tests too.
    RegisterAvailabilityServices(nullptr);
}

}  // namespace

namespace {

TEST_F(Bars, SetsAreKeptByIdAndItemsByPosition) {
    TestTree tree;
    IDispatch* d = nullptr;
    ASSERT_EQ(tree.root->get_ToolbarSets(&d), S_OK);
    auto* sets = QueryAs<VUISetCollection>(d, IID_VToolbarSets);
    d->Release();
    // Leaves out 6 on purpose, so that a gap is there for Add to fill below.
    for (LONG id : {1, 2, 3, 4, 5, 7, 8}) {
        ASSERT_EQ(sets->AddAtID(id, &d), S_OK);
        d->Release();
    }
    ASSERT_EQ(sets->AddAtID(9, &d), S_OK);
    d->Release();
    // An id can be taken once only; the set already at 9 is left alone, as the lookup below shows.
    EXPECT_EQ(sets->AddAtID(9, &d), E_INVALIDARG);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(sets->AddAtID(-1, &d), E_INVALIDARG);
    ASSERT_EQ(sets->get_ItemAtID(9, &d), S_OK);
    d->Release();
    // Add takes the highest free id not above the count.
    ASSERT_EQ(sets->Add(&d), S_OK);
    auto* added = QueryAs<VKeyedBar>(d, IID_VToolbarSet);
    d->Release();
    LONG setId = 0;
    added->get_SetID(&setId);
    // Eight sets exist: 1 to 5 and 7 to 9. Counting down from 8, the ids 8 and 7 are taken, so 6
    // is the first free one.
    EXPECT_EQ(setId, 6);
    // The output is optional here; null is no error.
    EXPECT_EQ(sets->get_Count(nullptr), S_OK);
    added->Release();
    sets->Release();

    // Items: positions out of range fail; AddAt(0) puts the new one first.
    IUnknown* bar = New<IUnknown>(CLSID_CVToolbar, IID_IUnknown);
    VUIListCollection* items = ItemsOf(bar, true);
    // Position 0 fails too while the collection is empty.
    EXPECT_EQ(items->get_Item(0, &d), E_FAIL);
    AddItem(items, 1001, false);
    AddItem(items, 1002, false);
    ASSERT_EQ(items->AddAt(0, &d), S_OK);
    static_cast<VBarItem*>(d)->put_CmdNum(1003);
    d->Release();
    ASSERT_EQ(items->get_Item(1, &d), S_OK);
    LONG index = -1;
    static_cast<VBarItem*>(d)->get_Index(&index);
    // The index follows the present order: this item was first until the insertion moved it to 1.
    EXPECT_EQ(index, 1);
    d->Release();
    // Three items end at position 2, so 3 is the first position out of range.
    EXPECT_EQ(items->get_Item(3, &d), E_FAIL);
    // Enumerated in position order, each as its item interface.
    IUnknown* e = nullptr;
    ASSERT_EQ(items->get__NewEnum(&e), S_OK);
    auto* en = QueryAs<VUIEnumerator>(e, IID_EnumVToolbarItem);
    e->Release();
    IDispatch* got[4] = {};
    LONG fetched = 0;
    // Four are asked for and three are there: the call delivers what it has and says so with
    // S_FALSE and the count.
    EXPECT_EQ(en->Next(4, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 3);
    std::vector<SHORT> commands;
    for (int i = 0; i < 3; ++i) {
        auto* item = QueryAs<VBarItem>(got[i], IID_VToolbarItem);
        SHORT cmd = 0;
        item->get_CmdNum(&cmd);
        commands.push_back(cmd);
        item->Release();
        got[i]->Release();
    }
    // The item put in last comes first, as AddAt(0) placed it before the other two.
    EXPECT_EQ(commands, (std::vector<SHORT>{1003, 1001, 1002}));
    en->Release();
    items->Release();
    bar->Release();
}

TEST_F(Bars, TheRecordsOfBarsAndSets) {
    IUnknown* toolbar = New<IUnknown>(CLSID_CVToolbar, IID_IUnknown);
    auto* v = QueryAs<VToolbar>(toolbar, IID_VToolbar);
    Bstr caption("Standard");
    v->put_Caption(caption.b);
    auto* persist = QueryAs<IPersistStream>(toolbar, IID_IPersistStream);
    ULARGE_INTEGER size{};
    persist->GetSizeMax(&size);
    EXPECT_EQ(size.QuadPart, 11u);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    // Saved before its items were asked for: an empty child block.
    std::vector<BYTE> want = {2, 0, 9, 0, 'S', 't', 'a', 'n', 'd', 'a', 'r', 'd', 0, 0, 0, 0, 0};
    // Version 2, length 9 for the eight letters and their zero, the text, and four zero bytes for
    // no children.
    EXPECT_EQ(SavedBytes(toolbar), want);
    // SavedBytes asked for the flag to be cleared, so the toolbar no longer counts as changed.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    IUnknown* copy = New<IUnknown>(CLSID_CVToolbar, IID_IUnknown);
    ASSERT_EQ(LoadBytes(copy, want), S_OK);
    // Loading and saving again must give the same bytes, so nothing is lost or added on the way.
    EXPECT_EQ(SavedBytes(copy), want);
    // A toolbar set's version is 0; 1 is refused.
    IUnknown* set = New<IUnknown>(CLSID_CVToolbarSet, IID_IUnknown);
    // The first word is the version. The rest equals the record accepted on the next line, so the
    // version alone causes the refusal.
    EXPECT_EQ(LoadBytes(set, {1, 0, 0, 0, 0, 0, 0, 0}), STG_E_OLDFORMAT);
    EXPECT_EQ(LoadBytes(set, {0, 0, 0, 0, 0, 0, 0, 0}), S_OK);
    set->Release();
    copy->Release();
    persist->Release();
    v->Release();
    toolbar->Release();
}

}  // namespace

namespace {

DISPID IdOf(IDispatch* d, const char16_t* name) {
    // The call takes an array of non-const names, though it only reads them here.
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    return id;
}

TEST_F(Bars, MembersAreReachedByName) {
    IUnknown* bar = New<IUnknown>(CLSID_CVToolbar, IID_IUnknown);
    VUIListCollection* items = ItemsOf(bar, true);
    AddItem(items, 1020, false);
    UINT infos = 0;
    EXPECT_EQ(items->GetTypeInfoCount(&infos), S_OK);
    EXPECT_EQ(infos, 1u);
    // The collection's Count, and its Item with the position.
    DISPPARAMS none{};
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(items->Invoke(IdOf(items, u"Count"), GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.lVal, 1);
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = 0;
    // One positional argument and no named one. DISPID_VALUE means the default member, which for
    // the collection is Item.
    DISPPARAMS byIndex{&index, nullptr, 1, 0};
    ASSERT_EQ(items->Invoke(DISPID_VALUE, GUID_NULL, 0, DISPATCH_PROPERTYGET, &byIndex, &result, nullptr, nullptr), S_OK);
    ASSERT_EQ(result.vt, VT_DISPATCH);
    // Borrowed from the variant without a reference of its own, so it is good only until result is
    // cleared.
    IDispatch* item = result.pdispVal;
    // The item's CmdNum put and got by name.
    const DISPID cmd = IdOf(item, u"CmdNum");
    EXPECT_EQ(cmd, 0x60020005);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I2;
    value.iVal = 1030;
    // A property put must pass its new value under this reserved name; the argument counts as both
    // positional and named.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put{&value, &named, 1, 1};
    ASSERT_EQ(item->Invoke(cmd, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    VARIANT got;
    VariantInit(&got);
    ASSERT_EQ(item->Invoke(cmd, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &got, nullptr, nullptr), S_OK);
    EXPECT_EQ(got.iVal, 1030);
    // Releases the item held in the variant, so the item pointer ends here. Leaving it out would
    // fail the live object check.
    VariantClear(&result);
    items->Release();
    bar->Release();
}

}  // namespace
