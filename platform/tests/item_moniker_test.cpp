// Item monikers and composites: their names, binding through the running
// document's item container, and display names parsed back.
#include "platform/com/item_moniker.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/com/ole_object.h"
#include "platform/com/task_memory.h"
#include "platform/tests/counting_object.h"

namespace {

// The returned text is task memory that the caller owns, so it is copied before CoTaskMemFree
// takes it back. A null string becomes an empty result, so a failed call shows up as a failed
// expectation and not as a crash in the string constructor.
std::u16string Name(IMoniker* m) {
    LPOLESTR s = nullptr;
    EXPECT_EQ(m->GetDisplayName(nullptr, nullptr, &s), S_OK);
    std::u16string r = s ? s : u"";
    CoTaskMemFree(s);
    return r;
}

// A running document whose items are the names it was given; it parses an
// item ("\" and the text up to the next '!') and answers for it.
class Document : public CountingObject<IOleItemContainer, IID_IOleItemContainer, IID_IOleContainer,
                                       IID_IParseDisplayName> {
public:
    STDMETHODIMP ParseDisplayName(IBindCtx*, LPOLESTR name, ULONG* eaten, IMoniker** out) override {
        std::u16string s(name);
        // The search starts at 1, so a delimiter in first place is not taken for the end. For
        // "\Page-1!Sheet.4" end is 7, the item is the six characters after the backslash, and 7
        // characters count as eaten.
        size_t end = s.find(u'!', 1);
        if (end == std::u16string::npos) end = s.size();
        *eaten = 0;
        // The first character has to be tested before substr runs: for an empty name s[0] is the
        // terminating null and the condition stops there, while substr(1, ...) would throw. eaten
        // is already 0 by now, so a refusal reports nothing consumed.
        if (s[0] != u'\\' || IsRunning(s.substr(1, end - 1).data()) != S_OK) return MK_E_NOOBJECT;
        *eaten = static_cast<ULONG>(end);
        return CreateItemMoniker(u"\\", s.substr(1, end - 1).c_str(), out);
    }
    STDMETHODIMP EnumObjects(DWORD, IEnumUnknown** out) override { return *out = nullptr, S_OK; }
    STDMETHODIMP LockContainer(BOOL) override { return S_OK; }
    STDMETHODIMP GetObject(LPOLESTR item, DWORD speed, IBindCtx*, REFIID riid, void** ppv) override {
        // The request is recorded before the item is checked, so the test can see what was asked.
        // Any known item is answered with the document itself, which is why the bound pointer
        // later equals the document.
        asked = item;
        askedSpeed = speed;
        if (IsRunning(item) != S_OK) return MK_E_NOOBJECT;
        return QueryInterface(riid, ppv);
    }
    STDMETHODIMP GetObjectStorage(LPOLESTR, IBindCtx*, REFIID, void** ppv) override { return *ppv = nullptr, E_FAIL; }
    // Names match exactly, case included. S_FALSE is a success code, so callers have to compare
    // with S_OK; SUCCEEDED would accept an unknown item too.
    STDMETHODIMP IsRunning(LPOLESTR item) override {
        const std::u16string s(item);
        return s == u"Page-1" || s == u"Sheet.4" ? S_OK : S_FALSE;
    }
    std::u16string asked;
    DWORD askedSpeed = 0;
};

class ItemMonikerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateFileMoniker(u"/home/ann/plan.pxd", &file), S_OK);
        ASSERT_EQ(GetRunningObjectTable(0, &table), S_OK);
        // With the document registered under the file moniker, the file part of a composite can be
        // found in the table, and no file has to be opened.
        ASSERT_EQ(table->Register(0, &document, file, &cookie), S_OK);
        ASSERT_EQ(CreateBindCtx(0, &context), S_OK);
    }
    void TearDown() override {
        context->Release();
        // The binding test revokes early and leaves 0 here; the result is not looked at, so that
        // does no harm to the teardown.
        table->Revoke(cookie);
        table->Release();
        file->Release();
        // Checked last, once the context and the table entry are gone: a higher count means that
        // some bind or registration kept a reference.
        EXPECT_EQ(document.refs, 1u);
    }
    Document document;
    IMoniker* file = nullptr;
    IRunningObjectTable* table = nullptr;
    IBindCtx* context = nullptr;
    DWORD cookie = 0;
};

TEST_F(ItemMonikerTest, CompositesFlattenNameAndCompare) {
    IMoniker *item = nullptr, *inner = nullptr, *both = nullptr, *all = nullptr;
    ASSERT_EQ(CreateItemMoniker(u"\\", u"Page-1", &item), S_OK);
    ASSERT_EQ(CreateItemMoniker(u"!", u"Sheet.4", &inner), S_OK);
    ASSERT_EQ(CreateGenericComposite(file, item, &both), S_OK);
    ASSERT_EQ(CreateGenericComposite(both, inner, &all), S_OK);
    EXPECT_EQ(Name(all), u"/home/ann/plan.pxd\\Page-1!Sheet.4");
    IMoniker** parts = nullptr;
    ULONG n = 0;
    ASSERT_EQ(MonikerParts(all, &parts, &n), S_OK);
    ASSERT_EQ(n, 3u);  // flattened, not nested
    EXPECT_EQ(parts[1]->IsEqual(item), S_OK);
    // Each element carries its own reference and the array is a separate allocation, so the parts
    // are released first and the array freed after them.
    for (ULONG i = 0; i < n; ++i) parts[i]->Release();
    CoTaskMemFree(parts);

    IMoniker *upper = nullptr, *again = nullptr;
    ASSERT_EQ(CreateItemMoniker(u"\\", u"PAGE-1", &upper), S_OK);
    EXPECT_EQ(item->IsEqual(upper), S_OK);  // items compare without case
    // This composite shares no item object with the first one and differs in case, so equality has
    // to come from comparing the parts. The three-part composite is unequal because of its extra
    // item.
    ASSERT_EQ(CreateGenericComposite(file, upper, &again), S_OK);
    EXPECT_EQ(both->IsEqual(again), S_OK);
    EXPECT_EQ(all->IsEqual(again), S_FALSE);
    EXPECT_EQ(item->IsEqual(file), S_FALSE);

    IMoniker* bad = nullptr;
    EXPECT_EQ(CreateItemMoniker(u"\\", u"", &bad), E_INVALIDARG);
    // One character over the limit is enough to be refused.
    EXPECT_EQ(CreateItemMoniker(u"\\", std::u16string(kItemMonikerMaxChars + 1, u'x').c_str(), &bad), E_INVALIDARG);
    EXPECT_EQ(CreateGenericComposite(nullptr, nullptr, &bad), E_INVALIDARG);
    // One pointer serves the three refused calls, so this shows that none of them left a moniker
    // behind.
    EXPECT_EQ(bad, nullptr);
    // Composites go before the items they were built from, so any reference they hold is gone when
    // an item's count is checked. The file moniker is left out because the fixture still holds it.
    for (IMoniker* m : {all, again, both, item, inner, upper}) EXPECT_EQ(m->Release(), 0u);
}

TEST_F(ItemMonikerTest, BindsAndRunsThroughTheDocumentsItemContainer) {
    IMoniker *item = nullptr, *missing = nullptr, *link = nullptr, *dead = nullptr;
    ASSERT_EQ(CreateItemMoniker(u"\\", u"Page-1", &item), S_OK);
    ASSERT_EQ(CreateItemMoniker(u"\\", u"Page-9", &missing), S_OK);
    ASSERT_EQ(CreateGenericComposite(file, item, &link), S_OK);
    ASSERT_EQ(CreateGenericComposite(file, missing, &dead), S_OK);

    IOleContainer* bound = nullptr;
    ASSERT_EQ(BindMoniker(link, 0, IID_IOleContainer, reinterpret_cast<void**>(&bound)), S_OK);
    EXPECT_EQ(bound, static_cast<IOleContainer*>(&document));
    EXPECT_EQ(document.asked, u"Page-1");
    EXPECT_EQ(document.askedSpeed, BINDSPEED_INDEFINITE);
    bound->Release();
    // The pointer still has its old value from the successful bind, so the null check below proves
    // that a failed bind clears it.
    EXPECT_EQ(BindMoniker(dead, 0, IID_IUnknown, reinterpret_cast<void**>(&bound)), MK_E_NOOBJECT);
    EXPECT_EQ(bound, nullptr);
    // An item means something only inside a container. With no moniker to its left there is none
    // to ask.
    EXPECT_EQ(item->BindToObject(context, nullptr, IID_IUnknown, reinterpret_cast<void**>(&bound)), MK_E_SYNTAX);

    EXPECT_EQ(link->IsRunning(context, nullptr, nullptr), S_OK);
    // The file part is running here too; the answer comes from the document, which does not know
    // Page-9.
    EXPECT_EQ(dead->IsRunning(context, nullptr, nullptr), S_FALSE);
    table->Revoke(cookie);
    cookie = 0;
    EXPECT_EQ(link->IsRunning(context, nullptr, nullptr), S_FALSE);  // the document is gone
    for (IMoniker* m : {link, dead, item, missing}) EXPECT_EQ(m->Release(), 0u);
}

TEST_F(ItemMonikerTest, DisplayNamesParseIntoTheMonikersTheyName) {
    struct Case {
        std::u16string name;
        HRESULT result;
        // Characters consumed of the whole name, file part included: 18 for the path and 7 for
        // "\Page-1" make 25. A failure reports 0, even when a leading part could be parsed.
        ULONG eaten;
        std::u16string parsed;
    };
    const Case cases[] = {
        {u"/home/ann/plan.pxd\\Page-1", S_OK, 25, u"/home/ann/plan.pxd\\Page-1"},
        {u"/home/ann/plan.pxd\\Page-1!Sheet.4", MK_E_NOOBJECT, 0, u""},  // "!Sheet.4" is not the document's syntax
        {u"/home/ann/plan.pxd", S_OK, 18, u"/home/ann/plan.pxd"},
        {u"/home/ann/plan.pxd\\Page-9", MK_E_NOOBJECT, 0, u""},
        {u"/home/bob/other.pxd", S_OK, 19, u"/home/bob/other.pxd"},  // not running: a file moniker
        {u"/home/bob/other.pxd!Page-1", MK_E_UNAVAILABLE, 0, u""},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a parse that leaves it unwritten is noticed.
        ULONG eaten = 99;
        IMoniker* m = nullptr;
        const HRESULT hr = MkParseDisplayName(context, c.name.c_str(), &eaten, &m);
        EXPECT_EQ(hr, c.result) << std::string(c.name.begin(), c.name.end());
        EXPECT_EQ(eaten, c.eaten);
        if (SUCCEEDED(hr)) {
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(Name(m), c.parsed);
            m->Release();
        } else {
            EXPECT_EQ(m, nullptr);
        }
    }
    ULONG eaten = 0;
    IMoniker* m = nullptr;
    EXPECT_EQ(MkParseDisplayName(context, u"", &eaten, &m), E_INVALIDARG);
}

}  // namespace
