// The documents give the shape model its walks of a document's stores, local
// points, the group refit and the change lists of documents.
#include <gtest/gtest.h>

#include "core/store/object_store.h"
#include "document/document_links.h"
#include "document/documents/document_record.h"
#include "document/tests/document_store_setup.h"
#include "model/masters/master_services.h"
#include "model/services/model_services.h"
#include "model/shapes/group_refit.h"

namespace {

TEST(DocumentLinks, MastersRefitGroupsThroughTheShapeModel) {
    InstallDocumentLinks();
    const MasterServices* s = MasterSvc();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->ForEachDocumentStore, nullptr);
    EXPECT_NE(s->LocalToParent, nullptr);
    EXPECT_EQ(s->UpdateGroupShape, &UpdateGroupShapeAt);
    RemoveDocumentLinks();
    EXPECT_EQ(MasterSvc(), nullptr);
    EXPECT_EQ(SheetModel(), nullptr);
}

struct TestDocument : DocumentRecord {};

TEST(DocumentLinks, ADocumentKeepsTheChangesNoticedUntilTheyAreDelivered) {
    StartDocumentStore();
    InstallDocumentLinks();
    const SheetModelServices* s = SheetModel();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->NextOpenDocument(nullptr), FirstDocument());
    EXPECT_NE(s->FireSheetEvents, nullptr);
    EXPECT_NE(s->NextDocumentWindow, nullptr);
    TestDocument document;
    BlockRef* list = s->ChangeListOfDocument(&document);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(s->ChangeListOfDocument(&document), list);  // one list, made on first use
    EXPECT_EQ(s->ChangeListOfDocument(nullptr), nullptr);
    EXPECT_EQ(s->DocumentHandle(&document), 0u);  // no root yet
    EXPECT_EQ(s->NextDocumentWindow(&document, nullptr), nullptr);  // no windows
    RemoveDocumentLinks();
    // The record lets the list go with its parts.
    DeleteBlock(document.changeList);
    ReleaseBlock(&document.changeList, nullptr, 0);
}

}  // namespace
