/*
 * Compiles short formula texts and compares the whole token stream, as hex bytes, with a literal,
 * or a failure with its code and byte position. CompileHex takes a text and an optional output
 * capacity and returns either form as one string, so a single table type serves for good and bad
 * input. Other tests call CompileFormula, RewriteShortCircuit, RestorePlainCalls,
 * BuildFormulaTree, ResolveReferenceText or CopyUpperCase directly to look at one stage. The
 * active code page, the number settings and the formula characters outlive a single call, so the
 * tests that change them depend on the order of their steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "formula/compile/cell_reference_names.h"
#include "formula/compile/compiler.h"
#include "formula/compile/compiler_internal.h"
#include "formula/compile/short_circuit.h"
#include "formula/compile/tests/engine_fixture.h"
#include "formula/values/tokens.h"
#include "formula/values/vocabulary.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/locale.h"
#include "text/number_settings.h"

using formula_test::CompileHex;
using formula_test::EngineTest;
using formula_test::Hex;

namespace {

// The eight bytes of a double as they stand in a stream.
std::string F(double d) {
    // Copied bit by bit, so a table entry built with this matches only a number whose last bit
    // agrees as well. Results that may round differently are tested with EXPECT_NEAR instead.
    BYTE b[8];
    std::memcpy(b, &d, 8);
    return Hex(b, 8);
}

// One text and what CompileHex must return for it: the token bytes, or "error C at P" with the
// code and the byte offset in the text.
struct Case {
    const char* text;
    std::string hex;
};

class CompilerTest : public EngineTest {};

TEST_F(CompilerTest, TextCompilesToTheseTokens) {
    // Operands come before their operator, and words are stored low byte first: 65535 still fits
    // the integer token 62, 65536 becomes a double. Lengths are held in inches under the code of
    // the unit typed, so 2.54cm is 1 under 45. Powers group from the left and a sign binds
    // tighter, so -2^2 negates first. A jump distance counts from the jump's own first byte: in
    // IF(Width>2 in,1,0) A0 stands at 16 and 16+9 = 25 is the 93 before the else value, while A2
    // (13+17) and A3 (22+8) both reach 30, just past the closing 90.
    const Case cases[] = {
        // Empty formulas, the formula sign and blanks.
        {"", "FE"},
        {"=", "FE"},
        {"  = 1", "62 01 00 FE"},
        // Integers and numbers.
        {"65535", "62 FF FF FE"},
        {"65536", "20 " + F(65536) + " FE"},
        {"0X10", "62 10 00 FE"},
        {"0x1F", "62 1F 00 FE"},
        {"1E3", "62 E8 03 FE"},
        {"1.5E-1", "20 " + F(0.15) + " FE"},
        {".5", "20 " + F(0.5) + " FE"},
        // Precedence, associativity, parentheses.
        {"1+2*3", "62 01 00 62 02 00 62 03 00 05 03 FE"},
        {"(1+2)*3", "62 01 00 62 02 00 03 E4 62 03 00 05 FE"},
        {"1-2-3", "62 01 00 62 02 00 04 62 03 00 04 FE"},
        {"2^3^2", "62 02 00 62 03 00 07 62 02 00 07 FE"},
        {"1<2=1>=0", "62 01 00 62 02 00 09 62 01 00 62 00 00 0C 0B FE"},
        {"1<=2<>1>0", "62 01 00 62 02 00 0A 62 01 00 62 00 00 0D 0E FE"},
        {"1&2", "62 01 00 62 02 00 08 FE"},
        {"1 _LT_ 2", "62 01 00 62 02 00 15 FE"},
        {"1 _gt_2", "62 01 00 62 02 00 18 FE"},
        {"1_NE_2_EQ_3", "62 01 00 62 02 00 1A 62 03 00 17 FE"},
        // Signs.
        {"--5", "62 05 00 FE"},
        {"+5", "62 05 00 FE"},
        {"-5", "62 05 00 13 FE"},
        {"-+-5", "62 05 00 FE"},
        {"-2^2", "62 02 00 13 62 02 00 07 FE"},
        {"3--2", "62 03 00 62 02 00 13 04 FE"},
        // Fractions, units, percent.
        {"1 1/2", "20 " + F(1.5) + " FE"},
        {"1 1/2 IN", "49 " + F(1.5) + " FE"},
        {"2 in", "41 " + F(2) + " FE"},
        {"2.54cm", "45 " + F(1) + " FE"},
        {"5'3\"", "43 " + F(63) + " FE"},
        {"5 FT 3", "43 " + F(63) + " FE"},
        {"50%", "21 " + F(0.5) + " FE"},
        {"(50)%", "62 32 00 E4 14 FE"},
        {"Width%", "75 02 60 14 FE"},
        {"2 W", "78 " + F(2) + " FE"},
        {"0[IN,DU]", "40 " + F(0) + " FE"},
        {"1[IN.,D]", "40 " + F(1) + " FE"},
        {"12[PT,T]", "30 " + F(12.0 / 72) + " FE"},
        // Strings: the text as typed, doubled quotes kept.
        {"\"Hi\"", "60 02 48 69 00 FE"},
        {"\"a\"\"b\"", "60 04 61 22 22 62 00 FE"},
        {"\"\"", "60 00 00 FE"},
        // Keywords.
        {"TRUE", "61 01 FE"},
        {"false", "61 00 FE"},
        // Functions and argument lists.
        {"PI()", "80 13 40 FE"},
        {"SUM(1,2)", "62 01 00 62 02 00 81 02 08 40 FE"},
        {"SUM(,)", "E5 E5 81 02 08 40 FE"},
        {"SUM(1,)", "62 01 00 E5 81 02 08 40 FE"},
        {"Sum (1)", "62 01 00 81 01 08 40 FE"},
        {"RAND()", "7A 2C 40 FE"},
        // References.
        {"Width", "75 02 60 FE"},
        {"Sheet.5!PinX", "74 00 60 05 00 FE"},
        {"Geometry1.X1", "72 01 00 0A 00 C0 FE"},
        {"Scratch.A1", "72 00 00 06 02 C0 FE"},
        {"Sheet.5!Scratch.B2", "70 05 00 01 00 06 03 C0 FE"},
        // Typical shape formulas.
        {"Width*0.5", "75 02 60 20 " + F(0.5) + " 05 FE"},
        {"GUARD(Sheet.5!PinX+0.25 in)", "74 00 60 05 00 41 " + F(0.25) + " 03 80 41 40 FE"},
        // IF, AND and OR in their jump form.
        {"IF(Width>2 in,1,0)",
         "75 02 60 41 " + F(2) + " 0D A2 11 00 A0 09 00 62 01 00 A3 08 00 93 62 00 00 90 FE"},
        {"IF(,,)", "61 00 A2 0F 00 A0 08 00 61 01 A3 07 00 93 61 00 90 FE"},
        {"AND(1,0)", "62 01 00 A0 08 00 62 00 00 91 03 FE"},
        {"OR(1,0,1)", "62 01 00 A1 0E 00 62 00 00 A1 08 00 62 01 00 92 05 FE"},
        {"AND(1)", "62 01 00 91 01 FE"},
    };
    for (const Case& c : cases) EXPECT_EQ(CompileHex(c.text), c.hex) << c.text;
}

// Minutes and seconds are added as parts of a degree before the conversion: 30' 36" is 30/60 +
// 36/3600 = 0.51. Each form, a lone MIN included, ends up under unit code 82.
TEST_F(CompilerTest, CompoundAnglesAreHeldInRadians) {
    BYTE out[kMaxFormulaLength];
    WORD at, at2;
    ASSERT_EQ(CompileFormula("10 DEG 30'", out, sizeof out, nullptr, 65535, &at, &at2), 0);
    EXPECT_EQ(out[0], 82);
    double d;
    std::memcpy(&d, out + 1, 8);
    // The number follows the one-byte opcode. The tolerance covers the rounded literal of pi: it
    // is about 7e-15 off, which times 10.5/180 is about 4e-16.
    EXPECT_NEAR(d, 10.5 * 3.1415926535898 / 180, 1e-15);
    ASSERT_EQ(CompileFormula("10 DEG 30' 36\"", out, sizeof out, nullptr, 65535, &at, &at2), 0);
    std::memcpy(&d, out + 1, 8);
    EXPECT_EQ(out[0], 82);
    EXPECT_NEAR(d, 10.51 * 3.1415926535898 / 180, 1e-15);
    ASSERT_EQ(CompileFormula("30 MIN", out, sizeof out, nullptr, 65535, &at, &at2), 0);
    EXPECT_EQ(out[0], 82);
}

TEST_F(CompilerTest, ErrorsHaveTheirCodeAndThePositionOfTheFirstBadToken) {
    // Offsets count from the start of the text, blanks and formula sign included: in "  =1+)" the
    // parenthesis is byte 5. An unclosed "(1" is reported at its end, 2. The long SUM stops at 36,
    // the comma after 14, so fourteen arguments are the most it takes. A blank matters between
    // signs: "- -5" fails where "--5" compiles.
    const Case cases[] = {
        {"- -5", "error 2302 at 2"},
        {"1 2", "error 301 at 0"},
        {"1 1/0", "error 303 at 0"},
        {"\"abc", "error 302 at 0"},
        {"SUM()", "error 305 at 4"},
        {"PI(1)", "error 305 at 4"},  // more than a fixed function takes,
        {"SUM(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15)", "error 305 at 36"},
        {"FOO(1)", "error 325 at 0"},
        {"1+FOO", "error 61 at 2"},
        {"Char", "error 61 at 0"},
        {"  =1+)", "error 2302 at 5"},
        {"(1", "error 2302 at 2"},
        {"1 2 3 +)", "error 301 at 0"},  // the first error wins
        {"0[IN,X]", "error 2302 at 0"},
        {"Sheet.5!", "error 61 at 0"},
        {"Geometry0.X1", "error 309 at 0"},
        {"Geometry1.ABC1", "error 324 at 0"},
        {"Geometry1.X", "error 324 at 0"},
        {"Nosuchsheet!Width", "error 312 at 0"},
        {"Abcdefghijabcdefghijabcdefghijabc!Width", "error 308 at 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(CompileHex(c.text), c.hex) << c.text;
}

TEST_F(CompilerTest, OutputLimitFailsInsteadOfCutting) {
    // The end token counts towards the capacity: two integers of 3 bytes, the operator and FE need
    // exactly 8.
    EXPECT_EQ(CompileHex("1+2", 7), "error 2307 at 3");
    EXPECT_EQ(CompileHex("1+2", 8), "62 01 00 62 02 00 03 FE");
    std::string many = "1";
    for (int i = 0; i < 80; ++i) many += "+1";
    // The stream would need 3 + 80*4 + 1 = 324 bytes. Only the start of the result is compared,
    // which leaves the position of the overflow open.
    EXPECT_EQ(CompileHex(many.c_str()).rfind("error 2307", 0), 0u);
    // A string constant of 256 characters is token 105.
    std::string s = "\"" + std::string(256, 'x') + "\"";
    BYTE out[kMaxFormulaLength];
    WORD at, at2;
    ASSERT_EQ(CompileFormula(s.c_str(), out, sizeof out, nullptr, 65535, &at, &at2), 0);
    EXPECT_EQ(out[0], kTokLongString);
    // Opcode, two length bytes, 256 characters and the closing zero make 260. The short form 60
    // has a single length byte, which ends at 255.
    EXPECT_EQ(GetTokenSize(out), 260);
}

// Lack of room for the jump form is no error; 2307 is left for a plain stream that does not fit.
// Here that stream takes three integers of 3 bytes, the call 80 16 40 and the end token: 9+3+1 =
// 13.
TEST_F(CompilerTest, ShortCircuitRewriteThatDoesNotFitKeepsThePlainCall) {
    // IF(1,2,3) plain is 13 bytes, rewritten 19: with 15 bytes of room the
    // compile still succeeds with the plain call.
    EXPECT_EQ(CompileHex("IF(1,2,3)", 15), "62 01 00 62 02 00 62 03 00 80 16 40 FE");
}

TEST_F(CompilerTest, RestoringPlainCallsUndoesTheRewrite) {
    BYTE f[kMaxFormulaLength], back[kMaxFormulaLength];
    WORD at, at2;
    // AND and OR stand inside the IF, so jumps of the inner calls lie within the stretch that the
    // outer ones skip, and all three have to be turned back together.
    ASSERT_EQ(CompileFormula("IF(AND(1,0),OR(0,1),2)", f, sizeof f, nullptr, 65535, &at, &at2), 0);
    bool done = false;
    ASSERT_EQ(RestorePlainCalls(f, back, sizeof back, &done), 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(Hex(back), "62 01 00 62 00 00 81 02 1D 40 62 00 00 62 01 00 81 02 1E 40 62 02 00 80 16 40 FE");
    // A plain formula needs neither rewrite.
    ASSERT_EQ(CompileFormula("1+2", f, sizeof f, nullptr, 65535, &at, &at2), 0);
    // The flag is still true from the restore above, so the check below also shows that the
    // rewrite clears it when there is nothing to do.
    ASSERT_EQ(RewriteShortCircuit(f, back, sizeof back, &done), 0);
    EXPECT_FALSE(done);
    // More than 63 operands waiting at once.
    BYTE deep[kMaxFormulaLength];
    // Each omitted-argument token adds an operand and no operator follows to take any, so 64 are
    // waiting after only 64 bytes. The depth is what fails, not the length.
    int n = 0;
    for (int i = 0; i < 64; ++i) deep[n++] = kTokOmitted;
    deep[n++] = kTokEnd;
    FormulaTree tree;
    EXPECT_EQ(BuildFormulaTree(&tree, deep, false), kErrFormulaTooDeep);
}

TEST_F(CompilerTest, NameBytesFollowTheActiveCodePage) {
    // 82 A0 is one double-byte letter in code page 932 and two symbols in
    // 1252; the byte classes kept for names follow each change of page.
    struct PageCase {
        UINT page;
        const char* call;
        const char* name;
    };
    // In 932 the two bytes are a letter: they form an unknown function name, and they extend Width
    // to a longer unknown name, reported at 0. In 1252 they end the name, so the error moves to 5,
    // behind Width. The third row goes back to 1252 to show that the classes of 932 are dropped
    // again.
    const PageCase cases[] = {
        {1252, "error 61 at 0", "error 61 at 5"},
        {932, "error 325 at 0", "error 61 at 0"},
        {1252, "error 61 at 0", "error 61 at 5"},
    };
    // The setter returns the page it replaces, which is put back at the end. The loop uses EXPECT,
    // since a failing ASSERT would leave the test before that.
    UINT previous = SetActiveCodePageForTesting(1252);
    for (const PageCase& c : cases) {
        SetActiveCodePageForTesting(c.page);
        EXPECT_EQ(CompileHex("\x82\xA0(1)"), c.call) << c.page;
        EXPECT_EQ(CompileHex("Width\x82\xA0"), c.name) << c.page;
    }
    SetActiveCodePageForTesting(previous);
}

TEST_F(CompilerTest, CopyUpperCasesAsTheCodePageDoes) {
    // Lengths around the eight-byte steps, bytes above ASCII at the end, and
    // double-byte characters of 932 whose trail byte is a small letter.
    struct UpperCase {
        UINT page;
        const char* text;
    };
    // The pair 82 61 starts at index 7 in one text, so it straddles the first eight-byte step, and
    // at 13 in the other, inside the second. Changing single bytes would turn its trail byte 61
    // into 41 and so make another character. A hex escape runs on through all hex digits, so a
    // letter from a to f must not follow one directly.
    const UpperCase cases[] = {
        {1252, "a"},          {1252, "abcdefg"},          {1252, "abcdefgh"},
        {1252, "abcdefghi"},  {1252, "scratch.a12+1"},    {1252, "abcdefghijklmnop"},
        {1252, "abcdefgh\xE9"}, {1252, "abcdefghijklmn\xE9z"}, {932, "abcdefg\x82\x61"},
        {932, "abcdefghijklm\x82\x61z"},
    };
    UINT previous = SetActiveCodePageForTesting(1252);
    for (const UpperCase& c : cases) {
        SetActiveCodePageForTesting(c.page);
        // Has to stay between the change of page and CopyUpperCase; otherwise the copy would work
        // with the classes of the page before.
        CompileHex("1");  // takes the page's byte classes
        std::string expected = c.text;
        CharUpperBuffA(expected.data(), static_cast<DWORD>(expected.size()));
        // Holds the longest text, 16 bytes, and its terminator. The array is not cleared, so the
        // comparison relies on CopyUpperCase writing that terminator.
        char copy[32];
        CopyUpperCase(c.text, std::strlen(c.text), copy);
        EXPECT_EQ(std::string(copy), expected) << c.page << " " << c.text;
    }
    SetActiveCodePageForTesting(previous);
}

TEST_F(CompilerTest, ReferenceNamesResolveWithoutRegardToCase) {
    // Cell names, section words (plain and numbered) and sheet words through
    // their lookups by key, in other cases than the upper-case copy's.
    const char* const pairs[][2] = {
        {"pinx+1", "PINX+1"},         {"Scratch.A1", "SCRATCH.A1"},       {"geometry1.X1", "GEOMETRY1.X1"},
        {"sect6.B2", "SECT6.B2"},     {"Sheet.5!width", "SHEET.5!WIDTH"}, {"connections.Y3", "CONNECTIONS.Y3"},
        {"nosuch.X1", "NOSUCH.X1"},
    };
    // The two spellings are compared with each other, not with fixed values. This also covers the
    // failing nosuch.X1, whose error code, reference, length used and id must not depend on case
    // either.
    for (const auto& pair : pairs) {
        CellRef mixed, upper;
        int mixedUsed = -1, upperUsed = -1;
        WORD mixedId = 0, upperId = 0;
        ErrorCode e = ResolveReferenceText(nullptr, pair[0], &mixed, &mixedUsed, &mixedId);
        EXPECT_EQ(e, ResolveReferenceText(nullptr, pair[1], &upper, &upperUsed, &upperId)) << pair[0];
        EXPECT_EQ(std::memcmp(&mixed, &upper, sizeof mixed), 0) << pair[0];
        EXPECT_EQ(mixedUsed, upperUsed) << pair[0];
        EXPECT_EQ(mixedId, upperId) << pair[0];
    }
}

// Decimal comma, thousands point, list semicolon.
NumberTextSettings CommaDecimalSettings() {
    NumberTextSettings st;
    st.decimalSeparator = ',';
    st.thousandsSeparator = '.';
    st.listSeparator = ';';
    return st;
}

TEST_F(CompilerTest, CommaDecimalLocaleReadsCommasAndSemicolons) {
    // With these settings a comma between digits belongs to the number: SUM(1,2) becomes a call
    // with the one argument 1.2. A point is still read as a decimal point in 1.5, and the unit
    // brackets accept either separator.
    SetNumberTextSettings(CommaDecimalSettings());
    EXPECT_EQ(CompileHex("1,5"), "20 " + F(1.5) + " FE");
    EXPECT_EQ(CompileHex("1.5"), "20 " + F(1.5) + " FE");
    EXPECT_EQ(CompileHex("SUM(1,5;2)"), "20 " + F(1.5) + " 62 02 00 81 02 08 40 FE");
    EXPECT_EQ(CompileHex("0[IN;DU]"), "40 " + F(0) + " FE");
    EXPECT_EQ(CompileHex("0[IN,DU]"), "40 " + F(0) + " FE");
    EXPECT_EQ(CompileHex("SUM(1,2)"), "20 " + F(1.2) + " 81 01 08 40 FE");
}

// What the compile takes of the settings is kept between compiles: a change
// of the separators or of the formula characters holds from the next one.
TEST_F(CompilerTest, ChangedSettingsHoldFromTheNextCompile) {
    // The same text is compiled before, during and after the change, so settings kept too long
    // would show in the second or the third result.
    const std::string plain = "62 01 00 62 02 00 81 02 08 40 FE";
    EXPECT_EQ(CompileHex("SUM(1,2)"), plain);
    SetNumberTextSettings(CommaDecimalSettings());
    EXPECT_EQ(CompileHex("SUM(1,2)"), "20 " + F(1.2) + " 81 01 08 40 FE");
    SetNumberTextSettings(NumberTextSettings{});
    EXPECT_EQ(CompileHex("SUM(1,2)"), plain);

    char chars[kFormulaCharTableSize];
    // Only the copy gets the new sign. FormulaCharTable keeps its own and is handed back below,
    // after which #1 no longer compiles as a plain 1.
    std::memcpy(chars, FormulaCharTable, sizeof chars);
    chars[kCharFormulaSign] = '#';
    SetFormulaCharTable(chars);
    EXPECT_EQ(CompileHex("#1"), "62 01 00 FE");
    SetFormulaCharTable(FormulaCharTable);
    EXPECT_NE(CompileHex("#1"), "62 01 00 FE");
}

}  // namespace
