// The extended data of a CAD drawing as a user opens it with File > Open: a
// line's data items under two applications, of every group code, land in
// its Data2 cell through the shape database server, found by its class key;
// the insert of a block with ATTDEFs and the ATTRIBs after it are walked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

BSTR Text(const std::string& s) {
    std::u16string w(s.begin(), s.end());
    for (char16_t& c : w) c = static_cast<unsigned char>(c);
    return SysAllocStringLen(reinterpret_cast<const WCHAR*>(w.data()), static_cast<UINT>(w.size()));
}

// The length comes from SysStringLen, so a null BSTR gives an empty string and an embedded zero
// does not cut the text short. Only the low byte of each character is kept, which is enough for
// the control characters 1 and 2 that frame the Data2 records.
std::string Narrow(BSTR b) {
    std::string s;
    for (UINT i = 0; i < SysStringLen(b); ++i) s.push_back(static_cast<char>(b[i]));
    return s;
}

std::string Win(const fs::path& p) {
    std::string w;
    HostPathToWin(p.c_str(), &w);
    return w;
}

// The 16-bit integer variant selects the shape by position, and the test passes 1 for the first.
// The result code is dropped, so callers check the pointer for null; they also release it.
IShapeProxy* Item(IShapesProxy* shapes, short index) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = index;
    IShapeProxy* shape = nullptr;
    shapes->Item(v, &shape);
    return shape;
}

std::string Formula(IShapeProxy* shape, short section, short row, short column) {
    ICellProxy* cell = nullptr;
    std::string f;
    if (SUCCEEDED(shape->CellsSRC(section, row, column, &cell)) && cell) {
        BSTR b = nullptr;
        cell->Formula(&b);
        f = Narrow(b);
        SysFreeString(b);
        cell->Release();
    }
    return f;
}

class CadAttributes : public started_drawing::ScriptedDrawing {
protected:
    void SetUp() override {
        std::string addons = Win(fs::path(PLEXA_PROGRAM_DIR) / "add-ons");
        // Written before the base SetUp, so that the add-on folder is already set when the program
        // looks for it.
        WritePrivateProfileStringA("application", "AddonsPath", addons.c_str(), "PLEXA.INI");
        ScriptedDrawing::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so this one has to
        // stop by itself.
        if (HasFatalFailure()) return;
        // The keys as the program writes them from its program folder.
        UpdateRegistry(Win(fs::path(PLEXA_PROGRAM_DIR) / "plexa32").c_str(), 0, kRegisterAutomation);
        // The test opens a copy under the test root, replacing any left by an earlier run.
        drawing = fs::path(TestRootDir()) / "cad attributes.dxf";
        fs::copy_file(fs::path(PLEXA_SOURCE_DIR) / "app/tests/data/cad_attributes.dxf", drawing,
                      fs::copy_options::overwrite_existing);
        ASSERT_EQ(GetApplicationProxy(1, reinterpret_cast<TypedProxyInterface**>(&app)), S_OK);
        ASSERT_TRUE(IsCommandAvailable(1521)) << "the converter add-on was not found";
        Idle();
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped early, so app may still be null here.
        if (app) app->Release();
        for (DocumentRecord* d = FirstDocument(); d;) {
            // The next record is fetched first, because closing d can end its life. The fixture's
            // own doc is skipped.
            DocumentRecord* next = NextDocument(d);
            if (d != doc) {
                CloseRequest close{sizeof(CloseRequest), 3, 0};
                RunCommandWithText(d, kCmdClose, &close);
            }
            d = next;
        }
        ScriptedDrawing::TearDown();
        // A null value removes the entry, so the setting does not outlast the test.
        WritePrivateProfileStringA("application", "AddonsPath", nullptr, "PLEXA.INI");
    }

    fs::path drawing;
    IApplicationProxy* app = nullptr;
};

TEST_F(CadAttributes, ExtendedDataLandsInTheShapeCells) {
    const HWND s = script;
    // Each dialog's step is registered before the input that opens that dialog; this one therefore
    // precedes the menu keys.
    WhenOpen(script, "Open", [&](HWND d) {
        ClickControl(d, kFileNameEdit);
        // Home, then Shift+End, selects whatever the field holds, so the typed path replaces it.
        Press(VK_HOME);
        KeyDown(VK_SHIFT);
        Press(VK_END);
        KeyUp(VK_SHIFT);
        Type(drawing.c_str());
        Press(VK_RETURN);
        WhenOpen(s, "AutoCAD Drawing Layer Status", [s](HWND layers) {
            ClickControl(layers, 108);
            // The same title is awaited again so that OK is clicked in a later step, after the
            // arrow has changed the layers.
            WhenOpen(s, "AutoCAD Drawing Layer Status", [s](HWND again) {
                WhenOpen(s, "Page Size/Scale", [](HWND p) { ClickControl(p, IDOK); });
                ClickControl(again, IDOK);
            });
        });
    });
    Menu('F', 'O');
    Idle();
    IPageProxy* page = nullptr;
    ASSERT_EQ(app->ActivePage(&page), S_OK);
    ASSERT_NE(page, nullptr);
    IShapesProxy* shapes = nullptr;
    ASSERT_EQ(page->Shapes(&shapes), S_OK);
    short count = 0;
    shapes->Count(&count);
    ASSERT_GE(count, 1);
    IShapeProxy* line = Item(shapes, 1);
    shapes->Release();
    ASSERT_NE(line, nullptr);
    BSTR data2 = nullptr;
    ASSERT_EQ(line->Data2(&data2), S_OK);
    const std::string records = Narrow(data2);
    SysFreeString(data2);
    // The literal is split after \x01 because a hex escape would otherwise take in the digit 1.
    // APP_ONE, 1000 and hello give \x01, 1APP_ONE, \x02, 1000hello, \x02.
    auto record = [](const char* app, const char* code, const std::string& value) {
        return std::string("\x01" "1") + app + "\x02" + code + value + "\x02";
    };
    // Each coordinate of a point ends in its own \x02, so a point's record closes with two. Whole
    // reals keep a bare decimal point, 0.1 appears with 17 significant digits, and integers are in
    // hex: 0xffffffff is -1 in 32 bits.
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
