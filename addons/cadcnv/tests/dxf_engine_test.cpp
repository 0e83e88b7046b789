/*
 * Drives the DXF engine through its C functions: it opens drawings from a sample file or from
 * texts built here, walks their sections and reads entities, tables and blocks back. Everything
 * the engine hands out is a grip, a handle that the caller must release. The fixture compares the
 * number of live grips before and after each test, so a missing release fails the test even when
 * its values are right. Small helpers build the pairs, walk a section and release what the walk
 * collected. The last test writes a drawing, completes it by releasing its grip and reads it
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "addons/cadcnv/engine/dxf_engine.h"
#include "platform/kernel/paths.h"

namespace {

// The folder of the sample files; the macro has to be defined by the build.
const std::string kData = PLEXA_TEST_DATA;

// DXF text of pairs.
std::string Dxf(const std::vector<std::pair<int, std::string>>& pairs) {
    std::string s;
    for (const auto& [c, v] : pairs) s += std::to_string(c) + "\n" + v + "\n";
    return s;
}

// Wraps the pairs in an ENTITIES section with its end and EOF, so a case that fails does so
// because of its own pairs.
std::string Entities(const std::vector<std::pair<int, std::string>>& pairs) {
    std::vector<std::pair<int, std::string>> all = {{0, "SECTION"}, {2, "ENTITIES"}};
    all.insert(all.end(), pairs.begin(), pairs.end());
    all.push_back({0, "ENDSEC"});
    all.push_back({0, "EOF"});
    return Dxf(all);
}

DXEGRIP Open(const std::string& text) {
    return DXE_OpenDrawingFromBytes(text.data(), static_cast<unsigned>(text.size()), "test.dxf");
}

std::string Name(int (*get)(DXEGRIP, int, char*, int), DXEGRIP d, int i) {
    char b[64] = {};
    return get(d, i, b, sizeof b) ? b : "<none>";
}

// The two vectors run in parallel: types[i] belongs to grips[i]. The grips are owned and must go
// through Release.
struct Walked {
    std::vector<int> types;
    std::vector<DXEGRIP> grips;
};

Walked Walk(DXEGRIP section) {
    Walked w;
    // A grip of 0 ends the section. Each grip is kept so that a test can come back to an entity
    // after the walk.
    while (DXEGRIP e = DXE_GetNextEntity(section)) {
        w.types.push_back(DXE_GetEntityType(e));
        w.grips.push_back(e);
    }
    return w;
}

void Release(Walked& w) {
    for (DXEGRIP g : w.grips) DXE_ReleaseGrip(g);
}

// held_ is set when the fixture is built, before the test body runs, and compared in TearDown
// after it.
class DxfEngine : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(DXE_GripCount(), held_); }
    int held_ = DXE_GripCount();
};

TEST_F(DxfEngine, ReadsTablesBlocksAndEntitiesOfARelease12File) {
    DXEGRIP d = DXE_OpenDrawing((kData + "/small_r12.dxf").c_str());
    ASSERT_NE(d, 0u) << DXE_GetError(1);
    EXPECT_EQ(DXE_GetVersionNumber(d), 12);

    DXEGRIP header = DXE_GetTable(d, kDxfHeaderTable);
    double lo[3], hi[3];
    ASSERT_TRUE(DXE_GetExtentsMin(header, lo) && DXE_GetExtentsMax(header, hi));
    EXPECT_EQ(lo[1], -2.0);
    EXPECT_EQ(hi[0], 20.0);
    DXE_ReleaseGrip(header);

    // Layers: the table's two, then "Doors", which only an entity names.
    DXEGRIP layers = DXE_GetTable(d, kDxfLayerTable);
    // The count already includes "Doors", although no table entry defines it; layers known only
    // from entities come after the table's own.
    EXPECT_EQ(DXE_GetTableCount(layers), 3);  // before one is added
    DXE_ReleaseGrip(layers);
    EXPECT_EQ(Name(DXE_GetLayerName, d, 1), "Walls");
    EXPECT_EQ(Name(DXE_GetLayerName, d, 2), "Doors");
    // Names are found without regard to case.
    EXPECT_EQ(DXE_GetTableNumber(d, kDxfLayerTable, "WALLS"), 1);
    // A new name takes the next free index, here 3. A known one answers its existing index and
    // keeps the spelling it had, as the check of "Walls" shows.
    EXPECT_EQ(DXE_AddTableEntry(d, kDxfLayerTable, "Added"), 3);
    EXPECT_EQ(DXE_AddTableEntry(d, kDxfLayerTable, "walls"), 1);  // already there
    EXPECT_EQ(Name(DXE_GetLayerName, d, 1), "Walls");
    int color = 0, linetype = -1, flags = 0;
    EXPECT_TRUE(DXE_GetLayerColor(d, 1, &color) && DXE_GetLayerLinetype(d, 1, &linetype) && DXE_GetLayerFlags(d, 1, &flags));
    EXPECT_EQ(color, 1);
    // The layer holds its linetype as an index into the linetype table, so the name takes a second
    // lookup.
    EXPECT_EQ(Name(DXE_GetLinetypeName, d, linetype), "DASHED");
    EXPECT_EQ(flags, 4);
    EXPECT_EQ(Name(DXE_GetViewName, d, 0), "PLAN");
    double vw = 0, vh = 0;
    EXPECT_TRUE(DXE_GetViewSize(d, 0, &vw, &vh));
    EXPECT_EQ(vw, 10.0);
    EXPECT_EQ(vh, 8.0);

    // Blocks: the block's own entities, its end last.
    EXPECT_EQ(DXE_GetTableNumber(d, kDxfBlockTable, "door"), 0);
    // Unlike the entity section, a block's walk hands out its end marker as an entity, and that
    // grip needs releasing too.
    DXEGRIP block = DXE_OpenBlock(d, 0);
    Walked b = Walk(block);
    EXPECT_EQ(b.types, (std::vector<int>{kDxfLine, kDxfAttDef, kDxfBlockEnd}));
    char prompt[32];
    EXPECT_TRUE(DXE_GetAttributePrompt(b.grips[1], prompt, sizeof prompt));
    EXPECT_STREQ(prompt, "Door number");
    Release(b);
    DXE_ReleaseGrip(block);
    double base[3];
    EXPECT_TRUE(DXE_GetBlockBase(d, 0, base));
    EXPECT_EQ(base[0], 1.0);

    DXEGRIP section = DXE_OpenEntitySection(d);
    Walked w = Walk(section);
    // The light-weight polyline walks as a polyline, two vertices and its end;
    // MTEXT keeps its record and walks as type 0.
    EXPECT_EQ(w.types, (std::vector<int>{kDxfLine, kDxfCircle, kDxfArc, kDxfText, kDxfPolyline, kDxfVertex, kDxfVertex,
                                         kDxfVertex, kDxfSeqEnd, kDxfPolyline, kDxfVertex, kDxfVertex, kDxfSeqEnd,
                                         kDxfInsert, kDxfAttrib, kDxfSeqEnd, kDxfSolid, kDxfOther, kDxfPoint}));
    // The positions used from here on follow the list above: 3 is the text, 4 and 9 the two
    // polylines, 13 the insert, 17 the MTEXT. An entity added to the sample file shifts all those
    // behind it.
    DXEGRIP line = w.grips[0];
    double p[3];
    EXPECT_TRUE(DXE_GetLineEnd(line, p));
    EXPECT_EQ(p[0], 10.0);
    EXPECT_EQ(DXE_GetEntityLayer(line), 1);
    char text[64];
    EXPECT_TRUE(DXE_GetEntityLinetype(line, text, sizeof text));
    EXPECT_STREQ(text, "DASHED");
    // Extended data with its exact codes, 1004 too.
    ASSERT_EQ(DXE_GetExtendedDataCount(line), 5);
    std::vector<int> codes;
    // An application's data starts with 1001, its name; the values behind it are read by position
    // with the getter for their type.
    for (int i = 0; i < 5; ++i) codes.push_back(DXE_GetExtendedDataCode(line, i));
    EXPECT_EQ(codes, (std::vector<int>{1001, 1000, 1004, 1040, 1070}));
    EXPECT_TRUE(DXE_GetExtendedDataString(line, 2, text, sizeof text));
    EXPECT_STREQ(text, "0A0B");
    double real = 0;
    long integer = 0;
    EXPECT_TRUE(DXE_GetExtendedDataReal(line, 3, &real) && DXE_GetExtendedDataInt(line, 4, &integer));
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(integer, 7);
    EXPECT_EQ(DXE_GetEntityPairCount(line), 15);
    EXPECT_TRUE(DXE_GetArcCenter(line, p) == 0);  // a getter of another type answers 0

    double angle = 0;
    EXPECT_TRUE(DXE_GetArcEndAngle(w.grips[2], &angle));
    // DXF stores arc angles in degrees, while the engine answers radians.
    EXPECT_NEAR(angle, M_PI / 2, 1e-12);

    DXEGRIP t = w.grips[3];
    // The raw text is counted: "%%d45" is 5 characters, the blank 1 and "caf\xe9" 4. The %% codes
    // are left for the converter to replace.
    EXPECT_EQ(DXE_GetTextLength(t), 10);
    EXPECT_TRUE(DXE_GetTextString(t, text, sizeof text));
    EXPECT_STREQ(text, "%%d45 caf\xe9");
    int justify = -1;
    EXPECT_TRUE(DXE_GetTextHorzJustify(t, &justify) && DXE_GetTextAlign(t, p));
    EXPECT_EQ(justify, 2);
    EXPECT_EQ(p[0], 4.0);
    int style = -1;
    EXPECT_TRUE(DXE_GetTextStyle(t, &style));
    EXPECT_EQ(style, 0);

    double bulge = 0, sw = 0, ew = 0;
    EXPECT_TRUE(DXE_GetVertexBulge(w.grips[6], &bulge));
    EXPECT_EQ(bulge, 1.0);
    EXPECT_TRUE(DXE_GetPolylineWidths(w.grips[4], &sw, &ew));
    EXPECT_EQ(ew, 0.3);
    // A light-weight polyline keeps bulges and widths in its own record; here they must have
    // reached the vertex and polyline made from it.
    EXPECT_TRUE(DXE_GetVertexBulge(w.grips[10], &bulge));
    EXPECT_EQ(bulge, 0.5);
    EXPECT_TRUE(DXE_GetPolylineWidths(w.grips[9], &sw, &ew));
    EXPECT_EQ(sw, 0.2);

    DXEGRIP insert = w.grips[13];
    EXPECT_EQ(DXE_GetInsertBlock(insert), 0);  // "door" names DOOR
    EXPECT_EQ(DXE_GetInsertHasAttributes(insert), 1);
    double scale[3];
    EXPECT_TRUE(DXE_GetInsertScale(insert, scale));
    // The negative x scale is a mirrored insert, so the sign must survive.
    EXPECT_EQ(scale[0], -2.0);
    EXPECT_EQ(scale[1], 1.0);

    EXPECT_TRUE(DXE_GetSolidPoint(w.grips[16], 4, p));
    EXPECT_EQ(p[0], 1.0);
    EXPECT_TRUE(DXE_GetEntityTypeName(w.grips[17], text, sizeof text));
    // A type the engine has no number for still answers its name and its pairs.
    EXPECT_STREQ(text, "MTEXT");
    EXPECT_GT(DXE_GetEntityPairCount(w.grips[17]), 0);
    EXPECT_EQ(DXE_GetEntitySpace(w.grips[18]), 1);

    Release(w);
    DXE_ReleaseGrip(section);
    DXE_CloseDrawing(d);
}

TEST_F(DxfEngine, HostileAndDamagedFilesAreRefused) {
    // One byte more than the longest value line accepted, which is tested further down.
    const std::string longLine(2050, 'x');
    // Two kinds of refusal: unreadable for data that does not begin as DXF text, damaged for DXF
    // that breaks off or holds a value that is too long, not finite, out of range or not a number
    // of its code's type.
    const struct {
        std::string text;
        int error;
    } cases[] = {
        {"", kDxfUnreadable},
        {"AutoCAD Binary DXF\r\n\x1a", kDxfUnreadable},
        {"AC1015\0\0\0", kDxfUnreadable},
        {"hello\nworld\n", kDxfUnreadable},
        {Entities({{0, "TEXT"}, {1, longLine}}), kDxfDamaged},
        {Entities({{0, "LINE"}, {10, "1.0x"}}), kDxfDamaged},
        {Entities({{0, "LINE"}, {10, "nan"}}), kDxfDamaged},
        {Entities({{0, "LINE"}, {10, "1e999"}}), kDxfDamaged},
        {Entities({{0, "LINE"}, {62, "99999999999999999999"}}), kDxfDamaged},
        {Entities({{0, "LINE"}, {4000, "1"}}), kDxfDamaged},
        {Dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}}), kDxfDamaged},                   // no ENDSEC
        {Dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "A"}, {0, "ENDSEC"}}), kDxfDamaged},  // no ENDBLK
        {Dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "ENDSEC"}}), kDxfDamaged},
        {"0\nSECTION\n2\n", kDxfDamaged},  // a code without its value
    };
    for (const auto& c : cases) {
        // Called for its effect only: it drops an error left by an earlier case, so the one read
        // below belongs to this opening.
        DXE_GetError(1);
        // The text is cut to 60 bytes to keep the very long line out of the failure message.
        EXPECT_EQ(Open(c.text), 0u) << c.text.substr(0, 60);
        EXPECT_EQ(DXE_GetError(1), c.error) << c.text.substr(0, 60);
    }
    EXPECT_EQ(DXE_OpenDrawing("/nonexistent/plan.dxf"), 0u);
    EXPECT_EQ(DXE_GetError(1), kDxfUnreadable);
    // A value line of exactly 2,049 bytes is read.
    DXEGRIP d = Open(Entities({{0, "TEXT"}, {1, std::string(2049, 'y')}}));
    EXPECT_NE(d, 0u);
    DXE_ReleaseGrip(d);
    // Only DXF can be created; for DWG the answer is 0.
    EXPECT_EQ(DXE_CreateDWGDrawing("/tmp/x.dwg", 12), 0u);
}

TEST_F(DxfEngine, ReleasesAndTextPages) {
    // An unknown version string counts as release 10, and so does a drawing without a header, as
    // the one after the loop shows.
    const struct {
        const char* version;
        int release;
    } versions[] = {{"AC1006", 10}, {"AC1009", 12}, {"AC1012", 13}, {"AC1015", 15}, {"AC1021", 21}, {"XYZ", 10}};
    for (const auto& v : versions) {
        DXEGRIP d = Open(Dxf({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, v.version}, {0, "ENDSEC"}, {0, "EOF"}}));
        EXPECT_EQ(DXE_GetVersionNumber(d), v.release) << v.version;
        DXE_ReleaseGrip(d);
    }
    DXEGRIP none = Open(Entities({}));
    EXPECT_EQ(DXE_GetVersionNumber(none), 10);
    EXPECT_EQ(DXE_GetTable(none, kDxfHeaderTable), 0u);
    DXE_ReleaseGrip(none);

    // Texts come back in code page 1252: from UTF-8 (release 21 on), from the
    // page $DWGCODEPAGE names, and \U+XXXX escapes.
    const struct {
        // The first case names ANSI_1252 but is read as UTF-8 because of its release: C2 B0
        // becomes the single byte B0. Characters with no place in 1252 turn into a question mark,
        // one for each character.
        const char* version;
        const char* page;
        std::string text;
        std::string expected;
    } texts[] = {
        {"AC1021", "ANSI_1252", "45\xC2\xB0 \\U+00E9", "45\xB0 \xE9"},
        {"AC1009", "ANSI_1252", "caf\xE9", "caf\xE9"},
        {"AC1009", "ANSI_1251", "\xC4\xE0 \xB0", "?? \xB0"},  // Cyrillic has no 1252 form
        {"AC1009", "ANSI_1250", "\x8A\xE9\xB9", "\x8A\xE9?"},  // S caron, e acute, a ogonek
    };
    for (const auto& t : texts) {
        DXEGRIP d = Open(Dxf({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, t.version}, {9, "$DWGCODEPAGE"},
                              {3, t.page}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "TEXT"}, {1, t.text},
                              {0, "ENDSEC"}, {0, "EOF"}}));
        ASSERT_NE(d, 0u);
        DXEGRIP s = DXE_OpenEntitySection(d);
        DXEGRIP e = DXE_GetNextEntity(s);
        char buffer[64] = {};
        EXPECT_TRUE(DXE_GetTextString(e, buffer, sizeof buffer));
        EXPECT_EQ(std::string(buffer), t.expected) << t.page;
        DXE_ReleaseGrip(e);
        DXE_ReleaseGrip(s);
        DXE_ReleaseGrip(d);
    }
}

TEST_F(DxfEngine, WrittenFilesReadBackWithTheirRecords) {
    const std::string path = (std::filesystem::temp_directory_path() / "cadcnv_written.dxf").string();
    DXEGRIP source = DXE_OpenDrawing((kData + "/small_r12.dxf").c_str());
    ASSERT_NE(source, 0u);
    // The sections are produced in the order a DXF file has them: header, tables, blocks,
    // entities. Keep this order when adding to the test.
    DXEGRIP out = DXE_CreateDXFDrawing(path.c_str(), 12);
    ASSERT_NE(out, 0u);
    EXPECT_TRUE(DXE_CopyHeader(source, out));
    EXPECT_TRUE(DXE_CopyTables(source, out));
    DXEGRIP blocks = DXE_StartBlockSection(out);
    const double base[3] = {0, 0, 0};
    DXEGRIP block = DXE_StartBlock(out, "BOX", base, 0);
    DXEGRIP inner = DXE_NewEntity(out, kDxfCircle);
    const double c[3] = {1, 1, 0};
    // The codes are DXF's own: 40 is the radius of a circle, and for the text below its height.
    EXPECT_TRUE(DXE_SetEntityPoint(inner, 0, c) && DXE_SetEntityReal(inner, 40, 0.5));
    EXPECT_TRUE(DXE_WriteEntity(block, inner));
    EXPECT_TRUE(DXE_EndBlock(block));
    DXEGRIP section = DXE_GetEntitySection(out);
    // An entity read from a file is copied with all its pairs.
    DXEGRIP read = DXE_OpenEntitySection(source);
    DXEGRIP first = DXE_GetNextEntity(read);
    // The entity comes from another drawing, and its extended data must arrive as well, which the
    // count of 5 checks after reading back.
    EXPECT_TRUE(DXE_WriteEntity(section, first));
    DXEGRIP text = DXE_NewEntity(out, kDxfText);
    const double at[3] = {2, 3, 0};
    EXPECT_TRUE(DXE_SetEntityPoint(text, 0, at) && DXE_SetEntityReal(text, 40, 0.25) &&
                DXE_SetEntityString(text, 1, "two\nlines") && DXE_SetEntityLayer(text, "Notes") &&
                DXE_SetEntityReal(text, 50, M_PI / 2));
    // 1001 names the application and has to come before the data that belongs to it.
    EXPECT_TRUE(DXE_AddExtendedData(text, 1001, "PLEXA") && DXE_AddExtendedData(text, 1004, "FF00"));
    EXPECT_TRUE(DXE_WriteEntity(section, text));
    DXEGRIP insert = DXE_NewEntity(out, kDxfInsert);
    EXPECT_TRUE(DXE_SetEntityString(insert, 2, "BOX") && DXE_SetEntityPoint(insert, 0, at));
    EXPECT_TRUE(DXE_WriteEntity(section, insert));
    // The grips of the parts go before that of the drawing they belong to.
    for (DXEGRIP g : {inner, first, read, text, insert, section, blocks, block, source}) DXE_ReleaseGrip(g);
    DXE_ReleaseGrip(out);  // completes the file

    DXEGRIP back = DXE_OpenDrawing(path.c_str());
    ASSERT_NE(back, 0u) << DXE_GetError(1);
    EXPECT_EQ(DXE_GetVersionNumber(back), 12);
    EXPECT_EQ(Name(DXE_GetLayerName, back, 1), "Walls");
    // Index 0 is the new block, so copying the tables did not bring the source's DOOR along.
    EXPECT_EQ(Name(DXE_GetBlockName, back, 0), "BOX");
    DXEGRIP s = DXE_OpenEntitySection(back);
    Walked w = Walk(s);
    EXPECT_EQ(w.types, (std::vector<int>{kDxfLine, kDxfText, kDxfInsert}));
    EXPECT_EQ(DXE_GetExtendedDataCount(w.grips[0]), 5);
    char buffer[64];
    EXPECT_TRUE(DXE_GetTextString(w.grips[1], buffer, sizeof buffer));
    // A DXF value is a single line, and a newline inside it would be read as the start of the next
    // pair; it is written as a blank.
    EXPECT_STREQ(buffer, "two lines");
    double angle = 0;
    EXPECT_TRUE(DXE_GetTextRotation(w.grips[1], &angle));
    // Set and read in radians; the trip through the file's degrees allows for a small rounding
    // error.
    EXPECT_NEAR(angle, M_PI / 2, 1e-12);
    EXPECT_EQ(DXE_GetExtendedDataCode(w.grips[1], 1), 1004);
    // No layer of this name was added to the tables, so it is known from the entity alone, like
    // "Doors" above.
    EXPECT_EQ(Name(DXE_GetLayerName, back, DXE_GetEntityLayer(w.grips[1])), "Notes");
    // The insert names its block by text, and reading turns the name into the block's index.
    EXPECT_EQ(DXE_GetInsertBlock(w.grips[2]), 0);
    Release(w);
    DXE_ReleaseGrip(s);
    DXE_ReleaseGrip(back);
    std::filesystem::remove(path);
}

}  // namespace
