// Start-up gives the shape model's master instances their walks of a
// document's stores, local points and the shape model's own group refit.
#include <gtest/gtest.h>

#include "app/startup/model_seams.h"
#include "sheet/model/services/drawn_extent_services.h"
#include "sheet/model/masters/master_services.h"
#include "sheet/model/shapes/group_refit.h"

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
}

}  // namespace
