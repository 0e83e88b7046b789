// The Connects collection and its Connect objects on a page's real glue: a
// connector's begin glued to a box's connection point and a box's left edge
// glued to a guide, read through Shape.Connects; the collection a snapshot
// while it lives; its items reused with their first index; the cells the
// part codes name, made through the Cell factory.
#include "automation/shapes/connects_object.h"

#include <vector>

#include "automation/tests/page_shapes_fixture.h"
#include "formula/compile/standard_formulas.h"
#include "model/glue/shape_ends.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "sheet/section_map.h"

namespace {

using namespace page_objects;

constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kPointMapRow = 5;  // the row point formulas depend on
constexpr WORD kGuideRow = 7;
constexpr WORD kKindRef = 3, kKindPar = 46, kKindMarker = 45;

// The cells the Cell factory was asked for: reference's shape id, section, row, column.
struct AskedCell {
    WORD shapeId, section, row, column;
};
std::vector<AskedCell> g_cells;

// The tests install this as the Cell factory. It notes the shape and cell asked for, then fails on
// purpose with a null object, so FromCell and ToCell report kErrAutoCannotCreate while g_cells
// still shows which cell they named.
WORD RecordCell(const ObjectReference& reference, WORD section, WORD row, WORD column, REFIID, IUnknown*,
                void** out) {
    g_cells.push_back({reference.shapeId, section, row, column});
    *out = nullptr;
    return kErrAutoCannotCreate;  // no Cell objects here: only what was asked
}

class ConnectsTest : public PageShapes {
protected:
    // The base fixture runs first because page_ and the factories are used right after it. The box
    // ends up with connection points in rows 0, 1 and 2, and the connector with the endpoints row
    // whose cells GlueBegin fills.
    void SetUp() override {
        PageShapes::SetUp();
        InstallConnectsObjectFactories();
        // Assigned after the install, so the recorder is the Cell factory in force whatever the
        // install set.
        ModelFactories().MakeCell = &RecordCell;
        g_cells.clear();
        box = Sheet();
        InitSheetCursor(&at, page_, 0);
        ASSERT_EQ(SeekSheet(&at, box), 0);
        ASSERT_EQ(AddConnectionPointAt(&at, box, &point, 0.5, 0.5, nullptr), 0);
        ASSERT_EQ(AddConnectionPointAt(&at, box, &point, 0.5, 1, nullptr), 0);
        ASSERT_EQ(AddConnectionPointAt(&at, box, &point, 1, 0.5, nullptr), 0);  // row 2
        connector = Sheet();
        ASSERT_EQ(SeekSheet(&at, connector), 0);
        ASSERT_EQ(AddEndpointsRow(&at, nullptr), 0);
    }
    // The cursor was opened on page_, so it is let go before the base fixture takes its own state
    // down.
    void TearDown() override {
        ReleaseSheetCursor(&at);
        PageShapes::TearDown();
    }
    // Each sheet gets the point map row at once, so that glue formulas set on it or aimed at it
    // later find the row they depend on.
    WORD Sheet(WORD type = kSheetShape) {
        const WORD s = NewSheet(page_, type);
        AddRowTo(page_, s, kS1, kPointMapRow);
        return s;
    }
    // The cursor is shared and stands on whichever sheet was used last, so it is moved to the
    // target sheet before each write. A failed ASSERT leaves this helper but not the calling test,
    // which goes on with the cell unset.
    void SetFormula(WORD sheet, BYTE section, WORD row, BYTE cell, StandardFormula f) {
        BYTE formula[kMaxFormulaLength];
        ASSERT_EQ(BuildStandardFormula(formula, sizeof formula, f), 0);
        ASSERT_EQ(SeekSheet(&at, sheet), 0);
        ASSERT_EQ(SetCellFormula(&at, section, row, cell, formula, nullptr), 0);
    }
    // Leaves the formula's index at zero and ties it to no sheet of its own; a caller that needs
    // an index, as the marker does, sets it on the result.
    static StandardFormula Std(WORD kind, CellRef a = kEmptyCellRef, CellRef b = kEmptyCellRef) {
        StandardFormula f{};
        f.kind = kind;
        f.sheet = kNoSheetId;
        f.ref1 = a;
        f.ref2 = b;
        return f;
    }
    // The connector's begin glued to the box's connection point of the row.
    void GlueBegin(WORD row) {
        // One formula names both coordinates of the point, columns 0 and 1 of its row, and goes
        // unchanged into BeginX and BeginY. The two cells together count as one connection.
        const StandardFormula par = Std(kKindPar, CellRef{box, row, kSectionConnections, 0},
                                        CellRef{box, row, kSectionConnections, 1});
        SetFormula(connector, kS1, kEndpointsRow, kCellBeginX, par);
        SetFormula(connector, kS1, kEndpointsRow, kCellBeginY, par);
    }
    // The Shape is released before the collection is returned, so the collection must stay usable
    // without the caller holding its shape. The caller owns the returned reference; a result that
    // is not an object gives null.
    IDispatch* ConnectsOf(WORD shape) {
        IDispatch* s = nullptr;
        EXPECT_EQ(CreateShapeObject(Reference(shape), IID_IDispatch, nullptr, reinterpret_cast<void**>(&s)), 0);
        VARIANT r;
        EXPECT_EQ(Call(s, "Connects", DISPATCH_PROPERTYGET, {}, &r), 0);
        s->Release();
        return r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
    }
    // Positions start at 1. The caller releases the object returned; for a refused index it gets
    // null, with the code in error when one is passed.
    IDispatch* Item(IDispatch* connects, SHORT index, WORD* error = nullptr) {
        VARIANT r;
        const WORD e = Call(connects, "Item", DISPATCH_PROPERTYGET, {I2(index)}, &r);
        if (error) *error = e;
        return r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
    }

    SheetCursor at{};
    WORD box = 0, connector = 0, point = 0;
};

TEST_F(ConnectsTest, AShapeWithoutGlueHasNone) {
    IDispatch* connects = ConnectsOf(box);
    ASSERT_NE(connects, nullptr);
    EXPECT_EQ(GetLong(connects, "Count"), 0);
    EXPECT_EQ(GetLong(connects, "ObjectType"), 9);
    WORD e = 0;
    // With a count of 0 even the first position is out of range.
    EXPECT_EQ(Item(connects, 1, &e), nullptr);
    EXPECT_EQ(e, kErrAutoBadParameter);
    connects->Release();
}

TEST_F(ConnectsTest, ABeginGluedToAConnectionPointNamesItsCellsAndParts) {
    // Row 2 is the third point added. ToPart is 100 plus the row, so 102 is expected here, and 100
    // for the row 0 glue in the snapshot test.
    GlueBegin(2);
    IDispatch* connects = ConnectsOf(connector);
    ASSERT_NE(connects, nullptr);
    ASSERT_EQ(GetLong(connects, "Count"), 1);
    WORD e = 0;
    // The positions on both sides of the single valid one, 0 and 2, are refused.
    EXPECT_EQ(Item(connects, 0, &e), nullptr);
    EXPECT_EQ(e, kErrAutoBadParameter);
    EXPECT_EQ(Item(connects, 2, &e), nullptr);
    EXPECT_EQ(e, kErrAutoBadParameter);

    IDispatch* connect = Item(connects, 1);
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(GetLong(connect, "FromPart"), 9);
    EXPECT_EQ(GetLong(connect, "ToPart"), 102);
    EXPECT_EQ(GetLong(connect, "Index"), 1);
    EXPECT_EQ(GetLong(connect, "ObjectType"), 8);

    VARIANT r;
    // The error is the recorder's own, which shows that both calls got as far as the Cell factory.
    EXPECT_EQ(Call(connect, "FromCell", DISPATCH_PROPERTYGET, {}, &r), kErrAutoCannotCreate);
    EXPECT_EQ(Call(connect, "ToCell", DISPATCH_PROPERTYGET, {}, &r), kErrAutoCannotCreate);
    ASSERT_EQ(g_cells.size(), 2u);
    EXPECT_EQ(g_cells[0].shapeId, connector);  // BeginX
    EXPECT_EQ(g_cells[0].section, kS1);
    EXPECT_EQ(g_cells[0].row, kEndpointsRow);
    EXPECT_EQ(g_cells[0].column, kCellBeginX);
    // The target is named by the first cell its formula refers to, so column 0 is expected
    // although the formula also uses column 1.
    EXPECT_EQ(g_cells[1].shapeId, box);  // Connections row 2
    EXPECT_EQ(g_cells[1].section, kSectionConnections);
    EXPECT_EQ(g_cells[1].row, 2);
    EXPECT_EQ(g_cells[1].column, 0);

    // ToSheet: the box checked through the road, then its Shape.
    sent_.clear();
    // sent_ was emptied just before, so the one resolve request counted below belongs to this
    // call.
    ASSERT_EQ(Call(connect, "ToSheet", DISPATCH_PROPERTYGET, {}, &r), 0);
    ASSERT_EQ(r.vt, VT_DISPATCH);
    const auto resolved = SentOf(kReqResolveShape);
    ASSERT_EQ(resolved.size(), 1u);
    ASSERT_EQ(resolved[0]->size(), 22u);
    EXPECT_EQ(Word(*resolved[0], 10), kContainerPage);
    EXPECT_EQ(Word(*resolved[0], 12), kPageId);
    // The word at byte 16 carries the id of the sheet being resolved; the guide test reads the
    // same place.
    EXPECT_EQ(Word(*resolved[0], 16), box);
    IDispatch* boxShape = nullptr;
    ASSERT_EQ(CreateShapeObject(Reference(box), IID_IDispatch, nullptr, reinterpret_cast<void**>(&boxShape)), 0);
    // r still holds the Shape that ToSheet returned, so asking for the same reference again must
    // give that very object. Each of the two references is then dropped separately.
    EXPECT_EQ(r.pdispVal, boxShape);
    boxShape->Release();
    VariantClear(&r);

    // Item twice: the same object.
    IDispatch* again = Item(connects, 1);
    EXPECT_EQ(again, connect);
    again->Release();
    connect->Release();
    connects->Release();
}

TEST_F(ConnectsTest, AHeldCollectionIsASnapshotAndItsItemsKeepTheirFirstIndex) {
    GlueBegin(2);
    IDispatch* held = ConnectsOf(connector);
    ASSERT_NE(held, nullptr);
    // Held until the end of the test: the first index is kept only while this object lives.
    IDispatch* first = Item(held, 1);
    // The end glued too: the held collection keeps its one record.
    const StandardFormula par = Std(kKindPar, CellRef{box, 0, kSectionConnections, 0},
                                    CellRef{box, 0, kSectionConnections, 1});
    SetFormula(connector, kS1, kEndpointsRow, kCellEndX, par);
    SetFormula(connector, kS1, kEndpointsRow, kCellEndY, par);
    IDispatch* same = ConnectsOf(connector);
    // The first collection is still referenced, so the shape hands it out again, and its count
    // stays 1 although two ends are now glued.
    EXPECT_EQ(same, held);
    EXPECT_EQ(GetLong(same, "Count"), 1);
    same->Release();
    // same and held were two references to one object. This drops the last, so the next call has
    // to collect afresh.
    held->Release();
    // Let go, it is collected again: the begin's connection keeps index 1
    // while its first object lives, whichever position it now has.
    IDispatch* fresh = ConnectsOf(connector);
    ASSERT_EQ(GetLong(fresh, "Count"), 2);
    // The test does not fix the order of the two connections; it tells them apart by FromPart, 9
    // for the begin and 12 for the end.
    for (SHORT i = 1; i <= 2; ++i) {
        IDispatch* item = Item(fresh, i);
        if (GetLong(item, "FromPart") == 9) {
            EXPECT_EQ(item, first);
            EXPECT_EQ(GetLong(item, "Index"), 1);
        } else {
            EXPECT_EQ(GetLong(item, "FromPart"), 12);
            EXPECT_EQ(GetLong(item, "ToPart"), 100);
        }
        item->Release();
    }
    fresh->Release();
    first->Release();
}

TEST_F(ConnectsTest, AnEdgeGluedToAGuideNamesItsAlignmentCell) {
    const WORD guide = NewSheet(page_, kSheetGuide);
    // The row is added only if the new guide has none of its own.
    if (!HasOwnRow(page_, guide, kS1, kGuideRow)) AddRowTo(page_, guide, kS1, kGuideRow);
    AddRowTo(page_, box, kS1, kAlignmentRow);
    StandardFormula marker = Std(kKindMarker);
    marker.index = 1;
    // All six alignment cells first get the marker formula, then the left one is overwritten with
    // a reference to the guide. A count of 1 below shows that the five remaining markers are not
    // taken as glue.
    for (BYTE cell = 0; cell < 6; ++cell) SetFormula(box, kS1, kAlignmentRow, cell, marker);
    SetFormula(box, kS1, kAlignmentRow, kCellAlignLeft, Std(kKindRef, CellRef{guide, kGuideRow, kS1, 0}));
    IDispatch* connects = ConnectsOf(box);
    ASSERT_EQ(GetLong(connects, "Count"), 1);
    IDispatch* connect = Item(connects, 1);
    EXPECT_EQ(GetLong(connect, "FromPart"), 1);
    EXPECT_EQ(GetLong(connect, "ToPart"), 1);
    VARIANT r;
    // The result is not checked, since the recorder refuses every request; what matters is the
    // cell it noted.
    Call(connect, "FromCell", DISPATCH_PROPERTYGET, {}, &r);
    ASSERT_EQ(g_cells.size(), 1u);
    EXPECT_EQ(g_cells[0].row, kAlignmentRow);
    EXPECT_EQ(g_cells[0].column, kCellAlignLeft);
    ASSERT_EQ(Call(connect, "ToSheet", DISPATCH_PROPERTYGET, {}, &r), 0);
    ASSERT_EQ(r.vt, VT_DISPATCH);
    VariantClear(&r);
    EXPECT_EQ(Word(*SentOf(kReqResolveShape).back(), 16), guide);
    connect->Release();
    connects->Release();
}

TEST_F(ConnectsTest, APartCodeOutsideTheTableNamesNoCell) {
    // The record goes straight to CreateConnectObject, so a part code can be tried that no glue on
    // the page has to produce.
    GlueRecord odd{};
    odd.part = 13;
    odd.kind = kGlueToShape;
    odd.target = CellRef{box, 0xFFFF, kS1, 0};
    IDispatch* connect = nullptr;
    ASSERT_EQ(CreateConnectObject(Reference(connector), 1, odd, IID_IDispatch, nullptr,
                                  reinterpret_cast<void**>(&connect)),
              0);
    VARIANT r;
    EXPECT_NE(Call(connect, "FromCell", DISPATCH_PROPERTYGET, {}, &r), 0);
    // The unknown part is turned down before the Cell factory is asked. ToPart still works,
    // because it is derived from the target side of the record.
    EXPECT_TRUE(g_cells.empty());
    EXPECT_EQ(GetLong(connect, "ToPart"), 3);
    connect->Release();
}

}  // namespace
