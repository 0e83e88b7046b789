#include "core/store/string_block.h"

#include <cstring>

#include "core/base/small_helpers.h"
#include "core/base/word_array.h"
#include "core/store/tests/store_fixture.h"

using namespace store_test;

namespace {

using StringTest = StoreTest;

TEST_F(StringTest, NewAppendSetAndReopen) {
    BlockRef* s = nullptr;
    char* p = NewString(&s, root, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "");
    EXPECT_EQ(GetElementCount(s), 1u);
    p = SetStringText(&s, "x");
    p = AppendStringText(&s, "abc");
    EXPECT_STREQ(p, "xabc");
    EXPECT_EQ(GetElementCount(s), 5u);
    EXPECT_EQ(GetStringLength(s), 4u);
    EXPECT_EQ(AppendStringText(&s, ""), p);
    EXPECT_EQ(GetStringOwner(s), root);
    WORD id = GetBlockId(s);
    CloseStringBlock(&s);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(root->firstChild, nullptr);  // the pool's reference went with it
    p = OpenStringBlock(&s, root, id);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "xabc");
    CloseStringBlock(&s);
    EXPECT_EQ(DeleteStringById(root, id), 0);
    EXPECT_EQ(OpenStringBlock(&s, root, id), nullptr);
    EXPECT_EQ(s, nullptr);
}

TEST_F(StringTest, PoolIsMadeOnceAndDeletedWithItsStrings) {
    bool created = false;
    BlockRef* pool = GetStringPool(root, false, &created);
    EXPECT_EQ(pool, nullptr);
    BlockRef* a = nullptr;
    BlockRef* b = nullptr;
    NewString(&a, root, "one");
    NewString(&b, root, "two");
    EXPECT_EQ(a->parent->id, b->parent->id);  // one pool
    EXPECT_NE(GetBlockId(a), GetBlockId(b));
    CloseStringBlock(&a);
    CloseStringBlock(&b);
    EXPECT_EQ(CountBlockElements(root), 1u);
    EXPECT_EQ(DeleteStringPool(root), 0);
    EXPECT_EQ(CountBlockElements(root), 0u);
}

TEST_F(StringTest, ApplicationStoreOwner) {
    SetApplicationStoreRoot(root);
    BlockRef* s = nullptr;
    ASSERT_NE(NewString(&s, AppStoreOwner(), "app"), nullptr);
    EXPECT_EQ(GetStringOwner(s), AppStoreOwner());
    DeleteStringBlock(&s);
    SetApplicationStoreRoot(nullptr);
    EXPECT_EQ(NewString(&s, AppStoreOwner(), "none"), nullptr);
    EXPECT_EQ(s, nullptr);
}

TEST_F(StringTest, DamagedStoredTextIsTerminated) {
    BlockRef* s = nullptr;
    NewString(&s, root, "abc");
    s->address[3] = 'Z';  // lose the NUL
    WORD id = GetBlockId(s);
    CloseStringBlock(&s);
    char* p = OpenStringBlock(&s, root, id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::strlen(p), 3u);
    CloseStringBlock(&s);
}

TEST(SmallHelpers, QuoteTextAndLowestSetBit) {
    struct Case {
        const char* in;
        size_t size;
        bool noTest;
        WORD err;
        const char* out;
    };
    const Case cases[] = {
        {"ab", 5, false, 0, "\"ab\""},
        {"ab", 4, false, 2307, "ab"},
        {"\"ab\"", 5, false, 0, "\"ab\""},
        {"\"ab\"", 7, true, 0, "\"\"ab\"\""},
    };
    for (const Case& c : cases) {
        char buf[16] = {};
        std::strcpy(buf, c.in);
        EXPECT_EQ(QuoteText(buf, c.size, c.noTest), c.err) << c.in;
        EXPECT_STREQ(buf, c.out) << c.in;
    }
    EXPECT_EQ(LowestSetBit(0x0120), 5);
    EXPECT_EQ(LowestSetBit(0), -1);
    EXPECT_EQ(LowestSetBit(0x8000), 15);
    DWORD h = 7;
    ClearHandle(&h);
    EXPECT_EQ(h, 0u);
    ClearHandle(nullptr);
}

TEST(WordArrays, GrowthSteps) {
    WordArray a;
    InitWordArray(&a);
    ASSERT_EQ(ResizeWordArray(&a, 10, 0), 0);
    EXPECT_EQ(WordArrayCapacity(&a), 10u);
    *WordArrayAt(&a, 9) = 99;
    ASSERT_EQ(ResizeWordArray(&a, 11, kKeepGrowth), 0);
    EXPECT_EQ(WordArrayCapacity(&a), 14u);
    EXPECT_EQ(WordArrayGet(&a, 10), 0);
    EXPECT_EQ(WordArrayGet(&a, 9), 99);
    ASSERT_EQ(ResizeWordArray(&a, 5000, kKeepGrowth), 0);
    EXPECT_EQ(WordArrayCapacity(&a), 5000u);
    ASSERT_EQ(ResizeWordArray(&a, 3, kKeepGrowth), 0);
    ASSERT_EQ(WordArrayInsert(&a, 1, 7, 2), 0);
    EXPECT_EQ(a.count, 5u);
    EXPECT_EQ(WordArrayGet(&a, 1), 7);
    EXPECT_EQ(WordArrayGet(&a, 2), 7);
    ASSERT_EQ(WordArrayInsert(&a, 8, 3, 1), 0);
    EXPECT_EQ(a.count, 9u);
    EXPECT_EQ(WordArrayGet(&a, 8), 3);
    ClearWordArray(&a);
    EXPECT_EQ(a.buffer, nullptr);
    EXPECT_EQ(a.count, 0u);
}

}  // namespace
