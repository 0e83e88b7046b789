// The started program with the CAD converter found in the program folder's
// add-on folder, a DXF file beside the test's drawing, the Application's
// proxy, and the steps and reads the CAD tests share.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "automation/proxy/proxy_object.h"
#include "platform/registry/registry.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "shell/commands/command_table.h"

namespace cad_tests {

using namespace user_input;
namespace fs = std::filesystem;

constexpr short kInches = 65;

inline BSTR Text(const char* s) {
    std::u16string w(s, s + std::strlen(s));
    return SysAllocStringLen(reinterpret_cast<const WCHAR*>(w.data()), static_cast<UINT>(w.size()));
}

inline std::string Narrow(BSTR b) {
    std::string s;
    for (int i = 0; b && b[i]; ++i) s.push_back(static_cast<char>(b[i]));
    return s;
}

inline double Cell(IShapeProxy* shape, const char* name) {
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

// Runs a converter add-on by its name with an argument text, as Automation does.
inline HRESULT RunAddonNamed(IApplicationProxy* app, const char* name, const std::string& arguments) {
    IAddonsProxy* addons = nullptr;
    if (FAILED(app->Addons(&addons)) || !addons) return E_FAIL;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = Text(name);
    IAddonProxy* addon = nullptr;
    HRESULT hr = addons->Item(v, &addon);
    VariantClear(&v);
    addons->Release();
    if (FAILED(hr) || !addon) return E_FAIL;
    BSTR b = Text(arguments.c_str());
    hr = addon->Run(b);
    SysFreeString(b);
    addon->Release();
    return hr;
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
    void OpenByMenu(const std::filesystem::path& file) {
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

}  // namespace cad_tests
