// The transfer header and stamp in a transfer document's root: written,
// replaced, read back, and the header's default when there is none.
#include "document/transfer_blocks.h"

#include <gtest/gtest.h>

#include "core/store/object_store.h"
#include "core/store/tests/store_fixture.h"
#include "document/documents/document_block_types.h"

using namespace store_test;

namespace {

class TransferBlocksTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The two types as the documents register them.
        const TypeDescriptor* list = DocumentBlockTypeList();
        TypeDescriptor mine[3] = {};
        int n = 0;
        for (DWORD i = 0; i < kDocumentBlockTypeCount; ++i)
            if (list[i].typeCode == kBlockTransferHeader || list[i].typeCode == kBlockTransferStamp) mine[n++] = list[i];
        ASSERT_EQ(n, 2);
        mine[2].typeCode = kEndOfTypeList;
        ASSERT_EQ(RegisterBlockTypes(mine, 3), 0);
    }
};

TEST_F(TransferBlocksTest, WrittenReplacedAndReadBack) {
    // None yet: the format's default, and no stamp.
    TransferHeader h = ReadDocumentTransferHeader(root, kSlotMasters, 4, 9);
    EXPECT_EQ(h.contentKind, kContentStencil);
    EXPECT_EQ(h.partIndex, kStencilPartIndex);
    TransferStamp s;
    EXPECT_FALSE(ReadDocumentTransferStamp(root, &s));

    const TransferStamp cut{1, 123456};
    ASSERT_EQ(WriteTransferBlocks(root, {kSlotShapes, kContentPage, 3, 2, 17}, &cut), 0);
    ASSERT_EQ(WriteTransferBlocks(root, {kSlotShapes, kContentPage, 5, 2, 17}, nullptr), 0);  // replaced
    h = ReadDocumentTransferHeader(root, kSlotMasters, 4, 9);
    EXPECT_EQ(h.formatIndex, kSlotShapes);
    EXPECT_EQ(h.partIndex, 5);
    EXPECT_EQ(h.furtherIndex, 2);
    EXPECT_EQ(h.textShape, 17);
    ASSERT_TRUE(ReadDocumentTransferStamp(root, &s));
    EXPECT_EQ(s.cut, 1);
    EXPECT_EQ(DWORD{s.tick}, 123456u);
    DWORD plain = 0, ordered = 0, total = 0;
    ASSERT_EQ(CountChildBlocks(root, kBlockTransferHeader, &plain, &ordered, &total), 0);
    EXPECT_EQ(plain + ordered, 1u);

    EXPECT_EQ(ReadDocumentTransferHeader(nullptr, kSlotText, 4, 9).partIndex, 4);
    EXPECT_EQ(WriteTransferBlocks(nullptr, h, nullptr), kErrNullRef);
}

}  // namespace
