// The shape model's answers to the documents, on real sheets: a new page's
// sheet with its cells and its size written back in its units, the members
// of a page in order, names, masters, rows read with inheritance.
#include "document/document_sheet_services.h"

#include <cstring>

#include "model/shapes/shape_creation.h"
#include "model/tests/shape_fixture.h"
#include "text/units.h"

namespace model_test {
namespace {

class DocumentSheetServicesTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        sheets = ModelDocumentSheetServices();
        ASSERT_EQ(CreateBlock(nullptr, &pageStore, recalc_test::kStoreType, kNoId, kNoIndex), 0);
    }
    void TearDown() override {
        DeleteBlock(pageStore);
        ReleaseBlock(&pageStore, nullptr, 0);
        ShapeTest::TearDown();
    }
    BlockRef* OpenSheet(BlockRef* in, WORD id) {
        BlockRef* s = nullptr;
        EXPECT_EQ(sheets->OpenSheet(in, id, &s), 0);
        if (s) held.push_back(s);
        return s;
    }
    // The unit byte of a page cell as stored.
    BYTE PageCellUnit(BYTE cell) {
        BYTE row[256] = {};
        BlockRef* page = OpenSheet(pageStore, 0);
        EXPECT_EQ(sheets->ReadRowWithInheritance(page, kSectionSingleRows, 10, row, sizeof row), 0);
        return row[9 * cell];
    }
    const DocumentSheetServices* sheets = nullptr;
    BlockRef* pageStore = nullptr;
};

TEST_F(DocumentSheetServicesTest, ANewPageHasLetterSizeAndItsSizeIsWrittenInItsUnits) {
    PageSizeCells size{};
    EXPECT_NE(sheets->ReadPageSize(pageStore, &size), 0);  // no page sheet yet

    ASSERT_EQ(sheets->CreatePageSheet(pageStore), 0);
    ASSERT_EQ(sheets->ReadPageSize(pageStore, &size), 0);
    EXPECT_DOUBLE_EQ(size.pageWidth, 8.5);
    EXPECT_DOUBLE_EQ(size.pageHeight, 11);
    EXPECT_DOUBLE_EQ(size.pageScale, 1);
    EXPECT_DOUBLE_EQ(size.drawingScale, 1);
    EXPECT_EQ(size.drawingSizeType, 0);

    // A paper size in millimetres, then the height alone: the width keeps
    // the unit it was given, the height the unit it has.
    ASSERT_EQ(sheets->WritePageSize(pageStore, 210 / 25.4, 297 / 25.4, kUnitMillimeters, nullptr), 0);
    ASSERT_EQ(sheets->WritePageCell(pageStore, 1, 5, nullptr), 0);
    ASSERT_EQ(sheets->ReadPageSize(pageStore, &size), 0);
    EXPECT_NEAR(size.pageWidth, 210 / 25.4, 1e-9);
    EXPECT_DOUBLE_EQ(size.pageHeight, 5);
    EXPECT_EQ(PageCellUnit(0), kUnitMillimeters);
    EXPECT_EQ(PageCellUnit(1), kUnitMillimeters);
    EXPECT_NE(sheets->WritePageCell(pageStore, 40, 1, nullptr), 0);  // not a page cell
}

TEST_F(DocumentSheetServicesTest, MembersNamesMastersAndRowsOfRealSheets) {
    WORD shapes[3];
    for (WORD& s : shapes) {
        ASSERT_EQ(CreateShape(&c, page, 1, 1, 2, 1, nullptr), 0);
        s = c.sheet;
    }
    WORD ids[2] = {0, 0};
    DWORD count = 0;
    ASSERT_EQ(sheets->GetMemberIds(store, page, ids, 2, &count), 0);
    EXPECT_EQ(count, 3u);  // all are counted, as many as fit are written
    EXPECT_EQ(ids[0], shapes[0]);
    EXPECT_EQ(ids[1], shapes[1]);
    ASSERT_EQ(sheets->GetMemberIds(store, shapes[0], ids, 2, &count), 0);
    EXPECT_EQ(count, 0u);  // a shape without members

    BlockRef* box = OpenSheet(store, shapes[1]);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(sheets->StoreSheetName(box, "Check"), 0);
    char name[32] = {};
    ASSERT_EQ(sheets->GetSheetName(box, name, sizeof name), 0);
    EXPECT_STREQ(name, "Check");
    // No name drops the stored one, as the page renumbering asks.
    ASSERT_EQ(sheets->StoreSheetName(box, nullptr), 0);
    ASSERT_EQ(sheets->GetSheetName(box, name, sizeof name), 0);
    EXPECT_STRNE(name, "Check");
    EXPECT_EQ(sheets->GetShapeMaster(box), 0xFFFF);
    EXPECT_EQ(sheets->GetShapeMaster(OpenSheet(store, Instance(1))), kMasterId);

    // Rows: the transform row is there, a row the shape lacks reads 1.
    BYTE row[128];
    EXPECT_EQ(sheets->ReadRowWithInheritance(box, kSectionSingleRows, 1, row, sizeof row), 0);
    double pinX;
    std::memcpy(&pinX, row + 1, 8);
    EXPECT_DOUBLE_EQ(pinX, 1);
    EXPECT_EQ(sheets->ReadRowWithInheritance(box, kSectionSingleRows, 11, row, sizeof row), 1);
    EXPECT_GT(sheets->CountSectionRows(box, kSectionSingleRows), 0u);
    EXPECT_EQ(sheets->CountSectionRows(box, kSectionChar), 0u);
}

}  // namespace
}  // namespace model_test
