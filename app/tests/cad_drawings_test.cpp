// CAD drawings reached as a user reaches them in the started program: File >
// Open of a DXF file by its typed path, the layer dialog's lower all-arrow
// making every layer editable, and the converted shapes read back through
// the program's Automation objects; Insert > AutoCAD Drawing onto the page
// of the open drawing; the converted drawing saved and opened again.
#include "app/tests/cad_drawings_fixture.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

using namespace cad_tests;
using namespace user_input;
namespace fs = std::filesystem;

TEST_F(CadDrawings, FileOpenOfADxfFileConvertsItsEntitiesIntoANewDrawing) {
    OpenByMenu(drawing);
    IDocumentProxy* active = nullptr;
    ASSERT_EQ(app->ActiveDocument(&active), S_OK);
    ASSERT_NE(active, nullptr);
    IPageProxy* page = ActivePage();
    ASSERT_NE(page, nullptr);
    ExpectConvertedPlan(page, 1);

    // Saved and opened again, the shapes are there.
    const fs::path saved = fs::path(TestRootDir()) / "converted plan.pxd";
    std::string savedWin;
    HostPathToWin(saved.c_str(), &savedWin);
    BSTR name = Text(savedWin.c_str());
    short result = 0;
    EXPECT_EQ(active->SaveAs(name, &result), S_OK);
    SysFreeString(name);
    const short shapes = ShapeCount(page);
    page->Release();
    active->Close();
    active->Release();
    Idle();
    IDocumentsProxy* documents = nullptr;
    ASSERT_EQ(app->Documents(&documents), S_OK);
    IDocumentProxy* again = nullptr;
    name = Text(savedWin.c_str());
    ASSERT_EQ(documents->Open(name, &again), S_OK);
    SysFreeString(name);
    documents->Release();
    page = ActivePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ShapeCount(page), shapes);
    ExpectConvertedPlan(page, 1);
    page->Release();
    again->Release();
}

TEST_F(CadDrawings, InsertAutoCadDrawingPutsTheShapesOnThePageOfTheOpenDrawing) {
    IPageProxy* page = ActivePage();
    ASSERT_NE(page, nullptr);
    const short before = ShapeCount(page);
    WhenOpen(script, "Insert AutoCAD Drawing", [&](HWND d) {
        ClickControl(d, kFileNameEdit);
        Type(drawing.c_str());
        Press(VK_RETURN);
        AllLayersEditable();
    });
    Menu('I', 'A');
    Idle();
    ExpectConvertedPlan(page, static_cast<short>(before + 1));
    page->Release();
}

}  // namespace

namespace {

// A silent run ("/s " and the file) of the Open add-on through Automation:
// no dialog; what cannot be converted makes no shape and the rest converts.
TEST_F(CadDrawings, ASilentOpenConvertsWhatCanBeConvertedAndStepsPastTheRest) {
    const fs::path edges = fs::path(TestRootDir()) / "cad edges.dxf";
    fs::copy_file(fs::path(PLEXA_SOURCE_DIR) / "app/tests/data/cad_edges.dxf", edges, fs::copy_options::overwrite_existing);
    std::string path;
    HostPathToWin(edges.c_str(), &path);
    EXPECT_EQ(RunAddonNamed(app, "Open AutoCAD Drawing", "/s " + path), S_OK);
    Idle();
    IPageProxy* page = ActivePage();
    ASSERT_NE(page, nullptr);
    // The zero-length line, the tilted arc and circle and the polyline of
    // 1,001 vertices make nothing; the one of 1,000 does.
    ASSERT_GE(ShapeCount(page), 3);
    IShapeProxy* polyline = ShapeAt(page, 1);
    ASSERT_NE(polyline, nullptr);
    EXPECT_NEAR(Cell(polyline, "Width"), 9.99, 1e-6);
    EXPECT_NEAR(Cell(polyline, "Height"), 0.5, 1e-6);
    polyline->Release();
    // The solid without height keeps finite corners.
    IShapeProxy* solid = ShapeAt(page, 2);
    ASSERT_NE(solid, nullptr);
    EXPECT_NEAR(Cell(solid, "Width"), 2, 1e-6);
    solid->Release();
    // The right-justified text: a line from its start to its align point.
    IShapeProxy* text = ShapeAt(page, 3);
    ASSERT_NE(text, nullptr);
    BSTR b = nullptr;
    text->Text(&b);
    EXPECT_EQ(Narrow(b), "Right");
    SysFreeString(b);
    EXPECT_NEAR(Cell(text, "EndX") - Cell(text, "BeginX"), 3, 1e-6);
    text->Release();
    page->Release();
}

}  // namespace

namespace {

// The extended-data pairs of a DXF file's entities, in order (codes 1000 on).
std::vector<std::pair<int, std::string>> ExtendedPairs(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::pair<int, std::string>> pairs;
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (!value.empty() && value.back() == '\r') value.pop_back();
        const int c = std::atoi(code.c_str());
        if (c >= 1000 && c <= 1071) pairs.emplace_back(c, value);
    }
    return pairs;
}
double Real(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// A line's extended data under two applications, of every group code, lands
// in its Data2 cell through the shape database server found by its class
// key, and an export writes the same pairs out; the insert of a block with
// ATTDEFs and its ATTRIBs are walked past it.
TEST_F(CadDrawings, ExtendedDataOfEveryGroupCodeLandsInTheShapeCells) {
    // The server's class key as the program writes it from its program
    // folder (the test program itself is elsewhere); taken away after.
    std::string server;
    HostPathToWin((fs::path(PLEXA_PROGRAM_DIR) / "shapedb32.so").c_str(), &server);
    const char key[] = "CLSID\\{00021AA3-0000-0000-C000-000000000046}\\InprocServer32";
    RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, server.c_str(), static_cast<DWORD>(server.size()));
    struct KeyGone {
        ~KeyGone() {
            RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{00021AA3-0000-0000-C000-000000000046}\\InprocServer32");
            RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{00021AA3-0000-0000-C000-000000000046}");
        }
    } gone;
    const fs::path attributes = fs::path(TestRootDir()) / "cad attributes.dxf";
    fs::copy_file(fs::path(PLEXA_SOURCE_DIR) / "app/tests/data/cad_attributes.dxf", attributes,
                  fs::copy_options::overwrite_existing);
    OpenByMenu(attributes);
    IPageProxy* page = ActivePage();
    ASSERT_NE(page, nullptr);
    IShapeProxy* line = ShapeAt(page, 1);
    ASSERT_NE(line, nullptr);
    BSTR data2 = nullptr;
    ASSERT_EQ(line->Data2(&data2), S_OK);
    const std::string records = Narrow(data2);
    SysFreeString(data2);
    auto record = [](const char* app, const char* code, const std::string& value) {
        return std::string("\x01" "1") + app + "\x02" + code + value + "\x02";
    };
    const std::string expected = record("APP_ONE", "1000", "hello") + record("APP_ONE", "1002", "{") +
                                 record("APP_ONE", "1003", "0") + record("APP_ONE", "1004", "01ABFF") +
                                 record("APP_ONE", "1005", "2F") + record("APP_ONE", "1010", "1.\x02" "2.5\x02" "0.\x02") +
                                 record("APP_ONE", "1040", "0.10000000000000001") + record("APP_ONE", "1041", "2.") +
                                 record("APP_ONE", "1042", "3.") + record("APP_ONE", "1070", "0xffffffff") +
                                 record("APP_ONE", "1071", "0xff") + record("APP_ONE", "1002", "}") +
                                 record("APP_TWO", "1000", "second") + record("APP_TWO", "1011", "4.\x02" "5.\x02" "6.\x02");
    EXPECT_EQ(records, expected);
    line->Release();
    page->Release();

    // Exported, the same group pairs come out (reals compared as numbers).
    const fs::path out = fs::path(TestRootDir()) / "attributes out.dxf";
    std::string target;
    HostPathToWin(out.c_str(), &target);
    ASSERT_EQ(RunAddonNamed(app, "Export to AutoCAD", "/s " + target), S_OK);
    Idle();
    const auto in = ExtendedPairs(attributes), back = ExtendedPairs(out);
    ASSERT_EQ(back.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(back[i].first, in[i].first) << i;
        if (in[i].first >= 1010 && in[i].first <= 1042) EXPECT_DOUBLE_EQ(Real(back[i].second), Real(in[i].second)) << i;
        else if (in[i].first != 1070) EXPECT_EQ(back[i].second, in[i].second) << i;
        else EXPECT_EQ(std::atoi(back[i].second.c_str()), std::atoi(in[i].second.c_str())) << i;
    }
}

}  // namespace
