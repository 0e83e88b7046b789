// The one-pointer holder of a linked child: what it tells the child, the
// references it keeps, replacing and emptying it, and a child that refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/component/interface_link.h"
#include "core/component/tests/test_family.h"

namespace {

// A parent side that counts its references.
class CountingParent final : public IVParentLink {
public:
    STDMETHODIMP QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs); }
    STDMETHODIMP ChildReferenceChanged(BOOL) override { return S_OK; }
    STDMETHODIMP QueryParentObject(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ReleaseChildById(DWORD) override { return E_INVALIDARG; }
    long refs = 0;
};

// A child link that writes every call into a shared log.
class RecordingLink final : public IVChildLink {
public:
    RecordingLink(const char* name, std::vector<std::string>* log) : name_(name), log_(log) {}
    STDMETHODIMP QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override {
        log_->push_back(name_ + " AddRef");
        return static_cast<ULONG>(++refs);
    }
    STDMETHODIMP_(ULONG) Release() override {
        log_->push_back(name_ + " Release");
        return static_cast<ULONG>(--refs);
    }
    STDMETHODIMP SetParentLink(IVParentLink* parent, DWORD id) override {
        log_->push_back(name_ + " SetParentLink(" + (parent ? "parent" : "0") + ", " + std::to_string(id) + ")");
        return answer;
    }
    STDMETHODIMP QueryObject(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(DWORD) GetChildId() override { return 0; }
    CVCOMObject* OwnerObject() override { return nullptr; }

    long refs = 1;  // the caller's own
    HRESULT answer = S_OK;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(InterfaceLink, HoldReplaceAndUnlinkTellTheChildrenAndBalanceTheirReferences) {
    CountingParent parent;
    Log log;
    RecordingLink a("a", &log), b("b", &log);
    InterfaceLink holder;

    EXPECT_EQ(Hold(&holder, 5, &a, &parent), S_OK);
    EXPECT_EQ(log, (Log{"a SetParentLink(parent, 5)", "a AddRef"}));
    EXPECT_EQ(holder.held, &a);

    // The child held before is detached, so it no longer calls this holder.
    log.clear();
    EXPECT_EQ(Hold(&holder, 6, &b, &parent), S_OK);
    EXPECT_EQ(log, (Log{"a SetParentLink(0, 0)", "b SetParentLink(parent, 6)", "b AddRef", "a Release"}));
    EXPECT_EQ(a.refs, 1);

    // Holding the same child again re-links it and keeps one reference.
    log.clear();
    EXPECT_EQ(Hold(&holder, 7, &b, &parent), S_OK);
    EXPECT_EQ(log, (Log{"b SetParentLink(parent, 7)", "b AddRef", "b Release"}));
    EXPECT_EQ(b.refs, 2);

    log.clear();
    Unlink(&holder);
    EXPECT_EQ(log, (Log{"b SetParentLink(0, 0)", "b Release"}));
    EXPECT_EQ(holder.held, nullptr);
    EXPECT_EQ(b.refs, 1);
    log.clear();
    Unlink(&holder);
    EXPECT_TRUE(log.empty());
}

TEST(InterfaceLink, NothingToHoldOrARefusingChildLeavesTheHolderEmpty) {
    CountingParent parent;
    Log log;
    RecordingLink a("a", &log), refusing("r", &log);
    refusing.answer = E_FAIL;
    InterfaceLink holder;

    ASSERT_EQ(Hold(&holder, 1, &a, &parent), S_OK);
    log.clear();
    EXPECT_EQ(Hold(&holder, 2, nullptr, &parent), E_INVALIDARG);
    EXPECT_EQ(log, (Log{"a SetParentLink(0, 0)", "a Release"}));
    EXPECT_EQ(holder.held, nullptr);

    // A child that refuses its holder is neither referenced nor kept, so a
    // later Unlink releases nothing it never took.
    log.clear();
    EXPECT_EQ(Hold(&holder, 3, &refusing, &parent), E_FAIL);
    EXPECT_EQ(log, (Log{"r SetParentLink(parent, 3)"}));
    EXPECT_EQ(holder.held, nullptr);
    log.clear();
    Unlink(&holder);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(refusing.refs, 1);
    EXPECT_EQ(a.refs, 1);
}

TEST(InterfaceLink, LinkToHoldsAFrameworkObjectsChildLinkUntilUnlinked) {
    CountingParent parent;
    const LONG liveBefore = LiveObjectCount;
    CTestElement* element = NewElement(42);
    ASSERT_NE(element, nullptr);
    InterfaceLink holder;

    ASSERT_EQ(LinkTo(&holder, 9, element->OwnUnknown(), &parent), S_OK);
    ASSERT_EQ(holder.held, static_cast<IVChildLink*>(element));
    EXPECT_EQ(holder.held->GetChildId(), 9u);
    EXPECT_GT(parent.refs, 0) << "the child knows its holder";

    // The holder's reference alone keeps the object.
    ReleaseObject(element);
    EXPECT_EQ(LiveObjectCount, liveBefore + 1);
    EXPECT_EQ(ValueOf(holder.held->OwnerObject()->OwnUnknown()), 42);

    Unlink(&holder);
    EXPECT_EQ(holder.held, nullptr);
    EXPECT_EQ(parent.refs, 0);
    EXPECT_EQ(LiveObjectCount, liveBefore);
}

TEST(InterfaceLink, LinkToAnObjectWithoutAChildLinkIsRefused) {
    CountingParent parent;
    Log log;
    RecordingLink a("a", &log);
    InterfaceLink holder;
    ASSERT_EQ(Hold(&holder, 1, &a, &parent), S_OK);

    // A collection object is a framework object but no child.
    const LONG liveBefore = LiveObjectCount;
    IUnknown* collection = nullptr;
    ASSERT_EQ(CreateRegisteredObject(CLSID_CVCollection, nullptr, IID_IUnknown, reinterpret_cast<void**>(&collection)),
              S_OK);
    for (IUnknown* object : {collection, static_cast<IUnknown*>(&parent), static_cast<IUnknown*>(nullptr)}) {
        log.clear();
        EXPECT_EQ(LinkTo(&holder, 2, object, &parent), E_INVALIDARG);
        EXPECT_EQ(holder.held, nullptr);
    }
    collection->Release();
    EXPECT_EQ(LiveObjectCount, liveBefore);
    EXPECT_EQ(a.refs, 1);
}
