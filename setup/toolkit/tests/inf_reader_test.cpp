/*
 * Checks the information file reader, the symbol table and the version functions on small texts.
 * The tests for parsing, writing back and opening share one sample text whose odd lines each stand
 * for a rule, while the damage test has its own. Symbols and the open information file live
 * outside the tests, so a test clears the symbols before it sets them and closes the file it
 * opened.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "setup/toolkit/inf_reader.h"
#include "setup/toolkit/symbols.h"
#include "setup/toolkit/versions.h"
#include "tests/support/test_env.h"

namespace {

// The sample mixes \r\n, \n and a lone \r as line ends, and holds a comment, text before any
// section, a line without a key, doubled quotes and a quote left open.
const char kInf[] =
    "; the information file of a test\r\n"
    "ignored before any section\r\n"
    "[setup]\r\n"
    "\"0_s_00 Setup\", setupmain,,,,2026-12-29,,,,,,,,,,52344,,,,4.0.0.1\r\n"
    "\r\n"
    "[Plexa]\r\n"
    "  \"av_00+ Plexa\" , plexa32 ,,,,2026-12-29,,,,,, plexa32 ,,,,1200, system ,,,4.0\r\n"
    "a line without a key\n"
    "\"b\", \"a, b\", \"say \"\"hi\"\"\" ,\r"
    "\"unterminated\n"
    "[empty]\n";

InfFile Parsed() {
    InfFile inf;
    // The minus one leaves out the literal's ending zero, which ParseInf would take for damage.
    EXPECT_TRUE(ParseInf(kInf, sizeof kInf - 1, &inf));
    return inf;
}

TEST(InfReader, SectionsLinesAndFields) {
    const InfFile inf = Parsed();
    ASSERT_EQ(inf.sections.size(), 3u);
    EXPECT_EQ(inf.sections[0].name, "setup");
    EXPECT_EQ(inf.sections[2].lines.size(), 0u);
    const InfSection* plexa = FindInfSection(inf, "PLEXA");
    ASSERT_NE(plexa, nullptr);
    // The keys av_00+ Plexa, b and unterminated remain; the line without a key is gone, and the
    // lone \r has split b from unterminated.
    ASSERT_EQ(plexa->lines.size(), 3u);
    const InfLine& av = plexa->lines[0];
    struct Case {
        int field;
        const char* want;
    } cases[] = {
        {0, "av_00+ Plexa"}, {INF_FIELD_NAME, "plexa32"}, {INF_FIELD_DATE, "2026-12-29"},
        {INF_FIELD_DEST_NAME, "plexa32"}, {INF_FIELD_SIZE, "1200"}, {INF_FIELD_CLASS, "system"},
        {INF_FIELD_VERSION, "4.0"}, {2, ""}, {40, ""},
    };
    // Field 2 stands empty between commas and field 40 lies past the end; both read as an empty
    // text.
    for (const Case& c : cases) EXPECT_EQ(InfLineField(av, c.field), c.want) << c.field;
    const InfLine& b = plexa->lines[1];
    // The key and three commas make four fields; the comma inside "a, b" is text, and the last
    // comma adds the empty one.
    ASSERT_EQ(b.fields.size(), 4u);
    EXPECT_EQ(b.fields[1], "a, b");
    EXPECT_EQ(b.fields[2], "say \"hi\"");
    EXPECT_EQ(b.fields[3], "");
    EXPECT_EQ(plexa->lines[2].key, "unterminated");
    EXPECT_EQ(plexa->lines[2].fields.size(), 1u);
}

TEST(InfReader, WrittenTextReadsBackTheSame) {
    const InfFile inf = Parsed();
    const std::string text = InfText(inf);
    InfFile again;
    ASSERT_TRUE(ParseInf(text.data(), text.size(), &again));
    ASSERT_EQ(again.sections.size(), inf.sections.size());
    for (size_t i = 0; i < inf.sections.size(); ++i) {
        EXPECT_EQ(again.sections[i].name, inf.sections[i].name);
        ASSERT_EQ(again.sections[i].lines.size(), inf.sections[i].lines.size());
        for (size_t j = 0; j < inf.sections[i].lines.size(); ++j)
            EXPECT_EQ(again.sections[i].lines[j].fields, inf.sections[i].lines[j].fields);
    }
}

TEST(InfReader, ZeroByteIsDamage) {
    InfFile inf;
    // One section put in beforehand makes a change by the failed call visible.
    inf.sections.resize(1);
    // sizeof counts past the zero inside the text, so the parser really gets the y behind it.
    const char text[] = "[a]\n\"k\", x\0y\n";
    EXPECT_FALSE(ParseInf(text, sizeof text - 1, &inf));
    EXPECT_EQ(inf.sections.size(), 1u) << "nothing kept from damaged text";
}

TEST(InfReader, OpenFileFieldsAndKeyLists) {
    const std::string path = TestRootDir() + "/reader.inf";
    std::ofstream(path, std::ios::binary) << kInf;
    ASSERT_TRUE(FOpenInf(path.c_str()));
    char out[8];
    EXPECT_EQ(CbGetInfSectionKeyField("plexa", "av_00+ Plexa", INF_FIELD_SIZE, out, sizeof out), 4);
    EXPECT_STREQ(out, "1200");
    EXPECT_EQ(CbGetInfSectionKeyField("setup", "0_s_00 Setup", INF_FIELD_NAME, out, 5), 4) << "cut to the buffer";
    EXPECT_STREQ(out, "setu");
    EXPECT_EQ(CbGetInfSectionKeyField("setup", "nokey", 1, out, sizeof out), -1);
    EXPECT_EQ(CbGetInfSectionKeyField("nosection", "b", 1, out, sizeof out), -1);
    EXPECT_EQ(GetInfSectionKeyField("setup", "0_s_00 Setup", INF_FIELD_VERSION), "4.0.0.1");
    ResetSymbols();
    EXPECT_TRUE(FSetSymbolToListOfInfKeys("plexa", "Plexa"));
    ASSERT_NE(SymbolList("PLEXA"), nullptr);
    EXPECT_EQ(*SymbolList("PLEXA"), (std::vector<std::string>{"av_00+ Plexa", "b", "unterminated"}));
    EXPECT_FALSE(FSetSymbolToListOfInfKeys("x", "missing"));
    // A missing section still creates the symbol, so the pointer is not null here.
    EXPECT_TRUE(SymbolList("x")->empty());
    EXPECT_FALSE(FOpenInf((path + ".none").c_str()));
    EXPECT_TRUE(InfHasSection("SETUP")) << "a failed open keeps the open file";
    CloseInf();
}

TEST(Symbols, ValuesAndListsWithoutCase) {
    ResetSymbols();
    SetSymbolValue("STF_MODE", "NORMAL");
    EXPECT_EQ(GetSymbolValue("stf_mode"), "NORMAL");
    SetSymbolList("DOOM", {});
    EXPECT_TRUE(SymbolExists("doom"));
    // An empty list exists as a symbol, yet its value reads like that of a missing one.
    EXPECT_EQ(GetSymbolValue("DOOM"), "");
    RemoveSymbol("Doom");
    EXPECT_FALSE(SymbolExists("DOOM"));
    EXPECT_EQ(SymbolList("DOOM"), nullptr);
}

TEST(Versions, FieldsAndOrder) {
    EXPECT_EQ(LGetVersionNthField("4.0.12.125", 3), 12);
    EXPECT_EQ(LGetVersionNthField("4.0", 3), 0);
    EXPECT_EQ(LGetVersionNthField("4.0", 5), 0);
    struct Case {
        const char *a, *b;
        int want;
    } cases[] = {{"4.0", "4.0.0.0", 0}, {"4.0.0.1", "4.0", 1}, {"2.00", "4.0", -1}, {"", "0.0.0.0", 0}, {"10.0", "9.9", 1}};
    // Numbers decide, not letters: 10.0 is newer than 9.9, and absent fields count as 0, so 4.0
    // equals 4.0.0.0.
    for (const Case& c : cases) EXPECT_EQ(CompareVersions(c.a, c.b), c.want) << c.a << " " << c.b;
}

}  // namespace
