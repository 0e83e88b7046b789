#include "platform/user/menus/mdi.h"

#include <gtest/gtest.h>

#include "platform/user/windows/coordinates.h"

#include <string>
#include <vector>

#include "platform/user/input/input.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/windows/activation.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/menus/menu_internal.h"
#include "platform/user/menus/menus.h"
#include "platform/user/messages/message_queue.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"

namespace {

std::vector<std::string> g_log;
HWND g_client = 0;

std::string NameOf(HWND hwnd) {
    char text[64];
    GetWindowTextA(hwnd, text, sizeof text);
    return hwnd ? text : "-";
}

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefFrameProcA(hwnd, g_client, message, wParam, lParam);
}

LRESULT ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MDIACTIVATE)
        g_log.push_back(NameOf(hwnd) + ": " + NameOf(static_cast<HWND>(wParam)) + ">" + NameOf(static_cast<HWND>(lParam)));
    if (message == WM_NCACTIVATE) g_log.push_back(NameOf(hwnd) + (wParam ? " lit" : " unlit"));
    if (message == WM_COMMAND) g_log.push_back(NameOf(hwnd) + " command " + std::to_string(LOWORD(wParam)));
    return DefMDIChildProcA(hwnd, message, wParam, lParam);
}

class MdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(RegisterMdiClientClass());
        WNDCLASSA wc{};
        wc.lpfnWndProc = &FrameProc;
        wc.lpszClassName = "MdiTestFrame";
        RegisterClassA(&wc);
        wc.lpfnWndProc = &ChildProc;
        wc.lpszClassName = "MdiTestChild";
        RegisterClassA(&wc);
        bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        windowMenu = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, 1001, "&New");
        AppendMenuA(windowMenu, MF_STRING, 1087, "&Tile");
        AppendMenuA(bar, MF_POPUP, file, "&File");
        AppendMenuA(bar, MF_POPUP, windowMenu, "&Window");
        frame = CreateWindowExA(0, "MdiTestFrame", "Plexa", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, 0, bar, 0, nullptr);
        CLIENTCREATESTRUCT ccs{windowMenu, 1363};
        g_client = CreateWindowExA(0, kMdiClientClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 800, 500, frame, 1, 0, &ccs);
        ASSERT_TRUE(g_client);
        g_log.clear();
    }
    void TearDown() override {
        DestroyWindow(frame);
        g_client = 0;
        UnregisterClassA("MdiTestFrame", 0);
        UnregisterClassA("MdiTestChild", 0);
        BYTE none[256] = {};
        SetKeyboardState(none);
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
        }
    }
    HWND Child(const char* title, DWORD style = 0) {
        MDICREATESTRUCTA mcs{"MdiTestChild", title, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, style, 0};
        return static_cast<HWND>(SendMessageA(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }
    HWND Active(BOOL* maximised = nullptr) {
        return static_cast<HWND>(SendMessageA(g_client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximised)));
    }
    std::string Title() { return NameOf(frame); }
    std::vector<std::string> Items(HMENU menu) {
        std::vector<std::string> out;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[64];
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            out.push_back((state & MF_SEPARATOR) ? "-" : std::string(text) + ((state & MF_CHECKED) ? " *" : ""));
        }
        return out;
    }
    HMENU bar = 0, windowMenu = 0;
    HWND frame = 0;
};

TEST_F(MdiTest, TheMaximisedStatePassesToTheNextActiveChildAndDestroyingActivatesTheLastActive) {
    HWND a = Child("A"), b = Child("B"), c = Child("C");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(GetWindowLongA(a, GWL_ID), 1363);
    EXPECT_EQ(GetWindowLongA(c, GWL_ID), 1365);
    EXPECT_EQ(Active(), c);
    g_log.clear();
    SendMessageA(g_client, WM_MDIMAXIMIZE, c, 0);
    BOOL maximised = FALSE;
    EXPECT_EQ(Active(&maximised), c);
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(IsZoomed(c));
    EXPECT_EQ(Title(), "Plexa - [C]");
    // The child's system menu first in the bar, its three buttons last.
    ASSERT_EQ(GetMenuItemCount(bar), 6);
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(c, FALSE));
    EXPECT_EQ(GetMenuItemID(bar, 5), static_cast<UINT>(SC_CLOSE));
    EXPECT_EQ(GetMenuState(bar, 3, MF_BYPOSITION), MF_BITMAP | MF_HELP);
    RECT r{};
    GetWindowRect(c, &r);
    EXPECT_EQ(r.right - r.left, 808);  // the whole client, the frame just outside it

    // Activating another child hands the maximised state on.
    SendMessageA(g_client, WM_MDIACTIVATE, a, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"C unlit", "C: C>A", "A lit", "A: C>A"}));
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_FALSE(IsZoomed(c));
    EXPECT_EQ(Title(), "Plexa - [A]");
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(a, FALSE));
    EXPECT_EQ(GetMenuItemCount(bar), 6);

    // Destroying the active child activates the one active before it.
    struct Step {
        HWND gone;
        HWND next;
        const char* title;
    };
    const Step steps[] = {{a, c, "Plexa - [C]"}, {c, b, "Plexa - [B]"}, {b, 0, "Plexa"}};
    for (const Step& s : steps) {
        SendMessageA(g_client, WM_MDIDESTROY, s.gone, 0);
        EXPECT_FALSE(IsWindow(s.gone));
        EXPECT_EQ(Active(&maximised), s.next);
        EXPECT_EQ(maximised, s.next != 0);
        EXPECT_EQ(Title(), s.title);
    }
    EXPECT_EQ(GetMenuItemCount(bar), 2);

    // A child destroyed without the client's help is let go all the same.
    HWND f = Child("F"), g = Child("G");
    SendMessageA(g_client, WM_MDIMAXIMIZE, g, 0);
    DestroyWindow(g);
    EXPECT_EQ(Active(&maximised), f);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(Title(), "Plexa - [F]");
    EXPECT_EQ(GetWindowLongA(f, GWL_ID), 1363);
    SendMessageA(f, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(f));
    EXPECT_EQ(Title(), "Plexa");

    // A child made while the active one is maximised comes maximised; a
    // restored child gives the frame its title back.
    HWND d = Child("D");
    SendMessageA(g_client, WM_MDIMAXIMIZE, d, 0);
    HWND e = Child("E");
    EXPECT_TRUE(IsZoomed(e));
    EXPECT_FALSE(IsZoomed(d));
    SendMessageA(g_client, WM_MDIRESTORE, e, 0);
    EXPECT_EQ(Title(), "Plexa");
    EXPECT_EQ(GetMenuItemCount(bar), 2);
}

// A child made while another is maximised comes maximised; shown normal
// afterwards (as a window that never opens maximised is), it is restored
// in front of the other, and the bar and title lose the maximised child.
TEST_F(MdiTest, AChildShownNormalWhileMaximisedIsRestoredInFront) {
    HWND a = Child("A");
    SendMessageA(g_client, WM_MDIMAXIMIZE, a, 0);
    ASSERT_TRUE(IsZoomed(a));
    HWND b = Child("B");
    ASSERT_TRUE(IsZoomed(b));
    EXPECT_FALSE(IsZoomed(a));
    ShowWindow(b, SW_SHOWNORMAL);
    BOOL maximised = TRUE;
    EXPECT_EQ(Active(&maximised), b);
    EXPECT_FALSE(maximised);
    EXPECT_FALSE(IsZoomed(b));
    EXPECT_FALSE(IsZoomed(a));
    EXPECT_EQ(Title(), "Plexa");
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(GetWindow(g_client, GW_CHILD), b);
    // Shown maximised (the program's own placement): the maximised child,
    // its buttons and its title at once; Cascade restores it and the title.
    ShowWindow(b, SW_SHOWMAXIMIZED);
    EXPECT_EQ(Active(&maximised), b);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(Title(), "Plexa - [B]");
    EXPECT_EQ(GetMenuItemCount(bar), 6);
    SendMessageA(g_client, WM_MDICASCADE, 0, 0);
    EXPECT_FALSE(IsZoomed(b));
    EXPECT_EQ(Title(), "Plexa");
    EXPECT_EQ(GetMenuItemCount(bar), 2);
}

TEST_F(MdiTest, TheWindowMenuListsTheChildrenAndItsCommandsActivateThem) {
    HWND a = Child("Plan.pxd"), b = Child("Site.pxd"), c = Child("Notes.pxd");
    EXPECT_EQ(Items(windowMenu),
              (std::vector<std::string>{"&Tile", "-", "&1 Plan.pxd", "&2 Site.pxd", "&3 Notes.pxd *"}));
    // A list command goes to the client; any other to the active child.
    DefFrameProcA(frame, g_client, WM_COMMAND, 1363, 0);
    EXPECT_EQ(Active(), a);
    g_log.clear();
    DefFrameProcA(frame, g_client, WM_COMMAND, 1087, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Plan.pxd command 1087"}));
    // Going renumbers the rest; a new title shows.
    SendMessageA(g_client, WM_MDIDESTROY, b, 0);
    EXPECT_EQ(GetWindowLongA(c, GWL_ID), 1364);
    SetWindowTextA(c, "Notes 2.pxd");
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Notes 2.pxd"));
    EXPECT_EQ(Items(windowMenu), (std::vector<std::string>{"&Tile", "-", "&1 Plan.pxd *", "&2 Notes 2.pxd"}));
    // Past nine children the list ends with "More Windows...".
    for (int i = 0; i < 8; ++i) Child("More");
    std::vector<std::string> items = Items(windowMenu);
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items[10], "&9 More");
    EXPECT_EQ(items[11], "&More Windows...");
    // A new window menu takes the list over.
    HMENU other = CreatePopupMenu();
    AppendMenuA(other, MF_STRING, 1086, "&Cascade");
    HMENU newBar = CreateMenu();
    AppendMenuA(newBar, MF_POPUP, other, "&Window");
    EXPECT_EQ(static_cast<HMENU>(SendMessageA(g_client, WM_MDISETMENU, newBar, other)), bar);
    EXPECT_EQ(GetMenu(frame), newBar);
    EXPECT_EQ(Items(windowMenu), (std::vector<std::string>{"&Tile"}));
    EXPECT_EQ(Items(other).size(), 12u);
    DestroyMenu(bar);
}

TEST_F(MdiTest, ChildKeysCloseAndCycleThroughTheClient) {
    HWND a = Child("A"), b = Child("B"), c = Child("C");
    BYTE keys[256] = {};
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    MSG next{c, WM_KEYDOWN, VK_F6, 0, 0, {0, 0}};
    std::vector<HWND> seen;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(TranslateMDISysAccel(g_client, &next));
        seen.push_back(Active());
    }
    EXPECT_EQ(seen, (std::vector<HWND>{b, a, c, b}));
    MSG close{b, WM_KEYDOWN, VK_F4, 0, 0, {0, 0}};
    ASSERT_TRUE(TranslateMDISysAccel(g_client, &close));
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(Active(), a);  // each step sent the one it left to the back
    MSG plain{c, WM_KEYDOWN, 'N', 0, 0, {0, 0}};
    EXPECT_FALSE(TranslateMDISysAccel(g_client, &plain));
    EXPECT_FALSE(TranslateMDISysAccel(frame, &next));  // not a client

    // The maximised child's system menu in the bar by Alt+-: Next posts its
    // system command to the child.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    SendMessageA(g_client, WM_MDIMAXIMIZE, c, 0);
    PostMessageA(frame, WM_KEYDOWN, VK_UP, 0);
    PostMessageA(frame, WM_KEYDOWN, VK_RETURN, 0);
    MSG alt{c, WM_SYSKEYDOWN, VK_OEM_MINUS, 1 << 29, 0, {0, 0}};
    ASSERT_TRUE(TranslateMDISysAccel(g_client, &alt));
    MSG msg{};
    bool posted = false;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_SYSCOMMAND && msg.hwnd == c && msg.wParam == SC_NEXTWINDOW) posted = true;
        if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
    }
    EXPECT_TRUE(posted);
    // It activates the next child, maximised in its turn.
    SendMessageA(c, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    EXPECT_EQ(Active(), a);
    EXPECT_TRUE(IsZoomed(a));
    MINMAXINFO info{};
    SendMessageA(a, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxSize.x, 800 + 2 * 4);       // the sizing frame
    EXPECT_EQ(info.ptMaxSize.y, 500 + 2 * 4 + 19);  // and the caption
}

TEST_F(MdiTest, TileAndCascadeArrangeTheChildren) {
    std::vector<HWND> children;
    for (const char* t : {"A", "B", "C", "D", "E"}) children.push_back(Child(t));
    SendMessageA(children[4], WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(children[4]));
    ASSERT_TRUE(SendMessageA(g_client, WM_MDITILE, MDITILE_VERTICAL, 0));
    // Four tiled two by two above the icon row.
    const RECT want[] = {{0, 0, 400, 238}, {0, 238, 400, 476}, {400, 0, 800, 238}, {400, 238, 800, 476}};
    for (int i = 0; i < 4; ++i) {
        RECT r{};
        GetWindowRect(children[static_cast<size_t>(i)], &r);
        MapWindowPoints(0, g_client, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, want[i].left) << i;
        EXPECT_EQ(r.top, want[i].top) << i;
        EXPECT_EQ(r.right, want[i].right) << i;
        EXPECT_EQ(r.bottom, want[i].bottom) << i;
    }
    RECT icon{};
    GetWindowRect(children[4], &icon);
    MapWindowPoints(0, g_client, reinterpret_cast<POINT*>(&icon), 2);
    EXPECT_EQ(icon.top, 476);
    ASSERT_TRUE(SendMessageA(g_client, WM_MDICASCADE, 0, 0));
    // The last active of those not minimised ends deepest, on top.
    RECT top{};
    GetWindowRect(children[3], &top);
    MapWindowPoints(0, g_client, reinterpret_cast<POINT*>(&top), 2);
    EXPECT_EQ(top.left, 3 * 23);
}

// The maximised child's buttons at the right of the frame's bar run their
// commands when clicked and when chosen by keys; the frame's title follows.
TEST_F(MdiTest, TheMaximisedChildsButtonsInTheBarRunByTheMouseAndByKeys) {
    ShowWindow(frame, SW_SHOW);
    ActivateWindow(frame, WA_ACTIVE);
    HWND a = Child("A"), b = Child("B");
    auto pump = [] {
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    };
    auto click = [&](int position) {
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(frame, bar, static_cast<UINT>(position), &r));
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        InjectMouseMove(x, y);
        InjectMouseButton(MouseButton::Left, true, x, y);
        InjectMouseButton(MouseButton::Left, false, x, y);
        pump();
    };
    auto key = [&](UINT vk) {
        InjectKey(vk, 0, true, false, 1);
        InjectKey(vk, 0, false, false, 1);
    };
    SendMessageA(g_client, WM_MDIMAXIMIZE, b, 0);
    ASSERT_EQ(GetMenuItemCount(bar), 6);  // the system menu, File, Window and the three buttons
    ULONG_PTR bitmap = 0;
    HWND of = 0;
    ASSERT_TRUE(GetMenuItemBitmap(bar, 0, &bitmap, &of));
    EXPECT_EQ(bitmap, HBMMENU_SYSTEM);
    EXPECT_EQ(of, b);
    ASSERT_TRUE(GetMenuItemBitmap(bar, 4, &bitmap, &of));
    EXPECT_EQ(bitmap, HBMMENU_MBAR_RESTORE);
    EXPECT_FALSE(GetMenuItemBitmap(bar, 1, &bitmap, &of)) << "File is text";
    RECT restore{}, close{};
    GetMenuItemRect(frame, bar, 4, &restore);
    GetMenuItemRect(frame, bar, 5, &close);
    RECT window{};
    GetWindowRect(frame, &window);
    EXPECT_EQ(close.right, window.right - 4) << "the buttons end at the bar's right";
    EXPECT_EQ(Title(), "Plexa - [B]");
    click(4);  // restore
    EXPECT_FALSE(IsZoomed(b));
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(Title(), "Plexa");
    SendMessageA(g_client, WM_MDIMAXIMIZE, b, 0);
    click(5);  // close
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(Active(), a);
    EXPECT_TRUE(IsZoomed(a)) << "the next child takes the maximised state";
    EXPECT_EQ(Title(), "Plexa - [A]");
    ASSERT_TRUE(GetMenuItemBitmap(bar, 0, &bitmap, &of));
    EXPECT_EQ(of, a);
    // By keys: Alt opens the bar on the system menu's icon, Left goes round
    // to the close button, Enter runs it.
    SetFocus(a);
    key(VK_MENU);
    key(VK_LEFT);
    key(VK_RETURN);
    pump();
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(Title(), "Plexa");
}

}  // namespace

namespace {

// Where a closed child stood the client shows the workspace's colour, not
// what the child last painted.
LRESULT PaintedChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r{};
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefMDIChildProcA(hwnd, message, wParam, lParam);
}

TEST_F(MdiTest, AClosedChildLeavesTheWorkspacesColour) {
    InstallWindowDrawing();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PaintedChildProc;
    wc.lpszClassName = "MdiTestPaintedChild";
    RegisterClassA(&wc);
    ShowWindow(frame, SW_SHOW);
    MDICREATESTRUCTA mcs{"MdiTestPaintedChild", "white", 0, 10, 10, 200, 150, 0, 0};
    const HWND child = static_cast<HWND>(SendMessageA(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    ASSERT_TRUE(child);
    auto pixelAtMiddle = [&] {
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        RECT c{}, f{};
        GetWindowRect(g_client, &c);
        GetWindowRect(frame, &f);
        POINT at{c.left + 110 - f.left, c.top + 85 - f.top};
        WindowPixels px{};
        return GetWindowPixels(frame, &px) ? px.pixels[at.y * px.stride + at.x] & 0xFFFFFF : 0xFF000000u;
    };
    ASSERT_EQ(pixelAtMiddle(), 0xFFFFFFu) << "the child painted";
    SendMessageA(g_client, WM_MDIDESTROY, static_cast<WPARAM>(child), 0);
    const COLORREF workspace = GetSysColor(COLOR_APPWORKSPACE);
    const uint32_t expected = (GetRValue(workspace) << 16) | (GetGValue(workspace) << 8) | GetBValue(workspace);
    EXPECT_EQ(pixelAtMiddle(), expected);
    UnregisterClassA("MdiTestPaintedChild", 0);
}

}  // namespace
