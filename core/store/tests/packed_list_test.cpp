#include <cstring>
#include <string>
#include <vector>

#include "core/store/list_layouts.h"
#include "core/store/tests/store_fixture.h"

using namespace store_test;

namespace {

using PackedListTest = StoreTest;

PackedListTrailer Trailer(BlockRef* l) { return ReadAt<PackedListTrailer>(l->address, l->size - 4); }

BlockRef* AddChild(BlockRef* list, DWORD size, const char* bytes, WORD index = kNoIndex) {
    BlockRef* c = nullptr;
    EXPECT_EQ(CreateBlock(list, &c, kBytes, kNoId, index), 0);
    EXPECT_EQ(SetElementCount(c, size), 0);
    if (bytes) std::memcpy(c->address, bytes, size);
    return c;
}

TEST_F(PackedListTest, CreatedEmptyWithRoomOfTheType) {
    BlockRef* l = Child(root, kPacked);
    EXPECT_EQ(l->size, 72u);
    EXPECT_EQ(Trailer(l).count, 0);
    EXPECT_EQ(Trailer(l).usedEnd, 4);
    EXPECT_EQ(CountBlockElements(l), 0u);
    ReleaseBlock(&l, nullptr, 0);
}

TEST_F(PackedListTest, GoldenBytesOfThreeChildren) {
    BlockRef* l = Child(root, kPacked);
    BlockRef* a = AddChild(l, 5, "ABCDE");
    BlockRef* b = AddChild(l, 0, nullptr);
    BlockRef* c = AddChild(l, 3, "xyz");
    EXPECT_EQ(a->address - l->address, 4);
    EXPECT_EQ(b->address - l->address, 12);
    EXPECT_EQ(c->address - l->address, 12);
    EXPECT_EQ(a->size, 5u);
    EXPECT_EQ(b->size, 0u);
    EXPECT_EQ(c->size, 3u);
    std::vector<BYTE> golden(72, 0);
    std::memcpy(&golden[4], "ABCDE", 5);
    std::memcpy(&golden[12], "xyz", 3);
    // Records, child 0 nearest the end: {type, start}.
    const BYTE records[] = {kBytes & 0xFF, kBytes >> 8, 12, 0,   // child 2
                            kBytes & 0xFF, kBytes >> 8, 9,  0,   // child 1 starts at the unrounded end of child 0
                            kBytes & 0xFF, kBytes >> 8, 4,  0,   // child 0
                            3, 0, 15, 0};                        // count 3, used end 15
    std::memcpy(&golden[72 - sizeof records], records, sizeof records);
    ASSERT_EQ(l->size, 72u);
    EXPECT_EQ(std::vector<BYTE>(l->address, l->address + 72), golden);
    ReleaseAll({&a, &b, &c, &l});
}

TEST_F(PackedListTest, GrowingAChildMovesTheOnesBehind) {
    BlockRef* l = Child(root, kPacked);
    BlockRef* a = AddChild(l, 5, "ABCDE");
    BlockRef* b = AddChild(l, 4, "wxyz");
    BYTE* bBefore = b->address;
    ASSERT_EQ(SetElementCount(a, 9), 0);
    EXPECT_EQ(b->address, bBefore + 4);
    EXPECT_EQ(std::memcmp(b->address, "wxyz", 4), 0);
    EXPECT_EQ(std::memcmp(a->address, "ABCDE\0\0\0\0", 9), 0);
    ASSERT_EQ(SetElementCount(a, 1), 0);
    EXPECT_EQ(b->address - l->address, 8);
    EXPECT_EQ(std::memcmp(b->address, "wxyz", 4), 0);
    ReleaseAll({&a, &b, &l});
}

// The block a packed list must be with these children (fixed part 4 bytes,
// children of type kBytes): each child at the rounded end of the one before,
// zeros between, the records and trailer at the end.
std::vector<BYTE> ExpectedImage(DWORD blockSize, const std::vector<std::string>& children) {
    std::vector<BYTE> image(blockSize, 0);
    DWORD end = 4;
    for (size_t i = 0; i < children.size(); ++i) {
        DWORD at = (end + 3) & ~3u;
        std::memcpy(&image[at], children[i].data(), children[i].size());
        DWORD record = blockSize - 8 - 4 * static_cast<DWORD>(i);
        WORD type = kBytes, start = static_cast<WORD>(end);
        std::memcpy(&image[record], &type, 2);
        std::memcpy(&image[record + 2], &start, 2);
        end = at + static_cast<DWORD>(children[i].size());
    }
    WORD count = static_cast<WORD>(children.size()), used = static_cast<WORD>(end);
    std::memcpy(&image[blockSize - 4], &count, 2);
    std::memcpy(&image[blockSize - 2], &used, 2);
    return image;
}

TEST_F(PackedListTest, ResizingAMiddleChildKeepsTheLayoutOfTheOthers) {
    BlockRef* l = Child(root, kPacked);
    std::vector<std::string> text = {"first", "abc", "middle", "xy", "seventh", "z", "last-one"};
    std::vector<BlockRef*> k;
    for (const std::string& t : text) k.push_back(AddChild(l, static_cast<DWORD>(t.size()), t.data()));
    // Within the child's padding, growing past it, shrinking, emptying and
    // growing again: the children behind move by whole words or stay.
    const struct {
        size_t child;
        const char* bytes;
    } steps[] = {{1, "abcd"}, {1, "abcdefghij"}, {1, "a"}, {2, ""}, {2, "mid"}, {0, "f"}, {5, "zzzzzzzzzzzzzzzzzz"}};
    for (const auto& s : steps) {
        std::string now = s.bytes;
        ASSERT_EQ(SetElementCount(k[s.child], static_cast<DWORD>(now.size())), 0);
        if (!now.empty()) std::memcpy(k[s.child]->address, now.data(), now.size());
        text[s.child] = now;
        EXPECT_EQ(std::vector<BYTE>(l->address, l->address + l->size), ExpectedImage(l->size, text))
            << "child " << s.child << " now " << now;
        for (size_t i = 0; i < k.size(); ++i) {
            EXPECT_EQ(k[i]->size, text[i].size());
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(k[i]->address), k[i]->size), text[i]);
        }
    }
    for (auto*& r : k) ReleaseBlock(&r, nullptr, 0);
    ReleaseBlock(&l, nullptr, 0);
}

// Enough children that the records behind a resized one are moved in whole
// vectors and a remainder, forwards and back.
TEST_F(PackedListTest, ResizingAnEarlyChildOfAWideListMovesEveryRecord) {
    BlockRef* l = Child(root, kPacked);
    std::vector<std::string> text;
    std::vector<BlockRef*> k;
    for (int i = 0; i < 43; ++i) {
        text.push_back(std::string(1 + i % 6, static_cast<char>('a' + i % 26)));
        k.push_back(AddChild(l, static_cast<DWORD>(text.back().size()), text.back().data()));
    }
    for (const char* now : {"0123456789abcdef", "", "01234"}) {
        ASSERT_EQ(SetElementCount(k[1], static_cast<DWORD>(std::strlen(now))), 0);
        std::memcpy(k[1]->address, now, std::strlen(now));
        text[1] = now;
        EXPECT_EQ(std::vector<BYTE>(l->address, l->address + l->size), ExpectedImage(l->size, text)) << now;
        for (size_t i = 0; i < k.size(); ++i)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(k[i]->address), k[i]->size), text[i]);
    }
    for (auto*& r : k) ReleaseBlock(&r, nullptr, 0);
    ReleaseBlock(&l, nullptr, 0);
}

TEST_F(PackedListTest, LimitLeavesTheListUnchanged) {
    BlockRef* l = Child(root, kPacked);
    BlockRef* a = AddChild(l, 40000, nullptr);
    std::vector<BYTE> before(l->address, l->address + l->size);
    BlockRef* b = nullptr;
    ASSERT_EQ(CreateBlock(l, &b, kBytes, kNoId, kNoIndex), 0);
    std::vector<BYTE> withEmpty(l->address, l->address + l->size);
    EXPECT_EQ(SetElementCount(b, 30000), 103);
    EXPECT_EQ(std::vector<BYTE>(l->address, l->address + l->size), withEmpty);
    BlockRef* c = nullptr;
    EXPECT_EQ(CreateBlock(l, &c, kRow, kNoId, kNoIndex), 0);
    ReleaseAll({&c, &b, &a, &l});
    (void)before;
}

TEST_F(PackedListTest, DeletingMovesLaterReferencesDown) {
    BlockRef* l = Child(root, kPacked);
    BlockRef* k[4];
    const char* text[] = {"aa", "bbb", "cccc", "d"};
    for (int i = 0; i < 4; ++i) k[i] = AddChild(l, static_cast<DWORD>(std::strlen(text[i])), text[i]);
    BlockRef* twin = nullptr;
    ASSERT_EQ(OpenBlockByIndex(l, &twin, 1, 0), 0);
    EXPECT_EQ(DeleteBlock(k[1]), 2124);
    ReleaseBlock(&twin, nullptr, 0);
    ASSERT_EQ(DeleteBlock(k[1]), 0);
    EXPECT_EQ(k[2]->index, 1);
    EXPECT_EQ(k[3]->index, 2);
    EXPECT_EQ(std::memcmp(k[2]->address, "cccc", 4), 0);
    EXPECT_EQ(std::memcmp(k[3]->address, "d", 1), 0);
    EXPECT_EQ(Trailer(l).count, 3);
    EXPECT_EQ(StepBlockRef(k[1], kStepNext), 0);  // stays on index 1: the element that followed
    EXPECT_EQ(std::memcmp(k[1]->address, "cccc", 4), 0);
    for (auto*& r : k) ReleaseBlock(&r, nullptr, 0);
    ReleaseBlock(&l, nullptr, 0);
}

TEST_F(PackedListTest, MovingAChildTakesItsBytesAndReferences) {
    BlockRef* l = Child(root, kPacked);
    BlockRef* k[3];
    const char* text[] = {"first", "second", "third-one-longer-than-32-bytes!!!!!"};
    for (int i = 0; i < 3; ++i) k[i] = AddChild(l, static_cast<DWORD>(std::strlen(text[i])), text[i]);
    ASSERT_EQ(SetBlockPosition(k[2], 0), 0);
    EXPECT_EQ(k[2]->index, 0);
    EXPECT_EQ(k[0]->index, 1);
    EXPECT_EQ(k[1]->index, 2);
    EXPECT_EQ(std::memcmp(k[2]->address, text[2], std::strlen(text[2])), 0);
    EXPECT_EQ(std::memcmp(k[0]->address, "first", 5), 0);
    EXPECT_EQ(std::memcmp(k[1]->address, "second", 6), 0);
    for (auto*& r : k) ReleaseBlock(&r, nullptr, 0);
    ReleaseBlock(&l, nullptr, 0);
}

TEST_F(PackedListTest, SeekByTypeAndCommit) {
    BlockRef* l = Child(root, kPacked);
    BlockRef* a = AddChild(l, 3, "abc");
    BlockRef* r = Child(l, kRow);
    BlockRef* b = AddChild(l, 2, "de");
    BlockRef* s = nullptr;
    ASSERT_EQ(OpenBlockByType(l, &s, kRow, 0), 0);
    EXPECT_EQ(s->index, 1);
    EXPECT_EQ(SeekBlockByType(s, kRow, kStepNext), 1);
    ReleaseBlock(&s, nullptr, 0);
    DWORD plain, ordered, total;
    CountChildBlocks(l, kBytes, &plain, &ordered, &total);
    EXPECT_EQ(ordered, 2u);
    EXPECT_EQ(plain, 0u);
    ReleaseAll({&a, &r, &b});
    EXPECT_EQ(FlushBlock(l), 0);
    PackedListTrailer t = Trailer(l);
    EXPECT_EQ(l->size, ((t.usedEnd + 3u) & ~3u) + 4u * t.count + 4);
    ReleaseBlock(&l, nullptr, 0);
}

// A seek that moves a child reference first settles what it holds: a change
// made through it is committed, and one with an open child of its own stays.
TEST_F(PackedListTest, SeekByIndexSettlesTheReferenceFirst) {
    BlockRef* l = Child(root, kPacked);
    BlockRef* a = AddChild(l, 3, "abc");
    BlockRef* m = Child(l, kPacked50);
    BlockRef* b = AddChild(l, 2, "de");
    ReleaseAll({&a, &m, &b});
    struct Case {
        const char* what;
        WORD from;
        bool changed;
        bool openChild;
        WORD result;
    };
    const Case cases[] = {
        {"plain", 0, false, false, 0},
        {"changed through it", 0, true, false, 0},
        {"holding an open child", 1, false, true, kErrOpenChildRefs},
    };
    for (const Case& c : cases) {
        BlockRef* s = nullptr;
        ASSERT_EQ(OpenBlockByIndex(l, &s, c.from, 0), 0) << c.what;
        BlockRef* inner = c.openChild ? AddChild(s, 1, "x") : nullptr;
        if (c.changed) s->access |= kAccessChanged;
        l->entry->flags &= static_cast<BYTE>(~kEntryModified);
        EXPECT_EQ(SeekBlockByIndex(s, 2, kSeekAbsolute), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(s->index, 2) << c.what;
            ASSERT_EQ(s->size, 2u) << c.what;
            EXPECT_EQ(std::memcmp(s->address, "de", 2), 0) << c.what;
            EXPECT_EQ(s->access & kAccessChanged, 0) << c.what;
            EXPECT_EQ((l->entry->flags & kEntryModified) != 0, c.changed) << c.what;
        } else {
            EXPECT_TRUE(IsBoundRef(s)) << c.what;
            EXPECT_EQ(s->index, c.from) << c.what;
        }
        if (inner) ReleaseBlock(&inner, nullptr, 0);
        ReleaseBlock(&s, nullptr, 0);
    }
    ReleaseBlock(&l, nullptr, 0);
}

TEST_F(PackedListTest, DamagedCountsGive106) {
    BlockRef* l = Child(root, kPacked);
    BlockRef* a = AddChild(l, 3, "abc");
    WORD id = l->id;
    ReleaseBlock(&a, nullptr, 0);
    struct Case {
        const char* what;
        DWORD offsetFromEnd;
        WORD value;
    };
    const Case cases[] = {
        {"count beyond the block", 4, 5000},
        {"used end beyond the table", 2, 70},
        {"record start beyond the used end", 6, 60},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> keep(l->address, l->address + l->size);
        std::memcpy(l->address + l->size - c.offsetFromEnd, &c.value, 2);
        BlockRef* r = nullptr;
        WORD err = OpenBlockByIndex(l, &r, 0, 0);
        EXPECT_EQ(err, 106) << c.what;
        EXPECT_EQ(r, nullptr) << c.what;
        std::memcpy(l->address, keep.data(), keep.size());
    }
    (void)id;
    ReleaseBlock(&l, nullptr, 0);
}

}  // namespace
