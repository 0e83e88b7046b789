/*
 * Runs the document services table over a document built in a file store: the table is installed
 * before it is fetched, the record attaches the store's root, and a page handle is opened, queried
 * and released before the dirty mark is checked.
 */
#include "document/document_table.h"

#include <gtest/gtest.h>

#include "document/documents/document_record.h"
#include "document/tests/document_fixture.h"

using namespace doc_test;

namespace {

struct Record : DocumentRecord {};

class DocumentTableTest : public DocumentTest {};

TEST_F(DocumentTableTest, TheShellReachesDocumentsThroughHandles) {
    InstallDocumentServices();
    const DocumentServices* d = Documents();
    ASSERT_TRUE(d);
    BlockRef* store = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
    BlockRef* root = BuildDocument(store, 3, 1);
    auto* doc = new Record;
    ASSERT_EQ(doc->AttachStore(root, true), 0);

    ObjectHandle page = 0;
    ASSERT_EQ(d->OpenDocumentObject(doc, kPageType, 1, &page), 0);
    EXPECT_EQ(d->DocumentOfObject(page), doc);
    WORD type = 0, index = 0;
    ASSERT_EQ(d->GetObjectTypeAndIndex(page, &type, &index), 0);
    EXPECT_EQ(type, kPageType);
    EXPECT_EQ(index, 1);
    d->ReleaseObject(page);
    EXPECT_EQ(ObjectOfHandle(page), nullptr) << "the handle goes with the object";
    // The variable still holds the released handle here, so reading zero afterwards shows that a
    // failed open clears its output instead of leaving the old value.
    EXPECT_NE(d->OpenDocumentObject(doc, kPageType, 9, &page), 0);
    EXPECT_EQ(page, 0u);

    EXPECT_EQ(doc->dirty, 0u);
    d->MarkDocumentPartDirty(doc, kPageType, 0);
    EXPECT_EQ(doc->dirty, 1u);
    d->MarkWindowSheetDirty(0);  // no window: nothing
    doc->Release();
    Release(store);
    // Takes the table out of its global registration, so a later test does not find it still
    // installed.
    RegisterDocumentServices(nullptr);
}

}  // namespace
