// The generic parents: ids and order of a collection, its enumerators and
// their changes, the simple parent's slots, and the object that aggregates a
// collection as the user-interface families do.
#include <gtest/gtest.h>

#include <string>

#include "core/component/tests/test_family.h"

namespace {

// Checks for leaks around each test. The live-object count is taken before the collection is
// created and compared after its release, so a test that leaves an element, enumerator or parent
// reference behind fails in TearDown and not at the line that leaked.
struct CollectionFixture : ::testing::Test {
    void SetUp() override {
        // Read before the collection is made. Taken afterwards, the count would include the
        // collection and TearDown would find one object too few.
        live = LiveObjectCount;
        c = NewTestObject<CVCollection>(CLSID_CVCollection);
        ASSERT_NE(c, nullptr);
        // A plain upcast that takes no reference, so TearDown releases c and never pc.
        pc = c;
    }
    void TearDown() override {
        ReleaseObject(c);
        EXPECT_EQ(LiveObjectCount, live);
    }
    // Adds an element of the value; the collection keeps it alone.
    HRESULT AddValue(WORD value, LONG position = -1) {
        CTestElement* e = NewElement(value);
        // -2 is this helper's own signal for Add. Other values go to AddAt unchanged, including
        // the default -1, which the collection treats as an append.
        HRESULT hr = position == -2 ? pc->Add(e->OwnUnknown()) : pc->AddAt(position, e->OwnUnknown());
        // Gives up the creator's reference whether or not the add worked. A refused element is
        // destroyed here, which keeps the live count right in tests that expect a failure.
        ReleaseObject(e);
        return hr;
    }
    HRESULT AddValueAtId(WORD value, LONG id) {
        CTestElement* e = NewElement(value);
        HRESULT hr = pc->AddAtID(id, e->OwnUnknown());
        ReleaseObject(e);
        return hr;
    }
    // The values in collection order and the id under each.
    std::vector<std::pair<WORD, DWORD>> Contents() {
        std::vector<std::pair<WORD, DWORD>> out;
        // Walks by position and not through NewEnum, so reading the contents takes none of the
        // enumerator places that other tests count.
        for (LONG i = 0; i < pc->Count(); ++i) {
            IUnknown* u = nullptr;
            EXPECT_EQ(pc->ItemAt(i, IID_IUnknown, reinterpret_cast<void**>(&u)), S_OK);
            IVChildLink* link = nullptr;
            ChildLinkOf(u, &link);
            out.push_back({ValueOf(u), link->GetChildId()});
            // ItemAt and ChildLinkOf both hand out a reference. Both go back within the round, or
            // the element would outlive the collection.
            link->Release();
            u->Release();
        }
        return out;
    }
    LONG live = 0;
    CVCollection* c = nullptr;
    IVParentCollection* pc = nullptr;
};

// Records what a collection tells its owner.
struct RecordingSink : IVChangeSink {
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        // Refuses all ids, IUnknown included, so the collection has to work with the very pointer
        // it was given.
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP Added(LONG id, LONG position) override { return Note('+', id, position); }
    STDMETHODIMP Changed(LONG id, LONG value) override { return Note('~', id, value); }
    STDMETHODIMP Notice(LONG, LONG, LONG) override { return S_OK; }
    STDMETHODIMP Deleted(LONG id, LONG position) override { return Note('-', id, position); }
    STDMETHODIMP SetCollection(IVParentCollection*) override { return S_OK; }
    HRESULT Note(char kind, LONG a, LONG b) {
        // One event is kind, id, "@", second number and a space: Added(9, 2) becomes "+9@2 ". For
        // '~' the second number is the reported value, for '+' and '-' it is the position.
        events += kind + std::to_string(a) + "@" + std::to_string(b) + " ";
        return S_OK;
    }
    ULONG refs = 0;
    std::string events;
};

// Drops the values so that a test can compare the order of ids alone.
std::vector<DWORD> Ids(const std::vector<std::pair<WORD, DWORD>>& contents) {
    std::vector<DWORD> ids;
    for (auto& [value, id] : contents) ids.push_back(id);
    return ids;
}

// The expected ids are those of a search that starts at the count and goes down. With ids 0, 1, 3
// and 4 in use the count is 4, so 4 and 3 are passed over and 2 is taken. The next adds find 5, 6
// and 7 free at once.
TEST_F(CollectionFixture, AnAddTakesTheHighestFreeIdAndPositionsOutOfRangeAppend) {
    for (WORD v = 10; v < 15; ++v) ASSERT_EQ(AddValue(v, -2), S_OK);
    EXPECT_EQ(Ids(Contents()), (std::vector<DWORD>{0, 1, 2, 3, 4}));
    ASSERT_EQ(pc->DeleteID(2), S_OK);
    EXPECT_EQ(pc->Count(), 4);
    // Ids 4 and 3 are taken: the add takes 2.
    ASSERT_EQ(AddValue(15, -2), S_OK);
    EXPECT_EQ(Contents().back(), (std::pair<WORD, DWORD>{15, 2}));
    ASSERT_EQ(AddValue(16, -1), S_OK);
    ASSERT_EQ(AddValue(17, pc->Count() + 5), S_OK);
    ASSERT_EQ(AddValue(18, 0), S_OK);
    // Value 18 went in at position 0 with id 7, so the newest id stands first. -1 and Count() + 5
    // both appended, as ids 5 and 6.
    EXPECT_EQ(Ids(Contents()), (std::vector<DWORD>{7, 0, 1, 3, 4, 2, 5, 6}));
    EXPECT_EQ(Contents()[6].first, 16);
    LONG position = -1;
    EXPECT_EQ(pc->PositionOf(2, &position), S_OK);
    EXPECT_EQ(position, 5);
    EXPECT_EQ(pc->PositionOf(99, &position), E_INVALIDARG);
    // For an unknown id the position comes back as the count, here 8, and not as -1. A caller has
    // to look at the result code before using it.
    EXPECT_EQ(position, 8);
    // Out of range and free ids.
    void* out = reinterpret_cast<void*>(1);
    // With eight elements, 8 is the first position past the end, and as ids 0 to 7 are in use it
    // is also the lowest free id.
    EXPECT_EQ(pc->ItemAt(8, IID_IUnknown, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(pc->ItemAtID(8, IID_IUnknown, &out), E_FAIL);
    EXPECT_EQ(pc->DeleteAt(8), E_FAIL);
    EXPECT_EQ(pc->DeleteID(99), E_FAIL);
    // An object without a child link is refused and changes nothing.
    CVSimpleParent* stranger = NewTestObject<CVSimpleParent>(CLSID_CVSimpleParent);
    EXPECT_EQ(pc->Add(stranger->OwnUnknown()), E_INVALIDARG);
    EXPECT_EQ(pc->Count(), 8);
    ReleaseObject(stranger);
    ASSERT_EQ(pc->DeleteAt(0), S_OK);
    // DeleteAt(0) took value 18, so value 10, the first one added, leads again.
    EXPECT_EQ(Contents().front().first, 10);
}

TEST_F(CollectionFixture, AddAtIdGrowsToTheIdAndRefusesATakenOne) {
    ASSERT_EQ(AddValueAtId(1, 100), S_OK);
    // Room is made for ids 0 to 100, hence 101, while the count stays at the one element present.
    EXPECT_EQ(c->Capacity(), 101);
    EXPECT_EQ(pc->Count(), 1);
    EXPECT_EQ(AddValueAtId(2, 100), E_INVALIDARG);
    EXPECT_EQ(AddValueAtId(2, -1), E_INVALIDARG);
    // Ids stay below 65,536, as a stored collection keeps them.
    EXPECT_EQ(AddValueAtId(2, 65536), E_OUTOFMEMORY);
    EXPECT_EQ(pc->Count(), 1);
    EXPECT_EQ(Contents(), (std::vector<std::pair<WORD, DWORD>>{{1, 100}}));
    ASSERT_EQ(AddValue(3, -2), S_OK);
    // The search starts from the count, 1, and not from the capacity, 101. Id 1 is free and is
    // taken at once, although 99 is free too.
    EXPECT_EQ(Contents().back(), (std::pair<WORD, DWORD>{3, 1}));
}

TEST_F(CollectionFixture, ElementsLeaveByRemoveOrByThemselves) {
    // The test keeps its own reference to this element, so it can still ask the element about its
    // parent after the removal.
    CTestElement* held = NewElement(1);
    ASSERT_EQ(pc->Add(held->OwnUnknown()), S_OK);
    // An element held from outside holds its collection.
    EXPECT_EQ(c->ExternalCount(), 2);
    // Another collection's element under the same id is not ours to remove.
    CVCollection* other = NewTestObject<CVCollection>(CLSID_CVCollection);
    CTestElement* stranger = NewElement(2);
    // Both collections were empty, so both elements carry id 0. A Remove that went by the id alone
    // would delete the wrong element.
    ASSERT_EQ(static_cast<IVParentCollection*>(other)->Add(stranger->OwnUnknown()), S_OK);
    // Remove answers S_OK even though it removed nothing, so the count on the next line is what
    // shows that our element stayed.
    EXPECT_EQ(pc->Remove(stranger->OwnUnknown()), S_OK);
    EXPECT_EQ(pc->Count(), 1);
    EXPECT_EQ(pc->Remove(held->OwnUnknown()), S_OK);
    EXPECT_EQ(pc->Count(), 0);
    // Leaving the collection gives back the reference that the held element had on it.
    EXPECT_EQ(c->ExternalCount(), 1);
    void* parent = nullptr;
    EXPECT_EQ(held->QueryParent(IID_IUnknown, &parent), E_NOINTERFACE);
    // An element deletes itself through its parent link, once.
    EXPECT_EQ(stranger->CallParentWithId(), S_OK);
    EXPECT_EQ(static_cast<IVParentCollection*>(other)->Count(), 0);
    // The first call has already detached the element, so there is no parent left to act. The
    // object itself is still valid, as the test holds it.
    EXPECT_EQ(stranger->CallParentWithId(), E_INVALIDARG);
    ReleaseObject(stranger);
    ReleaseObject(other);
    ReleaseObject(held);
}

TEST_F(CollectionFixture, TheOwnerSinkHearsEveryChange) {
    RecordingSink sink;
    ASSERT_EQ(pc->SetOwnerSink(&sink), S_OK);
    EXPECT_EQ(sink.refs, 1u);
    AddValue(1, -2);
    AddValue(2, 0);
    AddValueAtId(3, 9);
    EXPECT_EQ(c->ChildChanged(9, 77), S_OK);
    EXPECT_EQ(c->ChildChanged(4, 77), E_INVALIDARG);
    pc->DeleteID(0);
    // Value 2 went in before value 1, so id 0 had moved to position 1 when it was deleted. The
    // change reported for id 4, which is not in use, left no event.
    EXPECT_EQ(sink.events, "+0@0 +1@0 +9@2 ~9@77 -0@1 ");
    ASSERT_EQ(pc->ClearOwnerSink(), S_OK);
    EXPECT_EQ(sink.refs, 0u);
}

TEST_F(CollectionFixture, AtMostFiveEnumeratorsLiveAtOnce) {
    IEnumVARIANT* e[6] = {};
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(pc->NewEnum(CLSID_CVEnumChild, IID_IEnumVARIANT, reinterpret_cast<void**>(&e[i])), S_OK);
    EXPECT_EQ(pc->NewEnum(CLSID_CVEnumChild, IID_IEnumVARIANT, reinterpret_cast<void**>(&e[5])), E_OUTOFMEMORY);
    EXPECT_EQ(e[5], nullptr);
    // Frees a place in the middle, so the next NewEnum has to reuse a gap and cannot just count
    // upwards.
    e[2]->Release();
    ASSERT_EQ(pc->NewEnum(CLSID_CVEnumChild, IID_IEnumVARIANT, reinterpret_cast<void**>(&e[2])), S_OK);
    for (int i = 0; i < 5; ++i) e[i]->Release();
    // Released enumerators give their places back.
    EXPECT_EQ(pc->ReleaseEnum(nullptr), E_FAIL);
    IEnumVARIANT* again = nullptr;
    ASSERT_EQ(pc->NewEnum(CLSID_CVEnumChild, IID_IEnumVARIANT, reinterpret_cast<void**>(&again)), S_OK);
    again->Release();
}

// The value of the next element, or -1 when none came.
int NextValue(IEnumVARIANT* e) {
    VARIANT v;
    // 9 is a count Next could not return for one element. If Next leaves fetched unwritten, the
    // test below turns that into -1.
    ULONG fetched = 9;
    HRESULT hr = e->Next(1, &v, &fetched);
    if (hr != S_OK || fetched != 1) return -1;
    int value = ValueOf(v.punkVal);
    // Releases the element held by the variant, so its value has to be read first.
    VariantClear(&v);
    return value;
}

TEST_F(CollectionFixture, AnEnumeratorFollowsDeletesAndInsertions) {
    for (WORD v = 0; v < 5; ++v) AddValue(v, -2);
    IEnumVARIANT* e = nullptr;
    ASSERT_EQ(pc->NewEnum(CLSID_CVEnumChild, IID_IEnumVARIANT, reinterpret_cast<void**>(&e)), S_OK);
    EXPECT_EQ(NextValue(e), 0);
    EXPECT_EQ(NextValue(e), 1);
    // Deleting the element just returned skips nothing.
    ASSERT_EQ(pc->DeleteID(1), S_OK);
    // Two elements were read, so the next position was 2. Deleting position 1 moves value 2 down
    // to 1, and the enumerator has to step back with it or value 2 would be lost.
    EXPECT_EQ(NextValue(e), 2);
    // An insertion before the position returns nothing twice.
    AddValue(9, 0);
    // The order is now 9, 0, 2, 3, 4. The insertion pushed the unread elements up by one and the
    // enumerator's position with them. Value 9 lies before that position and is never returned.
    EXPECT_EQ(NextValue(e), 3);
    // An element added by id with one element left comes after it.
    AddValueAtId(50, 50);
    EXPECT_EQ(NextValue(e), 4);
    EXPECT_EQ(NextValue(e), 50);
    EXPECT_EQ(NextValue(e), -1);
    e->Release();
}

TEST_F(CollectionFixture, NextGivesWhatRemainsAndCloneKeepsThePosition) {
    for (WORD v = 0; v < 4; ++v) AddValue(v, -2);
    IEnumVARIANT* e = nullptr;
    ASSERT_EQ(pc->NewEnum(CLSID_CVEnumChild, IID_IEnumVARIANT, reinterpret_cast<void**>(&e)), S_OK);
    VARIANT v[3];
    ULONG fetched = 9;
    EXPECT_EQ(e->Next(0, v, &fetched), E_INVALIDARG);
    // A refused call still writes the count, so the 9 set above has to be gone.
    EXPECT_EQ(fetched, 0u);
    ASSERT_EQ(e->Skip(2), S_OK);
    IEnumVARIANT* clone = nullptr;
    // Cloned with values 2 and 3 unread. The reads on e that follow must not move the clone.
    ASSERT_EQ(e->Clone(&clone), S_OK);
    // Next(3) with two unread: both, and S_FALSE.
    EXPECT_EQ(e->Next(3, v, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(ValueOf(v[0].punkVal), 2);
    EXPECT_EQ(ValueOf(v[1].punkVal), 3);
    // The entry past the fetched ones is left empty, so the two clears below are enough.
    EXPECT_EQ(v[2].vt, VT_EMPTY);
    VariantClear(&v[0]);
    VariantClear(&v[1]);
    EXPECT_EQ(e->Next(1, v, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(NextValue(clone), 2);
    // The typed enumerator: elements as the asked interface; an interface
    // they lack fails the whole call.
    IVTypedEnumerator* typed = QueryAs<IVTypedEnumerator>(static_cast<CVEnumChild*>(static_cast<CVInterface<IEnumVARIANT>*>(clone))->OwnerObject(), IID_IVTypedEnumerator);
    ASSERT_NE(typed, nullptr);
    void* items[2] = {};
    EXPECT_EQ(typed->Next(2, IID_ITestElement, items, &fetched), E_NOINTERFACE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(items[0], nullptr);
    // Returns to the first element, so the next two items are values 0 and 1.
    typed->Reset();
    ASSERT_EQ(typed->Next(2, IID_IPersistStream, items, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(ValueOf(static_cast<IUnknown*>(items[1])), 1);
    // Each item came with its own reference, which belongs to the caller.
    for (void* item : items) static_cast<IUnknown*>(item)->Release();
    typed->Release();
    clone->Release();
    e->Release();
}

TEST(SimpleParent, SlotsHoldOneChildEach) {
    LONG live = LiveObjectCount;
    CVSimpleParent* p = NewTestObject<CVSimpleParent>(CLSID_CVSimpleParent);
    IVParentCollection* pc = p;
    CTestElement* a = NewElement(1);
    CTestElement* b = NewElement(2);
    // Slots 0 and 3 are accepted below, but 5 lies past the last one.
    EXPECT_EQ(p->SetChild(5, a->OwnUnknown()), E_FAIL);
    ASSERT_EQ(p->SetChild(0, a->OwnUnknown()), S_OK);
    ASSERT_EQ(p->SetChild(3, b->OwnUnknown()), S_OK);
    // Counts the filled slots: 0 and 3 make 2, whatever lies empty between them.
    EXPECT_EQ(pc->Count(), 2);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(p->GetChild(1, IID_IUnknown, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    // Add names no slot, so this parent refuses it, and it offers no enumerator either. Children
    // go in through SetChild.
    EXPECT_EQ(pc->Add(a->OwnUnknown()), E_FAIL);
    EXPECT_EQ(pc->NewEnum(CLSID_CVEnumChild, IID_IEnumVARIANT, &out), E_FAIL);
    ASSERT_EQ(p->GetChild(3, IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, b->OwnUnknown());
    static_cast<IUnknown*>(out)->Release();
    // A new child in a taken slot replaces the old one.
    CTestElement* c = NewElement(3);
    ASSERT_EQ(p->SetChild(3, c->OwnUnknown()), S_OK);
    EXPECT_EQ(pc->Count(), 2);
    // The replaced child has lost its parent link but not its life, as the test still holds it.
    EXPECT_EQ(b->QueryParent(IID_IUnknown, &out), E_NOINTERFACE);
    // The id a child reports here is its slot number.
    EXPECT_EQ(c->ChildLink()->GetChildId(), 3u);
    EXPECT_EQ(c->CallParentWithId(), S_OK);
    EXPECT_EQ(pc->Count(), 1);
    EXPECT_EQ(c->CallParentWithId(), E_INVALIDARG);
    ReleaseObject(c);
    ReleaseObject(a);
    ReleaseObject(b);
    ReleaseObject(p);
    // Slot 0 still held the first child when the parent was released, so this also shows that the
    // parent lets go of what remains in its slots.
    EXPECT_EQ(LiveObjectCount, live);
}

TEST(AggregatedCollection, AnswersForTheFamilyObject) {
    LONG live = LiveObjectCount;
    CTestItems* items = NewTestObject<CTestItems>(CLSID_TestItems);
    ASSERT_NE(items, nullptr);
    auto* pc = QueryAs<IVParentCollection>(items, IID_IVParentCollection);
    ASSERT_NE(pc, nullptr);
    CTestElement* e = NewElement(5);
    ASSERT_EQ(pc->Add(e->OwnUnknown()), S_OK);
    // The collection reports the class of the object around it.
    auto* persist = QueryAs<IPersistStream>(items, IID_IPersistStream);
    CLSID clsid{};
    ASSERT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_TRUE(clsid == CLSID_TestItems);
    persist->Release();
    IEnumVARIANT* en = nullptr;
    ASSERT_EQ(pc->NewEnum(CLSID_CVEnumChild, IID_IEnumVARIANT, reinterpret_cast<void**>(&en)), S_OK);
    EXPECT_EQ(NextValue(en), 5);
    en->Release();
    pc->Release();
    // An element held from outside keeps the family object alive; its
    // parent is the family object.
    ReleaseObject(items);
    // Three objects remain: the family object, the collection inside it and the element. The
    // enumerator has already gone.
    EXPECT_EQ(LiveObjectCount, live + 3);
    void* parent = nullptr;
    ASSERT_EQ(e->QueryParent(IID_IUnknown, &parent), S_OK);
    // The pointer may still be used after ReleaseObject, because the element keeps the family
    // object alive.
    EXPECT_EQ(parent, items->OwnUnknown());
    static_cast<IUnknown*>(parent)->Release();
    LONG position = -1;
    EXPECT_EQ(e->GetIndexInParent(&position), S_OK);
    EXPECT_EQ(position, 0);
    // The test's reference was the last thing holding the group, so this release takes the
    // element, the collection and the family object together.
    EXPECT_EQ(ReleaseObject(e), 0u);
    EXPECT_EQ(LiveObjectCount, live);
}

}  // namespace
