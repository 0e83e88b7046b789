/*
 * Drives value records through creation, copying, conversion, units, coercion and the context
 * stack, checking both the return code and the record left behind. The fixture owns two records
 * and registers a small evaluator in place of the interpreter, so conversions that read text have
 * something to call. Its TearDown frees both records and compares the number of live references
 * with the count taken in SetUp, which makes each fixture test a leak check as well. The service
 * tables and the context stack are global state, so a test that registers or pushes something has
 * to undo it before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "formula/values/value_coerce.h"
#include "formula/values/value_record.h"
#include "value_fixture.h"

namespace {

using formula_test::ValueTest;

// Stands in for the interpreter: a text that is a plain decimal number
// evaluates to that number; anything else does not compile.
BYTE EvaluatePlainNumber(const char* text, ValueRecord* out) {
    char* end = nullptr;
    double d = std::strtod(text, &end);
    // The first test catches text in which strtod finds no number, the second a number with
    // something after it: "3" passes, "3x" stops at the x and is refused.
    if (end == text || *end) return kErrorValue;
    SetNumberValue(out, d, 32);
    return 0;
}
// Gives the engine text evaluation only. Dereference stays null, which is why CoercionLetters gets
// kErrorRef for a reference.
const ValueEvaluationServices kEvaluator = {EvaluatePlainNumber, nullptr};

class Values : public ValueTest {
protected:
    void SetUp() override {
        ValueTest::SetUp();
        RegisterValueEvaluationServices(&kEvaluator);
        // Counted after the base set-up, so that only blocks the test itself creates can make the
        // count differ.
        refs = LiveRefs();
    }
    void TearDown() override {
        // Tests may end with a string still in v or w; both are released before the count is
        // compared, and before the base fixture is torn down.
        FreeValue(&v);
        FreeValue(&w);
        EXPECT_EQ(LiveRefs(), refs);  // every string value freed exactly once
        RegisterValueEvaluationServices(nullptr);
        ValueTest::TearDown();
    }
    // A failing ASSERT_TRUE leaves only this helper, not the calling test, so the test goes on
    // with whatever the record then holds.
    void Str(ValueRecord* r, const char* text) { ASSERT_TRUE(SetStringValue(r, text, static_cast<DWORD>(std::strlen(text)))); }
    // Starts as an empty value because TearDown frees both records even in tests that never use
    // them.
    ValueRecord v{kTagEmpty, {}};
    ValueRecord w{kTagEmpty, {}};
    int refs = 0;
};

TEST_F(Values, ErrorKinds) {
    struct Case { BYTE kind; bool isKind; BYTE normal; };
    // A kind that is no error becomes 74, as 40 and 255 show, while 0, meaning no error, stays 0.
    const Case cases[] = {{0, false, 0}, {32, true, 32}, {39, true, 39}, {40, false, 74}, {47, true, 47},
                          {55, true, 55}, {61, true, 61}, {68, true, 68}, {74, true, 74}, {255, false, 74}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsErrorKind(c.kind), c.isKind) << int(c.kind);
        EXPECT_EQ(NormalizeErrorKind(c.kind), c.normal) << int(c.kind);
    }
    Str(&v, "gone");
    EXPECT_EQ(SetErrorValue(&v, kErrorRef), kErrorRef);  // frees the string first
    EXPECT_EQ(v.tag, kTagError);
    // The unary plus passes a copy: EXPECT_EQ binds its arguments by reference, and the payload
    // follows the one-byte tag directly, so wider fields are not aligned.
    EXPECT_EQ(+v.byte, kErrorRef);
}

TEST_F(Values, CopyGivesStringsABlockOfTheirOwn) {
    Str(&v, "abc");
    ASSERT_TRUE(CopyValue(&w, &v));
    ASSERT_EQ(w.tag, kTagString);
    EXPECT_NE(+w.string, +v.string);
    EXPECT_STREQ(ValueStringText(&w), "abc");
    FreeValue(&v);
    EXPECT_EQ(v.tag, kTagEmpty);
    EXPECT_STREQ(ValueStringText(&w), "abc");
    // Copying over a string frees it; copying a number is the bytes.
    SetNumberValue(&v, 2.5, 69);
    // w still holds "abc" here. If the copy overwrote the record without freeing it, the block
    // would show up in the count in TearDown.
    ASSERT_TRUE(CopyValue(&w, &v));
    EXPECT_EQ(w.tag, 69);
    EXPECT_EQ(+w.number, 2.5);
    // A record copied onto itself stays whole.
    Str(&v, "self");
    // A copy that freed its target before reading the source would lose the text here, since both
    // are the same record.
    ASSERT_TRUE(CopyValue(&v, &v));
    EXPECT_STREQ(ValueStringText(&v), "self");
    // The move empties the source, so the block keeps a single owner; otherwise TearDown would
    // free it through both records.
    MoveValue(&w, &v);
    EXPECT_EQ(v.tag, kTagEmpty);
    EXPECT_STREQ(ValueStringText(&w), "self");
}

TEST_F(Values, ToNumberByTagAndFlag) {
    // keep is the second argument of ValueToNumber, ok its result, and tag and number what the
    // record must hold afterwards.
    struct Case { ValueRecord in; bool keep; bool ok; BYTE tag; double number; };
    auto num = [](BYTE tag, double d) { ValueRecord r{}; r.tag = tag; r.number = d; return r; };
    // Writes the payload as a double word; on a little-endian machine the narrower fields read its
    // low bytes, so 0xFFFF also serves the 16-bit tags.
    auto tagged = [](BYTE tag, DWORD payload) { ValueRecord r{}; r.tag = tag; r.dword = payload; return r; };
    // With keep set, tags 32 and 40 turn into 64, while 33 and 70 stay. The integer rows tell
    // signed from unsigned: 0xFFFF is -1 under tag 99, but 65535 under tag 98 stays positive. A
    // point (225) has no number and turns into an error value (224).
    const Case cases[] = {
        {num(70, 2), false, true, 70, 2}, {num(70, 2), true, true, 70, 2},
        {num(32, 2), true, true, 64, 2}, {num(33, 0.5), true, true, 33, 0.5}, {num(40, 3), true, true, 64, 3},
        {tagged(97, 1), false, true, 32, 1}, {tagged(98, 65535), false, true, 32, 65535},
        {tagged(99, 0xFFFF), false, true, 32, -1}, {tagged(100, 200), false, true, 32, 200},
        {tagged(101, 0xFF), false, true, 32, -1}, {tagged(102, 70000), false, true, 32, 70000},
        {tagged(103, 0xFFFFFFFF), false, true, 32, -1}, {tagged(255, 0), false, true, 32, 0},
        {tagged(229, 0), true, true, 64, 0}, {tagged(225, 0), false, false, 224, 0},
    };
    for (const Case& c : cases) {
        // The conversion works in place, so each case runs on its own copy and the table keeps the
        // input tag for the messages.
        ValueRecord r = c.in;
        EXPECT_EQ(ValueToNumber(&r, c.keep), c.ok) << int(c.in.tag);
        EXPECT_EQ(r.tag, c.tag) << int(c.in.tag);
        // After a failure the payload holds an error kind instead of a number, so there is nothing
        // to compare.
        if (c.ok) {
            EXPECT_EQ(+r.number, +c.number) << int(c.in.tag);
        }
    }
    ValueRecord f{};
    f.tag = kTagFloat;
    // 1.5 is exact in single precision, so the widened number can be compared for equality.
    f.single = 1.5f;
    ASSERT_TRUE(ValueToNumber(&f, false));
    EXPECT_EQ(+f.number, 1.5);
    // Strings are evaluated as formulas; the string block is freed.
    Str(&v, "3");
    ASSERT_TRUE(ValueToNumber(&v, false));
    EXPECT_EQ(v.tag, 32);
    EXPECT_EQ(+v.number, 3.0);
    Str(&v, "3");
    // The evaluator returns tag 32, and keep then turns it into 64, just as for a number that had
    // tag 32 from the start.
    ASSERT_TRUE(ValueToNumber(&v, true));
    EXPECT_EQ(v.tag, 64);
    Str(&v, "three");
    EXPECT_FALSE(ValueToNumber(&v, false));
    EXPECT_EQ(v.tag, kTagError);
    EXPECT_EQ(+v.byte, kErrorValue);
    // An error stays what it is.
    SetErrorValue(&v, kErrorDiv0);
    EXPECT_FALSE(ValueToNumber(&v, false));
    EXPECT_EQ(+v.byte, kErrorDiv0);
    // Without an interpreter a string cannot be read as a number.
    RegisterValueEvaluationServices(nullptr);
    Str(&v, "3");
    EXPECT_FALSE(ValueToNumber(&v, false));
    EXPECT_EQ(+v.byte, kErrorValue);
}

TEST_F(Values, ToAngle) {
    // A plain number is read as degrees: 90 becomes pi/2 with tag 80. A number that is already an
    // angle (81) keeps tag and value, and the 2 with tag 65 below changes its tag only.
    SetNumberValue(&v, 90, 32);
    ASSERT_TRUE(ValueToAngle(&v, false));
    EXPECT_EQ(v.tag, 80);
    EXPECT_NEAR(v.number, 1.5707963267949, 1e-13);
    SetNumberValue(&v, 0.5, 81);
    ASSERT_TRUE(ValueToAngle(&v, false));
    EXPECT_EQ(v.tag, 81);
    EXPECT_EQ(+v.number, 0.5);
    SetNumberValue(&v, 2, 65);
    ASSERT_TRUE(ValueToAngle(&v, true));
    EXPECT_EQ(v.tag, 80);
    EXPECT_EQ(+v.number, 2);
}

TEST_F(Values, ToStringAndCase) {
    Str(&v, "Abc");
    // The last argument selects the case: 1 gives capitals, 2 small letters, and 0 leaves the text
    // alone.
    ASSERT_TRUE(ValueToString(&v, true, 1));
    EXPECT_STREQ(ValueStringText(&v), "ABC");
    ASSERT_TRUE(ValueToString(&v, true, 2));
    EXPECT_STREQ(ValueStringText(&v), "abc");
    SetBooleanValue(&v, true);
    ASSERT_TRUE(ValueToString(&v, true, 0));
    EXPECT_STREQ(ValueStringText(&v), "TRUE");
    w.tag = kTagUInt16;
    w.word = 1234;
    ASSERT_TRUE(ValueToString(&w, true, 0));
    EXPECT_STREQ(ValueStringText(&w), "1234");
    FreeValue(&w);
    ASSERT_TRUE(ValueToString(&w, true, 0));
    EXPECT_STREQ(ValueStringText(&w), "");
    SetNumberValue(&v, 1.5, kUnitInches);  // the context's defaults: 14 places, symbols
    ASSERT_TRUE(ValueToString(&v, true, 0));
    EXPECT_STREQ(ValueStringText(&v), "1.5\"");
    // A point cannot be a string: the error, or an empty string.
    FreeValue(&v);
    v.tag = kTagPoint;
    EXPECT_FALSE(ValueToString(&v, true, 0));
    EXPECT_EQ(v.tag, kTagError);
    FreeValue(&v);
    v.tag = kTagPoint;
    // The second argument decides what a failure leaves behind. The result is false either way,
    // but with false the record becomes a usable string instead of an error.
    EXPECT_FALSE(ValueToString(&v, false, 0));
    ASSERT_EQ(v.tag, kTagString);
    EXPECT_STREQ(ValueStringText(&v), "");
    // Without a record there is nothing to convert, and that counts as success.
    EXPECT_TRUE(ValueToString(nullptr, true, 0));
}

TEST_F(Values, OperatorMap) {
    struct Case { BYTE op; WORD id; };
    // Operators 3 to 6, 9 to 14 and 21 to 26 map to runs of consecutive ids, so a shift by one
    // shows at the ends of a run. Codes with no function of their own (15 to 17) and codes outside
    // the operators (0, 27, 65) give 0x4000, the id of entry 0.
    const Case cases[] = {
        {3, 0x4001}, {4, 0x4002}, {5, 0x4003}, {6, 0x4004}, {7, 0x4010}, {8, 0x4049}, {9, 0x4017},
        {10, 0x4018}, {11, 0x4019}, {12, 0x401A}, {13, 0x401B}, {14, 0x401C}, {15, 0x4000}, {16, 0x4000},
        {17, 0x4000}, {18, 0x4005}, {19, 0x4006}, {20, 0x4007}, {21, 0x4043}, {22, 0x4044}, {23, 0x4045},
        {24, 0x4046}, {25, 0x4047}, {26, 0x4048}, {0, 0x4000}, {27, 0x4000}, {65, 0x4000},
    };
    for (const Case& c : cases) EXPECT_EQ(OperatorFunctionId(c.op), c.id) << int(c.op);
}

TEST_F(Values, SetValueUnitsAndValueInUnit) {
    SetNumberValue(&v, 72, 32);
    // A plain number is taken as an amount in the new unit and stored in inches: 72 points become
    // 1.
    EXPECT_EQ(SetValueUnits(&v, kUnitPoints, kUnitPoints), 0);
    EXPECT_EQ(v.tag, kUnitPoints);
    EXPECT_NEAR(v.number, 1, 1e-15);
    // A number with a unit keeps its internal value and takes the new tag.
    EXPECT_EQ(SetValueUnits(&v, kUnitCentimeters, kUnitCentimeters), 0);
    EXPECT_EQ(v.tag, kUnitCentimeters);
    EXPECT_NEAR(v.number, 1, 1e-15);
    SetNumberValue(&v, 5, 32);
    EXPECT_EQ(SetValueUnits(&v, kUnitNone, 200), 0);
    EXPECT_EQ(v.tag, 32);
    EXPECT_EQ(+v.number, 5);
    Str(&v, "x");
    // The text does not evaluate, so the call returns the error and the record turns into it as
    // well.
    EXPECT_EQ(SetValueUnits(&v, kUnitInches, kUnitInches), kErrorValue);
    EXPECT_EQ(v.tag, kTagError);

    SetNumberValue(&v, 1, kUnitInches);
    // The opposite direction: the internal inch value is expressed in the unit asked for and comes
    // back as a plain number, 1 inch as 2.54.
    EXPECT_EQ(ValueInUnit(&v, kUnitCentimeters), 0);
    EXPECT_EQ(v.tag, 32);
    EXPECT_NEAR(v.number, 2.54, 1e-12);
    SetNumberValue(&v, 42, kUnitInches);
    EXPECT_EQ(ValueInUnit(&v, kUnitFeetInches), 0);
    EXPECT_NEAR(v.number, 3.5, 1e-12);  // the main unit, feet
    Str(&v, "nope");
    // Unlike SetValueUnits, a failure here leaves a plain 0 in the record; only the return value
    // tells of the error.
    EXPECT_EQ(ValueInUnit(&v, kUnitFeet), kErrorValue);
    EXPECT_EQ(v.tag, 32);
    EXPECT_EQ(+v.number, 0);
}

TEST_F(Values, CoercionLetters) {
    struct Case { double number; char letter; WORD integer; };
    const Case cases[] = {
        {3.9, 'H', 3}, {-3.9, 'I', 0xFFFD}, {65537.5, 'H', 1}, {0.2, 'A', 1}, {0, 'A', 0}, {-1, 'H', 0xFFFF},
        // Beyond and just within the range of a 64-bit integer, and no number at all.
        {9223372036854781952.0, 'H', 6144}, {-9223372036854781952.0, 'I', 59392},
        {9100000000000012288.0, 'H', 12288}, {-9100000000000012288.0, 'H', 53248},
        {HUGE_VAL, 'H', 0}, {-HUGE_VAL, 'I', 0}, {NAN, 'H', 0},
    };
    for (const Case& c : cases) {
        SetNumberValue(&v, c.number, 32);
        CoercedValue out{};
        EXPECT_EQ(CoerceValue(&v, c.letter, &out), 0);
        EXPECT_EQ(out.integer, c.integer) << c.number << c.letter;
    }
    v.tag = kTagOmitted;
    CoercedValue out{};
    EXPECT_EQ(CoerceValue(&v, 'A', &out), 0);
    EXPECT_EQ(out.integer, 0);
    EXPECT_EQ(CoerceValue(&v, 'Q', &out), kErrorValue);
    // A reference without an interpreter cannot be read.
    const BYTE ref[] = {114, 1, 0, 1, 2, 0};
    std::memcpy(&w, ref, sizeof ref);
    EXPECT_EQ(CoerceValue(&w, 'B', &out), kErrorRef);
    // T passes the value on unread, so the same reference that fails for B is accepted.
    EXPECT_EQ(CoerceValue(&w, 'T', &out), 0);
}

TEST_F(Values, ContextStackPairs) {
    // There is a bottom record before anything is pushed, and it carries the defaults that text
    // conversion uses.
    ValueContext* bottom = TopValueContext();
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->below, nullptr);
    EXPECT_EQ(bottom->numberFormat, 14);
    EXPECT_EQ(bottom->textFlags, 2);
    EXPECT_EQ(bottom->unit, kUnitInches);
    EXPECT_EQ(bottom->sheet, kNoSheet);

    BlockRef* store = root;
    // The stack links the caller's own records instead of copying them, so each must be popped
    // before it goes out of scope.
    ValueContext outer, inner, third;
    PushValueContext(&outer, nullptr, store, 7, nullptr);
    EXPECT_EQ(TopValueContext(), &outer);
    EXPECT_EQ(outer.below, bottom);
    EXPECT_EQ(outer.lastSheet, 7);
    // A push with no store and sheet 65535 works in the outer document and sheet.
    PushValueContext(&inner, nullptr, nullptr, kNoSheet, nullptr);
    EXPECT_EQ(inner.store, store);
    EXPECT_EQ(inner.sheet, 7);
    // Returns the sheet that was current and changes the top record only; the next push inherits
    // 9, while outer still has 7 at the end.
    EXPECT_EQ(SetCurrentSheetId(9), 7);
    SetLastSheetId(12);
    PushValueContext(&third, nullptr, nullptr, 65535, nullptr);
    EXPECT_EQ(third.sheet, 9);
    // The compiler's string constant goes with its record.
    ASSERT_NE(NewString(&third.stringBlock, AppStoreOwner(), "k"), nullptr);
    EXPECT_EQ(PopValueContext(), &inner);
    EXPECT_EQ(inner.lastSheet, 12);
    EXPECT_EQ(outer.lastSheet, 7);  // the record below is unchanged
    EXPECT_EQ(PopValueContext(), &outer);
    EXPECT_EQ(outer.sheet, 7);
    EXPECT_EQ(PopValueContext(), bottom);
    // A pop with only the bottom record leaves it the top.
    EXPECT_EQ(PopValueContext(), bottom);
    EXPECT_EQ(TopValueContext(), bottom);
}

TEST_F(Values, ReferencedSheets) {
    // A reference to another sheet carries the sheet id in its first two operand bytes, here 5.
    // The one below has no sheet and so means the current one.
    const BYTE other[] = {112, 5, 0, 1, 0, 1, 2, 192};
    const BYTE own[] = {114, 1, 0, 1, 2, 192};
    ValueRecord r{};
    std::memcpy(&r, other, sizeof other);
    ValueContext c;
    PushValueContext(&c, nullptr, root, 3, nullptr);
    EXPECT_EQ(ReferencedSheetOfValue(&r), 5);
    EXPECT_EQ(ReferencedSheetOrCurrent(&r), 5);
    ValueRecord o{};
    std::memcpy(&o, own, sizeof own);
    EXPECT_EQ(ReferencedSheetOfValue(&o), 3);
    SetNumberValue(&w, 1, 32);
    // A number refers to no sheet. The first function says so with kNoSheet, the second falls back
    // to the context's sheet 3.
    EXPECT_EQ(ReferencedSheetOfValue(&w), kNoSheet);
    EXPECT_EQ(ReferencedSheetOrCurrent(&w), 3);
    // From a master, other-sheet references go through the instance map.
    static const ValueSheetServices kMap = {[](void*, WORD, WORD master) -> WORD { return WORD(master + 100); }};
    RegisterValueSheetServices(&kMap);
    // Changing c after the push takes effect at once, because the stack points to this very
    // record.
    c.inheritanceSource = kSourceMaster;
    // The map adds 100, so sheet 5 becomes 105. The reference without a sheet is not mapped and
    // stays at 3.
    EXPECT_EQ(ReferencedSheetOfValue(&r), 105);
    EXPECT_EQ(ReferencedSheetOfValue(&o), 3);
    RegisterValueSheetServices(nullptr);
    PopValueContext();
}

}  // namespace
