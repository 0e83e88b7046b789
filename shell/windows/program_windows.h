// The program's window classes "PLEXAA" to "PLEXAU" on one window procedure:
// the kind a class letter gives, the per-window record bound on a window's
// first message, the accessors of that record, the active view with the
// menus and accelerators that follow it, in-place mode, mouse activation of
// views, context help by kind and the destruction of program windows.
#pragma once

#include "core/base/errors.h"
#include "platform/com/unknown.h"
#include "platform/types.h"
#include "shell/windows/frame_window.h"
#include "shell/actions/handler_chain.h"

// Window kinds (4 to 7 are the views, see action_context.h).
constexpr WORD kWindowKindNone = 0;
constexpr WORD kWindowKindFrame = 1;
constexpr WORD kWindowKindTopBar = 2;
constexpr WORD kWindowKindBottomBar = 3;
constexpr WORD kWindowKindPaneH = 8;
constexpr WORD kWindowKindPaneI = 9;
constexpr WORD kWindowKindPaneJ = 10;
constexpr WORD kWindowKindTextEdit = 11;
constexpr WORD kWindowKindTip = 12;
constexpr WORD kWindowKindHatchedBorder = 13;
constexpr WORD kWindowKindFloatingFrame = 14;
constexpr WORD kWindowKindStencilColumn = 15;
constexpr WORD kWindowKindMdiFrame = 16;

// Menu sets.
constexpr WORD kMenuSetFrame = 1;
constexpr WORD kMenuSetDrawing = 2;
constexpr WORD kMenuSetStencil = 3;
constexpr WORD kMenuSetFormgrid = 4;
constexpr WORD kMenuSetIconEditor = 5;
constexpr WORD kMenuSetKeep = 100;
constexpr WORD kMenuSetFrameOwn = 101;

constexpr ErrorCode kErrViewNotCreated = 2202;
constexpr ErrorCode kErrNotAView = 2203;
constexpr ErrorCode kErrNoContext = 65535;

constexpr DWORD kWindowEventActivated = 0x1080;
constexpr DWORD kWindowEventOpened = 0x8001;
// The program became active, or inactive (the frame's activation flag).
constexpr WORD kApplicationEventActivated = 0x1001;
constexpr WORD kApplicationEventDeactivated = 0x1002;

// Mouse activation answers and the hit codes the shell reads (the values
// of the platform's MA_ and HT codes).
constexpr LRESULT kMaActivateAndEat = 2;
constexpr LRESULT kMaNoActivate = 3;
constexpr LRESULT kMaNoActivateAndEat = 4;
constexpr LRESULT kHitCaption = 2;
constexpr LRESULT kHitHScroll = 6;
constexpr LRESULT kHitVScroll = 7;
constexpr LRESULT kHitMinButton = 8;
constexpr LRESULT kHitFirstBorder = 10;
constexpr LRESULT kHitLastBorder = 17;
constexpr UINT kMsgNcHitTest = 0x0084;  // WM_NCHITTEST

// The record of a program window (window long 0). Control bars and generic
// children use the first three fields, views and MDI child frames the menu
// set and the held view too, the frame its bars.
struct ProgramWindowRecord {
    IUnknown* object;      // the framework object, released with the window
    HandlerNode* chain;
    WORD kind;
    WORD menuSet;
    HWND view;             // an MDI child frame's view
    FrameRecord frame;     // the frame's bars
};

// What 2195 carries (zero-filled by the sender).
struct HelpHitTestRecord {
    int32_t x;
    int32_t y;
    DWORD answer;  // 0 none, 1 help context, 2 help keyword
    char helpFile[268];
    DWORD helpContext;
    char helpKeyword[64];
};
static_assert(sizeof(HelpHitTestRecord) == 348);
constexpr DWORD kHelpAnswerContext = 1;
constexpr DWORD kHelpContextScrollBar = 1296;

// The kind of a class name: "PLEXA" and a letter from A to U; else 0.
WORD WindowKindOfClassName(const char* name);
// The kind of a window of this process; 0 for any other.
WORD GetWindowKind(HWND window);

ErrorCode RegisterProgramWindowClasses();
void UnregisterProgramWindowClasses();
LRESULT ProgramWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefaultProgramWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The binding of the next window created: the record exists before the
// window and moves into it on the window's first message.
ErrorCode PrepareWindowRecord(HandlerNode* after, void* object, WORD kind, const MessageMapEntry* map);
ProgramWindowRecord* PendingWindowRecord();
void DiscardPendingWindowBinding();
// WM_DESTROY handlers: frees the chain, the object and the record.
void UnbindProgramWindow(MessageRecord* record);

// Accessors (window -1: the application). The getters answer null for a
// window that does not exist or, while the frame exists, belongs to another
// thread than the frame's.
ProgramWindowRecord* GetWindowRecord(HWND window);
void SetWindowRecord(HWND window, ProgramWindowRecord* record);
void* ProgramWindowObject(HWND window);  // window long 4
// The object of a program window that has a record, with the checks of
// both getters made once: false (and *object null) when it has no record.
bool RecordedWindowObject(HWND window, void** object);
void SetWindowObject(HWND window, void* object);

// The control bar windows at the top (kind 2) and bottom (kind 3) of the
// frame, kept in the frame's record; null when none can be made.
HWND CreateTopControlBarWindow(HandlerNode* node, void* object, int height);
HWND CreateBottomControlBarWindow(HandlerNode* node, void* object, int height);
void ResizeControlBarWindow(HWND bar, int height);
// Where a bar of the height lies in the frame's client area: at the top or
// bottom, across the whole width, one pixel wider on each side where it has
// a border (all but Windows 95), so that its side borders do not show.
RECT ControlBarPlace(HWND frame, bool top, int height);

// Child windows on the generic child map.
HWND CreateProgramChildWindow(HWND parent, int x, int y, int width, int height, HandlerNode* node, void* object,
                              DWORD style, DWORD exStyle, WORD kind, const char* className);
HWND CreateDrawingPaneWindowH(HWND parent, HandlerNode* node, void* object);
HWND CreateDrawingPaneWindowI(HWND parent, HandlerNode* node, void* object);
HWND CreateDrawingPaneWindowJ(HWND parent, HandlerNode* node, void* object);
HWND CreateTextEditWindow(HWND parent, HandlerNode* node, void* object);
HWND CreatePopupTipWindow(HWND owner, int x, int y, int width, int height, HandlerNode* node, void* object,
                          DWORD style);
HWND CreateHatchedBorderWindow(HWND parent, int x, int y, int width, int height, HandlerNode* node, void* object);
HWND CreateFloatingFrameWindow(HWND owner, int x, int y, int width, int height, HandlerNode* node, void* object);
HWND CreatePaletteWindow(HWND parent, HandlerNode* node, void* object);

// A view window of the class (placed elsewhere, or into a new MDI child frame).
ErrorCode CreateViewWindowOfClass(HandlerNode* node, void* object, WORD kind, bool placedElsewhere, WORD menuSet,
                                  const char* className, DWORD style, HWND* out);
// View types 1 drawing, 2 stencil, 3 Formgrid, 4 icon editor.
ErrorCode CreateMdiChildOfKind(HandlerNode* node, void* object, WORD viewType, bool placedElsewhere, HWND* out);
HWND CreateMdiFrameWindow(HWND view, WORD menuSet, DWORD extraStyle);

HWND GetViewOfWindow(HWND window);
HWND GetMdiFrameOfView(HWND window);
bool IsViewKind(WORD kind);
bool IsMdiDocumentWindow(HWND window);
bool IsDetachedViewWindow(HWND window);
bool IsMdiFrameWindow(HWND window);
bool IsInDockedStencilColumn(HWND window);
bool SameThreadWindows(HWND a, HWND b);
HWND PreviousMdiChild(HWND child);
HWND LastMdiChild();

void SetActiveView(HWND window, bool activating);
HWND ActiveView();
ErrorCode ActivateViewWindow(HWND window);
void RestoreMdiFrameOfWindow(HWND window);
ErrorCode DestroyProgramWindow(HWND window, bool post);
int OpenViewCount();

int SwitchMenuAndAccelerators(WORD menuSet, bool redraw, HWND view);
int SetWindowMenuSet(HWND view, WORD menuSet);
void RemoveUnavailableMenuItems(HMENU menu, WORD menuSet);

int EnterInPlaceMode(HWND view);
int LeaveInPlaceMode(HWND view);
bool IsInPlaceMode();
// The system button face lightened halfway to white, or the colour itself.
COLORREF ButtonFaceFor(COLORREF system, int bitsPerPixel, bool rgbInterface);

LRESULT OnViewMouseActivate(HWND window, LPARAM lParam);
DWORD GetWindowHelpContext(HWND window);
// Answers a help hit test at the window (2195); true when handled.
bool AnswerHelpHitTest(HWND window, HelpHitTestRecord* record);

// Announces a window event (0x1080 activated, 0x8001 opened) to Automation.
void FireProgramWindowEvent(HWND view, DWORD code);
// Announces an application event (0x1001, 0x1002) to Automation.
void FireProgramApplicationEvent(WORD code);
// Menu-less mode: the frame shows no menu bar; its accelerators stay.
void UseMenulessMenus(HWND frame);

// The frame's record as a program window.
ProgramWindowRecord* FrameProgramRecord();

// What the windows ask of the subsystems built after them: the menus and
// accelerators of a menu set (custom user-interface objects), the in-place
// session (embedding) and window events (Automation).
struct MenuSetServices {
    // The menu of the set for the view, the position of its window-list
    // sub-menu and its version; 0 when none.
    HMENU (*BuildMenuFromUIObject)(WORD menuSet, HWND view, int* windowMenuPosition, LONG* version);
    HACCEL (*BuildAccelTableFromUIObject)(WORD menuSet, HWND view, LONG* version);
    // The versions the set's objects have now.
    LONG (*MenuVersion)(WORD menuSet);
    LONG (*AccelVersion)(WORD menuSet);
    // Releases the recent-file and window-list entries kept for the menu.
    void (*ReleaseMenuEntries)(HMENU menu);
    // The number of menus of the set for the view; 0 when none.
    int (*GetMenuCount)(WORD menuSet, HWND view);
};
struct InPlaceServices {
    // The in-place session renegotiates its border space.
    void (*RenegotiateBorderSpace)();
    void (*SetPaletteBackground)(bool background);
};
struct WindowEventServices {
    void (*FireWindowEvent)(HWND view, DWORD code, WORD flag);
    void (*FireApplicationEvent)(WORD code);
};
void RegisterMenuSetServices(const MenuSetServices* services);
const MenuSetServices* MenuSets();
void RegisterInPlaceServices(const InPlaceServices* services);
void RegisterWindowEventServices(const WindowEventServices* services);

// Fills the window-record table of the shell with these records; the
// documents say which document a view's window object shows.
struct DocumentRecord;
void InstallProgramWindowServices(DocumentRecord* (*documentOfWindowObject)(void* windowObject) = nullptr);
// Back to no windows known (tests and shut-down).
void ResetProgramWindows();
