// Start-up gives the shape model's master instances their walks of a
// document's stores, local points and the shape model's own group refit.
#include <gtest/gtest.h>

#include "app/startup/drawing/model_seams.h"
#include "app/startup/tests/document_store_setup.h"
#include "document/documents/document_record.h"
#include "model/services/model_services.h"
#include "model/services/drawn_extent_services.h"
#include "model/masters/master_services.h"
#include "model/shapes/group_refit.h"

namespace {

TEST(ModelSeams, MastersRefitGroupsThroughTheShapeModel) {
    InstallModelSeams();
    const MasterServices* s = MasterSvc();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->ForEachDocumentStore, nullptr);
    EXPECT_NE(s->LocalToParent, nullptr);
    EXPECT_EQ(s->UpdateGroupShape, &UpdateGroupShapeAt);
    RegisterMasterServices(nullptr);
    RegisterDrawnExtentServices(nullptr);
    RegisterSheetModelServices(nullptr);
}

struct TestDocument : DocumentRecord {};

TEST(ModelSeams, ADocumentKeepsTheChangesNoticedUntilTheyAreDelivered) {
    StartDocumentStore();
    InstallModelSeams();
    const SheetModelServices* s = SheetModel();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->NextOpenDocument(nullptr), FirstDocument());
    EXPECT_NE(s->FireSheetEvents, nullptr);
    TestDocument document;
    BlockRef* list = s->ChangeListOfDocument(&document);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(s->ChangeListOfDocument(&document), list);  // one list, made on first use
    EXPECT_EQ(s->ChangeListOfDocument(nullptr), nullptr);
    EXPECT_EQ(s->DocumentHandle(&document), 0u);  // no root yet
    RegisterSheetModelServices(nullptr);
    RegisterMasterServices(nullptr);
    RegisterDrawnExtentServices(nullptr);
    // The record lets the list go with its parts.
    DeleteBlock(document.changeList);
    ReleaseBlock(&document.changeList, nullptr, 0);
}

}  // namespace
