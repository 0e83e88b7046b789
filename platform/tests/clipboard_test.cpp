/*
 * Drives the clipboard with two windows of one class and a fake desktop clipboard kept in globals.
 * The fixture points the desktop's text hooks at those globals, so a test plays another program by
 * writing g_desktopText directly. OwnerProc supplies data that was promised with a null handle and
 * logs the messages an owner receives, which the tests compare with the expected list. A window
 * opens, empties, sets and closes in that order, because emptying is what makes it the owner.
 */
#include "platform/user/input/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/memory.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

namespace {

std::string g_desktopText;
bool g_desktopHas = false;
std::vector<std::string> g_log;
// Registered in SetUp before the windows exist, because OwnerProc uses it when asked to render
// everything.
UINT g_private = 0;

// Copies s with its NUL into a movable block. The tests hand the result straight to
// SetClipboardData and do not free it themselves.
HANDLE Text(const char* s) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(s) + 1);
    std::strcpy(static_cast<char*>(GlobalLock(h)), s);
    GlobalUnlock(h);
    return h;
}

// Copies up to the first NUL and leaves the block to the clipboard. A null handle reads as
// "(none)", so a failed lookup shows as a mismatch instead of a crash.
std::string Read(HANDLE h) {
    if (!h) return "(none)";
    std::string s(static_cast<const char*>(GlobalLock(h)));
    GlobalUnlock(h);
    return s;
}

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_RENDERFORMAT:
        g_log.push_back("render " + std::to_string(wParam));
        // The reader that asked for the format already has the clipboard open, so the owner sets
        // the data without opening it.
        SetClipboardData(static_cast<UINT>(wParam), Text("rendered"));
        return 0;
    case WM_RENDERALLFORMATS:
        g_log.push_back("render all");
        // Here the window is being destroyed and no reader holds the clipboard, so the owner opens
        // and closes it itself. It does not empty it, which would discard the contents it is
        // completing.
        OpenClipboard(hwnd);
        SetClipboardData(g_private, Text("last"));
        CloseClipboard();
        return 0;
    case WM_DESTROYCLIPBOARD: g_log.push_back("destroyclipboard"); return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Desktop().GetClipboardText = [](std::string* t) {
            *t = g_desktopText;
            return g_desktopHas;
        };
        // Text handed over on closing lands where the getter reads, so the desktop shows the
        // process's text until a test overwrites it.
        Desktop().SetClipboardText = [](const std::string& t) {
            g_desktopText = t;
            g_desktopHas = true;
        };
        WNDCLASSA wc{};
        wc.lpfnWndProc = &OwnerProc;
        wc.lpszClassName = "ClipOwner";
        ASSERT_NE(RegisterClassA(&wc), 0);
        g_private = RegisterClipboardFormatA("Plexa Test Format");
        a = CreateWindowExA(0, "ClipOwner", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
        b = CreateWindowExA(0, "ClipOwner", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
        // Windows destroyed by an earlier test can leave messages in the log.
        g_log.clear();
    }
    void TearDown() override {
        // The windows go before their class, which cannot be unregistered while they exist, and
        // the hooks are reset last so that anything the destruction triggers still meets the
        // fakes.
        DestroyWindow(a);
        DestroyWindow(b);
        UnregisterClassA("ClipOwner", 0);
        Desktop() = DesktopServices{};
    }
    HWND a = 0, b = 0;
};

TEST_F(ClipboardTest, SharesTextWithTheDesktopAndRendersOnDemand) {
    // The desktop's text, cut at its first NUL, while the process holds nothing.
    g_desktopText = std::string("hello\0junk", 10);
    g_desktopHas = true;
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(CountClipboardFormats(), 1);
    ASSERT_TRUE(OpenClipboard(a));
    EXPECT_EQ(GetOpenClipboardWindow(), a);
    EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0u);
    // The desktop string is 10 bytes long, but only the 5 before its NUL come back.
    EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "hello");
    EXPECT_EQ(GetClipboardData(g_private), 0u);
    // A second opener waits its turn.
    std::thread([] { EXPECT_FALSE(OpenClipboard(0)); }).join();
    // The window takes the clipboard: its text goes to the desktop on closing.
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardOwner(), a);
    SetClipboardData(CF_TEXT, Text("abc"));
    SetClipboardData(g_private, 0);  // promised
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(g_desktopText, "abc");
    // A promised format counts before its data exists: CF_TEXT and g_private make 2.
    EXPECT_EQ(CountClipboardFormats(), 2);
    ASSERT_TRUE(OpenClipboard(b));
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), g_private);
    // Window b has the clipboard open while a still owns it, so this read makes a's OwnerProc
    // render the data.
    EXPECT_EQ(Read(GetClipboardData(g_private)), "rendered");
    EXPECT_EQ(g_log, (std::vector<std::string>{"render " + std::to_string(g_private)}));
    g_log.clear();
    EXPECT_EQ(Read(GetClipboardData(g_private)), "rendered");  // kept once rendered
    EXPECT_TRUE(g_log.empty());
    // Emptying tells the owner it lost the clipboard.
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(g_log, (std::vector<std::string>{"destroyclipboard"}));
    EXPECT_EQ(GetClipboardOwner(), b);
    SetClipboardData(g_private, 0);
    CloseClipboard();
    // An owner that goes renders what it promised.
    g_log.clear();
    DestroyWindow(b);
    EXPECT_EQ(g_log, (std::vector<std::string>{"render all"}));
    EXPECT_EQ(GetClipboardOwner(), 0u);
    ASSERT_TRUE(OpenClipboard(a));
    // The rendered data outlives its owner: no window owns the clipboard now, yet the format can
    // still be read.
    EXPECT_EQ(Read(GetClipboardData(g_private)), "last");
    CloseClipboard();
}

TEST_F(ClipboardTest, RefusesCallsWithoutOpeningAndStaleWindows) {
    SetLastError(0);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_EQ(SetClipboardData(CF_TEXT, 0), 0u);
    EXPECT_FALSE(CloseClipboard());
    HWND gone = CreateWindowExA(0, "ClipOwner", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    DestroyWindow(gone);
    EXPECT_FALSE(OpenClipboard(gone));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace

// Another program puts its text on the desktop's clipboard after the
// process handed its own: the process's contents are gone, their owner is
// told, and readers get the other program's text.
TEST_F(ClipboardTest, AnotherProgramsTextOnTheDesktopEndsTheProcesssContents) {
    ASSERT_TRUE(OpenClipboard(a));
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(CF_TEXT, Text("ours"));
    SetClipboardData(g_private, Text("shapes"));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardOwner(), a) << "the desktop still shows the process's text";
    EXPECT_TRUE(IsClipboardFormatAvailable(g_private));
    g_log.clear();
    g_desktopText = "theirs";  // another program copies
    // Nothing announces the other program's copy. This query itself finds that the desktop no
    // longer shows "ours", and the former owner gets its message during the call.
    EXPECT_EQ(GetClipboardOwner(), 0u);
    EXPECT_EQ(g_log, (std::vector<std::string>{"destroyclipboard"}));
    EXPECT_FALSE(IsClipboardFormatAvailable(g_private));
    ASSERT_TRUE(OpenClipboard(b));
    EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "theirs");
    CloseClipboard();
}
