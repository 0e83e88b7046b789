// The program started as a user starts it, on an X server of the test's own:
// the frame "PLEXA" comes on the screen, maximised, with its caption, menu
// bar and status bar, and the drawing window with the sample's page.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/tests/x_server.h"
#include "platform/sdl/tests/xwd_image.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

// The frame's title: the program's name, with the maximised drawing
// window's title after it.
const char kFrameTitle[] = "PLEXA( - \\[.*\\])?";

int PageRuns(const XwdImage& screen, int row);

// plexa32 on a copy of the sample drawing, with a settings folder of its
// own, on the test's display; stopped by its process id.
class ProgramOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(XServer::ToolsInstalled()) << "Xvfb, xwd and xdotool are needed (scripts/bootstrap installs them)";
        ASSERT_TRUE(x_.Start()) << "no X server would start";
        const fs::path dir = fs::path(TestRootDir()) / "on-screen";
        fs::create_directories(dir / "settings");
        drawing_ = dir / "sample.pxd";
        fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", drawing_, fs::copy_options::overwrite_existing);
        const std::string settings = (dir / "settings").string();
        const std::string program = std::string(PLEXA_PROGRAM_DIR) + "/plexa32";
        const std::string display = x_.Display();
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("PLEXA_WINDIR", settings.c_str(), 1);
            setenv("PLEXA_BACKEND", "sdl", 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
            unsetenv("WAYLAND_DISPLAY");
            const std::string file = drawing_.string();
            execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            for (int waited = 0; waited < 5000 && waitpid(pid_, &status, WNOHANG) == 0; waited += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
        x_.Stop();
    }

    // The shown windows of that exact name (xdotool's ids), waiting up to ms
    // for the first.
    std::vector<std::string> ShownWindows(const std::string& name, int ms) const {
        std::vector<std::string> ids;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            std::string out;
            if (x_.Run({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}, &out) == 0) {
                std::istringstream lines(out);
                for (std::string id; lines >> id;) ids.push_back(id);
                if (!ids.empty()) return ids;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } while (std::chrono::steady_clock::now() < end);
        return ids;
    }
    // xdotool's "Position: x,y" and "Geometry: w x h" of a window.
    bool Geometry(const std::string& id, int* x, int* y, int* w, int* h) const {
        std::string out;
        if (x_.Run({"xdotool", "getwindowgeometry", id}, &out) != 0) return false;
        const size_t p = out.find("Position: "), g = out.find("Geometry: ");
        return p != std::string::npos && g != std::string::npos &&
               std::sscanf(out.c_str() + p, "Position: %d,%d", x, y) == 2 &&
               std::sscanf(out.c_str() + g, "Geometry: %dx%d", w, h) == 2;
    }

    // Waits up to ms for the screen to show what the check looks for.
    template <class Check>
    bool ScreenShows(Check check, int ms, XwdImage* screen) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            if (x_.CaptureScreen(screen) && check(*screen)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    void Keys(const std::string& window, const std::string& keys) const {
        x_.Run({"xdotool", "key", "--window", window, keys}, nullptr);
    }

    // The frame once it shows the drawing window's page, with the screen
    // then; "" (and a failure) when it never does.
    std::string FrameWithPage(XwdImage* screen) const {
        const std::vector<std::string> frames = ShownWindows(kFrameTitle, 60000);
        if (frames.size() != 1u) {
            ADD_FAILURE() << "the frame did not come on the screen";
            return "";
        }
        if (!ScreenShows([](const XwdImage& s) { return PageRuns(s, 400) == 1; }, 20000, screen)) {
            ADD_FAILURE() << "the drawing window did not show its page";
            return "";
        }
        return frames[0];
    }

    XServer x_;
    pid_t pid_ = 0;
    fs::path drawing_;
};

TEST_F(ProgramOnScreen, TheFrameShowsMaximisedWithItsBarsAndTheDrawingsPage) {
    const std::vector<std::string> frames = ShownWindows(kFrameTitle, 60000);
    ASSERT_EQ(frames.size(), 1u) << "the frame did not come on the screen";
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(Geometry(frames[0], &x, &y, &w, &h));
    // Maximised: its sizing frame (4) just off the 1024 x 768 screen.
    EXPECT_EQ(x, -4);
    EXPECT_EQ(y, -4);
    EXPECT_EQ(w, 1032);
    EXPECT_EQ(h, 776);
    // Once the splash has gone: the active caption along the top, the
    // status bar's face along the bottom.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    XwdImage screen;
    ASSERT_TRUE(x_.CaptureScreen(&screen));
    // The whole width, though the frame was made smaller and maximised after.
    for (const int x : {600, 900}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(screen.At(x, 8), 0x000080u);        // the active caption, away from its text and buttons
        EXPECT_EQ(screen.At(x, 767 - 4), 0xC0C0C0u);  // the status bar
    }
    // The menu bar under the caption: its items' black text on the left,
    // the bar's face after the last.
    int text = 0;
    for (int x = 0; x < 400; ++x) text += screen.At(x, 28) == 0;
    EXPECT_GT(text, 20);
    EXPECT_EQ(screen.At(600, 28), 0xC0C0C0u);
    // The drawing window shows the sample's page: a row across the middle
    // of the screen has the window's surround at both ends (right of the
    // vertical ruler on the left) and the white page between them.
    const int row = 400;
    const uint32_t surround = screen.At(40, row);
    EXPECT_NE(surround, 0xFFFFFFu);
    EXPECT_EQ(screen.At(980, row), surround);
    int page = 0;
    for (int x = 0; x < 1024; ++x) page += screen.At(x, row) == 0xFFFFFFu;
    EXPECT_GT(page, 200);
}

// Spans of the page's white across a row of the screen, at least 100
// pixels long and broken by nothing wider than a grid line or a connector:
// one per drawing window showing the page. The most of three rows, so a
// grid line along one of them does not hide the page.
int PageRuns(const XwdImage& screen, int row) {
    int most = 0;
    for (int y = row - 2; y <= row + 2; y += 2) {
        int runs = 0, length = 0, gap = 0;
        for (int x = 0; x < screen.width; ++x) {
            if (screen.At(x, y) == 0xFFFFFFu) {
                length += gap + 1;
                gap = 0;
            } else if (length > 0 && ++gap > 4) {
                runs += length >= 100;
                length = gap = 0;
            }
        }
        runs += length >= 100;
        most = std::max(most, runs);
    }
    return most;
}

// The Window menu by its keys: New Window, then Tile, gives two children
// side by side, each painting the page, under the bars; a click activates
// the other child; Alt+F opens the File menu over the bars.
TEST_F(ProgramOnScreen, NewWindowAndTileShowTwoChildrenThatTakeTheClickAndTheMenuKeys) {
    XwdImage screen;
    const std::string frame = FrameWithPage(&screen);
    ASSERT_FALSE(frame.empty());
    // Each key once the screen has shown what the one before did (the menu
    // dropped, the new window made), however busy the machine is.
    auto KeyThenChange = [&](const char* keys, const char* what) {
        XwdImage before;
        ASSERT_TRUE(x_.CaptureScreen(&before));
        Keys(frame, keys);
        ASSERT_TRUE(ScreenShows(
            [&](const XwdImage& s) {
                int changed = 0;
                for (size_t i = 0; i < s.pixels.size() && i < before.pixels.size(); ++i)
                    changed += s.pixels[i] != before.pixels[i];
                return changed > 500;
            },
            20000, &screen))
            << what;
    };
    KeyThenChange("alt+w", "Alt+W opened no menu");
    KeyThenChange("n", "New Window made no window");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    KeyThenChange("alt+w", "Alt+W opened no menu");
    Keys(frame, "t");
    ASSERT_TRUE(ScreenShows([](const XwdImage& s) { return PageRuns(s, 400) == 2; }, 30000, &screen))
        << "Tile did not show two children each with its page";
    // The bars keep their rows over the children: the top bar's face right
    // under the menu bar, at both sides of the screen.
    EXPECT_EQ(screen.At(1000, 45), 0xC0C0C0u);
    EXPECT_EQ(screen.At(1000, 75), 0xC0C0C0u);
    // The new child is the active one, in front, so Tile puts it first (at
    // the left): its caption is the active colour, the other's not. A click
    // in the other's page makes that one the active one.
    auto caption = [](const XwdImage& s, int x) {
        for (int y = 96; y < 140; ++y)
            if (s.At(x, y) == 0x000080u) return true;
        return false;
    };
    EXPECT_TRUE(caption(screen, 200));
    EXPECT_FALSE(caption(screen, 700));
    x_.Run({"xdotool", "mousemove", "--window", frame, "760", "420", "click", "1"}, nullptr);
    EXPECT_TRUE(ScreenShows([&](const XwdImage& s) { return caption(s, 700) && !caption(s, 200); }, 10000, &screen))
        << "the click did not activate the other child";
    // Alt+F drops the File menu over the toolbar's left end.
    XwdImage before = screen;
    Keys(frame, "alt+f");
    EXPECT_TRUE(ScreenShows(
        [&](const XwdImage& s) {
            int changed = 0;
            for (int y = 40; y < 200; ++y)
                for (int x = 0; x < 120; ++x) changed += s.At(x, y) != before.At(x, y);
            return changed > 500;
        },
        10000, &screen))
        << "Alt+F opened no menu";
    Keys(frame, "Escape");
}

// The top bar's style box drops its list at a click, on the desktop too:
// the list's own window, mapped, leaves it dropped; Escape closes it.
TEST_F(ProgramOnScreen, TheStyleBoxDropsItsListAndEscapeClosesIt) {
    XwdImage before;
    const std::string frame = FrameWithPage(&before);
    ASSERT_FALSE(frame.empty());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(x_.CaptureScreen(&before));
    // The style box is the second row's first item: white, left of the
    // font box, under the first row of buttons.
    int boxY = -1;
    for (int y = 60; y < 110 && boxY < 0; ++y)
        if (before.At(20, y) == 0xFFFFFFu && before.At(60, y) == 0xFFFFFFu) boxY = y + 4;
    ASSERT_GE(boxY, 0) << "no style box on the screen";
    auto listShows = [&](const XwdImage& s) {
        int white = 0;
        for (int y = boxY + 14; y < boxY + 60; ++y)
            for (int x = 10; x < 110; ++x) white += s.At(x, y) == 0xFFFFFFu && before.At(x, y) != 0xFFFFFFu;
        return white > 400;
    };
    x_.Run({"xdotool", "mousemove", "40", std::to_string(boxY), "click", "1"}, nullptr);
    XwdImage screen;
    EXPECT_TRUE(ScreenShows(listShows, 10000, &screen)) << "the style box dropped no list";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(x_.CaptureScreen(&screen));
    EXPECT_TRUE(listShows(screen)) << "the list closed again by itself";
    Keys(frame, "Escape");
    EXPECT_TRUE(ScreenShows([&](const XwdImage& s) { return !listShows(s); }, 10000, &screen))
        << "Escape left the list dropped";
}

// The maximised drawing window's restore button in the menu bar: a click
// puts the window in its own frame, and the frame's title is its own.
TEST_F(ProgramOnScreen, TheMenuBarsRestoreButtonRestoresTheDrawingWindow) {
    XwdImage screen;
    ASSERT_FALSE(FrameWithPage(&screen).empty());
    EXPECT_EQ(ShownWindows("PLEXA - \\[sample\\.pxd:Page-1\\]", 5000).size(), 1u)
        << "the frame's title does not name the maximised drawing window";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(x_.CaptureScreen(&screen));
    // The three buttons at the menu bar's right end: drawn, not the bar's face.
    int drawn = 0;
    for (int y = 21; y < 36; ++y)
        for (int x = 968; x < 1022; ++x) drawn += screen.At(x, y) != 0xC0C0C0u;
    EXPECT_GT(drawn, 100) << "no buttons at the menu bar's right end";
    auto ownCaption = [](const XwdImage& s) {
        for (int y = 90; y < 200; ++y)
            if (s.At(500, y) == 0x000080u) return true;
        return false;
    };
    EXPECT_FALSE(ownCaption(screen));
    x_.Run({"xdotool", "mousemove", "997", "28", "click", "1"}, nullptr);
    EXPECT_TRUE(ScreenShows(ownCaption, 10000, &screen)) << "the restore button left the window maximised";
    EXPECT_EQ(ShownWindows("PLEXA", 10000).size(), 1u) << "the frame's title kept the window's";
}

}  // namespace
