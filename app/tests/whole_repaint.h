// The check the scenarios make after each step: what the screen shows (the
// headless backend's composed buffer) equals what it shows once every
// window has been painted again from scratch, frames and backgrounds too:
// each window's pixels first set to a colour no window paints, so a window
// that leaves any of its pixels unpainted shows as a difference.
// A difference is a repaint the step left out: the places are reported and
// both screens are written beside the test's files (or in PLEXA_REPAINT_DIR)
// as PPM images.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/user_input.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "tests/support/test_env.h"

namespace whole_repaint {

inline std::vector<HWND> ChildrenBottomFirst(HWND parent) {
    std::vector<HWND> out;
    for (HWND c = parent ? GetWindow(parent, GW_CHILD) : GetTopWindow(0); c; c = GetWindow(c, GW_HWNDNEXT))
        out.push_back(c);
    std::reverse(out.begin(), out.end());
    return out;
}

// Every shown window of the tree marked to be painted whole, frame and
// background; then painted, each parent before its children, the bottom
// sibling first.
inline void InvalidateTree(HWND w) {
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE)) return;
    InvalidateFrame(w);
    InvalidateRect(w, nullptr, TRUE);
    for (HWND c : ChildrenBottomFirst(w)) InvalidateTree(c);
}
inline void PaintTree(HWND w) {
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE)) return;
    UpdateWindow(w);
    for (HWND c : ChildrenBottomFirst(w)) PaintTree(c);
}
// The colour the screen is cleared to before the repaint: a vivid magenta
// that none of the program's windows paints.
inline constexpr COLORREF kUnpainted = RGB(255, 0, 255);

// Every pixel of every shown window of the tree, frame and children too, set
// to `kUnpainted`: what stays of it after the repaint is a pixel no one painted.
inline void ClearTree(HWND w, HBRUSH brush) {
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE)) return;
    RECT r{};
    GetWindowRect(w, &r);
    const RECT whole{0, 0, r.right - r.left, r.bottom - r.top};
    if (HDC dc = GetWindowDC(w)) {
        FillRect(dc, &whole, brush);
        ReleaseDC(w, dc);
    }
    for (HWND c : ChildrenBottomFirst(w)) ClearTree(c, brush);
}
inline void RepaintEveryWindow() {
    const std::vector<HWND> tops = ChildrenBottomFirst(0);
    HBRUSH unpainted = CreateSolidBrush(kUnpainted);
    for (HWND top : tops) ClearTree(top, unpainted);
    DeleteObject(unpainted);
    // Composed as cleared before the repaint starts: without it the cleared
    // pixels never showed in the composition after the repaint (an MDI client
    // without a background passed the check).
    ComposeScreen(nullptr, nullptr, nullptr);
    for (HWND top : tops) InvalidateTree(top);
    for (HWND top : tops)
        if (IsWindow(top)) PaintTree(top);
}

// The shown windows that lie over a part of the screen, deepest last: the
// report's pointer to whose paint fell short.
inline void WindowsOver(HWND w, const RECT& box, std::string* out) {
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE)) return;
    RECT r{};
    GetWindowRect(w, &r);
    if (r.left >= box.right || box.left >= r.right || r.top >= box.bottom || box.top >= r.bottom) return;
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    RECT pending{};
    const bool owes = GetUpdateRect(w, &pending, FALSE);
    *out += std::string("\n  ") + name + " (" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") - (" +
            std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")" + (owes ? " with a paint pending" : "");
    for (HWND c : ChildrenBottomFirst(w)) WindowsOver(c, box, out);
}

inline void WritePpm(const std::filesystem::path& path, const std::vector<uint32_t>& px, int w, int h) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (uint32_t v : px) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                                      static_cast<unsigned char>(v)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

// Two screens, before and after what `step` names, against each other:
// the places that differ are reported, both written as PPM images.
inline ::testing::AssertionResult SameScreens(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                                              int w, int h, const std::vector<HWND>& tops, const std::string& step,
                                              const char* against) {
    size_t differ = 0;
    RECT box{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (before[i] == after[i]) continue;
            ++differ;
            box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                       std::max<LONG>(box.bottom, y + 1)};
        }
    if (!differ) return ::testing::AssertionSuccess();
    std::string over;
    for (HWND top : tops)
        if (IsWindow(top)) WindowsOver(top, box, &over);
    static int written = 0;
    // PLEXA_REPAINT_DIR keeps them past the test's own folder.
    const char* keep = std::getenv("PLEXA_REPAINT_DIR");
    const std::filesystem::path dir = keep && *keep ? std::filesystem::path(keep) : std::filesystem::path(TestRootDir());
    const std::string stem = "repaint-" + std::to_string(++written);
    WritePpm(dir / (stem + "-shown.ppm"), before, w, h);
    WritePpm(dir / (stem + "-whole.ppm"), after, w, h);
    return ::testing::AssertionFailure() << "after " << step << ": " << differ << " pixels differ from " << against << ", within ("
                                         << box.left << ", " << box.top << ") - (" << box.right << ", " << box.bottom
                                         << "); screens in " << (dir / stem).string() << "-*.ppm; the windows there:" << over;
}

// The screen, once the program waits, against the full repaint; `step`
// names what was just done. The screen is left repainted for the next step.
inline ::testing::AssertionResult ScreenIsWholeRepaint(const std::string& step) {
    user_input::Idle();  // once the program waits, as after any input
    std::vector<uint32_t> before, after;
    int w = 0, h = 0;
    if (!ComposeScreen(&before, &w, &h)) return ::testing::AssertionFailure() << "the screen has no pixels";
    const std::vector<HWND> tops = ChildrenBottomFirst(0);
    RepaintEveryWindow();
    ComposeScreen(&after, &w, &h);
    return SameScreens(before, after, w, h, tops, step, "a full repaint");
}

// During a drag: the window painted again from scratch, as when a window
// over it goes, leaves the screen as it was, the drag's feedback shown
// whole (a paint that wiped it, or drew it twice, shows).
inline ::testing::AssertionResult PaintKeepsTheDragShown(HWND window, const std::string& step) {
    std::vector<uint32_t> before, after;
    int w = 0, h = 0;
    if (!ComposeScreen(&before, &w, &h)) return ::testing::AssertionFailure() << "the screen has no pixels";
    const std::vector<HWND> tops = ChildrenBottomFirst(0);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    ComposeScreen(&after, &w, &h);
    return SameScreens(before, after, w, h, tops, "a paint during " + step, "the screen before it");
}

// The same check made in the middle of a drag's queued input: a drag loop
// reads its input in order, so the message of a hidden window queued among
// the moves comes while the feedback is shown. `before` is the screen
// before the drag's press: the feedback must show against it.
class PaintDuringDrag {
public:
    explicit PaintDuringDrag(HWND painted) : painted_(painted) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = "WholeRepaintDuringDrag";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
        Current() = this;
    }
    ~PaintDuringDrag() {
        Current() = nullptr;
        DestroyWindow(window_);
    }
    PaintDuringDrag(const PaintDuringDrag&) = delete;
    PaintDuringDrag& operator=(const PaintDuringDrag&) = delete;

    // The screen before the press, and the check queued after the input so far.
    void Start(const std::string& step) {
        step_ = step;
        ran_ = false;
        result_ = ::testing::AssertionFailure() << "the drag's loop never read the check's message";
        int w = 0, h = 0;
        before_.clear();
        ComposeScreen(&before_, &w, &h);
    }
    void Queue() { PostMessageA(window_, kCheck, 0, 0); }
    // The check at once, for a drag whose input the caller pumps itself.
    void CheckNow() {
        std::vector<uint32_t> shown;
        int width = 0, height = 0;
        ComposeScreen(&shown, &width, &height);
        ran_ = true;
        if (shown == before_)
            result_ = ::testing::AssertionFailure() << step_ << " shows nothing on the screen";
        else
            result_ = PaintKeepsTheDragShown(painted_, step_);
    }
    ::testing::AssertionResult Result() const { return result_; }

private:
    static constexpr UINT kCheck = WM_USER + 1;
    static PaintDuringDrag*& Current() {
        static PaintDuringDrag* current = nullptr;
        return current;
    }
    static LRESULT Proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
        PaintDuringDrag* self = Current();
        if (message != kCheck || !self) return DefWindowProcA(w, message, wp, lp);
        self->CheckNow();
        return 0;
    }
    HWND painted_ = 0, window_ = 0;
    std::string step_;
    bool ran_ = false;
    std::vector<uint32_t> before_;
    ::testing::AssertionResult result_ = ::testing::AssertionSuccess();
};

}  // namespace whole_repaint

#define EXPECT_WHOLE_REPAINT(step) EXPECT_TRUE(::whole_repaint::ScreenIsWholeRepaint(step))
