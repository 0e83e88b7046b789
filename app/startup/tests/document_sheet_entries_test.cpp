// The entries start-up adds to the shape model's table for the documents:
// cutting a shape's link to its master and taking a sheet's name away.
#include <gtest/gtest.h>

#include "app/startup/drawing_seams.h"
#include "core/names/name_lists.h"
#include "sheet/model/structure/sheet_names.h"
#include "sheet/model/tests/shape_fixture.h"

namespace model_test {
namespace {

class DocumentSheetEntries : public ShapeTest {
protected:
    BlockRef* Open(WORD id) {
        BlockRef* s = nullptr;
        EXPECT_EQ(ProgramDocumentSheets()->OpenSheet(store, id, &s), 0);
        if (s) held.push_back(s);
        return s;
    }
};

TEST_F(DocumentSheetEntries, BreakingTheLinkLeavesTheShapeWithoutItsMaster) {
    const DocumentSheetServices* sheets = ProgramDocumentSheets();
    ASSERT_NE(sheets->BreakMasterLink, nullptr);
    const WORD m = NewSheet(master);
    NewSheet(store);
    const WORD shape = Instance(m);
    MakeRoot(shape, {{m, shape}});
    BlockRef* sheet = Open(shape);
    ASSERT_EQ(sheets->GetShapeMaster(sheet), kMasterId);
    ASSERT_EQ(sheets->BreakMasterLink(sheet, nullptr), 0);
    EXPECT_EQ(RecordOf(store, shape)->masterId, 0xFFFF);
    EXPECT_NE(sheets->BreakMasterLink(nullptr, nullptr), 0);
}

TEST_F(DocumentSheetEntries, RemovingTheNameTakesTheEntryOutOfTheList) {
    const DocumentSheetServices* sheets = ProgramDocumentSheets();
    const WORD shape = NewSheet(store);
    BlockRef* sheet = Open(shape);
    ASSERT_EQ(sheets->StoreSheetName(sheet, "Valve"), 0);
    ASSERT_NE(NameIdOfValue(store, shape, kNoId), kNoName);
    ASSERT_EQ(sheets->RemoveNameOfSheet(sheet), 0);
    EXPECT_EQ(NameIdOfValue(store, shape, kNoId), kNoName);
    EXPECT_EQ(sheets->RemoveNameOfSheet(sheet), 0);  // nothing left to remove
}

}  // namespace
}  // namespace model_test
