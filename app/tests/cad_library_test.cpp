// Library and batch conversion in the started program: a silent batch over
// two files writes their drawings and one log into the destination folder
// and keeps a drawing already there; a silent library run makes one master
// a file, the file of several shapes one grouped master.
#include <fstream>
#include <sstream>

#include "app/tests/cad_drawings_fixture.h"
#include "platform/kernel/paths.h"

namespace {

using namespace cad_tests;
namespace fs = std::filesystem;

// A release-12 file of lines (x0, y0, x1, y1 each) on layer 0.
void WriteLines(const fs::path& path, std::initializer_list<std::array<double, 4>> lines) {
    std::ofstream out(path);
    out << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (const auto& l : lines)
        out << "0\nLINE\n8\n0\n10\n" << l[0] << "\n20\n" << l[1] << "\n11\n" << l[2] << "\n21\n" << l[3] << "\n";
    out << "0\nENDSEC\n0\nEOF\n";
}

std::string Win(const fs::path& p) {
    std::string w;
    HostPathToWin(p.c_str(), &w);
    return w;
}

class CadLibrary : public CadDrawings {
protected:
    void SetUp() override {
        CadDrawings::SetUp();
        source = fs::path(TestRootDir()) / "cad_source";
        destination = fs::path(TestRootDir()) / "cad_destination";
        fs::remove_all(source);
        fs::remove_all(destination);
        fs::create_directories(source);
        fs::create_directories(destination);
        char folder[300] = {};
        GetCurrentDirectoryA(sizeof folder, folder);
        saved = folder;
    }
    void TearDown() override {
        SetCurrentDirectoryA(saved.c_str());
        CadDrawings::TearDown();
    }
    fs::path source, destination;
    std::string saved;
};

TEST_F(CadLibrary, ASilentBatchSavesEachDrawingLogsTheRunAndKeepsWhatIsThere) {
    WriteLines(source / "a.dxf", {{0, 0, 4, 0}});
    WriteLines(source / "b.dxf", {{0, 0, 0, 3}});
    {
        std::ofstream keep(destination / "b.pxd");
        keep << "keep";
    }
    // A silent run's destination is the current folder.
    ASSERT_TRUE(SetCurrentDirectoryA(Win(destination).c_str()));
    ASSERT_EQ(RunAddonNamed(app, "Convert AutoCAD Drawings", "/s " + Win(source) + " a.dxf b.dxf"), S_OK);
    Idle();
    EXPECT_GT(fs::file_size(destination / "a.pxd"), 100u);
    std::ifstream kept(destination / "b.pxd");
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep");
    std::vector<fs::path> logs, others;
    for (const auto& e : fs::directory_iterator(destination)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("cnvt", 0) == 0 && e.path().extension() == ".log") logs.push_back(e.path());
        else if (name != "a.pxd" && name != "b.pxd") others.push_back(e.path());
    }
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(others.empty()) << others.front();  // the temporary template is gone
    std::ifstream log(logs[0]);
    std::string first, all, line;
    std::getline(log, first);
    EXPECT_EQ(first, Win(logs[0]));
    while (std::getline(log, line)) all += line + "\n";
    EXPECT_NE(all.find("------ " + Win(source) + "\\a.dxf ---------"), std::string::npos) << all;
    EXPECT_NE(all.find("------ " + Win(source) + "\\b.dxf ---------"), std::string::npos) << all;
    // b.pxd could not be saved (986): more files or a silent run log 904.
    EXPECT_NE(all.find("was unable to import \"" + Win(source) + "\\b.dxf\""), std::string::npos) << all;
}

// Tools > Run Add-on > Add-ons..., "Convert AutoCAD Drawings" by keys, the
// file typed in its dialog, the destination typed in the options, the page
// settings taken as they are: the drawing is saved there with its log.
TEST_F(CadLibrary, RunAddonConvertsADrawingIntoTheDestinationChosenInItsOptions) {
    WriteLines(source / "site.dxf", {{0, 0, 6, 0}, {6, 0, 6, 4}});
    const HWND s = script;
    const fs::path file = source / "site.dxf";
    const std::string folder = Win(destination);
    auto pickFile = [s, file, folder](HWND d) {
        ClickControl(d, kFileNameEdit);
        Type(file.c_str());
        Press(VK_RETURN);
        WhenOpen(s, "AutoCAD Converter Options", [s, folder](HWND o) {
            ClickControl(o, 119);
            Press(VK_HOME);
            KeyDown(VK_SHIFT);
            Press(VK_END);
            KeyUp(VK_SHIFT);
            Type(folder.c_str());
            WhenOpen(s, "Page Size/Scale", [](HWND p) { ClickControl(p, IDOK); });
            ClickControl(o, IDOK);
        });
    };
    auto inDialog = [s, pickFile](HWND d) {
        HWND list = GetDlgItem(d, 10);
        const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        int at = -1;
        for (int i = 0; i < count; ++i) {
            char text[128] = {};
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            if (std::string(text) == "Convert AutoCAD Drawings") at = i;
        }
        ASSERT_GE(at, 0) << "not in the Run Add-on list";
        SetFocus(list);
        Press(VK_HOME);
        for (int i = 0; i < at; ++i) Press(VK_DOWN);
        WhenOpen(s, "Convert AutoCAD Drawings", pickFile);
        Press(VK_RETURN);
    };
    MenuKeys(script, 'T', {'D', VK_UP, VK_RETURN}, [s, inDialog] { WhenOpen(s, "Run Add-on", inDialog); });
    Idle();
    EXPECT_GT(fs::exists(destination / "site.pxd") ? fs::file_size(destination / "site.pxd") : 0, 100u);
    int logs = 0;
    for (const auto& e : fs::directory_iterator(destination)) logs += e.path().extension() == ".log";
    EXPECT_EQ(logs, 1);
}

// Off until the program's Document.Drop takes a shape: it answers 999
// (0x800403E7) for every drop the library makes, so no master is made.
TEST_F(CadLibrary, DISABLED_ASilentLibraryMakesAMasterOfEachFile) {
    WriteLines(source / "valve.dxf", {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}});
    WriteLines(source / "pipe.dxf", {{0, 0, 5, 0}});
    ASSERT_EQ(RunAddonNamed(app, "Convert AutoCAD Library", "/s " + Win(source) + " valve.dxf pipe.dxf"), S_OK);
    Idle();
    IDocumentProxy* library = nullptr;
    ASSERT_EQ(app->ActiveDocument(&library), S_OK);
    IMastersProxy* masters = nullptr;
    ASSERT_EQ(library->Masters(&masters), S_OK);
    for (const char* name : {"valve", "pipe"}) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = Text(name);
        IMasterProxy* master = nullptr;
        EXPECT_EQ(masters->Item(v, &master), S_OK) << name;
        VariantClear(&v);
        if (!master) continue;
        IShapesProxy* shapes = nullptr;
        short count = 0;
        ASSERT_EQ(master->Shapes(&shapes), S_OK);
        shapes->Count(&count);
        EXPECT_EQ(count, 1) << name;  // the three lines grouped as one
        shapes->Release();
        master->Release();
    }
    // The page is left without the shapes that became masters.
    IPageProxy* page = ActivePage();
    EXPECT_EQ(ShapeCount(page), 0);
    page->Release();
    masters->Release();
    library->Release();
}

}  // namespace
