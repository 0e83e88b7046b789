/*
 * Runs the move command on a selection in a test drawing and reads the shape's cells back from the
 * sheet, to show that a locked shape and a refused operand leave the pin where it was. A test
 * places a shape, caches, selects, and only then sets locks or runs the command, since both work
 * on the view's selection. A second group checks the validators for the one-dimensional and box
 * records without any drawing.
 */
#include "drawwin/tools/pointer/move_objects.h"
#include "drawwin/tools/pointer/move_size_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/store/object_store.h"
#include "drawwin/select/area_selection.h"
#include "drawwin/select/tests/selection_fixture.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/view/view_window.h"
#include "formula/eval/cell_inheritance.h"
#include "model/services/shape_services.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_protection.h"
#include "platform/kernel/handles.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {



class MoveObjectsTest : public select_test::SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        RegisterShapeEditingServices(&tool_test::kKindCodes);
        view->guideDisplay = 1;
    }
    // Undoes SetUp in reverse, so the service table is unregistered before the base fixture goes
    // away.
    void TearDown() override {
        RegisterShapeEditingServices(nullptr);
        SelectionTest::TearDown();
    }
    // Calls the command as a dispatcher would, with the selection passed as a 32-bit handle that
    // lives only for this call. The default length 18 is the WORD plus two doubles; another value
    // makes the record's length wrong on purpose.
    WORD Run(double dx, double dy, WORD length = 18) {
        MoveObjectsRecord r{length, dx, dy};
        ActionContext c{};
        c.commandId = kCmdMoveObjects;
        c.phase = kPhaseDo;
        c.commandWindow = window;
        c.operand = AddressToHandle32(view->selectionRef);
        const WORD e = MoveObjectsCommand(&c, &r);
        ReleaseHandle32(c.operand);
        return e;
    }
    // The area reaches from -1 to 12 across and -1 to 10 up, wide enough for the shapes placed
    // here, and guides are asked for as well.
    void SelectAll() {
        SelectRequest q = AreaRequest(-1, 12, 10, -1);
        q.guides = 1;
        ASSERT_EQ(AreaSelect(view, q), 0);
    }
    // Writes the bits into the selection's item, not into the shape's sheet, so it must follow
    // SelectAll. The item is released before the command runs.
    void Lock(WORD shape, WORD bits) {
        BlockRef* item = nullptr;
        ASSERT_EQ(GetSelectionItem(view->selectionRef, &item, shape), 0);
        const_cast<SelectionItem*>(SelectionItemOf(item))->lockBits = bits;
        ReleaseSelectionItem(&item);
    }
    // Cells 0 and 1 of a row of section 1: the pin, or a guide's position.
    std::pair<double, double> Cells(WORD shape, WORD row) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        BYTE cells[96] = {};
        EXPECT_EQ(SeekSheet(&c, shape), 0);
        EXPECT_EQ(GetRowWithInheritance(&c, kSectionSingleRows, row, cells, sizeof cells, nullptr, nullptr), 0);
        ReleaseSheetCursor(&c);
        double x, y;
        // Each cell takes 9 bytes, one byte and then its double, so the values start at offsets 1
        // and 10.
        std::memcpy(&x, cells + 1, 8);
        std::memcpy(&y, cells + 10, 8);
        return {x, y};
    }
};

TEST_F(MoveObjectsTest, AShapeLockedBothWaysStays) {
    Box(1, 1, 1, 1, 1);
    Cache();
    SelectAll();
    Lock(1, kLockMoveX | kLockMoveY);
    ASSERT_EQ(Run(1, 1), 0);
    // The box starts at 1 and is 1 wide and high, so its middle is 1.5; a move by (1, 1) would
    // have given 2.5.
    EXPECT_EQ(Cells(1, 1), (std::pair<double, double>{1.5, 1.5}));
}

TEST_F(MoveObjectsTest, OperandsFromOutsideNeedTheirLengthAndFiniteDistances) {
    Box(1, 1, 1, 1, 1);
    Cache();
    SelectAll();
    // The x distance is a valid 1, so the unchanged pin checked at the end also shows that a bad y
    // stops the move on both axes.
    EXPECT_NE(Run(1, std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_NE(Run(1, 1, 17), 0);
    EXPECT_NE(Run(std::numeric_limits<double>::infinity(), 0), 0);
    EXPECT_EQ(Cells(1, 1), (std::pair<double, double>{1.5, 1.5}));
}

}  // namespace

namespace {

// Move Object and Size Object records from add-ons and Automation: exact
// lengths, known masks and finite numbers.
TEST(MoveSizeRecords, AreCheckedBeforeUse) {
    OneDMoveSizeRecord one{};
    one.length = sizeof one;
    one.mask = kOneDBegin | kOneDEnd;
    BoxMoveSizeRecord box{};
    box.length = sizeof box;
    box.mask = kBoxPin;
    EXPECT_TRUE(IsOneDMoveSizeRecordSound(&one, sizeof one));
    EXPECT_TRUE(IsBoxMoveSizeRecordSound(&box, sizeof box));
    // Here the length word is still the full one and only the size of the buffer is short; the
    // table below has the reverse case.
    EXPECT_FALSE(IsOneDMoveSizeRecordSound(&one, 118));  // without the height
    EXPECT_FALSE(IsBoxMoveSizeRecordSound(&box, 62));     // without the size
    EXPECT_FALSE(IsOneDMoveSizeRecordSound(nullptr, sizeof one));
    // Each row spoils the same kind of field in a fresh copy of both records, so a failure names
    // the one rule that was not enforced.
    struct Row {
        const char* what;
        void (*spoil)(OneDMoveSizeRecord*, BoxMoveSizeRecord*);
    };
    const Row rows[] = {
        {"length word", [](OneDMoveSizeRecord* o, BoxMoveSizeRecord* b) { o->length = 118, b->length = 62; }},
        {"mask", [](OneDMoveSizeRecord* o, BoxMoveSizeRecord* b) { o->mask = 8, b->mask = 0x10; }},
        {"NaN", [](OneDMoveSizeRecord* o, BoxMoveSizeRecord* b) {
             o->height = std::nan(""), b->width = std::nan("");
         }},
        {"infinite glue", [](OneDMoveSizeRecord* o, BoxMoveSizeRecord* b) {
             // The bad numbers sit inside the glue parts, so a check of the top-level doubles
             // alone would not pass this row.
             o->endSnap.part[1].reference = INFINITY, b->pin.part[0].coordinate = -INFINITY;
         }},
    };
    for (const Row& r : rows) {
        OneDMoveSizeRecord o = one;
        BoxMoveSizeRecord b = box;
        r.spoil(&o, &b);
        EXPECT_FALSE(IsOneDMoveSizeRecordSound(&o, sizeof o)) << r.what;
        EXPECT_FALSE(IsBoxMoveSizeRecordSound(&b, sizeof b)) << r.what;
    }
}

}  // namespace
