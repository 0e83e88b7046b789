// The class table: lookup by class id across modules, refusal of a second
// class with a taken id, the module limit, and tables far past the period's
// 32,767-byte bound.
#include <gtest/gtest.h>

#include <vector>

#include "core/component/class_table.h"
#include "core/component/com_object.h"

namespace {

struct ITestOne : IUnknown {
    STDMETHOD_(int, One)() PURE;
};
constexpr IID IID_ITestOne = FrameworkGuid(0x7E571010);
constexpr CLSID CLSID_TestOne = FrameworkGuid(0x7E571001);

}  // namespace

class CTestOne : public CVCOMObject, public CVInterface<ITestOne> {
    PLX_FRAMEWORK_CLASS(CTestOne)

public:
    STDMETHODIMP_(int) One() override { return 1; }
};
PLX_DEFINE_CLASS(CTestOne, CVCOMObject, CLSID_TestOne, IID_ITestOne, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CTestOne)
PLX_INTERFACE(0x104, IID_ITestOne, ITestOne)
PLX_INTERFACE_MAP_END()

namespace {

// A module of many classes, each with a map of 40 entries: with 64-bit
// pointers its tables need far more than 32,767 bytes.
constexpr int kBigClasses = 300;
constexpr int kBigEntries = 40;
std::vector<IID> g_bigIids;
std::vector<CLSID> g_bigClsids;
std::vector<ClassInfoRecord> g_bigRecords;
ClassInfoRecord* g_bigHead = nullptr;
LONG g_bigLive = 0;

WORD BigMap(WORD index, InterfaceMapEntry* out) {
    static std::vector<InterfaceMapEntry> entries = [] {
        std::vector<InterfaceMapEntry> e{MapMarker(kEntryOwnStart)};
        for (int i = 0; i < kBigEntries; ++i) e.push_back(MapFixedEntry(0x104, &g_bigIids[i], 0));
        return e;
    }();
    return ReadInterfaceMap(entries.data(), static_cast<WORD>(entries.size()), index, out);
}

void MakeBigModule() {
    for (int i = 0; i < kBigEntries; ++i) g_bigIids.push_back(FrameworkGuid(0x7E580000 + i));
    for (int i = 0; i < kBigClasses; ++i) g_bigClsids.push_back(FrameworkGuid(0x7E590000 + i * 7));
    g_bigRecords.resize(kBigClasses + 1);
    for (int i = 0; i < kBigClasses; ++i) {
        ClassInfoRecord& r = g_bigRecords[i];
        r = {"CBig", sizeof(CTestOne), &g_bigClsids[i], &IID_ITestOne, 0xF01, 0, &CTestOne::Create, BigMap,
             &CVCOMObject::s_classInfo, 0, nullptr, 0, nullptr, 0, nullptr};
        r.next = g_bigHead;
        g_bigHead = &r;
    }
    // A second class with an id already taken: refused, the first kept.
    ClassInfoRecord& dup = g_bigRecords[kBigClasses];
    dup = g_bigRecords[0];
    dup.name = "CBigDuplicate";
    dup.next = nullptr;
    g_bigRecords[0].next = &dup;  // last in the list, so met after the original
}

TEST(ClassTable, FindsClassesOfAllModulesPastTheOldSizeBound) {
    MakeBigModule();
    AddModuleClassList(&g_bigHead, &g_bigLive);
    AddModuleClassList(&g_bigHead, &g_bigLive);  // a list already present is not added again

    size_t bytes = 0;
    for (int i = 0; i < kBigClasses; ++i) {
        ClassInfoRecord* r = FindClassInfoByClsid(g_bigClsids[i]);
        ASSERT_EQ(r, &g_bigRecords[i]) << i;
        ASSERT_NE(r->interfaceTable, nullptr);
        EXPECT_EQ(r->entryCount, kBigEntries + 5);
        bytes += r->entryCount * sizeof(InterfaceMapEntry) + r->hashSize * sizeof(InterfaceHashSlot);
        // Every entry of the table is found through the hash.
        if (i == kBigClasses - 1) {
            for (int k = 0; k < kBigEntries; ++k)
                EXPECT_NE(ProbeInterfaceTable(r->hash, r->hashSize, g_bigIids[k], kLookupQuery), nullptr);
        }
    }
    EXPECT_GT(bytes, 32767u * 10);
    ClassInfoRecord* first = FindClassInfoByClsid(g_bigClsids[0]);
    EXPECT_STREQ(first->name, "CBig");

    // The library's own classes are still there, and creatable.
    ClassInfoRecord* one = nullptr;
    ASSERT_EQ(FindRegisteredClass(&one, CLSID_TestOne), S_OK);
    EXPECT_EQ(one, &CTestOne::s_classInfo);
    EXPECT_EQ(FindRegisteredClass(&one, FrameworkGuid(0x7E57FFFF)), E_NOINTERFACE);
    EXPECT_EQ(one, nullptr);
    ITestOne* object = nullptr;
    ASSERT_EQ(CreateObjectFromClassInfo(&CTestOne::s_classInfo, nullptr, IID_ITestOne,
                                        reinterpret_cast<void**>(&object)),
              S_OK);
    EXPECT_EQ(object->One(), 1);
    EXPECT_EQ(AnyLiveObjects(), 1);
    object->Release();
    EXPECT_EQ(AnyLiveObjects(), 0);
    g_bigLive = 3;  // another module's objects count too
    EXPECT_EQ(AnyLiveObjects(), 1);
    g_bigLive = 0;
}

TEST(ClassTable, KeepsAtMostSixteenModules) {
    static ClassInfoRecord* heads[kMaxClassModules + 1] = {};
    static LONG counters[kMaxClassModules + 1] = {};
    EXPECT_FALSE(ClassTableOverflowed());
    // The library and (maybe) the big module of the test above hold places.
    for (auto& h : heads) AddModuleClassList(&h, &counters[&h - heads]);
    EXPECT_TRUE(ClassTableOverflowed());
    // Searches keep working for the modules that were kept.
    EXPECT_NE(FindClassInfoByClsid(CLSID_TestOne), nullptr);
}

TEST(ClassTable, CreationNeedsARecordWithACreator) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateObjectOfClass(nullptr, nullptr, IID_IUnknown, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateObjectOfClass(&CVCOMObject::s_classInfo, nullptr, IID_IUnknown, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

}  // namespace

// --- creation through the platform's class objects ------------------------------

#include "core/component/class_factory.h"
#include "platform/com/com_init.h"

namespace {

TEST(ClassFactory, FrameworkClassesThroughThePlatformsClassObjects) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(GetRegisteredClassObject(FrameworkGuid(0x7E57FFFF), IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(GetRegisteredClassObject(CLSID_TestOne, IID_ITestOne, &out), E_NOINTERFACE);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(GetRegisteredClassObject(CLSID_TestOne, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(FactoryLockCount(), 1u);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(FactoryLockCount(), 0u);

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_TestOne, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    ITestOne* one = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TestOne, nullptr, CLSCTX_INPROC_SERVER, IID_ITestOne,
                               reinterpret_cast<void**>(&one)),
              S_OK);
    EXPECT_EQ(one->One(), 1);
    one->Release();
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    CoUninitialize();
    // An unbound factory makes nothing.
    IClassFactory* unbound = nullptr;
    ASSERT_EQ(CreateRegisteredObject(CLSID_CClassFactory, nullptr, IID_IClassFactory,
                                     reinterpret_cast<void**>(&unbound)),
              S_OK);
    EXPECT_EQ(unbound->CreateInstance(nullptr, IID_IUnknown, &out), E_NOINTERFACE);
    unbound->Release();
    factory->Release();
    EXPECT_EQ(AnyLiveObjects(), 0);
}

}  // namespace
