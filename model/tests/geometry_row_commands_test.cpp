/*
 * Runs the commands that delete geometry rows or change a segment's row type on a real store, then
 * compares the path and the stored bytes with what is expected. The base fixture draws a
 * four-point path and supplies an undo unit and a selection. Tests hand over either a row record
 * list or rows chosen in the selection, then read the points back. A stub refit service counts its
 * calls and returns whatever error a test sets, so a command can be made to fail and its rollback
 * checked against an image of the store. Services must be registered before a command runs.
 */
#include "model/commands/geometry_row_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "core/store/array_block.h"
#include "platform/kernel/handles.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "model/tests/shape_fixture.h"
#include "shell/actions/undo.h"

namespace model_test {
namespace {

// The stub writes the count and reads the result. SetUp zeroes both, so a forced error or an old
// count cannot leak into the next test.
int g_refits = 0;
ErrorCode g_refitResult = 0;
ErrorCode Refit(SheetCursor*, UndoLog*) {
    ++g_refits;
    return g_refitResult;
}
const GeometryRowCommandServices kServices = {Refit, nullptr};

constexpr WORD kMoveTo = 139, kLineTo = 138, kArcTo = 140;

// A shape with a square path: (0,0) (1,0) (1,1) (0,1) after the header row.
class GeometryRowTest : public ShapeTest {
protected:
    // The base SetUp runs first because everything below uses its store and page.
    void SetUp() override {
        ShapeTest::SetUp();
        g_refits = 0;
        g_refitResult = 0;
        RegisterGeometryRowCommandServices(&kServices);
        NewShapeWithGeometry();
        // Row 0 is the header, so point i goes into row i + 1: row 3, for example, holds (1, 1).
        // The tests' row numbers and expected points rest on this.
        const std::pair<double, double> points[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (WORD i = 0; i < 4; ++i) {
            ASSERT_EQ(InsertRowIn(i + 1, i ? kLineTo : kMoveTo), 0);
            ASSERT_EQ(SetIn(store, shape, section, i + 1, 0, F().Num(points[i].first)), 0);
            ASSERT_EQ(SetIn(store, shape, section, i + 1, 1, F().Num(points[i].second)), 0);
        }
        // Made after the path is written, so the undo unit starts with nothing of the setup in it.
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
        ASSERT_EQ(CreateSelection(nullptr, &sel, store, page), 0);
    }
    // The unit and the selection go before the base fixture, on whose store the selection was
    // made. A test may replace unit; whichever one is current is deleted here.
    void TearDown() override {
        DeleteUndoUnit(unit);
        DeleteSelection(&sel);
        RegisterGeometryRowCommandServices(nullptr);
        ShapeTest::TearDown();
    }
    // A new shape with an empty Geometry section: shape and section.
    void NewShapeWithGeometry() {
        // Overwrites the shape and section members. An earlier shape stays in the store, but from
        // here on the helpers work on the new one.
        shape = NewSheet(store);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheet(&t, shape), 0);
        ASSERT_EQ(AppendGeometry(&t, false, nullptr), 0);
        section = t.section;
        ReleaseSheetCursor(&t);
    }
    // A failed seek skips the insertion and its error is returned. The cursor is released on both
    // paths.
    ErrorCode InsertRowIn(WORD row, WORD type) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ErrorCode e = SeekSheet(&t, shape);
        if (!e) e = InsertRows(&t, section, type, row, 0xFFFF, nullptr, nullptr);
        ReleaseSheetCursor(&t);
        return e;
    }
    // Reads the path back from row 1, because row 0 is the header and is counted by RowsOf: four
    // points mean five rows. Both coordinates start at -1, which no path here uses, so a failed
    // read also shows up in the comparison.
    std::vector<std::pair<double, double>> Points() {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        std::vector<std::pair<double, double>> out;
        EXPECT_EQ(SeekSheetCell(&t, shape, section, kNoRow, kNoCell), 0);
        for (WORD r = 1; r < RowsOf(store, shape, section); ++r) {
            double x = -1, y = -1;
            EXPECT_EQ(GetGeometryRowPoint(&t, r, &x, &y), 0);
            out.emplace_back(x, y);
        }
        ReleaseSheetCursor(&t);
        return out;
    }
    // A row record list of the shape's section choosing the rows.
    std::vector<BYTE> Chosen(std::vector<WORD> rows) {
        RowRecordListHeader h{};
        // The size word covers the header and all records, so two rows give the header plus twice
        // the record size. The command receives no other length.
        h.size = static_cast<WORD>(sizeof h + rows.size() * sizeof(RowRecord));
        h.sheet = shape;
        h.section = section;
        std::vector<BYTE> list(h.size);
        std::memcpy(list.data(), &h, sizeof h);
        for (size_t i = 0; i < rows.size(); ++i) {
            RowRecord r{};
            // Each record gets the line type whatever its row really is; Chosen({1, 3}) does so
            // for the start row too.
            r.rowType = kLineTo;
            r.row = rows[i];
            r.flags = kRowRecordChosen;
            std::memcpy(list.data() + sizeof h + i * sizeof r, &r, sizeof r);
        }
        return list;
    }
    // Copies the record out of the bytes, so the buffer needs no alignment. The index is not
    // checked and must be below the number of rows given to Chosen.
    RowRecord ElementOf(const std::vector<BYTE>& list, int i) {
        RowRecord r;
        std::memcpy(&r, list.data() + sizeof(RowRecordListHeader) + i * sizeof r, sizeof r);
        return r;
    }
    // The record is not const because the delete command writes back into it: flags, row numbers
    // and old cell values, which tests read through ElementOf. Any command other than the delete
    // goes to the change command.
    WORD RunCommand(WORD command, WORD phase, std::vector<BYTE>& record) {
        ActionContext context{};
        context.commandId = command;
        context.phase = phase;
        context.undoUnit = unit;
        context.operand = AddressToHandle32(sel);
        WORD e = command == kCmdDeleteGeometryRows ? DeleteGeometryRowsCommand(&context, record.data())
                                                   : ChangeGeometryRowCommand(&context, record.data());
        // The handle is made for one call and given back whether or not the command failed.
        ReleaseHandle32(context.operand);
        return e;
    }

    WORD shape = 0;
    BYTE section = 0;
    // Both are owned by the fixture: created in SetUp, freed in TearDown.
    UndoUnit* unit = nullptr;
    BlockRef* sel = nullptr;
};

TEST_F(GeometryRowTest, TheRowRecordListKeepsItsSizeAndPresetKinds) {
    BlockRef* list = nullptr;
    ASSERT_EQ(CreateRowRecordList(nullptr, &list), 0);
    RowRecordListHeader h;
    ReadElements(list, &h, 0, sizeof h);
    // The unary plus yields a promoted temporary, so the macro does not bind a reference to the
    // structure's own field.
    EXPECT_EQ(+h.size, kRowRecordHeaderSize);
    EXPECT_EQ(+h.sheet, 0xFFFF);
    EXPECT_EQ(+h.section, 255);
    EXPECT_EQ(+h.word, 0xFFFF);
    EXPECT_EQ(+h.word2, 0u);
    EXPECT_EQ(+h.word3, 1u);
    // Both records go in with zeroed cells, so the kinds checked further down were filled in on
    // insertion from the row type. The arc goes in second but at index 0, which puts it before the
    // line.
    RowRecord line{}, arc{};
    line.rowType = kLineTo;
    line.row = 2;
    arc.rowType = 144;
    arc.row = 1;
    ASSERT_EQ(InsertRowRecord(list, line, kRowRecordAtEnd), 0);
    ASSERT_EQ(InsertRowRecord(list, arc, 0), 0);
    ASSERT_EQ(RowRecordCount(list), 2);
    // h is a copy, so it has to be read again to see the size grow by two records.
    ReadElements(list, &h, 0, sizeof h);
    EXPECT_EQ(+h.size, kRowRecordHeaderSize + 2 * kRowRecordSize);
    // Fetched only after both insertions; the checks after later changes fetch the records anew
    // instead of reusing these pointers.
    const RowRecord* first = FirstRowRecord(list);
    const RowRecord* last = LastRowRecord(list);
    ASSERT_TRUE(first && last);
    EXPECT_EQ(+first->row, 1);
    EXPECT_EQ(NextRowRecord(list, const_cast<RowRecord*>(first)), last);
    EXPECT_EQ(NextRowRecord(list, const_cast<RowRecord*>(last)), nullptr);
    const BYTE arcKinds[6] = {5, 6, 5, 6, 2, 2}, lineKinds[6] = {5, 6, 2, 2, 2, 2};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(+first->cells[i].kind, arcKinds[i]) << i;
        EXPECT_EQ(+last->cells[i].kind, lineKinds[i]) << i;
    }
    MarkRowRecords(list, true);
    EXPECT_EQ(LastRowRecord(list)->flags & kRowRecordChosen, kRowRecordChosen);
    MarkRowRecords(list, false);
    EXPECT_EQ(FirstRowRecord(list)->flags & kRowRecordChosen, 0);
    // With the arc gone the line moves to index 0, so index 1 is now past the end and deleting it
    // must fail.
    ASSERT_EQ(DeleteRowRecord(list, 0), 0);
    EXPECT_EQ(RowRecordCount(list), 1);
    EXPECT_EQ(+FirstRowRecord(list)->row, 2);
    EXPECT_NE(DeleteRowRecord(list, 1), 0);
    DeleteBlock(list);
    ReleaseBlock(&list, nullptr, 0);
}

// The rows hold (0,0) (1,0) (1,1) (0,1). Deleting the start leaves (1,0) (1,1) (0,1), so the row
// first numbered 3 is now row 2 and goes next, leaving (1,0) (0,1). Two vertices went, yet the
// refit runs once.
TEST_F(GeometryRowTest, DeletingTheStartMovesItToTheNextVertex) {
    auto list = Chosen({1, 3});
    ASSERT_EQ(RunCommand(kCmdDeleteGeometryRows, kPhaseDo, list), 0);
    // Row 1 took (1,0) and row 2 went; then the row first numbered 3 went.
    EXPECT_EQ(Points(), (std::vector<std::pair<double, double>>{{1, 0}, {0, 1}}));
    EXPECT_EQ(g_refits, 1);
    // The written-back element is no longer chosen, names row 2 as the row that went, and carries
    // the old start's x.
    RowRecord start = ElementOf(list, 0);
    EXPECT_EQ(start.flags & kRowRecordChosen, 0);
    EXPECT_EQ(+start.row, 2);
    double x = -1;
    // The number lies one byte into the cell's value, where it may be unaligned, hence the copy.
    // The 0 is the old start's x; the old row 2 had 1.
    std::memcpy(&x, start.cells[0].value + 1, sizeof x);
    EXPECT_EQ(x, 0);
}

TEST_F(GeometryRowTest, AVertexTheGeometryRefusesStaysChosenAndTheRowsAfterItKeepTheirNumbers) {
    // The geometry code refuses row 2 (as it refuses a spline's tangent handle).
    ShapeEditServices services{};
    // The stub only answers and removes nothing itself. Row 3 still disappears below, so the
    // command does the deletion after a 0.
    services.RemoveGeometryVertex = [](SheetCursor*, BYTE, WORD row, WORD* instead, UndoLog*) -> ErrorCode {
        *instead = 0xFFFF;
        return row == 2 ? 14 : 0;
    };
    RegisterShapeEditServices(&services);
    auto list = Chosen({2, 3});
    ASSERT_EQ(RunCommand(kCmdDeleteGeometryRows, kPhaseDo, list), 0);
    // Row 2 was refused, so row 3 did not move up and went under its own number. The refusal does
    // not fail the command; the flag left on element 0 is what tells the caller.
    EXPECT_EQ(Points(), (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(ElementOf(list, 0).flags & kRowRecordChosen, kRowRecordChosen);
    EXPECT_EQ(+ElementOf(list, 1).row, 3);
    EXPECT_EQ(ElementOf(list, 1).flags & kRowRecordChosen, 0);
}

TEST_F(GeometryRowTest, AFailedDeleteLeavesTheShapeAndChoosesEveryRowAgain) {
    // Comparing whole store images catches any leftover change, not just one in the path.
    const std::vector<BYTE> image = StoreImage(store);
    g_refitResult = 77;
    auto list = Chosen({2, 3});
    EXPECT_EQ(RunCommand(kCmdDeleteGeometryRows, kPhaseDo, list), 77);
    EXPECT_EQ(StoreImage(store), image);
    // The marks return along with the rows, so the same list can be run again.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(ElementOf(list, i).flags & kRowRecordChosen, kRowRecordChosen);
    // A list whose size runs past its bytes is refused before anything.
    auto longer = Chosen({2});
    // Claims one record more than the buffer holds. The function is called directly because it
    // takes the real length, which the command, given only a pointer, does not.
    WORD size = static_cast<WORD>(longer.size() + kRowRecordSize);
    std::memcpy(longer.data(), &size, sizeof size);
    EXPECT_EQ(DeleteChosenGeometryRows(store, longer.data(), longer.size(), unit), kErrBadDisk);
    EXPECT_EQ(StoreImage(store), image);
}

TEST_F(GeometryRowTest, ChangingASegmentWritesTheMarkedCellsOfTheNewType) {
    RowChangeRecord r{};
    r.size = sizeof r;
    r.sheet = shape;
    r.section = section;
    r.row = 3;
    r.rowType = kArcTo;
    r.updateBounds = 1;
    // The index in cells is the cell's number in the row. Cells 0 and 2 are marked and written;
    // cell 1 carries 9 unmarked, so y stays 1 and row 3 becomes (2, 1) with 0.25 in cell 2.
    r.cells[0] = RowChangeCell{0, kRowChangeWrite, kRowCellNumber, 2.0, 0xFFFF, kEmptyCellRef, 0, {}};
    r.cells[2] = RowChangeCell{0, kRowChangeWrite, kRowCellNumber, 0.25, 0xFFFF, kEmptyCellRef, 0, {}};
    r.cells[1] = RowChangeCell{0, 0, kRowCellNumber, 9.0, 0xFFFF, kEmptyCellRef, 0, {}};  // not marked
    std::vector<BYTE> record(sizeof r);
    std::memcpy(record.data(), &r, sizeof r);
    ASSERT_EQ(RunCommand(kCmdChangeGeometryRow, kPhaseDo, record), 0);
    EXPECT_EQ(Points()[2], (std::pair<double, double>{2, 1}));
    EXPECT_EQ(Own(store, shape, section, 3, 2), F().Num(0.25).b);
    EXPECT_EQ(g_refits, 1);

    // Rows 0 and 1 and the line row type are refused; a failure is undone
    // and leaves nothing to undo.
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ASSERT_EQ(SeekSheet(&t, shape), 0);
    EXPECT_EQ(ChangeSegmentKind(&t, section, 1, kArcTo, false, nullptr, unit), kNoSegmentChange);
    // Row 3 is an arc row by now, so the refusal comes from the requested type and not from the
    // row having it already.
    EXPECT_EQ(ChangeSegmentKind(&t, section, 3, kLineTo, false, nullptr, unit), kNoSegmentChange);
    ReleaseSheetCursor(&t);
    // A new action: its own undo unit.
    DeleteUndoUnit(unit);
    ASSERT_EQ(CreateUndoUnit(&unit), 0);
    const std::vector<BYTE> image = StoreImage(store);
    g_refitResult = 77;
    r.row = 4;
    // Copying the whole record again also replaces anything the first run wrote into the buffer.
    std::memcpy(record.data(), &r, sizeof r);
    EXPECT_EQ(RunCommand(kCmdChangeGeometryRow, kPhaseDo, record), 77);
    EXPECT_EQ(StoreImage(store), image);
    EXPECT_EQ(unit->entries.size(), 0u);
}

// Row record lists the fuzz target found naming rows the section does not
// hold: refused as damaged, the shape left as it was.
TEST_F(GeometryRowTest, ListsNamingRowsPastTheSectionAreRefused) {
    const std::vector<BYTE> image = StoreImage(store);
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PLEXA_TEST_DATA "/shape_request_fuzz")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 1 + sizeof(RowRecordListHeader)) << entry.path();
        // The first byte of each file is not part of the list and is skipped.
        std::vector<BYTE> list(bytes.begin() + 1, bytes.end());
        // As the fuzz target hands it over: the size word is the record's length.
        const WORD size = static_cast<WORD>(list.size());
        std::memcpy(list.data(), &size, sizeof size);
        // The shape and section that exist are patched in, low byte of the sheet first, so the
        // refusal cannot come from an unknown sheet.
        list[2] = static_cast<BYTE>(shape);
        list[3] = static_cast<BYTE>(shape >> 8);
        list[4] = section;
        EXPECT_NE(DeleteChosenGeometryRows(store, list.data(), list.size(), unit), 0) << entry.path();
        EXPECT_EQ(StoreImage(store), image) << entry.path();
        ++n;
    }
    // Guards against a folder that yields nothing, which would pass the loop unseen. Adding an
    // input means raising this number.
    EXPECT_EQ(n, 3);
}


// Paths drawn with the geometry's row types: the start row, then lines.
constexpr WORD kStartRow = 138, kLineRow = 139, kSplineStart = 165, kSplineKnot = 166;

// Draws its own paths and chooses rows in the selection instead of a record list, for the command
// that takes its rows from there.
class VertexRowTest : public GeometryRowTest {
protected:
    // A new shape holding one path through the points; closed: its last row
    // refers to row 1.
    void NewPath(std::vector<std::pair<double, double>> points, bool closed, std::vector<WORD> types = {}) {
        NewShapeWithGeometry();
        // Four points closed give five rows. Row 5 holds references to row 1's cells instead of
        // numbers, so it follows the start when that moves.
        if (closed) points.push_back(points[0]);
        for (WORD i = 0; i < points.size(); ++i) {
            // types may be shorter than the path: rows beyond it become lines, and row 1 the start
            // row.
            const WORD type = i < types.size() ? types[i] : i ? kLineRow : kStartRow;
            ASSERT_EQ(InsertRowIn(i + 1, type), 0);
            const bool ref = closed && i + 1u == points.size();
            for (BYTE cell = 0; cell < 2; ++cell)
                ASSERT_EQ(SetIn(store, shape, section, i + 1, cell,
                                ref ? F().Ref(1, section, cell) : F().Num(cell ? points[i].second : points[i].first)),
                          0);
        }
    }
    // Chooses the rows of the shape's section in the selection.
    void Choose(std::vector<WORD> rows) {
        // Builds three levels: the shape's item, a sub-selection naming the section, and one entry
        // per row. Choices add up, so a test that chooses again for another path clears the
        // selection first.
        ASSERT_EQ(SelectShapeChecked(sel, shape), 0);
        BlockRef* item = nullptr;
        ASSERT_EQ(FindSelectionItem(sel, kSheetShape, shape, &item), 0);
        const WORD header[2] = {kGeometrySectionType, section};
        BlockRef* sub = nullptr;
        ASSERT_EQ(AddSelectionItem(item, kSubSelectionType, header, sizeof header, &sub), 0);
        for (WORD row : rows) {
            const WORD entry[3] = {kLineRow, row, 0};
            ASSERT_EQ(AddSelectionItem(sub, kSubSelectionListType, entry, sizeof entry, nullptr), 0);
        }
        ReleaseBlock(&sub, nullptr, 0);
        ReleaseBlock(&item, nullptr, 0);
    }
    WORD Run() {
        ActionContext context{};
        context.commandId = 0;
        context.phase = kPhaseDo;
        context.undoUnit = unit;
        context.operand = AddressToHandle32(sel);
        const WORD e = DeleteChosenRowsCommand(&context, nullptr);
        ReleaseHandle32(context.operand);
        return e;
    }
    // Looks at the formulas and not the values: plain numbers equal to the start would pass the
    // point comparison but would not keep the path closed.
    bool LastRefersToStart() {
        const WORD last = static_cast<WORD>(RowsOf(store, shape, section) - 1);
        for (BYTE cell = 0; cell < 2; ++cell) {
            const StandardFormula f = Decode(shape, section, last, cell);
            if (f.kind != 3 || f.ref1.row != 1 || f.ref1.cell != cell) return false;
        }
        return true;
    }
    // Gives 0 when the row cannot be reached, which matches no row type used here.
    WORD RowTypeOf(WORD row) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        const WORD type = SeekSheetCell(&t, shape, section, row, kNoCell) == 0 ? t.rowType : 0;
        ReleaseSheetCursor(&t);
        return type;
    }
    // Reads the first cell of the section's header row.
    bool NoFill() { return Value(shape, section, 0, 0, true) != 0; }
};

using PointList = std::vector<std::pair<double, double>>;

TEST_F(VertexRowTest, AClosedPathStaysClosedWhenItsStartOrLastVertexGoes) {
    struct Case {
        std::vector<WORD> rows;
        PointList left;
    };
    const Case cases[] = {
        {{1}, {{1, 0}, {1, 1}, {0, 1}, {1, 0}}},  // the start moves to the next vertex
        {{5}, {{0, 1}, {1, 0}, {1, 1}, {0, 1}}},  // the last row: the start takes the one before
        {{2, 3}, {{0, 0}, {0, 1}, {0, 0}}},       // walked backwards: 3 first, then 2
    };
    for (const Case& k : cases) {
        NewPath({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
        // The previous case's choice names the previous shape, so it has to go before the new path
        // is chosen from.
        ASSERT_EQ(RemoveSubSelections(sel), 0);
        ASSERT_EQ(ClearSelectionLevel(sel), 0);
        Choose(k.rows);
        // The count runs on through the cases, so each checks the difference: one refit per
        // command, even when two rows go.
        const int refits = g_refits;
        ASSERT_EQ(Run(), 0) << k.rows[0];
        EXPECT_EQ(Points(), k.left) << k.rows[0];
        EXPECT_TRUE(LastRefersToStart()) << k.rows[0];
        EXPECT_EQ(g_refits, refits + 1);
    }
}

TEST_F(VertexRowTest, WhatIsLeftASingleLineGetsNoFillAndALoneSplineRowBecomesALine) {
    NewPath({{0, 0}, {1, 0}, {1, 1}}, false);
    Choose({3});
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Points(), (PointList{{0, 0}, {1, 0}}));
    EXPECT_TRUE(NoFill());
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    ASSERT_EQ(SeekSheet(&t, shape), 0);
    EXPECT_TRUE(IsSingleLineSection(&t, section));
    ReleaseSheetCursor(&t);

    ASSERT_EQ(ClearSelectionLevel(sel), 0);
    // Without the knot in row 3 the spline start in row 2 has nothing to continue it, so it is
    // expected to turn into a line row.
    NewPath({{0, 0}, {1, 0}, {2, 1}}, false, {kStartRow, kSplineStart, kSplineKnot});
    Choose({3});
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(RowTypeOf(2), kLineRow);
    EXPECT_TRUE(NoFill());
    InitSheetCursor(&t, store, 0);
    ASSERT_EQ(SeekSheet(&t, shape), 0);
    EXPECT_TRUE(IsSingleLineSection(&t, section));
    ReleaseSheetCursor(&t);
}

TEST_F(VertexRowTest, AShapeLeftWithoutGeometryOrTextGoesAndOneWithTextStays) {
    for (bool text : {false, true}) {
        ASSERT_EQ(ClearSelectionLevel(sel), 0);
        NewPath({{0, 0}, {1, 0}}, false);
        if (text) SetText(store, shape, "A");
        // Counted after the text is set, so the difference is the command's alone. Removing row 2
        // of a two-point path leaves no segment, and the section goes with it.
        const int sheets = SheetCount(store);
        Choose({2});
        ASSERT_EQ(Run(), 0) << text;
        EXPECT_EQ(SheetCount(store), text ? sheets : sheets - 1) << text;
        if (text) EXPECT_EQ(RowsOf(store, shape, section), 0) << "the section went";
    }
}

TEST_F(VertexRowTest, ARefusedVertexIsSuccessAndAFailureLeavesTheShape) {
    NewPath({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
    ShapeEditServices services{};
    services.RemoveGeometryVertex = [](SheetCursor*, BYTE, WORD, WORD* instead, UndoLog*) -> ErrorCode {
        *instead = 0xFFFF;
        return 14;
    };
    RegisterShapeEditServices(&services);
    const std::vector<BYTE> image = StoreImage(store);
    Choose({1});
    EXPECT_EQ(Run(), 0);
    // Takes the refusing stub away; the next run uses the same choice of row 1 and must get as far
    // as the failing refit.
    RegisterShapeEditServices(nullptr);
    EXPECT_EQ(StoreImage(store), image);
    // A refit that fails takes the whole command back.
    g_refitResult = 77;
    EXPECT_EQ(Run(), 77);
    EXPECT_EQ(StoreImage(store), image);
    // A section sub-selection naming no geometry section is damaged data.
    g_refitResult = 0;
    BlockRef* item = nullptr;
    ASSERT_EQ(FindSelectionItem(sel, kSheetShape, shape, &item), 0);
    // Added beside the valid choice of row 1: one bad section refuses the whole command, and the
    // good part is not carried out either.
    const WORD header[2] = {kGeometrySectionType, 3};
    ASSERT_EQ(AddSelectionItem(item, kSubSelectionType, header, sizeof header, nullptr), 0);
    ReleaseBlock(&item, nullptr, 0);
    EXPECT_EQ(Run(), kErrBadDisk);
    EXPECT_EQ(StoreImage(store), image);
}

TEST_F(GeometryRowTest, AReplayedDeleteChoosesEveryElementFirst) {
    auto list = Chosen({3, 4});
    // Clears the chosen mark that Chosen set in each record, so only the repeat source can bring
    // both rows back into the deletion.
    for (int i = 0; i < 2; ++i) list[sizeof(RowRecordListHeader) + i * sizeof(RowRecord) + 7] = 0;
    // Built by hand because RunCommand leaves the source unset. Rows 3 and 4 go, which leaves the
    // first two points.
    ActionContext context{};
    context.commandId = kCmdDeleteGeometryRows;
    context.phase = kPhaseDo;
    context.source = kSourceRepeat;
    context.undoUnit = unit;
    context.operand = AddressToHandle32(sel);
    ASSERT_EQ(DeleteGeometryRowsCommand(&context, list.data()), 0);
    ReleaseHandle32(context.operand);
    EXPECT_EQ(Points(), (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}}));
}
}  // namespace
}  // namespace model_test
