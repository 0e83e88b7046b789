// The entries start-up adds to the shape model's table for the documents:
// cutting a shape's link to its master and taking a sheet's name away.
#include <gtest/gtest.h>

#include "app/startup/drawing/drawing_seams.h"
#include "render/render_cache.h"
#include "render/render_start.h"
#include "core/names/name_lists.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_names.h"
#include "model/tests/shape_fixture.h"

namespace model_test {
namespace {

// Calls the entries of the documents' sheet table on sheets built by the shape fixture, then reads
// the outcome back through the model's own records, name lists and cells. Sheets that an entry
// needs open go through Open, which records them in the fixture's held list, so the tests do not
// release them one by one. Several tests also pass null and expect an error code in return.
class DocumentSheetEntries : public ShapeTest {
protected:
    BlockRef* Open(WORD id) {
        BlockRef* s = nullptr;
        // A failed open is reported but does not stop the test, so a caller may get null back.
        EXPECT_EQ(ProgramDocumentSheets()->OpenSheet(store, id, &s), 0);
        if (s) held.push_back(s);
        return s;
    }
};

TEST_F(DocumentSheetEntries, BreakingTheLinkLeavesTheShapeWithoutItsMaster) {
    const DocumentSheetServices* sheets = ProgramDocumentSheets();
    // A missing slot must end the test here, since calling through a null pointer would bring down
    // the whole run.
    ASSERT_NE(sheets->BreakMasterLink, nullptr);
    const WORD m = NewSheet(master);
    NewSheet(store);
    const WORD shape = Instance(m);
    MakeRoot(shape, {{m, shape}});
    BlockRef* sheet = Open(shape);
    ASSERT_EQ(sheets->GetShapeMaster(sheet), kMasterId);
    ASSERT_EQ(sheets->BreakMasterLink(sheet, nullptr), 0);
    // 0xFFFF in the record stands for no master; before the call the same shape answered
    // kMasterId.
    EXPECT_EQ(RecordOf(store, shape)->masterId, 0xFFFF);
    EXPECT_NE(sheets->BreakMasterLink(nullptr, nullptr), 0);
}

TEST_F(DocumentSheetEntries, RemovingTheNameTakesTheEntryOutOfTheList) {
    const DocumentSheetServices* sheets = ProgramDocumentSheets();
    const WORD shape = NewSheet(store);
    BlockRef* sheet = Open(shape);
    ASSERT_EQ(sheets->StoreSheetName(sheet, "Valve"), 0);
    // The lookup goes from the sheet's id to its name entry, so this proves that the name was
    // listed before it is removed.
    ASSERT_NE(NameIdOfValue(store, shape, kNoId), kNoName);
    ASSERT_EQ(sheets->RemoveNameOfSheet(sheet), 0);
    EXPECT_EQ(NameIdOfValue(store, shape, kNoId), kNoName);
    EXPECT_EQ(sheets->RemoveNameOfSheet(sheet), 0);  // nothing left to remove
}

TEST_F(DocumentSheetEntries, FontIdsComeFromTheCharacterRowsOfTheSheetAndItsMembers) {
    const DocumentSheetServices* sheets = ProgramDocumentSheets();
    const WORD group = NewSheet(store);
    const WORD member = NewSheet(store);
    AddRowTo(store, group, kSectionChar, 0);
    ASSERT_EQ(SetIn(store, group, kSectionChar, 0, 0, F().Num(3)), 0);
    AddRowTo(store, member, kSectionChar, 0);
    AddRowTo(store, member, kSectionChar, 1);
    ASSERT_EQ(SetIn(store, member, kSectionChar, 0, 0, F().Num(5)), 0);
    ASSERT_EQ(SetIn(store, member, kSectionChar, 1, 0, F().Num(9)), 0);
    ASSERT_EQ(AddSheetToGroup(store, group, member, 0xFFFF, nullptr), 0);

    // Room for two ids on purpose, while the group and its member have three Character rows
    // between them, with fonts 3, 5 and 9.
    WORD ids[2] = {};
    DWORD count = 0;
    ASSERT_EQ(sheets->GetSheetFontIds(Open(group), ids, 2, &count), 0);
    // The count can exceed the room given: here it is 3 with two ids written, the group's 3 and
    // then the member's 5. A caller must not read count entries from the array without comparing
    // it with the room.
    EXPECT_EQ(count, 3u);  // all counted, as many as fit written
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(ids[1], 5);
    // count still holds 3 from the call above, so the 0 below shows that the entry sets it even
    // when it finds nothing.
    ASSERT_EQ(sheets->GetSheetFontIds(Open(NewSheet(store)), ids, 2, &count), 0);
    EXPECT_EQ(count, 0u);  // no Character rows, no fonts
}

TEST_F(DocumentSheetEntries, AMastersExtentsCoverItsShapesAndWhatTheyDraw) {
    const DocumentSheetServices* sheets = ProgramDocumentSheets();
    SheetCursor t;
    InitSheetCursor(&t, master, 0);
    ASSERT_EQ(CreateShape(&t, 0, 2, 1, 2, 1, nullptr), 0);  // a 2 x 1 box at (2, 1)
    ReleaseSheetCursor(&t);
    DWORD n = 0;
    const TypeDescriptor* types = RenderCacheBlockTypes(&n);
    const ErrorCode registered = RegisterBlockTypes(types, n);
    // Another test in the same process may have registered these types already, which is as good
    // as registering them now.
    ASSERT_TRUE(registered == 0 || registered == kErrTypeRegisteredTwice);
    RegisterRenderer();
    double shapes[4] = {}, drawn[4] = {};
    ASSERT_EQ(sheets->GetMasterExtents(master, false, shapes), 0);
    // The order is left, right, bottom, top. The box is 2 wide and 1 high around its pin (2, 1),
    // so x runs from 2 - 1 = 1 to 3 and y from 1 - 0.5 = 0.5 to 1.5.
    EXPECT_DOUBLE_EQ(shapes[0], 1);
    EXPECT_DOUBLE_EQ(shapes[1], 3);
    EXPECT_DOUBLE_EQ(shapes[2], 0.5);
    EXPECT_DOUBLE_EQ(shapes[3], 1.5);
    ASSERT_EQ(sheets->GetMasterExtents(master, true, drawn), 0);
    EXPECT_LE(drawn[0], shapes[0]) << drawn[0] << " " << drawn[1] << " " << drawn[2] << " " << drawn[3];
    EXPECT_LT(shapes[0] - drawn[0], 0.1);  // a line width, not more
    EXPECT_GE(drawn[1], shapes[1]);
    EXPECT_NE(sheets->GetMasterExtents(nullptr, false, shapes), 0);
}

TEST_F(DocumentSheetEntries, ShiftingAPageMovesEveryShapeOnItAndUndoPutsThemBack) {
    const DocumentSheetServices* sheets = ProgramDocumentSheets();
    WORD shapes[2];
    ASSERT_EQ(CreateShape(&c, page, 1, 1, 2, 1, nullptr), 0);
    // Taken at once, because the next CreateShape moves the same cursor on to its own shape.
    shapes[0] = c.sheet;
    ASSERT_EQ(CreateShape(&c, page, 4, 3, 1, 1, nullptr), 0);
    shapes[1] = c.sheet;
    UndoLog log;
    ASSERT_EQ(sheets->ShiftPageShapes(store, -0.5, 2, &log), 0);
    // The pins after a shift by (-0.5, 2): (1, 1) becomes (0.5, 3) and (4, 3) becomes (3.5, 5).
    const double want[2][2] = {{0.5, 3}, {3.5, 5}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(SeekSheet(&c, shapes[i]), 0);
        EXPECT_DOUBLE_EQ(ReadCellNumber(&c, kSectionSingleRows, kTransformRow, kCellPinX), want[i][0]);
        EXPECT_DOUBLE_EQ(ReadCellNumber(&c, kSectionSingleRows, kTransformRow, kCellPinY), want[i][1]);
    }
    // Mark 0 is the start of the log, so everything the shift recorded is undone.
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    ASSERT_EQ(SeekSheet(&c, shapes[1]), 0);
    EXPECT_DOUBLE_EQ(ReadCellNumber(&c, kSectionSingleRows, kTransformRow, kCellPinX), 4);
    EXPECT_NE(sheets->ShiftPageShapes(nullptr, 1, 1, nullptr), 0);
}

}  // namespace
}  // namespace model_test
