// Open references to the children of a packed list follow their elements
// when a child before them grows or shrinks, however many are open.
#include <cstring>
#include <string>
#include <vector>

#include "core/store/tests/store_fixture.h"

using namespace store_test;

namespace {

using ListChildrenTest = StoreTest;

TEST_F(ListChildrenTest, EveryOpenChildFollowsItsElement) {
    // With one child there is nothing behind the resized one. Twenty children use the letters up
    // to 't', so their bytes stay distinct.
    for (DWORD n : {1u, 3u, 8u, 9u, 20u}) {
        SCOPED_TRACE("children " + std::to_string(n));
        BlockRef* list = Child(root, kPacked);
        std::vector<BlockRef*> children(n);
        for (DWORD i = 0; i < n; ++i) {
            children[i] = Child(list, kBytes, kNoId, kAtEnd);
            ASSERT_EQ(SetElementCount(children[i], 4), 0);
            std::memset(children[i]->address, 'a' + static_cast<int>(i), 4);
        }
        // Child 0 goes from 4 bytes to 40, to 2 and back to 4, a change of +36, -38 and +2 that
        // the children behind it have to follow.
        for (DWORD size : {40u, 2u, 4u}) {
            ASSERT_EQ(SetElementCount(children[0], size), 0);
            EXPECT_EQ(children[0]->size, size);
            for (DWORD i = 1; i < n; ++i) {
                ASSERT_TRUE(IsBoundRef(children[i])) << i;
                EXPECT_EQ(children[i]->size, 4u) << i;
                EXPECT_EQ(children[i]->index, i) << i;
                // Reads through the reference's own address, so one that was not moved along shows
                // up as wrong letters.
                EXPECT_EQ(std::string(reinterpret_cast<char*>(children[i]->address), 4),
                          std::string(4, static_cast<char>('a' + i)))
                    << i;
            }
        }
        for (BlockRef*& c : children) ReleaseBlock(&c, nullptr, 0);
        DeleteBlock(list);
        ReleaseBlock(&list, nullptr, 0);
    }
}

// A resize takes along every reference to the resized child and to those
// behind it, and leaves those before it on their bytes, also when the list
// block has to grow for it.
TEST_F(ListChildrenTest, ChildrenAroundAResizedOneKeepTheirBytes) {
    constexpr DWORD kCount = 5;
    for (DWORD k = 0; k < kCount; ++k) {
        // From 4 bytes, 2 shrinks the child, 6 grows it a little, and 400 is far more than the 20
        // bytes the five children hold together.
        for (DWORD size : {2u, 6u, 400u}) {
            SCOPED_TRACE("child " + std::to_string(k) + " to " + std::to_string(size));
            BlockRef* list = Child(root, kPacked);
            std::vector<BlockRef*> children(kCount);
            for (DWORD i = 0; i < kCount; ++i) {
                children[i] = Child(list, kBytes, kNoId, kAtEnd);
                ASSERT_EQ(SetElementCount(children[i], 4), 0);
                std::memset(children[i]->address, 'a' + static_cast<int>(i), 4);
            }
            // A second reference to the resized child, which must show the new address and size
            // although the resize went through the other one.
            BlockRef* twin = nullptr;
            ASSERT_EQ(DuplicateBlockRef(children[k], &twin), 0);
            ASSERT_EQ(SetElementCount(children[k], size), 0);
            EXPECT_EQ(twin->address, children[k]->address);
            EXPECT_EQ(twin->size, size);
            for (DWORD i = 0; i < kCount; ++i) {
                BlockRef* c = children[i];
                DWORD expected = i == k ? size : 4u;
                ASSERT_TRUE(IsBoundRef(c)) << i;
                EXPECT_EQ(c->size, expected) << i;
                // Stops the test before the bytes are read, because an address outside the list
                // must not be followed.
                ASSERT_TRUE(c->address >= list->address && c->address + c->size <= list->address + list->size) << i;
                std::string bytes(reinterpret_cast<char*>(c->address), c->size);
                // What stays is the smaller of the old and new size, and added bytes read zero:
                // child 2 holds "cc" at size 2, and "cccc" with two zero bytes at size 6.
                std::string want(expected < 4 ? expected : 4, static_cast<char>('a' + i));
                want.resize(expected, '\0');
                EXPECT_EQ(bytes, want) << i;
            }
            ReleaseBlock(&twin, nullptr, 0);
            for (BlockRef*& c : children) ReleaseBlock(&c, nullptr, 0);
            DeleteBlock(list);
            ReleaseBlock(&list, nullptr, 0);
        }
    }
}

}  // namespace
