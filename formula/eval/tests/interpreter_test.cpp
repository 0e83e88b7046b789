/*
 * Runs formulas against a map of fake cells and checks the value, the unit tag and the error each
 * one gives. A formula text is compiled as seen from sheet 3 and evaluated, its cell reads go
 * through a registered callback into the map, and a few function routines are replaced by simple
 * ones. File-wide counters record cell reads and ABS calls, so a test can tell which parts of a
 * formula ran. The registrations and counters are global, so the fixture sets them before each
 * test and withdraws the registrations afterwards. The last tests call the value stack, the
 * reference grammar and the slot conversions directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "formula/compile/cell_reference_names.h"
#include "formula/compile/compiler.h"
#include "formula/compile/tests/engine_fixture.h"
#include "formula/eval/cell_slot_values.h"
#include "formula/eval/interpreter.h"
#include "formula/values/evaluation_source.h"
#include "formula/values/function_table.h"
#include "formula/values/tokens.h"
#include "formula/values/value_coerce.h"

using formula_test::EngineTest;

namespace {

// The cells of the fake sheets, by (sheet, section, row, cell).
using Key = std::tuple<WORD, BYTE, WORD, BYTE>;
// Global because the read callback is a plain function without a fixture pointer. The records put
// here are numbers, one error and one width factor, so the plain copies made on reading involve no
// string text.
std::map<Key, ValueRecord> g_cells;
int g_reads = 0;
int g_touches = 0;
EvaluationSource g_seenSource = kEvalSourceProgram;

// A missing cell returns kErrorRef and leaves the output alone; a stored error, such as
// Scratch.A1, returns 0 with the error as its value. The tests use both ways of getting #REF!.
// Misses count as reads too.
BYTE FakeReadCell(BlockRef*, const CellRef& c, bool, ValueRecord* out, WORD* supplier) {
    ++g_reads;
    auto it = g_cells.find(Key{c.sheet, c.section, c.row, c.cell});
    if (it == g_cells.end()) return kErrorRef;
    *supplier = c.sheet;
    // The caller's record may still hold a value, which must be released before the assignment
    // overwrites it.
    FreeValue(out);
    *out = it->second;
    return 0;
}
const CellReadServices kCells = {FakeReadCell};

// Stand-ins for routines of other families, so that the interpreter's own
// work shows: plain arithmetic, a counting function and ISERROR.
FunctionResult Add(const FunctionCall& c) { return FunctionResult{.number = c.args[0].number + c.args[1].number}; }
FunctionResult Sub(const FunctionCall& c) { return FunctionResult{.number = c.args[0].number - c.args[1].number}; }
// Adds bare numbers and sets no unit. The unit tags checked for SUM therefore come from the
// interpreter, not from this routine.
FunctionResult Sum(const FunctionCall& c) {
    double s = 0;
    for (int i = 0; i < c.count; ++i) s += c.args[i].number;
    return FunctionResult{.number = s};
}
FunctionResult Touch(const FunctionCall& c) {  // ABS: counts its calls
    ++g_touches;
    // Keeps the source in force during the call, which a test can't read once the evaluation has
    // returned.
    g_seenSource = CurrentEvaluationSource();
    return FunctionResult{.number = c.args[0].number};
}
// Looks at the argument's value record, not its converted number, so it works only if the
// interpreter hands an error argument to the routine instead of ending the call with that error.
FunctionResult IsError(const FunctionCall& c) {
    FunctionResult r;
    r.integer = c.args[0].value->tag == kTagError ? 1 : 0;
    return r;
}

constexpr WORD kAdd = 16385, kSub = 16386, kSum = 16392, kAbs = 16399, kIsError = 16467, kShapeMin = 16497;

class InterpreterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartFormulaInterpreter();
        RegisterCellReadServices(&kCells);
        SetFunctionRoutine(kAdd, Add);
        SetFunctionRoutine(kSub, Sub);
        SetFunctionRoutine(kSum, Sum);
        SetFunctionRoutine(kAbs, Touch);
        SetFunctionRoutine(kIsError, IsError);
        g_cells.clear();
        g_reads = g_touches = 0;
        Set(3, 1, 1, 2, 3.0, 65);  // Width of sheet 3: 3 in
        Set(3, 1, 1, 3, 2.0, 65);  // Height
        Set(5, 1, 1, 2, 4.0, 65);
        ValueRecord ref;
        InitValue(&ref);
        SetErrorValue(&ref, kErrorRef);
        g_cells[Key{3, 6, 0, 2}] = ref;  // Scratch.A1 holds #REF!
        // A factor is stored unresolved: 0.5 stands for half the width of the sheet, which is 3 in
        // here, so arithmetic on it sees 1.5.
        ValueRecord factor{};
        factor.tag = kTagWidth;
        factor.number = 0.5;
        g_cells[Key{3, 6, 0, 3}] = factor;  // Scratch.B1 holds 0.5 W
    }
    void TearDown() override {
        for (WORD id : {kAdd, kSub, kSum, kAbs, kIsError}) SetFunctionRoutine(id, nullptr);
        RegisterCellReadServices(nullptr);
        RegisterValueEvaluationServices(nullptr);
        EngineTest::TearDown();
    }
    static void Set(WORD sheet, BYTE section, WORD row, BYTE cell, double n, BYTE unit) {
        ValueRecord v;
        InitValue(&v);
        SetNumberValue(&v, n, unit);
        g_cells[Key{sheet, section, row, cell}] = v;
    }
    // Evaluates text on sheet 3; the result is left in value.
    ErrorCode Eval(const char* text) {
        BYTE f[kMaxFormulaLength];
        WORD at, at2;
        ErrorCode e = CompileFormula(text, f, sizeof f, root, 3, &at, &at2);
        // EXPECT and not ASSERT: ASSERT returns without a value, which a function returning
        // ErrorCode can't do.
        EXPECT_EQ(e, 0) << text;
        // Drops the previous result, so a test must finish with value, including its string text,
        // before it calls Eval again.
        FreeValue(&value);
        return EvaluateFormula(f, kSourceSheet, nullptr, root, 3, &value, nullptr);
    }
    double Number() const { return value.number; }
    ValueRecord value{.tag = kTagEmpty};
};

TEST_F(InterpreterTest, ValuesOfConstantsReferencesAndCalls) {
    ASSERT_EQ(Eval("1+2"), 0);
    EXPECT_EQ(value.tag, 32);
    EXPECT_EQ(Number(), 3);
    ASSERT_EQ(Eval("Width"), 0);
    EXPECT_EQ(value.tag, 65);
    EXPECT_EQ(Number(), 3);
    ASSERT_EQ(Eval("Sheet.5!Width"), 0);
    EXPECT_EQ(Number(), 4);
    ASSERT_EQ(Eval("\"text\""), 0);
    EXPECT_STREQ(ValueStringText(&value), "text");
    ASSERT_EQ(Eval("\"a\"\"b\""), 0);
    EXPECT_STREQ(ValueStringText(&value), "a\"b");
    // A cell no sheet supplies is #REF!, and the evaluation succeeds.
    ASSERT_EQ(Eval("Sheet.9!Width"), 0);
    EXPECT_EQ(value.tag, kTagError);
    EXPECT_EQ(value.byte, kErrorRef);
    // The error is consumed with its arguments.
    ASSERT_EQ(Eval("2-ISERROR(1+Scratch.A1)"), 0);
    // 1+Scratch.A1 is #REF!, ISERROR turns that into 1, and 2-1 leaves 1. Had the error spread
    // past ISERROR, the result would be an error too.
    EXPECT_EQ(Number(), 1);
    // A function without a routine and one the table marks as not built.
    ASSERT_EQ(Eval("SQRT(4)"), 0);
    EXPECT_EQ(value.byte, kErrorName);
    ASSERT_EQ(Eval("_SHAPEMIN(4)"), 0);
    EXPECT_EQ(value.byte, kErrorNA);
}

TEST_F(InterpreterTest, WidthFactorsAndResultUnits) {
    // Alone, the factor stays a factor; only arithmetic resolves it, as in the next case, where 2
    // times the width of 3 in gives 6.
    ASSERT_EQ(Eval("2 W"), 0);
    EXPECT_EQ(value.tag, kTagWidth);
    EXPECT_EQ(Number(), 2);
    ASSERT_EQ(Eval("2 W+0"), 0);
    EXPECT_EQ(value.tag, 65);
    EXPECT_EQ(Number(), 6);
    ASSERT_EQ(Eval("Scratch.B1+0"), 0);  // a cell holding 0.5 W
    EXPECT_EQ(Number(), 1.5);
    ASSERT_EQ(Eval("SUM(1 in,2 cm)"), 0);
    EXPECT_EQ(value.tag, 65);
    // Putting 0[IN,DU] in place of 1 in changes the tag of the sum from 65 to 69, although the
    // second argument is the same.
    ASSERT_EQ(Eval("SUM(0[IN,DU],2 cm)"), 0);
    EXPECT_EQ(value.tag, 69);
}

TEST_F(InterpreterTest, ShortCircuitSkipsWhatItDoesNotNeed) {
    struct Case {
        const char* text;
        double result;  // NaN: an error
        // ABS calls expected. OR(0,ABS(0),ABS(3)) needs 2, as ABS(0) doesn't settle it and ABS(3)
        // does. An error as the condition of IF runs neither branch, and an empty condition counts
        // as false.
        int touches;
    } cases[] = {
        {"IF(0,ABS(1),ABS(2))", 2, 1},   {"IF(1,ABS(1),ABS(2))", 1, 1}, {"IF(Scratch.A1,ABS(1),ABS(2))", NAN, 0},
        {"AND(FALSE,ABS(1))", 0, 0},     {"AND(1,ABS(1))", 1, 1},       {"OR(TRUE,ABS(1),ABS(2))", 1, 0},
        {"OR(0,ABS(0),ABS(3))", 1, 2},   {"IF(,ABS(1),)", 0, 0},
    };
    for (const Case& c : cases) {
        g_touches = 0;
        ASSERT_EQ(Eval(c.text), 0) << c.text;
        EXPECT_EQ(g_touches, c.touches) << c.text;
        // NaN equals nothing, itself included, so it serves as a marker for an expected error and
        // is never compared.
        if (std::isnan(c.result)) {
            EXPECT_EQ(value.tag, kTagError) << c.text;
        } else if (value.tag == kTagBoolean) {
            EXPECT_EQ(value.byte, c.result) << c.text;
        } else {
            EXPECT_EQ(Number(), c.result) << c.text;
        }
    }
    // A reference that AND does not need is never read.
    g_reads = 0;
    // Sheet 9 has no cells, so reading it would show twice: in the read count and as a possible
    // #REF! in the result.
    ASSERT_EQ(Eval("AND(FALSE,Sheet.9!Width)"), 0);
    EXPECT_EQ(g_reads, 0);
    EXPECT_EQ(value.tag, kTagBoolean);
    EXPECT_EQ(value.byte, 0);
}

// With two bad operands, the error shown is that of the last one: Scratch.A1+"x" gives #VALUE! and
// "x"+Scratch.A1 gives #REF!. Width-Sheet.5!Width is 3-4 = -1, which shows that converting in
// reverse doesn't swap the operands.
TEST_F(InterpreterTest, ArithmeticOperatorsConvertTheLastArgumentFirst) {
    // tag 0: the result is the error of that kind.
    struct Case {
        const char* text;
        BYTE tag;
        double number;
        BYTE error;
    } cases[] = {
        {"Width+1", 65, 4, 0},
        {"1+Width", 65, 4, 0},
        {"Width-Sheet.5!Width", 65, -1, 0},
        {"\"5\"-Width", 65, 2, 0},
        {"Scratch.A1+\"x\"", 0, 0, kErrorValue},
        {"\"x\"+Scratch.A1", 0, 0, kErrorRef},
        {"\"3\"-Sheet.9!Width", 0, 0, kErrorRef},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Eval(c.text), 0) << c.text;
        if (c.tag) {
            EXPECT_EQ(value.tag, c.tag) << c.text;
            EXPECT_EQ(Number(), c.number) << c.text;
        } else {
            EXPECT_EQ(value.tag, kTagError) << c.text;
            EXPECT_EQ(value.byte, c.error) << c.text;
        }
    }
}

TEST_F(InterpreterTest, StringArgumentsAreFormulasWithNoMoreStanding) {
    ASSERT_EQ(Eval("\"3\"+1"), 0);
    EXPECT_EQ(Number(), 4);
    ASSERT_EQ(Eval("\"x\"+1"), 0);
    EXPECT_EQ(value.byte, kErrorValue);
    // The nested evaluation of a string runs with the caller's source.
    {
        EvaluationSourceScope scope(kEvalSourceRecalc);
        // Reset to another source first, so that a value left by an earlier call can't satisfy the
        // check below.
        g_seenSource = kEvalSourceProgram;
        ASSERT_EQ(Eval("\"ABS(1)\"+1"), 0);
        EXPECT_EQ(Number(), 2);
        EXPECT_EQ(g_seenSource, kEvalSourceRecalc);
    }
    EXPECT_EQ(CurrentEvaluationSource(), kEvalSourceProgram);
    {
        EvaluationSourceScope scope(kEvalSourceUserEvent);
        ASSERT_EQ(Eval("ABS(1)"), 0);
        EXPECT_EQ(g_seenSource, kEvalSourceUserEvent);
    }
}

TEST_F(InterpreterTest, StackAndStatusHelpers) {
    ValueStack* s;
    ASSERT_EQ(CreateValueStack(&s), 0);
    EXPECT_EQ(PopValue(s, nullptr), kErrValueStackEmpty);
    ValueRecord v;
    InitValue(&v);
    SetStringValue(&v, "x", 1);
    ASSERT_EQ(PushValue(s, &v), 0);
    // Pushing moves the value onto the stack and leaves the caller's record empty and ready for
    // reuse.
    EXPECT_EQ(v.tag, kTagEmpty);
    EXPECT_EQ(PeekValue(s)->tag, kTagString);
    // An evaluation on a caller's stack leaves what was there.
    BYTE f[16];
    WORD at, at2;
    ASSERT_EQ(CompileFormula("1+2", f, sizeof f, root, 3, &at, &at2), 0);
    ASSERT_EQ(EvaluateFormula(f, kSourceSheet, s, root, 3, &v, nullptr), 0);
    EXPECT_EQ(ValueStackDepth(s), 1);
    FreeValue(&v);
    DeleteValueStack(s);
    // An operator short of values takes what there is and fails the evaluation.
    const std::vector<std::vector<BYTE>> shortOfValues = {{kTokAdd, 254}, {kTokString, 1, 'x', 0, kTokAdd, 254}};
    for (const auto& stream : shortOfValues) {
        ValueRecord r;
        InitValue(&r);
        // Unlike a #REF! result, which comes with return code 0, this is a failed evaluation; the
        // output record is still filled, with #VALUE!.
        EXPECT_EQ(EvaluateFormula(stream.data(), kSourceSheet, nullptr, root, 3, &r, nullptr), kErrValueStackEmpty);
        EXPECT_EQ(r.tag, kTagError);
        EXPECT_EQ(r.byte, kErrorValue);
    }
    const BYTE empty[] = {254};
    BYTE tag = 0;
    EXPECT_EQ(EvaluateFormulaStatus(empty, kSourceSheet, root, 3, &tag), kErrorValue);
    ValueRecord t;
    InitValue(&t);
    // Text that can't be compiled gives an error value with return code 0, so callers must look at
    // the tag.
    EXPECT_EQ(EvaluateText("FOO(", root, 3, &t), 0);
    EXPECT_EQ(t.tag, kTagError);
    NumberRecord n;
    ASSERT_EQ(EvaluateTextToNumber("2+2", root, 3, &n), 0);
    EXPECT_EQ(n.tag, 32);
}

// The reference grammar on its own.
TEST_F(InterpreterTest, ReferenceGrammar) {
    struct Case {
        const char* text;
        ErrorCode result;
        // Ordered sheet, row, section, cell, whereas Key puts the section before the row.
        // SCRATCH.A1 is row 0 of section 6, cell 2; 0xFFFF means the text names no sheet.
        CellRef ref;
        // Characters used up by the reference. Parsing stops at the first one that can't belong to
        // it, so PINX+1 gives 4.
        int consumed;
    } cases[] = {
        {"SHEET.5!WIDTH", 0, {5, 1, 1, 2}, 13},
        {"GEOMETRY1.X1", 0, {0xFFFF, 1, 10, 0}, 12},
        {"SCRATCH.A1", 0, {0xFFFF, 0, 6, 2}, 10},
        {"CONNECTIONS.Y3", 0, {0xFFFF, 2, 7, 1}, 14},
        {"GEOMETRY1.AA1", 0, {0xFFFF, 1, 10, 26}, 13},
        {"SECT6.B2", 0, {0xFFFF, 1, 6, 3}, 8},
        {"PINX+1", 0, {0xFFFF, 1, 1, 0}, 4},
        {"GEOMETRY1.AAA1", kErrBadCellReference, kEmptyCellRef, 0},
        {"SCRATCH.A16385", kErrBadCellReference, kEmptyCellRef, 0},
        {"CHAR", 1, kEmptyCellRef, 0},
        {"NOSUCH.X1", kErrBadSectionIndex, kEmptyCellRef, 0},
        {"ABCDEFGHIJABCDEFGHIJABCDEFGHIJABC!WIDTH", kErrSheetNameTooLong, kEmptyCellRef, 0},
        {"SHEET.X!WIDTH", kErrBadSheetName, kEmptyCellRef, 0},
    };
    for (const Case& c : cases) {
        CellRef r;
        int consumed = -1;
        WORD id;
        EXPECT_EQ(ResolveReferenceText(root, c.text, &r, &consumed, &id), c.result) << c.text;
        // For a failing text only the return code is checked; the other columns are fillers.
        if (c.result) continue;
        EXPECT_EQ(std::memcmp(&r, &c.ref, sizeof r), 0) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    // Writing back.
    char text[kMaxReferenceText + 1];
    ASSERT_EQ(CellRefToText(root, CellRef{5, 1, 1, 2}, 3, false, text, sizeof text), 0);
    EXPECT_STREQ(text, "Sheet.5!Width");
    ASSERT_EQ(CellRefToText(root, CellRef{3, 1, 1, 2}, 3, false, text, sizeof text), 0);
    EXPECT_STREQ(text, "Width");
    // Geometry rows are written as they are counted, from 0, while Scratch rows are written from
    // 1. That is why row 0 gives X0 here and row 4 gives AO5 below, where cell 40 is AO because AA
    // is 26.
    ASSERT_EQ(CellRefToText(root, CellRef{0xFFFF, 0, 10, 0}, 3, false, text, sizeof text), 0);
    EXPECT_STREQ(text, "Geometry1.X0");
    ASSERT_EQ(CellRefToText(root, CellRef{0xFFFF, 4, 6, 40}, 3, false, text, sizeof text), 0);
    EXPECT_STREQ(text, "Scratch.AO5");
    CellRef parsed;
    EXPECT_EQ(ParseCellRef(root, " scratch.b2", 3, &parsed), 0);
    EXPECT_EQ(parsed.row, 1);
    // The whole text must be a reference here: the trailing plus, which ResolveReferenceText would
    // just stop at, makes it fail and empties the result.
    EXPECT_EQ(ParseCellRef(root, "scratch.b2+", 3, &parsed), 1);
    EXPECT_TRUE(IsEmptyCellRef(parsed));
}

TEST_F(InterpreterTest, SlotValues) {
    ValueRecord v;
    InitValue(&v);
    BYTE bits = 0x04;
    ASSERT_EQ(ReadSlotValue(0x0003, &bits, &v), 0);  // bit 2
    EXPECT_EQ(v.tag, kTagUInt16);
    EXPECT_EQ(WORD(v.word), 1);
    // Low byte first, this is 0xFFFE, which is -2 when read as signed.
    BYTE word[2] = {0xFE, 0xFF};
    ASSERT_EQ(ReadSlotValue(0xA200, word, &v), 0);  // signed, default length unit
    EXPECT_EQ(v.tag, 64);
    EXPECT_EQ(double(v.number), -2);
    BYTE odd[8] = {};
    EXPECT_EQ(ReadSlotValue(0x0600, odd, &v), kErrSlotForm);
    // An angle of 7 radians is more than a full turn, so one turn is taken off, leaving about
    // 0.717.
    SetNumberValue(&v, 7.0, 83);
    ASSERT_EQ(ValueFitsSlot(kTypeAngle, &v), 0);
    EXPECT_EQ(v.tag, 83);
    EXPECT_NEAR(double(v.number), 7.0 - 6.2831853071796, 1e-12);
    SetStringValue(&v, "12", 2);
    ASSERT_EQ(ValueFitsSlot(0x0400, &v), 0);
    EXPECT_EQ(v.tag, 32);
    EXPECT_EQ(double(v.number), 12);
    SetStringValue(&v, "abc", 3);
    EXPECT_EQ(ValueFitsSlot(0x0400, &v), kErrorValue);
    FreeValue(&v);
    v.tag = kTagPoint;
    // A point put into a number slot becomes its distance from the origin: 3 and 4 give 5.
    v.point = ValuePoint{64, 3, 64, 4};
    ASSERT_EQ(ValueFitsSlot(0x0400, &v), 0);
    EXPECT_EQ(double(v.number), 5);
    // The conversion rewrote v in place, so the point has to be set again.
    v.tag = kTagPoint;
    v.point = ValuePoint{64, 3, 64, 4};
    ASSERT_EQ(ValueFitsSlot(0xAC80, &v), 0);
    EXPECT_EQ(v.tag, 64);
    // 1.5 times 10000 is 15000, kept as an unsigned 16-bit integer.
    SetNumberValue(&v, 1.5, 32);
    ASSERT_EQ(ValueFitsSlot(kTypeTenThousandths, &v), 0);
    EXPECT_EQ(v.tag, kTagUInt16);
    EXPECT_EQ(WORD(v.word), 15000);
    FreeValue(&v);
}

}  // namespace
