// Block paths and the objects attached to store blocks.
#include <gtest/gtest.h>

#include <vector>

#include "core/base/errors.h"
#include "core/component/block_objects.h"
#include "core/component/class_table.h"
#include "core/names/user_names.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"

// Defined at global scope because the callbacks in NameDocumentServices take this type; one in the
// unnamed namespace would be a different type.
struct DocumentRecord {
    BlockRef* root;
};

namespace {

constexpr WORD kDocRoot = 20;     // document root: carries an attached object
constexpr WORD kContainer = 21;
constexpr WORD kOrdered = 29;
constexpr WORD kPlainType = 411;  // no container
constexpr WORD kNoClass = 300;    // a container whose type names no class

DocumentRecord g_document{nullptr};
BlockRef* FakeRoot(DocumentRecord* d) { return d ? d->root : nullptr; }
// Climbs the parent links until it meets the registered root. With g_document.root null, no block
// belongs to a document, which a test uses to switch the document off.
DocumentRecord* FakeDocumentOf(BlockRef* object) {
    for (BlockRef* r = object; r; r = r->parent)
        if (g_document.root && r == g_document.root) return &g_document;
    return nullptr;
}
void NoArgument(ErrorCode, const char*) {}
const NameDocumentServices kServices = {FakeRoot, FakeDocumentOf, NoArgument};

// Builds a fresh five-level chain of blocks for each test and checks afterwards that no component
// object was left alive.
class BlockObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateErrorTrace();
        ClearErrorTrace();
        ASSERT_EQ(StartObjectStore(), 0);
        // Only kDocRoot and kOrdered name a class here, so of the chain's blocks doc and c can
        // carry an attached object, while a, b and the store root cannot.
        static const TypeDescriptor kTypes[] = {
            {kDocRoot, 120, 0, 3, 0, nullptr, &CLSID_CDMAssocUnknown},
            {kContainer, 56, 4, 3, 0, nullptr, nullptr},
            {kOrdered, 20, 4, 4, 2, nullptr, &CLSID_CDMAssocUnknown},
            {kPlainType, 0, 1, 8, 0, nullptr, nullptr},
            {kNoClass, 8, 4, 3, 0, nullptr, nullptr},
            {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
        };
        ASSERT_EQ(RegisterBlockTypes(kTypes, 10), 0);
        RegisterNameDocumentServices(&kServices);
        // store root -> document root (by type) -> container 3 -> container 0 -> ordered 5
        ASSERT_EQ(CreateBlock(nullptr, &root, kContainer, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(root, &doc, kDocRoot, 2, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(doc, &a, kContainer, 3, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(a, &b, kContainer, 0, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(b, &c, kOrdered, 5, kNoIndex), 0);
        g_document.root = doc;
        // Taken last, so the tests count from the state with the chain built and nothing attached.
        live = LiveObjectCount;
    }
    void TearDown() override {
        g_document.root = nullptr;
        RegisterNameDocumentServices(nullptr);
        // TearDown runs even when an ASSERT in SetUp stopped it early, so root may still be null.
        if (root) {
            // Drops the references to doc, a, b and c that a test left open; the tests do not
            // release them one by one.
            EXPECT_EQ(ReleaseChildRefs(root), 0);
            EXPECT_EQ(ReleaseBlock(&root, nullptr, 0), 0);
        }
        EXPECT_EQ(LiveObjectCount, live);
    }
    // Copies a path that ends in a zero step and puts the zero back, so the expected lists show
    // the end too: steps 3, 5, 0 give {3, 5, 0}.
    static std::vector<WORD> StepsOf(const WORD* steps) {
        std::vector<WORD> v;
        for (; *steps; ++steps) v.push_back(*steps);
        v.push_back(0);
        return v;
    }
    BlockRef* root = nullptr;
    BlockRef *doc = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
    LONG live = 0;
};

IVDMInternalObject* NewInternalObject() {
    IVDMInternalObject* o = nullptr;
    // EXPECT, because ASSERT returns without a value and cannot be used in a function that returns
    // one. Callers check for null.
    EXPECT_EQ(CreateRegisteredObject(CLSID_CDMInternalObject, nullptr, IID_IVDMInternalObject,
                                     reinterpret_cast<void**>(&o)),
              S_OK);
    return o;
}

TEST_F(BlockObjectsTest, InternalPathsStartAtTheTopAndFindTheBlockAgain) {
    IVDMInternalObject* internal = NewInternalObject();
    ASSERT_NE(internal, nullptr);
    ASSERT_EQ(internal->BuildBlockPath(a), S_OK);
    // 0x4000 marks a step by type, so kDocRoot (20) gives 0x4014, and a plain 3 is an entry id.
    // doc was created with id 2 but is still stepped to by type.
    const WORD* steps = static_cast<CDMInternalObject*>(internal->OwnerObject())->Steps();
    // Under the top by type, then by entry id.
    EXPECT_EQ(StepsOf(steps), (std::vector<WORD>{0xC000, 0x4000 | kDocRoot, 3, 0}));
    // An entry id of 0 would end the path: that level goes by its type.
    ASSERT_EQ(internal->BuildBlockPath(c), S_OK);
    steps = static_cast<CDMInternalObject*>(internal->OwnerObject())->Steps();
    EXPECT_EQ(StepsOf(steps), (std::vector<WORD>{0xC000, 0x4000 | kDocRoot, 3, 0x4000 | kContainer, 5, 0}));

    // Release the references of the build: the path needs only the root.
    BlockRef* cursor = c;
    // The walk starts at c and gives up the references up to root. The member pointers are then
    // cleared because they must not be used again; TearDown needs only root.
    ASSERT_EQ(ReleaseRefsToAncestor(root, &cursor), 0);
    c = b = a = doc = nullptr;
    BlockRef* target = nullptr;
    ASSERT_EQ(internal->OpenInternalTarget(&target), S_OK);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->type, kOrdered);
    EXPECT_EQ(target->id, 5);
    EXPECT_EQ(internal->CloseInternalTarget(), S_OK);
    // No child of root is left open, so closing released the whole chain that opening the target
    // had built, not just the target.
    EXPECT_EQ(root->firstChild, nullptr);
    EXPECT_EQ(internal->CloseInternalTarget(), E_UNEXPECTED);
    EXPECT_EQ(internal->Unimplemented5(), E_NOTIMPL);

    // The block deleted: nothing opens and nothing stays open.
    ASSERT_EQ(internal->OpenInternalTarget(&target), S_OK);
    // Read before the release, after which target may not be followed. The parent's own reference
    // is still held and is given back below.
    BlockRef* parent = target->parent;
    ASSERT_EQ(ReleaseBlock(&target, nullptr, 0), 0);
    // Entry 5 is opened again under its parent to be deleted. The references from
    // OpenInternalTarget are released by hand here, so no CloseInternalTarget follows.
    BlockRef* gone = nullptr;
    ASSERT_EQ(OpenBlockById(parent, &gone, 5, 0), 0);
    ASSERT_EQ(DeleteBlock(gone), 0);
    ASSERT_EQ(ReleaseBlock(&gone, nullptr, 0), 0);
    cursor = parent;
    ASSERT_EQ(ReleaseRefsToAncestor(root, &cursor), 0);
    // A non-null start value shows that the failed call itself writes null.
    target = reinterpret_cast<BlockRef*>(1);
    EXPECT_EQ(internal->OpenInternalTarget(&target), E_INVALIDARG);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(root->firstChild, nullptr);
    internal->Release();
}

TEST_F(BlockObjectsTest, StandAlonePathsRunFromTheDocumentRoot) {
    IVDMPathSource* source = nullptr;
    ASSERT_EQ(CreateRegisteredObject(CLSID_CVDMPath, nullptr, IID_IVDMPathSource, reinterpret_cast<void**>(&source)),
              S_OK);
    IVDMPath* path = nullptr;
    // Both pointers belong to one object: source sets the path and path reads it. Each holds a
    // reference and is released at the end.
    ASSERT_EQ(source->QueryInterface(IID_IVDMPath, reinterpret_cast<void**>(&path)), S_OK);
    EXPECT_EQ(path->GetPathTargetType(), 0xFFFF);
    EXPECT_EQ(path->GetPathStepCount(), 0);
    BlockRef* out = nullptr;
    EXPECT_EQ(path->OpenPathTarget(&out), E_FAIL);

    ASSERT_EQ(source->SetPathFromBlock(c), S_OK);
    EXPECT_EQ(path->GetPathTargetType(), kOrdered);
    // Unlike the internal path, this one has no step for the top or the document root: from doc it
    // is a (3), b (by type) and c (5).
    ASSERT_EQ(path->GetPathStepCount(), 3);
    EXPECT_EQ(path->GetPathStep(0), 3);
    EXPECT_EQ(path->GetPathStep(1), 0x4000 | kContainer);  // entry id 0: by type
    EXPECT_EQ(path->GetPathStep(2), 5);
    EXPECT_EQ(path->GetPathStep(3), -1);
    BlockRef* docRoot = nullptr;
    ASSERT_EQ(path->GetPathDocumentRoot(&docRoot), S_OK);
    EXPECT_EQ(docRoot, doc);

    ASSERT_EQ(path->OpenPathTarget(&out), S_OK);
    EXPECT_TRUE(SameBlock(out, c));
    EXPECT_EQ(path->ClosePathTarget(out), S_OK);
    // One step at a time.
    BlockRef* step = nullptr;
    // The caller supplies the parent and the index of the step: step 0 from doc leads to a, step 1
    // from a leads to b. Each opened block is released by the caller, the deeper one first.
    ASSERT_EQ(path->OpenPathStep(doc, &step, 0), S_OK);
    EXPECT_TRUE(SameBlock(step, a));
    BlockRef* next = nullptr;
    ASSERT_EQ(path->OpenPathStep(step, &next, 1), S_OK);
    EXPECT_TRUE(SameBlock(next, b));
    EXPECT_EQ(ReleaseBlock(&next, nullptr, 0), 0);
    EXPECT_EQ(ReleaseBlock(&step, nullptr, 0), 0);
    // With three steps the last index is 2, so 3 is refused.
    EXPECT_EQ(path->OpenPathStep(doc, &step, 3), E_FAIL);
    EXPECT_EQ(path->OpenPathStep(nullptr, &step, 0), E_FAIL);
    EXPECT_EQ(path->OpenPathStep(a, &step, 0), E_FAIL);  // no child 3 under a

    // Store types take no path; the old path is gone all the same.
    BlockRef storeBlock{};
    storeBlock.type = 7;
    EXPECT_EQ(source->SetPathFromBlock(&storeBlock), E_FAIL);
    EXPECT_EQ(path->GetPathStepCount(), 0);
    EXPECT_EQ(path->GetPathTargetType(), 0xFFFF);
    // A block outside any document has a path but no root to follow it from.
    ASSERT_EQ(source->SetPathFromBlock(a), S_OK);
    g_document.root = nullptr;
    ASSERT_EQ(source->SetPathFromBlock(a), S_OK);
    EXPECT_EQ(path->GetPathDocumentRoot(&docRoot), E_FAIL);
    EXPECT_EQ(path->OpenPathTarget(&out), E_FAIL);
    path->Release();
    source->Release();
}

TEST_F(BlockObjectsTest, AttachedObjectsAreMadeOnceAndKeepTheirBlocksPath) {
    IVDMAssociation* association = nullptr;
    ASSERT_EQ(GetBlockObject(doc, IID_IVDMAssociation, reinterpret_cast<void**>(&association)), S_OK);
    // The first request creates two objects. The second request below returns the same ones, so
    // the count stays at live + 2.
    EXPECT_EQ(LiveObjectCount, live + 2);  // the attached object and its internal object
    IUnknown* again = nullptr;
    ASSERT_EQ(GetBlockObject(doc, IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
    // The IUnknown pointer is the object's identity, so equal pointers prove it is the same
    // object.
    EXPECT_EQ(again, PeekBlockObject(doc));
    EXPECT_EQ(LiveObjectCount, live + 2);
    again->Release();
    // The internal object opens the block for the attached object.
    IVDMInternalObject* internal =
        static_cast<CDMAssocUnknown*>(association->OwnerObject())->InternalObject();
    ASSERT_NE(internal, nullptr);
    BlockRef* target = nullptr;
    ASSERT_EQ(internal->OpenInternalTarget(&target), S_OK);
    EXPECT_TRUE(SameBlock(target, doc));
    EXPECT_EQ(internal->CloseInternalTarget(), S_OK);
    EXPECT_EQ(association->HandsOff(), S_OK);
    EXPECT_EQ(association->AttachUnknown(internal), E_UNEXPECTED);  // already holding
    association->Release();

    // EnsureDocumentObject finds it there, or makes it again.
    EXPECT_EQ(EnsureDocumentObject(doc), 0);
    // The test has released its association, yet both objects live on: the block keeps a reference
    // until ReleaseBlockObject, after which the count is back at live.
    EXPECT_EQ(LiveObjectCount, live + 2);
    EXPECT_EQ(ReleaseBlockObject(doc), 0);
    EXPECT_EQ(PeekBlockObject(doc), nullptr);
    EXPECT_EQ(LiveObjectCount, live);
    EXPECT_EQ(EnsureDocumentObject(doc), 0);
    EXPECT_NE(PeekBlockObject(doc), nullptr);
    EXPECT_EQ(ReleaseBlockObject(doc), 0);
    EXPECT_EQ(EnsureDocumentObject(a), 0);  // not a document root: nothing to do
    EXPECT_EQ(PeekBlockObject(a), nullptr);
}

TEST_F(BlockObjectsTest, ACopiedDocumentRootGetsAnObjectOfItsOwn) {
    IUnknown* original = nullptr;
    ASSERT_EQ(GetBlockObject(doc, IID_IUnknown, reinterpret_cast<void**>(&original)), S_OK);
    // The pointer is kept only for comparing. The object stays alive because doc still holds it.
    original->Release();
    BlockRef* otherStore = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &otherStore, kContainer, kNoId, kNoIndex), 0);
    BlockRef* copy = nullptr;
    ASSERT_EQ(CopyBlock(otherStore, &copy, doc, kNoId, kNoIndex, nullptr), 0);
    // Nobody asked for an object on the copy, so finding one here shows that CopyBlock attached
    // it.
    IUnknown* attached = PeekBlockObject(copy);
    ASSERT_NE(attached, nullptr);
    EXPECT_NE(attached, original);
    EXPECT_EQ(PeekBlockObject(doc), original);
    // Its path leads to the copy, not to the original.
    IVDMAssociation* association = nullptr;
    ASSERT_EQ(attached->QueryInterface(IID_IVDMAssociation, reinterpret_cast<void**>(&association)), S_OK);
    IVDMInternalObject* internal =
        static_cast<CDMAssocUnknown*>(association->OwnerObject())->InternalObject();
    BlockRef* target = nullptr;
    ASSERT_EQ(internal->OpenInternalTarget(&target), S_OK);
    EXPECT_TRUE(SameBlock(target, copy));
    // Two blocks of the same type could be confused, so the store root is checked too: the target
    // was opened in the other store.
    EXPECT_EQ(target->root, otherStore);
    EXPECT_EQ(internal->CloseInternalTarget(), S_OK);
    association->Release();
    // Attached objects go first, then the copied block, then the store root above it.
    EXPECT_EQ(ReleaseBlockObject(copy), 0);
    EXPECT_EQ(ReleaseBlockObject(doc), 0);
    EXPECT_EQ(ReleaseBlock(&copy, nullptr, 0), 0);
    EXPECT_EQ(ReleaseBlock(&otherStore, nullptr, 0), 0);
}

TEST_F(BlockObjectsTest, OnlyContainersWhoseTypeNamesAClassCarryObjects) {
    void* out = reinterpret_cast<void*>(1);
    // The two refusals differ: a is a container without a class and gives E_NOINTERFACE, while the
    // kPlainType block is no container and gives E_INVALIDARG.
    EXPECT_EQ(GetBlockObject(a, IID_IUnknown, &out), E_NOINTERFACE);  // the type names no class
    EXPECT_EQ(out, nullptr);
    BlockRef* bytes = nullptr;
    ASSERT_EQ(CreateBlock(a, &bytes, kPlainType, kNoId, kNoIndex), 0);
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(GetBlockObject(bytes, IID_IUnknown, &out), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(ReleaseBlock(&bytes, nullptr, 0), 0);
    EXPECT_EQ(GetBlockObject(nullptr, IID_IUnknown, &out), E_INVALIDARG);
    // This function reports store error codes, where 0 is success, not HRESULT values.
    EXPECT_EQ(EnsureDocumentObject(nullptr), kErrNullRef);
    // A deeper container gets its object too, with a path from the top.
    IVDMAssociation* association = nullptr;
    ASSERT_EQ(GetBlockObject(c, IID_IVDMAssociation, reinterpret_cast<void**>(&association)), S_OK);
    IVDMInternalObject* internal =
        static_cast<CDMAssocUnknown*>(association->OwnerObject())->InternalObject();
    const WORD* steps = static_cast<CDMInternalObject*>(internal->OwnerObject())->Steps();
    // The same steps that BuildBlockPath gives for c: b has entry id 0 and so appears by type, as
    // 0x4000 | 21 = 0x4015.
    EXPECT_EQ(StepsOf(steps), (std::vector<WORD>{0xC000, 0x4000 | kDocRoot, 3, 0x4000 | kContainer, 5, 0}));
    association->Release();
    EXPECT_EQ(ReleaseBlockObject(c), 0);
}

}  // namespace
