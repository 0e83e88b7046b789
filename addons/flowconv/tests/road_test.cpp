// The converter as a user reaches it: File > Open, a chart or a picture
// typed in the Open dialog, the program handing the path to the converter
// command (1525, 1527), which loads plxcnv32.pxl from the add-ons folder and
// runs it; the outcome is the converter's one warning box.
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "addonhost/addon_manager.h"
#include "addonhost/addon_running.h"
#include "addonhost/filters/kit/codecs.h"
#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "app/tests/scripted_drawing.h"
#include "addons/flowconv/tests/abc_chart_writer.h"
#include "addons/flowconv/tests/cfl_writer.h"
#include "addons/flowconv/tests/recorded_boxes.h"
#include "app/tests/user_input.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "document/documents/document_record.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "tests/support/test_env.h"
#include "platform/user/dialogs/message_box.h"
#include "shell/documents/open_by_name.h"

namespace fs = std::filesystem;
using namespace user_input;
using flowconv_test::Boxes;
using flowconv_test::CloseOtherDocuments;
using flowconv_test::DocumentCount;
using flowconv_test::RecordBox;

namespace {

class ConverterRoad : public started_drawing::ScriptedDrawing {
protected:
    void SetUp() override {
        // The add-on in an add-ons folder of this test's own, named by the
        // program's settings as a user's setup names it.
        const fs::path folder = fs::path(TestRootDir()) / "converter add-ons";
        fs::create_directories(folder);
        if (!fs::exists(folder / "plxcnv32.pxl")) fs::copy_file(PLEXA_CONVERTER_LIBRARY, folder / "plxcnv32.pxl");
        // With its template beside it, as the program folder has it.
        const fs::path pxt = fs::path(PLEXA_CONVERTER_LIBRARY).parent_path() / "PLXCNV.PXT";
        if (!fs::exists(folder / "PLXCNV.PXT")) fs::copy_file(pxt, folder / "PLXCNV.PXT");
        std::string list, ini;
        HostPathToWin(folder.c_str(), &list);
        HostPathToWin((fs::path(TestRootDir()) / "windir" / "PLEXA.INI").c_str(), &ini);
        WritePrivateProfileStringA("application", "AddonsPath", list.c_str(), ini.c_str());
        ScriptedDrawing::SetUp();
        if (HasFatalFailure()) return;
        Idle();
        Boxes().clear();
        SetHeadlessMessageBoxAnswerForTest(&RecordBox);
    }
    void TearDown() override {
        SetHeadlessMessageBoxAnswerForTest(nullptr);
        CloseOtherDocuments(doc);
        ScriptedDrawing::TearDown();
    }
    // File > Open, the path typed in the name box, Enter.
    // `then` is queued once the name is entered (for the dialogs that follow).
    void OpenByInput(const fs::path& path, std::function<void()> then = {}) {
        WhenOpen(script, "Open", [path, then](HWND d) {
            ClickControl(d, kFileNameEdit);
            Press(VK_HOME);
            KeyDown(VK_SHIFT);
            Press(VK_END);
            KeyUp(VK_SHIFT);
            Type(path.c_str());
            Press(VK_RETURN);
            if (then) then();
        });
        Menu('F', 'O');
        Idle();
    }
};

TEST_F(ConverterRoad, AnAbcChartBecomesANewDrawing) {
    const fs::path chart = fs::path(TestRootDir()) / "flow chart.af3";
    const std::vector<uint8_t> bytes = abc_writer::GridChart(4);
    std::ofstream(chart, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const int before = DocumentCount();
    // The options dialog, then the conversion with its progress window.
    bool asked = false;
    OpenByInput(chart, [&] {
        WhenOpen(script, "Plexa File Converter", [&](HWND d) {
            asked = true;
            ClickControl(d, IDOK);
        });
    });
    EXPECT_TRUE(asked) << "no options dialog";
    ASSERT_EQ(Boxes().size(), 1u) << "the converter did not run";
    EXPECT_EQ(Boxes()[0], "File conversion completed. Be sure to save your Plexa drawing.");
    EXPECT_EQ(DocumentCount(), before + 1);
    EXPECT_NE(FindAddonByName("Plexa Flowchart Converter"), InvalidAddonIndex);
}

// Cancel in the options dialog ends the run before anything is drawn.
TEST_F(ConverterRoad, CancelInTheAbcOptionsLeavesNoDrawing) {
    const fs::path chart = fs::path(TestRootDir()) / "cancelled chart.af3";
    const std::vector<uint8_t> bytes = abc_writer::GridChart(4);
    std::ofstream(chart, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const int before = DocumentCount();
    OpenByInput(chart, [&] { WhenOpen(script, "Plexa File Converter", [](HWND d) { ClickControl(d, IDCANCEL); }); });
    ASSERT_EQ(Boxes().size(), 1u) << "the converter did not run";
    EXPECT_EQ(Boxes()[0], "File conversion cancelled.");
    EXPECT_EQ(DocumentCount(), before);
}

TEST_F(ConverterRoad, AFileThatIsNoChartSaysSo) {
    const fs::path chart = fs::path(TestRootDir()) / "not a chart.af2";
    std::ofstream(chart) << "not a chart";
    OpenByInput(chart, [&] { WhenOpen(script, "Plexa File Converter", [](HWND d) { ClickControl(d, IDOK); }); });
    ASSERT_EQ(Boxes().size(), 1u) << "the converter did not run";
    EXPECT_EQ(Boxes()[0], "Invalid file.");
}

TEST_F(ConverterRoad, ABitmapBecomesANewDrawing) {
    const fs::path picture = fs::path(TestRootDir()) / "small picture.bmp";
    const std::vector<BYTE> bytes = flowconv_test::SmallBitmapFile();
    std::ofstream(picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const int before = DocumentCount();
    OpenByInput(picture);
    ASSERT_EQ(Boxes().size(), 1u) << "the converter did not run";
    EXPECT_EQ(Boxes()[0], "File conversion completed. Be sure to save your Plexa drawing.");
    EXPECT_EQ(DocumentCount(), before + 1);
}

// A picture whose type a filter of the kit reads: File > Open finds the
// converter through the picture lists, which imports it through the filter
// into a new drawing.
TEST_F(ConverterRoad, APngBecomesANewDrawingThroughItsFilter) {
    const fs::path picture = fs::path(TestRootDir()) / "road picture.png";
    KitImage image;
    SizeKitImage(&image, 30, 20);
    for (size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = static_cast<BYTE>(i % 3 == 0 ? 200 : 40);
    std::vector<BYTE> bytes;
    ASSERT_EQ(WritePng(image, &bytes), 0);
    std::ofstream(picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The program's filters folder: the kit as the build lays it out.
    const std::string saved = rsvd_appcb.FiltersPath32 ? rsvd_appcb.FiltersPath32 : "";
    std::string kit;
    HostPathToWin((std::string(PLEXA_PROGRAM_DIR) + "/system/filter32").c_str(), &kit);
    ASSERT_EQ(SetAppString(APPCB_OFFSET(FiltersPath32), kit.c_str()), 0);
    const int before = DocumentCount();
    OpenByInput(picture);
    SetAppString(APPCB_OFFSET(FiltersPath32), saved.c_str());
    ASSERT_EQ(Boxes().size(), 1u) << "the converter did not run";
    EXPECT_EQ(Boxes()[0], "File conversion completed. Be sure to save your Plexa drawing.");
    EXPECT_EQ(DocumentCount(), before + 1);
}

// A diagram of each kind of object: boxes grouped, an ellipse, a closed
// two-coloured outline, a glued line with an arrowhead, texts.
cfl_writer::Contents ReviewDiagram() {
    using namespace cfl_writer;
    Contents c(Page{8.5, 11, 50, 50, 50, 50, 1, 1});
    c.Add(Font{0, 48, 700, false, false, "Arial"});
    Line head;
    head.arrowPart = true, head.parent = 50, head.id = 2;
    head.vertices = {{0, 0}, {10, 5}};
    c.Add(head);
    Box a;
    a.parent = 7, a.id = 1, a.left = 288, a.top = 288, a.right = 864, a.bottom = 576;
    a.fill = {255, 255, 0}, a.weight = 20;
    c.Add(a);
    Text label;
    label.parent = 7, label.id = 2, label.attached = true, label.target = 1, label.targetKind = 0;
    label.bytes = "Start";
    c.Add(label);
    Box e;
    e.parent = 8, e.id = 3, e.ellipse = true, e.left = 1440, e.top = 288, e.right = 2016, e.bottom = 720;
    e.fill = {0, 0, 255};
    c.Add(e);
    Line link;
    link.parent = 9, link.id = 4, link.begin = {0, false, 1}, link.end = {0, false, 3}, link.endArrow = 50;
    link.vertices = {{864, 432}, {1440, 504}};
    c.Add(link);
    Line outline;
    outline.parent = 10, outline.id = 5, outline.fillKind = 0, outline.fill = {0, 255, 0};
    Vertex red{576, 1152};
    red.colour = {255, 0, 0};
    red.weight = 30;
    outline.vertices = {{288, 1152}, red, {576, 1728}, {288, 1152}};
    c.Add(outline);
    Text free;
    free.id = 6, free.target = 1440, free.targetKind = 1440, free.align = 9;
    free.bytes = "CorelFLOW\rdiagram";
    c.Add(free);
    return c.AddEnd();
}

// A CorelFLOW diagram opened from the File menu: its options dialog comes
// up (not quiet), OK converts it to shapes in a new drawing.
TEST_F(ConverterRoad, ACorelFlowDiagramBecomesANewDrawing) {
    const fs::path diagram = fs::path(TestRootDir()) / "flow diagram.cfl";
    ASSERT_TRUE(cfl_writer::WriteCompoundFile(diagram.string(), ReviewDiagram().bytes()));
    const int before = DocumentCount();
    bool asked = false;
    OpenByInput(diagram, [&] {
        WhenOpen(script, "Plexa File Converter", [&asked](HWND options) {
            asked = true;
            ClickControl(options, IDOK);
        });
    });
    EXPECT_TRUE(asked) << "no options dialog";
    ASSERT_EQ(Boxes().size(), 1u) << "the converter did not run";
    EXPECT_EQ(Boxes()[0], "File conversion completed. Be sure to save your Plexa drawing.");
    EXPECT_EQ(DocumentCount(), before + 1);
    // The screen shows the new drawing as the picture kept for review.
    Idle();
    RECT client{};
    GetClientRect(App().frameWindow, &client);
    MemDc shown(client.right, client.bottom);
    HDC screen = GetDC(App().frameWindow);
    BitBlt(shown.dc, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    ReleaseDC(App().frameWindow, screen);
    const std::string got = (fs::path(TestRootDir()) / "cfl_diagram.png").string();
    EXPECT_EQ(CompareWithKept(shown.dc, client.right, client.bottom, PLEXA_FLOWCONV_DATA "/cfl_diagram.png", got), "");
}

}  // namespace

namespace {

// "/Q" alone names no file: the converter's Open dialog comes up (quiet
// hides warnings, not dialogs), and Cancel in it ends the run without a box.
TEST_F(ConverterRoad, QuietWithoutAFileAsksAndCancelShowsNothing) {
    bool asked = false;
    WhenOpen(script, "Open", [&](HWND d) {
        asked = true;
        ClickControl(d, IDCANCEL);
    });
    WORD session = 0;
    RunAddonByName("Plexa File Converter", kAddonRun, "/Q", 0, &session);
    Idle();
    EXPECT_TRUE(asked) << "no Open dialog";
    EXPECT_TRUE(Boxes().empty());
    // Without "/Q" a missing file asks too, and Cancel is silent as well.
    asked = false;
    WhenOpen(script, "Open", [&](HWND d) {
        asked = true;
        ClickControl(d, IDCANCEL);
    });
    RunAddonByName("Plexa Flowchart Converter", kAddonRun, "/home/nobody/missing chart.af3", 0, &session);
    Idle();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
