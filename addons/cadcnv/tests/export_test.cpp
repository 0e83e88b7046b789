// The export's own rules: file kinds by name, the proposed name, the shape
// frames, text line breaks, linetypes; and the writer's append of a read
// drawing with entries added to its copied tables.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "addons/cadcnv/engine/dxf_output.h"
#include "addons/cadcnv/export/export.h"

namespace {

TEST(CadExport, FileKindsAndProposedNames) {
    const struct {
        const char* path;
        bool dxf;
    } kinds[] = {
        {"plan.dxf", true},
        {"C:\\work\\PLAN.DXF", true},
        {"/home/ann/a.dxf.d/plan.dwg", false},  // a folder's ".d" chooses nothing
        {"/home/ann/x.dwg/plan.Dxf", true},
        {"plan.dxf.dwg", false},
        {"plan", false},
    };
    for (const auto& k : kinds) EXPECT_EQ(IsDxfPath(k.path), k.dxf) << k.path;
    EXPECT_EQ(ProposedExportName("Drawing1.pxd"), "Drawing1.dxf");
    EXPECT_EQ(ProposedExportName("Site.PXD"), "Site.dxf");
    EXPECT_EQ(ProposedExportName("Plan"), "Plan.dxf");
}

TEST(CadExport, ShapeFramesTakePointsToTheDrawing) {
    ExportTransform t;
    t.scale = 0.5, t.originX = 10, t.originY = 20;
    // A shape turned a quarter, pinned at (4, 2) by its local (1, 0.5); a
    // member flipped in x inside it.
    PushShapeTransform(&t, M_PI / 2, 0, 0, 4, 2, 1, 0.5);
    double x, y;
    ExportPoint(t, 1, 0.5, &x, &y);  // the local pin lands on the pin
    EXPECT_NEAR(x, 10 + 0.5 * 4, 1e-12);
    EXPECT_NEAR(y, 20 + 0.5 * 2, 1e-12);
    ExportPoint(t, 2, 0.5, &x, &y);  // one to the right turns up
    EXPECT_NEAR(x, 12, 1e-12);
    EXPECT_NEAR(y, 21.5, 1e-12);
    PushShapeTransform(&t, 0, 1, 0, 1, 0.5, 0.25, 0);
    ExportPoint(t, 0, 0, &x, &y);  // member (0, 0): x mirrored about its pin
    EXPECT_NEAR(x, 10 + 0.5 * (4 - 0), 1e-12);
    EXPECT_NEAR(y, 20 + 0.5 * (1.25 + 1), 1e-12);
    EXPECT_EQ(SanitisedName("Sheet.3 (a)"), "Sheet_3__a_");
    EXPECT_EQ(UnquotedFormula("\"say \"\"hi\"\"\""), "say \"hi\"");
    EXPECT_EQ(UnquotedFormula("12 in."), "12 in.");
}

TEST(CadExport, TextLinesBreakAtBlanksThatFit) {
    const double h = 1;  // advances in heights: a lower-case letter 0.6, a blank 0.5
    const struct {
        const char* text;
        double width;
        std::vector<std::string> lines;
    } cases[] = {
        {"one line", 100, {"one line"}},
        {"two\nlines", 100, {"two", "lines"}},
        {"aaaa bbbb cccc", 5.5, {"aaaa bbbb", "cccc"}},
        {"aaaa bbbb cccc", 2.9, {"aaaa", "bbbb", "cccc"}},
        {"aaaaaaaa bb", 2, {"aaaaaaaa", "bb"}},  // nothing fits: the leftmost blank
        {"aaaaaaaaaaaa", 1, {"aaaaaaaaaaaa"}},   // no blank: whole
        {"aaaa bbbb", 0, {"aaaa bbbb"}},         // no box width: no breaks
    };
    for (const auto& c : cases) EXPECT_EQ(BreakTextLines(c.text, c.width, h), c.lines) << c.text << " in " << c.width;
}

TEST(CadExport, StandardLinetypes) {
    EXPECT_STREQ(StandardLinetypeOf(0).name, "NULL");
    EXPECT_STREQ(StandardLinetypeOf(7).name, "CENTER");
    EXPECT_EQ(StandardLinetypeOf(7).count, 4);
    EXPECT_EQ(StandardLinetypeOf(7).dashes[0], 1.25);
    EXPECT_STREQ(StandardLinetypeOf(23).name, "HIDDEN2");
    EXPECT_EQ(StandardLinetypeOf(23).dashes[1], -0.0625);
    EXPECT_STREQ(StandardLinetypeOf(24).name, "CONTINUOUS");  // outside the table
    EXPECT_STREQ(StandardLinetypeOf(-1).name, "CONTINUOUS");
    // Written with their pattern length, the absolute sum of the dashes.
    DxfOutput out;
    ASSERT_TRUE(StartOutput(&out, "/tmp/unused.dxf", 12));
    const StandardLinetype& dashdot = StandardLinetypeOf(4);
    AddOutputLinetype(&out, dashdot.name, dashdot.count, dashdot.dashes);
    const std::string text = OutputText(out);
    EXPECT_NE(text.find("  2\nDASHDOT\n 70\n0\n  3\n\n 72\n65\n 73\n4\n 40\n1.0\n 49\n0.5\n 49\n-0.25\n 49\n0.0\n 49\n-0.25\n"),
              std::string::npos);
    EXPECT_NE(text.find("  0\nTABLE\n  2\nLTYPE\n 70\n2\n"), std::string::npos);  // CONTINUOUS and DASHDOT
}

// Append as the export does it: the old drawing copied whole into a new one
// at its own path, a layer and an application added to its copied tables,
// the file replaced only when the new one is complete.
TEST(CadExport, AppendKeepsTheOldRecordsAndAddsEntriesToItsTables) {
    const std::string path = (std::filesystem::temp_directory_path() / "cadcnv_append.dxf").string();
    std::filesystem::copy_file(std::string(PLEXA_TEST_DATA) + "/small_r12.dxf", path,
                               std::filesystem::copy_options::overwrite_existing);
    DXE_GetError(1);
    DXEGRIP old = DXE_OpenDrawing(path.c_str());
    ASSERT_NE(old, 0u);
    DXEGRIP oldLayers = DXE_GetTable(old, kDxfLayerTable);
    const int layers = DXE_GetTableCount(oldLayers);
    DXE_ReleaseGrip(oldLayers);
    DXEGRIP oldSection = DXE_OpenEntitySection(old);
    int entities = 0;
    while (DXEGRIP e = DXE_GetNextEntity(oldSection)) ++entities, DXE_ReleaseGrip(e);
    DXE_ReleaseGrip(oldSection);

    DXEGRIP out = DXE_CreateDXFDrawing(path.c_str(), 12);
    ASSERT_TRUE(DXE_CopyHeader(old, out));
    DXEGRIP blocks = DXE_StartBlockSection(out);
    ASSERT_TRUE(DXE_CopyTables(old, out));
    ASSERT_TRUE(DXE_CopyBlocks(old, out));
    EXPECT_EQ(DXE_GetTableNumber(out, kDxfLayerTable, "walls"), 1);  // the old table, found without case
    DXEGRIP section = DXE_GetEntitySection(out);
    DXEGRIP read = DXE_OpenEntitySection(old);
    while (DXEGRIP e = DXE_GetNextEntity(read)) {
        EXPECT_TRUE(DXE_WriteEntity(section, e));
        DXE_ReleaseGrip(e);
    }
    const int copied = DXE_GetOutputTableCount(out, kDxfLayerTable);
    EXPECT_EQ(DXE_AddTableEntry(out, kDxfLayerTable, "Plexa Page"), copied);
    EXPECT_GE(DXE_AddTableEntry(out, kDxfAppIdTable, "PLEXA"), 0);
    DXEGRIP line = DXE_NewEntity(out, kDxfLine);
    const double a[3] = {0, 0, 0}, b[3] = {1, 1, 0};
    DXE_SetEntityPoint(line, 0, a);
    DXE_SetEntityPoint(line, 1, b);
    DXE_SetEntityLayer(line, "Plexa Page");
    DXE_AddExtendedData(line, 1001, "PLEXA");
    DXE_AddExtendedData(line, 1070, "7");
    EXPECT_TRUE(DXE_WriteEntity(section, line));
    for (DXEGRIP g : {line, read, section, blocks, old}) DXE_ReleaseGrip(g);
    DXE_ReleaseGrip(out);
    EXPECT_EQ(DXE_GetError(1), 0);

    DXEGRIP back = DXE_OpenDrawing(path.c_str());
    ASSERT_NE(back, 0u);
    DXEGRIP table = DXE_GetTable(back, kDxfLayerTable);
    EXPECT_EQ(DXE_GetTableCount(table), layers + 1);
    DXE_ReleaseGrip(table);
    EXPECT_GE(DXE_GetTableNumber(back, kDxfAppIdTable, "PLEXA"), 0);
    EXPECT_GE(DXE_GetTableNumber(back, kDxfBlockTable, "DOOR"), 0);
    DXEGRIP s = DXE_OpenEntitySection(back);
    int count = 0;
    DXEGRIP last = 0;
    while (DXEGRIP e = DXE_GetNextEntity(s)) {
        ++count;
        if (last) DXE_ReleaseGrip(last);
        last = e;
    }
    EXPECT_EQ(count, entities + 1);
    EXPECT_EQ(DXE_GetExtendedDataCount(last), 2);
    DXE_ReleaseGrip(last);
    DXE_ReleaseGrip(s);
    DXE_ReleaseGrip(back);

    // A cancelled append leaves the file as it was.
    const auto size = std::filesystem::file_size(path);
    DXEGRIP dropped = DXE_CreateDXFDrawing(path.c_str(), 12);
    DXE_AbandonDrawing(dropped);
    DXE_ReleaseGrip(dropped);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    std::filesystem::remove(path);
}

}  // namespace
