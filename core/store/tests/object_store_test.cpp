/*
 * Exercises the store's core: type registration, the reference pool, container directories, and
 * how open references keep up with blocks that are created, resized, moved, retyped or deleted.
 * Child blocks are reached through references, and several can designate one block; a change made
 * through one has to show in the others, except in a private copy. A container holds a fixed part,
 * a 12-byte header, 16-byte directory entries and, in the ordered kind, a list of two-byte slot
 * numbers. Many tests therefore note addresses, sizes or entry positions first, force a change,
 * and compare.
 */
#include "core/store/object_store.h"

#include <cstring>

#include "core/store/directory_entry.h"
#include "core/store/store_internal.h"
#include "platform/kernel/memory.h"

#include <string>
#include <vector>
#include "core/store/tests/store_fixture.h"

using namespace store_test;

namespace {

// Finds a directory entry by its place: with a fixed part of 56 bytes, slot 2 lies at 56 + 12 + 2
// * 16 = 100. The pointer goes into the container's memory, so it has to be taken anew after the
// container has grown.
const DirectoryEntry* Dir(BlockRef* c, WORD slot) {
    DWORD fixed = TypeDescriptorTable[c->type].fixedSize;
    return reinterpret_cast<const DirectoryEntry*>(c->address + fixed + 12) + slot;
}
// Gives a copy of the header. Later changes to the container do not show in it, and changes to the
// copy have to be written back.
ContainerHeader Header(BlockRef* c) {
    return ReadAt<ContainerHeader>(c->address, TypeDescriptorTable[c->type].fixedSize);
}

TEST(BlockTypes, RegistrationRulesAndChecks) {
    ASSERT_EQ(StartObjectStore(), 0);
    // Registration adjusts what it is given: the fixed size 117 becomes 120, the element size 0
    // becomes 1 and the storage kind 6 becomes 4.
    const TypeDescriptor a[] = {{400, 117, 4, 3, 0, nullptr, nullptr}, {401, 3, 0, 8, 0, nullptr, nullptr},
                                {402, 0, 0, 6, 0, nullptr, nullptr}};
    EXPECT_EQ(RegisterBlockTypes(a, 3), 0);
    // The table now holds 120 where the descriptor says 117, so comparing the raw values would
    // wrongly report a change here.
    EXPECT_EQ(RegisterBlockTypes(a, 3), 0);  // the same again is no error
    EXPECT_EQ(TypeDescriptorTable[400].fixedSize, 120);
    EXPECT_EQ(TypeDescriptorTable[401].elementSize, 1);
    EXPECT_EQ(TypeDescriptorTable[402].storageKind, 4);
    const TypeDescriptor changed[] = {{400, 16, 4, 3, 0, nullptr, nullptr}, {412, 0, 0, 3, 0, nullptr, nullptr}};
    // A different descriptor for a known type gives 2119 and still replaces the old one, so the
    // code is a notice and not a refusal.
    EXPECT_EQ(RegisterBlockTypes(changed, 1), 2119);
    EXPECT_EQ(TypeDescriptorTable[400].fixedSize, 16);  // the new one stays
    // 411 is the last type code the table has room for, and 412 is refused.
    EXPECT_EQ(RegisterBlockTypes(changed + 1, 1), 2111);
    EXPECT_NE(GetTypeDescriptor(411), nullptr);
    EXPECT_EQ(GetTypeDescriptor(412), nullptr);
    EXPECT_EQ(CheckBlockType(5), 2111);  // registered, but the store's own
    EXPECT_EQ(CheckBlockType(400), 0);
    EXPECT_EQ(CheckBlockType(399), 2111);
}

// The pool recycles released references; one given back twice (the heap
// frees a block once) is handed to one taker only.
TEST(BlockRefPool, RecyclesReleasedReferencesAndTakesADoubleReleaseOnce) {
    // The counts below are exact numbers, so references left in the pool by earlier tests have to
    // go first.
    StopObjectStore();  // an empty pool of its own
    ASSERT_EQ(StartObjectStore(), 0);
    BlockRef* a = nullptr;
    ASSERT_EQ(NewBlockRef(nullptr, &a, 0), 0);
    EXPECT_EQ(FreeBlockRef(a, nullptr), 0);
    EXPECT_EQ(BlockRefPoolCount(), 1u);
    // If this second release entered the pool too, the two calls to NewBlockRef below would hand
    // the same reference to both b and c.
    EXPECT_EQ(FreeBlockRef(a, nullptr), 0);
    EXPECT_EQ(BlockRefPoolCount(), 1u) << "a second release adds nothing";
    BlockRef* b = nullptr;
    BlockRef* c = nullptr;
    ASSERT_EQ(NewBlockRef(nullptr, &b, 0), 0);
    ASSERT_EQ(NewBlockRef(nullptr, &c, 0), 0);
    EXPECT_EQ(b, a) << "the released reference is taken again";
    EXPECT_NE(c, b);
    FreeBlockRef(b, nullptr);
    FreeBlockRef(c, nullptr);
}

TEST(Layouts, DirectoryEntryGoldenBytes) {
    DirectoryEntry e{0x0146, 0x45, 0x07, 0x11223344u, 0x55667788u, 0x000000FFu};
    // The low byte of a number comes first: 0x0146 gives 46 01. The bytes pin field order, widths
    // and the total of 16, which other code here relies on when it copies entries as raw memory.
    const BYTE golden[16] = {0x46, 0x01, 0x45, 0x07, 0x44, 0x33, 0x22, 0x11,
                             0x88, 0x77, 0x66, 0x55, 0xFF, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(&e, golden, 16), 0);
}

using ContainerTest = StoreTest;

TEST_F(ContainerTest, CreatedLayoutAndGrowth) {
    // Type 21 starts with 4 slots and grows by 4.
    EXPECT_EQ(root->size, 56u + 12 + 4 * 16);
    EXPECT_EQ(Header(root).slotCount, 4);
    // The first four children fill slots 0 to 3, and the fifth makes the directory grow by 4 to 8.
    // Releasing a reference does not free its slot, so the ids go on rising.
    for (int i = 0; i < 5; ++i) {
        BlockRef* c = Child(root, kBytes);
        EXPECT_EQ(c->id, i);
        ReleaseBlock(&c, nullptr, 0);
    }
    EXPECT_EQ(Header(root).slotCount, 8);
    // An id beyond the directory makes it id + 1 slots.
    BlockRef* c = Child(root, kBytes, 10);
    // Id 10 needs at least 11 slots, and growing by 4 from 8 gives 12.
    EXPECT_EQ(Header(root).slotCount, 12);
    ReleaseBlock(&c, nullptr, 0);
    BlockRef* d = nullptr;
    // Slot 2 still holds its block although no reference to it is open, so asking for that id
    // fails and no reference is made.
    EXPECT_EQ(CreateBlock(root, &d, kBytes, 2, kNoIndex), 2123);
    EXPECT_EQ(d, nullptr);
}

TEST_F(ContainerTest, ContainerWithoutGrowthStepStillTakesChildren) {
    BlockRef* doc = Child(root, kDocRoot);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Header(doc).slotCount, 0);  // created as the type says
    // Two children in the next free slot and one at id 7: with no slots to begin with and no
    // growth step, the directory still has to grow for both ways of asking.
    for (WORD id : {WORD(kNoId), WORD(kNoId), WORD(7)}) {
        BlockRef* c = nullptr;
        EXPECT_EQ(CreateBlock(doc, &c, kBytes, id, kNoIndex), 0);
        ReleaseBlock(&c, nullptr, 0);
    }
    EXPECT_EQ(CountBlockElements(doc), 3u);
    ReleaseBlock(&doc, nullptr, 0);
}

TEST_F(ContainerTest, OpenByIdFreeSlotGivesOneAndNoReference) {
    BlockRef* c = Child(root, kBytes);
    ReleaseBlock(&c, nullptr, 0);
    // A non-null start value proves that the failed open sets the reference to null.
    BlockRef* r = reinterpret_cast<BlockRef*>(1);
    // Slot 3 exists but is free, while 300 lies beyond the directory; both give the same 1.
    EXPECT_EQ(OpenBlockById(root, &r, 3, 0), 1);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(OpenBlockById(root, &r, 300, 0), 1);
    EXPECT_EQ(OpenBlockById(root, &r, 0, 0), 0);
    EXPECT_EQ(r->type, kBytes);
    ReleaseBlock(&r, nullptr, 0);
}

TEST_F(ContainerTest, CreateWithoutOutReferenceLeavesOnlyTheBlock) {
    // Counts the references in the store's live list, so one left behind anywhere shows as a
    // difference.
    auto liveRefs = [] {
        DWORD n = 0;
        for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) ++n;
        return n;
    };
    DWORD live = liveRefs();
    EXPECT_EQ(CreateBlock(root, nullptr, kBytes, kNoId, kNoIndex), 0);
    // Whatever reference the creation used on the way has been given back, while the block itself
    // stays in the directory.
    EXPECT_EQ(root->firstChild, nullptr);
    EXPECT_EQ(liveRefs(), live);
    EXPECT_EQ(CountBlockElements(root), 1u);
}

TEST_F(ContainerTest, StepVisitsUnorderedThenOrdered) {
    BlockRef* seq = Child(root, kOrdered);
    // Two unordered and three ordered children (ordered inserted out of order).
    struct Make {
        WORD index;
        BYTE tag;
    };
    // b goes in at 0, a at 0 pushes it to 1, and c at 2 goes behind both, so the ordered part
    // reads a, b, c. The unordered u and v come before it.
    const Make made[] = {{kNoIndex, 'u'}, {0, 'b'}, {kNoIndex, 'v'}, {0, 'a'}, {2, 'c'}};
    for (const Make& m : made) {
        BlockRef* c = Child(seq, kBytes, kNoId, m.index);
        ASSERT_EQ(SetElementCount(c, 1), 0);
        c->address[0] = m.tag;
        ReleaseBlock(&c, nullptr, 0);
    }
    std::string forward, backward;
    std::vector<WORD> ids;  // in step order
    BlockRef* c = nullptr;
    ASSERT_EQ(OpenBlockStep(seq, &c, 0, kStepFirst), 0);
    // StepBlockRef moves this one reference from child to child. When there is no further child
    // the loop ends, and the reference still has to be released.
    do forward += static_cast<char>(c->address[0]), ids.push_back(c->id);
    while (StepBlockRef(c, kStepNext) == 0);
    ReleaseBlock(&c, nullptr, 0);
    // The directory gives each child's step position, with or without one left out.
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(ChildStepPosition(seq, ids[i], kNoId), static_cast<long>(i));
        // Leaving out the second child, v, moves those behind it one down: a goes from position 2
        // to 1. For v itself the position stays 1.
        EXPECT_EQ(ChildStepPosition(seq, ids[i], ids[1]), static_cast<long>(i > 1 ? i - 1 : i));
    }
    EXPECT_EQ(ChildStepPosition(seq, 40, kNoId), -1);  // no such slot
    ASSERT_EQ(OpenBlockStep(seq, &c, 0, kStepLast), 0);
    do backward += static_cast<char>(c->address[0]);
    while (StepBlockRef(c, kStepPrevious) == 0);
    ReleaseBlock(&c, nullptr, 0);
    EXPECT_EQ(forward, "uvabc");
    EXPECT_EQ(backward, "cbavu");
    DWORD plain, ordered, total;
    EXPECT_EQ(CountChildBlocks(seq, 0, &plain, &ordered, &total), 0);
    EXPECT_EQ(plain, 2u);
    EXPECT_EQ(ordered, 3u);
    ReleaseBlock(&seq, nullptr, 0);
}

TEST_F(ContainerTest, DeletingOrderedChildMovesLaterIndexesDown) {
    BlockRef* seq = Child(root, kOrdered);
    BlockRef* kids[4];
    for (WORD i = 0; i < 4; ++i) kids[i] = Child(seq, kBytes, kNoId, i);
    EXPECT_EQ(DeleteBlock(kids[1]), 0);
    // The reference outlives its block: it is no longer bound, but it keeps index 1 as the place
    // to step on from.
    EXPECT_EQ(kids[1]->state, kRefNotBound | kRefReleased);
    EXPECT_EQ(kids[1]->index, 1);
    EXPECT_EQ(kids[2]->index, 1);
    EXPECT_EQ(kids[3]->index, 2);
    EXPECT_EQ(kids[0]->index, 0);
    // Stepping on from the deleted one lands on the element that followed.
    EXPECT_EQ(StepBlockRef(kids[1], kStepNext), 0);
    EXPECT_EQ(kids[1]->id, kids[2]->id);
    for (auto*& k : kids) ReleaseBlock(&k, nullptr, 0);
    ReleaseBlock(&seq, nullptr, 0);
}

TEST_F(ContainerTest, SetBlockPositionReordersAndUnorders) {
    BlockRef* seq = Child(root, kOrdered);
    BlockRef* kids[3];
    for (WORD i = 0; i < 3; ++i) kids[i] = Child(seq, kBytes, kNoId, i);
    // Position 9 is cut down to the last one: of three children the first goes to 2 and the others
    // move down to 0 and 1.
    EXPECT_EQ(SetBlockPosition(kids[0], 9), 0);
    EXPECT_EQ(kids[0]->index, 2);
    EXPECT_EQ(kids[1]->index, 0);
    EXPECT_EQ(kids[2]->index, 1);
    // kNoIndex takes the child out of the order without deleting it, and the one behind it closes
    // the gap, from 2 to 1.
    EXPECT_EQ(SetBlockPosition(kids[2], kNoIndex), 0);
    EXPECT_EQ(kids[2]->index, kNoIndex);
    EXPECT_EQ(kids[0]->index, 1);
    for (auto*& k : kids) ReleaseBlock(&k, nullptr, 0);
    ReleaseBlock(&seq, nullptr, 0);
}

TEST_F(ContainerTest, CommitDropsTrailingFreeSlots) {
    BlockRef* kids[8];
    for (auto*& k : kids) k = Child(root, kBytes);
    // Deletes the last three, so that the free slots lie at the end of the directory. Ids are slot
    // numbers, so cutting there renumbers none of the remaining children.
    for (int i = 5; i < 8; ++i) {
        EXPECT_EQ(DeleteBlock(kids[i]), 0);
    }
    for (auto*& k : kids) ReleaseBlock(&k, nullptr, 0);
    // Deleting alone does not shrink the directory; that happens in the flush below.
    EXPECT_EQ(Header(root).slotCount, 8);
    MarkChanged(root);
    EXPECT_EQ(FlushBlock(root), 0);
    EXPECT_EQ(Header(root).slotCount, 5);
    EXPECT_EQ(root->size, 56u + 12 + 5 * 16);
}

TEST_F(ContainerTest, ReleasingWithOpenChildren) {
    BlockRef* a = Child(root, kContainer);
    BlockRef* b = Child(a, kBytes);
    (void)b;
    // Closing is refused while a child reference is open, and so is a release with
    // kReleaseKeepChildren; both leave the two references as they are.
    EXPECT_EQ(CloseBlockRef(a), 2121);
    EXPECT_EQ(ReleaseBlock(&a, nullptr, kReleaseKeepChildren), 2121);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a->firstChild, nullptr);
    // Here 2121 does not mean a refusal: the reference and its open child are released all the
    // same, so b must not be used from here on.
    EXPECT_EQ(ReleaseBlock(&a, nullptr, 0), 2121);  // releases the child too
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(root->firstChild, nullptr);
}

TEST_F(ContainerTest, SecondReferenceBlocksDeleteUntilReleased) {
    BlockRef* a = Child(root, kBytes);
    BlockRef* b = nullptr;
    ASSERT_EQ(OpenBlockById(root, &b, a->id, 0), 0);
    EXPECT_EQ(CountRefsToBlock(a), 2u);
    // The refused delete leaves its trace in the other reference, whose kRefDeleteTried bit is
    // set.
    EXPECT_EQ(DeleteBlock(a), 2124);
    EXPECT_TRUE(b->state & kRefDeleteTried);
    ReleaseBlock(&b, nullptr, 0);
    EXPECT_EQ(DeleteBlock(a), 0);
    ReleaseBlock(&a, nullptr, 0);
    EXPECT_EQ(CountBlockElements(root), 0u);
}

TEST_F(ContainerTest, GrowingMovesMemoryAndReferencesFollow) {
    BlockRef* list = Child(root, kPacked);  // a packed list: its children live inside it
    BlockRef* inner = nullptr;
    ASSERT_EQ(CreateBlock(list, &inner, kBytes, kNoId, kNoIndex), 0);
    ASSERT_EQ(SetElementCount(inner, 8), 0);
    std::memcpy(inner->address, "abcdefgh", 8);
    BlockRef* twin = nullptr;
    ASSERT_EQ(OpenBlockById(root, &twin, list->id, 0), 0);
    // The inner block lies in the list's memory, so after a move its address has to be the new
    // list address plus this offset. The big block is added behind it and leaves the offset alone.
    DWORD offset = static_cast<DWORD>(inner->address - list->address);
    BYTE* before = list->address;
    // Grow the list far beyond its room so that its memory moves.
    BlockRef* big = nullptr;
    ASSERT_EQ(CreateBlock(list, &big, kBytes, kNoId, kNoIndex), 0);
    ASSERT_EQ(SetElementCount(big, 3000), 0);
    EXPECT_NE(list->address, before);
    // The resize went through the big child, yet the second reference to the list has to take the
    // list's new address and size as well.
    EXPECT_EQ(twin->address, list->address);
    EXPECT_EQ(twin->size, list->size);
    EXPECT_EQ(inner->address, list->address + offset);
    EXPECT_EQ(std::memcmp(inner->address, "abcdefgh", 8), 0);
    ReleaseAll({&big, &inner, &twin, &list});
}

// What a reference shows after a change of another block's memory.
struct RefShows {
    const char* name;
    BlockRef* ref;
    BYTE* address;
    DWORD size;
};
// Besides address and size, `mark` has to be 0 again, so a change may not leave a reference
// marked.
void ExpectRefsShow(std::initializer_list<RefShows> cases) {
    for (const RefShows& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.ref->address, k.address);
        EXPECT_EQ(k.ref->size, k.size);
        EXPECT_EQ(k.ref->mark, 0);
    }
}

// A block given memory afresh (its entry had none): the references that
// designate it, bound without memory, take the memory; references to other
// blocks, with memory or without, keep what they show.
TEST_F(ContainerTest, FreshMemoryReachesTheReferencesToTheSameBlockOnly) {
    BlockRef* c = Child(root, kContainer);
    BlockRef* a = Child(c, kBytes);
    BlockRef* b = Child(c, kBytes);
    BlockRef* kept = Child(c, kBytes);
    ASSERT_EQ(SetElementCount(kept, 4), 0);
    const WORD idA = a->id, idB = b->id;
    // Both entries stay in the directory without memory. The references are given back and opened
    // anew with kAccessNoLoad, which binds them with a null address.
    ASSERT_EQ(FreeBlockMemory(a), 0);
    ASSERT_EQ(FreeBlockMemory(b), 0);
    ReleaseAll({&a, &b});
    BlockRef* first = nullptr;
    BlockRef* twin = nullptr;
    BlockRef* other = nullptr;
    BlockRef* keptTwin = nullptr;
    ASSERT_EQ(OpenBlockById(c, &first, idA, kAccessNoLoad), 0);
    ASSERT_EQ(OpenBlockById(c, &twin, idA, kAccessNoLoad), 0);
    ASSERT_EQ(OpenBlockById(c, &other, idB, kAccessNoLoad), 0);
    ASSERT_EQ(OpenBlockById(c, &keptTwin, kept->id, 0), 0);
    ASSERT_EQ(first->address, nullptr);
    ASSERT_EQ(twin->address, nullptr);
    BYTE* keptAt = kept->address;
    // `twin` and `other` both show a null address at this point, so the old address cannot tell
    // them apart. Just the reference to the same entry may take the 24 new bytes.
    ASSERT_EQ(ResizeBlock(first, 24), 0);
    ASSERT_NE(first->address, nullptr);
    ExpectRefsShow({
        {"same block", twin, first->address, 24},
        {"other block without memory", other, nullptr, 0},
        {"other block with memory", kept, keptAt, 4},
        {"its twin", keptTwin, keptAt, 4},
    });
    ReleaseAll({&first, &twin, &other, &keptTwin, &kept, &c});
}

// A child made in a slot of its own (which skips the walk of the references
// after its fresh memory): the references around it, bound to other slots
// with memory or without, keep what they show, and the new entry resolves
// to the new memory; a grown child that moves still takes its twin along.
TEST_F(ContainerTest, NewChildMemoryLeavesTheOtherReferencesAlone) {
    for (WORD parentType : {kContainer, kOrdered}) {
        SCOPED_TRACE(parentType);
        BlockRef* c = Child(root, parentType);
        BlockRef* gone = Child(c, kBytes, kNoId, 0);
        BlockRef* kept = Child(c, kBytes, kNoId, 0);
        ASSERT_EQ(SetElementCount(kept, 4), 0);
        const WORD idGone = gone->id;
        // Leaves an entry without memory, so that noLoad is bound to it with a null address. A new
        // child must not pass its fresh memory to that reference.
        ASSERT_EQ(FreeBlockMemory(gone), 0);
        ReleaseAll({&gone});
        BlockRef* noLoad = nullptr;
        BlockRef* keptTwin = nullptr;
        ASSERT_EQ(OpenBlockById(c, &noLoad, idGone, kAccessNoLoad), 0);
        ASSERT_EQ(OpenBlockById(c, &keptTwin, kept->id, 0), 0);
        BYTE* keptAt = kept->address;
        struct Made {
            const char* name;
            WORD id, index;
        } made[] = {{"next free slot", kNoId, kNoIndex}, {"slot asked for", 9, kNoIndex}, {"ordered", kNoId, 0}};
        std::vector<BlockRef*> news;
        for (const Made& m : made) {
            SCOPED_TRACE(m.name);
            BlockRef* n = nullptr;
            ASSERT_EQ(CreateBlock(c, &n, kBytes, m.id, m.index), 0);
            ASSERT_EQ(SetElementCount(n, 6), 0);
            news.push_back(n);
            // Creating a child can move the directory, so this checks that the entry pointer is
            // current and leads to the same memory as the reference.
            EXPECT_EQ(EntryAddress(n->entry), n->address);
            EXPECT_EQ(n->size, 6u);
            ExpectRefsShow({
                {"bound without memory", noLoad, nullptr, 0},
                {"other block with memory", kept, keptAt, 4},
                {"its twin", keptTwin, keptAt, 4},
            });
            for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) EXPECT_EQ(r->mark, 0);
        }
        // The first new child grown far: its twin follows the move.
        BlockRef* twin = nullptr;
        ASSERT_EQ(OpenBlockById(c, &twin, news[0]->id, 0), 0);
        // From 6 to 5000 bytes. Unlike the fresh memory of a new child, this change has to reach
        // the second reference.
        ASSERT_EQ(SetElementCount(news[0], 5000), 0);
        EXPECT_EQ(twin->address, news[0]->address);
        EXPECT_EQ(twin->size, 5000u);
        EXPECT_EQ(EntryAddress(news[0]->entry), news[0]->address);
        ReleaseAll({&twin});
        for (BlockRef*& n : news) ReleaseBlock(&n, nullptr, 0);
        ReleaseAll({&noLoad, &keptTwin, &kept, &c});
    }
}

TEST_F(ContainerTest, EntryPointersFollowGrowingContainer) {
    BlockRef* c = Child(root, kContainer);
    BlockRef* first = Child(c, kBytes);
    ASSERT_EQ(SetElementCount(first, 4), 0);
    BYTE* before = c->address;
    // With the first child there are 41 entries of 16 bytes, far more than the container started
    // with, so its memory has to move.
    BlockRef* kids[40];
    for (auto*& k : kids) k = Child(c, kBytes);
    EXPECT_NE(c->address, before);
    // `entry` points into the container's memory and has to be set anew after the move. The
    // child's own memory did not move, so the entry still leads to the same address.
    EXPECT_EQ(reinterpret_cast<const BYTE*>(first->entry), reinterpret_cast<const BYTE*>(Dir(c, first->id)));
    EXPECT_EQ(EntryAddress(first->entry), first->address);
    for (auto*& k : kids) ReleaseBlock(&k, nullptr, 0);
    ReleaseBlock(&first, nullptr, 0);
    ReleaseBlock(&c, nullptr, 0);
}

// A container that moves as it grows, with references of every sort around
// it: each shows afterwards what it showed, moved where it lay inside the old
// bytes, and the references to the container itself take its new memory,
// whichever side of the growing reference the walk meets them on.
TEST_F(ContainerTest, AMovedContainerTakesEveryKindOfReferenceAlong) {
    BlockRef* older = Child(root, kContainer);  // met after the growing reference
    BlockRef* kid = Child(older, kContainer);
    BlockRef* grandKid = Child(kid, kBytes);
    ASSERT_EQ(SetElementCount(grandKid, 3), 0);
    BlockRef* sibling = Child(root, kBytes);
    ASSERT_EQ(SetElementCount(sibling, 5), 0);
    BlockRef* c = nullptr;  // the reference that grows it
    ASSERT_EQ(OpenBlockById(root, &c, older->id, 0), 0);
    BlockRef* twinKid = nullptr;
    ASSERT_EQ(OpenBlockById(c, &twinKid, kid->id, 0), 0);
    BlockRef* copy = nullptr;
    // A private copy has memory of its own, so it must not take the container's new address
    // although it was opened from the same entry.
    ASSERT_EQ(OpenBlockById(root, &copy, c->id, kAccessPrivateCopy), 0);
    BlockRef* newer = nullptr;  // met before it
    ASSERT_EQ(OpenBlockById(root, &newer, c->id, 0), 0);
    BYTE* copyAt = copy->address;
    const DWORD copySize = copy->size;
    // An offset and not a pointer: the entry keeps its place within the container, while the
    // container's address changes.
    const std::ptrdiff_t kidEntryAt = reinterpret_cast<BYTE*>(kid->entry) - c->address;
    BYTE* kidAt = kid->address;
    const DWORD kidSize = kid->size;
    // This entry lies in the memory of kid and not in that of the growing container, so the
    // pointer has to stay exactly as it is.
    DirectoryEntry* grandKidEntry = grandKid->entry;
    BYTE* grandKidAt = grandKid->address;
    BYTE* siblingAt = sibling->address;
    BYTE* before = c->address;
    // Together with kid this makes 25 children, which the first directory cannot hold.
    BlockRef* more[24];
    for (auto*& m : more) m = Child(c, kBytes);
    ASSERT_NE(c->address, before);
    for (auto*& m : more) ReleaseBlock(&m, nullptr, 0);
    ExpectRefsShow({
        {"reference met after", older, c->address, c->size},
        {"reference met before", newer, c->address, c->size},
        {"child", kid, kidAt, kidSize},
        {"child of the growing reference", twinKid, kidAt, kidSize},
        {"grandchild", grandKid, grandKidAt, 3},
        {"block beside it", sibling, siblingAt, 5},
        {"private copy", copy, copyAt, copySize},
    });
    // The entry pointers of the direct children move with the container, for the child opened
    // through `older` as well as for its twin opened through `c`.
    EXPECT_EQ(reinterpret_cast<BYTE*>(kid->entry), c->address + kidEntryAt);
    EXPECT_EQ(twinKid->entry, kid->entry);
    EXPECT_EQ(grandKid->entry, grandKidEntry);
    EXPECT_EQ(EntryAddress(kid->entry), kid->address);
    ReleaseAll({&newer, &copy, &twinKid, &c, &sibling, &grandKid, &kid, &older});
}

TEST_F(ContainerTest, BlockStateAndFlags) {
    BlockRef* a = Child(root, kBytes);
    // Clears the modified flag first, so that the state starts from a known 0.
    ClearBlockFlags(a, kFlagModified);
    EXPECT_EQ(GetBlockState(a), 0);
    SetBlockFlags(a, kFlagModified | kFlagUnused);
    // Modified and unused together give 3. Setting flags adds to those already there, so transient
    // brings 8 more and makes 11.
    EXPECT_EQ(GetBlockState(a), 3);
    SetBlockFlags(a, kFlagTransient);
    EXPECT_EQ(GetBlockState(a), 11);
    ReleaseBlock(&a, nullptr, 0);
}

TEST_F(ContainerTest, PrivateCopyIsDiscardedOnClose) {
    BlockRef* a = Child(root, kBytes);
    ASSERT_EQ(SetElementCount(a, 3), 0);
    std::memcpy(a->address, "xyz", 3);
    WORD id = a->id;
    ReleaseBlock(&a, nullptr, 0);
    BlockRef* p = nullptr;
    ASSERT_EQ(OpenBlockById(root, &p, id, kAccessPrivateCopy), 0);
    p->address[0] = 'Q';
    // Growing the copy must not reach the directory entry: the block opened afterwards still has
    // its 3 bytes and the old text.
    ASSERT_EQ(SetElementCount(p, 100), 0);
    ReleaseBlock(&p, nullptr, 0);
    ASSERT_EQ(OpenBlockById(root, &a, id, 0), 0);
    EXPECT_EQ(a->size, 3u);
    EXPECT_EQ(std::memcmp(a->address, "xyz", 3), 0);
    ReleaseBlock(&a, nullptr, 0);
}

TEST_F(ContainerTest, DuplicateAndSameBlock) {
    BlockRef* a = Child(root, kBytes);
    BlockRef* d = nullptr;
    ASSERT_EQ(DuplicateBlockRef(a, &d), 0);
    EXPECT_TRUE(SameBlock(a, d));
    EXPECT_EQ(d->address, a->address);
    // Growing to 500 bytes may move the block, so the duplicate has to follow in both address and
    // size.
    EXPECT_EQ(SetElementCount(a, 500), 0);
    EXPECT_EQ(d->address, a->address);
    EXPECT_EQ(d->size, 500u);
    ReleaseBlock(&d, nullptr, 0);
    ReleaseBlock(&a, nullptr, 0);
}

TEST_F(ContainerTest, ChangeBlockTypeMovesVariablePart) {
    BlockRef* a = Child(root, kBytes);
    ASSERT_EQ(SetElementCount(a, 4), 0);
    std::memcpy(a->address, "abcd", 4);
    // The text moves from offset 0 to 8 and the new fixed part is zero, which makes 8 + 4 = 12
    // bytes. Changing back drops those 8 bytes and moves the text to the start again.
    ASSERT_EQ(ChangeBlockType(a, kArray4), 0);  // fixed 0 -> 8
    EXPECT_EQ(a->size, 12u);
    EXPECT_EQ(std::memcmp(a->address + 8, "abcd", 4), 0);
    EXPECT_EQ(ReadAt<DWORD>(a->address, 0), 0u);
    ASSERT_EQ(ChangeBlockType(a, kBytes), 0);
    EXPECT_EQ(a->size, 4u);
    EXPECT_EQ(std::memcmp(a->address, "abcd", 4), 0);
    // The directory entry has to carry the new type as well as the reference.
    EXPECT_EQ(a->entry->type, kBytes);
    ReleaseBlock(&a, nullptr, 0);
}

TEST_F(ContainerTest, GlobalMemoryBlocksDetachAndAttach) {
    BlockRef* g = Child(root, kGlobal);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(ResizeBlock(g, 5000), 0);
    std::memcpy(g->address, "global", 6);
    WORD id = g->id;
    ReleaseBlock(&g, nullptr, 0);
    ASSERT_EQ(OpenBlockById(root, &g, id, 0), 0);
    EXPECT_EQ(g->size, 5000u);
    EXPECT_EQ(std::memcmp(g->address, "global", 6), 0);
    BlockRef* twin = nullptr;
    ASSERT_EQ(DuplicateBlockRef(g, &twin), 0);
    HGLOBAL h = 0;
    // Detaching is refused while a second reference designates the block, since that one would
    // keep an address the store no longer holds.
    EXPECT_EQ(DetachBlockMemory(g, &h), 2124);
    ReleaseBlock(&twin, nullptr, 0);
    ASSERT_EQ(DetachBlockMemory(g, &h), 0);
    ASSERT_NE(h, 0u);
    // After the detach the block is still there but has no memory, so a second detach finds
    // nothing to hand out and gives 112.
    EXPECT_EQ(g->address, nullptr);
    HGLOBAL none = 0;
    EXPECT_EQ(DetachBlockMemory(g, &none), 112);
    void* p = GlobalLock(h);
    EXPECT_EQ(std::memcmp(p, "global", 6), 0);
    EXPECT_EQ(AttachBlockMemory(g, nullptr), 2107);
    // Takes the locked address and not the handle. The block's size comes back as 5000, although
    // the call is not told it.
    ASSERT_EQ(AttachBlockMemory(g, p), 0);
    EXPECT_EQ(g->size, 5000u);
    EXPECT_EQ(GetBlockState(g) & 1, 1);
    ReleaseBlock(&g, nullptr, 0);
}

// A bind reads the entry's address and size in one step: the same answers as
// resolving the address and then the size, for heap and global memory and
// for entries that hold no memory or a handle that is no longer live.
TEST_F(ContainerTest, EntryAddressAndSizeAgreesWithTheSeparateReads) {
    BlockRef* heap = Child(root, kBytes);
    BlockRef* global = Child(root, kGlobal);
    BlockRef* gone = Child(root, kBytes);
    ASSERT_NE(heap, nullptr);
    ASSERT_NE(global, nullptr);
    ASSERT_NE(gone, nullptr);
    ASSERT_EQ(ResizeBlock(heap, 37), 0);
    ASSERT_EQ(ResizeBlock(global, 5001), 0);
    ASSERT_EQ(ResizeBlock(gone, 12), 0);
    // Copied before the delete, so that the copy still names the handle that the delete releases.
    DirectoryEntry stale = *gone->entry;
    ASSERT_EQ(DeleteBlock(gone), 0);  // its handle is released
    DirectoryEntry empty{kBytes, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        const DirectoryEntry* entry;
        bool resident;
        DWORD size;
    } cases[] = {
        {"heap block", heap->entry, true, 37},
        {"global block", global->entry, true, 5001},
        {"no memory", &empty, false, 0},
        {"released handle", &stale, false, 0},
    };
    for (const Case& c : cases) {
        // Starts at 99, so an entry without memory proves that the call sets the size to 0 and
        // does not leave it alone.
        DWORD size = 99;
        BYTE* p = EntryAddressAndSize(c.entry, &size);
        BYTE* q = EntryAddress(c.entry);
        EXPECT_EQ(p, q) << c.name;
        EXPECT_EQ(p != nullptr, c.resident) << c.name;
        // The separate size read needs a resolved address, so it is made only when there is one.
        EXPECT_EQ(size, q ? EntryBlockSizeAt(c.entry, q) : 0u) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
    ReleaseAll({&heap, &global, &gone});
}

TEST_F(ContainerTest, ArrayParentsHaveNoChildren) {
    BlockRef* a = Child(root, kBytes);
    BlockRef* c = nullptr;
    // A block kind without children gives the same 1 as the end of a step, not an error, and
    // leaves the reference null.
    EXPECT_EQ(OpenBlockStep(a, &c, 0, kStepFirst), 1);
    EXPECT_EQ(c, nullptr);
    ReleaseBlock(&a, nullptr, 0);
}

// A file layer that serves stored bytes from a table, to read containers back.
struct FakeFile {
    static inline std::vector<BYTE> stored;
    // Gives the reference memory of the stored size first and then copies into ref->address, which
    // is valid only after the resize. A failed resize is passed on and nothing is copied.
    static WORD Read(DWORD, BlockRef* ref, DirectoryEntry*) {
        WORD err = ResizeBlock(ref, static_cast<DWORD>(stored.size()));
        if (err) return err;
        std::memcpy(ref->address, stored.data(), stored.size());
        return 0;
    }
};

TEST_F(ContainerTest, ReadBackContainerIsCleanedAndDamageGives106) {
    FileLayerOperations ops{};
    ops.ReadStoredBlock = FakeFile::Read;
    ops.ResizeRootChild = ResizeBlockMemory;
    SetFileLayerOperations(&ops);
    BlockRef* fileRoot = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &fileRoot, kFileRootType, kNoId, kNoIndex), 0);
    ASSERT_EQ(SetElementCount(fileRoot, 260), 0);
    // The root's children are kept by the file layer; a container entry here
    // stands in for one of its directory entries.
    DirectoryEntry entry{};
    entry.type = kContainer;

    struct Case {
        const char* what;
        WORD childType;  // type code written into slot 1
        WORD slots;      // slot count written into the header
        WORD expect;
    };
    // 411 is the last code the type table takes. A count of 200 slots would need 56 + 12 + 200 *
    // 16 = 3268 bytes, while the stored block has 132.
    const Case cases[] = {
        {"clean", kBytes, 4, 0},
        {"type code beyond the table", 412, 4, 106},
        {"slot count beyond the block", kBytes, 200, 106},
    };
    for (const Case& c : cases) {
        FakeFile::stored.assign(56 + 12 + 4 * 16, 0);
        // The first two values mean something only while the block was in memory. They are written
        // non-zero, so the checks below prove that reading back clears them.
        ContainerHeader h{0xAABBCCDDu, 7, 0, c.slots};
        std::memcpy(FakeFile::stored.data() + 56, &h, sizeof h);
        DirectoryEntry kid{c.childType, kEntryStoredMark | kEntryModified | kEntryBound, 0, 0x12345678u, 99, 3};
        // Slot 1 begins at 56 + 12 + 16 = 84 and slot 2, written below, at 100.
        std::memcpy(FakeFile::stored.data() + 56 + 12 + 16, &kid, sizeof kid);
        DirectoryEntry transient{kBytes, kEntryTransient, 0, 0, 0, 0};
        std::memcpy(FakeFile::stored.data() + 56 + 12 + 32, &transient, sizeof transient);
        // Without flags and memory the entry has to be read from the file layer again, so no round
        // sees the block of the round before.
        entry.flags = 0;
        entry.address = 0;
        BlockRef* r = nullptr;
        ASSERT_EQ(NewBlockRef(fileRoot, &r, 0), 0);
        WORD err = BindBlockRef(r, &entry);
        EXPECT_EQ(err, c.expect) << c.what;
        if (!err) {
            ContainerHeader got = Header(r);
            EXPECT_EQ(got.attachedObject, 0u);
            EXPECT_EQ(got.reserved, 0u);
            EXPECT_EQ(Dir(r, 1)->address, 0u);
            // Of the three flags written, just the stored mark survives; modified and bound
            // described a state that ended with the memory.
            EXPECT_EQ(Dir(r, 1)->flags, kEntryStoredMark);
            EXPECT_EQ(Dir(r, 2)->type, 0);  // transient entry cleared
            // The reference is closed before the entry's memory is freed, so it does not stay
            // bound to freed bytes.
            CloseBlockRef(r);
            FreeEntryMemory(&entry);
        }
        FreeBlockRef(r, nullptr);
    }
    SetFileLayerOperations(nullptr);
    ReleaseBlock(&fileRoot, nullptr, 0);
}

// An order list that names a slot twice is full beside a free slot: an
// ordered insert or move would write past the list, and gives 106 instead.
TEST_F(ContainerTest, FullOrderListBesideAFreeSlotGives106) {
    BlockRef* c = Child(root, kOrdered);  // 4 slots, with an order list
    BlockRef* a = Child(c, kBytes, kNoId, 0);
    BlockRef* b = Child(c, kBytes);
    ReleaseBlock(&a, nullptr, 0);
    const DWORD fixed = TypeDescriptorTable[kOrdered].fixedSize;
    ContainerHeader h = Header(c);
    ASSERT_EQ(h.slotCount, 4);
    h.orderedCount = 4;
    std::memcpy(c->address + fixed, &h, sizeof h);
    // The list starts behind the header and the four entries and has room for four slot numbers of
    // 2 bytes. Filled with zeros it names slot 0 four times, while slots 2 and 3 are free.
    std::memset(c->address + fixed + 12 + 4 * 16, 0, 4 * 2);  // slot 0 four times
    const std::vector<BYTE> before(c->address, c->address + c->size);
    BlockRef* n = nullptr;
    // A free slot means the directory need not grow, so nothing would make room for a fifth slot
    // number; it would land 2 bytes past the list.
    EXPECT_EQ(CreateBlock(c, &n, kBytes, kNoId, 0), 106);
    EXPECT_EQ(n, nullptr);
    EXPECT_EQ(SetBlockPosition(b, 0), 106);
    // The refusals have to come before the first write: the container is the same byte for byte,
    // with no half-made entry in it.
    EXPECT_EQ(std::vector<BYTE>(c->address, c->address + c->size), before);
    ReleaseBlock(&b, nullptr, 0);
    // The damaged container can still be deleted, although its order list names one slot four
    // times.
    EXPECT_EQ(DeleteBlock(c), 0);
    ReleaseBlock(&c, nullptr, 0);
}

}  // namespace
