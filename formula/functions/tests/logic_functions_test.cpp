#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "formula/functions/logic_functions.h"
#include "formula/functions/tests/function_call_fixture.h"
#include "formula/values/value_context.h"

using namespace formula_test;

namespace {

// Six consecutive ids follow the order of kRelations, so an offset picks the relation: kFlt + 2 is
// the tolerant "=", kElt + 4 the exact ">". The loops rely on this order.
constexpr WORD kFlt = 16407, kElt = 16451;  // the first of each family of six
constexpr WORD kAnd = 16413, kOr = 16414, kNot = 16415, kBitAnd = 16416, kBitOr = 16417, kBitXor = 16418,
               kBitNot = 16419, kIf = 16406, kIsError = 16467, kIsErr = 16468, kIsErrNa = 16469,
               kIsErrValue = 16470, kDependsOn = 16506, kUserUI = 16484, kXfTrigger = 16499, kMarker = 16434,
               kUMarker = 16438;
constexpr const char* kRelations[6] = {"<", "<=", "=", ">=", ">", "<>"};

ValueRecord Bool(bool b) {
    ValueRecord r;
    InitValue(&r);
    SetBooleanValue(&r, b);
    return r;
}
// Reference values as the tokens carry them.
ValueRecord OwnCell(WORD row, BYTE section, BYTE cell) {
    // The row goes in low byte first, then section and cell: row 1, section 1, cell 2 gives the
    // bytes 1, 0, 1, 2, 0.
    ValueRecord r;
    InitValue(&r);
    r.tag = 114;
    BYTE raw[5] = {static_cast<BYTE>(row), static_cast<BYTE>(row >> 8), section, cell, 0};
    std::memcpy(r.raw, raw, sizeof raw);
    return r;
}
ValueRecord SheetCell(WORD sheet, WORD row, BYTE section, BYTE cell) {
    ValueRecord r;
    InitValue(&r);
    r.tag = 112;
    // Same layout as an own cell with the sheet in front: sheet 9, row 1, section 1, cell 0 gives
    // 9, 0, 1, 0, 1, 0, 0.
    BYTE raw[7] = {static_cast<BYTE>(sheet), static_cast<BYTE>(sheet >> 8), static_cast<BYTE>(row),
                   static_cast<BYTE>(row >> 8), section, cell, 0};
    std::memcpy(r.raw, raw, sizeof raw);
    return r;
}
ValueRecord OwnName(WORD id) {
    ValueRecord r;
    InitValue(&r);
    r.tag = 117;
    std::memcpy(r.raw, &id, 2);
    return r;
}
ValueRecord SheetName(WORD id, WORD sheet) {
    ValueRecord r;
    InitValue(&r);
    r.tag = 116;
    std::memcpy(r.raw, &id, 2);
    // Here the sheet follows the id, the reverse of SheetCell, where the sheet comes first. The
    // parameters are in the same order as the bytes.
    std::memcpy(r.raw + 2, &sheet, 2);
    return r;
}

// The cells of the fake sheets, by (sheet, section, row, cell).
using Key = std::tuple<WORD, BYTE, WORD, BYTE>;
// The map owns its records. They outlive a single call and must go through FreeValue before the
// map is cleared, which TearDown does.
std::map<Key, ValueRecord> g_cells;

BYTE ReadFakeCell(BlockRef*, const CellRef& c, bool, ValueRecord* out, WORD* supplier) {
    auto it = g_cells.find(Key{c.sheet, c.section, c.row, c.cell});
    // A cell that was not put in the map reads as a reference error, so a test gets one by naming
    // a sheet it never filled, such as 9.
    if (it == g_cells.end()) return kErrorRef;
    *supplier = c.sheet;
    CopyValue(out, &it->second);
    return 0;
}
const CellReadServices kCells = {ReadFakeCell};

// Sheet 50 plays the master's sheet and becomes the instance's; other numbers pass unchanged. With
// instance 3, 50 gives 3 and 5 stays 5.
WORD MapMasterSheet(void*, WORD instanceSheet, WORD masterSheet) {
    return masterSheet == 50 ? instanceSheet : masterSheet;
}
const ValueSheetServices kSheets = {MapMasterSheet};

class LogicTest : public FunctionTest {
protected:
    void SetUp() override {
        // The base comes first because it starts the interpreter and installs the routines under
        // test.
        FunctionTest::SetUp();
        RegisterCellReadServices(&kCells);
        g_cells.clear();
    }
    void TearDown() override {
        // Free the records while the map still holds them, then drop both services so that no
        // later test reads through these tables. The base is torn down last, since freeing values
        // may still need what it set up.
        for (auto& c : g_cells) FreeValue(&c.second);
        g_cells.clear();
        RegisterCellReadServices(nullptr);
        RegisterValueSheetServices(nullptr);
        FunctionTest::TearDown();
    }
    // Evaluation on sheet 3 of a document store (the fixture's root stands in).
    void PushSheet(DWORD source = kSourceSheet) {
        // The context is passed by address and its source is filled in after the push, so it is a
        // fixture member that outlives this call.
        PushValueContext(&context_, nullptr, root, 3, nullptr);
        context_.inheritanceSource = source;
        pushed_ = true;
    }
    void PopSheet() {
        // The flag makes a second call, or one without a push, do nothing. TearDown does not pop,
        // so a test that pushes has to call this itself.
        if (pushed_) PopValueContext();
        pushed_ = false;
    }
    // "TFF..." for the six relations of a family on a and b.
    static std::string Family(WORD first, double a, double b) {
        std::string s;
        for (WORD i = 0; i < 6; ++i) {
            ValueRecord r = Invoke(static_cast<WORD>(first + i), {Num(a), Num(b)});
            // A result that is no boolean becomes '?', so an unexpected error shows up as a
            // mismatch in its own position instead of passing for false.
            s += r.tag == kTagBoolean ? (r.byte ? 'T' : 'F') : '?';
            FreeValue(&r);
        }
        return s;
    }
    ValueContext context_{};
    bool pushed_ = false;
};

TEST_F(LogicTest, TolerantComparisonsTreatNumbersWithinTwoToTheMinusThirtyAsEqual) {
    // 2^-30 is about 9.3e-10, so the 5e-10 gap in the first rows lies inside it. 1 + 2^-30 is
    // exact in a double, which lets the table test the boundary itself.
    const double kTiny = std::ldexp(1.0, -30);
    struct {
        double a, b;
        const char* tolerant;  // < <= = >= > <>
        const char* exact;
    } cases[] = {
        {1, 1.0000000005, "FTTTFF", "TTFFFT"},
        {1.0000000005, 1, "FTTTFF", "FFFTTT"},
        {1, 1 + kTiny, "FTTTFF", "TTFFFT"},        // the tolerance itself is near
        {1, 1 + 2 * kTiny, "TTFFFT", "TTFFFT"},    // twice it is not
        {1, 2, "TTFFFT", "TTFFFT"},
        {2, 1, "FFFTTT", "FFFTTT"},
        {-3, -3, "FTTTFF", "FTTTFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Family(kFlt, c.a, c.b), c.tolerant) << c.a << " vs " << c.b;
        EXPECT_EQ(Family(kElt, c.a, c.b), c.exact) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(kComparisonTolerance, kTiny);
}

TEST_F(LogicTest, MeasuresCompareInTheInternalUnit) {
    // 2.54 cm is 1 in; 180 degrees is pi radians (the program's pi).
    EXPECT_EQ(Call(kFlt + 2, {Num(1.0, 69), Num(1.0, 65)}), "TRUE");
    // A record holds its number in the internal unit and the tag names the unit shown. 2.54 cm is
    // therefore stored as 1 with tag 69, and 2 cm as about 0.787.
    EXPECT_EQ(Call(kElt + 2, {Num(2.54 / 2.54, 69), Num(1.0, 65)}), "TRUE");
    EXPECT_EQ(Call(kFlt + 2, {Num(3.1415926535898, 81), Num(3.1415926535898, 83)}), "TRUE");
    EXPECT_EQ(Call(kFlt, {Num(2 / 2.54, 69), Num(1, 65)}), "TRUE");  // 2 cm < 1 in
}

TEST_F(LogicTest, AnOperandWithoutANumberMakesTheComparisonValueError) {
    int before = LiveRefs();
    for (WORD first : {kFlt, kElt}) {
        for (WORD i = 0; i < 6; ++i) {
            WORD id = static_cast<WORD>(first + i);
            FunctionRecord record;
            GetFunctionRecord(id, &record);
            // The result letter must be V: Invoke then passes on the value the routine returns,
            // error included. With letter A it would turn the result into TRUE or FALSE.
            EXPECT_EQ(record.letters[0], 'V') << id;
            EXPECT_EQ(Call(id, {Str("abc"), Num(1)}), "error 47") << kRelations[i];
            EXPECT_EQ(Call(id, {Num(1), Str("abc")}), "error 47") << kRelations[i];
            EXPECT_EQ(Call(id, {Pt(1, 2), Num(1)}), "error 47") << kRelations[i];
        }
    }
    // Texts that are numbers, omitted arguments and booleans do compare.
    EXPECT_EQ(Call(kFlt + 2, {Str("3"), Num(3)}), "TRUE");
    // The text is read together with its unit: 1 in is greater than 2 cm, stored as about 0.787.
    EXPECT_EQ(Call(kElt + 4, {Str("1 in"), Num(2 / 2.54, 69)}), "TRUE");
    EXPECT_EQ(Call(kFlt + 2, {Omitted(), Num(0)}), "TRUE");
    EXPECT_EQ(Call(kFlt + 2, {Bool(true), Num(1)}), "TRUE");
    EXPECT_EQ(LiveRefs(), before);
}

TEST_F(LogicTest, ComparisonsThroughTheInterpreter) {
    // The signs use the tolerant family and the _XX_ words the exact one, so the same pair is
    // equal under = and unequal under _EQ_. In the last row the comparison's error becomes the
    // result of IF; it does not count as false and give 2.
    struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"1=1.0000000005", "TRUE"},
        {"1<1.0000000005", "FALSE"},
        {"1 _EQ_ 1.0000000005", "FALSE"},
        {"1 _LT_ 1.0000000005", "TRUE"},
        {"3 _GT_ 3", "TRUE"},  // _GT_ calls _EGE
        {"3 _GE_ 3", "FALSE"},
        {"2.54 cm=1 in", "TRUE"},
        {"\"abc\"<1", "error 47"},
        {"1<>\"abc\"", "error 47"},
        {"\"3\"=3", "TRUE"},
        {"IF(\"abc\"=1, 1, 2)", "error 47"},
    };
    for (const auto& c : cases) EXPECT_EQ(Evaluated(c.text), c.want) << c.text;
}

TEST_F(LogicTest, LogicalAndBitFunctions) {
    // Any non-zero number counts as true, 0.5 included, so arguments are not cut to integers
    // first. Without arguments AND gives TRUE and OR gives FALSE. The bit functions keep 16 bits:
    // 65537 is 0x10001, which leaves 1, and 1 AND 3 is 1.
    struct {
        const char* what;
        WORD id;
        // Invoke frees the records it is handed, so a row serves for one call.
        std::vector<ValueRecord> args;
        const char* want;
    } cases[] = {
        {"AND(TRUE, TRUE, 0)", kAnd, {Bool(true), Bool(true), Num(0)}, "FALSE"},
        {"AND(TRUE, 2)", kAnd, {Bool(true), Num(2)}, "TRUE"},
        {"AND()", kAnd, {}, "TRUE"},
        {"OR(0, 0, 3)", kOr, {Num(0), Num(0), Num(3)}, "TRUE"},
        {"OR(0, FALSE)", kOr, {Num(0), Bool(false)}, "FALSE"},
        {"OR()", kOr, {}, "FALSE"},
        {"OR(0.5)", kOr, {Num(0.5)}, "TRUE"},
        {"NOT(0)", kNot, {Num(0)}, "TRUE"},
        {"NOT(2)", kNot, {Num(2)}, "FALSE"},
        {"BITXOR(5, 3)", kBitXor, {Num(5), Num(3)}, "u16 6"},
        {"BITAND(12, 10)", kBitAnd, {Num(12), Num(10)}, "u16 8"},
        {"BITOR(12, 10)", kBitOr, {Num(12), Num(10)}, "u16 14"},
        {"BITAND(65537, 3): low 16 bits", kBitAnd, {Num(65537), Num(3)}, "u16 1"},
        {"BITNOT(1)", kBitNot, {Num(1)}, "u16 65534"},
        {"BITNOT(0)", kBitNot, {Num(0)}, "u16 65535"},
    };
    for (auto& c : cases) EXPECT_EQ(Call(c.id, c.args), c.want) << c.what;
}

TEST_F(LogicTest, IfAndUserUIGiveOneBranchAndFreeTheOther) {
    int before = LiveRefs();
    EXPECT_EQ(Call(kIf, {Num(1), Str("yes"), Str("no")}), "text yes");
    EXPECT_EQ(Call(kIf, {Num(0), Str("yes"), Str("no")}), "text no");
    EXPECT_EQ(Call(kIf, {Num(1), Omitted(), Str("no")}), "TRUE");   // an empty branch gives the test
    EXPECT_EQ(Call(kIf, {Num(0), Str("yes"), Omitted()}), "FALSE");
    EXPECT_EQ(Call(kIf, {Num(0), Str("yes"), Num(2, 69)}), "2 (69)");
    // _USERUI takes the third argument for state 1 and the second for 0 or 2. Unlike IF, which
    // falls back on its test value, it answers an omitted choice with an error.
    EXPECT_EQ(Call(kUserUI, {Num(1), Str("default"), Omitted()}), "error 47");
    EXPECT_EQ(Call(kUserUI, {Num(0), Str("default"), Omitted()}), "text default");
    EXPECT_EQ(Call(kUserUI, {Num(1), Str("default"), Str("user")}), "text user");
    EXPECT_EQ(Call(kUserUI, {Num(2), Str("default"), Str("user")}), "text default");
    EXPECT_EQ(Call(kUserUI, {Num(0), Omitted(), Str("user")}), "error 47");
    EXPECT_EQ(Call(kDependsOn, {Str("a"), Str("b"), Num(1)}), "FALSE");
    EXPECT_EQ(Call(kMarker, {Num(7)}), "u16 7");
    // The second argument comes back with its unit, whereas kMarker above gives a plain 16-bit
    // number.
    EXPECT_EQ(Call(kUMarker, {Num(1), Num(2, 69)}), "2 (69)");
    EXPECT_EQ(LiveRefs(), before);
}

TEST_F(LogicTest, ErrorTestsSeeThroughReferences) {
    // Key puts the section before the row, while OwnCell and SheetCell take the row first. These
    // are cells 0 to 3 of sheet 3, the sheet PushSheet evaluates on, so own references find them.
    g_cells[Key{3, 1, 1, 0}] = Err(kErrorNA);
    g_cells[Key{3, 1, 1, 1}] = Str("text");
    g_cells[Key{3, 1, 1, 2}] = Err(kErrorValue);
    g_cells[Key{3, 1, 1, 3}] = Num(4);
    PushSheet();
    struct {
        const char* what;
        // A maker instead of a record, because each of the four calls below frees its argument and
        // needs a fresh one.
        ValueRecord (*make)();
        const char* want;  // ISERROR, ISERR, ISERRNA, ISERRVALUE
    } cases[] = {
        {"a number", [] { return Num(1); }, "FFFF"},
        {"#N/A", [] { return Err(kErrorNA); }, "TFTF"},
        {"#VALUE!", [] { return Err(kErrorValue); }, "TTFT"},
        {"#DIV/0!", [] { return Err(kErrorDiv0); }, "TTFF"},
        {"a text", [] { return Str("abc"); }, "FFFF"},
        {"a cell holding #N/A", [] { return OwnCell(1, 1, 0); }, "TFTF"},
        {"a cell holding a text", [] { return OwnCell(1, 1, 1); }, "FFFF"},
        {"a cell holding #VALUE!", [] { return SheetCell(3, 1, 1, 2); }, "TTFT"},
        {"a cell holding a number", [] { return OwnCell(1, 1, 3); }, "FFFF"},
        {"a cell no sheet supplies", [] { return SheetCell(9, 1, 1, 0); }, "TTFF"},  // #REF!
    };
    // Counted after the cells are filled, since the text in the map stays alive until TearDown.
    int before = LiveRefs();
    for (const auto& c : cases) {
        std::string got;
        for (WORD id : {kIsError, kIsErr, kIsErrNa, kIsErrValue}) {
            ValueRecord r = Invoke(id, {c.make()});
            got += r.tag == kTagBoolean ? (r.byte ? 'T' : 'F') : '?';
            FreeValue(&r);
        }
        EXPECT_EQ(got, c.want) << c.what;
    }
    EXPECT_EQ(LiveRefs(), before);
    PopSheet();
}

TEST_F(LogicTest, XfTriggerTellsWhoseCellAReferenceNames) {
    constexpr WORD kWidth = 0x6002, kPinX = 0x6000;
    // Without an evaluation that has a store: 0.
    EXPECT_EQ(Call(kXfTrigger, {OwnName(kWidth)}), "u16 0");
    PushSheet();
    EXPECT_EQ(Call(kXfTrigger, {OwnName(kWidth)}), "u16 1");
    // No cells are filled in this test, so the answer comes from the reference itself and not from
    // a cell's content.
    EXPECT_EQ(Call(kXfTrigger, {OwnCell(1, 1, 2)}), "u16 1");
    EXPECT_EQ(Call(kXfTrigger, {SheetName(kPinX, 5)}), "u16 2");
    EXPECT_EQ(Call(kXfTrigger, {SheetName(kPinX, 3)}), "u16 1");
    // Without a master source, sheet 50 is simply another sheet; the same reference gives 1 below.
    EXPECT_EQ(Call(kXfTrigger, {SheetCell(50, 1, 1, 0)}), "u16 2");
    EXPECT_EQ(Call(kXfTrigger, {Num(1)}), "u16 0");
    // Text that spells a cell name is still text, not a reference.
    EXPECT_EQ(Call(kXfTrigger, {Str("PinX")}), "u16 0");
    PopSheet();
    // A formula from the master names the master's sheets: they are mapped
    // to the instance's before the comparison.
    RegisterValueSheetServices(&kSheets);
    // Now 50 is mapped to 3, the sheet being evaluated, and counts as its own. Sheet 5 maps to
    // itself and stays foreign.
    PushSheet(kSourceMaster);
    EXPECT_EQ(Call(kXfTrigger, {SheetCell(50, 1, 1, 0)}), "u16 1");
    EXPECT_EQ(Call(kXfTrigger, {SheetName(kPinX, 50)}), "u16 1");
    EXPECT_EQ(Call(kXfTrigger, {SheetName(kPinX, 5)}), "u16 2");
    EXPECT_EQ(Call(kXfTrigger, {OwnName(kWidth)}), "u16 1");
    PopSheet();
}

}  // namespace
