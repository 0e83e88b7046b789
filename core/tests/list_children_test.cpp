// Open references to the children of a packed list follow their elements
// when a child before them grows or shrinks, however many are open.
#include <cstring>
#include <string>
#include <vector>

#include "core/tests/store_fixture.h"

using namespace store_test;

namespace {

using ListChildrenTest = StoreTest;

TEST_F(ListChildrenTest, EveryOpenChildFollowsItsElement) {
    for (DWORD n : {1u, 3u, 8u, 9u, 20u}) {
        SCOPED_TRACE("children " + std::to_string(n));
        BlockRef* list = Child(root, kPacked);
        std::vector<BlockRef*> children(n);
        for (DWORD i = 0; i < n; ++i) {
            children[i] = Child(list, kBytes, kNoId, kAtEnd);
            ASSERT_EQ(SetElementCount(children[i], 4), 0);
            std::memset(children[i]->address, 'a' + static_cast<int>(i), 4);
        }
        for (DWORD size : {40u, 2u, 4u}) {
            ASSERT_EQ(SetElementCount(children[0], size), 0);
            EXPECT_EQ(children[0]->size, size);
            for (DWORD i = 1; i < n; ++i) {
                ASSERT_TRUE(IsBoundRef(children[i])) << i;
                EXPECT_EQ(children[i]->size, 4u) << i;
                EXPECT_EQ(children[i]->index, i) << i;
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

}  // namespace
