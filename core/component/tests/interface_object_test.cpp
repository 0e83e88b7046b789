#include "core/component/interface_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/com/persist.h"

// The test's interface has external linkage: in an unnamed namespace the
// optimiser sees every class derived from it, finds none that overrides its
// methods and calls them as pure, though its objects' tables are built by hand.
namespace interface_object_test {
struct ITestThing : IUnknown {
    STDMETHOD_(DWORD, Value)() PURE;
    STDMETHOD_(void, SetValue)(DWORD v) PURE;

protected:
    ~ITestThing() = default;
};

}  // namespace interface_object_test
using interface_object_test::ITestThing;

namespace {

constexpr IID IID_ITestThing = {0x00021AF0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_ITestSecond = {0x00021AF1, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_ITestInner = {0x00021AF2, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_TestThing = {0x00021AF3, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_TestInner = {0x00021AF4, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The thing's own fields, then a second interface with no data of its own.
struct ThingFields {
    DWORD value;
    IUnknown* inner;  // the aggregate's slot
    DWORD Value() { return value; }
    void SetValue(DWORD v) { value = v; }
};
constexpr uintptr_t kSecondOffset = kObjectFieldsOffset + sizeof(ThingFields);
constexpr uintptr_t kThingSize = kSecondOffset + sizeof(void*);
constexpr uintptr_t kInnerSlot = kObjectFieldsOffset + offsetof(ThingFields, inner);

// An own IPersist in the nested list, answering another class.
HRESULT OwnGetClassID(void*, CLSID* out) {
    *out = CLSID_TestInner;
    return S_OK;
}

extern const InterfaceVtable<5> kThingTable;
const InterfaceVtable<5> kThingTable = {
    {&kThingTable.link, static_cast<intptr_t>(kHeaderOffset), sizeof(void*), &IID_ITestThing, 5 * sizeof(void*),
     kThingSize},
    &kThingTable.record,
    PrefixOf<ITestThing>(),
    {ForwardSlot(0), ForwardSlot(1), ForwardSlot(2), SlotOf<&ThingFields::Value>(), SlotOf<&ThingFields::SetValue>()}};

extern const InterfaceVtable<4> kSecondTable;
const InterfaceVtable<4> kSecondTable = {
    {&kSecondTable.link, static_cast<intptr_t>(kHeaderOffset) - static_cast<intptr_t>(kSecondOffset), sizeof(void*),
     &IID_IPersist, 4 * sizeof(void*), kThingSize},
    &kSecondTable.record,
    PrefixOf<IPersist>(),
    {ForwardSlot(0), ForwardSlot(1), ForwardSlot(2), reinterpret_cast<const void*>(&OwnGetClassID)}};

// The aggregated inner object: one interface, nothing else.
constexpr uintptr_t kInnerSize = kObjectFieldsOffset;
extern const InterfaceVtable<3> kInnerTable;
const InterfaceVtable<3> kInnerTable = {
    {&kInnerTable.link, static_cast<intptr_t>(kHeaderOffset), sizeof(void*), &IID_ITestInner, 3 * sizeof(void*),
     kInnerSize},
    &kInnerTable.record,
    PrefixOf<IUnknown>(),
    {ForwardSlot(0), ForwardSlot(1), ForwardSlot(2)}};
const InterfaceRecord* const kInnerNested[] = {&kInnerTable.record, nullptr};

int g_innerHooks = 0;
void InnerHook(void*) { ++g_innerHooks; }

extern const InterfaceClass kInnerClass;
const InterfaceClass kInnerClass = {
    {{&kInnerClass.link, 0, sizeof(ObjectHeader), &IID_IUnknown, 3 * sizeof(void*), kInnerSize}, &CLSID_TestInner,
     kInnerNested, nullptr, &InnerHook, kHeaderOffset, kObjectOnTaskAllocator, kObjectAllocated},
    &kInnerClass.descriptor,
    PrefixOf<IUnknown>(),
    {OwnUnknownSlot(0), OwnUnknownSlot(1), OwnUnknownSlot(2)}};

const IID* const kInnerIds[] = {&IID_ITestInner, nullptr};
const AggregateRecord kThingAggregates[] = {{kInnerSlot, 0, &kInnerClass.descriptor, nullptr, kInnerIds},
                                            {0, 0, nullptr, nullptr, nullptr}};

struct HookSeen {
    intptr_t count;
    DWORD value;
};
std::vector<HookSeen> g_thingHooks;
void ThingHook(void* start) {
    auto* header = reinterpret_cast<ObjectHeader*>(static_cast<BYTE*>(start) + kHeaderOffset);
    g_thingHooks.push_back({header->count, static_cast<ThingFields*>(ObjectFields(start))->value});
}

const InterfaceRecord* const kThingNested[] = {&kThingTable.record, &kSecondTable.record, nullptr};

extern const InterfaceClass kThingClass;
const InterfaceClass kThingClass = {
    {{&kThingClass.link, 0, sizeof(ObjectHeader), &IID_IUnknown, 3 * sizeof(void*), kThingSize}, &CLSID_TestThing,
     kThingNested, kThingAggregates, &ThingHook, kHeaderOffset, kObjectOnProgramHeap, kObjectAllocated},
    &kThingClass.descriptor,
    PrefixOf<IUnknown>(),
    {OwnUnknownSlot(0), OwnUnknownSlot(1), OwnUnknownSlot(2)}};

// The thing's class in another storage mode or with other aggregates: the
// object finds its class through the own vtable, so each variant has its own.
std::unique_ptr<InterfaceClass> ThingClassWith(uintptr_t mode, uintptr_t kind, const AggregateRecord* aggregates) {
    auto c = std::make_unique<InterfaceClass>(kThingClass);
    c->descriptor.own.vtableBlock = &c->link;
    c->link = &c->descriptor;
    c->descriptor.storageMode = mode;
    c->descriptor.allocationKind = kind;
    c->descriptor.aggregates = aggregates;
    return c;
}

// A plain object of the program that is not built by the mechanism.
struct PlainUnknown final : IUnknown {
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        *out = iid == IID_IUnknown ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    ULONG refs = 1;
};

class InterfaceObjects : public ::testing::Test {
protected:
    void SetUp() override {
        g_thingHooks.clear();
        g_innerHooks = 0;
        ASSERT_EQ(HasLiveObjects(), 0);
    }
    void TearDown() override { EXPECT_EQ(HasLiveObjects(), 0); }

    ITestThing* MakeThing() {
        void* start = nullptr;
        void* itf = nullptr;
        EXPECT_EQ(CreateInterfaceObject(&kThingClass.descriptor, nullptr, nullptr, IID_ITestThing, &start, &itf), 0);
        EXPECT_EQ(itf, start);  // the main interface opens the object
        return static_cast<ITestThing*>(itf);
    }
};

TEST_F(InterfaceObjects, EveryInterfaceLeadsToItsRecordHeaderAndDescriptor) {
    ITestThing* thing = MakeThing();
    ObjectHeader* header = HeaderOfInterface(thing);
    EXPECT_EQ(reinterpret_cast<BYTE*>(header), reinterpret_cast<BYTE*>(thing) + kHeaderOffset);
    EXPECT_EQ(RecordOfInterface(thing), &kThingTable.record);
    EXPECT_EQ(DescriptorOfHeader(header), &kThingClass.descriptor);
    EXPECT_EQ(header->count, 1);
    EXPECT_EQ(header->controlling, reinterpret_cast<IUnknown*>(header));

    thing->SetValue(41);
    EXPECT_EQ(thing->Value(), 41u);

    IUnknown* own = nullptr;
    ASSERT_EQ(thing->QueryInterface(IID_IOwnObject, reinterpret_cast<void**>(&own)), S_OK);
    EXPECT_EQ(HeaderOfInterface(own), header);
    EXPECT_EQ(header->count, 2);  // nested parts count on the object
    own->Release();
    EXPECT_EQ(thing->Release(), 0u);
}

TEST_F(InterfaceObjects, QueryOrderOwnPersistBeatsTheBuiltInAndUnknownIdsFail) {
    ITestThing* thing = MakeThing();
    IPersist* persist = nullptr;
    ASSERT_EQ(thing->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)), S_OK);
    CLSID id{};
    persist->GetClassID(&id);
    EXPECT_EQ(id, CLSID_TestInner);  // the nested one, not the built-in
    EXPECT_EQ(reinterpret_cast<BYTE*>(persist), reinterpret_cast<BYTE*>(thing) + kSecondOffset);
    persist->Release();

    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(thing->QueryInterface(IID_ITestSecond, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    thing->Release();

    // A class without its own answers the built-in one with its class id.
    IPersist* builtIn = nullptr;
    ASSERT_EQ(CreateInterfaceObject(&kInnerClass.descriptor, nullptr, nullptr, IID_IPersist, nullptr,
                                    reinterpret_cast<void**>(&builtIn)),
              0);
    builtIn->GetClassID(&id);
    EXPECT_EQ(id, CLSID_TestInner);
    EXPECT_EQ(RecordOfInterface(builtIn)->distance, -static_cast<intptr_t>(offsetof(ObjectHeader, persistVtable)));
    builtIn->Release();
}

TEST_F(InterfaceObjects, AggregateIsMadeOnceOnFirstQueryAndAnswersForTheOuter) {
    ITestThing* thing = MakeThing();
    auto* fields = static_cast<ThingFields*>(ObjectFields(thing));
    EXPECT_EQ(fields->inner, nullptr);

    IUnknown* first = nullptr;
    ASSERT_EQ(thing->QueryInterface(IID_ITestInner, reinterpret_cast<void**>(&first)), S_OK);
    IUnknown* made = fields->inner;
    ASSERT_NE(made, nullptr);
    IUnknown* second = nullptr;
    ASSERT_EQ(thing->QueryInterface(IID_ITestInner, reinterpret_cast<void**>(&second)), S_OK);
    EXPECT_EQ(second, first);
    EXPECT_EQ(fields->inner, made);  // reused

    // The inner interface's IUnknown is the outer object's; the inner
    // header answers itself.
    IUnknown* unknown = nullptr;
    ASSERT_EQ(first->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown, reinterpret_cast<IUnknown*>(HeaderOfInterface(thing)));
    unknown->Release();
    IUnknown* innerSelf = nullptr;
    ASSERT_EQ(made->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&innerSelf)), S_OK);
    EXPECT_EQ(innerSelf, made);
    innerSelf->Release();

    // References through the inner interface keep the outer alive.
    thing->Release();
    EXPECT_TRUE(g_thingHooks.empty());
    first->Release();
    EXPECT_EQ(g_innerHooks, 0);
    second->Release();  // the last: the outer frees the aggregate with itself
    EXPECT_EQ(g_thingHooks.size(), 1u);
    EXPECT_EQ(g_innerHooks, 1);
}

TEST_F(InterfaceObjects, OnlyTheMechanismsObjectsAnswerIOwnObject) {
    PlainUnknown plain;
    void* out = nullptr;
    EXPECT_EQ(plain.QueryInterface(IID_IOwnObject, &out), E_NOINTERFACE);
    ITestThing* thing = MakeThing();
    ASSERT_EQ(thing->QueryInterface(IID_IOwnObject, &out), S_OK);
    static_cast<IUnknown*>(out)->Release();
    thing->Release();
}

TEST_F(InterfaceObjects, CallerMemoryRunsTheHookAndStays) {
    const auto c = ThingClassWith(kObjectInCallerMemory, 0, kThingAggregates);
    std::vector<BYTE> memory(kThingSize, 0xCC);
    void* start = nullptr;
    ITestThing* thing = nullptr;
    ASSERT_EQ(CreateInterfaceObject(&c->descriptor, memory.data(), nullptr, IID_ITestThing, &start,
                                    reinterpret_cast<void**>(&thing)),
              0);
    EXPECT_EQ(start, memory.data());
    EXPECT_EQ(static_cast<ThingFields*>(ObjectFields(thing))->value, 0u);  // cleared
    thing->SetValue(7);
    thing->AddRef();
    thing->Release();
    EXPECT_TRUE(g_thingHooks.empty());
    EXPECT_EQ(thing->Release(), 0u);
    ASSERT_EQ(g_thingHooks.size(), 1u);
    EXPECT_EQ(g_thingHooks[0].count, 1);  // still 1 during the hook
    EXPECT_EQ(g_thingHooks[0].value, 7u);
    EXPECT_EQ(static_cast<ThingFields*>(ObjectFields(start))->value, 7u);  // the memory is the caller's
}

TEST_F(InterfaceObjects, ConstructionFailuresLeaveNothing) {
    struct Case {
        uintptr_t mode, kind;
        REFIID iid;
        ErrorCode code;
    };
    const Case cases[] = {
        {0x30, kObjectOnProgramHeap, IID_ITestThing, 0xFFFF},
        {kObjectAllocated, 3, IID_ITestThing, 0xFFFF},
        {kObjectInCallerMemory, 0, IID_ITestThing, 0xFFFF},  // no memory given
        {kObjectAllocated, kObjectOnTaskAllocator, IID_ITestSecond, 3416},
    };
    for (const Case& c : cases) {
        const auto d = ThingClassWith(c.mode, c.kind, kThingAggregates);
        void* start = reinterpret_cast<void*>(1);
        void* itf = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateInterfaceObject(&d->descriptor, nullptr, nullptr, c.iid, &start, &itf), c.code);
        EXPECT_EQ(start, nullptr);
        EXPECT_EQ(itf, nullptr);
        EXPECT_EQ(HasLiveObjects(), 0);
    }
    EXPECT_EQ(g_thingHooks.size(), 1u);  // the object built for the unknown id went at once
}

HRESULT RefusingCreator(ObjectHeader*, IUnknown*, REFIID, IUnknown** out) {
    *out = nullptr;
    return E_OUTOFMEMORY;
}

TEST_F(InterfaceObjects, AFailingAggregateLeavesItsSlotForALaterTry) {
    static const AggregateRecord refusing[] = {{kInnerSlot, 0, nullptr, &RefusingCreator, kInnerIds},
                                               {0, 0, nullptr, nullptr, nullptr}};
    const auto d = ThingClassWith(kObjectAllocated, kObjectOnProgramHeap, refusing);
    ITestThing* thing = nullptr;
    ASSERT_EQ(CreateInterfaceObject(&d->descriptor, nullptr, nullptr, IID_ITestThing, nullptr,
                                    reinterpret_cast<void**>(&thing)),
              0);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(thing->QueryInterface(IID_ITestInner, &out), E_OUTOFMEMORY);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(static_cast<ThingFields*>(ObjectFields(thing))->inner, nullptr);

    // Made at construction, the same refusal ends the construction.
    static const AggregateRecord atOnce[] = {{kInnerSlot, 1, nullptr, &RefusingCreator, kInnerIds},
                                             {0, 0, nullptr, nullptr, nullptr}};
    const auto eager = ThingClassWith(kObjectAllocated, kObjectOnProgramHeap, atOnce);
    void* none = nullptr;
    EXPECT_EQ(CreateInterfaceObject(&eager->descriptor, nullptr, nullptr, IID_ITestThing, nullptr, &none), 1416);
    EXPECT_EQ(none, nullptr);
    thing->Release();
}

TEST_F(InterfaceObjects, LiveObjectsCountReferencesAndServerLocks) {
    ITestThing* thing = MakeThing();
    EXPECT_EQ(HasLiveObjects(), 1);
    thing->Release();
    EXPECT_EQ(HasLiveObjects(), 0);
    CountServerObject(1);
    EXPECT_EQ(HasLiveObjects(), 1);
    CountServerObject(0);
    EXPECT_EQ(HasLiveObjects(), 0);
}

}  // namespace
