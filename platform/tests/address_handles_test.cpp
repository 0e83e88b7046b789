// Address handles are read without the table's lock: reads on other threads
// must stay right while handles are made and released and the table grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/kernel/typed_handles.h"
#include "platform/tests/reader_threads.h"

namespace {

TEST(Address32, ReadsOnOtherThreadsStayRightWhileTheTableChanges) {
    std::vector<int> held(8);
    std::vector<DWORD> heldHandles;
    for (int& v : held) heldHandles.push_back(AddressToHandle32(&v));

    ReaderThreads readers(3, [&] {
        int wrong = 0;
        for (size_t i = 0; i < held.size(); ++i)
            if (Handle32ToAddress(heldHandles[i]) != &held[i]) ++wrong;
        return wrong;
    });

    // Enough handles to add chunks to the table, then to reuse freed slots.
    std::vector<int> churn(3000);
    for (int round = 0; round < 4; ++round) {
        std::vector<DWORD> made;
        for (int& v : churn) made.push_back(AddressToHandle32(&v));
        for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(Handle32ToAddress(made[i]), &churn[i]);
        for (DWORD h : made) EXPECT_TRUE(ReleaseHandle32(h));
        for (DWORD h : made) EXPECT_EQ(Handle32ToAddress(h), nullptr);  // stale at once
    }

    EXPECT_EQ(readers.Stop(), 0);
    for (DWORD h : heldHandles) EXPECT_TRUE(ReleaseHandle32(h));
}

// The same address gives the same handle while it is held, whatever else was
// added and removed around it: neighbouring addresses, and addresses a power
// of two apart that fall on the same cells.
TEST(Address32, AnAddressKeepsItsHandleThroughOtherAdditionsAndRemovals) {
    std::vector<char> block(1 << 22);
    std::vector<void*> addresses;
    for (size_t i = 0; i < 2000; ++i) addresses.push_back(&block[i * 16]);
    for (size_t i = 1; i < 2000; ++i) addresses.push_back(&block[(i * 65536 + 8) % block.size()]);
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());

    std::vector<DWORD> handles;
    for (void* a : addresses) handles.push_back(AddressToHandle32(a));
    std::mt19937 random(7);
    std::vector<size_t> order(addresses.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    const size_t half = order.size() / 2;
    for (size_t i = 0; i < half; ++i) ASSERT_TRUE(ReleaseHandle32(handles[order[i]]));
    for (size_t i = half; i < order.size(); ++i) {
        size_t k = order[i];
        ASSERT_EQ(Handle32ToAddress(handles[k]), addresses[k]);
        DWORD again = AddressToHandle32(addresses[k]);  // a second reference, same handle
        ASSERT_EQ(again, handles[k]);
        ASSERT_TRUE(ReleaseHandle32(again));
    }
    for (size_t i = 0; i < half; ++i) {  // released ones come back as new handles
        size_t k = order[i];
        handles[k] = AddressToHandle32(addresses[k]);
        ASSERT_EQ(Handle32ToAddress(handles[k]), addresses[k]);
    }
    for (DWORD h : handles) ASSERT_TRUE(ReleaseHandle32(h));
    for (DWORD h : handles) EXPECT_EQ(Handle32ToAddress(h), nullptr);
}

// The index keeps 32 bits of each address: addresses that differ only above
// them share those bits and their home, and must still be told apart (the
// table never reads through an address, so made-up ones serve).
TEST(Address32, AddressesAlikeInTheirLow32BitsKeepTheirOwnHandles) {
    auto at = [](uintptr_t high, uintptr_t low) { return reinterpret_cast<void*>((high << 32) | low); };
    std::vector<void*> addresses;
    for (uintptr_t high = 1; high <= 40; ++high)
        for (uintptr_t low : {0x10000000u, 0x10000008u, 0x10001000u}) addresses.push_back(at(high, low));
    std::vector<DWORD> handles;
    for (void* a : addresses) handles.push_back(AddressToHandle32(a));
    for (size_t i = 0; i < addresses.size(); ++i) {
        ASSERT_NE(handles[i], 0u);
        ASSERT_EQ(Handle32ToAddress(handles[i]), addresses[i]);
        for (size_t j = 0; j < i; ++j) ASSERT_NE(handles[i], handles[j]);
    }
    // Every other one released (their cells go, the run closes up behind):
    // the rest still find their own handle, moved ones included.
    for (size_t i = 0; i < addresses.size(); i += 2) {
        ASSERT_TRUE(ReleaseHandle32(handles[i]));
    }
    for (size_t i = 1; i < addresses.size(); i += 2) {
        DWORD again = AddressToHandle32(addresses[i]);
        ASSERT_EQ(again, handles[i]);
        ASSERT_TRUE(ReleaseHandle32(again));
    }
    void* moved = at(99, 0x10000000u);
    ASSERT_EQ(MoveHandle32(handles[1], moved), TRUE);
    EXPECT_EQ(MoveHandle32(handles[3], moved), FALSE);  // it has a handle now
    EXPECT_EQ(AddressToHandle32(moved), handles[1]);
    EXPECT_TRUE(ReleaseHandle32(handles[1]));  // the second reference
    for (size_t i = 0; i < addresses.size(); i += 2) {
        handles[i] = AddressToHandle32(addresses[i]);
        ASSERT_EQ(Handle32ToAddress(handles[i]), addresses[i]);
    }
    for (DWORD h : handles) EXPECT_TRUE(ReleaseHandle32(h));
    for (DWORD h : handles) EXPECT_EQ(Handle32ToAddress(h), nullptr);
}

// Moving a handle gives what releasing it and taking one for the new address
// would (the new address found, the old one free for a handle of its own),
// and is refused, changing nothing, where that pair would differ.
TEST(Address32, AMovedHandleDesignatesTheNewAddressOnly) {
    int a = 0, b = 0;
    struct Case {
        const char* name;
        bool heldTwice;
        bool targetHasHandle;
        bool stale;
        void* target;
        bool moved;
    } cases[] = {
        {"moves", false, false, false, &b, true},
        {"held twice", true, false, false, &b, false},
        {"target has a handle", false, true, false, &b, false},
        {"stale handle", false, false, true, &b, false},
        {"null target", false, false, false, nullptr, false},
        {"same address", false, false, false, &a, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DWORD h = AddressToHandle32(&a);
        ASSERT_NE(h, 0u);
        DWORD second = k.heldTwice ? AddressToHandle32(&a) : 0;
        DWORD other = k.targetHasHandle ? AddressToHandle32(k.target) : 0;
        if (k.stale) {
            ASSERT_TRUE(ReleaseHandle32(h));
        }
        EXPECT_EQ(MoveHandle32(h, k.target), k.moved ? TRUE : FALSE);
        if (k.stale) {
            EXPECT_EQ(Handle32ToAddress(h), nullptr);
            continue;
        }
        void* now = k.moved ? k.target : &a;
        EXPECT_EQ(Handle32ToAddress(h), now);
        // The address now held gives the same handle; the other is free.
        DWORD again = AddressToHandle32(now);
        EXPECT_EQ(again, h);
        EXPECT_TRUE(ReleaseHandle32(again));
        if (k.moved && now != &a) {
            DWORD fresh = AddressToHandle32(&a);
            EXPECT_NE(fresh, h);
            EXPECT_EQ(Handle32ToAddress(fresh), &a);
            EXPECT_TRUE(ReleaseHandle32(fresh));
        }
        if (second) {
            EXPECT_TRUE(ReleaseHandle32(second));
        }
        if (other) {
            EXPECT_EQ(Handle32ToAddress(other), k.target);
            EXPECT_TRUE(ReleaseHandle32(other));
        }
        EXPECT_TRUE(ReleaseHandle32(h));
        EXPECT_EQ(Handle32ToAddress(h), nullptr);
    }
}

// A freed slot used again takes the next generation, wrapping at 64, so
// that its stale handles stay refused.
TEST(Address32, AReusedSlotTakesTheNextGeneration) {
    std::vector<int> values(600);
    std::map<DWORD, DWORD> lastGeneration;  // by slot index
    size_t reused = 0;
    for (int round = 0; round < 70; ++round) {
        std::vector<DWORD> made;
        for (int& v : values) made.push_back(AddressToHandle32(&v));
        for (size_t i = 0; i < made.size(); ++i) {
            ASSERT_EQ(Handle32ToAddress(made[i]), &values[i]);
            auto [at, first] = lastGeneration.try_emplace(HandleIndexOf(made[i]), HandleGenerationOf(made[i]));
            if (!first) {
                ASSERT_EQ(HandleGenerationOf(made[i]), (at->second + 1) % 64);
                at->second = HandleGenerationOf(made[i]);
                ++reused;
            }
        }
        for (DWORD h : made) ASSERT_TRUE(ReleaseHandle32(h));
        for (DWORD h : made) ASSERT_EQ(Handle32ToAddress(h), nullptr);
    }
    EXPECT_GT(reused, 60u * values.size());
}

}  // namespace

namespace {

// A handle from outside bytes names a slot by a guess; only a live handle of
// the kind the caller expects may answer. A context's handle given where a
// caller's text buffer is expected let a request write into the context, over
// its own handle field, so that releasing the context left its handle live
// on freed memory.
TEST(Address32, ALookupAnswersOnlyForTheKindItExpects) {
    int context = 0, text = 0, plain = 0;
    const DWORD c = AddressToTypedHandle32(&context, AddressKind::RequestContext);
    const DWORD t = AddressToTypedHandle32(&text, AddressKind::CallerText);
    const DWORD p = AddressToHandle32(&plain);
    ASSERT_TRUE(c && t && p);
    const struct {
        DWORD handle;
        AddressKind kind;
        void* expected;
    } cases[] = {
        {c, AddressKind::RequestContext, &context}, {c, AddressKind::CallerText, nullptr},
        {c, AddressKind::Untyped, nullptr},         {t, AddressKind::CallerText, &text},
        {t, AddressKind::RequestContext, nullptr},  {p, AddressKind::Untyped, &plain},
        {p, AddressKind::CallerText, nullptr},
    };
    for (const auto& k : cases)
        EXPECT_EQ(TypedHandle32ToAddress(k.handle, k.kind), k.expected) << std::hex << k.handle;
    EXPECT_EQ(Handle32ToAddress(c), nullptr);  // the untyped lookup is the untyped kind

    // One address is one kind of thing; the same kind shares the handle.
    EXPECT_EQ(AddressToHandle32(&context), 0u);
    EXPECT_EQ(AddressToTypedHandle32(&context, AddressKind::CallerText), 0u);
    EXPECT_EQ(AddressToTypedHandle32(&context, AddressKind::RequestContext), c);
    EXPECT_TRUE(ReleaseHandle32(c));

    // A moved handle keeps its kind; a released one answers for no kind.
    int moved = 0;
    ASSERT_TRUE(MoveHandle32(t, &moved));
    EXPECT_EQ(TypedHandle32ToAddress(t, AddressKind::CallerText), &moved);
    EXPECT_EQ(Handle32ToAddress(t), nullptr);
    for (DWORD h : {c, t, p}) EXPECT_TRUE(ReleaseHandle32(h));
    for (DWORD h : {c, t, p})
        for (AddressKind kind : {AddressKind::Untyped, AddressKind::RequestContext, AddressKind::CallerText})
            EXPECT_EQ(TypedHandle32ToAddress(h, kind), nullptr);
}

}  // namespace
