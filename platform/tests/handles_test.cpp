#include "platform/kernel/handles.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/tests/reader_threads.h"

namespace {

TEST(HandleTable, HandlesCarryKindAndAreNeverZeroOrNegative) {
    HandleTable<int> files(HandleKind::File);
    HandleTable<int> windows(HandleKind::Window);
    HANDLE f = files.Add(1);
    HANDLE w = windows.Add(2);
    for (HANDLE h : {f, w}) {
        EXPECT_NE(h, 0u);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(h >> 31, 0u);
        EXPECT_GT(h, 0xFFFFu);  // never an integer resource id or an atom
    }
    EXPECT_EQ(HandleKindOf(f), HandleKind::File);
    EXPECT_EQ(HandleKindOf(w), HandleKind::Window);
    ASSERT_NE(files.Find(f), nullptr);
    EXPECT_EQ(*files.Find(f), 1);
    EXPECT_EQ(*windows.Find(w), 2);
}

TEST(HandleTable, RefusesForeignStaleAndMadeUpHandles) {
    HandleTable<std::string> files(HandleKind::File);
    HandleTable<std::string> menus(HandleKind::Menu);
    HANDLE f = files.Add("a");
    HANDLE m = menus.Add("b");
    // A menu handle with the same slot index as a file handle is still refused.
    EXPECT_EQ(HandleIndexOf(f), HandleIndexOf(m));
    EXPECT_EQ(files.Find(m), nullptr);
    EXPECT_FALSE(files.Remove(m));
    EXPECT_EQ(menus.Find(f), nullptr);

    struct Case {
        HANDLE h;
        const char* what;
    };
    const Case bad[] = {
        {0, "zero"},
        {INVALID_HANDLE_VALUE, "invalid value"},
        {f + 1, "next slot, never allocated"},
        {MakeHandle(HandleKind::File, HandleIndexOf(f), HandleGenerationOf(f) + 1), "wrong generation"},
        {MakeHandle(HandleKind::File, 0, 0), "slot 0"},
        {0x12345678u, "made up"},
    };
    for (const Case& c : bad) {
        EXPECT_EQ(files.Find(c.h), nullptr) << c.what;
        EXPECT_FALSE(files.Remove(c.h)) << c.what;
    }

    std::string out;
    EXPECT_TRUE(files.Remove(f, &out));
    EXPECT_EQ(out, "a");
    EXPECT_EQ(files.Find(f), nullptr);  // stale after free
    EXPECT_FALSE(files.Remove(f));      // double free is refused
    EXPECT_EQ(files.Count(), 0u);
}

TEST(HandleTable, StaleHandleStaysRefusedWhenSlotsAreReused) {
    HandleTable<int> t(HandleKind::GlobalMemory);
    HANDLE first = t.Add(0);
    ASSERT_TRUE(t.Remove(first));
    // Churn through many allocations: whatever slot is reused, the old handle
    // must never resolve again.
    std::set<HANDLE> live;
    for (int i = 0; i < 5000; ++i) {
        HANDLE h = t.Add(i);
        ASSERT_NE(h, 0u);
        EXPECT_NE(h, first);
        EXPECT_EQ(t.Find(first), nullptr);
        if (i % 3 == 0) {
            ASSERT_TRUE(t.Remove(h));
        } else {
            EXPECT_TRUE(live.insert(h).second);
        }
    }
    EXPECT_EQ(t.Count(), live.size());
    size_t seen = 0;
    t.ForEach([&](HANDLE h, int&) {
        EXPECT_TRUE(live.count(h));
        ++seen;
    });
    EXPECT_EQ(seen, live.size());
}

TEST(HandleTable, EntriesDoNotMoveAsTheTableGrows) {
    HandleTable<int> t(HandleKind::Bitmap);
    HANDLE h = t.Add(42);
    int* p = t.Find(h);
    for (int i = 0; i < 10000; ++i) t.Add(i);
    EXPECT_EQ(t.Find(h), p);
    EXPECT_EQ(*p, 42);
}

// Find takes no lock: on other threads it must keep finding held entries,
// and find a removed handle's slot empty or refuse it, while entries are
// added, removed and their slots reused and chunks added.
TEST(HandleTable, FindOnOtherThreadsStaysRightWhileTheTableChanges) {
    HandleTable<int> t(HandleKind::Pen);
    std::vector<HANDLE> held;
    for (int i = 0; i < 8; ++i) held.push_back(t.Add(1000 + i));
    ReaderThreads readers(3, [&] {
        int wrong = 0;
        for (size_t i = 0; i < held.size(); ++i) {
            const int* v = t.Find(held[i]);
            if (!v || *v != 1000 + static_cast<int>(i)) ++wrong;
        }
        return wrong;
    });
    for (int round = 0; round < 6; ++round) {
        std::vector<HANDLE> made;
        for (int i = 0; i < 3000; ++i) made.push_back(t.Add(i));
        for (size_t i = 0; i < made.size(); ++i) ASSERT_EQ(*t.Find(made[i]), static_cast<int>(i));
        for (HANDLE h : made) ASSERT_TRUE(t.Remove(h));
        for (HANDLE h : made) ASSERT_EQ(t.Find(h), nullptr);
    }
    EXPECT_EQ(readers.Stop(), 0);
    EXPECT_EQ(t.Count(), held.size());
}

TEST(Address32, RoundTripsSharesAndReleases) {
    int a = 0, b = 0;
    DWORD ha = AddressToHandle32(&a);
    DWORD hb = AddressToHandle32(&b);
    ASSERT_NE(ha, 0u);
    ASSERT_NE(hb, 0u);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(Handle32ToAddress(ha), &a);
    EXPECT_EQ(Handle32ToAddress(hb), &b);

    // The same address gets the same handle, counted.
    EXPECT_EQ(AddressToHandle32(&a), ha);
    EXPECT_TRUE(ReleaseHandle32(ha));
    EXPECT_EQ(Handle32ToAddress(ha), &a);
    EXPECT_TRUE(ReleaseHandle32(ha));

    SetLastError(0);
    EXPECT_EQ(Handle32ToAddress(ha), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReleaseHandle32(ha));

    // Null is 0 both ways.
    EXPECT_EQ(AddressToHandle32(nullptr), 0u);
    EXPECT_EQ(Handle32ToAddress(0), nullptr);

    // A handle of another kind is no address handle.
    HandleTable<int> files(HandleKind::File);
    EXPECT_EQ(Handle32ToAddress(files.Add(1)), nullptr);
    EXPECT_TRUE(ReleaseHandle32(hb));
}

// Slot indexes come back as a first-in first-out queue would give them,
// across the ring's wrap-arounds and growths: a reference model follows the
// same random takes and gives.
TEST(HandleSlotIndexes, FreedIndexesComeBackOldestFirstAfterTheDelay) {
    HandleSlotIndexes indexes;
    std::deque<DWORD> model;
    DWORD modelNext = 1;
    std::vector<DWORD> held;
    std::mt19937 random(11);
    for (int step = 0; step < 40000; ++step) {
        // Phases that mostly give, then mostly take, so the queue grows past
        // several ring sizes and drains again.
        const bool giving = (step / 5000) % 2 == 0;
        if (!held.empty() && random() % 4 < (giving ? 3u : 1u)) {
            size_t at = random() % held.size();
            DWORD index = held[at];
            held[at] = held.back();
            held.pop_back();
            indexes.Give(index);
            model.push_back(index);
        } else {
            bool fresh = false;
            DWORD index = indexes.Take(&fresh);
            DWORD expected;
            bool expectedFresh = false;
            if (!model.empty() && model.size() > HandleSlotIndexes::kReuseDelay) {
                expected = model.front();
                model.pop_front();
            } else {
                expected = modelNext++;
                expectedFresh = true;
            }
            ASSERT_EQ(index, expected) << "step " << step;
            ASSERT_EQ(fresh, expectedFresh) << "step " << step;
            held.push_back(index);
        }
        ASSERT_EQ(indexes.End(), modelNext);
    }
}

}  // namespace
