// The Cell object through IDispatch, its requests answered by a fake host:
// the formula, result and row-name records (golden bytes, each accepted by
// the cell commands' own check), the glue records of every box fraction,
// result rounding and units, the text-row preparation, and the glue errors.
#include "automation/shapes/cell_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "automation/shapes/cell_glue.h"
#include "automation/tests/model_object_calls.h"
#include "core/store/string_block.h"
#include "drawwin/tools/pointer/move_size_object.h"
#include "document/documents/document_block_types.h"
#include "document/tests/document_fixture.h"
#include "model/commands/cell_row_commands.h"
#include "model/glue/connection_points.h"
#include "text/unit_table.h"
#include "text/units.h"

namespace {

using namespace model_calls;

constexpr DWORD kDocument = 7;
constexpr WORD kPage = 3, kShape = 12;

// Defaults to kind 3, the kind for which the Shape member makes a Shape; a test that wants another
// shape, page or kind overrides just that argument.
ObjectReference ShapeRef(WORD shape = kShape, WORD page = kPage, WORD kind = 3) {
    ObjectReference r = PartReference(kDocument, kind, page);
    r.shapeId = shape;
    return r;
}

// Loads the unit table on top of the base fixture's setup, because members such as Result take a
// unit as text ("MM") and look its code up there. Without the table the named-unit cases could not
// give kUnitMillimeters.
class CellMembers : public ObjectsOnFakeHost {
protected:
    void SetUp() override {
        ObjectsOnFakeHost::SetUp();
        ASSERT_TRUE(LoadUnitTable());  // unit arguments by name, as the program reads them
    }
    // Arguments run section, row, column, while CellRecord below takes row before section and
    // CellRef puts the sheet first, then row, section and cell. Cell(242, 5, 0) is therefore
    // section 242, row 5; swapped numbers would still compile.
    IDispatch* Cell(BYTE section, WORD row, BYTE column, const ObjectReference& ref = ShapeRef()) {
        IDispatch* d = nullptr;
        const WORD e = MakeCellDispatch(ref, section, row, column, &d);
        return Keep(e, d);
    }
};

// The cell records: zero but for the count, the cell and what is named.
std::vector<BYTE> CellRecord(size_t size, WORD row, BYTE section, BYTE column) {
    // The vector starts zeroed, so a comparison with it also proves that bytes the test does not
    // set were sent as zero. Formula records are 52 bytes, with a two-byte string id at offset 50;
    // result records are 58, with an eight-byte double there.
    std::vector<BYTE> r(size);
    PutRecordDword(r.data() + 38, 1);
    PutRecordWord(r.data() + 42, row);
    r[44] = section;
    r[45] = column;
    return r;
}

// The text never travels in the record: the member puts it in a string block and sends the block's
// id at offset 50. The answer below plays the command for both directions, noting what the block
// held and, on a read, writing the formula into it.
TEST_F(CellMembers, FormulaRecordsNameAPoolStringTheCommandAccepts) {
    IDispatch* cell = Cell(1, 1, 2);  // Width
    std::string seen;
    answer_ = [&](WORD code, WORD kind, BYTE* record, WORD size) -> WORD {
        EXPECT_EQ(CheckCellRequest(record, size, true), 0);
        BlockRef* text = nullptr;
        // Opens the same block the member made, by the id in its record, so text set here is what
        // the member finds after the request. The block must be released again before returning.
        const char* held = OpenStringBlock(&text, AppStoreOwner(), RecordWord(record + 50));
        seen = held ? held : "(none)";
        if (kind == kKindRead && text) SetStringText(&text, "Height*2");
        if (text) ReleaseStringBlock(&text, false);
        return 0;
    };
    Call get;
    Invoke(cell, "Formula", DISPATCH_PROPERTYGET, {}, &get);
    ASSERT_EQ(get.error, 0);
    EXPECT_EQ(get.Text(), "Height*2");
    // An empty string rather than "(none)": for a read the member has already made a block, still
    // empty, for the command to fill.
    EXPECT_EQ(seen, "");
    std::vector<Sent> formula = SentOf(210);
    ASSERT_EQ(formula.size(), 1u);
    std::vector<BYTE> expected = CellRecord(52, 1, 1, 2);
    expected[46] = expected[47] = 0x20;
    // The id depends on the store's state, so it is copied from the record that was sent; the
    // other 50 bytes are compared with fixed values.
    const WORD id = WordAt(formula[0].record, 50);
    PutRecordWord(expected.data() + 50, id);
    EXPECT_EQ(formula[0].kind, kKindRead);
    EXPECT_EQ(formula[0].record, expected);
    // Starts as true so that the lookup itself has to clear it; a lookup that left it alone would
    // fail the check.
    bool found = true;
    StringBlockText(AppStoreOwner(), id, &found);
    EXPECT_FALSE(found) << "the string block outlived the member";

    // The two members differ in one field, the dword at offset 14: 0 for Formula, 1 for
    // FormulaForce.
    struct Case {
        const char* member;
        DWORD force;
    } puts[] = {{"Formula", 0}, {"FormulaForce", 1}};
    for (const Case& c : puts) {
        sent_.clear();
        Call put;
        Invoke(cell, c.member, DISPATCH_PROPERTYPUT, {text_("Width*0.5")}, &put);
        EXPECT_EQ(put.error, 0) << c.member;
        // The answer read this from the block while the request was running, so the argument was
        // stored before the record went out.
        EXPECT_EQ(seen, "Width*0.5");
        formula = SentOf(210);
        ASSERT_EQ(formula.size(), 1u);
        EXPECT_EQ(formula[0].kind, kKindRun);
        expected = CellRecord(52, 1, 1, 2);
        PutRecordDword(expected.data() + 14, c.force);
        expected[46] = expected[47] = 0x20;
        // The word at offset 48 is 0x200 when a value is put and stays zero when one is read, as
        // the get above shows.
        PutRecordWord(expected.data() + 48, 0x200);
        PutRecordWord(expected.data() + 50, WordAt(formula[0].record, 50));
        EXPECT_EQ(formula[0].record, expected) << c.member;
    }

    // The command's own error in the answer is the member's.
    answer_ = [](WORD, WORD, BYTE* record, WORD) -> WORD {
        // The answer itself returns 0, so 320 can reach the caller only through the word at offset
        // 18. A member that looked at the return value alone would miss the refusal.
        PutRecordWord(record + 18, 320);
        return 0;
    };
    Call guarded;
    Invoke(cell, "Formula", DISPATCH_PROPERTYPUT, {text_("1")}, &guarded);
    EXPECT_EQ(guarded.error, 320);
}

// Results use request 211 and carry the value itself as a double at offset 50. On a read the
// command delivers it there, already in the unit asked for: 25.4 comes back as 25.4, with no
// conversion in the member.
TEST_F(CellMembers, ResultRecordsCarryTheUnitsAndTheValue) {
    IDispatch* cell = Cell(1, 1, 2);
    answer_ = [](WORD, WORD kind, BYTE* record, WORD size) -> WORD {
        EXPECT_EQ(CheckCellRequest(record, size, false), 0);
        if (kind == kKindRead) {
            const double v = 25.4;
            std::memcpy(record + 50, &v, sizeof v);
        }
        return 0;
    };
    Call get;
    Invoke(cell, "Result", DISPATCH_PROPERTYGET, {text_("MM")}, &get);
    EXPECT_EQ(get.error, 0);
    EXPECT_DOUBLE_EQ(get.result.dblVal, 25.4);
    std::vector<BYTE> expected = CellRecord(58, 1, 1, 2);
    // A read fills the unit byte at 46 and leaves 47 zero, while a put fills both. The expected
    // value bytes stay zero although the answer wrote 25.4, because the host recorded the request
    // as it was before the answer.
    expected[46] = kUnitMillimeters;
    ASSERT_EQ(SentOf(211).size(), 1u);
    EXPECT_EQ(SentOf(211)[0].record, expected);

    // Six members share one record layout. The IU forms take no unit argument and send unit 0, the
    // Force forms set the dword at 14, and the Int forms widen their integer, so I4(-6) goes out
    // as the double -6.0.
    struct Case {
        const char* member;
        std::vector<VARIANT> args;
        BYTE unit;
        DWORD force;
        double value;
    } puts[] = {
        {"Result", {I2(32), R8(7.5)}, 32, 0, 7.5},
        {"ResultForce", {text_("MM"), R8(-1)}, kUnitMillimeters, 1, -1},
        {"ResultIU", {R8(3)}, 0, 0, 3},
        {"ResultIUForce", {R8(4)}, 0, 1, 4},
        {"ResultInt", {I2(32), I4(-6)}, 32, 0, -6},
        {"ResultIntForce", {I2(32), I4(9)}, 32, 1, 9},
    };
    for (const Case& c : puts) {
        sent_.clear();
        Call put;
        Invoke(cell, c.member, DISPATCH_PROPERTYPUT, c.args, &put);
        EXPECT_EQ(put.error, 0) << c.member;
        ASSERT_EQ(SentOf(211).size(), 1u) << c.member;
        expected = CellRecord(58, 1, 1, 2);
        PutRecordDword(expected.data() + 14, c.force);
        expected[46] = expected[47] = c.unit;
        PutRecordWord(expected.data() + 48, 0x200);
        // Copied bytewise because offset 50 is not aligned for a double.
        std::memcpy(expected.data() + 50, &c.value, sizeof c.value);
        EXPECT_EQ(SentOf(211)[0].record, expected) << c.member;
        EXPECT_EQ(SentOf(211)[0].kind, kKindRun);
    }
}

// A unit may come as a number, which is sent as it stands, or as a name, which is looked up. An
// unknown name such as "XYZ" ends the member with 1216 before any request is made.
TEST_F(CellMembers, UnitsArgumentsGiveTheirCodes) {
    IDispatch* cell = Cell(1, 1, 2);
    answer_ = [](WORD, WORD, BYTE* record, WORD) -> WORD {
        // Both flags are set in one word, so IsConstant and IsInherited each have to find their
        // own in the same answer.
        PutRecordWord(record + 48, 3);  // a constant, inherited
        return 0;
    };
    struct Case {
        const char* member;
        VARIANT units;
        WORD error;
        int unit;  // -1: nothing sent
    } cases[] = {
        {"Result", I2(0), 0, 0},          {"Result", I2(32), 0, 32},
        {"Result", text_("MM"), 0, kUnitMillimeters}, {"Result", text_("XYZ"), 1216, -1},
        {"ResultIU", Empty(), 0, 0},      {"IsConstant", Empty(), 0, 32},
        {"IsInherited", Empty(), 0, 32},
    };
    for (Case& c : cases) {
        sent_.clear();
        Call call;
        // Result is the one member here that takes a unit; the others are called with no
        // arguments, and the Empty() in their rows just fills the table.
        const bool argument = std::strcmp(c.member, "Result") == 0;
        Invoke(cell, c.member, DISPATCH_PROPERTYGET, argument ? std::vector<VARIANT>{c.units} : std::vector<VARIANT>{},
               &call);
        EXPECT_EQ(call.error, c.error) << c.member;
        const std::vector<Sent> results = SentOf(211);
        if (c.unit < 0) {
            EXPECT_TRUE(results.empty());
            continue;
        }
        ASSERT_EQ(results.size(), 1u) << c.member;
        EXPECT_EQ(results[0].record[46], c.unit) << c.member;
        EXPECT_EQ(results[0].record[47], 0);
        // Result and ResultIU return numbers, so the type test limits this check to the two
        // yes-or-no members.
        if (call.result.vt == VT_BOOL) EXPECT_EQ(call.result.boolVal, VARIANT_TRUE) << c.member;
    }
}

// The second argument picks the rule: with 0, 2.5 gives 2 and -2.5 gives -2; with 1 they give 3
// and -3. A value too large for a LONG is held at the largest one, so 1e300 gives 2147483647
// instead of an undefined conversion.
TEST_F(CellMembers, ResultIntTruncatesOrRoundsHalfAwayFromZero) {
    IDispatch* cell = Cell(1, 1, 2);
    // Captured by reference, so each case changes what the one answer delivers.
    double value = 0;
    answer_ = [&](WORD, WORD, BYTE* record, WORD) -> WORD {
        std::memcpy(record + 50, &value, sizeof value);
        return 0;
    };
    struct Case {
        double value;
        SHORT round;
        LONG expected;
    } cases[] = {{2.5, 0, 2}, {2.5, 1, 3}, {-2.5, 0, -2}, {-2.5, 1, -3}, {1e300, 1, 2147483647}};
    for (const Case& c : cases) {
        value = c.value;
        Call call;
        Invoke(cell, "ResultInt", DISPATCH_PROPERTYGET, {I2(32), I2(c.round)}, &call);
        EXPECT_EQ(call.error, 0);
        EXPECT_EQ(call.result.vt, VT_I4);
        EXPECT_EQ(call.result.lVal, c.expected) << c.value << " round " << c.round;
    }
}

// Row names use request 355 and a 47-byte record: section at offset 2, row at 3, count at 5, the
// name from 11, and the row after a rename at 45.
TEST_F(CellMembers, RowNameRecordsAndTheRowFollowingTheRename) {
    IDispatch* cell = Cell(242, 5, 0);
    answer_ = [](WORD, WORD kind, BYTE* record, WORD) -> WORD {
        // Six bytes, so that the terminator goes with the five letters.
        if (kind == kKindRead) std::memcpy(record + 11, "Width", 6);
        else PutRecordWord(record + 45, 9);  // the rename sorted the row elsewhere
        return 0;
    };
    Call get;
    Invoke(cell, "RowName", DISPATCH_PROPERTYGET, {}, &get);
    EXPECT_EQ(get.Text(), "Width");
    ASSERT_EQ(SentOf(355).size(), 1u);
    std::vector<BYTE> expected(47);
    expected[2] = 242;
    PutRecordWord(expected.data() + 3, 5);
    PutRecordDword(expected.data() + 5, 1);
    EXPECT_EQ(SentOf(355)[0].record, expected);

    sent_.clear();
    Call put;
    Invoke(cell, "RowName", DISPATCH_PROPERTYPUT, {text_("Zeta")}, &put);
    EXPECT_EQ(put.error, 0);
    ASSERT_EQ(SentOf(355).size(), 1u);
    const std::vector<BYTE> r = SentOf(355)[0].record;
    RowNameRequest request;
    std::memcpy(&request, r.data(), sizeof request);
    EXPECT_EQ(request.section, 242);
    // The field holds the row the cell was made with, 5. The braces make a copy, since EXPECT_EQ
    // binds its arguments by reference and a row at odd offset 3 is not aligned for that.
    EXPECT_EQ(WORD{request.nameId}, 5);
    EXPECT_EQ(WORD{request.state}, 0x200);
    EXPECT_STREQ(request.name, "Zeta");
    // The object now names the row where the rename put it.
    sent_.clear();
    // The 9 came from offset 45 of the put's answer and now stands at offset 3 of the next
    // request. Had the object kept row 5, later members would act on whichever row was sorted into
    // that place.
    Invoke(cell, "RowName", DISPATCH_PROPERTYGET, {}, &get);
    ASSERT_EQ(SentOf(355).size(), 1u);
    EXPECT_EQ(WordAt(SentOf(355)[0].record, 3), 9);

    // Names fill 31 bytes and the terminator; a longer one is refused whole.
    struct Case {
        size_t length;
        WORD error;
    } lengths[] = {{31, 0}, {32, 1214}, {40, 1214}};
    for (const Case& c : lengths) {
        sent_.clear();
        const std::string name(c.length, 'n');
        Invoke(cell, "RowName", DISPATCH_PROPERTYPUT, {text_(name.c_str())}, &put);
        EXPECT_EQ(put.error, c.error) << c.length;
        // A refused name sends no request at all, so the row cannot end up with a shortened name.
        EXPECT_EQ(SentOf(355).size(), c.error ? 0u : 1u) << c.length;
    }
}

TEST_F(CellMembers, TextRowsOtherThanTheFirstArePreparedOnlyThere) {
    // Row 0 of Char, and any row of other sections, sends the request alone.
    struct Case {
        // The first two cases are row 0 of sections 3 and 4; the other two are row 2 of sections
        // that hold no text rows. All four must send 210 and nothing before it.
        BYTE section;
        WORD row;
    } plain[] = {{3, 0}, {4, 0}, {1, 2}, {242, 2}};
    for (const Case& c : plain) {
        IDispatch* cell = Cell(c.section, c.row, 0);
        Call call;
        Invoke(cell, "Formula", DISPATCH_PROPERTYGET, {}, &call);
        EXPECT_EQ(Codes(), std::vector<WORD>{210}) << int(c.section) << " row " << c.row;
    }
    // Char row 2 first looks for the row's run in the shape's text: without
    // an open document there is none, and nothing is sent.
    IDispatch* cell = Cell(3, 2, 0);
    Call call;
    Invoke(cell, "Formula", DISPATCH_PROPERTYGET, {}, &call);
    // The error comes from the preparation, so it ends the member before the formula request; the
    // empty list of codes shows that the order holds.
    EXPECT_EQ(call.error, 1201);
    EXPECT_TRUE(Codes().empty());
}

// Identity is by reference, section, row and column together: equal values give the same pointer,
// and another column gives another object.
TEST_F(CellMembers, TheSameCellIsTheSameObject) {
    IDispatch* a = Cell(1, 1, 2);
    IDispatch* b = Cell(1, 1, 2);
    IDispatch* other = Cell(1, 1, 3);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    // Made once: the new object's session holds its shape.
    IDispatch* c = nullptr;
    // Made without the Cell helper, so the pointer is added to made_ by hand. It names shape 13
    // rather than the default 12, which makes the shape id in the select record distinguishable.
    ASSERT_EQ(MakeCellDispatch(ShapeRef(kShape + 1), 1, 1, 2, &c), 0);
    made_.push_back(c);
    ASSERT_EQ(SentOf(735).size(), 1u);
    const std::vector<BYTE> select = SentOf(735)[0].record;
    EXPECT_EQ(WordAt(select, 16), kShape + 1);
    EXPECT_EQ(WordAt(select, 18), 1);  // clear, then select the shape
    EXPECT_EQ(WordAt(select, 20), 2);
}

// A member that does not fit the reference's kind is no error: the call succeeds with a
// VT_DISPATCH result and no Shape is made. The list of made shapes is global, hence the clearing
// for each case.
TEST_F(CellMembers, ShapeOfAShapeCellAndNothingOfAStyleCell) {
    struct Case {
        WORD kind;
        const char* member;
        bool made;
    } cases[] = {{3, "Shape", true}, {3, "Style", false}, {1, "Shape", false}};
    for (const Case& c : cases) {
        g_shapesMade.clear();
        IDispatch* cell = Cell(1, 1, 2, ShapeRef(5, 0, c.kind));
        Call call;
        Invoke(cell, c.member, DISPATCH_PROPERTYGET, {}, &call);
        EXPECT_EQ(call.error, 0) << c.member;
        EXPECT_EQ(call.result.vt, VT_DISPATCH);
        EXPECT_EQ(g_shapesMade.size(), c.made ? 1u : 0u) << c.member;
    }
}

// Three errors are kept apart: 1203 for a source cell that cannot glue, 1204 for a target that is
// null, on another page or of the wrong object type, and 1205 for two cells that do not go
// together. Each is found before a request is sent.
TEST_F(CellMembers, GlueRefusesWhatCannotGlue) {
    IDispatch* begin = Cell(1, 4, 0);         // BeginX
    IDispatch* pin = Cell(1, 1, 0);           // PinX: no glue from here
    IDispatch* weight = Cell(1, 2, 0, ShapeRef(20));  // LineWeight of another shape
    IDispatch* right = Cell(1, 14, 2, ShapeRef(21));  // AlignRight of another shape
    IDispatch* elsewhere = Cell(1, 14, 2, ShapeRef(21, kPage + 1));
    struct Case {
        IDispatch* source;
        IDispatch* target;
        WORD error;
    } cases[] = {
        {begin, nullptr, 1204},   {begin, elsewhere, 1204}, {pin, right, 1203},
        {begin, weight, 1205},    {Cell(1, 14, 3), right, 1205},  // AlignTop to a box side: a guide only
    };
    for (const Case& c : cases) {
        sent_.clear();
        Call call;
        Invoke(c.source, "GlueTo", DISPATCH_METHOD, {Object(c.target)}, &call);
        EXPECT_EQ(call.error, c.error);
        EXPECT_TRUE(sent_.empty());
    }
    Call call;
    Invoke(begin, "GlueToPos", DISPATCH_METHOD, {Object(right), R8(0.5), R8(0.5)}, &call);
    EXPECT_EQ(call.error, 1204) << "a Cell is no Shape";
}

// ---- The glue records, built from what the sheets hold ----

TEST(CellGlueRecords, BoxPartsGlueAtTheirFractions) {
    // fy runs upward: cell 3 of row 14, the top, gives 1 and cell 5 gives 0. Sides glue at the
    // middle of the other axis, so the left side is (0, 0.5).
    struct Case {
        CellRef target;
        double fx, fy;
    } cases[] = {
        {{21, 4, 1, 0}, 0, 0},    {{21, 4, 1, 3}, 1, 0},      {{21, 14, 1, 0}, 0, 0.5},
        {{21, 14, 1, 1}, 0.5, 0.5}, {{21, 14, 1, 2}, 1, 0.5}, {{21, 14, 1, 3}, 0.5, 1},
        {{21, 14, 1, 4}, 0.5, 0.5}, {{21, 14, 1, 5}, 0.5, 0},
    };
    for (const Case& c : cases) {
        GlueSource source;
        source.cell = {12, 4, 1, 0};
        // The point's own position, 1 and 2, must not show up in the expected bytes: glue to a box
        // is stored as fractions of the target, unlike glue to a guide.
        source.x = 1;
        source.y = 2;
        GlueTarget glue;
        ASSERT_EQ(BuildGlueTarget(source, CellGluePart(c.target), c.target, 0, 0, &glue), 0);
        BYTE record[126];
        BuildEndpointGlueRequest(12, true, glue, record);
        std::vector<BYTE> expected(126);
        PutRecordWord(expected.data() + 2, 12);
        PutRecordWord(expected.data() + 4, 2);  // the begin point
        // The glue target is written twice. Each copy has an x part and a y part of 28 bytes, so
        // the second starts at 14 + 56 = 70 and the record ends at 70 + 56 = 126.
        for (size_t at : {size_t{14}, size_t{70}}) {
            for (int axis = 0; axis < 2; ++axis) {
                BYTE* half = expected.data() + at + 28 * axis;
                PutRecordWord(half + 8, 2);  // a box position
                PutRecordWord(half + 10, 21);
                // Row 0xFFFF with section and cell 255 means the whole shape, so the cell named as
                // target survives only as the fraction at offset 16.
                PutRecordWord(half + 12, 0xFFFF);
                half[14] = half[15] = 255;
                const double f = axis ? c.fy : c.fx;
                std::memcpy(half + 16, &f, sizeof f);
            }
        }
        // Compared before the size is written: the builder leaves the first word zero, and the
        // soundness check needs it filled.
        EXPECT_EQ(std::vector<BYTE>(record, record + 126), expected) << c.target.row << "/" << int(c.target.cell);
        PutRecordWord(record, 126);  // as the road fills it
        EXPECT_TRUE(IsOneDMoveSizeRecordSound(record, sizeof record));
    }
}

// One source and one glue target are reused from block to block, so each block relies on fields
// set earlier, and reordering them changes what is tested.
TEST(CellGlueRecords, PointsPinsAndGuides) {
    GlueSource source;
    source.cell = {12, 3, 9, 0};  // a control handle
    source.mode = kGlueModeControl;
    GlueTarget glue;
    // A geometry vertex and a connection point: their X and Y cells.
    for (const CellRef target : {CellRef{21, 2, 10, 0}, CellRef{21, 1, 7, 0}}) {
        ASSERT_EQ(BuildGlueTarget(source, CellGluePart(target), target, 0, 0, &glue), 0);
        // Section 7 gives kind 8 and section 10 gives kind 4. Although the target names just its X
        // cell, the y part is filled too, with cell 1 of the same row.
        EXPECT_EQ(WORD{glue.part[0].kind}, target.section == 7 ? 8 : 4);
        EXPECT_EQ(glue.part[0].cell, 0);
        EXPECT_EQ(glue.part[1].cell, 1);
        EXPECT_EQ(WORD{glue.part[1].row}, target.row);
    }
    const CellRef pin{21, 1, 1, 1};
    ASSERT_EQ(BuildGlueTarget(source, CellGluePart(pin), pin, 0, 0, &glue), 0);
    EXPECT_EQ(WORD{glue.part[0].kind}, 0x10);
    EXPECT_EQ(glue.part[0].cell, 1);
    BYTE control[68];
    BuildControlGlueRequest(12, 3, ControlRow{1, 2, 1, 5}, glue, control);
    ControlHandleParams p;
    std::memcpy(&p, control, sizeof p);
    EXPECT_EQ(WORD{p.sheet}, 12);
    EXPECT_EQ(WORD{p.row}, 3);
    EXPECT_EQ(p.xCon, 1);
    EXPECT_EQ(p.yCon, 2);
    EXPECT_EQ(p.canGlue, 1);
    EXPECT_EQ(p.type, 5);             // the row keeps its type
    EXPECT_EQ(WORD{p.prompt}, kNoPrompt);   // and its prompt
    // The glue target has to arrive in the control record byte for byte.
    EXPECT_EQ(std::memcmp(&p.snap, &glue, sizeof glue), 0);

    // A guide that allows only x: AlignLeft glues in x with code 1, AlignTop not at all.
    const CellRef guide{30, 7, 1, 0};
    source.mode = kGlueModeAlign;
    source.guideFlags = 0x04;
    source.cell = {12, 14, 1, 0};
    source.x = 3;
    source.y = 4;
    ASSERT_EQ(BuildGlueTarget(source, CellGluePart(guide), guide, 0, 0, &glue), 0);
    EXPECT_EQ(WORD{glue.part[0].kind}, 1);
    EXPECT_EQ(DWORD{glue.part[0].extra}, 1u);
    EXPECT_EQ(WORD{glue.part[0].sheet}, 30);
    // Glue to a guide keeps the source's position on that axis, here x = 3. The y part has kind 0,
    // meaning no glue, since the guide does not allow that axis.
    EXPECT_DOUBLE_EQ(double{glue.part[0].coordinate}, 3);
    EXPECT_EQ(WORD{glue.part[1].kind}, 0);
    // Cell 3 is AlignTop, which needs y; with this guide nothing is left to glue, so the build
    // fails with 1205 instead of giving an empty target.
    source.cell.cell = 3;
    EXPECT_EQ(BuildGlueTarget(source, CellGluePart(guide), guide, 0, 0, &glue), 1205);
    // Glue the point has to a guide in y stays when it glues in x now.
    GlueList kept{};
    kept.count = 1;
    // An existing glue in y to another guide, sheet 31. After the build the x part should name
    // guide 30 and the y part this one, where the same build without it left y unglued.
    kept.records[0] = {kGlueBottom, kGlueToGuideY, {31, 7, 1, 1}, 0};
    source.cell.cell = 0;
    // Held by pointer, so the list has to outlive every later build from this source.
    source.kept = &kept;
    ASSERT_EQ(BuildGlueTarget(source, CellGluePart(guide), guide, 0, 0, &glue), 0);
    EXPECT_EQ(WORD{glue.part[1].kind}, 1);
    EXPECT_EQ(WORD{glue.part[1].sheet}, 31);
    EXPECT_EQ(DWORD{glue.part[1].extra}, kGlueBottom);
    BYTE align[78];
    BuildAlignGlueRequest(12, glue, align);
    PutRecordWord(align, 78);
    EXPECT_TRUE(IsBoxMoveSizeRecordSound(align, sizeof align));
    EXPECT_EQ(RecordWord(align + 4), 4);  // the pin
    // A whole-shape position carries the caller's fractions.
    ASSERT_EQ(BuildGlueTarget(source, kGluePartPosition, {21, 0xFFFF, 255, 255}, 0.25, 0.75, &glue), 0);
    EXPECT_EQ(WORD{glue.part[0].kind}, 2);
    EXPECT_DOUBLE_EQ(double{glue.part[0].reference}, 0.25);
    EXPECT_DOUBLE_EQ(double{glue.part[1].reference}, 0.75);
    // Row 2 of section 1 is the LineWeight cell of the GlueTo test; having no glue part is what
    // makes it an unsuitable target there.
    EXPECT_EQ(CellGluePart({21, 2, 1, 0}), kGluePartNone);
}

}  // namespace
