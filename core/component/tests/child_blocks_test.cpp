// The child and collection blocks: their bytes, a save and load that keeps
// ids, loading after what is there, and damaged streams refused without a
// read past their end.
#include <gtest/gtest.h>

#include "core/component/tests/test_family.h"

namespace {

struct Bytes {
    Bytes& U16(WORD v) {
        b.push_back(static_cast<BYTE>(v));
        b.push_back(static_cast<BYTE>(v >> 8));
        return *this;
    }
    Bytes& U32(DWORD v) { return U16(static_cast<WORD>(v)).U16(static_cast<WORD>(v >> 16)); }
    Bytes& Clsid(REFCLSID c) {
        U32(c.Data1).U16(c.Data2).U16(c.Data3);
        b.insert(b.end(), c.Data4, c.Data4 + 8);
        return *this;
    }
    // A child block of one child of the class in the slot.
    Bytes& OneChild(DWORD slot, REFCLSID c) { return U32(1).U32(slot).Clsid(c); }
    // A collection block's head: count elements in one run of the class.
    Bytes& Run(DWORD count, REFCLSID c) { return U32(count).U32(count).Clsid(c); }
    std::vector<BYTE> b;
};

HRESULT LoadInto(CVCOMObject* object, const std::vector<BYTE>& bytes) {
    IStream* s = StreamOf(bytes);
    auto* persist = QueryAs<IPersistStream>(object, IID_IPersistStream);
    HRESULT hr = persist->Load(s);
    persist->Release();
    s->Release();
    return hr;
}

std::vector<BYTE> SaveOf(CVCOMObject* object) {
    IStream* s = StreamOf({});
    auto* persist = QueryAs<IPersistStream>(object, IID_IPersistStream);
    EXPECT_EQ(persist->Save(s, TRUE), S_OK);
    persist->Release();
    std::vector<BYTE> bytes = BytesOf(s);
    s->Release();
    return bytes;
}

// A parent with its collection in slot 0 holding the values under the ids.
CVSimpleParent* TreeOf(const std::vector<std::pair<DWORD, WORD>>& elements) {
    CVSimpleParent* root = NewTestObject<CVSimpleParent>(CLSID_CVSimpleParent);
    CTestItems* items = NewTestObject<CTestItems>(CLSID_TestItems);
    auto* pc = QueryAs<IVParentCollection>(items, IID_IVParentCollection);
    for (auto [id, value] : elements) {
        CTestElement* e = NewElement(value);
        pc->AddAtID(static_cast<LONG>(id), e->OwnUnknown());
        ReleaseObject(e);
    }
    pc->Release();
    root->SetChild(0, items->OwnUnknown());
    ReleaseObject(items);
    return root;
}

TEST(ChildBlocks, TheBytesOfAParentAndItsCollection) {
    LONG live = LiveObjectCount;
    CVSimpleParent* root = TreeOf({{7, 0x1234}, {2, 0x0005}});
    std::vector<BYTE> want = Bytes()
                                 .OneChild(0, CLSID_TestItems)
                                 .Run(2, CLSID_TestElement)
                                 .U32(7)
                                 .U16(0x1234)
                                 .U32(2)
                                 .U16(0x0005)
                                 .b;
    EXPECT_EQ(SaveOf(root), want);
    // An empty parent writes a count of 0.
    CVSimpleParent* empty = NewTestObject<CVSimpleParent>(CLSID_CVSimpleParent);
    EXPECT_EQ(SaveOf(empty), Bytes().U32(0).b);
    ReleaseObject(empty);
    // Loaded again, the ids and the order are kept and the bytes repeat.
    CVSimpleParent* copy = NewTestObject<CVSimpleParent>(CLSID_CVSimpleParent);
    ASSERT_EQ(LoadInto(copy, want), S_OK);
    EXPECT_EQ(SaveOf(copy), want);
    IVParentCollection* pc = nullptr;
    ASSERT_EQ(copy->GetChild(0, IID_IVParentCollection, reinterpret_cast<void**>(&pc)), S_OK);
    IUnknown* u = nullptr;
    ASSERT_EQ(pc->ItemAtID(7, IID_IUnknown, reinterpret_cast<void**>(&u)), S_OK);
    EXPECT_EQ(ValueOf(u), 0x1234);
    u->Release();
    pc->Release();
    ReleaseObject(copy);
    ReleaseObject(root);
    EXPECT_EQ(LiveObjectCount, live);
}

TEST(ChildBlocks, ALoadedCollectionAppendsAfterItsElements) {
    CTestItems* items = NewTestObject<CTestItems>(CLSID_TestItems);
    auto* pc = QueryAs<IVParentCollection>(items, IID_IVParentCollection);
    CTestElement* e = NewElement(1);
    pc->Add(e->OwnUnknown());
    ReleaseObject(e);
    ASSERT_EQ(LoadInto(items, Bytes().Run(2, CLSID_TestElement).U32(4).U16(2).U32(3).U16(3).b), S_OK);
    EXPECT_EQ(pc->Count(), 3);
    LONG position = -1;
    EXPECT_EQ(pc->PositionOf(3, &position), S_OK);
    EXPECT_EQ(position, 2);
    pc->Release();
    ReleaseObject(items);
}

struct DamagedCase {
    const char* what;
    bool intoParent;  // a child block, else a collection block
    std::vector<BYTE> bytes;
    HRESULT want;
};

TEST(ChildBlocks, DamagedStreamsAreRefused) {
    const CLSID unknown = FrameworkGuid(0x7E5730FF);
    const DamagedCase cases[] = {
        {"element cut short", false, Bytes().Run(1, CLSID_TestElement).U32(0).b, STG_E_DOCFILECORRUPT},
        {"id cut short", false, Bytes().Run(1, CLSID_TestElement).U16(0).b, STG_E_DOCFILECORRUPT},
        {"count beyond the bytes", false, Bytes().Run(0x40000000, CLSID_TestElement).U32(0).U16(1).b,
         STG_E_DOCFILECORRUPT},
        {"empty run", false, Bytes().U32(1).U32(0).Clsid(CLSID_TestElement).U32(0).U16(1).b, STG_E_DOCFILECORRUPT},
        {"run past the count", false, Bytes().U32(1).U32(2).Clsid(CLSID_TestElement).U32(0).U16(1).U32(1).U16(1).b,
         STG_E_DOCFILECORRUPT},
        {"id of 65,536", false, Bytes().Run(1, CLSID_TestElement).U32(65536).U16(1).b, STG_E_DOCFILECORRUPT},
        {"id twice", false, Bytes().Run(2, CLSID_TestElement).U32(3).U16(1).U32(3).U16(1).b, STG_E_DOCFILECORRUPT},
        {"unknown class", false, Bytes().Run(1, unknown).U32(0).U16(1).b, E_NOINTERFACE},
        {"six slots", true, Bytes().U32(6).b, STG_E_DOCFILECORRUPT},
        {"slot 5", true, Bytes().OneChild(5, CLSID_TestElement).U16(1).b, STG_E_DOCFILECORRUPT},
        {"child cut short", true, Bytes().OneChild(0, CLSID_TestElement).b, STG_E_DOCFILECORRUPT},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        LONG live = LiveObjectCount;
        CVCOMObject* target = c.intoParent ? static_cast<CVCOMObject*>(NewTestObject<CVSimpleParent>(CLSID_CVSimpleParent))
                                           : NewTestObject<CTestItems>(CLSID_TestItems);
        EXPECT_EQ(LoadInto(target, c.bytes), c.want);
        ReleaseObject(target);
        EXPECT_EQ(LiveObjectCount, live);
    }
}

TEST(ChildBlocks, NestingPast32BlocksIsRefused) {
    // Each level is a parent holding a parent in slot 0.
    auto nested = [](int levels) {
        Bytes b;
        for (int i = 1; i < levels; ++i) b.OneChild(0, CLSID_CVSimpleParent);
        return b.U32(0).b;
    };
    CVSimpleParent* p = NewTestObject<CVSimpleParent>(CLSID_CVSimpleParent);
    EXPECT_EQ(LoadInto(p, nested(33)), STG_E_DOCFILECORRUPT);
    // At 32 the blocks are read; a parent is then no child and is refused as one.
    EXPECT_EQ(LoadInto(p, nested(32)), E_INVALIDARG);
    ReleaseObject(p);
}

}  // namespace
