// Glue as data and glue written: records read from the formulas of ends and
// alignment edges (one per end point, at most one edge per axis, at most
// four in all), filtered by a selection; ends and shapes moved to snap
// results, never gluing two shapes to each other, rolled back to their own
// mark on failure; the placement setters re-applying and dropping glue.
#include <cmath>

#include "model/glue/glue_records.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "model/glue/placement_setters.h"
#include "model/shapes/page_shift.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/glue/shape_ends.h"
#include "model/services/shape_services.h"
#include "model/tests/shape_fixture.h"

namespace model_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows;
constexpr BYTE kConn = kSectionConnections;
constexpr WORD kPointMapRow = 5;  // the events row: EventXFMod
constexpr WORD kGuideRow = 7;     // GuidePosX, GuidePosY
// Formula kinds as KindOf reports them; the tests compare some other kinds as bare numbers.
constexpr WORD kKindMarker = 45, kKindPar = 46, kKindRef = 3, kKindXfTrigger = 67;

// Stands in for the shape-kind service: groups get 7 and every other sheet, guides included, gets
// 5.
WORD KindCode(SheetCursor* c) { return c->sheetType == kSheetGroup ? 7 : 5; }
// Reports nothing as protected, so protection never gets in the way of a move.
bool NoProtection(BlockRef*) { return false; }

// The order counts: the first half places x, the second y.
SnapResult Snap(const SnapPart& x, const SnapPart& y) { return SnapResult{{x, y}}; }
// A position with no target, which moves without gluing.
SnapPart Free(double at) { return SnapPart{at, kSnapFree, kNoSheetId, kNoRow, kNoSection, kNoCell, 0, 0}; }
// cell is 0 for a guide's x position and 1 for its y. The edge names the side of a shape that is
// to follow the guide; for a connector's end it stays 0.
SnapPart Guide(WORD guide, BYTE cell, double at, DWORD edge = 0) {
    return SnapPart{at, kSnapGuide, guide, kGuideRow, kS1, cell, at, edge};
}
// One half of a snap to a connection point. Gluing an end to the point takes two of these, with
// cell 0 for x and cell 1 for y.
SnapPart Point(WORD shape, WORD row, BYTE cell, double at) {
    return SnapPart{at, kSnapConnection, shape, row, kConn, cell, at, 0};
}

// Puts two boxes, three guides and a connector on the page. Many helpers move the inherited cursor
// c to the sheet they work on, so a test seeks again before it passes c to the code under test.
class GlueTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        // Both callbacks are filled in before registration, and the structure is a member so that
        // it lasts as long as the test.
        services.GetShapeKindCode = KindCode;
        services.ProtectsSelection = NoProtection;
        RegisterShapeEditingServices(&services);
        box = Box(2, 1);
        other = Box(1, 1);
        guideX = GuideSheet();
        guideY = GuideSheet();
        guideX2 = GuideSheet();
        connector = Connector();
        // Each sheet becomes a child of the page; a connector that a test makes later for a snap
        // or a shift has to be added in the same way.
        for (WORD s : {box, other, guideX, guideY, guideX2, connector})
            ASSERT_EQ(AddSheetToGroup(store, page, s, kAtEnd, nullptr), 0);
    }
    void TearDown() override {
        // Unregistered first, while the structure it points to still exists.
        RegisterShapeEditingServices(nullptr);
        ShapeTest::TearDown();
    }
    // A shape with the row that point formulas (PAR, LOC) depend on.
    WORD Shape() {
        WORD s = NewSheet(store);
        AddRowTo(store, s, kS1, kPointMapRow);
        return s;
    }
    WORD GuideSheet() {
        WORD s = NewSheet(store, kSheetGuide);
        // The row is added only when the new guide sheet does not already have its own.
        if (!HasOwnRow(store, s, kS1, kGuideRow)) AddRowTo(store, s, kS1, kGuideRow);
        return s;
    }
    WORD Box(double w, double h) {
        WORD s = Shape();
        EXPECT_EQ(SetIn(store, s, kS1, kTransformRow, kCellWidth, F().Num(w, 65)), 0);
        EXPECT_EQ(SetIn(store, s, kS1, kTransformRow, kCellHeight, F().Num(h, 65)), 0);
        return s;
    }
    // A one-dimensional shape with its glue row: GlueType 1 (own triggers).
    WORD Connector(double glueType = 1) {
        // The endpoints row and the glue row are both needed: the first holds the ends'
        // coordinates, the second the glue type and the two triggers. The cursor c is left on the
        // new sheet.
        WORD s = Shape();
        EXPECT_EQ(SeekSheet(&c, s), 0);
        EXPECT_EQ(AddEndpointsRow(&c, nullptr), 0);
        AddRowTo(store, s, kS1, kGlueInfoRow);
        EXPECT_EQ(SetIn(store, s, kS1, kGlueInfoRow, kCellGlueType, F().Num(glueType)), 0);
        return s;
    }
    // fx and fy are fractions of the shape's width and height: (1, 0) on the 2 by 1 box is its
    // lower right corner. Returns the new point's row.
    WORD PointOn(WORD shape, double fx, double fy) {
        WORD row = 0;
        EXPECT_EQ(SeekSheet(&c, shape), 0);
        EXPECT_EQ(AddConnectionPointAt(&c, shape, &row, fx, fy, nullptr), 0);
        return row;
    }
    // Takes the expected error so that tests of malformed glue can use it too. The list starts
    // empty.
    GlueList Glue(WORD sheet, ErrorCode expected = 0) {
        GlueList list{};
        EXPECT_EQ(GetSheetGlueFlags(store, sheet, &list), expected);
        return list;
    }
    // Encodes the formula before writing it, so tests can put any reference into a cell, including
    // combinations the glue setters would not produce. Returns only the error of the write.
    ErrorCode SetStd(WORD sheet, BYTE section, WORD row, BYTE cell, StandardFormula f) {
        BYTE formula[kMaxFormulaLength];
        EXPECT_EQ(BuildStandardFormula(formula, sizeof formula, f), 0);
        EXPECT_EQ(SeekSheet(&c, sheet), 0);
        return SetCellFormula(&c, section, row, cell, formula, nullptr);
    }
    // A formula of the given kind with every reference set to none, so a caller fills in only what
    // its kind uses.
    static StandardFormula Std(WORD kind) {
        StandardFormula f{};
        f.kind = kind;
        f.sheet = kNoSheetId;
        f.ref1 = f.ref2 = kEmptyCellRef;
        return f;
    }
    static StandardFormula RefTo(WORD sheet, WORD row, BYTE section, BYTE cell) {
        StandardFormula f = Std(kKindRef);
        f.ref1 = CellRef{sheet, row, section, cell};
        return f;
    }
    // The two references are the x and y cells of one point. The same formula goes into both cells
    // of an end.
    static StandardFormula ParTo(WORD sheet, WORD row) {
        StandardFormula f = Std(kKindPar);
        f.ref1 = CellRef{sheet, row, kConn, 0};
        f.ref2 = CellRef{sheet, row, kConn, 1};
        return f;
    }
    void AlignmentRow(WORD sheet) {
        AddRowTo(store, sheet, kS1, kAlignmentRow);
        // Gives all six cells the marker that reads as no glue, so a test can then glue a single
        // edge.
        StandardFormula marker = Std(kKindMarker);
        marker.index = 1;
        for (BYTE cell = 0; cell < 6; ++cell) ASSERT_EQ(SetStd(sheet, kS1, kAlignmentRow, cell, marker), 0);
    }
    // begin is 1 for the connector's begin and 0 for its end. Without a log the move cannot be
    // taken back by the caller.
    ErrorCode MoveEnd(WORD shape, int begin, SnapResult s, UndoLog* log = nullptr) {
        EXPECT_EQ(SeekSheet(&c, shape), 0);
        return MoveShapeEnd(&c, begin, s, log);
    }

    ShapeEditingServices services{};
    WORD box = 0, other = 0, guideX = 0, guideY = 0, guideX2 = 0, connector = 0;
};

// Both coordinates name the same point, which makes one record for the whole end and not one per
// axis. Once y is a plain number the x formula alone counts for nothing.
TEST_F(GlueTest, AnEndIsGluedToAPointOnlyWhenBothItsCellsNameIt) {
    const WORD row = PointOn(box, 0.5, 0.5);
    ASSERT_EQ(SetStd(connector, kS1, kEndpointsRow, kCellBeginX, ParTo(box, row)), 0);
    ASSERT_EQ(SetStd(connector, kS1, kEndpointsRow, kCellBeginY, ParTo(box, row)), 0);
    GlueList list = Glue(connector);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(+list.records[0].part, kGlueBegin);
    EXPECT_EQ(+list.records[0].kind, kGlueToPoint);
    EXPECT_EQ(+list.records[0].target.sheet, box);
    EXPECT_EQ(+list.records[0].target.section, kConn);
    EXPECT_EQ(+list.records[0].target.row, row);
    // PAR with a plain number: no glue at all.
    ASSERT_EQ(SetIn(store, connector, kS1, kEndpointsRow, kCellBeginY, F().Num(1, 65)), 0);
    EXPECT_EQ(Glue(connector).count, 0);
}

// Left and right edges both lie on the x axis. Each reference would be valid by itself, but the
// two together are an error and not a choice of one of them.
TEST_F(GlueTest, AnAxisHoldsOneGuideAndNoMore) {
    AlignmentRow(other);
    ASSERT_EQ(SetStd(other, kS1, kAlignmentRow, kCellAlignLeft, RefTo(guideX, kGuideRow, kS1, 0)), 0);
    GlueList list = Glue(other);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(+list.records[0].part, kGlueLeft);
    EXPECT_EQ(+list.records[0].kind, kGlueToGuideX);
    EXPECT_EQ(+list.records[0].target.sheet, guideX);
    // A second guide on the same axis.
    ASSERT_EQ(SetStd(other, kS1, kAlignmentRow, kCellAlignRight, RefTo(guideX2, kGuideRow, kS1, 0)), 0);
    Glue(other, kErrBadGlue);
    // A reference to another shape's PinX is not a guide: no record.
    ASSERT_EQ(SetStd(other, kS1, kAlignmentRow, kCellAlignRight, Std(kKindMarker)), 0);
    ASSERT_EQ(SetStd(other, kS1, kAlignmentRow, kCellAlignLeft, RefTo(box, kTransformRow, kS1, 0)), 0);
    EXPECT_EQ(Glue(other).count, 0);
}

TEST_F(GlueTest, FourRecordsFillAListAndTheMergeRefusesMore) {
    for (BYTE cell = 0; cell < 4; ++cell) {
        // Even cells are x and take the x guide, odd cells are y and take the y guide. The four
        // records come back in cell order.
        const WORD guide = cell % 2 ? guideY : guideX;
        ASSERT_EQ(SetStd(connector, kS1, kEndpointsRow, cell, RefTo(guide, kGuideRow, kS1, cell % 2)), 0);
    }
    GlueList list = Glue(connector);
    ASSERT_EQ(list.count, 4);
    const DWORD parts[4] = {kGlueBeginX, kGlueBeginY, kGlueEndX, kGlueEndY};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(+list.records[i].part, parts[i]);
    // A control's glue goes beyond the list: only the list block holds it.
    BlockRef* all = nullptr;
    AddRowTo(store, connector, kSectionControls, 0);
    // Kind 4 points at a connection point by its two cells, and it goes into both cells of the
    // control.
    StandardFormula loc = Std(4);
    loc.ref1 = CellRef{box, 0, kConn, 0};
    loc.ref2 = CellRef{box, 0, kConn, 1};
    PointOn(box, 0, 0);
    ASSERT_EQ(SetStd(connector, kSectionControls, 0, 0, loc), 0);
    ASSERT_EQ(SetStd(connector, kSectionControls, 0, 1, loc), 0);
    ASSERT_EQ(CollectSheetGlue(store, connector, &all), 0);
    // The four end records come first, so the control's is at index 4.
    ASSERT_EQ(GetElementCount(all), 5u);
    GlueRecord fifth{};
    ReadElements(all, &fifth, 4, 1);
    EXPECT_EQ(+fifth.part, kGlueControl);
    EXPECT_EQ(+fifth.kind, kGlueToPoint);
    DeleteBlock(all);
    ReleaseBlock(&all, nullptr, 0);
    // A wrong guide cell fails the check and empties the end.
    ASSERT_EQ(SetStd(connector, kS1, kEndpointsRow, kCellEndX, RefTo(guideX, kGuideRow, kS1, 1)), 0);
    Glue(connector, kErrBadGlue);
}

TEST_F(GlueTest, TheFilterKeepsWhatTheSelectionHolds) {
    BlockRef* sel = nullptr;
    ASSERT_EQ(CreateSelection(nullptr, &sel, store, page), 0);
    // One record targets a guide and one a whole shape, so that selecting only the box tells them
    // apart.
    GlueList list{};
    list.count = 2;
    list.records[0] = GlueRecord{kGlueLeft, kGlueToGuideX, CellRef{guideX, kGuideRow, kS1, 0}, 0};
    list.records[1] = GlueRecord{kGlueBegin, kGlueToShape, CellRef{box, kTransformRow, kS1, kNoCell}, 0};
    // The filter works in place, so the list is copied to be filtered a second time against
    // another selection.
    GlueList copy = list;
    // An empty selection empties the list.
    ASSERT_EQ(FilterBySelection(&copy, sel, 0), 0);
    EXPECT_EQ(copy.count, 0);
    ASSERT_EQ(SelectShapeById(sel, box, nullptr), 0);
    EXPECT_EQ(IsShapeInSelection(box, sel), 1);
    EXPECT_EQ(IsShapeInSelection(guideX, sel), 0);
    ASSERT_EQ(FilterBySelection(&list, sel, 0), 0);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(+list.records[0].target.sheet, box);
    // Point glue to a shape outside the selection goes unless kept.
    GlueList points{};
    points.count = 1;
    // This target is the box that is not selected. A last argument of 0 drops the record and 1
    // keeps it.
    points.records[0] = GlueRecord{kGlueEnd, kGlueToPoint, CellRef{other, 0, kConn, 0}, 0};
    GlueList kept = points;
    ASSERT_EQ(FilterBySelection(&points, sel, 0), 0);
    EXPECT_EQ(points.count, 0);
    ASSERT_EQ(FilterBySelection(&kept, sel, 1), 0);
    EXPECT_EQ(kept.count, 1);
    // A missing selection empties the list even when point glue is to be kept.
    EXPECT_EQ(FilterBySelection(&kept, nullptr, 1), 0);
    EXPECT_EQ(kept.count, 0);
    EXPECT_EQ(DeleteSelection(&sel), 0);
}

TEST_F(GlueTest, AnEndDroppedOnFractionsOfAShapeGluesToANewPointThere) {
    // No row is named because the point does not exist yet; the halves carry fractions instead. On
    // the 2 by 1 box, 0.5 and 0.5 come to (1, 0.5), and the move adds that point as row 0 before
    // gluing to it.
    const SnapResult s = Snap(SnapPart{1, kSnapFraction, box, kNoRow, kNoSection, kNoCell, 0.5, 0}, SnapPart{0.5, kSnapFraction, box, kNoRow, kNoSection, kNoCell, 0.5, 0});
    ASSERT_EQ(MoveEnd(connector, 1, s), 0);
    ASSERT_EQ(RowsOf(store, box, kConn), 1);
    // The new point is stored as a proportion and not as a number, so it keeps its place when the
    // box is resized: 0.5 of a width of 2 gives 1.
    EXPECT_EQ(KindOf(box, kConn, 0, 0), 5);
    EXPECT_DOUBLE_EQ(Decode(box, kConn, 0, 0).k, 0.5);
    EXPECT_DOUBLE_EQ(Value(box, kConn, 0, 0), 1);
    EXPECT_DOUBLE_EQ(Value(box, kConn, 0, 1), 0.5);
    EXPECT_EQ(KindOf(connector, kS1, kEndpointsRow, kCellBeginX), kKindPar);
    EXPECT_EQ(KindOf(connector, kS1, kEndpointsRow, kCellBeginY), kKindPar);
    // The begin's trigger names the box.
    WORD trigger = 0;
    ASSERT_EQ(SeekSheet(&c, connector), 0);
    ASSERT_EQ(GetEndTriggerSheet(&c, 1, &trigger), 0);
    EXPECT_EQ(trigger, box);
    CellRef par{};
    ASSERT_EQ(GetEndParRef(&c, 1, &par), 0);
    EXPECT_EQ(par.sheet, box);
    EXPECT_EQ(par.section, kConn);
    // The other end is not glued, so the call fails, and it still resets the result to the
    // connector's own sheet with no row. A caller must not take the old contents for an answer.
    EXPECT_EQ(GetEndParRef(&c, 0, &par), kErrNotStandardFormula);
    EXPECT_EQ(par.sheet, connector);
    EXPECT_EQ(par.row, kNoRow);
    GlueList list = Glue(connector);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(+list.records[0].part, kGlueBegin);
}

TEST_F(GlueTest, TwoShapesAreNeverGluedToEachOther) {
    // B is a connector whose begin is glued to a point of A (the connector).
    const WORD a = connector;
    const WORD b = Connector();
    // The fixture's sheets are already on the page; this extra connector has to be put there too.
    ASSERT_EQ(AddSheetToGroup(store, page, b, kAtEnd, nullptr), 0);
    const WORD onA = PointOn(a, 0, 0);
    const SnapResult toA = Snap(Point(a, onA, 0, 0), Point(a, onA, 1, 0));
    ASSERT_EQ(MoveEnd(b, 1, toA), 0);
    ASSERT_EQ(Glue(b).count, 1);
    // A's end to B's point: moved, not glued.
    const WORD onB = PointOn(b, 1, 1);
    // B already follows A, so glue from A to B would make each position depend on the other. The
    // snap's positions 3 and 4 are written as plain numbers, and the call reports success all the
    // same.
    const SnapResult toB = Snap(Point(b, onB, 0, 3), Point(b, onB, 1, 4));
    ASSERT_EQ(MoveEnd(a, 0, toB), 0);
    EXPECT_EQ(Glue(a).count, 0);
    EXPECT_DOUBLE_EQ(Value(a, kS1, kEndpointsRow, kCellEndX), 3);
    EXPECT_DOUBLE_EQ(Value(a, kS1, kEndpointsRow, kCellEndY), 4);
    // Nor to itself.
    const SnapResult self = Snap(Point(a, onA, 0, 5), Point(a, onA, 1, 6));
    ASSERT_EQ(MoveEnd(a, 0, self), 0);
    EXPECT_EQ(Glue(a).count, 0);
    EXPECT_DOUBLE_EQ(Value(a, kS1, kEndpointsRow, kCellEndX), 5);
    // A third shape is glued as asked.
    const WORD onBox = PointOn(box, 1, 1);
    const SnapResult toBox = Snap(Point(box, onBox, 0, 2), Point(box, onBox, 1, 1));
    // A still has B glued to it, so the ban concerns the pair and not every shape that something
    // is glued to.
    ASSERT_EQ(MoveEnd(a, 0, toBox), 0);
    ASSERT_EQ(Glue(a).count, 1);
    EXPECT_EQ(+Glue(a).records[0].part, kGlueEnd);
}

TEST_F(GlueTest, ConnectingGluesTheNearerEndToTheWholeShape) {
    // Glue to a whole shape walks around it: the connector has walking glue.
    connector = Connector(kGlueTypeWalking);
    ASSERT_EQ(AddSheetToGroup(store, page, connector, kAtEnd, nullptr), 0);
    // The begin lies far off at (10, 10) and the end at (0.5, 0.5), so the end is the nearer one
    // and must be the one glued.
    for (auto [cell, v] : {std::pair<BYTE, double>{kCellBeginX, 10}, {kCellBeginY, 10}, {kCellEndX, 0.5}, {kCellEndY, 0.5}})
        ASSERT_EQ(SetIn(store, connector, kS1, kEndpointsRow, cell, F().Num(v, 65)), 0);
    ASSERT_EQ(GlueNearerEndToShape(store, connector, box, nullptr), 0);
    ASSERT_EQ(SeekSheet(&c, connector), 0);
    WORD end = kNoSheetId, begin = kNoSheetId;
    ASSERT_EQ(GetEndTriggerSheet(&c, 0, &end), 0);
    ASSERT_EQ(GetEndTriggerSheet(&c, 1, &begin), 0);
    // Only the end's trigger names the box; the begin is left without a target.
    EXPECT_EQ(end, box);
    EXPECT_EQ(begin, kNoSheetId);
    ASSERT_EQ(Glue(connector).count, 1);
    EXPECT_EQ(+Glue(connector).records[0].part, kGlueEnd);
}

TEST_F(GlueTest, AFailedMoveKeepsTheCallersEarlierChanges) {
    UndoLog log;
    ASSERT_EQ(SeekSheet(&c, connector), 0);
    ASSERT_EQ(SetCellLength(&c, kS1, kTransformRow, kCellHeight, 0.25, &log), 0);
    ASSERT_EQ(SetCellLength(&c, kS1, kEndpointsRow, kCellBeginX, 1, &log), 0);
    // Two changes are in the log at this point. A failing call has to go back to here and not to
    // the start of the log.
    const int before = GetUndoMark(&log);
    // Whole-shape glue on a connector without walking glue fails.
    const SnapResult s = Snap(SnapPart{7, kSnapShape, box, kTransformRow, kS1, kNoCell, 0, 0}, Guide(guideY, 1, 8));
    EXPECT_EQ(MoveEnd(connector, 1, s, &log), kErrNoWalkingGlue);
    // An equal mark shows the log was cut back as well; the values below show that the cells were.
    EXPECT_EQ(GetUndoMark(&log), before);
    EXPECT_DOUBLE_EQ(Value(connector, kS1, kTransformRow, kCellHeight), 0.25);
    EXPECT_DOUBLE_EQ(Value(connector, kS1, kEndpointsRow, kCellBeginX), 1);
    // The same for a whole move by snap that fails on its first step.
    const SnapResult bySnap = Snap(Free(2), Free(3));
    // This cursor is never placed on a sheet, which makes the move fail at once.
    SheetCursor none;
    InitSheetCursor(&none, store, 0);
    EXPECT_NE(MoveShapeBySnap(&none, bySnap, &log), 0);
    ReleaseSheetCursor(&none);
    EXPECT_EQ(GetUndoMark(&log), before);
    // A caller that abandons its command still takes back everything.
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_NE(Value(connector, kS1, kTransformRow, kCellHeight), 0.25);
    // The failures above were provoked, so their trace is emptied before the test ends.
    ClearErrorTrace();
}

TEST_F(GlueTest, WalkingGlueWritesTheTriggerAndBothCells) {
    const WORD walker = Connector(3);
    // Starts at 0 so that the later change to 1 can be seen.
    ASSERT_EQ(SetIn(store, walker, kS1, kGlueInfoRow, kCellWalkPreference, F().Num(0)), 0);
    // Only the x half names the box, yet both cells of the end receive the walking formula: glue
    // to a whole shape takes the end as a unit, and the free position 8 is not used.
    const SnapResult s = Snap(SnapPart{7, kSnapShape, box, kTransformRow, kS1, kNoCell, 0, 0}, Free(8));
    ASSERT_EQ(MoveEnd(walker, 0, s), 0);
    EXPECT_EQ(KindOf(walker, kS1, kEndpointsRow, kCellEndX), 68);
    EXPECT_EQ(KindOf(walker, kS1, kEndpointsRow, kCellEndY), 68);
    EXPECT_EQ(KindOf(walker, kS1, kGlueInfoRow, kCellEndTrigger), kKindXfTrigger);
    GlueList list = Glue(walker);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(+list.records[0].kind, kGlueToShape);
    EXPECT_EQ(+list.records[0].target.sheet, box);
    // The walk preference is set on request.
    ASSERT_EQ(SeekSheet(&c, walker), 0);
    // The side argument 0 means the begin here, as it does for SetGlueTrigger, while
    // GetEndTriggerSheet and GetEndTriggerRef take 1 for the begin. The wrong number would
    // silently touch or read the other end.
    ASSERT_EQ(SetWalkGlue(&c, 0, MAKELONG(box, 1), 0x0101, nullptr), 0);
    EXPECT_DOUBLE_EQ(Value(walker, kS1, kGlueInfoRow, kCellWalkPreference, true), 1);
    CellRef ref{};
    ASSERT_EQ(GetEndTriggerRef(&c, 1, &ref), 0);
    EXPECT_EQ(ref.sheet, box);
    EXPECT_EQ(ref.cell, 1);
    // A trigger without target is _MARKER(0); an own-sheet trigger is none.
    ASSERT_EQ(SetGlueTrigger(&c, walker, 0, kNoSheetId, nullptr), 0);
    EXPECT_EQ(KindOf(walker, kS1, kGlueInfoRow, kCellBegTrigger), kKindMarker);
    // A trigger naming its own sheet is written as such but read back as no target, which is how a
    // connector follows itself without being glued.
    ASSERT_EQ(SetGlueTrigger(&c, walker, 0, walker, nullptr), 0);
    WORD target = 0;
    ASSERT_EQ(GetEndTriggerSheet(&c, 1, &target), 0);
    EXPECT_EQ(target, kNoSheetId);
}

TEST_F(GlueTest, AnEndWrittenBySetterFollowsItsOwnTriggerOnlyWithOwnTriggers) {
    struct Case {
        double glueType;
        WORD kind;  // of BegTrigger afterwards
    } cases[] = {{1, kKindXfTrigger}, {2, 65534}};
    // 65534 is what KindOf gives for a trigger cell that nothing has written. With type 1 the
    // setter writes the trigger of the end it moved and leaves the other alone; with type 2 it
    // writes neither.
    for (const Case& k : cases) {
        const WORD shape = Connector(k.glueType);
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(SetHorizontalCell(&c, kS1, kEndpointsRow, kCellBeginX, 2, nullptr), 0);
        EXPECT_EQ(KindOf(shape, kS1, kGlueInfoRow, kCellBegTrigger), k.kind) << k.glueType;
        EXPECT_EQ(KindOf(shape, kS1, kGlueInfoRow, kCellEndTrigger), 65534);
        // Setting the target succeeds with both types, but for type 2 the cell stays as it was.
        // Success therefore does not mean that a trigger exists.
        ASSERT_EQ(SetEndTriggerTarget(&c, 2, box, nullptr), 0);
        EXPECT_EQ(KindOf(shape, kS1, kGlueInfoRow, kCellEndTrigger), k.glueType == 1 ? kKindXfTrigger : 65534);
    }
    // The trigger names the shape itself: no other sheet.
    ASSERT_EQ(SeekSheet(&c, connector), 0);
    ASSERT_EQ(SetHorizontalCell(&c, kS1, kEndpointsRow, kCellBeginX, 2, nullptr), 0);
    WORD target = 0;
    ASSERT_EQ(GetEndTriggerSheet(&c, 1, &target), 0);
    EXPECT_EQ(target, kNoSheetId);
}

TEST_F(GlueTest, AShapeMovedOntoAGuideFollowsIt) {
    // Only x has a guide. The left edge gets the reference and PinX becomes a formula, while y is
    // free and PinY is written as the plain number 4.
    const SnapResult s = Snap(Guide(guideX, 0, 3, kGlueLeft), Free(4));
    ASSERT_EQ(SeekSheet(&c, other), 0);
    ASSERT_EQ(MoveShapeBySnap(&c, s, nullptr), 0);
    EXPECT_EQ(KindOf(other, kS1, kAlignmentRow, kCellAlignLeft), kKindRef);
    EXPECT_EQ(KindOf(other, kS1, kTransformRow, kCellPinX), 11);
    EXPECT_DOUBLE_EQ(Value(other, kS1, kTransformRow, kCellPinY), 4);
    GlueList list = Glue(other);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(+list.records[0].part, kGlueLeft);
    // Moving the pin along X drops that glue, and the row with it.
    ASSERT_EQ(SeekSheet(&c, other), 0);
    // The left edge was the only glue, so nothing is left for the alignment row to hold. With glue
    // on the other axis the row would stay.
    ASSERT_EQ(MovePinX(&c, 5, nullptr), 0);
    EXPECT_FALSE(HasOwnRow(store, other, kS1, kAlignmentRow));
    EXPECT_DOUBLE_EQ(Value(other, kS1, kTransformRow, kCellPinX), 5);
}

// A guide half that names no guide's position cell (a box, another row or
// section of the guide, the other axis's cell) moves the pin there and
// writes no reference: nothing names a cell its target lacks.
TEST_F(GlueTest, AGuideHalfNamingNoGuidePositionPlacesWithoutGlue) {
    struct Case {
        const char* what;
        SnapPart x;
    } cases[] = {
        {"a box", SnapPart{3, kSnapGuide, box, kGuideRow, kS1, 0, 3, kGlueLeft}},
        {"section 0, row 1", SnapPart{3, kSnapGuide, guideX, 1, 0, 0, 3, kGlueLeft}},
        {"another row", SnapPart{3, kSnapGuide, guideX, kTransformRow, kS1, 0, 3, kGlueLeft}},
        {"the Y cell", Guide(guideX, 1, 3, kGlueLeft)},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(SeekSheet(&c, other), 0);
        ASSERT_EQ(MoveShapeBySnap(&c, Snap(k.x, Free(4)), nullptr), 0) << k.what;
        EXPECT_FALSE(HasOwnRow(store, other, kS1, kAlignmentRow)) << k.what;
        EXPECT_DOUBLE_EQ(Value(other, kS1, kTransformRow, kCellPinX), 3) << k.what;
        EXPECT_DOUBLE_EQ(Value(other, kS1, kTransformRow, kCellPinY), 4) << k.what;
        EXPECT_EQ(Glue(other).count, 0) << k.what;
    }
}

TEST_F(GlueTest, PlacementReappliesTheFirstRecordOfEachAxis) {
    GlueList list{};
    list.count = 3;
    // Records 0 and 2 both claim the x axis. The first in the list wins, so the left edge is glued
    // and the right keeps its marker; the top is on the other axis and is applied beside it.
    list.records[0] = GlueRecord{kGlueLeft, kGlueToGuideX, CellRef{guideX, kGuideRow, kS1, 0}, 0};
    list.records[1] = GlueRecord{kGlueTop, kGlueToGuideY, CellRef{guideY, kGuideRow, kS1, 1}, 0};
    list.records[2] = GlueRecord{kGlueRight, kGlueToGuideX, CellRef{guideX2, kGuideRow, kS1, 0}, 0};
    ASSERT_EQ(SeekSheet(&c, other), 0);
    // A width of 0 gives no ratio to divide by, so LocPinX has to come out as a factor of 0 and
    // not as an invalid number.
    ASSERT_EQ(SetShapePlacement(&c, 1, 1, 0, 2, 0, 1, 0, &list, nullptr), 0);
    EXPECT_EQ(KindOf(other, kS1, kAlignmentRow, kCellAlignLeft), kKindRef);
    EXPECT_EQ(KindOf(other, kS1, kAlignmentRow, kCellAlignRight), kKindMarker);
    EXPECT_EQ(KindOf(other, kS1, kAlignmentRow, kCellAlignTop), kKindRef);
    // Width 0: LocPinX is Width times 0.
    EXPECT_EQ(KindOf(other, kS1, kTransformRow, kCellLocPinX), 5);
    EXPECT_DOUBLE_EQ(Decode(other, kS1, kTransformRow, kCellLocPinX).k, 0);
    // Moving along X keeps the top glue and the row.
    ASSERT_EQ(MovePinX(&c, 2, nullptr), 0);
    EXPECT_TRUE(HasOwnRow(store, other, kS1, kAlignmentRow));
    EXPECT_EQ(KindOf(other, kS1, kAlignmentRow, kCellAlignLeft), kKindMarker);
    EXPECT_EQ(KindOf(other, kS1, kAlignmentRow, kCellAlignTop), kKindRef);
    // Without a list the row goes.
    ASSERT_EQ(SetShapePlacement(&c, 1, 1, 1, 1, 0.5, 0.5, 0, nullptr, nullptr), 0);
    EXPECT_FALSE(HasOwnRow(store, other, kS1, kAlignmentRow));
}

TEST_F(GlueTest, EndpointsTakeThePointGlueBeforeAnAxisOfTheSameEnd) {
    const WORD row = PointOn(box, 1, 0);
    GlueList list{};
    list.count = 2;
    // Point glue fills both cells of the begin. The second record wants the x cell of the same end
    // and has to give way, or the end would be half point and half guide.
    list.records[0] = GlueRecord{kGlueBegin, kGlueToPoint, CellRef{box, row, kConn, 0}, 0};
    list.records[1] = GlueRecord{kGlueBeginX, kGlueToGuideX, CellRef{guideX, kGuideRow, kS1, 0}, 0};
    ASSERT_EQ(SeekSheet(&c, connector), 0);
    // The end has no record, so its coordinates 3 and 4 are written as they are given.
    ASSERT_EQ(SetShapeEndpoints(&c, 0, 0, 3, 4, &list, nullptr), 0);
    EXPECT_EQ(KindOf(connector, kS1, kEndpointsRow, kCellBeginX), kKindPar);
    EXPECT_EQ(KindOf(connector, kS1, kEndpointsRow, kCellBeginY), kKindPar);
    EXPECT_DOUBLE_EQ(Value(connector, kS1, kEndpointsRow, kCellEndX), 3);
    EXPECT_DOUBLE_EQ(Value(connector, kS1, kEndpointsRow, kCellEndY), 4);
}

TEST_F(GlueTest, RelativePlacementKeepsTheLocPinProportionalAndDropsGlueRows) {
    AlignmentRow(connector);
    // A plain LocPinX of 0.5 with a width of 2 is a quarter of the width. The call changes the
    // width to 4 and must take the ratio from the old one: 0.5 / 2 gives 0.25, where the new width
    // would give 0.125.
    ASSERT_EQ(SetIn(store, connector, kS1, kTransformRow, kCellLocPinX, F().Num(0.5, 65)), 0);
    ASSERT_EQ(SetIn(store, connector, kS1, kTransformRow, kCellWidth, F().Num(2, 65)), 0);
    ASSERT_EQ(SeekSheet(&c, connector), 0);
    ASSERT_EQ(SetShapePlacementRelative(&c, 1, 2, 4, 1, 0, 0, 0.5, nullptr), 0);
    EXPECT_EQ(KindOf(connector, kS1, kTransformRow, kCellLocPinX), 5);
    EXPECT_DOUBLE_EQ(Decode(connector, kS1, kTransformRow, kCellLocPinX).k, 0.25);
    // This setter places the shape without glue, so the alignment row and the endpoints row both
    // go.
    EXPECT_FALSE(HasOwnRow(store, connector, kS1, kAlignmentRow));
    EXPECT_FALSE(HasOwnRow(store, connector, kS1, kEndpointsRow));
    EXPECT_NEAR(Value(connector, kS1, kTransformRow, kCellAngle), 0.5, 1e-12);
    // The angle setter writes the angle; a LocPin already proportional stays.
    const std::vector<BYTE> locPin = Own(store, connector, kS1, kTransformRow, kCellLocPinX);
    ASSERT_EQ(SetShapeAngle(&c, 0.25, 4, 1, 0, nullptr), 0);
    EXPECT_NEAR(Value(connector, kS1, kTransformRow, kCellAngle), 0.25, 1e-12);
    ASSERT_EQ(MovePinXKeepLocPin(&c, 3, nullptr), 0);
    EXPECT_EQ(Own(store, connector, kS1, kTransformRow, kCellLocPinX), locPin);
    EXPECT_DOUBLE_EQ(Value(connector, kS1, kTransformRow, kCellPinX), 3);
}

TEST_F(GlueTest, AnglesAreClassedAfterBringingThemIntoOneTurn) {
    // A rounded value, so its multiples are not exact; the classes depend on a tolerance, which
    // also takes -pi + 5e-5 as level.
    const double pi = 3.1415926535898;
    struct Case {
        double angle;
        AngleClass k;
    } cases[] = {{0, AngleClass::kLevel},       {pi, AngleClass::kLevel},         {-pi + 5e-5, AngleClass::kLevel},
                 {3 * pi / 2, AngleClass::kUpright}, {pi / 2, AngleClass::kUpright}, {0.3, AngleClass::kSlanted}};
    for (const Case& k : cases) EXPECT_EQ(ClassifyAngle(k.angle), k.k) << k.angle;
    // Below zero and above a full turn: -3 pi / 2 plus one turn is pi / 2, and 2 pi + 1e-5 comes
    // down to 1e-5.
    EXPECT_EQ(ClassifyAngle(-3 * pi / 2), AngleClass::kUpright);
    EXPECT_EQ(ClassifyAngle(2 * pi + 1e-5), AngleClass::kLevel);
}

TEST_F(GlueTest, GluedPartsMapToTheirCells) {
    // The sheet number 9 is just passed through to the result. A part covering a whole end or a
    // control needs the axis to choose its cell, while an edge or a single-axis part already names
    // one.
    struct Case {
        DWORD part;
        WORD axis;
        CellRef cell;
        int result;
    } cases[] = {
        {kGlueBottom, 0, {9, kAlignmentRow, kS1, kCellAlignBottom}, 0},
        {kGlueBegin, 11, {9, kEndpointsRow, kS1, kCellBeginY}, 0},
        {kGlueEndX, 0, {9, kEndpointsRow, kS1, kCellEndX}, 0},
        {kGlueControl + 3, 2, {9, 3, kSectionControls, 1}, 0},
        {50, 0, {kNoSheetId, kNoRow, kNoSection, kNoCell}, -1},
    };
    for (const Case& k : cases) {
        CellRef out{};
        EXPECT_EQ(GlueCellOfPart(9, k.part, k.axis, &out), k.result);
        // Compares all fields at once, so an unknown part must also reset the whole reference to
        // none.
        EXPECT_EQ(std::memcmp(&out, &k.cell, sizeof out), 0) << k.part;
    }
}

TEST_F(GlueTest, ShiftingAPageMovesTopShapesButNotWhatGlueHolds) {
    // The box at (3, 2); a line glued at its begin to a point of the box,
    // free at its end; a vertical guide at x = 1; the other box a member of
    // a group on the page.
    ASSERT_EQ(SetIn(store, box, kS1, kTransformRow, kCellPinX, F().Num(3, 65)), 0);
    ASSERT_EQ(SetIn(store, box, kS1, kTransformRow, kCellPinY, F().Num(2, 65)), 0);
    const WORD row = PointOn(box, 1, 0);
    GlueList list{};
    list.count = 1;
    list.records[0] = GlueRecord{kGlueBegin, kGlueToPoint, CellRef{box, row, kConn, 0}, 0};
    ASSERT_EQ(SeekSheet(&c, connector), 0);
    // The begin's (4, 1.5) is where the glued point lies: with the pin in the box's middle, 3 plus
    // half of 2, and 2 minus half of 1.
    ASSERT_EQ(SetShapeEndpoints(&c, 4, 1.5, 6, 5, &list, nullptr), 0);
    ASSERT_EQ(SetIn(store, guideX, kS1, kGuideRow, 2, F().Num(1024)), 0);
    ASSERT_EQ(SetIn(store, guideX, kS1, kGuideRow, 0, F().Num(1, 65)), 0);
    const WORD group = NewSheet(store, kSheetGroup);
    ASSERT_EQ(AddSheetToGroup(store, page, group, kAtEnd, nullptr), 0);
    ASSERT_EQ(AddSheetToGroup(store, group, other, kAtEnd, nullptr), 0);
    // Its pin is relative to the group. Shifting it as well would move it twice, so 7 has to
    // remain.
    ASSERT_EQ(SetIn(store, other, kS1, kTransformRow, kCellPinX, F().Num(7, 65)), 0);

    UndoLog log{};
    // The shift adds 1 to x and -2 to y: the box goes from (3, 2) to (4, 0) and the free end from
    // (6, 5) to (7, 3). The begin is not written, since a number there would break its glue; it
    // follows the box.
    ASSERT_EQ(ShiftPageShapes(store, 1, -2, &log), 0);
    EXPECT_DOUBLE_EQ(Value(box, kS1, kTransformRow, kCellPinX), 4);
    EXPECT_DOUBLE_EQ(Value(box, kS1, kTransformRow, kCellPinY), 0);
    EXPECT_DOUBLE_EQ(Value(connector, kS1, kEndpointsRow, kCellEndX), 7);
    EXPECT_DOUBLE_EQ(Value(connector, kS1, kEndpointsRow, kCellEndY), 3);
    EXPECT_EQ(KindOf(connector, kS1, kEndpointsRow, kCellBeginX), kKindPar);  // still glued
    EXPECT_DOUBLE_EQ(Value(guideX, kS1, kGuideRow, 0), 2);
    EXPECT_DOUBLE_EQ(Value(other, kS1, kTransformRow, kCellPinX), 7);  // moves with its group
    // One rollback to the start restores shapes and guide together, so every write of the shift
    // has to go through the log.
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_DOUBLE_EQ(Value(box, kS1, kTransformRow, kCellPinX), 3);
    EXPECT_DOUBLE_EQ(Value(guideX, kS1, kGuideRow, 0), 1);
}

}  // namespace
}  // namespace model_test
