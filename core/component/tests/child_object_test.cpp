// Child objects: the parent chain kept alive by outside references, internal
// references through the child link, re-parenting and the parent queries.
#include <gtest/gtest.h>

#include "core/component/child_object.h"
#include "core/component/class_table.h"
#include "core/component/parent_object.h"

namespace {
constexpr CLSID CLSID_TestNode = FrameworkGuid(0x7E572001);
constexpr IID IID_ITestNode = FrameworkGuid(0x7E572010);
constexpr int kSlots = 4;
}  // namespace

class CTestNode;

// The parent side: the generic parent link, with the node's own removal.
class CTestParentLink : public CVParentLinkInterface {
public:
    STDMETHODIMP ReleaseChildById(DWORD id) override;
    virtual CTestNode* Node() = 0;

protected:
    ~CTestParentLink() = default;
};

// A node of a tree (a menu set, a menu, an item): a child that owns up to
// four children and gives their positions through IVParentCollection.
class CTestNode : public CVChild, public CTestParentLink, public CVInterface<IVParentCollection> {
    PLX_FRAMEWORK_CLASS(CTestNode)

public:
    ~CTestNode() { ReleaseChildren(); }
    CTestNode* Node() override { return this; }

    void Attach(CTestNode* child, DWORD id) {
        IVChildLink* link = child->ChildLink();
        link->AddRef();
        slots[id] = link;
        link->SetParentLink(this, id);
    }
    HRESULT Drop(DWORD id) {
        if (id >= kSlots || !slots[id]) return E_INVALIDARG;
        IVChildLink* link = slots[id];
        slots[id] = nullptr;
        link->SetParentLink(nullptr, 0);
        link->Release();
        return S_OK;
    }
    void ReleaseChildren() {
        for (DWORD i = 0; i < kSlots; ++i) Drop(i);
    }
    void OnLastExternalRelease() override {
        CVChild::OnLastExternalRelease();
        ReleaseChildren();
    }
    bool MayDetach() override { return detachWhenUnused; }
    void OnDetach() override { ++detaches; }

    STDMETHODIMP NewEnum(REFCLSID, REFIID, void** out) override { return E_FAIL; }
    STDMETHODIMP ReleaseEnum(IVChangeSink*) override { return E_FAIL; }
    STDMETHODIMP Add(IUnknown*) override { return E_FAIL; }
    STDMETHODIMP AddAt(LONG, IUnknown*) override { return E_FAIL; }
    STDMETHODIMP AddAtID(LONG, IUnknown*) override { return E_FAIL; }
    STDMETHODIMP Remove(IUnknown*) override { return E_FAIL; }
    STDMETHODIMP DeleteAt(LONG) override { return E_FAIL; }
    STDMETHODIMP DeleteID(LONG) override { return E_FAIL; }
    STDMETHODIMP Unsupported11(LONG, void**) override { return E_FAIL; }
    STDMETHODIMP ItemAt(LONG, REFIID, void**) override { return E_FAIL; }
    STDMETHODIMP ItemAtID(LONG, REFIID, void**) override { return E_FAIL; }
    STDMETHODIMP Unsupported14(LONG, LONG, void**) override { return E_FAIL; }
    STDMETHODIMP_(LONG) Count() override { return 0; }
    STDMETHODIMP PositionOf(LONG id, LONG* position) override {
        *position = 10 + id;  // positions differ from ids
        return S_OK;
    }
    STDMETHODIMP Unsupported17() override { return E_FAIL; }
    STDMETHODIMP SetOwnerSink(IVChangeSink*) override { return E_FAIL; }
    STDMETHODIMP ClearOwnerSink() override { return E_FAIL; }

    IVChildLink* slots[kSlots] = {};
    bool detachWhenUnused = false;
    int detaches = 0;
};
PLX_DEFINE_CLASS(CTestNode, CVChild, CLSID_TestNode, IID_ITestNode, kClassKindMenus, 1)
PLX_INTERFACE_MAP_BEGIN(CTestNode)
PLX_INTERFACE(0x104, IID_IVParentCollection, IVParentCollection)
PLX_INTERFACE(0x104, IID_IVParentLink, CTestParentLink)
PLX_INTERFACE_MAP_END()

STDMETHODIMP CTestParentLink::ReleaseChildById(DWORD id) { return Node()->Drop(id); }

namespace {

CTestNode* NewNode() {
    IUnknown* u = nullptr;
    EXPECT_EQ(CreateRegisteredObject(CLSID_TestNode, nullptr, IID_IUnknown, reinterpret_cast<void**>(&u)), S_OK);
    return static_cast<CTestNode*>(static_cast<CVCOMObject*>(static_cast<IVFrameworkObject*>(u)));
}
ULONG ReleaseNode(CTestNode* n) { return n->OwnUnknown()->Release(); }

TEST(ChildObject, AnItemHeldFromOutsideKeepsItsParentsAlive) {
    LONG live = LiveObjectCount;
    CTestNode* root = NewNode();
    CTestNode* menu = NewNode();
    CTestNode* item = NewNode();
    root->Attach(menu, 1);
    menu->Attach(item, 2);
    ReleaseNode(root);
    ReleaseNode(menu);
    // Only the item is held: its parents stay, each referenced from outside
    // once (by its child's outside reference).
    EXPECT_EQ(LiveObjectCount, live + 3);
    EXPECT_EQ(menu->ExternalCount(), 1);
    EXPECT_EQ(root->ExternalCount(), 1);
    EXPECT_EQ(item->ChildLink()->GetChildId(), 2u);
    // Releasing the item releases the chain.
    EXPECT_EQ(ReleaseNode(item), 0u);
    EXPECT_EQ(LiveObjectCount, live);
}

TEST(ChildObject, ReferencesThroughTheChildLinkAreInternal) {
    LONG live = LiveObjectCount;
    CTestNode* parent = NewNode();
    CTestNode* child = NewNode();
    parent->Attach(child, 0);
    EXPECT_EQ(parent->ExternalCount(), 2);  // the creation reference and the child's
    ReleaseNode(child);                     // no outside reference remains
    EXPECT_EQ(parent->ExternalCount(), 1);
    EXPECT_EQ(LiveObjectCount, live + 2);
    // Through the child link: the link itself, for IUnknown too; the ordinary
    // interfaces only through QueryObject.
    IVChildLink* link = parent->slots[0];
    void* out = nullptr;
    ASSERT_EQ(link->QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(link));
    EXPECT_EQ(child->ExternalCount(), 0);  // an internal reference
    static_cast<IUnknown*>(out)->Release();
    EXPECT_EQ(link->QueryInterface(IID_IVParentCollection, &out), E_NOINTERFACE);
    ASSERT_EQ(link->QueryObject(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, child->OwnUnknown());
    EXPECT_EQ(child->ExternalCount(), 1);
    static_cast<IUnknown*>(out)->Release();
    // The parent's last internal reference destroys the child.
    EXPECT_EQ(parent->Drop(0), S_OK);
    EXPECT_EQ(LiveObjectCount, live + 1);
    EXPECT_EQ(ReleaseNode(parent), 0u);
    EXPECT_EQ(LiveObjectCount, live);
}

TEST(ChildObject, ReparentingMovesTheSelfReference) {
    CTestNode* a = NewNode();
    CTestNode* b = NewNode();
    CTestNode* child = NewNode();
    a->Attach(child, 0);
    EXPECT_EQ(a->ExternalCount(), 2);
    // The parent link is moved by hand, as a collection move does.
    child->ChildLink()->SetParentLink(b, 3);
    EXPECT_EQ(a->ExternalCount(), 1);
    EXPECT_EQ(b->ExternalCount(), 2);
    EXPECT_EQ(child->ChildLink()->GetChildId(), 3u);
    // Detaching runs the detach hook.
    child->ChildLink()->SetParentLink(nullptr, 0);
    EXPECT_EQ(b->ExternalCount(), 1);
    EXPECT_EQ(child->detaches, 1);
    a->slots[0]->Release();
    a->slots[0] = nullptr;
    ReleaseNode(child);
    ReleaseNode(a);
    ReleaseNode(b);
}

TEST(ChildObject, ParentQueriesAndTheDetachStep) {
    LONG live = LiveObjectCount;
    CTestNode* parent = NewNode();
    CTestNode* child = NewNode();
    void* out = reinterpret_cast<void*>(1);
    LONG position = 0;
    EXPECT_EQ(child->QueryParent(IID_IUnknown, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(child->GetIndexInParent(&position), E_FAIL);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(child->CallParentWithId(), E_INVALIDARG);

    parent->Attach(child, 2);
    ASSERT_EQ(child->QueryParent(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, parent->OwnUnknown());
    static_cast<IUnknown*>(out)->Release();
    EXPECT_EQ(child->GetIndexInParent(&position), S_OK);
    EXPECT_EQ(position, 12);
    // An element asked to detach once unused does so after its last outside reference.
    child->detachWhenUnused = true;
    child->OwnUnknown()->AddRef();
    ReleaseNode(child);
    EXPECT_EQ(child->detaches, 0);
    ReleaseNode(child);
    EXPECT_EQ(child->detaches, 1);
    // The element removes itself through its parent; a second time is refused.
    child->OwnUnknown()->AddRef();
    EXPECT_EQ(child->CallParentWithId(), S_OK);
    EXPECT_EQ(parent->slots[2], nullptr);
    EXPECT_EQ(ReleaseNode(child), 0u);
    EXPECT_EQ(parent->Drop(2), E_INVALIDARG);
    EXPECT_EQ(ReleaseNode(parent), 0u);
    EXPECT_EQ(LiveObjectCount, live);
}

}  // namespace
