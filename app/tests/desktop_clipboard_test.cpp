// The desktop's clipboard, with another program at its other end (xclip),
// on an X server of the test's own: a box selected by a click and copied by
// Ctrl+C gives the desktop its text, and text another program then puts on
// the desktop's clipboard is what the program's clipboard reads.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/started_drawing.h"
#include "app/tests/started_on_screen.h"
#include "model/shapes/shape_cell_setters.h"
#include "ole/clipboard_queries.h"
#include "platform/kernel/memory.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

namespace fs = std::filesystem;

constexpr WORD kKindBox = 5;

class DesktopClipboard : public started_on_screen::StartedOnScreen {
protected:
    void SetUp() override {
        StartedOnScreen::SetUp();
        if (HasFatalFailure()) return;
        std::string where;
        ASSERT_EQ(x_.Run({"sh", "-c", "command -v xclip"}, &where), 0) << "xclip is needed (scripts/bootstrap installs it)";
        DocumentRecord* doc = FirstDocument();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->firstWindow, nullptr);
        view = GetDrawingView(doc->firstWindow->window);
        ASSERT_NE(view, nullptr);
        view->snapFlags = 0;
        view->glueFlags = 0;
        Settle(1500);
    }
    // Programs run in turn while the program goes on with its messages (it
    // answers the desktop's requests for what it holds); their output.
    std::vector<std::string> Run(const std::vector<std::vector<std::string>>& commands) {
        std::vector<std::string> out(commands.size());
        std::atomic<bool> done{false};
        std::thread other([&] {
            for (size_t i = 0; i < commands.size(); ++i) x_.Run(commands[i], &out[i]);
            done = true;
        });
        while (!done) Settle(20);
        other.join();
        Settle(300);
        return out;
    }
    std::vector<std::string> ClickAt(WORD box) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        PagePoint p{};
        if (SeekSheet(&c, box) == 0) {
            p.x = ReadCellNumber(&c, kSectionSingleRows, 1, 0);
            p.y = ReadCellNumber(&c, kSectionSingleRows, 1, 1);
        }
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        POINT w{};
        PageToWindow(view, &p, &w);
        ClientToScreen(view->viewWindow, &w);
        return {"xdotool", "mousemove", std::to_string(w.x), std::to_string(w.y), "click", "1"};
    }
    std::string Text(WORD shape) { return started_drawing::ShapeTextIn(view, shape); }
    static std::vector<std::string> Key(const char* keys) { return {"xdotool", "key", keys}; }
    static std::vector<std::string> Pause() { return {"sleep", "0.3"}; }
    DrawingViewRecord* view = nullptr;
};

TEST_F(DesktopClipboard, ABoxsTextGoesOutAndTheDesktopsTextComesIn) {
    const std::vector<WORD> boxes = started_drawing::ShapesOfKindIn(view, kKindBox);
    ASSERT_FALSE(boxes.empty());
    const std::string label = Text(boxes[0]);
    ASSERT_FALSE(label.empty());

    // Out: the copied box's text is what another program reads.
    const std::vector<std::string> read =
        Run({ClickAt(boxes[0]), Pause(), Key("ctrl+c"), Pause(), {"xclip", "-o", "-selection", "clipboard"}});
    EXPECT_EQ(read.back(), label);

    // In: another program's text is what the clipboard holds now; the
    // program reads it as text of another program's data object (a paste
    // of text into a drawing is the drop's and paste's own, later).
    const fs::path file = fs::path(TestRootDir()) / "desktop_text.txt";
    std::ofstream(file) << "from the desktop";
    Run({{"sh", "-c", "xclip -selection clipboard -i '" + file.string() + "' >/dev/null 2>&1 &"}, Pause()});
    IDataObject* data = nullptr;
    ASSERT_EQ(GetOwnClipboardObject(&data), S_OK);
    EXPECT_FALSE(IsOwnDataObject(data)) << "the copy let go of the clipboard";
    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    ASSERT_EQ(data->GetData(&text, &m), S_OK);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(m.hGlobal)), "from the desktop");
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(&m);
    data->Release();
}

}  // namespace
