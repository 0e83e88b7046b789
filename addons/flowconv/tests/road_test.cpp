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
#include "app/tests/scripted_drawing.h"
#include "addons/flowconv/tests/abc_chart_writer.h"
#include "addons/flowconv/tests/recorded_boxes.h"
#include "app/tests/user_input.h"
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
        // Its template beside it, as the program folder has it.
        const fs::path templ = fs::path(PLEXA_CONVERTER_LIBRARY).parent_path() / "PLXCNV.PXT";
        if (!fs::exists(folder / "PLXCNV.PXT")) fs::copy_file(templ, folder / "PLXCNV.PXT");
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
