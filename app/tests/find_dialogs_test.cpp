// The Find and Replace dialogs in the started program (headless), opened by
// their commands over the sample drawing's window: each walks the page the
// window shows and ends its run with the page's message.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "app/tests/started_drawing.h"
#include "core/base/errors.h"
#include "core/files/control_text_fields.h"
#include "model/shapes/shape_text.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"

namespace {

constexpr UINT kWmScript = 0x8001;

std::function<void()>& Script() {
    static std::function<void()> script;
    return script;
}

LRESULT ScriptProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kWmScript && Script()) {
        // A copy runs: the script may queue the next one, for a dialog it opens.
        const std::function<void()> run = Script();
        run();
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(id, BN_CLICKED)),
                 static_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class FindDialogs : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        if (HasFatalFailure()) return;
        started_drawing::Pump();
        WNDCLASSA wc{};
        wc.lpfnWndProc = ScriptProc;
        wc.lpszClassName = "FindDialogsScript";
        RegisterClassA(&wc);
        scripter = CreateWindowExA(0, "FindDialogsScript", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    }
    void TearDown() override {
        Script() = nullptr;
        if (scripter) DestroyWindow(scripter);
        StartedDrawing::TearDown();
    }
    // The script runs on the dialog of the title once it is open.
    void Queue(const char* title, std::function<void(HWND)> run) {
        Script() = [title, run] { run(FindWindowA(nullptr, title)); };
        PostMessageA(scripter, kWmScript, 0, 0);
    }
    // Gives the first shape of the page a text.
    void LabelFirstShape(const char* text) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        bool labelled = false;
        for (WORD id = 1; id < 200 && !labelled; ++id)
            if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetShape)
                labelled = ReplaceTextRange(&c, 0, 0xFFFF, reinterpret_cast<const BYTE*>(text),
                                            static_cast<WORD>(std::strlen(text)), nullptr) == 0;
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        ASSERT_TRUE(labelled);
    }
    HWND scripter = 0;
};

// Until the text-range services are registered no shape's text can be
// read, so the walk finds the page empty and the dialog ends at once with
// the page's message; with them, the dialog opens and Find Next reaches the
// end of the page with the same message.
TEST_F(FindDialogs, EditFindAndReplaceRunOverTheWindowsPage) {
    LabelFirstShape("Hello world");
    for (const auto& [command, title] : {std::pair<WORD, const char*>{1043, "Find"}, {1179, "Replace"}}) {
        Queue(title, [](HWND d) {
            if (!d) return;
            SetDlgItemTextA(d, 10, "no such words anywhere");
            Click(d, IDOK);
            Click(d, IDCANCEL);
        });
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunCommand(window, command, nullptr), 0) << title;
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find("Plexa has finished searching the page."), std::string::npos) << title << ": " << shown;
        started_drawing::Pump();
    }
}

}  // namespace

namespace {

// Tools > Spelling finds the spelling library and its dictionary in the
// program folder, makes the speller and checks the page's texts; with no
// text readable yet the check is complete at once.
TEST_F(FindDialogs, ToolsSpellingChecksTheWindowsPage) {
    LabelFirstShape("Hello world");
    // This test's process is not in the program folder: the library is
    // configured there, as a user may configure it.
    SetAppString(APPCB_OFFSET(SpellLibraryPath), PLEXA_PROGRAM_DIR "/plxspl32.so");
    Queue("Spelling", [](HWND d) {
        if (d) Click(d, IDCANCEL);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCommand(window, 1270, nullptr), 0);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.find("unable to find the spelling dictionary"), std::string::npos) << shown;
    EXPECT_NE(shown.find("The spelling check of the page is complete."), std::string::npos) << shown;
}

}  // namespace

namespace {

// The Options dialog's Spelling button opens Spelling Options over it.
TEST_F(FindDialogs, OptionsSpellingButtonOpensSpellingOptions) {
    constexpr WORD kCmdOptionsDialog = 1081;
    constexpr int kSpellingButton = 4;
    bool opened = false;
    Queue("Options", [this, &opened](HWND d) {
        if (!d) return;
        Queue("Spelling Options", [d, &opened](HWND o) {
            opened = o && GetParent(o) == d;
            if (o) Click(o, IDCANCEL);
        });
        Click(d, kSpellingButton);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(RunCommand(window, kCmdOptionsDialog, nullptr), 0);
    EXPECT_TRUE(opened);
}

}  // namespace
