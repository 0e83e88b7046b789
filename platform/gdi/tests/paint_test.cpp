// Painting: invalidated rectangles gather into one update rectangle, the
// queue yields WM_PAINT (after posted messages, before timers) until it is
// validated, and BeginPaint gives a context clipped to it, erasing first.
#include "platform/gdi/paint.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/window.h"

namespace {

// Erase, paint and user messages in the order they reached PaintingProc. SetUp clears the list
// once the first paint is over.
std::vector<UINT> g_seen;
RECT g_painted{};
BOOL g_painterErases = FALSE;
// The answer to WM_ERASEBKGND: nonzero says the window erased its background, 0 leaves that to the
// painter, who sees it in fErase.
LRESULT g_eraseAnswer = 1;

// WM_PAINT is noted before BeginPaint, which sends WM_ERASEBKGND back into this procedure, so an
// erasing paint is listed as paint, then erase. The rectangle and erase flag are kept for the
// tests to read afterwards.
LRESULT PaintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        g_seen.push_back(message);
        return g_eraseAnswer;
    }
    if (message == WM_PAINT) {
        g_seen.push_back(message);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        g_painted = ps.rcPaint;
        g_painterErases = ps.fErase;
        RECT clip{};
        GetClipBox(dc, &clip);
        EXPECT_EQ(clip.left, ps.rcPaint.left);
        EXPECT_EQ(clip.bottom, ps.rcPaint.bottom);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message >= WM_USER) g_seen.push_back(message);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &PaintingProc;
        wc.lpszClassName = "PaintTestWindow";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "PaintTestWindow", "", WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);  // the first WM_PAINT of showing
        g_seen.clear();
        g_eraseAnswer = 1;
    }
    void TearDown() override {
        // One test destroys the window itself. The window has to go before its class, which cannot
        // be unregistered while a window uses it.
        if (IsWindow(window)) DestroyWindow(window);
        UnregisterClassA("PaintTestWindow", 0);
    }
    // Dispatches what the queue has now; at most a few rounds.
    void Pump() {
        MSG m;
        // The bound matters because WM_PAINT keeps coming until the window is validated; without
        // it a painting failure would hang the test.
        for (int i = 0; i < 10 && PeekMessageA(&m, 0, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&m);
    }
    HWND window = 0;
};

TEST_F(PaintTest, InvalidatedRectanglesArePaintedOnceAfterPostedMessages) {
    // The union runs from the smallest left and top, 10 and 5, to 400 x 400, cut to the client
    // area's 200 x 100. It also covers the gaps between the rectangles.
    RECT a{10, 10, 20, 20}, b{50, 5, 60, 15}, outside{150, 80, 400, 400};
    ASSERT_TRUE(InvalidateRect(window, &a, FALSE));
    ASSERT_TRUE(InvalidateRect(window, &b, FALSE));
    ASSERT_TRUE(InvalidateRect(window, &outside, FALSE));  // cut to the client area
    PostMessageA(window, WM_USER + 1, 0, 0);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update.right, 200);
    Pump();
    // The user message was posted after the invalidations and still comes first.
    ASSERT_EQ(g_seen, (std::vector<UINT>{WM_USER + 1, WM_PAINT}));
    EXPECT_EQ(g_painted.left, 10);
    EXPECT_EQ(g_painted.top, 5);
    EXPECT_EQ(g_painted.right, 200);
    EXPECT_EQ(g_painted.bottom, 100);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));  // validated
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, window, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(PaintTest, EraseIsAskedOfTheWindowAndLeftToThePainterWhenRefused) {
    InvalidateRect(window, nullptr, TRUE);
    g_eraseAnswer = 0;
    Pump();
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));  // BeginPaint asks
    EXPECT_TRUE(g_painterErases);
    g_seen.clear();
    // The earlier refusal does not carry over: this paint is asked for without erasing, so no
    // WM_ERASEBKGND is sent and fErase is clear.
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);  // painted at once, without the queue
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_PAINT}));
    EXPECT_FALSE(g_painterErases);
}

TEST_F(PaintTest, ValidationAndTheDefaultProcedureEndThePainting) {
    RECT a{10, 10, 20, 20}, smaller{12, 12, 14, 14};
    InvalidateRect(window, &a, FALSE);
    // Taking 12 to 14 out of the middle of 10 to 20 would not leave a rectangle, so the update
    // stays until all of it is validated.
    ValidateRect(window, &smaller);  // leaves the update rectangle
    EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE));
    ValidateRect(window, &a);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    InvalidateRect(window, &a, FALSE);
    // The default procedure draws nothing of the test's own here but still validates, or an
    // unhandled WM_PAINT would return forever.
    DefWindowProcA(window, WM_PAINT, 0, 0);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    InvalidateRect(window, &a, FALSE);
    DestroyWindow(window);  // its painting goes with it
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    // With the window gone, its old handle is refused by both calls: FALSE here, and no DC from
    // BeginPaint.
    EXPECT_FALSE(InvalidateRect(window, nullptr, FALSE));
    PAINTSTRUCT ps;
    EXPECT_EQ(BeginPaint(window, &ps), 0u);
}

}  // namespace
