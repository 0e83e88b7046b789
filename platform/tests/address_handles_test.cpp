// Address handles are read without the table's lock: reads on other threads
// must stay right while handles are made and released and the table grows.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel/handles.h"

namespace {

TEST(Address32, ReadsOnOtherThreadsStayRightWhileTheTableChanges) {
    std::vector<int> held(8);
    std::vector<DWORD> heldHandles;
    for (int& v : held) heldHandles.push_back(AddressToHandle32(&v));

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!stop.load())
                for (size_t i = 0; i < held.size(); ++i)
                    if (Handle32ToAddress(heldHandles[i]) != &held[i]) ++wrong;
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

    stop = true;
    for (std::thread& r : readers) r.join();
    EXPECT_EQ(wrong.load(), 0);
    for (DWORD h : heldHandles) EXPECT_TRUE(ReleaseHandle32(h));
}

}  // namespace
