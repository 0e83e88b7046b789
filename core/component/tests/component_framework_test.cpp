// The component framework: interface maps, identity through secondary
// interfaces and aggregates, hiding of base entries, the construction guard,
// the pair of counts, the type-info cache and BstrHolder.
#include <gtest/gtest.h>

#include <cstring>

#include "core/component/class_table.h"
#include "core/component/com_pair.h"
#include "core/component/type_info_cache.h"
#include "core/text/bstr_holder.h"

namespace {

struct ITestAlpha : IUnknown {
    STDMETHOD_(int, Alpha)() PURE;
};
// Adds no methods. It exists as a distinct type, so that a class which already has
// CVInterface<ITestAlpha> through its base can carry a second ITestAlpha table at another address.
struct ITestAlpha2 : ITestAlpha {};
struct ITestBeta : IUnknown {
    STDMETHOD_(int, Beta)() PURE;
};
struct ITestGamma : IUnknown {
    STDMETHOD_(int, Gamma)() PURE;
};

constexpr IID IID_ITestAlpha = FrameworkGuid(0x7E570010);
constexpr IID IID_ITestBeta = FrameworkGuid(0x7E570011);
constexpr IID IID_ITestGamma = FrameworkGuid(0x7E570012);
// This id and the next have no interface struct of their own. The maps answer them with the
// ITestAlpha and ITestBeta tables.
constexpr IID IID_ITestHook = FrameworkGuid(0x7E570013);
constexpr IID IID_ITestOnlyChild = FrameworkGuid(0x7E570014);
constexpr CLSID CLSID_TestPlain = FrameworkGuid(0x7E570001);
constexpr CLSID CLSID_TestDerived = FrameworkGuid(0x7E570002);
constexpr CLSID CLSID_TestInner = FrameworkGuid(0x7E570003);
constexpr CLSID CLSID_TestOuter = FrameworkGuid(0x7E570004);
constexpr CLSID CLSID_TestEager = FrameworkGuid(0x7E570005);
constexpr CLSID CLSID_TestBroken = FrameworkGuid(0x7E570006);
constexpr CLSID CLSID_TestPair = FrameworkGuid(0x7E570007);
constexpr CLSID CLSID_TestAutomation = FrameworkGuid(0x7E570008);
// No class here is defined with this id, so looking it up has to fail.
constexpr CLSID CLSID_Missing = FrameworkGuid(0x7E5700FF);

}  // namespace

// A plain class with two secondary interfaces; its constructor takes and
// gives back a reference, which the construction guard must survive.
class CTestPlain : public CVCOMObject, public CVInterface<ITestAlpha>, public CVInterface<ITestBeta> {
    PLX_FRAMEWORK_CLASS(CTestPlain)

public:
    CTestPlain() {
        // The reference goes up and straight down again while the object is still being built. If
        // the count could reach zero at this point, Release would destroy the object inside its
        // own constructor.
        OwnUnknown()->AddRef();
        OwnUnknown()->Release();
    }
    STDMETHODIMP_(int) Alpha() override { return 1; }
    STDMETHODIMP_(int) Beta() override { return 2; }
};
// Three entries follow. The last gives the Beta table under a separate id that an ordinary
// QueryInterface refuses and a lookup with kLookupKindChild finds.
PLX_DEFINE_CLASS(CTestPlain, CVCOMObject, CLSID_TestPlain, IID_ITestAlpha, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CTestPlain)
PLX_INTERFACE(0x104, IID_ITestAlpha, CVInterface<ITestAlpha>)
PLX_INTERFACE(0x104, IID_ITestBeta, CVInterface<ITestBeta>)
PLX_INTERFACE(0x20A, IID_ITestOnlyChild, CVInterface<ITestBeta>)
PLX_INTERFACE_MAP_END()

// Maps ITestAlpha again, at another place: this entry must hide the base's.
class CTestDerived : public CTestPlain, public CVInterface<ITestAlpha2> {
    PLX_FRAMEWORK_CLASS(CTestDerived)

public:
    // Overrides Alpha in both ITestAlpha tables of the object, so a call returns 3 through either
    // one. Tests of the hiding therefore have to compare pointers and not results.
    STDMETHODIMP_(int) Alpha() override { return 3; }
};
// The map has one entry of its own. ITestBeta is not repeated, as the base's entry for it still
// answers.
PLX_DEFINE_CLASS(CTestDerived, CTestPlain, CLSID_TestDerived, IID_ITestAlpha, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CTestDerived)
PLX_INTERFACE(0x104, IID_ITestAlpha, CVInterface<ITestAlpha2>)
PLX_INTERFACE_MAP_END()

// The inner object of the aggregates: Beta for everyone, Gamma only by forwarding.
class CTestInner : public CVCOMObject, public CVInterface<ITestBeta>, public CVInterface<ITestGamma> {
    PLX_FRAMEWORK_CLASS(CTestInner)

public:
    // Differs from the 2 of CTestPlain, so the result tells which class answered.
    STDMETHODIMP_(int) Beta() override { return 20; }
    STDMETHODIMP_(int) Gamma() override { return 30; }
};
// The entry for ITestGamma is not open to a plain QueryInterface, even on the inner object's own
// unknown. The forwarding entry in CTestOuter's map reaches it.
PLX_DEFINE_CLASS(CTestInner, CVCOMObject, CLSID_TestInner, IID_ITestBeta, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CTestInner)
PLX_INTERFACE(0x104, IID_ITestBeta, CVInterface<ITestBeta>)
PLX_INTERFACE(0x404, IID_ITestGamma, CVInterface<ITestGamma>)
PLX_INTERFACE_MAP_END()

// Aggregates the inner object on demand (kinds 7 and 13) and answers one
// interface through its hook (kind 14).
class CTestOuter : public CVCOMObject, public CVInterface<ITestAlpha> {
    PLX_FRAMEWORK_CLASS(CTestOuter)

public:
    STDMETHODIMP_(int) Alpha() override { return 10; }
    // Answers whatever id it is asked for with the ITestAlpha table, so the map alone decides
    // which ids come here. The reference added belongs to the caller.
    STDMETHODIMP QueryUnknownInterface(REFIID iid, uintptr_t parameter, void** out) override {
        hookParameter = parameter;
        ITestAlpha* a = this;
        a->AddRef();
        *out = a;
        return S_OK;
    }
    // The map names this slot by its position in the object, and the framework stores the inner
    // object's unknown here on the first query that needs it. It has to start as null.
    IUnknown* inner_ = nullptr;
    // Keeps what the hook was given, so a test can check that the group's 42 arrived.
    uintptr_t hookParameter = 0;
};
// The two group lines are markers and not entries: they give the class and slot, or the hook
// parameter, to the entries after them. As the fixed entry for IID_ITestHook is dropped, that id
// is answered by the hook.
PLX_DEFINE_CLASS(CTestOuter, CVCOMObject, CLSID_TestOuter, IID_ITestAlpha, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CTestOuter)
PLX_INTERFACE(0x104, IID_ITestAlpha, ITestAlpha)
PLX_AGGREGATE_GROUP(CLSID_TestInner, inner_)
PLX_AGGREGATE(0x107, IID_ITestBeta)
PLX_AGGREGATE(0x10D, IID_ITestGamma)
PLX_INTERFACE(0x104, IID_ITestHook, ITestAlpha)  // not kept: fixed entries belong to own mode
PLX_HOOK_GROUP(42)
PLX_AGGREGATE(0x10E, IID_ITestHook)
PLX_INTERFACE_MAP_END()

// Creates its inner object at once and caches its Beta (kind 8).
class CTestEager : public CVCOMObject {
    PLX_FRAMEWORK_CLASS(CTestEager)

public:
    // Filled during creation, unlike the slot of the same name in CTestOuter, which waits for a
    // query.
    IUnknown* inner_ = nullptr;
    // Holds the inner object's ITestBeta without a counted reference. The inner object passes
    // AddRef on to the outer one, so a counted pointer here would make the object keep itself
    // alive.
    IUnknown* betaCache_ = nullptr;
};
// The class implements no interface beyond the root's. ITestBeta, its primary one, comes wholly
// from the inner object.
PLX_DEFINE_CLASS(CTestEager, CVCOMObject, CLSID_TestEager, IID_ITestBeta, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CTestEager)
PLX_AGGREGATE_GROUP(CLSID_TestInner, inner_)
PLX_AGGREGATE_CACHED(0x108, IID_ITestBeta, betaCache_)
PLX_INTERFACE_MAP_END()

// An eager aggregate of a class nobody registered: creation must fail cleanly.
class CTestBroken : public CVCOMObject {
    PLX_FRAMEWORK_CLASS(CTestBroken)

public:
    // Has the same shape as CTestEager, so the one difference that matters is the inner class id,
    // which cannot be found.
    IUnknown* inner_ = nullptr;
    IUnknown* cache_ = nullptr;
};
PLX_DEFINE_CLASS(CTestBroken, CVCOMObject, CLSID_TestBroken, IID_ITestBeta, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CTestBroken)
PLX_AGGREGATE_GROUP(CLSID_Missing, inner_)
PLX_AGGREGATE_CACHED(0x108, IID_ITestBeta, cache_)
PLX_INTERFACE_MAP_END()

// A pair that records its external-reference events.
class CTestPair : public CVCOMPair, public CVInterface<ITestAlpha> {
    PLX_FRAMEWORK_CLASS(CTestPair)

public:
    STDMETHODIMP_(int) Alpha() override { return 7; }
    // The two overrides count calls and do nothing else, so a test can tell when the external
    // count reached zero and when it rose from zero again.
    void OnLastExternalRelease() override { ++lastReleases; }
    void OnFirstExternalRef() override { ++firstRefs; }
    int lastReleases = 0;
    int firstRefs = 0;
};
PLX_DEFINE_CLASS(CTestPair, CVCOMPair, CLSID_TestPair, IID_ITestAlpha, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CTestPair)
PLX_INTERFACE(0x104, IID_ITestAlpha, ITestAlpha)
PLX_INTERFACE_MAP_END()

namespace {

template <typename T>
T* Query(IUnknown* unknown, REFIID iid) {
    // Starts as a non-null value, so a failing QueryInterface that leaves its out pointer alone is
    // caught by the check below.
    void* out = reinterpret_cast<void*>(1);
    HRESULT hr = unknown->QueryInterface(iid, &out);
    if (FAILED(hr)) {
        EXPECT_EQ(out, nullptr);
        return nullptr;
    }
    // The cast from void* adjusts nothing, so T has to be the interface type that the entry for
    // this id really points at. The reference passes to the caller.
    return static_cast<T*>(out);
}

IUnknown* Create(REFCLSID clsid) {
    IUnknown* u = nullptr;
    // Uses EXPECT because ASSERT cannot return from a function with a result. On failure null
    // comes back, and a caller has to test for it before use.
    EXPECT_EQ(CreateRegisteredObject(clsid, nullptr, IID_IUnknown, reinterpret_cast<void**>(&u)), S_OK);
    return u;
}

TEST(InterfaceMap, TableSizesFollowThePrimeList) {
    struct Case {
        // The sizes fit 1.75 times the count, rounded up to a prime: 4 gives 7, 5 gives 8.75 and
        // goes to 11, 100 gives 175 and goes to 179. For 3000 the product itself, 5250, is used
        // although it is no prime.
        WORD count, size;
    } cases[] = {{1, 7}, {4, 7}, {5, 11}, {8, 17}, {100, 179}, {2215, 3877}, {3000, 5250}};
    for (const Case& c : cases) EXPECT_EQ(PickInterfaceTableSize(c.count), c.size) << c.count;
}

TEST(InterfaceMap, DerivedTablesKeepOwnEntriesBeforeTheBasesAndShareTails) {
    // The records are read after an object was made, when the tables have to be there.
    IUnknown* a = Create(CLSID_TestDerived);
    ASSERT_NE(a, nullptr);
    const ClassInfoRecord* derived = &CTestDerived::s_classInfo;
    const ClassInfoRecord* plain = &CTestPlain::s_classInfo;
    // own 1 + plain 3 + root 4 + terminator
    EXPECT_EQ(derived->entryCount, 9);
    // Its own 3, the root's 4 and the terminator. The root class below has 4 and 1.
    EXPECT_EQ(plain->entryCount, 8);
    EXPECT_EQ(CVCOMObject::s_classInfo.entryCount, 5);
    ASSERT_NE(derived->interfaceTable, nullptr);
    // Entries 0 and 1 carry the same id. The derived class's entry stands first, and the hash has
    // to keep that one for the lookup to prefer it.
    EXPECT_EQ(*derived->interfaceTable[0].iid, IID_ITestAlpha);
    EXPECT_EQ(*derived->interfaceTable[1].iid, IID_ITestAlpha);  // the base's, hidden by the hash
    // Kind 0 ends the table. With nine entries in all, it is at index 8.
    EXPECT_EQ(derived->interfaceTable[8].kind, 0);
    // A second object rebuilds nothing.
    InterfaceMapEntry* table = derived->interfaceTable;
    InterfaceHashSlot* hash = derived->hash;
    IUnknown* b = Create(CLSID_TestDerived);
    EXPECT_EQ(derived->interfaceTable, table);
    EXPECT_EQ(derived->hash, hash);
    b->Release();
    a->Release();
}

TEST(InterfaceMap, MarkersDecideWhichEntriesAreKept) {
    // CTestOuter: the fixed entry after a group marker is dropped; group
    // entries take the marker's inner class and slot.
    EXPECT_EQ(CTestOuter::InterfaceMap(0, nullptr), 5);  // markers not counted
    IUnknown* o = Create(CLSID_TestOuter);
    ASSERT_NE(o, nullptr);
    const ClassInfoRecord* r = &CTestOuter::s_classInfo;
    EXPECT_EQ(EntryKindOf(r->interfaceTable[0]), kEntryInterface);
    EXPECT_EQ(EntryKindOf(r->interfaceTable[1]), kEntryAggregate);
    // In an aggregate entry this field holds the address of the inner class id. In the hook entry
    // below the same field holds the plain number 42.
    EXPECT_EQ(r->interfaceTable[1].innerParameter, reinterpret_cast<uintptr_t>(&CLSID_TestInner));
    EXPECT_EQ(r->interfaceTable[1].innerSlotPosition, PLX_MEMBER_POSITION(CTestOuter, inner_));
    EXPECT_EQ(EntryKindOf(r->interfaceTable[2]), kEntryForward);
    // The hook directly follows the forwarding entry, so the dropped fixed entry left no gap.
    EXPECT_EQ(EntryKindOf(r->interfaceTable[3]), kEntryHook);
    EXPECT_EQ(r->interfaceTable[3].innerParameter, 42u);
    EXPECT_EQ(*r->interfaceTable[4].iid, IID_IUnknown);  // the root's entries follow
    o->Release();
}

TEST(Identity, SecondaryInterfacesAnswerForTheWholeObject) {
    LONG live = LiveObjectCount;
    IUnknown* u = Create(CLSID_TestPlain);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(LiveObjectCount, live + 1);
    ITestBeta* beta = Query<ITestBeta>(u, IID_ITestBeta);
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->Beta(), 2);
    // Through the secondary interface: the same identity, the same count.
    IUnknown* again = Query<IUnknown>(beta, IID_IUnknown);
    EXPECT_EQ(again, u);
    ITestAlpha* alpha = Query<ITestAlpha>(beta, IID_ITestAlpha);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->Alpha(), 1);
    EXPECT_EQ(alpha->AddRef(), 5u);  // creation + beta + again + alpha + this one
    // Released through another interface than the one that was raised, and the shared count goes
    // from 5 to 4.
    EXPECT_EQ(u->Release(), 4u);
    // The framework table, IPersist and the class id.
    IVFrameworkObject* fw = Query<IVFrameworkObject>(alpha, IID_IVFrameworkObject);
    ASSERT_NE(fw, nullptr);
    // The framework table's IUnknown is the object's identity. The downcasts from IUnknown in the
    // tests below depend on this.
    EXPECT_EQ(static_cast<IUnknown*>(fw), u);
    EXPECT_EQ(fw->GetClassInfo(), &CTestPlain::s_classInfo);
    CLSID clsid{};
    EXPECT_EQ(fw->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestPlain);
    // Unknown ids, and ids reachable only through the child link.
    EXPECT_EQ(Query<IUnknown>(u, IID_ITestGamma), nullptr);
    // This id is in the class's map, yet the ordinary lookup has to treat it as unknown.
    EXPECT_EQ(Query<IUnknown>(u, IID_ITestOnlyChild), nullptr);
    void* out = nullptr;
    EXPECT_EQ(fw->InternalQueryInterface(kLookupKindChild, IID_ITestOnlyChild, &out), S_OK);
    // The expected address is worked out from the owning object, as the entry has to lead to its
    // ITestBeta part.
    EXPECT_EQ(out, static_cast<ITestBeta*>(static_cast<CTestPlain*>(fw->OwnerObject())));
    static_cast<IUnknown*>(out)->Release();
    fw->Release();
    alpha->Release();
    again->Release();
    beta->Release();
    // The extra AddRef was balanced by the Release above, so after the four interfaces are given
    // back the creation reference is the last.
    EXPECT_EQ(u->Release(), 0u);
    EXPECT_EQ(LiveObjectCount, live);
}

TEST(Identity, DerivedEntryHidesTheBaseEntryForTheSameInterface) {
    IUnknown* u = Create(CLSID_TestDerived);
    ASSERT_NE(u, nullptr);
    // The cast goes step by step because the class contains several IUnknown bases, and a direct
    // cast from IUnknown would be ambiguous. It is valid because u is the identity pointer, which
    // lies in the framework table.
    CTestDerived* object = static_cast<CTestDerived*>(static_cast<CVCOMObject*>(static_cast<IVFrameworkObject*>(u)));
    ITestAlpha* alpha = Query<ITestAlpha>(u, IID_ITestAlpha);
    // The same object seen through its two ITestAlpha tables. The first is what the derived entry
    // names, the second what the base entry names.
    ITestAlpha* expected = static_cast<ITestAlpha2*>(object);
    ITestAlpha* hidden = static_cast<CVInterface<ITestAlpha>*>(object);
    EXPECT_EQ(alpha, expected);
    EXPECT_NE(alpha, hidden);
    // Base entries with other ids still answer.
    ITestBeta* beta = Query<ITestBeta>(u, IID_ITestBeta);
    EXPECT_EQ(beta, static_cast<ITestBeta*>(object));
    beta->Release();
    alpha->Release();
    u->Release();
}

TEST(Aggregation, InnerInterfacesReportTheOuterIdentityAndCounts) {
    LONG live = LiveObjectCount;
    IUnknown* u = Create(CLSID_TestOuter);
    ASSERT_NE(u, nullptr);
    CTestOuter* outer = static_cast<CTestOuter*>(static_cast<CVCOMObject*>(static_cast<IVFrameworkObject*>(u)));
    EXPECT_EQ(outer->inner_, nullptr);  // created on first need
    ITestBeta* beta = Query<ITestBeta>(u, IID_ITestBeta);
    ASSERT_NE(beta, nullptr);
    EXPECT_NE(outer->inner_, nullptr);
    EXPECT_EQ(beta->Beta(), 20);
    // The outer object and the inner one that the query has just made.
    EXPECT_EQ(LiveObjectCount, live + 2);
    // Through the inner object's interface: the outer identity and count.
    IUnknown* identity = Query<IUnknown>(beta, IID_IUnknown);
    EXPECT_EQ(identity, u);
    identity->Release();
    ITestAlpha* alpha = Query<ITestAlpha>(beta, IID_ITestAlpha);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->Alpha(), 10);
    // Creation, beta and alpha. The reference for beta is counted on the outer object although the
    // inner one implements it.
    EXPECT_EQ(outer->RefCount(), 3);
    alpha->Release();
    // Kind 13: Gamma is reachable only by forwarding to the inner's framework table.
    ITestGamma* gamma = Query<ITestGamma>(u, IID_ITestGamma);
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(gamma->Gamma(), 30);
    // Asked directly, the inner object refuses Gamma, so the pointer above can only have come by
    // the forwarding entry.
    EXPECT_EQ(Query<ITestGamma>(outer->inner_, IID_ITestGamma), nullptr);
    IUnknown* fromGamma = Query<IUnknown>(gamma, IID_IUnknown);
    EXPECT_EQ(fromGamma, u);
    fromGamma->Release();
    gamma->Release();
    // Kind 14: the hook with the group's parameter.
    ITestAlpha* hooked = Query<ITestAlpha>(u, IID_ITestHook);
    // The id asked for was IID_ITestHook, but the hook hands out the object's own ITestAlpha.
    EXPECT_EQ(hooked, static_cast<ITestAlpha*>(outer));
    EXPECT_EQ(outer->hookParameter, 42u);
    hooked->Release();
    beta->Release();
    EXPECT_EQ(u->Release(), 0u);
    EXPECT_EQ(LiveObjectCount, live);  // the inner object went with the outer
}

TEST(Aggregation, EagerAggregatesAreMadeAtCreationAndCached) {
    LONG live = LiveObjectCount;
    IUnknown* u = Create(CLSID_TestEager);
    ASSERT_NE(u, nullptr);
    CTestEager* eager = static_cast<CTestEager*>(static_cast<CVCOMObject*>(static_cast<IVFrameworkObject*>(u)));
    // Checked before any query, so the inner object can only have come from the creation.
    EXPECT_NE(eager->inner_, nullptr);
    ASSERT_NE(eager->betaCache_, nullptr);
    EXPECT_EQ(eager->RefCount(), 1);  // the cache holds no reference on the outer object
    ITestBeta* beta = Query<ITestBeta>(u, IID_ITestBeta);
    // The query returns the cached pointer itself, and its reference is counted on the outer
    // object.
    EXPECT_EQ(static_cast<IUnknown*>(beta), eager->betaCache_);
    EXPECT_EQ(eager->RefCount(), 2);
    beta->Release();
    EXPECT_EQ(u->Release(), 0u);
    EXPECT_EQ(LiveObjectCount, live);
}

TEST(Aggregation, CreationRulesWithAnOuterUnknown) {
    LONG live = LiveObjectCount;
    IUnknown* outer = Create(CLSID_TestPlain);
    void* out = reinterpret_cast<void*>(1);
    // With an outer unknown only IUnknown may be asked.
    EXPECT_EQ(CreateRegisteredObject(CLSID_TestInner, outer, IID_ITestBeta, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // The refused creation left nothing behind: outer is still the one object added.
    EXPECT_EQ(LiveObjectCount, live + 1);
    IUnknown* inner = nullptr;
    ASSERT_EQ(CreateRegisteredObject(CLSID_TestInner, outer, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
    // The inner object's own unknown does the lookup, but the reference on beta is counted on
    // outer.
    ITestBeta* beta = Query<ITestBeta>(inner, IID_ITestBeta);  // the inner's own unknown answers
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(Query<IUnknown>(beta, IID_IUnknown), outer);  // ...but its interfaces delegate
    // Gives back the reference taken by the identity query in the line above, not the creation
    // reference.
    outer->Release();
    beta->Release();
    // Goes after beta and before outer. The inner object's interfaces pass their counting on to
    // outer, so outer has to be the last to go.
    EXPECT_EQ(inner->Release(), 0u);
    EXPECT_EQ(outer->Release(), 0u);
    // Unknown classes, failing eager aggregates.
    EXPECT_EQ(CreateRegisteredObject(CLSID_Missing, nullptr, IID_IUnknown, &out), E_NOINTERFACE);
    // The class is registered but its eager inner object cannot be made. The caller gets the same
    // E_NOINTERFACE as for an unknown class, and the half-built object is gone by the live count
    // below.
    EXPECT_EQ(CreateRegisteredObject(CLSID_TestBroken, nullptr, IID_IUnknown, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(LiveObjectCount, live);
    // The primary interface of a class, without outer unknown.
    ITestAlpha* primary = static_cast<ITestAlpha*>(CTestPlain::CreatePrimary());
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->Alpha(), 1);
    EXPECT_EQ(primary->Release(), 0u);
}

TEST(Pair, InternalAgainstExternalRelease) {
    LONG live = LiveObjectCount;
    IUnknown* u = Create(CLSID_TestPair);
    ASSERT_NE(u, nullptr);
    CTestPair* pair = static_cast<CTestPair*>(static_cast<CVCOMObject*>(static_cast<IVFrameworkObject*>(u)));
    EXPECT_EQ(pair->ExternalCount(), 1);  // the creation reference is external
    // Internal references have a count of their own: this starts at 1 although an external
    // reference exists.
    EXPECT_EQ(pair->AddInternalRef(), 1);
    EXPECT_EQ(pair->AddInternalRef(), 2);
    ITestAlpha* alpha = Query<ITestAlpha>(u, IID_ITestAlpha);
    EXPECT_EQ(pair->ExternalCount(), 2);
    // Neither the creation nor the rise from 1 to 2 counts as a first external reference.
    EXPECT_EQ(pair->firstRefs, 0);
    EXPECT_EQ(alpha->Release(), 1u);
    // The last external reference goes while internal ones remain.
    EXPECT_EQ(u->Release(), 0u);
    EXPECT_EQ(pair->lastReleases, 1);
    EXPECT_EQ(LiveObjectCount, live + 1);
    // A new external reference is the first again.
    EXPECT_EQ(u->AddRef(), 1u);
    EXPECT_EQ(pair->firstRefs, 1);
    EXPECT_EQ(u->Release(), 0u);
    EXPECT_EQ(pair->lastReleases, 2);
    EXPECT_EQ(pair->ReleaseInternalRef(), 1);
    EXPECT_EQ(LiveObjectCount, live + 1);
    // The external count is already 0, so giving up the last internal reference destroys the
    // object. The pair must not be touched after this.
    EXPECT_EQ(pair->ReleaseInternalRef(), 0);
    EXPECT_EQ(LiveObjectCount, live);
}

// --- the type-info cache -------------------------------------------------------

HRESULT GetName(void*, VARIANT*, UINT, VARIANT*, EXCEPINFO*) { return S_OK; }
const MemberEntry kMembers[] = {{"Name", 1, INVOKE_PROPERTYGET, nullptr, 0, VT_BSTR, GetName}};
// Describes ITestAlpha with its single property. The type information that the cache loads is
// built from this table.
const InterfaceTable kTable = {&IID_ITestAlpha, "ITestAlpha", kMembers, 1, 1, 0};

}  // namespace

class CTestAutomation : public CVCOMObject {
    PLX_FRAMEWORK_CLASS(CTestAutomation)

public:
    // Stands in the place where the cache asks an object for its type information. It counts the
    // loads, so a test can tell a cached answer from a new one, and stores info alone: the locale
    // in the cache is set by the caller.
    STDMETHODIMP LoadTypeInfoForLocale(const GUID* key, LCID locale, TypeInfoCache* cache) override {
        ++loads;
        lastKey = key;
        // Leaves before info is written, so a null found there after a failure was put there by
        // the cache code.
        if (failLoads) return TYPE_E_LIBNOTREGISTERED;
        return CreateTypeInfoFromTable(&kTable, locale, &cache->info);
    }
    int loads = 0;
    bool failLoads = false;
    const GUID* lastKey = nullptr;
};
PLX_DEFINE_CLASS(CTestAutomation, CVCOMObject, CLSID_TestAutomation, IID_ITestAlpha, kClassKindGeneral, 0)
PLX_EMPTY_INTERFACE_MAP(CTestAutomation)

namespace {

TEST(TypeInfoCache, LoadsOncePerLocaleAndReleasesTheOldOne) {
    IUnknown* u = Create(CLSID_TestAutomation);
    ASSERT_NE(u, nullptr);
    CTestAutomation* object =
        static_cast<CTestAutomation*>(static_cast<CVCOMObject*>(static_cast<IVFrameworkObject*>(u)));
    // Starts empty, so the first request has to load.
    TypeInfoCache cache{nullptr, 0};
    const GUID key = FrameworkGuid(0x7E5700AA);

    ITypeInfo* first = nullptr;
    ASSERT_EQ(GetCachedTypeInfo(object, &key, &cache, 0, 1033, &first), S_OK);
    ITypeInfo* second = nullptr;
    ASSERT_EQ(GetCachedTypeInfo(object, &key, &cache, 0, 1033, &second), S_OK);
    // The same pointer, with one load in all. Each request still hands out its own reference.
    EXPECT_EQ(first, second);
    EXPECT_EQ(object->loads, 1);
    // The key's address is passed through as it is, not a copy of the key.
    EXPECT_EQ(object->lastKey, &key);
    second->Release();
    // PrepareTypeInfo uses the same cache, so an unchanged locale loads nothing here either.
    EXPECT_EQ(PrepareTypeInfo(object, &key, GUID_NULL, 1033, &cache), S_OK);
    EXPECT_EQ(object->loads, 1);

    // Another locale: the old interface is released by the cache (ours is
    // then the last reference) and a new one loaded.
    ITypeInfo* german = nullptr;
    ASSERT_EQ(GetCachedTypeInfo(object, &key, &cache, 0, 1031, &german), S_OK);
    EXPECT_EQ(object->loads, 2);
    EXPECT_NE(german, first);
    EXPECT_EQ(cache.locale, 1031u);
    EXPECT_EQ(first->Release(), 0u);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(german->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->lcid, 1031u);
    german->ReleaseTypeAttr(attr);
    // Gives up the test's reference. The cache keeps its own, which the failures below start from.
    german->Release();

    // Failures: out is null every time.
    ITypeInfo* out = reinterpret_cast<ITypeInfo*>(1);
    // The class has one type description, so index 0 is the one valid index.
    EXPECT_EQ(GetCachedTypeInfo(object, &key, &cache, 1, 1031, &out), DISP_E_BADINDEX);
    EXPECT_EQ(out, nullptr);
    // The reserved interface id has to be GUID_NULL. Another value is refused before the cache
    // matters.
    EXPECT_EQ(PrepareTypeInfo(object, &key, IID_ITestAlpha, 1031, &cache), DISP_E_UNKNOWNINTERFACE);
    object->failLoads = true;
    out = reinterpret_cast<ITypeInfo*>(1);
    // Asks for a locale not yet in the cache. With 1031 the cached interface would answer and the
    // failing load would never be reached.
    EXPECT_EQ(GetCachedTypeInfo(object, &key, &cache, 0, 1036, &out), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(out, nullptr);
    // The interface for 1031 was dropped before the new load was tried, so a failure leaves the
    // cache empty and not with the wrong language.
    EXPECT_EQ(cache.info, nullptr);
    // The same load failure is reported differently here: GetCachedTypeInfo passes the loader's
    // code on, PrepareTypeInfo turns it into DISP_E_EXCEPTION.
    EXPECT_EQ(PrepareTypeInfo(object, &key, GUID_NULL, 1036, &cache), DISP_E_EXCEPTION);
    ClearTypeInfoCache(&cache);
    // The root class has no type information.
    EXPECT_EQ(object->CVCOMObject::LoadTypeInfoForLocale(&key, 1033, &cache),
              DISP_E_UNKNOWNINTERFACE);
    u->Release();
}

// --- BstrHolder ----------------------------------------------------------------------

TEST(BstrHolder, HoldsCopiesAndConverts) {
    BstrHolder empty;
    EXPECT_EQ(GetBstrHolderText(&empty), nullptr);
    EXPECT_EQ(CopyBstrHolderOut(&empty), nullptr);
    // Filled beforehand, so the copy from an empty holder has to write an empty string and not
    // just return.
    char buffer[8] = "junk";
    CopyBstrHolderToAnsi(&empty, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");

    BstrHolder name("Sheet.1");
    ASSERT_NE(GetBstrHolderText(&name), nullptr);
    EXPECT_EQ(SysStringLen(GetBstrHolderText(&name)), 7u);
    // The size includes the terminating zero: 6 leaves room for five characters, so "Sheet.1"
    // becomes "Sheet".
    CopyBstrHolderToAnsi(&name, buffer, 6);  // cut to the buffer
    EXPECT_STREQ(buffer, "Sheet");

    // The zero in the middle shows that copies go by the stored length. A copy that stopped at the
    // first zero would have length 1 and not 3.
    const OLECHAR withNul[] = {u'a', 0, u'b'};
    BSTR source = SysAllocStringLen(withNul, 3);
    ASSERT_EQ(AssignBstr(&name, source), S_OK);
    EXPECT_NE(GetBstrHolderText(&name), source);  // a copy
    EXPECT_EQ(SysStringLen(GetBstrHolderText(&name)), 3u);
    EXPECT_EQ(std::memcmp(GetBstrHolderText(&name), withNul, sizeof withNul), 0);
    // The holder has its own copy, so the source may go while the name is still in use.
    SysFreeString(source);
    // The new text is the holder's present string, so it has to be copied before the old one is
    // freed.
    ASSERT_EQ(AssignBstr(&name, GetBstrHolderText(&name)), S_OK);  // its own text
    EXPECT_EQ(SysStringLen(GetBstrHolderText(&name)), 3u);

    ASSERT_EQ(AssignBstrFromAnsi(&name, "Page-2"), S_OK);
    BSTR out = CopyBstrHolderOut(&name);
    ASSERT_NE(out, nullptr);
    // The caller gets a separate string and has to free it. The holder's text stays as it was.
    EXPECT_NE(out, GetBstrHolderText(&name));
    EXPECT_EQ(SysStringLen(out), 6u);
    SysFreeString(out);
    ClearBstrHolder(&name);
    EXPECT_EQ(GetBstrHolderText(&name), nullptr);
}

}  // namespace
