// Printing reading a real document: its stored printer, file name and pages.
#include "render/print_documents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "document/printers/print_setup.h"
#include "document/tests/document_fixture.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "render/print_request.h"

using namespace doc_test;

namespace {

// Checks the function table through which printing reads a document, using one built in a store.
// SetUp creates two pages, makes the second the background of the first, attaches the document and
// only then installs and fetches the table. The test calls the table's functions in turn and drops
// the stored printer midway, so that both answers of GetPrinterBlocks are seen.
const PrintDocumentServices* g_table = nullptr;  // the table printing was given

class PrintDocumentsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // A null value deletes the key, so a device entry left in the profile cannot decide which
        // printer is the default.
        WriteProfileStringA("windows", "device", nullptr);
        RegisterDocumentOleServices(FakeDocumentList::Services());
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = BuildDocument(store, 2, 0);
        // The second page becomes the first one's background page.
        BlockRef* list = nullptr;
        ASSERT_EQ(OpenBlockByType(root, &list, kPageListType, 0), 0);
        BlockRef* first = nullptr;
        BlockRef* second = nullptr;
        ASSERT_EQ(OpenBlockByIndex(list, &second, 1, 0), 0);
        // The id is read while the page is still at index 1; the move below changes its index, and
        // the first page refers to it by id.
        WORD backgroundId = second->id;
        const WORD noBackground = 0xFFFF;
        // The first two bytes of a page hold the id of its background page, and 0xFFFF means it
        // has none.
        std::memcpy(second->address, &noBackground, 2);
        // With kNoIndex the page leaves the numbered pages, so index 0 is then the only one that
        // opens.
        ASSERT_EQ(SetBlockPosition(second, kNoIndex), 0);
        ASSERT_EQ(OpenBlockByIndex(list, &first, 0, 0), 0);
        std::memcpy(first->address, &backgroundId, 2);
        ReleaseAll(first, second, list);
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
        InstallPrintDocumentServices();
        g_table = PrintDocuments();
        ASSERT_NE(g_table, nullptr);
    }
    void TearDown() override {
        // Teardown runs backwards: printing loses its table first, then the document goes, and the
        // store it lives in is released after it.
        RegisterPrintDocumentServices(nullptr);
        if (doc) doc->Release();
        FakeDocumentList::Clear();
        Release(store);
        RegisterDocumentOleServices(nullptr);
        DocumentTest::TearDown();
    }
    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
};

TEST_F(PrintDocumentsTest, PrintingReadsTheDocumentsOwnParts) {
    EXPECT_EQ(g_table->DocumentOfStore(doc->root), doc);
    // Attaching stored the default printer: printing gets copies of it.
    HGLOBAL names = 0, mode = 0;
    ASSERT_EQ(g_table->GetPrinterBlocks(doc, &names, &mode), 0);
    ASSERT_NE(names, 0u);
    ASSERT_NE(mode, 0u);
    EXPECT_GE(GlobalSize(mode), sizeof(DEVMODEA));
    const BYTE* n = static_cast<const BYTE*>(GlobalLock(names));
    // The offsets in DEVNAMES count from the start of the block, so the device name is found at n
    // + wDeviceOffset.
    DEVNAMES dn;
    std::memcpy(&dn, n, sizeof dn);
    EXPECT_STREQ(reinterpret_cast<const char*>(n + dn.wDeviceOffset), "PDF");
    GlobalUnlock(names);
    // Both blocks belong to the caller, which must free them.
    GlobalFree(names);
    GlobalFree(mode);
    ASSERT_EQ(DropStoredPrinter(doc), 0);
    EXPECT_EQ(g_table->GetPrinterBlocks(doc, &names, &mode), kErrNoElement);

    PrintSetupRecord setup;
    ASSERT_EQ(g_table->GetPrintSetup(doc, &setup), 0);
    EXPECT_EQ(+setup.zoom.value, 100);
    char name[64];
    EXPECT_EQ(g_table->GetDocumentFileName(doc, name, sizeof name), kErrUntitled);
    EXPECT_EQ(g_table->GetContainerDocName(doc, name, sizeof name), kErrNoElement);

    // Pages by index, and the background behind the first.
    BlockRef* page = nullptr;
    ASSERT_EQ(g_table->OpenPageByIndex(doc, 0, &page), 0);
    EXPECT_FALSE(g_table->IsBackgroundPage(page));
    BlockRef* background = nullptr;
    ASSERT_EQ(g_table->OpenBackgroundPage(page, &background), 0);
    EXPECT_TRUE(g_table->IsBackgroundPage(background));
    BlockRef* none = nullptr;
    // The background page holds 0xFFFF itself, so the chain ends here with kErrNoElement and not
    // with a page.
    EXPECT_EQ(g_table->OpenBackgroundPage(background, &none), kErrNoElement);
    g_table->ReleasePage(&background);
    g_table->ReleasePage(&page);
    EXPECT_NE(g_table->OpenPageByIndex(doc, 1, &page), 0);  // one foreground page only
    ClearErrorTrace();
}

}  // namespace
