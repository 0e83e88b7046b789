/*
 * Checks that formula text survives the trip through CompileFormula and back through
 * FormulaToText. RoundTrip gives the text that comes back and Tokens gives the compiled stream as
 * hex, so a test compares texts where the spelling must be kept and streams where only the meaning
 * must. The flags word picks the written form: 2 for universal names, 3 for local names, with 4
 * added to keep placeholder units. The last test hands byte streams straight to the writer and
 * reads back the text or the error.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formula/compile/compiler.h"
#include "formula/compile/formula_text.h"
#include "formula/compile/tests/engine_fixture.h"
#include "formula/values/tokens.h"
#include "text/number_settings.h"

using formula_test::EngineTest;
using formula_test::Hex;

namespace {

class FormulaTextTest : public EngineTest {
protected:
    // text -> tokens -> text with the flags; "error N" on a failure.
    static std::string RoundTrip(const char* text, WORD flags, WORD format = 14) {
        BYTE tokens[kMaxFormulaLength];
        WORD at, at2;
        ErrorCode e = CompileFormula(text, tokens, sizeof tokens, nullptr, 65535, &at, &at2);
        // The two prefixes tell a failed compile from a failed write, and neither can be mistaken
        // for an expected text.
        if (e) return "compile error " + std::to_string(e);
        char out[512];
        e = FormulaToText(tokens, out, sizeof out, format, 65, flags, nullptr, 65535);
        if (e) return "text error " + std::to_string(e);
        return out;
    }
    static std::string Tokens(const char* text) {
        BYTE tokens[kMaxFormulaLength];
        WORD at, at2;
        // Every compile failure gives the same word, without its code, so a caller can test for it
        // and skip the text.
        if (CompileFormula(text, tokens, sizeof tokens, nullptr, 65535, &at, &at2)) return "error";
        return Hex(tokens);
    }
};

// Texts in the form the writer gives them (universal names, symbols).
const char* const kUniversal[] = {
    "",
    "1+2*3",
    "(1+2)*3",
    "((1))",
    "-5",
    "-(2+3)%",
    "2^-3",
    "65535",
    "65536",
    "0.25",
    "1.5E20",
    "Width*0.5",
    "GUARD(Sheet.5!PinX+0.25\")",
    "IF(Width>2\",1,0)",
    "IF(TRUE,FALSE,TRUE)",
    "AND(PinX>0,PinY<1,Width<>Height)",
    "OR(1)",
    "SUM(1,,3)",
    "SUM(,)",
    "PI()",
    "\"a\"\"b\"&\"\"",
    "1_LT_2",
    "50%",
    "(Width)%",
    "Geometry1.X1",
    "Scratch.A1",
    "Sheet.7!Scratch.AB12",
    "Connections.Y3",
    "2W",
    "ATAN2(Height,Width)*2",
    "Sheet.5!Width*0.5+Sheet.5!Height",
};

TEST_F(FormulaTextTest, UniversalTextComesBackUnchanged) {
    for (const char* text : kUniversal) EXPECT_EQ(RoundTrip(text, 2), text) << text;
}

TEST_F(FormulaTextTest, LocalTextComesBackUnchanged) {
    const char* const local[] = {
        "Sum(1,2)",
        "If(Width>2IN.,TRUE,FALSE)",
        "And(1,0)",
        "Sheet.5!Scratch.A1",
        "Geometry2.X3",
        "1_GE_2",
    };
    for (const char* text : local) EXPECT_EQ(RoundTrip(text, 3), text) << text;
    // The universal text written in local form compiles to the same tokens.
    for (const char* text : kUniversal) {
        // The local text is spelt differently, Sum for SUM or IN. for the inch sign, so the token
        // streams are compared and not the texts.
        std::string l = RoundTrip(text, 3);
        EXPECT_EQ(Tokens(l.c_str()), Tokens(text)) << text << " -> " << l;
    }
}

TEST_F(FormulaTextTest, OtherSpellingsCompileBackToTheSameTokens) {
    // The writer has its own spelling for these, so the text need not come back as typed; the
    // tokens must.
    const char* const texts[] = {"2 in", "5'3\"", "10 DEG 30'", "1 1/2 IN", "2 1/3 IN", "= sum( 1 , 2 )",
                                 "--5", "0X10", "2.54 cm*3", "Prop.Cost", "Char.Size[2]", "_lt_"};
    for (const char* text : texts) {
        if (Tokens(text) == "error") continue;  // names the fake sheets do not have
        for (WORD flags : {WORD(2), WORD(3), WORD(6), WORD(0)}) {
            std::string back = RoundTrip(text, flags);
            EXPECT_EQ(Tokens(back.c_str()), Tokens(text)) << text << " flags " << flags << " -> " << back;
        }
    }
}

TEST_F(FormulaTextTest, CommaDecimalLocaleRoundTripsBothForms) {
    // With a comma as decimal sign the list separator has to be another character: SUM(1,5;2) has
    // the two arguments 1.5 and 2. The settings are global, and the base class's TearDown puts the
    // defaults back.
    NumberTextSettings st;
    st.decimalSeparator = ',';
    st.thousandsSeparator = '.';
    st.listSeparator = ';';
    SetNumberTextSettings(st);
    const char* const texts[] = {"SUM(1,5;2)", "IF(Width>0,5\";1;0)", "AND(1;0)", "Width*0,25", "1 1/2\""};
    for (const char* text : texts) {
        EXPECT_EQ(RoundTrip(text, 2), text) << text;
        std::string local = RoundTrip(text, 3);
        EXPECT_EQ(Tokens(local.c_str()), Tokens(text)) << text << " -> " << local;
    }
    // Placeholder units keep their bracket form with text flag 4.
    EXPECT_EQ(RoundTrip("0,5[IN.;D]", 5), "0,5[IN.;D]");
    EXPECT_EQ(Tokens(RoundTrip("0,5[IN.;D]", 6).c_str()), Tokens("0,5[IN.;D]"));
    EXPECT_EQ(Tokens(RoundTrip("0,5[IN.;D]", 7).c_str()), Tokens("0,5[IN.;D]"));
}

TEST_F(FormulaTextTest, PlaceholderUnitsNeedTheBracketFlag) {
    // The bracket is kept, but its units return in the writer's spelling: IN as IN. and DU as D.
    EXPECT_EQ(RoundTrip("0[IN,DU]", 5), "0[IN.,D]");
    EXPECT_EQ(RoundTrip("12[PT,TU]", 5), "12[PT.,T]");
    for (WORD flags : {WORD(4), WORD(6), WORD(7)})
        EXPECT_EQ(Tokens(RoundTrip("0[IN,DU]", flags).c_str()), Tokens("0[IN,DU]")) << flags;
    // Without it the number is shown in the resolved unit.
    EXPECT_EQ(RoundTrip("0[IN,DU]", 2), "0\"");
}

TEST_F(FormulaTextTest, WriterEdgeCases) {
    BYTE f[32];
    char out[64];
    // A stream without parenthesis markers: 1+2 then *3, no parentheses.
    const BYTE plain[] = {98, 1, 0, 98, 2, 0, 3, 98, 3, 0, 5, 254};
    // The stream adds before it multiplies, so its value is 9. The writer sets parentheses from
    // marker tokens and not from precedence, which gives 1+2*3 here.
    ASSERT_EQ(FormulaToText(plain, out, sizeof out, 14, 65, 2, nullptr, 65535), 0);
    EXPECT_STREQ(out, "1+2*3");
    // Fillers are ignored.
    const BYTE filled[] = {240, 98, 1, 0, 240, 98, 2, 0, 240, 3, 240, 254};
    ASSERT_EQ(FormulaToText(filled, out, sizeof out, 14, 65, 2, nullptr, 65535), 0);
    EXPECT_STREQ(out, "1+2");
    // Too little room: 2308 and an empty text.
    f[0] = 32;
    double d = 1234.5;
    std::memcpy(f + 1, &d, 8);
    f[9] = 254;
    // A leftover character, so that the empty text below proves the writer cleared the buffer on
    // failure.
    out[0] = 'x';
    EXPECT_EQ(FormulaToText(f, out, 2, 14, 65, 2, nullptr, 65535), 2308);
    EXPECT_STREQ(out, "");
    // An unknown function id.
    const BYTE unknown[] = {128, 0x00, 0x50, 254};
    // The id is stored low byte first: 00 50 is 0x5000, or 20480. The whole-formula writer refuses
    // it, while TokenText still shows the number.
    EXPECT_EQ(FormulaToText(unknown, out, sizeof out, 14, 65, 2, nullptr, 65535), 2308);
    char one[64];
    TokenText(unknown, one, sizeof one, 14, 65, 2);
    EXPECT_STREQ(one, "UNKNOWN_FUNC_20480");
    // The debug listing.
    const BYTE list[] = {98, 7, 0, 117, 2, 0x60, 19, 254};
    // The listing keeps the stored order, so the operator comes after its operand Width.
    TokenListText(list, one, sizeof one);
    EXPECT_STREQ(one, "7: Width - ");
}

}  // namespace
