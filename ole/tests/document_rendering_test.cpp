// The native formats of a transfer copy rendered as document images of
// their versions, and read back with the transfer header they carry (or
// its default).
#include "ole/document_rendering.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/file_header.h"
#include "document/file_layer.h"
#include "document/tests/document_fixture.h"
#include "document/transfer_blocks.h"
#include "platform/kernel/memory.h"

namespace {

using namespace doc_test;

DWORD VersionOf(HGLOBAL image) {
    DWORD v = 0;
    std::memcpy(&v, static_cast<const BYTE*>(GlobalLock(image)) + offsetof(FileHeader, version), 4);
    GlobalUnlock(image);
    return v;
}

class DocumentRenderingTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_EQ(RegisterTransferFormats(), 0);
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = BuildDocument(store, 1);
        ASSERT_NE(root, nullptr);
        copy = new DocumentRecord;
        copy->root = root;
        state.rendering = DocumentContentRendering();
        state.source = copy;
        state.sourceIsTransferCopy = true;
        state.formatSet = 2;
        state.contentKind = state.transferKind = kContentStencil;
    }
    void TearDown() override {
        FreeDataObjectState(&state);
        ReleaseDocumentAndStore(copy, store);
        for (BlockRef*& r : loaded) Release(r);
        FreeTransferFormats();
        DocumentTest::TearDown();
    }
    HGLOBAL Native(int slot) {
        FORMATETC f{GetTransferFormats()->slots[slot], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{};
        EXPECT_EQ(DataObjectGetData(&state, &f, &m), S_OK) << slot;
        return m.hGlobal;
    }
    // A new store for an image read back (a store holds one document).
    BlockRef* Fresh() {
        BlockRef* s = nullptr;
        EXPECT_EQ(CreateFileStore(nullptr, nullptr, &s), 0);
        loaded.push_back(s);
        return s;
    }
    BlockRef* store = nullptr;
    std::vector<BlockRef*> loaded;
    DocumentRecord* copy = nullptr;
    DataObjectState state;
};

TEST_F(DocumentRenderingTest, NativeImagesCarryTheirVersionAndHeader) {
    ASSERT_EQ(WriteTransferBlocks(copy->root, {kSlotMasters, kContentStencil, 8, 3, kNoTextShape}, nullptr), 0);
    for (const auto& [slot, version] : {std::pair{kSlotMasters, kFileVersion4}, {6, kFileVersion2}, {8, kFileVersion3}}) {
        HGLOBAL image = Native(slot);
        ASSERT_NE(image, 0u);
        EXPECT_EQ(VersionOf(image), version) << slot;
        BlockRef* root = nullptr;
        TransferHeader h{};
        ASSERT_EQ(LoadNativeImage(Fresh(), image, static_cast<WORD>(slot), 0, 0, &root, &h), 0) << slot;
        EXPECT_EQ(h.contentKind, kContentStencil);
        EXPECT_EQ(h.furtherIndex, 3) << slot;
        Release(root);
        GlobalFree(image);
    }
}

TEST_F(DocumentRenderingTest, WithoutAHeaderTheFormatsDefaultAndDamageIsRefused) {
    HGLOBAL image = Native(kSlotShapes);
    BlockRef* root = nullptr;
    TransferHeader h{};
    ASSERT_EQ(LoadNativeImage(Fresh(), image, kSlotShapes, 2, 0, &root, &h), 0);
    EXPECT_EQ(h.contentKind, kContentPage);
    EXPECT_EQ(h.partIndex, 2);
    EXPECT_EQ(h.textShape, kNoTextShape);
    Release(root);

    // An image claiming more than its block holds is refused by the image
    // reader, with the default header.
    BYTE* p = static_cast<BYTE*>(GlobalLock(image));
    const DWORD claimed = static_cast<DWORD>(GlobalSize(image)) + 100;
    std::memcpy(p + offsetof(FileHeader, totalLength), &claimed, 4);
    GlobalUnlock(image);
    h = TransferHeader{};
    EXPECT_NE(LoadNativeImage(Fresh(), image, kSlotStyles, 2, 5, &root, &h), 0);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(h.contentKind, kContentStyles);
    GlobalFree(image);
    ClearErrorTrace();

    // A user document renders nothing until its transfer document is made.
    state.sourceIsTransferCopy = false;
    FORMATETC f{GetTransferFormats()->slots[kSlotShapes], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    EXPECT_EQ(DataObjectGetData(&state, &f, &m), DV_E_FORMATETC);
}

}  // namespace
