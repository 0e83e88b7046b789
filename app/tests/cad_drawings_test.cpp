// CAD drawings reached as a user reaches them in the started program: File >
// Open of a DXF file by its typed path, the layer dialog's lower all-arrow
// making every layer editable, and the converted shapes read back through
// the program's Automation objects; Insert > AutoCAD Drawing onto the page
// of the open drawing; the converted drawing saved and opened again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "automation/proxy/proxy_object.h"
#include "ole/registration.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "shell/commands/command_table.h"

namespace {

using namespace user_input;
namespace fs = std::filesystem;

constexpr short kInches = 65;

BSTR Text(const char* s) {
    std::u16string w(s, s + std::strlen(s));
    return SysAllocStringLen(reinterpret_cast<const WCHAR*>(w.data()), static_cast<UINT>(w.size()));
}

std::string Win(const fs::path& p) {
    std::string w;
    HostPathToWin(p.c_str(), &w);
    return w;
}

std::string Narrow(BSTR b) {
    std::string s;
    for (int i = 0; b && b[i]; ++i) s.push_back(static_cast<char>(b[i]));
    return s;
}

double Cell(IShapeProxy* shape, const char* name) {
    BSTR b = Text(name);
    ICellProxy* cell = nullptr;
    double v = NAN;
    if (SUCCEEDED(shape->Cells(b, &cell)) && cell) {
        VARIANT unit;
        VariantInit(&unit);
        unit.vt = VT_I2;
        unit.iVal = kInches;
        cell->Result(unit, &v);
        cell->Release();
    }
    SysFreeString(b);
    return v;
}

class CadDrawings : public started_drawing::ScriptedDrawing {
protected:
    void SetUp() override {
        // The program finds its add-ons in the program folder's add-on folder.
        std::string addons;
        HostPathToWin((fs::path(PLEXA_PROGRAM_DIR) / "add-ons").c_str(), &addons);
        WritePrivateProfileStringA("application", "AddonsPath", addons.c_str(), "PLEXA.INI");
        ScriptedDrawing::SetUp();
        if (HasFatalFailure()) return;
        drawing = fs::path(TestRootDir()) / "cad plan.dxf";
        fs::copy_file(fs::path(PLEXA_SOURCE_DIR) / "app/tests/data/cad_plan.dxf", drawing,
                      fs::copy_options::overwrite_existing);
        ASSERT_EQ(GetApplicationProxy(1, reinterpret_cast<TypedProxyInterface**>(&app)), S_OK);
        ASSERT_TRUE(IsCommandAvailable(1521)) << "the converter add-on was not found";
        Idle();
    }
    void TearDown() override {
        if (app) app->Release();
        for (DocumentRecord* d = FirstDocument(); d;) {
            DocumentRecord* next = NextDocument(d);
            if (d != doc) {
                CloseRequest close{sizeof(CloseRequest), 3, 0};
                RunCommandWithText(d, kCmdClose, &close);
            }
            d = next;
        }
        ScriptedDrawing::TearDown();
        WritePrivateProfileStringA("application", "AddonsPath", nullptr, "PLEXA.INI");
    }
    // The layer dialog: every available layer made editable by the lower
    // all-arrow, then OK; the Page Size/Scale dialog that follows taken as it is.
    void AllLayersEditable() {
        const HWND s = script;
        WhenOpen(s, "AutoCAD Drawing Layer Status", [s](HWND d) {
            ClickControl(d, 108);
            // OK once the layers are editable (it is greyed while none is).
            WhenOpen(s, "AutoCAD Drawing Layer Status", [s](HWND again) {
                WhenOpen(s, "Page Size/Scale", [](HWND p) { ClickControl(p, IDOK); });
                ClickControl(again, IDOK);
            });
        });
    }
    // File > Open with the path typed into the file name, every layer editable.
    void OpenByMenu(const fs::path& file) {
        WhenOpen(script, "Open", [&](HWND d) {
            ClickControl(d, kFileNameEdit);
            Press(VK_HOME);
            KeyDown(VK_SHIFT);
            Press(VK_END);
            KeyUp(VK_SHIFT);
            Type(file.c_str());
            Press(VK_RETURN);
            AllLayersEditable();
        });
        Menu('F', 'O');
        Idle();
    }
    IPageProxy* ActivePage() {
        IPageProxy* page = nullptr;
        app->ActivePage(&page);
        return page;
    }
    static IShapeProxy* ShapeAt(IPageProxy* page, short index) {
        IShapesProxy* shapes = nullptr;
        IShapeProxy* shape = nullptr;
        if (SUCCEEDED(page->Shapes(&shapes)) && shapes) {
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_I2;
            v.iVal = index;
            shapes->Item(v, &shape);
            shapes->Release();
        }
        return shape;
    }
    static short ShapeCount(IPageProxy* page) {
        IShapesProxy* shapes = nullptr;
        short n = 0;
        if (SUCCEEDED(page->Shapes(&shapes)) && shapes) {
            shapes->Count(&n);
            shapes->Release();
        }
        return n;
    }
    // The converted shapes span their entities through the transform: the
    // origin the page sheet keeps, one inch a drawing unit.
    void ExpectConvertedPlan(IPageProxy* page, short first) {
        ASSERT_GE(ShapeCount(page), first + 6);
        // The line from (1, 1) to (9, 1) gives the origin the conversion chose.
        IShapeProxy* line = ShapeAt(page, first);
        ASSERT_NE(line, nullptr);
        const double ox = 1 - Cell(line, "BeginX"), oy = 1 - Cell(line, "BeginY");
        ASSERT_FALSE(std::isnan(ox));
        // Snapped: drawing point (0, 0) on a half inch of a page under 15 inches.
        EXPECT_NEAR(std::remainder(-ox, 0.5), 0, 1e-9);
        EXPECT_NEAR(std::remainder(-oy, 0.5), 0, 1e-9);
        EXPECT_NEAR(Cell(line, "EndX"), 9 - ox, 1e-6);
        EXPECT_NEAR(Cell(line, "EndY"), 1 - oy, 1e-6);
        line->Release();

        IShapeProxy* arc = ShapeAt(page, static_cast<short>(first + 1));
        ASSERT_NE(arc, nullptr);
        EXPECT_NEAR(Cell(arc, "BeginX"), 7 - ox, 1e-6);
        EXPECT_NEAR(Cell(arc, "EndY"), 7 - oy, 1e-6);
        arc->Release();
        IShapeProxy* circle = ShapeAt(page, static_cast<short>(first + 2));
        ASSERT_NE(circle, nullptr);
        EXPECT_NEAR(Cell(circle, "Width"), 2, 1e-6);
        EXPECT_NEAR(Cell(circle, "PinX"), 3 - ox, 1e-6);
        EXPECT_NEAR(Cell(circle, "PinY"), 6 - oy, 1e-6);
        circle->Release();
        IShapeProxy* square = ShapeAt(page, static_cast<short>(first + 3));  // the closed straight polyline
        ASSERT_NE(square, nullptr);
        EXPECT_NEAR(Cell(square, "Width"), 3, 1e-6);
        EXPECT_NEAR(Cell(square, "Height"), 2, 1e-6);
        square->Release();
        IShapeProxy* text = ShapeAt(page, static_cast<short>(first + 5));
        ASSERT_NE(text, nullptr);
        BSTR b = nullptr;
        text->Text(&b);
        EXPECT_EQ(Narrow(b), "\xB0" "45 Plan");
        SysFreeString(b);
        text->Release();
    }

    fs::path drawing;
    IApplicationProxy* app = nullptr;
};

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
    IAddonsProxy* addons = nullptr;
    ASSERT_EQ(app->Addons(&addons), S_OK);
    VARIANT name;
    VariantInit(&name);
    name.vt = VT_BSTR;
    name.bstrVal = Text("Open AutoCAD Drawing");
    IAddonProxy* open = nullptr;
    ASSERT_EQ(addons->Item(name, &open), S_OK);
    VariantClear(&name);
    addons->Release();
    ASSERT_NE(open, nullptr);
    std::string path;
    HostPathToWin(edges.c_str(), &path);
    BSTR arguments = Text(("/s " + path).c_str());
    EXPECT_EQ(open->Run(arguments), S_OK);
    SysFreeString(arguments);
    open->Release();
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

// A line's extended data under two applications, of every group code, lands
// in its Data2 cell through the shape database server found by its class
// key; the insert of a block with ATTDEFs and its ATTRIBs are walked past it.
TEST_F(CadDrawings, ExtendedDataOfEveryGroupCodeLandsInTheShapeCells) {
    // The keys as the program writes them from its program folder.
    UpdateRegistry(Win(fs::path(PLEXA_PROGRAM_DIR) / "plexa32").c_str(), 0, kRegisterAutomation);
    const fs::path attributes = fs::path(TestRootDir()) / "cad attributes.dxf";
    fs::copy_file(fs::path(PLEXA_SOURCE_DIR) / "app/tests/data/cad_attributes.dxf", attributes,
                  fs::copy_options::overwrite_existing);
    OpenByMenu(attributes);
    IPageProxy* page = nullptr;
    ASSERT_EQ(app->ActivePage(&page), S_OK);
    ASSERT_NE(page, nullptr);
    IShapesProxy* shapes = nullptr;
    ASSERT_EQ(page->Shapes(&shapes), S_OK);
    short count = 0;
    shapes->Count(&count);
    ASSERT_GE(count, 1);
    shapes->Release();
    IShapeProxy* line = ShapeAt(page, 1);
    ASSERT_NE(line, nullptr);
    BSTR data2 = nullptr;
    ASSERT_EQ(line->Data2(&data2), S_OK);
    const std::string records(data2, data2 + SysStringLen(data2));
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
}

}  // namespace
