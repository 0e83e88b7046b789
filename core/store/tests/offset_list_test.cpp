/*
 * Drives the offset list layout through creation, growth, deletion, commit, seeking and deliberate
 * damage, checking return codes as well as raw bytes. The bytes follow one plan: element runs with
 * a 4-byte header each, then a table of 4-byte offsets, then an 8-byte trailer at the very end.
 * Small helpers copy the trailer or a run header out of the list, so their results go stale with
 * the next change and have to be read again. CheckOffsetList is the structural check that follows
 * most operations. In a passing run each test releases its element references before the list
 * itself.
 */
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/store/list_layouts.h"
#include "core/store/store_internal.h"
#include "core/store/tests/store_fixture.h"

using namespace store_test;

namespace {

using OffsetListTest = StoreTest;

struct Tail {
    DWORD head;
    WORD count;
    WORD capacity;
};
Tail TailOf(BlockRef* l) {
    // The trailer is located from the end of the block, so it moves whenever the list grows or
    // shrinks; l->size has to be current here.
    OffsetListTrailer t = ReadAt<OffsetListTrailer>(l->address, l->size - 8);
    return {t.freeHead, t.count, t.capacity};
}
OffsetRunHeader RunAt(BlockRef* l, DWORD off) { return ReadAt<OffsetRunHeader>(l->address, off); }

// Appends a byte element by default and fills its payload with one value, so later content checks
// can tell elements apart. Returns null if creation fails; otherwise the caller owns the reference
// and must release it.
BlockRef* AddElement(BlockRef* list, DWORD size, BYTE fill, WORD index = kNoIndex) {
    BlockRef* c = nullptr;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(CreateBlock(list, &c, kBytes, kNoId, index), 0);
    if (!c) return nullptr;
    EXPECT_EQ(SetElementCount(c, size), 0);
    if (c->address) std::memset(c->address, fill, size);
    return c;
}

TEST_F(OffsetListTest, CreationAndGrowthSteps) {
    BlockRef* l = Child(root, kOffsetList);
    // An empty list is 28 bytes, one 4-byte table entry and the 8-byte trailer: 28 + 4 + 8 = 40.
    EXPECT_EQ(l->size, 40u);
    Tail t = TailOf(l);
    EXPECT_EQ(t.capacity, 1);
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.head, kNoFreeRun);
    BlockRef* a = AddElement(l, 10, 'a');
    EXPECT_EQ(l->size, 1040u);  // grew by the type's element size
    BlockRef* b = AddElement(l, 10, 'b');
    // 32 new entries of 4 bytes add 128, and 1040 + 128 = 1168.
    EXPECT_EQ(l->size, 1168u);  // room in the data area, but the table grew by 32 entries
    EXPECT_EQ(TailOf(l).capacity, 33);
    // Element a was filled before the second growth, so this also shows that an open reference
    // still reaches its bytes afterwards.
    EXPECT_EQ(std::memcmp(a->address, "aaaaaaaaaa", 10), 0);
    EXPECT_EQ(std::memcmp(b->address, "bbbbbbbbbb", 10), 0);
    EXPECT_EQ(CheckOffsetList(l), 0);
    ReleaseAll({&a, &b, &l});
}

TEST_F(OffsetListTest, FreedRunsAndFragments) {
    BlockRef* l = Child(root, kOffsetList);
    BlockRef* a = AddElement(l, 8, 'a');
    BlockRef* b = AddElement(l, 4, 'b');
    BlockRef* c = AddElement(l, 4, 'c');
    // A reference's address points at the payload; the run header lies 4 bytes before it. The
    // offsets are taken after the last add and before the first delete, while the list stays put
    // and both references are still valid.
    DWORD offA = static_cast<DWORD>(a->address - l->address) - 4;
    DWORD offB = static_cast<DWORD>(b->address - l->address) - 4;
    ASSERT_EQ(DeleteBlock(a), 0);
    EXPECT_EQ(RunAt(l, offA).tag, 0);
    // The header's size leaves out the header itself, so 8 payload bytes give a run of 12. That is
    // just enough for the header plus the two 4-byte chain links at offsets 4 and 8.
    EXPECT_EQ(RunAt(l, offA).size + 4u, 12u);  // a chained free run of 12 bytes
    ASSERT_EQ(DeleteBlock(b), 0);               // its neighbour before it is free, behind it an element
    // With 4 payload bytes the run is only 8 long and has no room for both links, so it is tagged
    // 1 and stays a separate fragment instead of joining the free run before it.
    EXPECT_EQ(RunAt(l, offB).tag, 1);
    EXPECT_EQ(RunAt(l, offB).size + 4u, 8u);   // a fragment of 8 bytes
    EXPECT_EQ(CheckOffsetList(l), 0);
    ReleaseAll({&a, &b, &c, &l});
}

TEST_F(OffsetListTest, TooLargeElementFailsWithOutOfMemory) {
    BlockRef* l = Child(root, kOffsetList);
    BlockRef* a = AddElement(l, 16, 'a');
    std::vector<BYTE> before(l->address, l->address + l->size);
    // With its 4-byte header the run would take 65532 + 4 = 65536 bytes, a whole 64 KB segment.
    // The refusal must leave the list as it was, which the byte snapshot verifies, table and
    // trailer included.
    EXPECT_EQ(ResizeBlock(a, 65532), 2);
    EXPECT_EQ(std::vector<BYTE>(l->address, l->address + l->size), before);
    ReleaseBlock(&a, nullptr, 0);
    ReleaseBlock(&l, nullptr, 0);
}

TEST_F(OffsetListTest, CommitAfterDeletingEverything) {
    BlockRef* l = Child(root, kOffsetList);
    for (int i = 0; i < 50; ++i) {
        BlockRef* a = AddElement(l, 100 + i, 'x');
        ReleaseBlock(&a, nullptr, 0);
    }
    BlockRef* a = nullptr;
    // Opening the last element again each time empties the list from the back; the loop ends when
    // no element is left to open. A deleted element's reference still has to be released.
    while (OpenBlockStep(l, &a, 0, kStepLast) == 0) {
        ASSERT_EQ(DeleteBlock(a), 0);
        ReleaseBlock(&a, nullptr, 0);
    }
    EXPECT_EQ(FlushBlock(l), 0);
    EXPECT_EQ(TailOf(l).capacity, 1);
    // The commit gives back all the growth: the size is 40 again, the same as for a newly created
    // list.
    EXPECT_EQ(l->size, 28u + 12);
    EXPECT_EQ(CheckOffsetList(l), 0);
    ReleaseBlock(&l, nullptr, 0);
}

TEST_F(OffsetListTest, SeekByTypeBothWays) {
    BlockRef* l = Child(root, kOffsetList);
    BlockRef* e0 = Child(l, kPacked50);
    BlockRef* e1 = AddElement(l, 3, 'q');
    BlockRef* e2 = Child(l, kPacked50);
    BlockRef* s = nullptr;
    ASSERT_EQ(OpenBlockByIndex(l, &s, 0, 0), 0);
    // The same reference is moved in place. Going forward it skips the byte element at index 1 and
    // lands on 2; going back it skips it again and returns to 0.
    EXPECT_EQ(SeekBlockByType(s, kPacked50, kStepNext), 0);
    EXPECT_EQ(s->index, 2);
    EXPECT_EQ(SeekBlockByType(s, kPacked50, kStepPrevious), 0);
    EXPECT_EQ(s->index, 0);
    EXPECT_EQ(SeekBlockById(s, 0, kSeekAbsolute), 2103);
    ReleaseBlock(&s, nullptr, 0);
    EXPECT_EQ(SetBlockPosition(e1, 0), 2100);
    ReleaseAll({&e0, &e1, &e2, &l});
}

TEST_F(OffsetListTest, GrowsPastSixtyFourKilobytesWithoutCrossingBoundaries) {
    BlockRef* l = Child(root, kOffsetList);
    std::vector<BlockRef*> kept;
    for (int i = 0; i < 60; ++i) kept.push_back(AddElement(l, 3000 + 7 * i, static_cast<BYTE>(i)));
    // Payloads and headers add up to 192630 bytes, less than 3 * 65536 = 196608, so the bound is
    // passed only with the table, the growth steps and the gaps left at segment boundaries.
    EXPECT_GT(l->size, 3u * 0x10000);
    EXPECT_EQ(CheckOffsetList(l), 0);
    for (int i = 0; i < 60; ++i) {
        BlockRef* r = kept[i];
        DWORD off = static_cast<DWORD>(r->address - l->address) - 4;
        // Compares the segment of the header's first byte with that of the payload's last. A
        // 3000-byte element at offset 65000 would end at 68003, giving 0 against 1, and fail.
        EXPECT_EQ(off >> 16, (off + 4 + r->size - 1) >> 16) << i;  // inside one segment
        EXPECT_EQ(r->size, 3000u + 7 * i);
        EXPECT_EQ(r->address[r->size - 1], static_cast<BYTE>(i));
    }
    for (auto*& r : kept) ReleaseBlock(&r, nullptr, 0);
    ReleaseBlock(&l, nullptr, 0);
}

// A long seeded run of adds, resizes, deletes and commits against a model of
// the contents, with references held open across the operations.
TEST_F(OffsetListTest, RandomOperationsStayConsistent) {
    BlockRef* l = Child(root, kOffsetList);
    // The fixed seed makes a failing step repeatable. Adding or removing a draw anywhere in the
    // loop changes all the operations after it.
    std::mt19937 rng(12345);
    std::vector<std::vector<BYTE>> model;  // by index
    std::map<int, BlockRef*> open;         // open references by index (kept in step below)
    // About one size in twenty is drawn from 0 to 19999, the others from 0 to 299. Zero is a valid
    // size, hence the guards around the copies and compares below.
    auto sizeFor = [&](int big) { return big ? rng() % 20000 : rng() % 300; };
    for (int step = 0; step < 3000; ++step) {
        int op = rng() % 10;
        // An empty model forces an add, so the resize and delete branches can take a remainder by
        // model.size() without dividing by zero.
        if (op < 4 || model.empty()) {
            DWORD n = sizeFor(rng() % 20 == 0);
            // The position may equal the current count, which appends; a smaller one inserts and
            // shifts the later indexes up, as the model's insert does.
            WORD at = static_cast<WORD>(model.empty() ? 0 : rng() % (model.size() + 1));
            BlockRef* c = nullptr;
            ASSERT_EQ(CreateBlock(l, &c, kBytes, kNoId, at), 0);
            ASSERT_EQ(SetElementCount(c, n), 0) << step;
            std::vector<BYTE> bytes(n);
            for (auto& b : bytes) b = static_cast<BYTE>(rng());
            if (n) std::memcpy(c->address, bytes.data(), n);
            model.insert(model.begin() + at, bytes);
            ReleaseBlock(&c, nullptr, 0);
        } else if (op < 7) {
            WORD at = static_cast<WORD>(rng() % model.size());
            BlockRef* c = nullptr;
            ASSERT_EQ(OpenBlockByIndex(l, &c, at, 0), 0);
            DWORD n = sizeFor(rng() % 20 == 0);
            ASSERT_EQ(SetElementCount(c, n), 0) << step;
            auto& m = model[at];
            DWORD old = static_cast<DWORD>(m.size());
            m.resize(n, 0);
            // Only the bytes gained by growing are written. The older ones are left alone, so the
            // periodic comparison proves that a resize keeps the common prefix.
            for (DWORD i = old; i < n; ++i) {
                m[i] = static_cast<BYTE>(rng());
                c->address[i] = m[i];
            }
            ReleaseBlock(&c, nullptr, 0);
        } else if (op < 9) {
            WORD at = static_cast<WORD>(rng() % model.size());
            BlockRef* c = nullptr;
            ASSERT_EQ(OpenBlockByIndex(l, &c, at, 0), 0);
            ASSERT_EQ(DeleteBlock(c), 0);
            ReleaseBlock(&c, nullptr, 0);
            model.erase(model.begin() + at);
        } else {
            // Commit with a reference held open: it must follow its element.
            BlockRef* held = nullptr;
            WORD at = static_cast<WORD>(model.empty() ? 0 : rng() % model.size());
            if (!model.empty()) {
                ASSERT_EQ(OpenBlockByIndex(l, &held, at, 0), 0);
            }
            // Called directly because a flush commits the list only once no child is open, and
            // here one is held on purpose.
            ASSERT_EQ(OffsetCommit(l), 0) << step;
            if (held) {
                ASSERT_EQ(held->size, model[at].size());
                if (held->size) {
                    ASSERT_EQ(std::memcmp(held->address, model[at].data(), held->size), 0) << step;
                }
                ReleaseBlock(&held, nullptr, 0);
            }
        }
        // The full comparison is costly, so it runs every 50 steps and then after each of the last
        // 49, from 2951 to 2999.
        if (step % 50 == 0 || step > 2950) {
            ASSERT_EQ(CheckOffsetList(l), 0) << "step " << step;
            ASSERT_EQ(CountBlockElements(l), model.size());
            for (WORD i = 0; i < model.size(); ++i) {
                BlockRef* c = nullptr;
                ASSERT_EQ(OpenBlockByIndex(l, &c, i, 0), 0);
                ASSERT_EQ(c->size, model[i].size()) << "step " << step << " index " << i;
                if (c->size) {
                    ASSERT_EQ(std::memcmp(c->address, model[i].data(), c->size), 0);
                }
                ReleaseBlock(&c, nullptr, 0);
            }
        }
    }
    ASSERT_EQ(FlushBlock(l), 0);
    EXPECT_EQ(CheckOffsetList(l), 0);
    ReleaseBlock(&l, nullptr, 0);
}

TEST_F(OffsetListTest, DamagedTableOrRunsAreDetected) {
    BlockRef* l = Child(root, kOffsetList);
    BlockRef* a = AddElement(l, 10, 'a');
    BlockRef* b = AddElement(l, 20, 'b');
    DWORD offA = static_cast<DWORD>(a->address - l->address) - 4;
    ReleaseBlock(&a, nullptr, 0);
    ReleaseBlock(&b, nullptr, 0);
    struct Case {
        const char* what;
        DWORD at;  // 0xFFFFFFFF: the table entry of element 0
        DWORD value;
        DWORD width;
        WORD expect;
    };
    // The table fills from its end towards the front: element 0 owns the last entry, directly
    // before the 8-byte trailer, hence 8 + 4 = 12.
    const DWORD table0 = l->size - 12;
    const Case cases[] = {
        {"table entry beyond the block", table0, 0x7FFFFFF0u, 4, 2164},
        {"element tag not registered", offA, 399, 2, 2111},
        {"element run passing the data end", offA + 2, 60000, 2, 2165},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> keep(l->address, l->address + l->size);
        // Copying just c.width bytes relies on little-endian order: for a 2-byte field the low
        // half of value comes first. Offset 0 of a run is its tag, offset 2 its size.
        std::memcpy(l->address + c.at, &c.value, c.width);
        EXPECT_EQ(CheckOffsetList(l), c.expect) << c.what;
        BlockRef* r = nullptr;
        EXPECT_NE(OpenBlockByIndex(l, &r, 0, 0), 0) << c.what;
        if (r) ReleaseBlock(&r, nullptr, 0);
        // Puts the undamaged bytes back so that each case is judged on its own damage.
        std::memcpy(l->address, keep.data(), keep.size());
    }
    EXPECT_EQ(CheckOffsetList(l), 0);
    ReleaseBlock(&l, nullptr, 0);
}

// Free-chain links and heads that lead outside the chain's runs, as a damaged
// file brings them: each operation that would follow one gives 106 (or does
// its work without it), nothing is written through it, and the list and the
// store stay usable.
TEST_F(OffsetListTest, DamagedChainIsNeverFollowed) {
    enum Op { kCommit, kDeleteBefore, kGrowIntoFreeRun, kAddElement };
    struct Case {
        const char* what;
        // Zero can stand for the trailer because offset 0 of a run holds its tag, never a link.
        DWORD linkAt;  // 4 next, 8 prev of the free run; 0 the trailer's head
        int target;    // 0 far beyond the block, 1 inside the offset table, 2 an element
        WORD expect[4];
    };
    const Case cases[] = {
        {"next beyond the block", 4, 0, {106, 106, 106, 106}},
        {"prev inside the table", 8, 1, {106, 106, 106, 106}},
        {"next at an element", 4, 2, {106, 106, 106, 106}},
        {"head at an element", 0, 2, {106, 106, 0, 106}},
        {"head inside the table", 0, 1, {106, 106, 0, 106}},
    };
    for (const Case& c : cases) {
        for (int op = kCommit; op <= kAddElement; ++op) {
            SCOPED_TRACE(std::string(c.what) + ", operation " + std::to_string(op));
            BlockRef* l = Child(root, kOffsetList);
            BlockRef* a = AddElement(l, 8, 'a');
            BlockRef* b = AddElement(l, 40, 'b');
            BlockRef* e = AddElement(l, 8, 'c');
            DWORD offA = static_cast<DWORD>(a->address - l->address) - 4;
            // b lies between a and e, so its freed run of 44 bytes borders a. Deleting a or
            // growing it from 8 to 20 bytes therefore has to deal with that run.
            DWORD offB = static_cast<DWORD>(b->address - l->address) - 4;
            ASSERT_EQ(DeleteBlock(b), 0);  // b's run joins the chain
            ReleaseBlock(&b, nullptr, 0);
            ASSERT_EQ(CheckOffsetList(l), 0);
            const DWORD dataEnd = l->size - 8 - 4 * TailOf(l).capacity;
            // Indexed by Case::target. dataEnd + 4 is the second table entry, unused here since
            // entries are taken from the trailer's side.
            const DWORD targets[] = {0xFFFFFFF0u, dataEnd + 4, offA};
            DWORD at = c.linkAt ? offB + c.linkAt : l->size - 8;
            std::memcpy(l->address + at, &targets[c.target], 4);
            // The unused table entries, where a link "inside the table" points.
            const DWORD unusedEnd = dataEnd + 4 * (TailOf(l).capacity - TailOf(l).count);
            const std::vector<BYTE> unused(l->address + dataEnd, l->address + unusedEnd);
            WORD got = 0;
            switch (op) {
                case kCommit:
                    ReleaseAll({&a, &e});  // a list commits once no child is open
                    MarkChanged(l);
                    got = FlushBlock(l);
                    break;
                case kDeleteBefore: got = DeleteBlock(a); break;
                case kGrowIntoFreeRun: got = ResizeBlock(a, 20); break;
                case kAddElement: {
                    BlockRef* n = nullptr;
                    got = CreateBlock(l, &n, kBytes, kNoId, kNoIndex);
                    if (!got) got = SetElementCount(n, 16);
                    if (n) ReleaseBlock(&n, nullptr, 0);
                    break;
                }
            }
            EXPECT_EQ(got, c.expect[op]);
            // The other two operations change the table legitimately by dropping or adding an
            // entry, so only these two can be compared byte for byte.
            if (op == kCommit || op == kGrowIntoFreeRun) {
                // Nothing written through the damaged link into the table.
                ASSERT_EQ(l->size - 8 - 4 * TailOf(l).capacity, dataEnd);
                EXPECT_EQ(std::vector<BYTE>(l->address + dataEnd, l->address + unusedEnd), unused);
            }
            // After kCommit both were already released above, so ReleaseAll has to accept them a
            // second time.
            ReleaseAll({&a, &e});
            // Even with its chain still damaged the list must be deletable, and root must then
            // have no children left, which also gives the next round a clean start.
            EXPECT_EQ(DeleteBlock(l), 0);
            ReleaseBlock(&l, nullptr, 0);
            DWORD plain = 0, ordered = 0, total = 0;
            ASSERT_EQ(CountChildBlocks(root, 0, &plain, &ordered, &total), 0);
            EXPECT_EQ(total, 0u);
        }
    }
    // The store is still whole: a fresh list works as ever.
    BlockRef* l = Child(root, kOffsetList);
    BlockRef* a = AddElement(l, 12, 'z');
    EXPECT_EQ(FlushBlock(l), 0);
    EXPECT_EQ(CheckOffsetList(l), 0);
    ReleaseAll({&a, &l});
}

}  // namespace
