// Window classes and windows as objects of the window manager. A window has a
// class, a procedure, styles, a parent or owner, an id, user data and the
// extra bytes its class asks for; it belongs to the thread that created it.
// There is no screen yet: positions are kept but nothing is drawn.
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// Window styles that the window manager itself reads.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_MDICHILD = 0x00000040;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// More styles: WS_CAPTION is WS_BORDER | WS_DLGFRAME (WS_EX_DLGMODALFRAME and
// WS_EX_CLIENTEDGE are with the dialog styles, control_messages.h).
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;

// GetWindowLongA / SetWindowLongA indexes (0 and above: the window's extra bytes).
constexpr int GWL_WNDPROC = -4;
constexpr int GWL_HINSTANCE = -6;
constexpr int GWL_HWNDPARENT = -8;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_USERDATA = -21;
// GetClassLongA / SetClassLongA indexes (0 and above: the class's extra bytes).
constexpr int GCL_CBWNDEXTRA = -18;
constexpr int GCL_CBCLSEXTRA = -20;
constexpr int GCL_WNDPROC = -24;
constexpr int GCL_STYLE = -26;
constexpr int GCL_HCURSOR = -12;
constexpr int GCL_HBRBACKGROUND = -10;
constexpr int GCL_HICON = -14;

// GetWindow relations.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// Class and window extra bytes are limited as they always were.
constexpr int kMaxExtraBytes = 40 * 1024;

// Class names compare without case. 0 on failure: ERROR_CLASS_ALREADY_EXISTS,
// ERROR_INVALID_PARAMETER (no name, no procedure, negative extra bytes).
ATOM RegisterClassA(const WNDCLASSA* wc);
// ERROR_CLASS_DOES_NOT_EXIST, or ERROR_CLASS_HAS_WINDOWS while windows of it live.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* out);

// Sends WM_NCCREATE (FALSE refuses the window) and WM_CREATE (-1 refuses
// it); a refused window is destroyed again and 0 returned. For a child window
// the menu argument is its id. className may be the atom of RegisterClassA.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Destroys the windows it owns, then sends WM_DESTROY to the window and then
// to its children (parents first), then WM_NCDESTROY to the children and last
// to the window (children first); its timers go with it.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
// The parent of a child window, the owner of a popup window, else 0.
HWND GetParent(HWND hwnd);
// The thread that made the window (its messages are that thread's) and, in
// *processId when given, this process; 0 for no window.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
HWND GetWindow(HWND hwnd, UINT relation);
// The top of the window's children (of the top-level windows for 0). Child
// windows are made at the bottom of their siblings (creation order is z-order
// until something restacks them), top-level windows at the top.
HWND GetTopWindow(HWND hwnd);
// GetAncestor relations.
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;
HWND GetAncestor(HWND hwnd, UINT relation);
// The desktop: the parent of the top-level windows, as big as the screen.
HWND GetDesktopWindow();

// 32-bit fields. GWL_WNDPROC passes a procedure as a 32-bit handle (the
// handle table of addresses kept in 32-bit fields); GWL_USERDATA holds only
// the low 32 bits of the user data. Extra bytes need index + 4 <= the count
// (else 0 with ERROR_INVALID_INDEX).
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
// Pointer-sized fields: GWLP_WNDPROC as a procedure address, GWLP_USERDATA
// whole, extra bytes read 8 at a time.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
DWORD GetClassLongA(HWND hwnd, int index);
DWORD SetClassLongA(HWND hwnd, int index, LONG value);

// The 32-bit handle that stands for a window procedure in GWL_WNDPROC and
// back (null for a handle that names no procedure).
LONG WndProcToLong(WNDPROC proc);
WNDPROC LongToWndProc(LONG value);

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The default processing: WM_NCCREATE accepts the window, WM_CLOSE destroys
// it; the non-client messages (sizes, hit codes, painting, activation), mouse
// activation and WM_SETCURSOR up the parent chain, WM_WINDOWPOSCHANGED's
// WM_MOVE and WM_SIZE, WM_SYSCOMMAND's close, minimise, maximise and restore,
// scroll bars under the mouse; everything else answers 0.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// For the message queue: the window's procedure and whether the calling
// thread owns it.
WNDPROC GetWindowProcOf(HWND hwnd);
bool IsWindowOfCurrentThread(HWND hwnd);

// The first top-level window of the class (name or atom; null: any) whose
// title is the name (null: any); both compare without case. 0 when none.
// Only the windows of this process are found.
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
// The title given at creation, cut to size - 1 characters; its length.
int GetWindowTextA(HWND hwnd, LPSTR buffer, int size);
// The client area: 0, 0 and its size (what WM_NCCALCSIZE left of the window).
BOOL GetClientRect(HWND hwnd, RECT* rect);
// SetWindowPos without a change of z-order or activation; the window is
// redrawn when repaint is set.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// The window's rectangle on the screen, its non-client area included.
BOOL GetWindowRect(HWND hwnd, RECT* rect);

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_SHOWDEFAULT = 10;
// Shows or hides the window (WM_SHOWWINDOW when that changes), activating a
// shown top-level window unless the command says not to; maximising moves it
// to the largest size WM_GETMINMAXINFO allows, minimising to its icon place,
// restoring back to its normal rectangle. TRUE when the window was visible.
BOOL ShowWindow(HWND hwnd, int command);
// Whether the window and every window above it are visible.
BOOL IsWindowVisible(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsIconic(HWND hwnd);
// Sends WM_PAINT when the window has something left to paint; TRUE for a
// live window.
BOOL UpdateWindow(HWND hwnd);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
// Sets or clears WS_DISABLED, sending WM_ENABLE when that changes; TRUE when
// the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
// The calling thread's keyboard focus: WM_KILLFOCUS to the window losing it,
// WM_SETFOCUS to the one taking it; the previous focus window (0 for none,
// and for a window that is not live). A destroyed window loses the focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Whether the window is a child (at any depth) of the parent.
BOOL IsChild(HWND parent, HWND hwnd);
// The id of a child window (its menu argument at creation).
int GetDlgCtrlID(HWND hwnd);
// The name of the window's class as it was registered, cut to size - 1
// characters; its length (0 for a window that is not live).
int GetClassNameA(HWND hwnd, LPSTR buffer, int size);
