/*
 * Saves block trees to a global-memory image, opens the image again under the store root and
 * compares the two trees block by block. Further tests feed the reader hand-built streams and
 * headers, sound and damaged, and expect the damaged ones to be refused without adding a block to
 * the root. The last test moves global handles in and out of blocks and checks who owns and locks
 * them. The image tests need the file layer, which their fixture installs on top of the store
 * fixture. The helpers return open references, so a test has to release what it opens.
 */
#include "document/memory_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/store/object_store.h"
#include "core/store/tests/store_fixture.h"
#include "document/file_layer.h"
#include "document/tests/image_builder.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"

using namespace store_test;
using namespace image_test;

namespace {

// Fills the new block with a pattern that depends on the seed and the position, so swapped or
// shifted bytes show up in a comparison. With seed 4, byte 9 is 4 + 63 + 1 = 68. The i >> 3 term
// keeps the pattern from repeating at 256; it repeats after 2048 bytes. The caller releases the
// returned reference.
BlockRef* BytesChild(BlockRef* parent, DWORD size, BYTE seed, WORD id = kNoId, WORD index = kNoIndex,
                     WORD type = kBytes) {
    BlockRef* c = Child(parent, type, id, index);
    if (!c) return nullptr;
    EXPECT_EQ(ResizeBlock(c, size), 0);
    for (DWORD i = 0; i < size; ++i) c->address[i] = static_cast<BYTE>(seed + i * 7 + (i >> 3));
    return c;
}

// The pointer comes in by value, so whatever ReleaseBlock does to it reaches just this copy; the
// caller's variable keeps its old value.
void Release(BlockRef* r) { ReleaseBlock(&r, nullptr, 0); }

// Storage kinds 3 and 4 both have a slot directory; kind 4 also has an order list, which
// ExpectSameTree compares separately.
bool IsContainer(WORD type) {
    BYTE k = TypeDescriptorTable[type].storageKind;
    return k == 3 || k == 4;
}

// Compares two subtrees: types, slots, order lists, flags kept in files and bytes.
void ExpectSameTree(BlockRef* a, BlockRef* b, int depth = 0) {
    // A fatal assertion ends just this call. When it fires in a nested call, the loop over the
    // parent's slots still goes on.
    ASSERT_EQ(a->type, b->type);
    if (!IsContainer(a->type)) {
        ASSERT_EQ(a->size, b->size);
        EXPECT_EQ(std::memcmp(a->address, b->address, a->size), 0) << "type " << a->type;
        return;
    }
    // A container's memory is its fixed part, a 12-byte header, 16 bytes for each slot and then 2
    // bytes for each ordered slot. With a fixed part of 20 and two slots, the directory starts at
    // 32 and the order list at 64.
    DWORD fixed = TypeDescriptorTable[a->type].fixedSize;
    if (a->type == kDocRoot) {
        // The document root's record handle (offset 101) is written as 0.
        EXPECT_EQ(std::memcmp(a->address, b->address, 101), 0);
        EXPECT_EQ(ReadAt<DWORD>(b->address, 101), 0u);
        // The handle fills bytes 101 to 104, so the comparison picks up again at 105.
        EXPECT_EQ(std::memcmp(a->address + 105, b->address + 105, fixed - 105), 0);
    } else {
        EXPECT_EQ(std::memcmp(a->address, b->address, fixed), 0);
    }
    ContainerHeader ha = ReadAt<ContainerHeader>(a->address, fixed), hb = ReadAt<ContainerHeader>(b->address, fixed);
    ASSERT_EQ(ha.slotCount, hb.slotCount);
    bool ordered = TypeDescriptorTable[a->type].storageKind == 4;
    if (ordered) {
        ASSERT_EQ(ha.orderedCount, hb.orderedCount);
        EXPECT_EQ(std::memcmp(a->address + fixed + 12 + 16 * ha.slotCount, b->address + fixed + 12 + 16 * hb.slotCount,
                              2 * ha.orderedCount),
                  0);
    }
    for (WORD i = 0; i < ha.slotCount; ++i) {
        DirectoryEntry ea = ReadAt<DirectoryEntry>(a->address, fixed + 12 + 16 * i);
        DirectoryEntry eb = ReadAt<DirectoryEntry>(b->address, fixed + 12 + 16 * i);
        // Transient blocks are not saved, yet slot numbers survive: the copy must show an empty
        // entry at the same number instead of closing the gap.
        if (ea.type == 0 || (ea.flags & kEntryTransient)) {
            EXPECT_EQ(eb.type, 0) << "slot " << i;
            continue;
        }
        ASSERT_EQ(ea.type, eb.type) << "slot " << i;
        // Just the ordered bit has to match; the other entry flags may differ between the original
        // and the copy.
        EXPECT_EQ(ea.flags & kEntryOrdered, eb.flags & kEntryOrdered);
        BlockRef *ca = nullptr, *cb = nullptr;
        // A slot number is also the block's id within its container, so the same i opens the
        // matching child on both sides.
        ASSERT_EQ(OpenBlockById(a, &ca, i, 0), 0);
        ASSERT_EQ(OpenBlockById(b, &cb, i, 0), 0);
        ExpectSameTree(ca, cb, depth + 1);
        EXPECT_EQ(ca->index, cb->index);
        Release(ca);
        Release(cb);
    }
}

class MemoryImageTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        InstallFileLayer();
    }
    // A document root with leaves of many sizes, an ordered container with an
    // ordered and an unordered child, a global-memory block, a block not to be
    // saved and an empty block.
    BlockRef* MakeDocument() {
        BlockRef* doc = Child(root, kDocRoot);
        // Bytes 101 to 104 get the values 101 to 104 here. The document root's handle field is
        // thus not zero before saving, and the check that the copy holds 0 there proves something.
        for (DWORD i = 0; i < 120; ++i) doc->address[i] = static_cast<BYTE>(i);
        Release(BytesChild(doc, 5000, 1));
        Release(BytesChild(doc, 17, 2));
        Release(BytesChild(doc, 18, 3));
        BlockRef* o = Child(doc, kOrdered);
        Release(BytesChild(o, 40, 4, kNoId, 0));
        Release(BytesChild(o, 41, 5, kNoId, 0));
        Release(BytesChild(o, 3, 6));
        BlockRef* inner = Child(o, kContainer, kNoId, 2);
        // Asking for id 3 in a container with no other child leaves the slots below it empty, so
        // the round trip also covers gaps in a directory.
        Release(BytesChild(inner, 64, 9, 3));
        Release(inner);
        Release(o);
        Release(BytesChild(doc, 40, 7, kNoId, kNoIndex, kGlobal));
        Release(Child(doc, kTransient));
        Release(BytesChild(doc, 0, 8));
        return doc;
    }
    // Frees the image before the caller looks at the result, so the opened blocks must not depend
    // on the image's memory.
    ErrorCode Open(const Bytes& image, BlockRef** out) {
        HGLOBAL h = ToGlobal(image);
        ErrorCode err = OpenMemoryAsStore(root, out, h, kNoId, kNoIndex);
        GlobalFree(h);
        return err;
    }
    // Counts the direct children of the store root. Tests compare the count with what was there
    // before an open, so a partly built tree that stayed attached would show up as an extra child.
    DWORD RootChildren() {
        DWORD p = 0, o = 0, t = 0;
        CountChildBlocks(root, 0, &p, &o, &t);
        return t;
    }
};

TEST_F(MemoryImageTest, RoundTripsInEveryVersion) {
    BlockRef* doc = MakeDocument();
    for (DWORD version : {kFileVersion4, kFileVersion3, kFileVersion2, kFileVersion1}) {
        SCOPED_TRACE(version);
        HGLOBAL h = 0;
        ASSERT_EQ(SaveBlockToMemory(doc, &h, version), 0);
        Bytes img = FromGlobal(h);
        // Copies kImageHeaderBytes and not sizeof(FileHeader), so the checks below must keep to
        // fields that lie within those bytes.
        FileHeader hd;
        std::memcpy(&hd, img.data(), kImageHeaderBytes);
        // The signature is 24 bytes: 18 of text, a carriage return and line feed, and four zeros.
        // A string compare would stop at the first zero and miss the padding.
        EXPECT_EQ(std::memcmp(hd.signature, "Plexa (TM) Drawing\r\n\0\0\0\0", 24), 0);
        EXPECT_EQ(hd.version, version);
        EXPECT_EQ(hd.layoutKind, kLayoutImage);
        // Versions 1 and 2 are stored raw, 3 and 4 compressed.
        EXPECT_EQ(hd.compressed, version > kFileVersion2 ? 1 : 0);
        EXPECT_EQ(hd.totalLength, img.size());  // exactly its total length
        EXPECT_NE(GlobalFlags(h) & GMEM_SHARE, 0u);
        if (version > kFileVersion2) {
            // The 5000-byte child alone would break this limit if it were stored raw, so the size
            // shows that the data really was compressed.
            EXPECT_LT(img.size(), 3000u);
        }

        BlockRef* copy = nullptr;
        ASSERT_EQ(OpenMemoryAsStore(root, &copy, h, kNoId, kNoIndex), 0);
        ExpectSameTree(doc, copy);
        // The image is still the caller's and unlocked.
        EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
        EXPECT_EQ(GlobalFree(h), 0u);
        // The copy has to go before the next version is tried, or the copies would pile up under
        // the root. Deleting needs the open reference, so the release comes second.
        ASSERT_EQ(DeleteBlock(copy), 0);
        Release(copy);
    }
    Release(doc);
}

TEST_F(MemoryImageTest, LeafBlockKeepsTypeAndSize) {
    BlockRef* leaf = BytesChild(root, 300, 11);
    HGLOBAL h = 0;
    ASSERT_EQ(SaveBlockToMemory(leaf, &h, kFileVersion4), 0);
    BlockRef* copy = nullptr;
    // The id comes from the caller: the copy must get 9, whatever id the saved leaf had.
    ASSERT_EQ(OpenMemoryAsStore(root, &copy, h, 9, kNoIndex), 0);
    EXPECT_EQ(copy->id, 9);
    ExpectSameTree(leaf, copy);
    GlobalFree(h);
    Release(copy);
    Release(leaf);
    // The store root and plain blocks are refused.
    HGLOBAL none = 0;
    EXPECT_EQ(SaveBlockToMemory(nullptr, &none, kFileVersion4), 0xFFFF);
}

TEST_F(MemoryImageTest, ReadsFromAResourceLikeHandleAndIgnoresBytesPastTheTotal) {
    BlockRef* leaf = BytesChild(root, 50, 3);
    HGLOBAL h = 0;
    ASSERT_EQ(SaveBlockToMemory(leaf, &h, kFileVersion4), 0);
    Bytes img = FromGlobal(h);
    GlobalFree(h);
    img.insert(img.end(), {0xFF, 0xFF, 0xFF});  // a resource longer than its image
    BlockRef* copy = nullptr;
    ASSERT_EQ(Open(img, &copy), 0);
    ExpectSameTree(leaf, copy);
    Release(copy);
    Release(leaf);
}

// One stream: a container of type 21 (fixed part 56) with two slots and a
// leaf of 3 bytes in slot 0; the cases break one thing each.
Bytes GoodStream() {
    Bytes s;
    // The arguments after the type are the slot, the depth, a flag value, the slot count and the
    // data length. The 68 data bytes are the fixed part and the header; the directory is not in
    // the stream, as the frame's slot count gives its size.
    AppendFrame(s, kContainer, 0xFFFF, 0, 0, 2, 56 + 12);
    AppendContainerData(s, 56, 0, 2);
    AppendFrame(s, kBytes, 0, 1, 0, 0, 3);
    s.insert(s.end(), {1, 2, 3});
    return s;
}

TEST_F(MemoryImageTest, DamagedImagesAreRefusedAndLeaveNothingBehind) {
    struct Case {
        const char* what;
        Bytes stream;
        ErrorCode code;
    };
    std::vector<Case> cases;
    cases.push_back({"good", GoodStream(), 0});
    cases.push_back({"empty stream", {}, 2131});
    {
        Bytes s = GoodStream();
        // Nine bytes are the leaf's 3 data bytes and the last 6 of its frame, so the reader runs
        // out inside a frame and not at a frame boundary.
        s.erase(s.end() - 9, s.end());  // the child's frame cut in half
        cases.push_back({"frame cut short", s, 2131});
    }
    {
        Bytes s = GoodStream();
        s.pop_back();
        cases.push_back({"data cut short", s, 2131});
    }
    {
        Bytes s = GoodStream();
        // The directory has slots 0 and 1, so 2 is the first number out of range.
        AppendFrame(s, kBytes, 2, 1, 0, 0, 0);
        cases.push_back({"slot beyond the directory", s, 2133});
    }
    {
        Bytes s = GoodStream();
        AppendFrame(s, kBytes, 0, 1, 0, 0, 0);
        cases.push_back({"slot used twice", s, 2134});
    }
    {
        Bytes s = GoodStream();
        // A block at depth 2 needs a container at depth 1 above it, but the frame before this one
        // at that depth is a leaf.
        AppendFrame(s, kBytes, 1, 2, 0, 0, 0);
        cases.push_back({"depth skips a level", s, 2135});
    }
    {
        Bytes s = GoodStream();
        // Slot 1 is free and depth 1 is valid, so the type is the one thing left to refuse.
        AppendFrame(s, 5, 1, 1, 0, 0, 0);
        cases.push_back({"type of the store", s, 2111});
    }
    {
        Bytes s;
        AppendFrame(s, kContainer, 0xFFFF, 0, 0, 3, 56 + 12);
        AppendContainerData(s, 56, 0, 2);  // the header says 2 slots, the frame 3
        cases.push_back({"header disagrees with frame", s, 106});
    }
    {
        Bytes s;
        AppendFrame(s, kOrdered, 0xFFFF, 0, 0, 2, 20 + 12 + 2);
        AppendContainerData(s, 20, 2, 2, {0});  // two ordered slots, room for one
        cases.push_back({"order list does not fit", s, 106});
    }
    {
        Bytes s;
        AppendFrame(s, kOrdered, 0xFFFF, 0, 0, 2, 20 + 12 + 2);
        // With two slots the list may name 0 or 1; its length fits the data, so it is the value 7
        // that must be caught.
        AppendContainerData(s, 20, 1, 2, {7});
        cases.push_back({"order list names a missing slot", s, 106});
    }
    for (bool child : {false, true}) {
        // The same slot listed twice (with or without a block in it), or a
        // slot listed that no frame fills: steps would go round for ever.
        Bytes s;
        AppendFrame(s, kOrdered, 0xFFFF, 0, 0, 2, 20 + 12 + 4);
        // With child set the list is {0, 0}. Otherwise it is {0, 1}, and slot 1 stays empty
        // because the one child frame below fills slot 0.
        AppendContainerData(s, 20, 2, 2, {0, WORD(child ? 0 : 1)});
        AppendFrame(s, kBytes, 0, 1, 0x01, 0, 4);
        s.insert(s.end(), 4, 7);
        cases.push_back({child ? "a slot listed twice" : "a listed slot left empty", s, 106});
    }
    {
        Bytes s;
        // The frame claims 0x7FFFFFFF bytes where 40 follow, and must give the same code as data
        // that is one byte short.
        AppendFrame(s, kBytes, 0xFFFF, 0, 0, 0, 0x7FFFFFFF);
        s.insert(s.end(), 40, 0);
        cases.push_back({"length beyond the stream", s, 2131});
    }
    {
        Bytes s;
        // The 20 bytes promised are present, so this is not a short stream (2131) but a container
        // that cannot hold its 68 bytes (106).
        AppendFrame(s, kContainer, 0xFFFF, 0, 0, 2, 20);  // shorter than fixed part + header
        s.insert(s.end(), 20, 0);
        cases.push_back({"container data too short", s, 106});
    }
    // Each stream runs raw and compressed, and the same code is expected from both ways of
    // reading.
    for (DWORD version : {kFileVersion2, kFileVersion4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (version == kFileVersion4 ? " compressed" : " raw"));
            BlockRef* copy = nullptr;
            EXPECT_EQ(Open(MakeImage(c.stream, version), &copy), c.code);
            if (c.code) {
                EXPECT_EQ(copy, nullptr);
                EXPECT_EQ(RootChildren(), 0u);
                EXPECT_EQ(LastReported(), c.code);
            } else {
                ASSERT_NE(copy, nullptr);
                BlockRef* leaf = nullptr;
                ASSERT_EQ(OpenBlockById(copy, &leaf, 0, 0), 0);
                ASSERT_EQ(leaf->size, 3u);
                EXPECT_EQ(leaf->address[2], 3);
                Release(leaf);
                // The sound case comes first in the list, and the cases after it expect no
                // children under the root, so its copy must be deleted here.
                DeleteBlock(copy);
                Release(copy);
            }
        }
    }
}

// A container refused after its data is read must not leave the order list's
// stored bytes where its directory lies: the cleanup frees what each entry
// there names, and such bytes can name another live block (or the container's
// own memory, which the cleanup would then write into after freeing it).
TEST_F(MemoryImageTest, RefusedContainerLeavesNoStoredBytesAsEntries) {
    BlockRef* bystander = BytesChild(root, 8, 40);
    ASSERT_NE(bystander, nullptr);
    DirectoryEntry forged{kBytes, 0, 0, bystander->entry->address, 0, 0};
    // Eight words are 16 bytes, the size of one directory entry, so the list can carry a complete
    // entry that names the bystander's memory.
    std::vector<WORD> list(8);
    std::memcpy(list.data(), &forged, sizeof forged);
    struct Case {
        const char* what;
        WORD slots;       // in the stored header; the frame says 2
        bool cutShort;    // the stream ends inside the order list
    };
    const Case cases[] = {{"header disagrees with frame", 3, false}, {"order list cut short", 2, true}};
    for (DWORD version : {kFileVersion2, kFileVersion4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (version == kFileVersion4 ? " compressed" : " raw"));
            Bytes s;
            // The stored list starts at offset 68, right after the fixed part and header. In
            // memory that is where entry 0 of the directory lies, so bytes left there would be
            // taken for an entry.
            AppendFrame(s, kContainer, 0xFFFF, 0, 0, 2, 56 + 12 + 16);
            AppendContainerData(s, 56, 8, c.slots, list);
            // Drops the last of the eight words: 14 of the 16 list bytes can still be read before
            // the stream ends.
            if (c.cutShort) s.resize(s.size() - 2);
            BlockRef* copy = nullptr;
            EXPECT_NE(Open(MakeImage(s, version), &copy), 0);
            EXPECT_EQ(copy, nullptr);
            // The one child is the bystander itself.
            EXPECT_EQ(RootChildren(), 1u);
            // The bystander keeps its handle and its bytes.
            ASSERT_EQ(Handle32ToAddress(forged.address), bystander->address);
            EXPECT_EQ(bystander->address[0], 40);
        }
    }
    DeleteBlock(bystander);
    Release(bystander);
}

TEST_F(MemoryImageTest, HeaderChecks) {
    Bytes good = MakeImage(GoodStream());
    struct Case {
        const char* what;
        size_t offset;
        std::vector<BYTE> bytes;
        ErrorCode code;
    };
    // Offsets in the header: signature 0 to 23, version 24, total length 28, layout 32, flags 34.
    // Numbers are little-endian, so {0x00, 0x00, 0x05, 0x00} is 0x00050000 and {0x10, 0x00, 0x00,
    // 0x00} is a length of 16.
    const Case cases[] = {
        {"signature", 3, {'Q'}, 100},
        {"signature padding", 22, {1}, 100},
        {"version", 24, {0x00, 0x00, 0x05, 0x00}, 114},
        {"total length past the memory", 28, {0xFF, 0x00, 0x00, 0x00}, 2131},
        {"total length below the header", 28, {0x10, 0x00, 0x00, 0x00}, 2131},
        {"file layout 1", 32, {0x01, 0x00}, 2136},
        {"layout 0x8100", 32, {0x00, 0x81}, 2136},
        {"flag 2", 34, {0x02, 0x00}, 2136},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a fresh copy of the good image, so a case never inherits the damage of the
        // one before it.
        Bytes img = good;
        std::memcpy(img.data() + c.offset, c.bytes.data(), c.bytes.size());
        BlockRef* copy = nullptr;
        EXPECT_EQ(Open(img, &copy), c.code);
        EXPECT_EQ(RootChildren(), 0u);
    }
    // Layouts 0x8800, 0x8400 and 0x8200 are read as images.
    for (WORD kind : {kLayoutAll, kLayoutCurrent, kLayoutSheets}) {
        Bytes img = good;
        std::memcpy(img.data() + 32, &kind, 2);
        BlockRef* copy = nullptr;
        ASSERT_EQ(Open(img, &copy), 0);
        DeleteBlock(copy);
        Release(copy);
    }
    BlockRef* copy = nullptr;
    EXPECT_EQ(OpenMemoryAsStore(root, &copy, 0, kNoId, kNoIndex), 2115);
    // Thirty bytes end in the middle of the total length at offset 28, so the header itself is
    // incomplete.
    Bytes shortImage(good.begin(), good.begin() + 30);
    EXPECT_EQ(Open(shortImage, &copy), 2131);
}

class GlobalBlockTest : public StoreTest {};

// Returns 0 for equal contents and 1 otherwise, without giving an order. The sizes are compared
// first, so memcmp runs just when both buffers hold na bytes.
int CompareBytes(const BYTE* a, DWORD na, const BYTE* b, DWORD nb) { return na != nb || std::memcmp(a, b, na); }

TEST_F(GlobalBlockTest, HandlesOfABlocksMemory) {
    BlockRef* g = Child(root, kGlobal);
    HGLOBAL h = 0;
    EXPECT_EQ(BlockToGlobal(g, &h, 0), 1);  // size 0: no handle
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(BlockToGlobal(nullptr, &h, 0), 0xFFFF);
    ASSERT_EQ(ResizeGlobalBlock(g, 8), 0);
    std::memcpy(g->address, "abcdefgh", 8);
    ASSERT_EQ(BlockToGlobal(g, &h, 0), 0);
    EXPECT_EQ(h, GlobalHandle(g->address));  // the block's own
    HGLOBAL copy = 0;
    ASSERT_EQ(BlockToGlobal(g, &copy, 1), 0);  // a copy, locked once
    EXPECT_NE(copy, h);
    EXPECT_EQ(GlobalFlags(copy) & GMEM_LOCKCOUNT, 1u);
    // Undoes the lock the copy came with, before the handle is given to ReplaceBlockFromGlobal
    // below.
    GlobalUnlock(copy);
    HGLOBAL copy2 = 0;
    ASSERT_EQ(CopyBlockToGlobal(g, &copy2), 0);
    EXPECT_EQ(GlobalFlags(copy2) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(FromGlobal(copy2), Bytes({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));

    // Equal contents: the handle is freed and the block left alone.
    int changed = -1;
    BYTE* before = g->address;
    // The call takes the handle over whether or not the contents differ: it frees an equal one and
    // keeps a different one as the block's memory. The test therefore frees neither copy nor
    // copy2.
    ASSERT_EQ(ReplaceBlockFromGlobal(g, copy, &changed, CompareBytes), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(GlobalFlags(copy), GMEM_INVALID_HANDLE);
    EXPECT_EQ(g->address, before);
    // Different contents: the handle becomes the block's memory.
    BYTE* p = static_cast<BYTE*>(GlobalLock(copy2));
    p[0] = 'Z';
    GlobalUnlock(copy2);
    ASSERT_EQ(ReplaceBlockFromGlobal(g, copy2, &changed, CompareBytes), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(g->address[0], 'Z');
    EXPECT_EQ(g->size, 8u);
    // No handle: the block is emptied.
    ASSERT_EQ(ReplaceBlockFromGlobal(g, 0, &changed, CompareBytes), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(g->size, 0u);
    // The block is already empty, so emptying it again must not count as a change.
    ASSERT_EQ(ReplaceBlockFromGlobal(g, 0, &changed, CompareBytes), 0);
    EXPECT_EQ(changed, 0);

    // Attaching without taking over copies and leaves the handle alone.
    HGLOBAL mine = ToGlobal({9, 8, 7});
    ASSERT_EQ(AttachGlobalToBlock(g, mine, 0), 0);
    EXPECT_EQ(g->size, 3u);
    EXPECT_EQ(g->address[2], 7);
    // A result of 0 means the free succeeded, so the handle was still valid and still the test's
    // own.
    EXPECT_EQ(GlobalFree(mine), 0u);
    EXPECT_EQ(AttachGlobalToBlock(g, mine, 1), 2115);  // freed: cannot be locked
    BlockRef* plain = Child(root, kBytes);
    EXPECT_EQ(ResizeGlobalBlock(plain, 4), 2113);
    Release(plain);
    Release(g);
}

}  // namespace
