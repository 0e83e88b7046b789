/*
 * Tests how pages are added, moved, turned into backgrounds, deleted and renamed in a document
 * held in a store made for each test. The sheet layer and the document list are replaced by fakes
 * that work on globals: g_names holds the sheet names, g_notices the codes sent out, and g_noSheet
 * makes sheet creation fail. PagesTest clears these before it registers the fakes, then builds a
 * root with one page. Most checks go through TableNames, which turns the sheet table into one
 * string, and Counter, which reads the page counters in the root block.
 */
#include "document/documents/pages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "document/document_services.h"
#include "platform/kernel/strings.h"
#include "document/documents/document_record.h"
#include "document/tests/document_fixture.h"

using namespace doc_test;

namespace {

std::map<WORD, std::string> g_names;  // page id -> its sheet's name
std::vector<WORD> g_notices;
bool g_noSheet = false;

// Makes a real sheet block under the page and drops its own reference again. With g_noSheet set it
// returns 2 before making anything, a code a test can recognise when AddPage hands it on.
ErrorCode FakeCreatePageSheet(BlockRef* page) {
    if (g_noSheet) return 2;
    BlockRef* s = nullptr;
    ErrorCode err = CreateBlock(page, &s, kPageSheet, 0, kNoIndex);
    if (s) ReleaseBlock(&s, nullptr, 0);
    return err;
}
// An id without an entry gets an empty one from operator[], so an unnamed sheet reads as "".
// lstrcpynA cuts a long name to size - 1 characters and ends it with a null.
ErrorCode FakeGetName(BlockRef* sheet, char* buffer, DWORD size) {
    lstrcpynA(buffer, g_names[sheet->id].c_str(), static_cast<int>(size));
    return 0;
}
// A name held by another id is refused and nothing is stored; storing a sheet's own name again is
// accepted. A null name skips this check and is kept as "".
ErrorCode FakeStoreName(BlockRef* sheet, const char* name) {
    if (name)
        for (auto& [id, n] : g_names)
            if (id != sheet->id && n == name) return kErrNameTaken;
    g_names[sheet->id] = name ? name : "";
    return 0;
}
void FakeNotify(WORD code, BlockRef*, WORD, WORD, DWORD) { g_notices.push_back(code); }

const DocumentSheetServices kSheets = {FakeCreatePageSheet, FakeGetName, FakeStoreName, FakeNotify,
                                       nullptr,             nullptr,     nullptr,       nullptr};

std::vector<DocumentRecord*> g_docs;
// Lists one document at most: null asks for the first, and any document given ends the walk, so a
// second entry of g_docs would never be reached.
DocumentRecord* Next(DocumentRecord* d) { return d ? nullptr : (g_docs.empty() ? nullptr : g_docs[0]); }
ErrorCode Create(DWORD, DocumentRecord** out) {
    struct Record : DocumentRecord {};
    *out = new Record;
    g_docs.push_back(*out);
    return 0;
}
const DocumentOleServices kOle = {nullptr, nullptr, nullptr, nullptr, nullptr, Next, Create};

class PagesTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        g_names.clear();
        g_notices.clear();
        g_noSheet = false;
        RegisterDocumentSheetServices(&kSheets);
        RegisterDocumentOleServices(&kOle);
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        // The page list with its first page is made before the document object, because the tests
        // reach pages through doc->pageList. The root's reference is passed by address to
        // CreateDocumentObject and is not released here.
        BlockRef* root = NewChild(store, kDocumentRootType);
        ASSERT_EQ(CreatePageListWithFirstPage(root, nullptr), 0);
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
    }
    void TearDown() override {
        // The document goes before the store that holds its blocks, and the fakes stay registered
        // until both are released.
        doc->Release();
        g_docs.clear();
        Release(store);
        RegisterDocumentSheetServices(nullptr);
        RegisterDocumentOleServices(nullptr);
        DocumentTest::TearDown();
    }
    // Reads a 16-bit counter at a byte offset of the root block; memcpy keeps this independent of
    // the field's alignment.
    WORD Counter(DWORD offset) {
        WORD w;
        std::memcpy(&w, doc->root->address + offset, 2);
        return w;
    }
    // The names in the order of the sheet table.
    std::string TableNames(BlockRef** keep = nullptr) {
        // Each name is followed by "* " when its entry is marked as a default name and by a plain
        // space otherwise, so "Page-1* Shared " is one default and one chosen name.
        BlockRef* t = nullptr;
        EXPECT_EQ(BuildSheetTable(doc->root, &t, true), 0);
        std::string s;
        WORD count;
        std::memcpy(&count, t->address, 2);
        for (WORD i = 0; i < count; ++i) {
            SheetTableEntry e;
            std::memcpy(&e, t->address + sizeof(SheetTableHeader) + i * sizeof e, sizeof e);
            s += std::string(e.name) + (e.defaultName ? "* " : " ");
        }
        // With keep given, the table's reference passes to the caller, who must release it.
        if (keep) *keep = t;
        else Release(t);
        return s;
    }
    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
};

TEST(PageNames, WhatADefaultNameIs) {
    InitAppControlBlock();
    // Text after the number is tolerated, so "Page-1x" counts as a default name, and so does the
    // negative "Page--5". Zero, four digits, a missing number and a lower-case prefix do not.
    struct Case {
        const char* name;
        bool isDefault;
    } cases[] = {{"Page-12", true},  {"Page-1x", true},   {"Page--5", true},  {"Background-3", true},
                 {"Page-0", false},  {"Page-1234", false}, {"page-1", false}, {"Page-", false},
                 {"Pages-1", false}, {"Page", false},      {"Page-abc", false}};
    for (const Case& c : cases) EXPECT_EQ(IsDefaultPageName(c.name), c.isDefault) << c.name;
}

TEST_F(PagesTest, NewPagesAreNamedAndCounted) {
    EXPECT_EQ(GetPageCount(doc), 1u);
    ASSERT_EQ(AddPage(doc, nullptr, kAppendPage, nullptr), 0);
    ASSERT_EQ(AddPage(doc, nullptr, kAppendPage, "Page-7"), 0);  // a name of the default form still counts
    ASSERT_EQ(AddPage(doc, nullptr, kBackgroundPage, nullptr), 0);
    // Three is the first page plus the two appended ones: "Page-7" raises the counter by one and
    // does not set it to 7. The background page has a counter of its own.
    EXPECT_EQ(Counter(kRootForegroundCounter), 3);
    EXPECT_EQ(Counter(kRootBackgroundCounter), 1);
    EXPECT_EQ(TableNames(), "Page-1* Page-2* Page-7* Background-1* ");
    EXPECT_EQ(AddPage(doc, nullptr, kAppendPage, "Page-2"), kErrNameTaken);
    // The sheet fake now fails after AddPage has begun. Its code 2 must come back, and the count
    // must stay at 4, three foreground pages and one background.
    g_noSheet = true;
    EXPECT_EQ(AddPage(doc, nullptr, kAppendPage, nullptr), 2);
    EXPECT_EQ(GetPageCount(doc), 4u) << "a page that failed is deleted";
    EXPECT_EQ(Counter(kRootForegroundCounter), 3);
}

TEST_F(PagesTest, TheTableSortsByPageOrderAndFindsBackgroundUsers) {
    BlockRef *a = nullptr, *bg = nullptr;
    ASSERT_EQ(AddPage(doc, &a, kAppendPage, nullptr), 0);
    ASSERT_EQ(AddPage(doc, &bg, kBackgroundPage, nullptr), 0);
    ASSERT_EQ(MovePage(a, 0), 0);  // Page-2 goes first
    EXPECT_EQ(MovePage(bg, 0), kErrPageNotMovable);
    // The first two bytes of a page block hold the id of its background page, so this makes Page-2
    // use Background-1. The table must then show that use in the background's entry, e[2], with
    // Page-2 as first user.
    std::memcpy(a->address, &bg->id, 2);
    BlockRef* t = nullptr;
    EXPECT_EQ(TableNames(&t), "Page-2* Page-1* Background-1* ");
    SheetTableEntry e[3];
    std::memcpy(e, t->address + sizeof(SheetTableHeader), sizeof e);
    EXPECT_EQ(DWORD{e[2].usedAsBackground}, 1u);
    EXPECT_EQ(WORD{e[2].firstUser}, a->id);
    EXPECT_EQ(e[0].state[0], 0xFF);
    ReleaseAll(t, bg, a);
    WORD first = 0;
    ASSERT_EQ(GetInitialPageId(doc->root, &first), 0);
    BlockRef* p = nullptr;
    ASSERT_EQ(OpenBlockByIndex(doc->pageList, &p, 0, 0), 0);
    EXPECT_EQ(first, p->id);
    // Every page made a background page: the first whose order mark is clear.
    ASSERT_EQ(SetPageBackground(p, true), 0);
    EXPECT_EQ(g_notices.back(), 2125);
    Release(p);
    ASSERT_EQ(OpenBlockByIndex(doc->pageList, &p, 0, 0), 0);
    ASSERT_EQ(SetPageBackground(p, true), 0);
    Release(p);
    ASSERT_EQ(GetInitialPageId(doc->root, &first), 0);
    EXPECT_NE(first, kNoId);
}

TEST_F(PagesTest, DeletingTheSecondOfThreePagesRenumbersAndUndoes) {
    ASSERT_EQ(AddPage(doc, nullptr, kAppendPage, nullptr), 0);
    ASSERT_EQ(AddPage(doc, nullptr, kAppendPage, nullptr), 0);
    ASSERT_EQ(AddPage(doc, nullptr, kBackgroundPage, "Shared"), 0);
    BlockRef* t = nullptr;
    EXPECT_EQ(TableNames(&t), "Page-1* Page-2* Page-3* Shared ");
    SheetTableEntry e;
    // The offset skips the header and one entry, which gives Page-2. The entry is changed in a
    // local copy and written back to the table.
    std::memcpy(&e, t->address + sizeof(SheetTableHeader) + sizeof e, sizeof e);
    e.selected = 1;  // the delete command's choice
    std::memcpy(t->address + sizeof(SheetTableHeader) + sizeof e, &e, sizeof e);
    BlockRef* second = nullptr;
    ASSERT_EQ(OpenBlockById(doc->pageList, &second, e.id, 0), 0);
    // The table was built before the deletion and still holds the old names and the selected mark.
    // RenumberDefaultPageNames works from it, and RestorePageNames needs it later, so it is kept
    // until the end.
    ASSERT_EQ(DeletePageBlock(second), 0);
    Release(second);
    g_names.erase(e.id);  // its sheet went with it
    ASSERT_EQ(RenumberDefaultPageNames(doc, t, false), 0);
    // The former Page-3 closes the gap and becomes Page-2, while "Shared" is left alone because it
    // is not a default name.
    EXPECT_EQ(TableNames(), "Page-1* Page-2* Shared ");
    EXPECT_EQ(Counter(kRootForegroundCounter), 3) << "pages in the list, the background included";
    EXPECT_EQ(Counter(kRootBackgroundCounter), 1);
    EXPECT_EQ(g_notices.back(), 2126);
    ASSERT_EQ(RestorePageNames(doc, t), 0);
    // Only names are restored: the remaining page is Page-3 again, but the deleted Page-2 does not
    // come back.
    EXPECT_EQ(TableNames(), "Page-1* Page-3* Shared ");
    EXPECT_EQ(Counter(kRootForegroundCounter), 3);
    EXPECT_EQ(Counter(kRootBackgroundCounter), 1);
    Release(t);
}

}  // namespace
