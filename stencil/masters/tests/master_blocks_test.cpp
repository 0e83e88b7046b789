/*
 * Checks how masters are created, copied, given bounds and cleared in a stencil's list, through
 * raw bytes as well as records. The fixture puts a fake in place of the page sheet service; a
 * global flag makes it fail, so that creation can be broken off part way.
 */
#include "stencil/masters/master_blocks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/store/array_block.h"
#include "document/documents/masters.h"
#include "stencil/arrangement/grid_layout.h"
#include "stencil/icons/icon_image.h"
#include "stencil/masters/master_copies.h"
#include "stencil/icons/master_icons.h"
#include "stencil/tests/stencil_fixture.h"

using namespace stencil_test;

namespace {

bool g_failPageSheet = false;

// Makes an empty sheet child and closes it, which is enough for the tests to find it by type. With
// the flag set it returns an error before anything is created.
ErrorCode FakePageSheet(BlockRef* owner) {
    if (g_failPageSheet) return 5;
    BlockRef* sheet = nullptr;
    ErrorCode err = CreateBlock(owner, &sheet, kPageSheet, 0, kNoIndex);
    if (sheet) ReleaseBlock(&sheet, nullptr, 0);
    return err;
}

class MasterBlocksTest : public StencilTest {
protected:
    void SetUp() override {
        StencilTest::SetUp();
        // The flag is global and would otherwise carry over from the test that sets it.
        g_failPageSheet = false;
        sheets.GetMasterName = MasterName;
        sheets.CreatePageSheet = FakePageSheet;
        RegisterDocumentSheetServices(&sheets);
    }
    // EXPECT is used because ASSERT needs a function that returns void. A missing child gives an
    // empty vector, which also fails the caller's comparison.
    std::vector<BYTE> ChildBytes(BlockRef* master, WORD id) {
        BlockRef* child = nullptr;
        EXPECT_EQ(OpenBlockById(master, &child, id, 0), 0);
        std::vector<BYTE> bytes;
        if (child) bytes.assign(child->address, child->address + CountBlockElements(child));
        Release(child);
        return bytes;
    }
    WORD CountMasters() {
        DWORD plain = 0, ordered = 0, total = 0;
        CountChildBlocks(list, kMasterType, &plain, &ordered, &total);
        return WORD(total);
    }
    DocumentSheetServices sheets{};
};

TEST_F(MasterBlocksTest, ANewMasterHasItsRecordTextsIconAndBounds) {
    struct Case {
        WORD align, iconSize;
        DWORD autoUpdate;
    };
    // Two different sets of settings show that the values are taken from the settings and are not
    // constants.
    for (Case c : {Case{2, 1, 1}, Case{0, 3, 0}}) {
        rsvd_appcb.NewMasterAlign = c.align;
        rsvd_appcb.NewMasterIconSize = c.iconSize;
        rsvd_appcb.NewMasterAutoUpdate = c.autoUpdate;
        BlockRef* m = nullptr;
        ASSERT_EQ(CreateNewMaster(list, &m), 0);
        ASSERT_NE(m, nullptr);
        const BYTE* b = m->address;
        // Reads words by offset, low byte first, so the stored layout is checked without the help
        // of the struct.
        auto word = [&](int at) { return WORD(b[at] | b[at + 1] << 8); };
        EXPECT_EQ(word(0), 100);
        EXPECT_EQ(word(2), 100);
        EXPECT_EQ(word(4), c.align);
        EXPECT_EQ(word(14), m->id);
        EXPECT_EQ(word(16), 0xFFFF);
        EXPECT_EQ(word(28), WORD(c.autoUpdate));
        EXPECT_EQ(word(30), c.iconSize);
        // An empty text is stored as a single zero byte, not as an empty block.
        for (WORD text : {kMasterPromptBlock, kMasterTextId3}) EXPECT_EQ(ChildBytes(m, text), std::vector<BYTE>{0});
        BlockRef* sheet = nullptr;
        ASSERT_EQ(OpenBlockByType(m, &sheet, kPageSheet, 0), 0);
        EXPECT_EQ(sheet->type, kPageSheet);
        Release(sheet);
        BlockRef* bounds = nullptr;
        ASSERT_EQ(OpenBlockByType(m, &bounds, kMasterBoundsType, 0), 0);
        EXPECT_EQ(CountBlockElements(bounds), sizeof(MasterBoundsRecord));
        Release(bounds);

        // The icon unpacked: 32 x 32 of colour 15.
        BlockRef* icon = nullptr;
        ASSERT_EQ(OpenBlockById(m, &icon, kMasterIconChild, 0), 0);
        EXPECT_EQ(icon->type, kIconCopyType);
        BlockRef* editing = nullptr;
        // The icon is unpacked into a second block, where each pixel is one byte that can be
        // counted: 32 x 32 gives 1024.
        ASSERT_EQ(CreateBlock(m, &editing, kIconCopyType, 99, kNoIndex), 0);
        ASSERT_EQ(ConvertIconImage(editing, kIconEditing, icon), 0);
        IconHeader h;
        std::memcpy(&h, editing->address, sizeof h);
        EXPECT_EQ(h.width, 32);
        EXPECT_EQ(h.height, 32);
        const BYTE* px = editing->address + kIconHeaderBytes;
        EXPECT_EQ(std::count(px, px + 1024, kNewIconColour), 1024);
        Release(editing);
        Release(icon);
        Release(m);
    }
}

TEST_F(MasterBlocksTest, MastersMadeInARowDifferAndGoToTheEnd) {
    const WORD first = AddMaster();
    BlockRef *a = nullptr, *b = nullptr;
    ASSERT_EQ(CreateNewMaster(list, &a), 0);
    ASSERT_EQ(CreateNewMaster(list, &b), 0);
    EXPECT_NE(a->id, b->id);
    const DWORD stampA = MasterRecordOf(a)->stampTime, stampB = MasterRecordOf(b)->stampTime;
    // Must hold even when both masters are made within the same tick.
    EXPECT_NE(stampA, stampB);
    EXPECT_LT(a->index, b->index);
    const WORD ids[] = {first, a->id, b->id};
    Release(a);
    Release(b);
    BlockRef* m = nullptr;
    int n = 0;
    // Walks the list in its own order: the master that was there, then a, then b.
    for (WORD e = OpenBlockStep(list, &m, 0, kStepFirst); e == 0; e = StepBlockRef(m, kStepNext)) EXPECT_EQ(m->id, ids[n++]);
    Release(m);
    EXPECT_EQ(n, 3);
}

TEST_F(MasterBlocksTest, AMasterThatCannotBeCompletedIsRemoved) {
    g_failPageSheet = true;
    // A start value other than null shows that the failing call itself clears the pointer.
    BlockRef* m = reinterpret_cast<BlockRef*>(1);
    EXPECT_NE(CreateNewMaster(list, &m), 0);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(CountMasters(), 0);
    ClearErrorTrace();
}

TEST_F(MasterBlocksTest, TheMastersBlockIsMadeAnewEmpty) {
    AddMaster();
    AddMaster();
    // The fixture's reference is given up before the block is replaced, and the new block is
    // opened by its id.
    Release(list);
    ASSERT_EQ(RecreateMastersBlock(root), 0);
    ASSERT_EQ(OpenBlockById(root, &list, kMasterListEntryId, 0), 0);
    EXPECT_EQ(list->type, kMasterListType);
    EXPECT_EQ(CountMasters(), 0);
}

TEST_F(MasterBlocksTest, BoundsAreComputedOnlyWhenAsked) {
    BlockRef* m = nullptr;
    ASSERT_EQ(CreateNewMaster(list, &m), 0);
    BlockRef* bounds = nullptr;
    ASSERT_EQ(OpenBlockByType(m, &bounds, kMasterBoundsType, 0), 0);
    // The filler byte 0x11 shows whether the bounds were written: it survives the call with true
    // and is gone after the call with false.
    std::memset(bounds->address, 0x11, 8);
    ASSERT_EQ(UpdateMasterBounds(m, true), 0);
    EXPECT_EQ(bounds->address[4], 0x11);
    ASSERT_EQ(UpdateMasterBounds(m, false), 0);
    EXPECT_NE(bounds->address[4], 0x11);
    Release(bounds);
    Release(m);
}

// The copy can be opened through its reference and has an id of its own, but its index is
// kNoIndex, so asking the list for place 1 fails. Its sourceId holds the source's id, while the
// source itself names none.
TEST_F(MasterBlocksTest, TheCopyIsFlaggedOutOfOrderAndNamesItsSource) {
    const WORD id = AddMaster();
    BlockRef* source = nullptr;
    ASSERT_EQ(OpenBlockById(list, &source, id, 0), 0);
    BlockRef* copy = nullptr;
    ASSERT_EQ(CopyMaster(list, &copy, source), 0);
    EXPECT_NE(copy->id, id);
    EXPECT_EQ(MasterRecordOf(copy)->sourceId, id);
    EXPECT_EQ(MasterRecordOf(source)->sourceId, kNoSourceMaster);
    BlockRef* second = nullptr;
    EXPECT_NE(OpenMasterAt(list, 1, &second), 0);  // the list's order does not hold it
    EXPECT_EQ(copy->index, kNoIndex);
    BlockRef* bounds = nullptr;
    EXPECT_EQ(OpenBlockByType(source, &bounds, kMasterBoundsType, 0), 0);
    Release(bounds);
    Release(copy);
    Release(source);
}

}  // namespace
