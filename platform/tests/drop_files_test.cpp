/*
 * Builds drop handles from lists of names and reads them back through the DragQuery calls, then
 * posts one to a window. Each test gets a fresh window from the fixture, though only the last one
 * uses it. That test follows a handle from creation through the WM_DROPFILES message to
 * DragFinish, which the receiver calls.
 */
#include "platform/user/input/drop_files.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/memory.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"

namespace {

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

class DropFiles : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "DropTest";
        ASSERT_NE(RegisterClassA(&wc), 0);
        // The extended style is 0, so the window starts without WS_EX_ACCEPTFILES; the refusal
        // checked in the last test depends on that.
        window = CreateWindowExA(0, "DropTest", "", 0, 0, 0, 100, 50, 0, 0, 0, nullptr);
    }
    void TearDown() override {
        // The window goes first, since a class with a live window can't be unregistered.
        DestroyWindow(window);
        UnregisterClassA("DropTest", 0);
    }
    HWND window = 0;
};

TEST_F(DropFiles, NamesCountsAndThePoint) {
    const char* files[] = {"/plans/a.pxd", "", "/plans/b c.pxs"};
    HDROP drop = CreateDropHandle(POINT{12, 34}, files, 3);
    ASSERT_NE(drop, 0u);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);  // the empty name is no file
    // With a null buffer the answer is the length without the NUL. Index 1 is the third array
    // entry, because the empty one takes no index.
    EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), 14u);
    char name[8];
    // Eight bytes hold seven characters and the NUL.
    EXPECT_EQ(DragQueryFileA(drop, 1, name, sizeof name), 7u);  // cut to the buffer
    EXPECT_STREQ(name, "/plans/");
    char whole[64];
    EXPECT_EQ(DragQueryFileA(drop, 0, whole, sizeof whole), 12u);
    EXPECT_STREQ(whole, "/plans/a.pxd");
    EXPECT_EQ(DragQueryFileA(drop, 2, whole, sizeof whole), 0u);
    POINT p{};
    EXPECT_TRUE(DragQueryPoint(drop, &p));
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 34);
    DragFinish(drop);
    EXPECT_EQ(CreateDropHandle(POINT{}, files, 0), 0u);
}

TEST_F(DropFiles, ADamagedDropNamesNothingAndIsNeverReadPastItsEnd) {
    // A header whose names offset lies past the block, then names without their last NUL.
    HGLOBAL bad = GlobalAlloc(GHND, 20);
    auto* b = static_cast<BYTE*>(GlobalLock(bad));
    const DWORD offset = 400;
    std::memcpy(b, &offset, sizeof offset);
    GlobalUnlock(bad);
    EXPECT_EQ(DragQueryFileA(bad, 0xFFFFFFFF, nullptr, 0), 0u);
    POINT p{};
    EXPECT_FALSE(DragQueryPoint(bad, &p));
    GlobalFree(bad);

    // The offset is valid here: 20 header bytes, then three letters filling the 23-byte block with
    // no room for a terminator.
    HGLOBAL cut = GlobalAlloc(GHND, 20 + 3);
    b = static_cast<BYTE*>(GlobalLock(cut));
    const DWORD at = 20;
    std::memcpy(b, &at, sizeof at);
    std::memcpy(b + 20, "abc", 3);
    GlobalUnlock(cut);
    EXPECT_EQ(DragQueryFileA(cut, 0xFFFFFFFF, nullptr, 0), 0u);
    GlobalFree(cut);
}

TEST_F(DropFiles, OnlyAWindowThatAcceptsFilesGetsTheDrop) {
    const char* files[] = {"/a.pxd"};
    EXPECT_FALSE(DropFilesOnWindow(window, CreateDropHandle(POINT{}, files, 1)));
    DragAcceptFiles(window, TRUE);
    HDROP drop = CreateDropHandle(POINT{1, 2}, files, 1);
    ASSERT_TRUE(DropFilesOnWindow(window, drop));
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, window, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    // The message carries the handle itself in wParam.
    EXPECT_EQ(HDROP(m.wParam), drop);
    DragFinish(drop);
    DragAcceptFiles(window, FALSE);
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & LONG(WS_EX_ACCEPTFILES), 0);
}

}  // namespace
