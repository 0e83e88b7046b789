/*
 * Makes the program's main window and answers what the system and the program send it.
 * CreateFrameWindow prepares a window record with a node map and creates the window; its messages
 * reach OnFrameMessage, which looks them up in kFrameMap and gives the default procedure whatever
 * no handler takes. OnCreate makes the MDI client inside the frame and puts MdiClientProc in front
 * of its own procedure; LayoutFrame shares the client area between that window and the two bars.
 * The application state holds the window handles, which OnDestroy clears before it ends the
 * message loop. RegisterFrameClasses has to run before the first creation.
 */
#include "shell/windows/frame_window.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/base/service_tables.h"
#include "core/settings/settings.h"
#include "platform/ipc/automation_channel_server.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/system.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/menus/mdi.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "platform/ipc/instance_channel.h"
#include "platform/ipc/named_mutex.h"
#include "platform/kernel/files.h"
#include "shell/actions/action_context.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/copy_protocol.h"
#include "shell/documents/dropped_files.h"
#include "shell/help/help_mode.h"
#include "shell/actions/handler_chain.h"
#include "shell/windows/mdi_arrange.h"
#include "shell/menus/menu_help.h"
#include "shell/menus/menu_services.h"
#include "shell/windows/program_windows.h"
#include "shell/shell_services.h"
#include "shell/commands/startup_alerts.h"
#include "shell/windows/status_bar_window.h"
#include "shell/windows/system_metrics.h"

namespace {

// Null until SetEndSessionHandler is called; OnEndSession then has nothing to run.
void (*g_endSession)() = nullptr;
// Only the pointer is kept, so the registered table has to outlive the frame. Null, or a null
// entry in it, leaves the palette step out.
const FramePaletteServices* g_palette = nullptr;
// The procedure the MDI client had before OnCreate replaced it. MdiClientProc hands on to it
// whatever it does not answer itself.
WNDPROC g_mdiClientDefault = nullptr;

// The longest a starting copy waits for another one to finish making its frame; after that it goes
// on without its turn.
constexpr DWORD kFrameTurnWaitMs = 3000;

// The frame's own menu and accelerators, from menu set 1.
void BuildFrameMenus() {
    ApplicationState& a = App();
    const MenuSetServices* m = MenuSets();
    // A menu already built is kept, and without the menu services the frame is created with no
    // menu of its own.
    if (!m || !m->BuildMenuFromUIObject || a.frameMenu) return;
    int windowMenu = -1;
    LONG version = 0, accelVersion = 0;
    a.frameMenu = m->BuildMenuFromUIObject(kMenuSetFrame, 0, &windowMenu, &version);
    if (m->BuildAccelTableFromUIObject) a.frameAccelerators = m->BuildAccelTableFromUIObject(kMenuSetFrame, 0, &accelVersion);
    RemoveUnavailableMenuItems(a.frameMenu, kMenuSetFrame);
    a.menuSet = kMenuSetFrame;
    // A version still 0 after the build was not supplied, so the version recorded before stays.
    if (version > 0) a.menuVersion = version;
    if (accelVersion > 0) a.accelVersion = accelVersion;
}

// Menu-less, the frame has no MDI default.
LRESULT DefaultFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    // The MDI client is 0 until OnCreate has stored it and again once OnDestroy has cleared it, so
    // the frame's earliest and last messages take the plain default.
    const HWND mdi = App().mdiClientWindow;
    if (App().menuless || !mdi) return DefWindowProcA(frame, message, wParam, lParam);
    return DefFrameProcA(frame, mdi, message, wParam, lParam);
}

bool OnIdleActions(HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    RunIdleActions();
    *r = 0;
    return true;
}
bool OnDeferredActions(HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    RunDeferredActions();
    *r = 0;
    return true;
}
// Returning true with result 0 swallows the message: the default procedure does not see it.
bool OnNothing(HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    *r = 0;
    return true;
}
bool OnCopyMessages(HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    // The handed-off files are opened only after the serving has returned, not from inside its
    // callback.
    IpcServePending(&HandleCopyMessage, nullptr);
    OpenHandedOffFiles();
    *r = 0;
    return true;
}

bool OnAutomationFrames(HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    AutomationChannelServePending();
    *r = 0;
    return true;
}

// Result -1 for WM_CREATE makes the system destroy the frame again, and CreateWindowExA in
// CreateFrameWindow then returns 0. A frame without its MDI client therefore never comes into use.
bool OnCreate(HWND frame, UINT, WPARAM, LPARAM, LRESULT* r) {
    RECT client{};
    GetClientRect(frame, &client);
    // The MDI client numbers its children from this id upwards. RegisterArrangeCommands registers
    // commands from the same id, so the two have to stay in step.
    CLIENTCREATESTRUCT clientCreate{0, kFirstMdiChildId};
    HWND mdi = CreateWindowExA(0, kMdiClientClassName, nullptr, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                               client.right, client.bottom, frame, static_cast<HMENU>(kMdiClientId),
                               rsvd_appcb.ProgramInstance, &clientCreate);
    if (!mdi) {
        *r = -1;
        return true;
    }
    // The old procedure has to be saved before the new one is set: MdiClientProc needs it from its
    // first message on.
    g_mdiClientDefault = GetWindowProcOf(mdi);
    SetWindowLongPtrA(mdi, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MdiClientProc));
    ShowWindow(mdi, SW_SHOW);
    App().mdiClientWindow = mdi;
    DragAcceptFiles(frame, TRUE);
    *r = 0;
    return true;
}

bool OnDestroy(HWND frame, UINT, WPARAM, LPARAM, LRESULT* r) {
    ApplicationState& a = App();
    // The MDI client and the document windows in it go first, while the frame's record is still
    // bound; UnbindProgramWindow follows only when they are gone.
    if (a.mdiClientWindow) DestroyWindow(a.mdiClientWindow);
    a.mdiClientWindow = 0;
    MessageRecord record{frame, WM_DESTROY, GetWindowObject(frame)};
    UnbindProgramWindow(&record);
    // With this cleared, later calls of ShowFrameWindow and DestroyFrameWindow do nothing.
    a.frameWindow = 0;
    a.frameAccelerators = 0;
    a.accelerators = 0;
    // The frame is the program's main window: its end ends the message loop.
    PostQuitMessage(0);
    *r = 0;
    return true;
}

bool OnSize(HWND frame, UINT, WPARAM, LPARAM, LRESULT* r) {
    // A minimised frame has no useful client area; a layout made from it would squeeze the MDI
    // client to nothing.
    if (!IsIconic(frame)) LayoutFrame(frame);
    *r = 0;
    return true;
}

bool OnClose(HWND frame, UINT, WPARAM, LPARAM, LRESULT* r) {
    // WM_CLOSE does not reach the default procedure, which would destroy the window at once. The
    // exit command closes the documents first and may leave the frame standing after a cancel.
    RunCommand(frame, kCmdExit, nullptr);
    *r = 0;
    return true;
}

bool OnQueryEndSession(HWND frame, UINT, WPARAM, LPARAM, LRESULT* r) {
    const ShellUiServices* ui = ShellUi();
    // Result 1 lets the session end and 0 refuses. An in-place session agrees at once, a running
    // modal dialog refuses with an alert, and otherwise the answer is 1 only when Close All Files
    // is registered and returns 0.
    if (App().inPlaceSession) {
        *r = 1;
    } else if (ui && ui->IsModalDialogRunning && ui->IsModalDialogRunning()) {
        AlertByStringId(kStrDialogActiveAtEnd);
        *r = 0;
    } else {
#pragma pack(push, 1)
        // The size field counts the whole record, itself included: 2 + 2 + 4 = 8 bytes. It has to
        // change with the fields.
        struct {
            WORD size;
            WORD how;
            DWORD embedding;
        } record{8, 0, App().switches.embedding ? 1u : 0u};
#pragma pack(pop)
        *r = IsCommandRegistered(kCmdCloseAllFiles) && RunCommand(frame, kCmdCloseAllFiles, &record) == 0 ? 1 : 0;
    }
    return true;
}

bool OnEndSession(HWND, UINT, WPARAM wParam, LPARAM, LRESULT* r) {
    // The system sends this message after every query; wParam is 0 when the session goes on after
    // all, and then nothing may be shut down.
    if (wParam && g_endSession) g_endSession();
    *r = 0;
    return true;
}

bool OnCommand(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    // Notifications of controls go to default processing.
    if (message == WM_COMMAND && lParam != 0) return false;
    // While embedded and hidden, the frame ignores system commands, so none of them can move,
    // restore or close a window the user does not see.
    if (message == WM_SYSCOMMAND && App().switches.embedding && !IsWindowVisible(frame)) {
        *r = 0;
        return true;
    }
    // The high word of a WM_COMMAND tells a menu from an accelerator (0 or 1); only the low word
    // is the command.
    const WORD id = static_cast<WORD>(wParam & 0xFFFF);
    if (message == WM_COMMAND) {
        // Noted for every menu command, before the help mode is looked at.
        App().helpContext = id;
        if (App().helpMode) {
            // A menu item chosen in help mode shows its help instead.
            LeaveHelpMode();
            ShowHelpForMenuItem();
            *r = 0;
            return true;
        }
    }
    // A menu command acts on the active window (the active view), not on
    // the frame that happens to receive it.
    if (ExecuteMenuCommand(0, id) == kErrUnknownCommand) return false;
    *r = 0;
    return true;
}

bool OnMenuSelect(HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    OnFrameMenuSelect(wParam, lParam);
    *r = 0;
    return true;
}

bool OnCloseMenuless(HWND frame, UINT, WPARAM, LPARAM, LRESULT* r) {
    // Posted, not sent, so the close begins only after the present message has been dealt with.
    if (App().menuless) PostMessageA(frame, WM_CLOSE, 0, 0);
    *r = 0;
    return true;
}

bool OnDropFiles(HWND frame, UINT, WPARAM wParam, LPARAM, LRESULT* r) {
    const HDROP drop = static_cast<HDROP>(wParam);
    OpenDroppedFiles(frame, drop);
    // Frees the memory behind the drop handle, so it has to come after the files have been read
    // from it.
    DragFinish(drop);
    *r = 0;
    return true;
}

bool OnSetCursor(HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    const ShellUiServices* ui = ShellUi();
    // Result 1 stops the system from choosing a cursor, which would replace the wait cursor at
    // each mouse move. Otherwise the default procedure sets the usual one.
    if (ui && ui->IsWaitCursorUp && ui->IsWaitCursorUp()) {
        *r = 1;
        return true;
    }
    return false;
}

bool OnActivateApp(HWND frame, UINT, WPARAM wParam, LPARAM, LRESULT* r) {
    const RecalcServices* recalc = Recalc();
    if (wParam && recalc && recalc->LiftFocusSuppression) recalc->LiftFocusSuppression();
    // A menu-less program does not track its activation here, so applicationActive stays as it
    // was.
    if (!App().menuless) {
        SetApplicationActive(wParam != 0);
        // The application chain hears only of activations, not of the loss of it, and not while an
        // embedded frame is hidden.
        if (wParam && !(App().switches.embedding && !IsWindowVisible(frame)))
            SendObjectMessage(kApplicationChain, kMsgApplicationActivated, nullptr);
    }
    *r = DefWindowProcA(frame, WM_ACTIVATEAPP, wParam, 0);
    return true;
}

bool OnWinIniChange(HWND, UINT, WPARAM, LPARAM lParam, LRESULT* r) {
    const char* section = reinterpret_cast<const char*>(lParam);
    // A null section name does not say what changed, so the settings are read again to be sure.
    // Changes of other named sections are ignored.
    if (!section || strcasecmp(section, "intl") == 0 || strcasecmp(section, "windows") == 0) ReadInternationalSettings();
    *r = 0;
    return true;
}

bool OnPaletteMessage(HWND frame, UINT message, WPARAM wParam, LPARAM, LRESULT* r) {
    const bool changed = g_palette && g_palette->RealizePaletteInFrame && g_palette->RealizePaletteInFrame(frame);
    const RecalcServices* recalc = Recalc();
    const bool suppressed = recalc && recalc->IsScreenUpdatingOff && recalc->IsScreenUpdatingOff();
    // New colours make the pixels already drawn wrong, so the whole tree is painted again, unless
    // screen updating is switched off.
    if (changed && !suppressed) RepaintTree(frame);
    // A change the frame made itself goes no further.
    if (message == WM_PALETTECHANGED && static_cast<HWND>(wParam) == frame) {
        *r = 0;
        return true;
    }
    return false;
}

bool OnSysColorChange(HWND frame, UINT, WPARAM, LPARAM, LRESULT* r) {
    // The palette comes first, so that windows told of the new colours do not draw with the old
    // one.
    if (g_palette && g_palette->RebuildProgramPalette) g_palette->RebuildProgramPalette();
    SendMessageToTree(frame, kMsgColoursChanged, 0, 0);
    *r = 0;
    return true;
}

// The screen changed its size or colours: what the control block keeps of
// it is read again, and the bars are laid out again.
bool OnDisplayChange(HWND frame, UINT, WPARAM, LPARAM, LRESULT* r) {
    ReadScreenMetrics();
    if (rsvd_appcb.StatusBarWindow) PlaceStatusBarAgain(rsvd_appcb.StatusBarWindow);
    LayoutFrame(frame);
    *r = 0;
    return true;
}

bool OnFontChange(HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    // The fonts the system offers changed: every document marks its table again.
    const DocumentServices* documents = Documents();
    if (documents && documents->MatchAllDocumentFonts) documents->MatchAllDocumentFonts();
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->ScheduleControlBarRefresh) ui->ScheduleControlBarRefresh();
    *r = 0;
    return true;
}

// The Win32 values of MA_ACTIVATEANDEAT and, below, of HTCLIENT.
constexpr LRESULT kActivateAndEat = 2;
constexpr WORD kHitClient = 1;

// WM_MOUSEACTIVATE arrives before WM_ACTIVATEAPP, so applicationActive is still false for the
// click that activates the program. Clicks on the caption or border return false and work at once.
bool OnMouseActivate(HWND, UINT, WPARAM, LPARAM lParam, LRESULT* r) {
    // The click that brings the program back does not reach the frame's client area.
    if (App().applicationActive || static_cast<WORD>(lParam & 0xFFFF) != kHitClient) return false;
    *r = kActivateAndEat;
    return true;
}

bool OnProtectionBeep(HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->Beep) ui->Beep();
    AlertByStringId(kStrShapeProtection);
    *r = 0;
    return true;
}

bool OnInitMenuPopupMessage(HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    *r = 0;
    // The return value of OnInitMenuPopup decides whether the default procedure also gets the
    // message; the result is set beforehand for the case that it does not.
    return OnInitMenuPopup(static_cast<HMENU>(wParam), lParam);
}

// The help messages of menus, dialogs and the common dialogs show the help
// of the menu item last selected; other registered messages go on.
bool OnFrameRegisteredMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT* r) {
    if (!IsHelpMessage(message)) return false;
    ShowHelpForMenuItem();
    *r = 0;
    return true;
}

// Both ends of a range belong to it, and the first range that holds the message is the only one
// tried. An entry overlapping an earlier one would not be reached. The clipboard range also covers
// WM_RENDERALLFORMATS, which lies between its two ends.
const FrameMapEntry kFrameMap[] = {
    {1901, 1901, &OnIdleActions},
    {1900, 1900, &OnDeferredActions},
    {2203, 2203, &OnNothing},
    {2205, 2205, &OnCloseMenuless},
    {kMsgCopyMessagesWaiting, kMsgCopyMessagesWaiting, &OnCopyMessages},
    {kMsgAutomationFramesWaiting, kMsgAutomationFramesWaiting, &OnAutomationFrames},
    {WM_CREATE, WM_CREATE, &OnCreate},
    {WM_DESTROY, WM_DESTROY, &OnDestroy},
    {WM_SETCURSOR, WM_SETCURSOR, &OnSetCursor},
    {WM_SIZE, WM_SIZE, &OnSize},
    {WM_CLOSE, WM_CLOSE, &OnClose},
    {WM_QUERYENDSESSION, WM_QUERYENDSESSION, &OnQueryEndSession},
    {WM_ENDSESSION, WM_ENDSESSION, &OnEndSession},
    {WM_SYSCOMMAND, WM_SYSCOMMAND, &OnCommand},
    {WM_COMMAND, WM_COMMAND, &OnCommand},
    {WM_ACTIVATEAPP, WM_ACTIVATEAPP, &OnActivateApp},
    {WM_DROPFILES, WM_DROPFILES, &OnDropFiles},
    {WM_WININICHANGE, WM_WININICHANGE, &OnWinIniChange},
    {WM_RENDERFORMAT, WM_DESTROYCLIPBOARD, &OnNothing},
    {WM_MENUSELECT, WM_MENUSELECT, &OnMenuSelect},
    {WM_INITMENUPOPUP, WM_INITMENUPOPUP, &OnInitMenuPopupMessage},
    {WM_MOUSEACTIVATE, WM_MOUSEACTIVATE, &OnMouseActivate},
    {WM_FONTCHANGE, WM_FONTCHANGE, &OnFontChange},
    {WM_SYSCOLORCHANGE, WM_SYSCOLORCHANGE, &OnSysColorChange},
    {WM_DISPLAYCHANGE, WM_DISPLAYCHANGE, &OnDisplayChange},
    {WM_QUERYNEWPALETTE, WM_QUERYNEWPALETTE, &OnPaletteMessage},
    {WM_PALETTECHANGED, WM_PALETTECHANGED, &OnPaletteMessage},
    {kMsgLockedShapesWarning, kMsgLockedShapesWarning, &OnProtectionBeep},
    {kFirstRegisteredMessage, kLastRegisteredMessage, &OnFrameRegisteredMessage},
};

// The frame's node takes every message; its map picks the handler and the
// rest goes to the frame's default.
WORD OnFrameMessage(HandlerNode*, MessageRecord* record, void* parameter) {
    // Until the test of the parameter below, only the address of args may be used: the record of
    // an object message need not have that part.
    auto* full = reinterpret_cast<WindowMessageRecord*>(record);
    // The help hit test carries its record; the frame answers on its caption.
    if (record->id == kMsgHelpHitTest)
        return AnswerHelpHitTest(record->target, static_cast<HelpHitTestRecord*>(parameter)) ? 1 : 0;
    if (parameter != &full->args) return 0;  // an object message: the frame has none
    // The answer to a window message travels back in args.result; the return value of 0 does not
    // carry it.
    WindowMessageArgs& args = full->args;
    const HWND frame = record->target;
    const UINT message = record->id;
    for (const FrameMapEntry& e : kFrameMap) {
        if (message < e.first || message > e.last) continue;
        if (e.handler(frame, message, args.wParam, args.lParam, &args.result)) return 0;
        // A handler that returned false leaves the message to the default procedure, not to a
        // later entry.
        break;
    }
    args.result = DefaultFrameProc(frame, message, args.wParam, args.lParam);
    return 0;
}

// Two ranges leave out exactly kMsgDestroyChain, so OnFrameMessage is not called for it and it
// does not reach the window default.
const MessageMapEntry kFrameNodeMap[] = {
    MapNode(0, kMsgDestroyChain - 1, &OnFrameMessage),
    MapNode(kMsgDestroyChain + 1, 0xFFFFFFFFu, &OnFrameMessage),
    MapEnd(),
};

// The window commands need no document or window.
bool DescribedWithoutContext(ActionContext* context, void* parameter) {
    // In the describe phase the parameter points to the CommandProperties to fill in. True tells
    // the caller that the call is answered.
    if (context->phase != kPhaseDescribe) return false;
    *static_cast<CommandProperties*>(parameter) = CommandProperties{kLevelNone, kParamNone, {}, kPropNoUndo};
    return true;
}

WORD NothingCommand(ActionContext* context, void* parameter) {
    DescribedWithoutContext(context, parameter);
    return 0;
}
WORD FailingCommand(ActionContext* context, void* parameter) {
    if (DescribedWithoutContext(context, parameter)) return 0;
    // The error is raised only when the command is really carried out; asking about it in another
    // phase stays silent.
    return context->phase == kPhaseDo ? ReportError(1112, nullptr, 740) : 0;
}

}  // namespace

bool RegisterFrameClasses(HINSTANCE instance) {
    WNDCLASSA existing{};
    // An existing frame class counts as the whole registration done, so the MDI client class is
    // not asked for again.
    if (GetClassInfoA(instance, kFrameClassName, &existing)) return true;  // a start-up before this one
    WNDCLASSA frame{};
    // The class points to the shared procedure of the program's windows; OnFrameMessage is reached
    // through the node map given to PrepareWindowRecord.
    frame.lpfnWndProc = &ProgramWindowProc;
    frame.cbWndExtra = 8;
    frame.hInstance = instance;
    frame.lpszClassName = kFrameClassName;
    if (!RegisterClassA(&frame)) return false;
    return RegisterMdiClientClass() != FALSE;
}

// Takes away the frame class only. The system refuses while a window of the class still exists.
void UnregisterFrameClasses(HINSTANCE instance) { UnregisterClassA(kFrameClassName, instance); }

FrameRecord* FrameRecordOf(HWND frame) {
    // The kind is checked first because the frame member has a meaning only in a frame's record;
    // other windows give null.
    ProgramWindowRecord* record = GetWindowKind(frame) == kWindowKindFrame ? GetWindowRecord(frame) : nullptr;
    return record ? &record->frame : nullptr;
}

// Keeps at least 100 pixels of the rectangle within each edge it has passed. With left -900 and
// width 850 the right edge would be at -50, so left becomes 100 - 850 = -750. On a screen 1024
// wide, left 1000 with width 400 becomes 1024 - 100 = 924.
void PullOnScreen(int screenWidth, int screenHeight, int* left, int* top, int width, int height) {
    if (*left < 0 && *left + width < 100) *left = 100 - width;
    if (*top < 0 && *top + height < 100) *top = 100 - height;
    if (screenWidth < *left + width && screenWidth - 100 < *left) *left = screenWidth - 100;
    if (screenHeight < *top + height && screenHeight - 100 < *top) *top = screenHeight - 100;
}

HWND CreateFrameWindow(HINSTANCE instance) {
    char caption[81] = "PLEXA";
    if (LoadShellString(kFrameCaptionString, caption, sizeof caption) <= 0) std::strcpy(caption, "PLEXA");
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    int left = CW_USEDEFAULT, top = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    // Copies starting together make their frames one after the other.
    HANDLE turn = CreateMutexA(nullptr, FALSE, kFrameClassName);
    // The mutex is held until the window exists, so that the next copy's FindWindowA sees this
    // frame and leaves its own place to the system instead of covering it exactly.
    if (turn) WaitForSingleObject(turn, kFrameTurnWaitMs);
    if (FindWindowA(kFrameClassName, nullptr)) {
        // Another frame is up: the system places this one.
    } else if (rsvd_appcb.FrameState == 4) {
        style |= WS_MAXIMIZE;
    } else if (static_cast<int>(rsvd_appcb.FramePosition[1]) != CW_USEDEFAULT &&
               rsvd_appcb.FramePosition[2] != 0 && rsvd_appcb.FramePosition[3] != 0) {
        // Taken as signed numbers, since a frame saved partly off the left or top edge has
        // negative coordinates.
        left = static_cast<int>(rsvd_appcb.FramePosition[0]);
        top = static_cast<int>(rsvd_appcb.FramePosition[1]);
        width = static_cast<int>(rsvd_appcb.FramePosition[2]);
        height = static_cast<int>(rsvd_appcb.FramePosition[3]);
        PullOnScreen(GetShellMetric(ShellMetric::ScreenWidth), GetShellMetric(ShellMetric::ScreenHeight), &left, &top,
                     width, height);
    }
    // Without a saved rectangle the system chooses only the corner; the size becomes that of the
    // screen.
    if (width == CW_USEDEFAULT) {
        width = GetShellMetric(ShellMetric::ScreenWidth);
        height = GetShellMetric(ShellMetric::ScreenHeight);
    }
    ApplicationState& a = App();
    BuildFrameMenus();
    // Has to come before CreateWindowExA, which already sends the first messages: they bind the
    // window to this record and find OnFrameMessage through its map.
    if (PrepareWindowRecord(nullptr, nullptr, kWindowKindFrame, kFrameNodeMap) != 0) {
        if (turn) {
            ReleaseMutex(turn);
            CloseHandle(turn);
        }
        return 0;
    }
    // Written to the record while it is still pending, for ShowFrameWindow to read later.
    PendingWindowRecord()->frame.maximisedAtCreation = (style & WS_MAXIMIZE) != 0;
    HWND frame = CreateWindowExA(0, kFrameClassName, caption, style, left, top, width, height, 0, a.frameMenu, instance,
                                 nullptr);
    if (turn) {
        ReleaseMutex(turn);
        CloseHandle(turn);
    }
    if (!frame) {
        // Refused before its first message or after it: the record goes either way.
        DiscardPendingWindowBinding();
        return 0;
    }
    // Stored only after success, so a failed creation leaves no handle behind. During WM_CREATE,
    // App().frameWindow does not yet name this window.
    a.accelerators = a.frameAccelerators;
    a.frameWindow = frame;
    LayoutFrame(frame);
    return frame;
}

void DestroyFrameWindow() {
    if (App().frameWindow) DestroyWindow(App().frameWindow);
}

const FrameMapEntry* GetFrameMessageMap(int* count) {
    if (count) *count = static_cast<int>(sizeof kFrameMap / sizeof kFrameMap[0]);
    return kFrameMap;
}

void ReadScreenMetrics() {
    HDC screen = GetDC(0);
    // Without a screen DC the values read earlier stay.
    if (!screen) return;
    rsvd_appcb.ScreenLogPixelsX = GetDeviceCaps(screen, LOGPIXELSX);
    rsvd_appcb.ScreenLogPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
    rsvd_appcb.ScreenWidth = GetDeviceCaps(screen, HORZRES);
    rsvd_appcb.ScreenHeight = GetDeviceCaps(screen, VERTRES);
    // Colour depth is bits per pixel times planes: 4 planes of 1 bit give 4.
    rsvd_appcb.ScreenColourDepth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    rsvd_appcb.ScreenHasPalette = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) ? 1 : 0;
    ReleaseDC(0, screen);
}

// A bar takes its row while it is shown itself, whether or not the frame is yet.
void LayoutFrame(HWND frame) {
    RECT client{};
    if (!GetClientRect(frame, &client)) return;
    // Without a record there are no bars, and the MDI client gets the whole client area. With a
    // client 600 high, a top bar of 60 rows and a bottom bar of 20, it gets rows 60 to 580.
    FrameRecord* record = FrameRecordOf(frame);
    int top = client.top, bottom = client.bottom;
    // Each bar where it is made and sized (ControlBarPlace); the MDI area
    // takes the rows between them.
    for (const bool atTop : {true, false}) {
        const HWND bar = record ? (atTop ? record->topBar : record->bottomBar) : 0;
        // The style bit is tested because IsWindowVisible also asks the parents and would say no
        // while the frame is hidden.
        if (!bar || !(GetWindowLongA(bar, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT now{};
        GetWindowRect(bar, &now);
        // GetWindowRect answers in screen coordinates, while ControlBarPlace and MoveWindow work
        // in those of the frame; the two points are the rectangle's corners.
        MapWindowPoints(0, frame, reinterpret_cast<POINT*>(&now), 2);
        const RECT place = ControlBarPlace(frame, atTop, now.bottom - now.top);
        if (now.left != place.left || now.top != place.top || now.right != place.right || now.bottom != place.bottom)
            MoveWindow(bar, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
        if (atTop) top = std::max<int>(top, place.bottom);
        else bottom = std::min<int>(bottom, place.top);
    }
    const HWND mdi = App().mdiClientWindow;
    if (!mdi) return;
    RECT before{};
    GetWindowRect(mdi, &before);
    MapWindowPoints(0, frame, reinterpret_cast<POINT*>(&before), 2);
    // Bars that together are taller than the client leave height 0, not a negative one.
    const int height = bottom > top ? bottom - top : 0;
    MoveWindow(mdi, client.left, top, client.right - client.left, height, TRUE);
    const bool moved = before.left != client.left || before.top != top ||
                       before.right - before.left != client.right - client.left || before.bottom - before.top != height;
    // A tiled arrangement is made anew when its area changes. Tiling moves only the children, not
    // the MDI client, so it does not lead back here.
    if (moved && App().tiled && !App().menuless && !App().inPlaceSession) RunCommand(frame, kCmdTile, nullptr);
}

LRESULT MdiClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const ShellUiServices* ui = ShellUi();
    // Answered here, so the default procedure cannot replace the wait cursor.
    if (message == WM_SETCURSOR && ui && ui->IsWaitCursorUp && ui->IsWaitCursorUp()) return 0;
    if (message == WM_MOUSEMOVE && !(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) && IsMenuHelpShown()) {
        // The menu is gone: the bar says "Ready" again and the tip closes.
        EndMenuHelp();
        if (ui && ui->HideTipPopup) ui->HideTipPopup();
    }
    if (message == WM_PARENTNOTIFY) {
        const WORD event = static_cast<WORD>(wParam & 0xFFFF);
        // Button presses on the children are kept from the default procedure; the other
        // notifications, such as creation and destruction, pass through.
        if (event == WM_LBUTTONDOWN || event == WM_MBUTTONDOWN || event == WM_RBUTTONDOWN) return 0;
    }
    return CallWindowProcA(g_mdiClientDefault ? g_mdiClientDefault : &DefWindowProcA, window, message, wParam,
                           lParam);
}

void SetEndSessionHandler(void (*handler)()) { g_endSession = handler; }

void RegisterFramePaletteServices(const FramePaletteServices* services) { g_palette = services; }
PLEXA_SERVICE_TABLE(FramePaletteServices, g_palette);

// Each window gets the message before its children are looked up. A handler must not destroy its
// own window: the next sibling is asked of it afterwards, and the walk over that level would end
// there.
void SendMessageToTree(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window) return;
    SendMessageA(window, message, wParam, lParam);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageToTree(child, message, wParam, lParam);
}

void RepaintTree(HWND window) {
    if (!window) return;
    InvalidateRect(window, nullptr, TRUE);
    // Paints now rather than with the next WM_PAINT, and the parent before its children.
    UpdateWindow(window);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) RepaintTree(child);
}

void SetApplicationActive(bool active) {
    // The refresh of the active view and the palettes belongs to the window
    // records; the state is kept here, and a change told to Automation.
    const bool changed = App().applicationActive != active;
    App().applicationActive = active;
    if (changed) FireProgramApplicationEvent(active ? kApplicationEventActivated : kApplicationEventDeactivated);
}

void ShowFrameWindow(int showCommand) {
    HWND frame = App().frameWindow;
    if (!frame) return;
    FrameRecord* record = FrameRecordOf(frame);
    int command = showCommand;
    if (command == SW_SHOWNORMAL) {
        // Only SW_SHOWNORMAL is replaced by the state chosen at creation; other commands, such as
        // minimised, are kept.
        command = record && record->maximisedAtCreation ? SW_SHOWMAXIMIZED : SW_SHOW;
        if (command == SW_SHOWMAXIMIZED) LayoutFrame(frame);
    }
    // Overrides every choice made above, whatever the caller asked for.
    if (App().menuless) command = SW_SHOWNORMAL;
    ShowWindow(frame, command);
    UpdateWindow(frame);
}

void RegisterWindowCommands() {
    static const CommandTableRecord kCommands[] = {
        {1489, &NothingCommand},
        {1478, &FailingCommand},
    };
    // The number has to match the entries of the table. The exit command comes with
    // RegisterArrangeCommands.
    RegisterCommandTable(kCommands, 2);
    RegisterArrangeCommands();
}

void RememberActiveWindow() {
    ApplicationState& a = App();
    // Stores 0 when there is no MDI client or no active child, replacing the window remembered
    // before.
    a.rememberedActiveWindow =
        a.mdiClientWindow ? static_cast<HWND>(SendMessageA(a.mdiClientWindow, WM_MDIGETACTIVE, 0, 0)) : 0;
}

bool IsSeparateFrameMode() { return false; }
