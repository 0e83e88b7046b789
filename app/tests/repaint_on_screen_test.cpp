// The desktop's screen tells the truth: the program started in this process
// through the SDL desktop on an X server of the test's own, the sample's
// boxes worked on step by step by real input (xdotool), and after each step
// the whole screen (xwd) against the same once every window of the program
// has been painted again from scratch. Buttons are found where the bars
// laid them out, shapes where the view shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/bar_buttons.h"
#include "app/tests/started_drawing.h"
#include "app/tests/started_on_screen.h"
#include "app/tests/user_input.h"
#include "app/tests/whole_repaint.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/tests/x_server.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/desktop.h"
#include "shell/documents/open_by_name.h"
#include "sheet/section_map.h"

namespace {

namespace fs = std::filesystem;

constexpr WORD kKindBox = 5;
constexpr WORD kCmdPointerTool = 1219, kCmdTextTool = 1227;

class RepaintOnScreen : public started_on_screen::StartedOnScreen {
protected:
    void SetUp() override {
        StartedOnScreen::SetUp();
        if (HasFatalFailure()) return;
        DocumentRecord* doc = FirstDocument();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->firstWindow, nullptr);
        view = GetDrawingView(doc->firstWindow->window);
        ASSERT_NE(view, nullptr);
        view->snapFlags = 0;  // the pointer's own place, unsnapped
        view->glueFlags = 0;
        Settle(1500);  // the splash gone, the page drawn
    }
    // xdotool runs each command in turn while the program goes on with its
    // messages (a drag or a dialog reads its input in a loop of its own);
    // the output of each, in order.
    std::vector<std::string> Xdotool(const std::vector<std::vector<std::string>>& commands) {
        std::vector<std::string> out(commands.size());
        std::atomic<bool> done{false};
        std::thread input([&] {
            for (size_t i = 0; i < commands.size(); ++i) {
                std::vector<std::string> argv{"xdotool"};
                argv.insert(argv.end(), commands[i].begin(), commands[i].end());
                x_.Run(argv, &out[i]);
            }
            done = true;
        });
        while (!done) Settle(20);
        input.join();
        Settle(300);
        return out;
    }
    static std::vector<std::string> At(POINT p) { return {"mousemove", std::to_string(p.x), std::to_string(p.y)}; }
    void ClickAt(POINT p) {
        std::vector<std::string> click = At(p);
        click.insert(click.end(), {"click", "1"});
        Xdotool({click});
    }
    void DragTo(POINT from, POINT to) {
        std::vector<std::vector<std::string>> c;
        std::vector<std::string> press = At(from);
        press.insert(press.end(), {"mousedown", "1"});
        c.push_back(press);
        for (int i = 1; i <= 4; ++i) {
            c.push_back({"sleep", "0.15"});
            c.push_back(At(POINT{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4}));
        }
        c.push_back({"sleep", "0.15"});
        c.push_back({"mouseup", "1"});
        Xdotool(c);
    }
    // Keys to the window that has the focus, one stroke at a time.
    void Typed(const std::vector<std::string>& strokes) {
        std::vector<std::vector<std::string>> c;
        for (const std::string& k : strokes) {
            c.push_back({"key", k});
            c.push_back({"sleep", "0.3"});
        }
        Xdotool(c);
    }

    // The screen once two captures 300 ms apart agree, the program running.
    bool Settled(XwdImage* screen) {
        XwdImage last;
        if (!x_.CaptureScreen(&last)) return false;
        for (int tries = 0; tries < 50; ++tries) {
            Settle(300);
            if (!x_.CaptureScreen(screen)) return false;
            if (screen->pixels == last.pixels) return true;
            last = *screen;
        }
        return false;
    }
    // The whole screen after a step against the same once every window of
    // the program has been painted again from scratch.
    ::testing::AssertionResult ScreenIsWholeRepaint(const std::string& step) {
        XwdImage shown, whole;
        if (!Settled(&shown)) return ::testing::AssertionFailure() << "the screen never settled after " << step;
        whole_repaint::RepaintEveryWindow();
        if (!Settled(&whole)) return ::testing::AssertionFailure() << "the screen never settled after the repaint";
        if (shown.width != whole.width || shown.height != whole.height)
            return ::testing::AssertionFailure() << "the screen changed its size";
        int differ = 0;
        RECT box{whole.width, whole.height, 0, 0};
        for (int y = 0; y < whole.height; ++y)
            for (int x = 0; x < whole.width; ++x) {
                if (shown.At(x, y) == whole.At(x, y)) continue;
                ++differ;
                box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                           std::max<LONG>(box.bottom, y + 1)};
            }
        if (!differ) return ::testing::AssertionSuccess();
        const char* keep = std::getenv("PLEXA_REPAINT_DIR");
        const fs::path dir = keep && *keep ? fs::path(keep) : fs::path(TestRootDir());
        static int written = 0;
        const std::string stem = (dir / ("desktop-" + std::to_string(++written))).string();
        for (const auto& [image, name] : {std::pair{&shown, "-shown.ppm"}, std::pair{&whole, "-whole.ppm"}}) {
            std::ofstream out(stem + name, std::ios::binary);
            out << "P6\n" << image->width << " " << image->height << "\n255\n";
            for (uint32_t v : image->pixels) out.put(char(v >> 16)).put(char(v >> 8)).put(char(v));
        }
        return ::testing::AssertionFailure() << "after " << step << ": " << differ
                                             << " pixels differ from the whole repaint, within (" << box.left << ", "
                                             << box.top << ") - (" << box.right << ", " << box.bottom
                                             << "); screens in " << stem << "-*.ppm";
    }

    // A cell of a shape's transform row (PinX 0, PinY 1, Width 2, Height 3,
    // LocPinX 4, LocPinY 5, Angle 6).
    double Cell(WORD shape, int cell) { return started_drawing::TransformCellIn(view, shape, cell); }
    std::vector<WORD> Boxes() { return started_drawing::ShapesOfKindIn(view, kKindBox); }
    POINT Screen(PagePoint p) {
        POINT w{};
        PageToWindow(view, &p, &w);
        ClientToScreen(view->viewWindow, &w);
        return w;
    }
    // The middle of the view's vertical scroll bar's down arrow.
    POINT DownArrow() {
        RECT client{};
        GetClientRect(view->viewWindow, &client);
        POINT corner{client.right, client.bottom};
        ClientToScreen(view->viewWindow, &corner);
        return POINT{corner.x + GetSystemMetrics(SM_CXVSCROLL) / 2, corner.y - GetSystemMetrics(SM_CYVSCROLL) / 2};
    }
    static POINT Button(WORD command) {
        POINT at{-1, -1};
        EXPECT_TRUE(bar_buttons::BarButtonPoint(command, &at)) << "no button of the top bar runs " << command;
        return at;
    }

    DrawingViewRecord* view = nullptr;
};

// The sample's lowest box resized by a handle; its first box selected,
// moved by a drag, its text typed and the edit ended, rotated, a dialog
// opened over it and closed, deselected by a click off the page, selected
// again and deleted; a text typed with the text tool and its edit ended by
// Escape, the pointer tool chosen again, the view scrolled by the wheel and
// by its scroll bar's arrow and trough: after each step the screen shows
// what the whole repaint shows.
TEST_F(RepaintOnScreen, ABoxWorkedOnStepByStepLeavesNothingBehind) {
    const std::vector<WORD> boxes = Boxes();
    ASSERT_GE(boxes.size(), 2u) << "the sample has boxes";
    const WORD box = boxes.front();
    const WORD low = *std::min_element(boxes.begin(), boxes.end(), [&](WORD a, WORD b) { return Cell(a, 1) < Cell(b, 1); });
    ASSERT_NE(low, box);
    const double width = Cell(low, 2), angle = Cell(box, 6);
    const PagePoint pin{Cell(box, 0), Cell(box, 1)};
    const POINT b = Screen(pin), e = Screen(PagePoint{Cell(low, 0), Cell(low, 1)});
    // The lowest box's top right handle.
    const POINT h = Screen(PagePoint{Cell(low, 0) - Cell(low, 4) + Cell(low, 2), Cell(low, 1) - Cell(low, 5) + Cell(low, 3)});
    const POINT moved{b.x - 100, b.y - 40};
    const POINT off = Screen(PagePoint{-0.4, pin.y});          // the surround left of the page
    const POINT empty = Screen(PagePoint{0.6, 0.6});           // the page's corner, away from the shapes
    ASSERT_TRUE(ScreenIsWholeRepaint("the start"));
    struct Step {
        const char* name;
        std::function<void()> act;
        bool check = true;  // an open text edit blinks its caret: no screen to compare with
    };
    bool lineOpened = false;
    const Step steps[] = {
        {"a click that selects the lowest box", [&] { ClickAt(e); }},
        {"a resize of it by its top right handle", [&] { DragTo(h, POINT{h.x + 40, h.y - 30}); }},
        {"a click that selects the first box", [&] { ClickAt(b); }},
        {"a drag that moves it", [&] { DragTo(b, moved); }},
        {"typing into the selected box", [&] { Typed({"H", "i"}); }, false},
        {"the end of the text's edit by Escape", [&] { Typed({"Escape"}); }},
        {"a rotation from the Shape menu", [&] { Typed({"alt+s", "l"}); }},
        {"a dialog opened over the page and closed",
         [&] {
             const std::vector<std::string> out = Xdotool({{"key", "alt+o"},
                                                           {"sleep", "0.3"},
                                                           {"key", "l"},
                                                           {"search", "--sync", "--onlyvisible", "--name", "^Line$"},
                                                           {"sleep", "0.5"},
                                                           {"key", "Escape"}});
             lineOpened = !out[3].empty();
         }},
        {"a click off the page that deselects it", [&] { ClickAt(off); }},
        {"the box selected again and deleted",
         [&] {
             ClickAt(Screen(PagePoint{Cell(box, 0), Cell(box, 1)}));
             EXPECT_EQ(SelectionHeaderOf(view->selectionRef)->primary, box) << "selected again";
             Typed({"Delete"});
             EXPECT_EQ(Boxes().size(), boxes.size() - 1) << "the first box was deleted";
         }},
        {"the text tool's button", [&] { ClickAt(Button(kCmdTextTool)); }},
        {"a click on empty page and typing",
         [&] {
             ClickAt(empty);
             Typed({"H", "i"});
         },
         false},
        {"the new text's edit ended by Escape", [&] { Typed({"Escape"}); }},
        {"the pointer tool's button", [&] { ClickAt(Button(kCmdPointerTool)); }},
        {"the wheel turned down over the page",
         [&] {
             std::vector<std::string> wheel = At(empty);
             wheel.insert(wheel.end(), {"click", "5"});
             Xdotool({wheel});
         }},
        {"a click on the vertical scroll bar's down arrow", [&] { ClickAt(DownArrow()); }},
        {"a click on the vertical scroll bar's trough", [&] { ClickAt(POINT{DownArrow().x, DownArrow().y - 40}); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const POINT scrolled{view->scrollPosX, view->scrollPosY};
        s.act();
        if (&s >= &steps[14]) EXPECT_NE(view->scrollPosY, scrolled.y) << "the view scrolled";
        if (s.check) EXPECT_TRUE(ScreenIsWholeRepaint(s.name));
        if (&s == &steps[3]) EXPECT_GT(std::fabs(Cell(box, 0) - pin.x), 0.5) << "moved";
        if (&s == &steps[6]) EXPECT_NEAR(std::fabs(Cell(box, 6) - angle), M_PI / 2, 1e-6) << "rotated a quarter turn";
    }
    // The steps did what they say.
    EXPECT_GT(Cell(low, 2), width + 0.2) << "the lowest box grew";
    EXPECT_TRUE(lineOpened) << "the Line dialog opened";
    EXPECT_EQ(Boxes().size(), boxes.size()) << "the text tool's new text in the deleted box's place among them";
}

}  // namespace
