// SetRowDefaults hands the row type's default list to the formula engine.
#include <gtest/gtest.h>

#include "sheet/row_defaults.h"
#include "sheet/sheet_errors.h"
#include "sheet/tests/sheet_fixture.h"

namespace {

using sheet_test::SheetTest;

// Arguments of the latest FakeLoad call, with a running count of calls.
struct Call {
    int count = 0;
    BYTE section = 0;
    WORD row = 0, resource = 0, skip = 0;
    BlockRef* log = nullptr;
};
Call g_call;
ErrorCode g_result = 0;

ErrorCode FakeLoad(SheetCursor*, BYTE section, WORD row, WORD resource, WORD skip, BlockRef* log) {
    // The old count is read before the assignment replaces the whole record.
    g_call = Call{g_call.count + 1, section, row, resource, skip, log};
    return g_result;
}
const RowDefaultsServices kFake = {FakeLoad};

class RowDefaultsTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        MakeShape(5);
        InitSheetCursor(&c, store, 0);
        g_call = Call{};
        g_result = 0;
    }
    void TearDown() override {
        // Unregistering here lets the next test start without an engine, which the first
        // SetRowDefaults check relies on. The cursor is released before the base fixture tears
        // down.
        RegisterRowDefaultsServices(nullptr);
        EXPECT_EQ(ReleaseSheetCursor(&c), 0);
        SheetTest::TearDown();
    }
    SheetCursor c;
};

TEST_F(RowDefaultsTest, LoadsTheListOfTheRowsType) {
    ASSERT_EQ(SeekSheetCell(&c, 5, 10, 2, kNoCell), 0);
    EXPECT_EQ(SetRowDefaults(&c, kNoPreviousRowType, nullptr), kErrNoRowDefaultsList);  // no engine
    RegisterRowDefaultsServices(&kFake);
    ASSERT_EQ(SetRowDefaults(&c, kNoPreviousRowType, store), 0);
    EXPECT_EQ(g_call.count, 1);
    EXPECT_EQ(g_call.section, 10);
    EXPECT_EQ(g_call.row, 2);
    // The caller passes no resource number; it is chosen from the type of the row the cursor
    // stands on.
    EXPECT_EQ(g_call.resource, 209);
    EXPECT_EQ(g_call.skip, 0);
    EXPECT_EQ(g_call.log, store);
    // Retyped from a three-cell row to this two-cell one: nothing below the third cell.
    ASSERT_EQ(SetRowDefaults(&c, 140, nullptr), 0);
    EXPECT_EQ(g_call.skip, 3);
    ASSERT_EQ(SetRowDefaults(&c, 139, nullptr), 0);  // the same type: every cell
    EXPECT_EQ(g_call.skip, 0);
    // An engine error comes back to the caller unchanged.
    g_result = 2417;
    EXPECT_EQ(SetRowDefaults(&c, kNoPreviousRowType, nullptr), 2417);
    ASSERT_EQ(UnlockCursorLevels(&c, kLevelsBelowSection), 0);
    // Without a row the call is refused before the engine is asked: g_result is still 2417, yet
    // another code comes back.
    EXPECT_EQ(SetRowDefaults(&c, kNoPreviousRowType, nullptr), kErrNoCursorTarget);
}

}  // namespace
