/*
 * Exercises array blocks: counting, reading, writing, inserting, deleting, moving, sorting and
 * searching elements, and making an array with its room in one step. The tests put arrays under
 * the fixture's root, in containers or lists, or make them roots, change them through the element
 * functions and compare the bytes at `address` or what ReadElements returns. Result 0 means done,
 * 1 means a range outside the array or a key not found, and larger codes are errors such as the
 * size limit. A reference is still given back with ReleaseBlock after DeleteBlock has removed its
 * block.
 */
#include "core/store/array_block.h"

#include <cstring>

#include "core/store/store_internal.h"
#include "core/store/tests/store_fixture.h"

using namespace store_test;

namespace {

using ArrayTest = StoreTest;

// Orders by comparison and not by subtraction: 0 - 0xFFFFFFFF wraps to 1 in unsigned arithmetic
// and would put the smaller value last. memcpy reads both values without asking for DWORD
// alignment of the pointers.
int CompareDword(void*, const void* key, const void* element) {
    DWORD a, b;
    std::memcpy(&a, key, 4);
    std::memcpy(&b, element, 4);
    return a < b ? -1 : a > b ? 1 : 0;
}

TEST_F(ArrayTest, CountsReadsAndWrites) {
    BlockRef* a = Child(root, kArray4);
    // The 8 bytes before the elements count towards the block's size, so 20 bytes hold (20 - 8) /
    // 4 = 3 elements.
    ASSERT_EQ(ResizeBlock(a, 20), 0);
    EXPECT_EQ(GetElementCount(a), 3u);
    const DWORD two[2] = {7, 8};
    ASSERT_EQ(WriteElements(a, two, 2, 2), 0);  // passes the end: grows to 4
    EXPECT_EQ(GetElementCount(a), 4u);
    // kAtEnd appends: the value 7 lands at index 4 and the count goes from 4 to 5.
    ASSERT_EQ(WriteElements(a, two, kAtEnd, 1), 0);
    EXPECT_EQ(GetElementCount(a), 5u);
    DWORD got[5] = {};
    EXPECT_EQ(ReadElements(a, got, 0, 5), 0);
    EXPECT_EQ(got[2], 7u);
    EXPECT_EQ(got[3], 8u);
    EXPECT_EQ(got[4], 7u);
    EXPECT_EQ(ReadElements(a, got, 4, 2), 1);  // outside: an outcome, not reported
    // A write may start at the end and grow the array, but not beyond it: position 9 with 5
    // elements would leave a gap.
    EXPECT_EQ(WriteElements(a, two, 9, 1), 1);
    EXPECT_EQ(InsertElementSlots(a, 9, 1), 1);
    ReleaseBlock(&a, nullptr, 0);
}

TEST_F(ArrayTest, SixtyFourKilobyteLimit) {
    struct Case {
        DWORD count;   // elements of one byte before
        WORD insert;   // slots to insert
        WORD expect;
    };
    // Old and new bytes together may reach 65535 but not 65536: 65534 + 1 passes, while 65535 + 1
    // and 65000 + 536 both make 65536 and give 104.
    const Case cases[] = {{65534, 1, 0}, {65535, 1, 104}, {65000, 536, 104}, {0, 65535, 0}};
    for (const Case& c : cases) {
        BlockRef* a = Child(root, kBytes);
        ASSERT_EQ(SetElementCount(a, c.count), 0);
        EXPECT_EQ(InsertElementSlots(a, 0, c.insert), c.expect) << c.count;
        // A refused insert leaves the count as it was.
        EXPECT_EQ(GetElementCount(a), c.expect ? c.count : c.count + c.insert);
        DeleteBlock(a);
        ReleaseBlock(&a, nullptr, 0);
    }
    BlockRef* a = Child(root, kBytes);
    EXPECT_EQ(SetElementCount(a, 65536), 104);
    EXPECT_EQ(GetElementCount(a), 0u);
    ReleaseBlock(&a, nullptr, 0);
}

TEST_F(ArrayTest, InsertDeleteAndMoveKeepOrder) {
    BlockRef* a = Child(root, kBytes);
    ASSERT_EQ(InsertElements(a, "abcdef", kAtEnd, 6), 0);
    ASSERT_EQ(InsertElements(a, "XY", 2, 2), 0);
    EXPECT_EQ(std::memcmp(a->address, "abXYcdef", 8), 0);
    ASSERT_EQ(DeleteElements(a, 1, 3), 0);
    EXPECT_EQ(std::memcmp(a->address, "acdef", 5), 0);
    // Index 4 is the last of 5 elements, so a run of 2 from there reaches past the end and nothing
    // is removed.
    EXPECT_EQ(DeleteElements(a, 4, 2), 1);
    // The target counts positions in the array without the moved run: with 5 elements and a run of
    // 2 the last target is 3, and 99 is cut down to it.
    ASSERT_EQ(MoveElements(a, 0, 2, 99), 0);  // target past N - count: to the end
    EXPECT_EQ(std::memcmp(a->address, "defac", 5), 0);
    ASSERT_EQ(MoveElements(a, 3, 2, 0), 0);
    EXPECT_EQ(std::memcmp(a->address, "acdef", 5), 0);
    ReleaseBlock(&a, nullptr, 0);
}

TEST_F(ArrayTest, LongRunsMoveThroughATemporaryBlock) {
    BlockRef* a = Child(root, kBytes);
    ASSERT_EQ(SetElementCount(a, 100), 0);
    for (int i = 0; i < 100; ++i) a->address[i] = static_cast<BYTE>(i);
    // The counter does not fall back when a temporary block goes, so the checks compare it with
    // its value before the moves.
    DWORD before = SavedRunTempBlockCount();
    auto live = [] {
        DWORD n = 0;
        for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) ++n;
        return n;
    };
    DWORD refs = live();
    // This run of 32 bytes moves without a temporary block and the 40 bytes below need one, so the
    // switch lies between the two.
    ASSERT_EQ(MoveElements(a, 0, 32, 50), 0);
    EXPECT_EQ(SavedRunTempBlockCount(), before);
    ASSERT_EQ(MoveElements(a, 0, 40, 60), 0);
    EXPECT_EQ(SavedRunTempBlockCount(), before + 1);
    EXPECT_EQ(live(), refs);  // the temporary block and its reference are gone
    ReleaseBlock(&a, nullptr, 0);
}

TEST_F(ArrayTest, SearchAndSort) {
    BlockRef* a = Child(root, kArray4);
    const DWORD values[] = {40, 10, 30, 20, 50};
    ASSERT_EQ(InsertElements(a, values, kAtEnd, 5), 0);
    ASSERT_EQ(SortElements(a, 0, 5, CompareDword, nullptr), 0);
    DWORD got[5];
    ReadElements(a, got, 0, 5);
    EXPECT_EQ(std::vector<DWORD>(got, got + 5), (std::vector<DWORD>{10, 20, 30, 40, 50}));
    struct Case {
        DWORD key;
        WORD result;
        WORD index;
    };
    // A key that is found gives 0 and its index. A missing one gives 1 and the index to insert it
    // at: 35 belongs before 40, at 3. Past the last element that index is kAtEnd and not 5.
    const Case cases[] = {{30, 0, 2}, {5, 1, 0}, {35, 1, 3}, {99, 1, kAtEnd}};
    for (const Case& c : cases) {
        WORD at = 0;
        EXPECT_EQ(SearchSortedElements(a, 0, 5, &c.key, CompareDword, nullptr, &at), c.result) << c.key;
        EXPECT_EQ(at, c.index) << c.key;
    }
    WORD at = 0;
    DWORD key = 1;
    // An empty range holds no key and gives back its own start, 3, not kAtEnd.
    EXPECT_EQ(SearchSortedElements(a, 3, 0, &key, CompareDword, nullptr, &at), 1);
    EXPECT_EQ(at, 3);
    ReleaseBlock(&a, nullptr, 0);
}

// Slots added at the end are not cleared by the insert itself: the resize of
// every parent kind must give zeroed bytes, also where the array just gave
// bytes back (a list or heap block may still hold them).
TEST_F(ArrayTest, SlotsInsertedAtEachPositionOfWideElements) {
    struct Case {
        WORD position;
        WORD expect;
        DWORD after[6];  // the elements then (0: a new slot)
    };
    // Two slots go in before the given position: at 1 the elements 1, 2, 3 become 1, 0, 0, 2, 3.
    // Position 3 equals the count and works like kAtEnd; 4 lies past it, gives 1 and changes
    // nothing.
    const Case cases[] = {{0, 0, {0, 0, 1, 2, 3}},
                          {1, 0, {1, 0, 0, 2, 3}},
                          {3, 0, {1, 2, 3, 0, 0}},
                          {kAtEnd, 0, {1, 2, 3, 0, 0}},
                          {4, 1, {1, 2, 3}}};
    for (const Case& c : cases) {
        BlockRef* a = Child(root, kArray4);
        const DWORD three[3] = {1, 2, 3};
        ASSERT_EQ(WriteElements(a, three, 0, 3), 0);
        // Two bytes short of an element stay behind the whole elements.
        ASSERT_EQ(ResizeBlock(a, a->size + 2), 0);
        // The two odd bytes get values unlike zero and unlike the elements, so that losing,
        // clearing or misplacing them shows.
        a->address[a->size - 2] = 0xAB;
        a->address[a->size - 1] = 0xCD;
        EXPECT_EQ(InsertElementSlots(a, c.position, 2), c.expect) << c.position;
        const DWORD n = c.expect ? 3 : 5;
        // With 5 elements this is 8 + 20 + 2 = 30 bytes; after the refused insert it is still 8 +
        // 12 + 2 = 22.
        ASSERT_EQ(a->size, 8 + n * 4 + 2) << c.position;
        DWORD got[6] = {};
        ASSERT_EQ(ReadElements(a, got, 0, static_cast<WORD>(n)), 0) << c.position;
        EXPECT_EQ(std::memcmp(got, c.after, n * 4), 0) << c.position;
        EXPECT_EQ(a->address[a->size - 2], 0xAB) << c.position;
        EXPECT_EQ(a->address[a->size - 1], 0xCD) << c.position;
        DeleteBlock(a);
        ReleaseBlock(&a, nullptr, 0);
    }
}

TEST_F(ArrayTest, SlotsInsertedAtTheEndReadZeroInEveryParent) {
    struct Case {
        const char* name;
        WORD parentType;  // 0: the array itself is a root
    };
    const Case cases[] = {{"container", kContainer}, {"packed list", kPacked}, {"offset list", kOffsetList},
                          {"root", 0}};
    for (const Case& c : cases) {
        BlockRef* parent = c.parentType ? Child(root, c.parentType) : nullptr;
        BlockRef* before = parent ? Child(parent, kBytes, kNoId, kAtEnd) : nullptr;
        BlockRef* a = nullptr;
        ASSERT_EQ(CreateBlock(parent, &a, kBytes, kNoId, kAtEnd), 0) << c.name;
        // In a packed list this neighbour lies in the same memory as the array, so a growing array
        // has to push it along and not write over it.
        BlockRef* after = parent ? Child(parent, kBytes, kNoId, kAtEnd) : nullptr;
        if (after) {
            ASSERT_EQ(InsertElements(after, "zz", kAtEnd, 2), 0) << c.name;
        }
        ASSERT_EQ(InsertElements(a, "abcdefghij", kAtEnd, 10), 0) << c.name;
        ASSERT_EQ(DeleteElements(a, 3, 7), 0) << c.name;
        // Ten letters were cut to "abc", and 9 new slots make 12 elements: they cover the seven
        // bytes that held d to j and two more.
        ASSERT_EQ(InsertElementSlots(a, kAtEnd, 9), 0) << c.name;
        ASSERT_EQ(GetElementCount(a), 12u) << c.name;
        EXPECT_EQ(std::memcmp(a->address, "abc\0\0\0\0\0\0\0\0\0", 12), 0) << c.name;
        if (after) {
            EXPECT_EQ(std::memcmp(after->address, "zz", 2), 0) << c.name;
        }
        ReleaseAll({&after, &a, &before, &parent});
    }
}

// An array made with its room in one step is the block the two-step path
// (CreateBlock, then SetElementCount) leaves: size, bytes, count, id and
// index, in every kind of parent; and it fails with the same codes,
// leaving nothing behind.
TEST_F(ArrayTest, CreatedWithRoomMatchesCreateThenResize) {
    struct Case {
        const char* name;
        WORD parentType;  // 0: the array is a root
        WORD type;
        DWORD room;
    };
    const Case cases[] = {
        {"root, no room", 0, kArray4, 0},        {"root", 0, kArray4, 20},
        {"container", kContainer, kArray4, 5},   {"container, bytes", kContainer, kBytes, 20},
        {"ordered", kOrdered, kArray4, 20},      {"packed list", kPacked, kArray4, 20},
        {"offset list", kOffsetList, kBytes, 7}, {"kind 9 string", kContainer, kString, 20},
        {"kind 9 row", kContainer, kRow, 3},     {"at the limit", kContainer, kBytes, 65535},
    };
    for (const Case& c : cases) {
        BlockRef* parent = c.parentType ? Child(root, c.parentType) : nullptr;
        // In the ordered parent both arrays go in at index 0, so the one made second pushes the
        // first to 1 and has to show index 0 itself.
        const WORD index = c.parentType == kOrdered ? 0 : kAtEnd;
        BlockRef* two = nullptr;
        ASSERT_EQ(CreateBlock(parent, &two, c.type, kNoId, index), 0) << c.name;
        ASSERT_EQ(SetElementCount(two, c.room), 0) << c.name;
        BlockRef* one = nullptr;
        ASSERT_EQ(CreateArrayBlock(parent, &one, c.type, kNoId, index, c.room), 0) << c.name;
        ASSERT_TRUE(one && IsBoundRef(one)) << c.name;
        EXPECT_EQ(one->size, two->size) << c.name;
        EXPECT_EQ(GetElementCount(one), c.room) << c.name;
        EXPECT_EQ(one->type, c.type) << c.name;
        // Compares the bytes before the elements as well, so a fixed part that only one of the
        // paths cleared would show.
        EXPECT_EQ(std::memcmp(one->address, two->address, two->size), 0) << c.name;
        if (c.parentType == kContainer || c.parentType == kOrdered) {
            // Both arrays exist in the same parent at once, so their ids have to differ while type
            // and flags agree.
            EXPECT_NE(one->id, two->id) << c.name;
            EXPECT_EQ(one->entry->type, two->entry->type) << c.name;
            EXPECT_EQ(one->entry->flags, two->entry->flags) << c.name;
        }
        if (c.parentType == kOrdered) {
            EXPECT_EQ(one->index, 0) << c.name;
        }
        // Both read back the same after a close and an open.
        const DWORD twoId = two->id, oneId = one->id;
        if (c.parentType == kContainer) {
            ReleaseAll({&two, &one});
            ASSERT_EQ(OpenBlockById(parent, &two, static_cast<WORD>(twoId), 0), 0) << c.name;
            ASSERT_EQ(OpenBlockById(parent, &one, static_cast<WORD>(oneId), 0), 0) << c.name;
            EXPECT_EQ(one->size, two->size) << c.name;
            EXPECT_EQ(std::memcmp(one->address, two->address, two->size), 0) << c.name;
        }
        if (!parent) {
            DeleteBlock(two);
            DeleteBlock(one);
        }
        ReleaseAll({&two, &one, &parent});
    }

    // Failures: the same codes as the two-step path, and nothing made.
    struct Failure {
        const char* name;
        WORD type;
        DWORD room;
        WORD expect;
    };
    // The limit applies to the whole block: 16382 elements of 4 bytes are 65528, and the 8 bytes
    // before them make 65536. The huge room must not wrap: 0xFFFFFFFF * 4 + 8 is 4 in 32 bits and
    // would look small enough.
    const Failure failures[] = {
        {"past the limit", kBytes, 65536, kErrArrayLimit},
        {"elements past the limit", kArray4, 16382, kErrArrayLimit},
        {"huge room", kArray4, 0xFFFFFFFFu, kErrArrayLimit},
        {"not an array", kContainer, 1, kErrNotAllowed},
        {"unregistered", 9999, 1, kErrTypeNotRegistered},
    };
    BlockRef* parent = Child(root, kContainer);
    for (const Failure& f : failures) {
        DWORD before = ContainerCountElements(parent);
        // Starts as a non-null value, so that the null found below proves the failed call cleared
        // it.
        BlockRef* one = reinterpret_cast<BlockRef*>(1);
        EXPECT_EQ(CreateArrayBlock(parent, &one, f.type, kNoId, kNoIndex, f.room), f.expect) << f.name;
        EXPECT_EQ(one, nullptr) << f.name;
        EXPECT_EQ(ContainerCountElements(parent), before) << f.name;
    }
    // A slot in use: the directory gives the new block no entry.
    BlockRef* taken = Child(parent, kBytes, 3);
    BlockRef* one = nullptr;
    EXPECT_EQ(CreateArrayBlock(parent, &one, kArray4, 3, kNoIndex, 20), kErrSlotInUse);
    EXPECT_EQ(one, nullptr);
    EXPECT_EQ(CreateBlock(parent, &one, kArray4, 3, kNoIndex), kErrSlotInUse);
    ReleaseAll({&taken, &parent});

    // The parent cannot grow to the room: the two-step path is left with an
    // empty block, the one-step path with none, both failing with its code.
    BlockRef* packed = Child(root, kPacked);
    BlockRef* big = Child(packed, kBytes, kNoId, kAtEnd);
    // With 65000 bytes taken, the 800 bytes for 200 elements of 4 bytes no longer fit in the
    // packed list.
    ASSERT_EQ(SetElementCount(big, 65000), 0);
    BlockRef* two = nullptr;
    ASSERT_EQ(CreateBlock(packed, &two, kArray4, kNoId, kAtEnd), 0);
    EXPECT_EQ(SetElementCount(two, 200), kErrPackedListLimit);
    // Taken while `two` still sits empty in the list, so it counts two children; a leftover of the
    // failed one-step call would make three.
    const DWORD count = CountBlockElements(packed);
    EXPECT_EQ(CreateArrayBlock(packed, &one, kArray4, kNoId, kAtEnd, 200), kErrPackedListLimit);
    EXPECT_EQ(one, nullptr);
    EXPECT_EQ(CountBlockElements(packed), count);
    ReleaseAll({&two, &big, &packed});
}

}  // namespace
