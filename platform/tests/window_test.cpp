/*
 * Checks the life of window classes and windows: registration and its refusals, the extra bytes
 * and other fields read by index, the swapping of a window's procedure, and the order in which a
 * tree of windows is destroyed. Each fixture window carries a one-letter tag in its first extra
 * long, which the logging procedure reads to record who was destroyed when. TearDown only
 * unregisters the class, so a test must destroy its own windows first or the class cannot go.
 */
#include "platform/user/windows/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/timers.h"

namespace {

std::vector<std::string> g_log;

std::string Tag(HWND hwnd) {
    // Still readable during WM_NCDESTROY, the last message logged, so the extra bytes must outlive
    // both destroy messages.
    LONG v = GetWindowLongA(hwnd, 0);
    return std::string(1, static_cast<char>(v));
}

LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) g_log.push_back("destroy " + Tag(hwnd));
    if (message == WM_NCDESTROY) g_log.push_back("ncdestroy " + Tag(hwnd));
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT RefusingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // -1 from WM_CREATE makes CreateWindowExA give up the window.
    if (message == WM_CREATE) return -1;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Passes nothing on to default handling; the 77 proves that a message reached this procedure and
// not the first one.
LRESULT OtherProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_USER ? 77 : 0; }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &LoggingProc;
        // Two 32-bit longs, or one pointer on a 64-bit build; the bounds checks below count
        // against this 8 and against the 4 class bytes.
        wc.cbWndExtra = 8;
        wc.cbClsExtra = 4;
        wc.lpszClassName = "TestLogged";
        atom = RegisterClassA(&wc);
        ASSERT_NE(atom, 0);
        g_log.clear();
    }
    void TearDown() override { UnregisterClassA("TestLogged", 0); }

    HWND Make(char tag, DWORD style, HWND parent) {
        // The name is in lower case on purpose: lookup ignores case.
        HWND h = CreateWindowExA(0, "testlogged", "", style, 0, 0, 10, 10, parent, 0, 0, nullptr);
        // Set only after creation, so messages sent while the window is being created see a tag of
        // 0.
        SetWindowLongA(h, 0, tag);
        return h;
    }
    ATOM atom = 0;
};

TEST_F(WindowTest, ClassesCompareWithoutCaseAndRefuseDoublesAndLiveUnregister) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &LoggingProc;
    wc.lpszClassName = "TESTLOGGED";
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    wc.lpszClassName = "NoProc";
    wc.lpfnWndProc = nullptr;
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    EXPECT_EQ(CreateWindowExA(0, "Missing", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);

    // An atom below 65536 passed in the name pointer finds the class just as its name does.
    HWND h = CreateWindowExA(0, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(atom)), "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
    ASSERT_NE(h, 0u);
    // One live window is enough to keep the class registered.
    EXPECT_FALSE(UnregisterClassA("TestLogged", 0));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClassA("testLOGGED", 0));
    EXPECT_FALSE(UnregisterClassA("TestLogged", 0));
    // The test has removed the fixture's class, so it registers it again for TearDown to remove.
    SetUp();
}

TEST_F(WindowTest, ExtraBytesAndFieldsKeepTheirValuesWithinBounds) {
    HWND parent = Make('p', WS_OVERLAPPED, 0);
    // For a WS_CHILD window the menu argument holds the control id, read back below as GWL_ID.
    HWND child = CreateWindowExA(0, "TestLogged", "", WS_CHILD, 0, 0, 1, 1, parent, static_cast<HMENU>(42), 0, nullptr);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(GetWindowLongA(child, GWL_ID), 42);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetParent(parent), 0u);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE)), WS_CHILD);

    // Setters return the previous value, 0 for fresh extra bytes. Offset 4 is the last one where a
    // 4-byte long fits in 8.
    EXPECT_EQ(SetWindowLongA(child, 4, 0x12345678), 0);
    EXPECT_EQ(GetWindowLongA(child, 4), 0x12345678);
    EXPECT_EQ(GetWindowLongA(child, 5), 0);  // 5 + 4 > 8 extra bytes
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(GetWindowLongA(child, 8), 0);
    // A pointer takes 8 bytes on a 64-bit build, so 1 + 8 runs past the end although a long at 1
    // would fit.
    EXPECT_EQ(GetWindowLongPtrA(child, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);

    int object = 0;
    SetWindowLongPtrA(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&object));
    EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtrA(child, GWLP_USERDATA)), &object);

    EXPECT_EQ(SetClassLongA(child, 0, 99), 0u);
    EXPECT_EQ(GetClassLongA(parent, 0), 99u);  // class bytes are shared by its windows
    EXPECT_EQ(GetClassLongA(parent, GCL_CBWNDEXTRA), 8u);
    // 1 + 4 is more than the 4 class bytes, so the read gives 0.
    EXPECT_EQ(GetClassLongA(parent, 1), 0u);

    // The procedure travels as a 32-bit handle.
    LONG proc = GetWindowLongA(child, GWL_WNDPROC);
    EXPECT_NE(proc, 0);
    EXPECT_EQ(LongToWndProc(proc), &LoggingProc);
    EXPECT_EQ(SetWindowLongA(child, GWL_WNDPROC, WndProcToLong(&OtherProc)), proc);
    EXPECT_EQ(SendMessageA(child, WM_USER, 0, 0), 77);
    EXPECT_EQ(SetWindowLongA(child, GWL_WNDPROC, 12345), 0);  // names no procedure
    // The refused value leaves the previous procedure in place.
    EXPECT_EQ(GetWindowLongA(child, GWL_WNDPROC), WndProcToLong(&OtherProc));
    SetWindowLongA(child, GWL_WNDPROC, proc);

    EXPECT_EQ(GetWindowLongA(0x7FFF, GWL_ID), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowTest, DestroyOrderParentsFirstThenChildrenFirst) {
    HWND a = Make('a', 0, 0);
    HWND b = Make('b', WS_CHILD, a);
    HWND c = Make('c', WS_CHILD, b);
    HWND d = Make('d', WS_CHILD, a);
    // WS_POPUP makes the fourth window an owned one and not a child: it is missing from a's child
    // list, yet GetParent answers with its owner.
    HWND owned = Make('o', WS_POPUP, a);
    EXPECT_EQ(GetParent(owned), a);
    EXPECT_EQ(GetWindow(a, GW_CHILD), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), d);
    EXPECT_EQ(GetWindow(d, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(d, GW_HWNDNEXT), 0u);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), a);
    // A timer on a grandchild shows that destroying the root also removes timers deeper in the
    // tree; the count must drop by exactly one.
    SetTimer(c, 5, 100, nullptr);
    size_t timers = CountTimers();
    g_log.clear();
    EXPECT_TRUE(DestroyWindow(a));
    // The owned window goes first and completely. Then WM_DESTROY runs from the parent down (a, b,
    // c, d) while the children still exist, and WM_NCDESTROY runs from the leaves up, so a comes
    // last.
    std::vector<std::string> expected = {"destroy o", "ncdestroy o", "destroy a", "destroy b", "destroy c", "destroy d",
                                         "ncdestroy c", "ncdestroy b", "ncdestroy d", "ncdestroy a"};
    EXPECT_EQ(g_log, expected);
    for (HWND h : {a, b, c, d, owned}) EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(CountTimers(), timers - 1);
    EXPECT_FALSE(DestroyWindow(a));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(WindowCreate, RefusedByCreateIsDestroyedAndGivesZero) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &RefusingProc;
    wc.lpszClassName = "Refusing";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // The caller gets 0 and never a handle to the refused window.
    EXPECT_EQ(CreateWindowExA(0, "Refusing", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0u);
    EXPECT_TRUE(UnregisterClassA("Refusing", 0));  // no window of it was left behind
}

}  // namespace
