// New documents from the built-in ones, and a drawing made new, saved,
// reopened and saved again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/store/array_block.h"
#include "core/text/text_helpers.h"
#include "document/document_services.h"
#include "document/documents/pages.h"
#include "document/open/document_roots.h"
#include "document/open/open_services.h"
#include "document/store/document_save.h"
#include "document/store_target.h"
#include "document/tests/document_fixture.h"
#include "document/tests/document_stream.h"
#include "platform/com/storage.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_record.h"

namespace {

using namespace doc_test;

WORD WordIn(const BlockRef* r, DWORD offset) {
    WORD w = 0xFFFF;
    if (r->address && r->size >= offset + 2) std::memcpy(&w, r->address + offset, 2);
    return w;
}

DWORD CountStyles(BlockRef* root) {
    BlockRef* list = nullptr;
    if (OpenBlockByType(root, &list, kStyleListType, 0)) return 0;
    DWORD n = 0;
    BlockRef* s = nullptr;
    for (WORD e = OpenBlockStep(list, &s, 0, kStepFirst); !e; e = StepBlockRef(s, kStepNext))
        if (s->type == kSheetStyle) ++n;
    Release(s);
    Release(list);
    ClearErrorTrace();
    return n;
}

// A new page's sheet, as a bare block (the cells are the sheet layer's).
ErrorCode PageSheet(BlockRef* page) {
    BlockRef* sheet = nullptr;
    ErrorCode e = CreateBlock(page, &sheet, kSheetPage, kNoId, 0);
    if (sheet) ReleaseBlock(&sheet, nullptr, 0);
    return e;
}
ErrorCode KeepName(BlockRef*, const char*) { return 0; }
const DocumentSheetServices kSheets = {PageSheet, nullptr, KeepName, nullptr, nullptr, nullptr, nullptr, nullptr};

class NewDocuments : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        RegisterSheetBlockTypes();
        ClearErrorTrace();
        RegisterDocumentSheetServices(&kSheets);
        savedEdition_ = rsvd_appcb.EditionLibrary;
    }
    void TearDown() override {
        rsvd_appcb.EditionLibrary = savedEdition_;
        rsvd_appcb.ReallyEmptyDoc = 0;
        rsvd_appcb.NewFilesSavePreview = 0;
        RegisterDocumentSheetServices(nullptr);
        DocumentTest::TearDown();
    }
    static Bytes DocumentStream(const std::string& path) { return DocumentStreamBytes(path); }
    HMODULE savedEdition_ = 0;
};

TEST_F(NewDocuments, ReallyEmptyDocChoosesTheBuiltinAndThePreviewByte) {
    rsvd_appcb.NewFilesSavePreview = 1;
    struct Case {
        WORD reallyEmpty;
        int kind;
        DWORD styles;
        BYTE preview;
    } cases[] = {
        {0, 1, 4, 1},  // 2020 takes the setting
        {1, 1, 1, 0},  // 2021 keeps its own byte
        {0, 4, 4, 1},
    };
    for (const Case& c : cases) {
        rsvd_appcb.ReallyEmptyDoc = c.reallyEmpty;
        BlockRef* root = nullptr;
        ASSERT_EQ(NewDocumentRoot(nullptr, c.kind, &root), 0);
        EXPECT_EQ(WordIn(root, kRootFileKind), c.kind);
        EXPECT_EQ(WordIn(root, kRootLoadedFromFile), 0);
        EXPECT_EQ(root->address[kRootSizeChanged], 0);
        EXPECT_EQ(root->address[kRootSavePreview], c.preview);
        EXPECT_EQ(CountStyles(root), c.styles);
        // An empty window list, which a save with the workspace option fills.
        BlockRef* windows = nullptr;
        ASSERT_EQ(OpenBlockById(root, &windows, 12, 0), 0) << c.kind;
        EXPECT_EQ(windows->type, 41);
        EXPECT_EQ(CountBlockElements(windows), 0u);
        Release(windows);
        CloseFileRoot(&root);
    }
    // The workspace root: 2021 under a store of its own, with the setting's byte.
    BlockRef* root = nullptr;
    ASSERT_EQ(NewEmptyDocumentOfKind(4, &root), 0);
    EXPECT_EQ(WordIn(root, kRootFileKind), 4);
    EXPECT_EQ(root->address[kRootSavePreview], 1);
    EXPECT_EQ(CountStyles(root), 1u);
    CloseFileRoot(&root);
}

TEST_F(NewDocuments, TheEditionLibrarysDocumentWins) {
    rsvd_appcb.EditionLibrary = LoadLibraryA("plxedtest");
    ASSERT_NE(rsvd_appcb.EditionLibrary, 0u);
    BlockRef* root = nullptr;
    ASSERT_EQ(NewDocumentRoot(nullptr, 1, &root), 0);
    EXPECT_EQ(CountStyles(root), 1u);  // the edition's 2020 is a really empty document
    CloseFileRoot(&root);
    // What the edition lacks comes from the executable.
    HGLOBAL h = 0;
    ASSERT_EQ(FindDocumentResource(&h, kConnectorMastersDocument), 0);
    FreeResource(h);
}

TEST_F(NewDocuments, ANewDrawingSavedReopenedAndSavedAgainKeepsItsBytes) {
    BlockRef* root = nullptr;
    ASSERT_EQ(NewDocumentRoot(nullptr, 1, &root), 0);
    BlockRef* list = nullptr;
    ASSERT_EQ(OpenBlockByType(root, &list, kPageListType, 0), 0);
    BlockRef* page = nullptr;
    ASSERT_EQ(CreatePage(list, kAppendPage, nullptr, &page), 0);
    ReleaseAll(page, list);
    BlockRef* store = root->root;
    const std::string path = Path("new.pxd");
    ASSERT_EQ(SetSaveVersion(store, kFileVersion4), 0);
    ASSERT_EQ(WriteDocumentFile(nullptr, path.c_str(), store, kSaveAs, false), 0);
    CloseFileRoot(&root);
    const Bytes first = DocumentStream(path);

    Bytes saved[2];
    for (Bytes& b : saved) {
        BlockRef* reopened = nullptr;
        ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &reopened, 0), 0);
        ASSERT_EQ(LoadAllStoreBlocks(reopened), 0);
        ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, reopened, kSaveInPlace, false), 0);
        Release(reopened);
        b = DocumentStream(path);
    }
    ASSERT_FALSE(saved[0].empty());
    EXPECT_EQ(saved[0], saved[1]);
    // The first save differs only in the root block (its loaded-from-file
    // word was 0) and the header fields that follow from it: every block
    // before the root, which is written last, is the same.
    auto rootAt = [](const Bytes& b) {
        DWORD at = 0;
        std::memcpy(&at, b.data() + 36 + 8, 4);  // the root entry's file position
        return at;
    };
    ASSERT_GE(first.size(), 56u);
    const DWORD rootFirst = rootAt(first), rootAgain = rootAt(saved[0]);
    ASSERT_EQ(rootFirst, rootAgain);
    ASSERT_LE(rootFirst, first.size());
    EXPECT_EQ(Bytes(first.begin() + 56, first.begin() + rootFirst), Bytes(saved[0].begin() + 56, saved[0].begin() + rootFirst));
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 24), Bytes(saved[0].begin(), saved[0].begin() + 24));
}

}  // namespace
