// Shared set-up of the object store tests: the store's module started, a
// handful of the program's block types registered, and a container root.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "core/base/errors.h"
#include "core/store/array_block.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"

namespace store_test {

// Types as the program registers them (fixed / element / kind / flags).
constexpr WORD kDocRoot = 20;      // 120/0/3/0: a container whose type gives no growth step
constexpr WORD kContainer = 21;    // 56/4/3/0
constexpr WORD kOrdered = 29;      // 20/4/4/2
constexpr WORD kSheet = 70;        // 20/0/4/3
constexpr WORD kPacked = 23;       // 4/64/7/0
constexpr WORD kPacked50 = 50;     // 4/0/7/0
constexpr WORD kOffsetList = 277;  // 28/1000/2/0
constexpr WORD kPool = 44;         // 0/0/3/1
constexpr WORD kString = 45;       // 0/1/9/1
constexpr WORD kRow = 130;         // 22/1/9/1
constexpr WORD kGlobal = 12;       // 0/0/10/9
constexpr WORD kTransient = 280;   // 0/0/3/4
constexpr WORD kArray4 = 410;      // 8/4/8/0 (test type)
constexpr WORD kBytes = 411;       // 0/1/8/0 (test type)

inline void RegisterTestTypes() {
    static const TypeDescriptor kTypes[] = {
        {kDocRoot, 120, 0, 3, 0, nullptr, nullptr},  {kContainer, 56, 4, 3, 0, nullptr, nullptr},
        {kOrdered, 20, 4, 4, 2, nullptr, nullptr},   {kSheet, 20, 0, 4, 3, nullptr, nullptr},
        {kPacked, 4, 64, 7, 0, nullptr, nullptr},    {kPacked50, 4, 0, 7, 0, nullptr, nullptr},
        {kOffsetList, 28, 1000, 2, 0, nullptr, nullptr}, {kPool, 0, 0, 3, 1, nullptr, nullptr},
        {kString, 0, 1, 9, 1, nullptr, nullptr},     {kRow, 22, 1, 9, 1, nullptr, nullptr},
        {kGlobal, 0, 0, 10, 9, nullptr, nullptr},    {kTransient, 0, 0, 3, 4, nullptr, nullptr},
        {kArray4, 8, 4, 8, 0, nullptr, nullptr},     {kBytes, 0, 1, 8, 0, nullptr, nullptr},
        {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
    };
    ASSERT_EQ(RegisterBlockTypes(kTypes, 100), 0);
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateErrorTrace();
        ClearErrorTrace();
        ASSERT_EQ(StartObjectStore(), 0);
        RegisterTestTypes();
        ASSERT_EQ(CreateBlock(nullptr, &root, kContainer, kNoId, kNoIndex), 0);
    }
    void TearDown() override {
        if (root) {
            EXPECT_EQ(ReleaseBlock(&root, nullptr, 0), 0);
        }
    }
    // The last code reported, 0 when the trace is empty.
    static WORD LastReported() {
        int n = ErrorTraceCount();
        return n ? ErrorTraceEntryAt(n - 1)->code : 0;
    }
    BlockRef* root = nullptr;
};

inline BlockRef* Child(BlockRef* parent, WORD type, WORD id = kNoId, WORD index = kNoIndex) {
    BlockRef* r = nullptr;
    EXPECT_EQ(CreateBlock(parent, &r, type, id, index), 0);
    return r;
}

// Releases the references in the order given (children before their parents).
inline void ReleaseAll(std::initializer_list<BlockRef**> refs) {
    for (BlockRef** r : refs) ReleaseBlock(r, nullptr, 0);
}

template <typename T>
T ReadAt(const BYTE* p, DWORD off) {
    T v;
    std::memcpy(&v, p + off, sizeof v);
    return v;
}

}  // namespace store_test
