// The multiple-document interface: the "MDIClient" window class that holds
// a frame's child windows, the default procedures of the frame and of its
// children, and the keys of the children's system menus.
//
// The client keeps its children in the order they were made (their ids run
// from idFirstChild on, renumbered when one goes) and in the order they were
// last active; it lists them at the end of the window menu ("&1 title" to
// "&9 title", then "&More Windows..."). A maximised child fills the client:
// its title joins the frame's ("Frame - [Child]"), its system menu and its
// minimise, restore and close buttons sit in the frame's menu bar, and the
// next child activated is maximised in its place.
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

constexpr char kMdiClientClass[] = "MDIClient";

struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu;  // the menu that lists the children (0: none)
    UINT idFirstChild;
};

struct MDICREATESTRUCTA {
    LPCSTR szClass;
    LPCSTR szTitle;
    HANDLE hOwner;  // the instance
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;  // the child's creation parameter
};

// The client's style: children take exactly the styles they are given.
constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;

// WM_MDITILE's flags.
constexpr WPARAM MDITILE_VERTICAL = 0x0000;
constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;
constexpr WPARAM MDITILE_SKIPDISABLED = 0x0002;

// Registers the "MDIClient" class once (TRUE when it is there).
BOOL RegisterMdiClientClass();

// Makes a child through WM_MDICREATE of the client (parent).
HWND CreateMDIWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                      HWND parent, HINSTANCE instance, LPARAM lParam);

// The frame's default: a command of the window list activates that child,
// any other command goes to the active child; WM_SIZE sizes the client to
// the frame's client area; WM_SETFOCUS gives the focus to the client;
// WM_NCACTIVATE reaches the active child; WM_SETTEXT keeps the frame's own
// title under a maximised child's.
LRESULT DefFrameProcA(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
// A child's default: WM_SYSCOMMAND's maximise, restore, minimise, close and
// next window through the client, WM_CLOSE destroys it through the client,
// WM_CHILDACTIVATE and WM_SETFOCUS activate it, WM_GETMINMAXINFO gives the
// maximised size, WM_SETTEXT refreshes the frame's title and the window list.
LRESULT DefMDIChildProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Ctrl+F4 closes the active child, Ctrl+F6 and Ctrl+Tab go to the next one
// (with Shift the previous), Alt+- opens its system menu; TRUE when the key
// was one of them.
BOOL TranslateMDISysAccel(HWND client, MSG* msg);
