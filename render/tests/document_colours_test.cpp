// Shapes' colour indexes resolved through the colour table of the document
// that owns their store: its entries as stored, only as many as the block
// holds, none without a document.
#include "render/document_colours.h"

#include "document/tests/document_fixture.h"
#include "platform/kernel/handles.h"
#include "render/pens_brushes.h"
#include "render/render_context.h"
#include "render/shape_drawing.h"

namespace {

struct TestDocument : DocumentRecord {};

class DocumentColoursTest : public doc_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        root = doc_test::NewChild(store, kDocumentRootType);
        std::memset(root->address, 0, kDocumentRootFixedBytes);
        document.root = root;
        handle = AddressToHandle32(&document);
        std::memcpy(root->address + kRootRecordHandle, &handle, 4);
        page = doc_test::NewChild(root, kPageListType);
    }
    void TearDown() override {
        RegisterDocumentColourServices(nullptr);
        doc_test::ReleaseAll(page, table, root, store);
        ReleaseHandle32(handle);
        DocumentTest::TearDown();
    }
    // A table of `stored` entries {i, 2i, 3i, 0} whose count word says `count`.
    void MakeTable(WORD count, WORD stored) {
        table = doc_test::NewChild(root, kColourTableType);
        ASSERT_EQ(ResizeBlock(table, 4u + 4u * stored), 0);
        const WORD header[2] = {0x0300, count};
        std::memcpy(table->address, header, 4);
        for (WORD i = 0; i < stored; ++i) {
            const BYTE e[4] = {BYTE(i), BYTE(2 * i), BYTE(3 * i), 0};
            std::memcpy(table->address + 4 + 4 * i, e, 4);
        }
    }
    BlockRef* store = nullptr;
    BlockRef* root = nullptr;
    BlockRef* page = nullptr;
    BlockRef* table = nullptr;
    TestDocument document;
    DWORD handle = 0;
};

TEST_F(DocumentColoursTest, TheTableOfTheStoresDocumentAsItHoldsIt) {
    BYTE entries[kMaxDocumentColours][4] = {};
    EXPECT_EQ(ReadDocumentColourTable(page, entries, kMaxDocumentColours), 0);  // no table yet
    MakeTable(30, 20);  // the count claims more than the block holds
    EXPECT_EQ(ReadDocumentColourTable(page, entries, kMaxDocumentColours), 20);
    EXPECT_EQ(entries[16][0], 16);
    EXPECT_EQ(entries[16][2], 48);
    EXPECT_EQ(ReadDocumentColourTable(page, entries, 5), 5);
    EXPECT_EQ(ReadDocumentColourTable(nullptr, entries, 5), 0);

    // Shape drawing resolves an index past the standard eight through it.
    InstallDocumentColours();
    RenderContext ctx;
    ASSERT_EQ(InitRenderContext(&ctx), 0);
    ctx.deviceFlags |= kDeviceExplicitRgb;
    COLORREF c = 0;
    ASSERT_EQ(ResolveColour(&c, 16, &ctx, page, true, 0, true), 0);
    EXPECT_EQ(c, RGB(16, 32, 48));
    FreeRenderContext(&ctx);
}

}  // namespace
