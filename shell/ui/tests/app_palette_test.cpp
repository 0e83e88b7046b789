// The program palette: the interface's 48 colours, 24 more for each document
// with a drawing view, its palette base, and colour references.
#include "shell/ui/app_palette.h"

#include <gtest/gtest.h>

#include <vector>

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "platform/gdi/gdi_types.h"

namespace {

struct Doc : DocumentRecord {};
std::vector<DocumentRecord*> g_docs;
std::vector<DocumentRecord*> g_withViews;

DocumentRecord* Next(DocumentRecord* d) {
    if (!d) return g_docs.empty() ? nullptr : g_docs.front();
    for (size_t i = 0; i + 1 < g_docs.size(); ++i)
        if (g_docs[i] == d) return g_docs[i + 1];
    return nullptr;
}

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_docs = {&a, &b, &c};
        g_withViews = {&a, &c};
        ole.NextDocument = Next;
        RegisterDocumentOleServices(&ole);
        RegisterPaletteDocumentServices(&views);
    }
    void TearDown() override {
        DeleteAppPalette();
        RegisterPaletteDocumentServices(nullptr);
        RegisterDocumentOleServices(nullptr);
        g_docs.clear();
    }
    Doc a, b, c;
    DocumentOleServices ole{};
    PaletteDocumentServices views{[](DocumentRecord* d) {
        for (DocumentRecord* v : g_withViews)
            if (v == d) return true;
        return false;
    }};
};

TEST_F(PaletteTest, EachDocumentWithAViewAddsItsColours) {
    rsvd_appcb.ColorPage = RGB(10, 20, 30);
    ASSERT_EQ(CreateAppPalette(), 0);
    ASSERT_NE(AppPalette(), 0u);
    BYTE entries[200][4] = {};
    EXPECT_EQ(AppPaletteEntries(entries, 200), kInterfaceColours + 2 * kDocumentPaletteColours);
    EXPECT_EQ(entries[2][0], 255);  // red
    EXPECT_EQ(entries[0][3], PC_NOCOLLAPSE);
    EXPECT_EQ(entries[26][0], 10);  // ColorPage
    EXPECT_EQ(DocumentPaletteBase(&a), 48);
    EXPECT_EQ(DocumentPaletteBase(&c), 72);
    EXPECT_EQ(DocumentPaletteBase(&b), 48);  // not listed

    // A document that gains a view is added; one that closes leaves its place free.
    g_withViews.push_back(&b);
    ASSERT_EQ(EnsureDocumentInPalette(&b), 0);
    EXPECT_EQ(AppPaletteEntries(entries, 200), kInterfaceColours + 3 * kDocumentPaletteColours);
    EXPECT_EQ(DocumentPaletteBase(&b), 72);
    ForgetDocumentPalette(&b);
    EXPECT_EQ(DocumentPaletteBase(&b), 48);

    // The display shows more than 8 bits a pixel: colour references are RGB,
    // from the document's colour table (its count word, not its room).
    EXPECT_EQ(GetDocumentColorRef(0, &a), RGB(0, 0, 0));
    const WORD registered = RegisterDocumentBlockTypes();
    ASSERT_TRUE(registered == 0 || registered == kErrTypeRegisteredTwice);
    BlockRef* table = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &table, kColourTableType, kNoId, kNoIndex), 0);
    const BYTE colours[3][4] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {10, 20, 30, 0}};
    ASSERT_EQ(InsertElements(table, colours, kAtEnd, 3), 0);
    const WORD header[2] = {0x0300, 2};
    std::memcpy(table->address, header, sizeof header);
    a.colourTable = table;
    EXPECT_EQ(GetDocumentColorRef(1, &a), RGB(255, 255, 255));
    EXPECT_EQ(GetDocumentColorRef(2, &a), RGB(0, 0, 0));  // past the count: black
    ASSERT_EQ(CreateAppPalette(), 0);
    BYTE withTable[200][4] = {};
    AppPaletteEntries(withTable, 200);
    EXPECT_EQ(withTable[kInterfaceColours + 1][0], 255);
    a.colourTable = nullptr;
    ReleaseBlock(&table, nullptr, 0);
    g_withViews.clear();
    ASSERT_EQ(CreateAppPalette(), 0);
    EXPECT_EQ(AppPaletteEntries(entries, 200), kInterfaceColours);
}

}  // namespace
