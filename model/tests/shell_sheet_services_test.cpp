// The command layer's sheet services: a cursor on an object that an undo
// log rolls back on, and the copy of an operand selection.
#include "model/services/shell_sheet_services.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/handles.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "model/tests/model_fixture.h"
#include "shell/shell_services.h"
#include "shell/actions/undo.h"

namespace model_test {
namespace {

// Gives the fixture's first document for whatever object is asked about, since the tests here work
// on one store only.
DocumentRecord* OwnDocument(ObjectHandle) { return g_later->docs[0]; }

class ShellSheetServicesTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        MakeSheet(store, 0, kSheetPage);
        documents.DocumentOfObject = OwnDocument;
        // The table is registered by address, so it is a member that lasts the whole test, and
        // TearDown registers nullptr before it is destroyed.
        RegisterDocumentServices(&documents);
        InstallShellSheetServices();
        handle = AddressToHandle32(store);
    }
    void TearDown() override {
        ReleaseHandle32(handle);
        RegisterSheetServices(nullptr);
        RegisterDocumentServices(nullptr);
        ModelTest::TearDown();
    }
    // Seeks with a cursor of its own, so the answer neither depends on nor moves a cursor the test
    // holds.
    bool Exists(WORD sheet) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        const bool found = SeekSheet(&t, sheet) == 0;
        ReleaseSheetCursor(&t);
        return found;
    }
    DocumentServices documents{};
    DWORD handle = 0;
};

TEST_F(ShellSheetServicesTest, AnUndoLogRollsBackOnTheObjectsCursor) {
    UndoLog log;
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ASSERT_EQ(CreateShape(&t, 0, 1, 1, 2, 2, &log), 0);
    // The new sheet's id is read off the cursor before the release, as the cursor is not used
    // after it.
    const WORD shape = t.sheet;
    ReleaseSheetCursor(&t);
    ASSERT_TRUE(Exists(shape));
    // The rollback gets the store's handle and no cursor, so it depends on the installed services
    // to open one. Mark 0 takes back the whole log, here the creation of one shape.
    EXPECT_EQ(UndoToMark(&log, 0, handle, nullptr), 0);
    EXPECT_FALSE(Exists(shape));
    FreeUndoStorage(&log);
}

TEST_F(ShellSheetServicesTest, AnOperandSelectionIsCopiedWhole) {
    for (WORD id : {2, 3}) MakeSheet(store, id);
    BlockRef* selection = nullptr;
    ASSERT_EQ(CreateSelection(nullptr, &selection, store, 0), 0);
    for (WORD id : {2, 3}) ASSERT_EQ(SelectShapeChecked(selection, id), 0);
    const DWORD operand = AddressToHandle32(selection);
    const SheetServices* s = Sheets();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsSelectionBlock(operand));
    // The store has a valid handle too, so the check has to tell a selection from another kind of
    // block.
    EXPECT_FALSE(s->IsSelectionBlock(handle));

    ObjectHandle copy = 0;
    ASSERT_EQ(s->CopySelection(operand, &copy), 0);
    BlockRef* c = static_cast<BlockRef*>(Handle32ToAddress(copy));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(SelectionStore(c), store);
    EXPECT_EQ(SelectionHeaderOf(c)->shapes, 2);
    EXPECT_EQ(SelectionHeaderOf(c)->primary, SelectionHeaderOf(selection)->primary);
    for (WORD id : {2, 3}) EXPECT_EQ(FindSelectionItemById(c, id, kSheetShape) & 1, 1) << id;
    s->DeleteSelection(copy);
    // Deleting the copy also ends its handle, which then resolves to null, while the source
    // selection stays in use until the end of the test.
    EXPECT_EQ(Handle32ToAddress(copy), nullptr);

    // A cursor on a sheet object stands on the sheet.
    BlockRef* sheet = nullptr;
    ASSERT_EQ(OpenBlockById(store, &sheet, 3, 0), 0);
    const DWORD sheetHandle = AddressToHandle32(sheet);
    void* cursor = nullptr;
    ASSERT_EQ(s->OpenObjectCursor(sheetHandle, &cursor), 0);
    EXPECT_EQ(s->SeekObjectSheet(cursor, sheetHandle), 0);
    EXPECT_EQ(static_cast<SheetCursor*>(cursor)->sheet, 3);
    s->ReleaseObjectCursor(cursor);
    // The handle is released while the block reference it stands for is still held; the operand
    // and its selection below go in the same order.
    ReleaseHandle32(sheetHandle);
    ReleaseBlock(&sheet, nullptr, 0);

    ReleaseHandle32(operand);
    EXPECT_EQ(DeleteSelection(&selection), 0);
}

}  // namespace
}  // namespace model_test
