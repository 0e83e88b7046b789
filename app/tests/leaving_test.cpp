// Leaving the program with a changed drawing, as a user leaves it: File >
// Exit, Alt+F4, the frame's close button and the window manager's close
// message all ask about the change; Yes saves, No discards, Cancel keeps
// the program running; with nothing changed the program ends at once.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "document/store/file_store.h"
#include "platform/comdlg/common_dialogs.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/windows/nonclient.h"

namespace {

namespace fs = std::filesystem;
using namespace user_input;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

enum class Road { Exit, AltF4, CloseButton, WindowManager };
const char* Name(Road r) {
    switch (r) {
    case Road::Exit: return "File > Exit";
    case Road::AltF4: return "Alt+F4";
    case Road::CloseButton: return "the close button";
    case Road::WindowManager: return "the window manager's close";
    }
    return "";
}

class Leaving : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        Idle();  // a quit an earlier test left is not this one's
        QuitCode() = -1;
    }
    fs::path File() const {
        return fs::path(TestRootDir()) / (started_drawing::TestFileStem() + ".pxd");
    }
    // Every shape of the page selected and deleted by keys.
    void Change() {
        Idle();
        Ctrl('A');
        Idle();
        Press(VK_DELETE);
        Idle();
        ASSERT_NE(doc->dirty, 0u) << "the keys changed nothing";
    }
    void Leave(Road road) {
        const HWND frame = App().frameWindow;
        switch (road) {
        case Road::Exit: Menu('F', 'X'); break;
        case Road::AltF4:
            KeyDown(VK_MENU);
            Press(VK_F4);
            KeyUp(VK_MENU);
            break;
        case Road::CloseButton: {
            NonClientLayout l{};
            ASSERT_TRUE(GetNonClientLayout(frame, &l));
            RECT w{};
            GetWindowRect(frame, &w);
            ClickAt(POINT{w.left + (l.closeButton.left + l.closeButton.right) / 2,
                          w.top + (l.closeButton.top + l.closeButton.bottom) / 2});
            break;
        }
        case Road::WindowManager: InjectClose(frame); break;
        }
        Idle();
    }
    // The quit the loop would end with, and its exit code.
    static bool Quit(WPARAM* code) {
        if (QuitCode() < 0) return false;
        *code = static_cast<WPARAM>(QuitCode());
        QuitCode() = -1;
        return true;
    }
};

constexpr Road kRoads[] = {Road::Exit, Road::AltF4, Road::CloseButton, Road::WindowManager};

TEST_F(Leaving, CancelAtTheQuestionKeepsTheProgramRunning) {
    Change();
    for (Road road : kRoads) {
        SCOPED_TRACE(Name(road));
        SetAlertResponse(IDCANCEL);
        Leave(road);
        SetAlertResponse(0);
        WPARAM code = 0;
        EXPECT_FALSE(Quit(&code)) << "the program ends";
        ASSERT_TRUE(IsOpenDocument(doc)) << "the drawing closed";
        EXPECT_TRUE(IsWindow(window));
        EXPECT_NE(doc->dirty, 0u);
    }
}

// With no drawing left open, File > Exit is there and ends the program.
TEST_F(Leaving, ExitWithNoDrawingOpenEndsTheProgram) {
    Menu('F', 'C');  // Close
    Idle();
    ASSERT_EQ(FirstDocument(), nullptr);
    doc = nullptr;
    QuitCode() = -1;
    Menu('F', 'X');
    Idle();
    WPARAM code = 1;
    EXPECT_TRUE(Quit(&code)) << "Exit is not available without a drawing";
    EXPECT_EQ(code, 0u);
}

// Each road once per start: the answer to the question, or none asked
// (answer 0: nothing changed, and a question would have been cancelled).
struct Way {
    Road road;
    int answer;
};
class LeavingBy : public Leaving, public ::testing::WithParamInterface<Way> {};

// Yes saves the change and No leaves the file as it was; either way, and
// with nothing changed, the program then ends with exit code 0.
TEST_P(LeavingBy, TheProgramEndsAfterTheQuestion) {
    const Way c = GetParam();
    const std::string before = Bytes(File());
    if (c.answer) Change();
    SetAlertResponse(c.answer ? c.answer : IDCANCEL);
    Leave(c.road);
    SetAlertResponse(0);
    WPARAM code = 1;
    EXPECT_TRUE(Quit(&code)) << "the program keeps running";
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(IsOpenDocument(doc));
    EXPECT_EQ(FirstDocument(), nullptr);
    EXPECT_EQ(Bytes(File()) != before, c.answer == IDYES) << "the file on disk";
    doc = nullptr;
}

std::string CaseName(const ::testing::TestParamInfo<Way>& info) {
    static const char* const roads[] = {"Exit", "AltF4", "CloseButton", "WindowManager"};
    const char* answer = info.param.answer == IDYES ? "Yes" : info.param.answer == IDNO ? "No" : "Unchanged";
    return std::string(roads[static_cast<int>(info.param.road)]) + answer;
}

INSTANTIATE_TEST_SUITE_P(
    EveryRoad, LeavingBy,
    ::testing::Values(Way{Road::Exit, IDYES}, Way{Road::Exit, IDNO}, Way{Road::Exit, 0},
                      Way{Road::AltF4, IDYES}, Way{Road::AltF4, IDNO}, Way{Road::AltF4, 0},
                      Way{Road::CloseButton, IDYES}, Way{Road::CloseButton, IDNO}, Way{Road::CloseButton, 0},
                      Way{Road::WindowManager, IDYES}, Way{Road::WindowManager, IDNO},
                      Way{Road::WindowManager, 0}),
    CaseName);

// Close on a changed drawing never saved: Yes asks for its name, and after
// Save As the drawing is saved, writable, and closed.
class ClosingUntitled : public started_drawing::ScriptedDrawing {};

TEST_F(ClosingUntitled, YesSavesUnderTheNameGivenAndCloses) {
    const fs::path saved = fs::path(TestRootDir()) / "untitled-saved.pxd";
    fs::remove(saved);
    Idle();
    Ctrl('A');
    Ctrl('C');
    Idle();
    WhenOpen(script, "New", [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDOK, 0); });
    Ctrl('N');
    Idle();
    DocumentRecord* fresh = nullptr;
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
        if (d != doc) fresh = d;
    ASSERT_NE(fresh, nullptr) << "Ctrl+N made no drawing";
    Ctrl('V');
    Idle();
    ASSERT_NE(fresh->dirty, 0u) << "the paste changed nothing";
    // The question's default is Yes; Save As gets the name.
    // Then the drawing's Properties, which a first save shows.
    const HWND owner = script;
    const std::string name = saved.string();
    WhenOpen(script, "Save As", [owner, name](HWND dialog) {
        WhenOpen(owner, "Properties", [](HWND properties) { SendMessageA(properties, WM_COMMAND, IDOK, 0); });
        SetDlgItemTextA(dialog, kFileNameEdit, name.c_str());
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    Menu('F', 'C');
    Idle();
    ASSERT_TRUE(fs::exists(saved)) << "nothing written";
    EXPECT_FALSE(IsOpenDocument(fresh)) << "the drawing stays open after its save";
    struct stat st {};
    ASSERT_EQ(stat(saved.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u) << "saved read-only: " << std::oct << (st.st_mode & 0777);
    EXPECT_TRUE(IsOpenDocument(doc)) << "the other drawing is left alone";
}

// A file saved through Save As is read-only only when the user asked for
// it: moving through the dialog with the keys passes the read-only box and
// leaves it as it was.
TEST_F(ClosingUntitled, TabbingThroughSaveAsSavesAWritableFile) {
    const fs::path saved = fs::path(TestRootDir()) / "tabbed.pxd";
    fs::remove(saved);
    Idle();
    Ctrl('A');
    Press(VK_DELETE);
    Idle();
    const std::string name = saved.string();
    const HWND owner = script;
    WhenOpen(script, "Save As", [name, owner](HWND dialog) {
        SetDlgItemTextA(dialog, kFileNameEdit, name.c_str());
        for (int i = 0; i < 24; ++i) Press(VK_TAB);
        WhenOpen(owner, "Save As", [](HWND d) { ClickControl(d, IDOK); });
    });
    KeyDown(VK_MENU);
    Press('F');
    KeyUp(VK_MENU);
    Press('A');  // Save As
    Idle();
    ASSERT_TRUE(fs::exists(saved)) << "nothing written";
    struct stat st {};
    ASSERT_EQ(stat(saved.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u) << "saved read-only: " << std::oct << (st.st_mode & 0777);
}

}  // namespace
