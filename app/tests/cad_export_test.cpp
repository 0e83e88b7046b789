// The drawing written out as DXF in the started program: File > Save As of
// the drawing type by input, read back by File > Open; the silent export of
// shapes with text and properties read as the file's records; the append of
// a converted page to the file it came from.
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "app/tests/cad_drawings_fixture.h"

namespace {

using namespace cad_tests;
using namespace user_input;
namespace fs = std::filesystem;

// The records of a DXF file's ENTITIES and BLOCKS sections, each a list of
// its pairs, read as plain text.
struct DxfRecord {
    std::string type;
    std::vector<std::pair<int, std::string>> pairs;
    std::string Value(int code, int nth = 0) const {
        for (const auto& [c, v] : pairs)
            if (c == code && nth-- == 0) return v;
        return {};
    }
    double Real(int code, int nth = 0) const { return std::stod("0" + Value(code, nth)); }
};

std::map<std::string, std::vector<DxfRecord>> ReadSections(const fs::path& path) {
    std::ifstream in(path);
    std::map<std::string, std::vector<DxfRecord>> sections;
    std::string code, value, section;
    bool named = false;
    while (std::getline(in, code) && std::getline(in, value)) {
        const int c = std::stoi(code);
        if (c == 0 && value == "SECTION") {
            named = true;
            continue;
        }
        if (named && c == 2) {
            section = value;
            named = false;
            continue;
        }
        if (c == 0) {
            if (value != "ENDSEC" && value != "EOF") sections[section].push_back({value, {}});
            continue;
        }
        if (!sections[section].empty()) sections[section].back().pairs.emplace_back(c, value);
    }
    return sections;
}

int Count(const std::vector<DxfRecord>& records, const char* type) {
    int n = 0;
    for (const DxfRecord& r : records) n += r.type == type;
    return n;
}

class CadExport : public CadDrawings {
protected:
    IShapeProxy* Rectangle(double x0, double y0, double x1, double y1) {
        IPageProxy* page = ActivePage();
        IShapeProxy* shape = nullptr;
        EXPECT_EQ(page->DrawRectangle(x0, y0, x1, y1, &shape), S_OK);
        page->Release();
        return shape;
    }
    static void SetFormula(IShapeProxy* shape, const char* cell, const char* formula) {
        BSTR name = Text(cell), text = Text(formula);
        ICellProxy* c = nullptr;
        ASSERT_EQ(shape->Cells(name, &c), S_OK) << cell;
        EXPECT_EQ(c->put_Formula(text), S_OK) << cell << " := " << formula;
        c->Release();
        SysFreeString(name);
        SysFreeString(text);
    }
    static void SetText(IShapeProxy* shape, const char* text) {
        BSTR b = Text(text);
        EXPECT_EQ(shape->put_Text(b), S_OK);
        SysFreeString(b);
    }
    static void AddProperty(IShapeProxy* shape, const char* name, const char* value) {
        BSTR row = Text(name);
        short index = 0, added = 0;
        LONG exists = 0;
        if (SUCCEEDED(shape->SectionExists(243, 0, &exists)) && !exists) shape->AddSection(243, &added);
        EXPECT_EQ(shape->AddNamedRow(243, row, 182, &index), S_OK);
        SysFreeString(row);
        SetFormula(shape, (std::string("Prop.") + name).c_str(), value);
    }
    // A new drawing, its page empty, active.
    void NewDrawing() {
        IDocumentsProxy* documents = nullptr;
        ASSERT_EQ(app->Documents(&documents), S_OK);
        IDocumentProxy* blank = nullptr;
        BSTR none = Text("");
        ASSERT_EQ(documents->Add(none, &blank), S_OK);
        SysFreeString(none);
        documents->Release();
        blank->Release();
        Idle();
    }
    std::string Win(const fs::path& p) {
        std::string w;
        HostPathToWin(p.c_str(), &w);
        return w;
    }
};

TEST_F(CadExport, SaveAsOfTheDrawingTypeWritesADxfThatFileOpenReadsBack) {
    NewDrawing();
    IShapeProxy* box = Rectangle(1, 1, 4, 3);
    ASSERT_NE(box, nullptr);
    box->Release();
    const fs::path out = fs::path(TestRootDir()) / "saved plan.dxf";
    WhenOpen(script, "Save As", [&](HWND d) {
        ClickControl(d, kFileNameEdit);
        Press(VK_HOME);
        KeyDown(VK_SHIFT);
        Press(VK_END);
        KeyUp(VK_SHIFT);
        Type(out.c_str());
        Press(VK_RETURN);
        const HWND s = script;
        // Every layer exported by the all-arrow, then OK.
        WhenOpen(s, "Plexa Drawing Layer Status", [s](HWND layers) {
            ClickControl(layers, 106);
            WhenOpen(s, "Plexa Drawing Layer Status", [](HWND again) { ClickControl(again, IDOK); });
        });
    });
    Menu('F', 'A');
    Idle();
    ASSERT_TRUE(fs::exists(out));
    auto sections = ReadSections(out);
    EXPECT_EQ(Count(sections["ENTITIES"], "POLYLINE"), 1);
    EXPECT_EQ(Count(sections["ENTITIES"], "VERTEX"), 4);  // a closed rectangle: four corners

    WhenOpen(script, "Open", [&](HWND d) {
        ClickControl(d, kFileNameEdit);
        Press(VK_HOME);
        KeyDown(VK_SHIFT);
        Press(VK_END);
        KeyUp(VK_SHIFT);
        Type(out.c_str());
        Press(VK_RETURN);
        AllLayersEditable();
    });
    Menu('F', 'O');
    Idle();
    IPageProxy* page = ActivePage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(ShapeCount(page), 1);
    IShapeProxy* back = ShapeAt(page, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(Cell(back, "Width"), 3, 1e-6);
    EXPECT_NEAR(Cell(back, "Height"), 2, 1e-6);
    back->Release();
    page->Release();
}

TEST_F(CadExport, ShapesBecomeTheirEntitiesBlocksAndAttributes) {
    // A dashed red line; a box with a text and two properties; a two-line
    // text centred in its box.
    NewDrawing();
    IPageProxy* page = ActivePage();
    IShapeProxy* line = nullptr;
    ASSERT_EQ(page->DrawLine(1, 1, 5, 1, &line), S_OK);
    SetFormula(line, "LinePattern", "2");
    SetFormula(line, "LineColor", "2");
    IShapeProxy* box = Rectangle(2, 4, 4, 6);
    SetText(box, "Pump");
    AddProperty(box, "Cost", "\"12.50\"");
    AddProperty(box, "Maker", "\"Ann \"\"A\"\" Co\"");
    IShapeProxy* note = Rectangle(6, 2, 10, 4);
    SetFormula(note, "LinePattern", "0");
    SetFormula(note, "FillPattern", "0");
    SetText(note, "One\nTwo");
    for (IShapeProxy* s : {line, box, note}) s->Release();
    page->Release();

    const fs::path out = fs::path(TestRootDir()) / "shapes.DXF";
    ASSERT_EQ(RunAddonNamed(app, "Export to AutoCAD", "/s " + Win(out)), S_OK);
    Idle();
    ASSERT_TRUE(fs::exists(out));
    auto sections = ReadSections(out);
    const auto& entities = sections["ENTITIES"];
    // The line: a polyline of the standard dashed linetype in red.
    ASSERT_FALSE(entities.empty());
    EXPECT_EQ(entities[0].type, "POLYLINE");
    EXPECT_EQ(entities[0].Value(6), "DASHED");
    EXPECT_EQ(entities[0].Value(62), "1");
    // The box: a block of its own with two ATTDEFs, an INSERT at its pin with
    // two ATTRIBs holding the values and their sequence end.
    const auto& blocks = sections["BLOCKS"];
    ASSERT_EQ(Count(blocks, "BLOCK"), 2);
    EXPECT_EQ(Count(blocks, "ATTDEF"), 2);
    EXPECT_EQ(blocks[0].Value(70), "2");
    EXPECT_EQ(blocks[blocks.size() - 1].type, "ENDBLK");
    size_t insert = 0;
    while (insert < entities.size() && entities[insert].type != "INSERT") ++insert;
    ASSERT_LT(insert + 3, entities.size());
    EXPECT_EQ(entities[insert].Value(2), blocks[0].Value(2));
    EXPECT_EQ(entities[insert].Value(66), "1");
    EXPECT_NEAR(entities[insert].Real(10), 3, 1e-9);
    EXPECT_NEAR(entities[insert].Real(20), 5, 1e-9);
    EXPECT_EQ(entities[insert + 1].type, "ATTRIB");
    EXPECT_EQ(entities[insert + 1].Value(2), "Cost");
    EXPECT_EQ(entities[insert + 1].Value(1), "12.50");
    EXPECT_EQ(entities[insert + 2].Value(1), "Ann \"A\" Co");
    EXPECT_EQ(entities[insert + 3].type, "SEQEND");
    // The note: two TEXTs 5/3 h apart around the box's middle (y 3).
    // (A box with a text is of two parts: a block of its own too.)
    std::vector<const DxfRecord*> texts;
    for (const auto* list : {&entities, &blocks})
        for (const DxfRecord& r : *list)
            if (r.type == "TEXT" && (r.Value(1) == "One" || r.Value(1) == "Two")) texts.push_back(&r);
    ASSERT_EQ(texts.size(), 2u);
    const double h = texts[0]->Real(40);
    EXPECT_GT(h, 0);
    EXPECT_NEAR(texts[0]->Real(21) - texts[1]->Real(21), 5.0 / 3.0 * h, 1e-9);
    EXPECT_NEAR((texts[0]->Real(21) + texts[1]->Real(21)) / 2, 3, 1e-9);
    EXPECT_EQ(texts[0]->Value(72), "1");
    EXPECT_EQ(texts[0]->Value(73), "2");
    EXPECT_NEAR(texts[0]->Real(11), 8, 1e-9);
}

// A page converted from a file goes back to that file's coordinates: the
// append keeps every old record and adds the page through User.OriginX and
// User.OriginY.
TEST_F(CadExport, AppendPutsTheConvertedPageBackWhereItCameFrom) {
    const fs::path target = fs::path(TestRootDir()) / "append plan.dxf";
    fs::copy_file(drawing, target, fs::copy_options::overwrite_existing);
    const auto before = ReadSections(target);
    ASSERT_EQ(RunAddonNamed(app, "Open AutoCAD Drawing", "/s " + Win(drawing)), S_OK);
    Idle();
    IPageProxy* page = ActivePage();
    ASSERT_NE(page, nullptr);
    const short converted = ShapeCount(page);
    ASSERT_GT(converted, 0);
    page->Release();
    ASSERT_EQ(RunAddonNamed(app, "Append to AutoCAD", "/s " + Win(target)), S_OK);
    Idle();
    auto after = ReadSections(target);
    const auto& old = before.at("ENTITIES");
    const auto& now = after["ENTITIES"];
    ASSERT_GT(now.size(), old.size());
    for (size_t i = 0; i < old.size(); ++i) EXPECT_EQ(now[i].pairs, old[i].pairs) << "record " << i;
    EXPECT_EQ(after["BLOCKS"][0].pairs, before.at("BLOCKS")[0].pairs);
    // The plan's first line, (1, 1) to (9, 1), comes back at its place.
    size_t first = old.size();
    ASSERT_EQ(now[first].type, "POLYLINE");
    ASSERT_EQ(now[first + 1].type, "VERTEX");
    EXPECT_NEAR(now[first + 1].Real(10), 1, 1e-6);
    EXPECT_NEAR(now[first + 1].Real(20), 1, 1e-6);
    EXPECT_NEAR(now[first + 2].Real(10), 9, 1e-6);
    EXPECT_NEAR(now[first + 2].Real(20), 1, 1e-6);
}

}  // namespace
