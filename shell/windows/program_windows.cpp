/*
 * Registers the shell's window classes, creates its windows and answers their messages through
 * handler chains. A window is made in two steps: PrepareWindowRecord fills the single slot
 * g_pending, and the window created next takes it over in ProgramWindowProc on its first message,
 * so a failed creation has to discard the slot. UnbindProgramWindow undoes the binding at
 * WM_DESTROY. Views start under the frame window and, unless placed elsewhere, move into an MDI
 * child frame. Activation, menus and in-place mode share the state in App(), and SetActiveView
 * writes that state before it switches menus and sends notices.
 */
#include "shell/windows/program_windows.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/heap.h"
#include "core/base/service_tables.h"
#include "core/store/block_ref.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/system.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/menus/accelerators.h"
#include "platform/user/menus/mdi.h"
#include "platform/user/menus/menus.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/mdi_arrange.h"
#include "shell/windows/mdi_child_window.h"
#include "shell/shell_services.h"

namespace {

// Class styles and window styles as the platform numbers them.
constexpr UINT kClassVRedraw = 0x0001;
constexpr UINT kClassHRedraw = 0x0002;
constexpr UINT kClassDblClks = 0x0008;
constexpr UINT kClassOwnDC = 0x0020;
constexpr UINT kClassSaveBits = 0x0800;
constexpr DWORD kStyleBorder = 0x00800000;
constexpr DWORD kStyleThickFrame = 0x00040000;
constexpr DWORD kExStyleTopmost = 0x00000008;
constexpr DWORD kExStyleClientEdge = 0x00000200;
constexpr LRESULT kHitClientArea = 1;
constexpr WORD kCmdCloseWindow = 1361;
constexpr WORD kPlatformWindows95 = 120;
constexpr int kWaitCursor = 10052;

// The kSys values become system colour numbers, the others real brushes or none; BrushOf makes the
// choice.
enum Background { kNoBrush, kButtonFaceBrush, kSysWindow, kSysAppWorkspace, kSysButtonFace, kWhite, kLightGrey };
// An entry's position in kClasses gives the last letter of its class name. Icon 0 means no icon,
// any other value is a resource number.
struct ClassEntry {
    UINT style;
    WORD icon;
    Background background;
};
// "PLEXAA" to "PLEXAU".
constexpr ClassEntry kClasses[21] = {
    {0, 1, kNoBrush},
    {kClassHRedraw | kClassVRedraw, 0, kButtonFaceBrush},
    {kClassOwnDC | kClassHRedraw | kClassVRedraw, 0, kButtonFaceBrush},
    {0, 0, kSysWindow},
    {0, 0, kSysAppWorkspace},
    {0, 0, kSysAppWorkspace},
    {0, 0, kWhite},
    {kClassOwnDC | kClassDblClks | kClassHRedraw | kClassVRedraw, 0, kLightGrey},
    {kClassOwnDC | kClassDblClks | kClassHRedraw | kClassVRedraw, 0, kLightGrey},
    {kClassDblClks | kClassHRedraw | kClassVRedraw, 0, kLightGrey},
    {0, 0, kNoBrush},
    {kClassSaveBits, 0, kWhite},
    {kClassHRedraw | kClassVRedraw, 0, kNoBrush},
    {0, 0, kNoBrush},
    {0, 0, kSysButtonFace},
    {0, 5, kNoBrush},
    {0, 4, kNoBrush},
    {0, 6, kNoBrush},
    {0, 3, kNoBrush},
    {0, 0, kWhite},
    {0, 0, kSysWindow},
};

// What waits for the next window to be created. A discard frees the record and its handler chain,
// but object is only carried here and is not released.
struct PendingBinding {
    ProgramWindowRecord* record = nullptr;
    void* object = nullptr;
};
PendingBinding g_pending;
// Stands for kApplicationChain, which is no real window, so that GetWindowRecord can answer for it
// like for the others.
ProgramWindowRecord g_applicationRecord{};
// Made by BrushOf when a class first asks for it and dropped by UnregisterProgramWindowClasses.
HBRUSH g_buttonFaceBrush = 0;
int g_registered = 0;

// These three tables stay null until they are registered, so each use checks the table and the
// entry it calls.
const MenuSetServices* g_menuSets = nullptr;
const InPlaceServices* g_inPlace = nullptr;
const WindowEventServices* g_events = nullptr;

// The platform number is the third byte of platformVersion: 0x00780000 gives 0x78, which is 120.
bool IsWindows95() { return ((App().platformVersion >> 16) & 0xFF) == kPlatformWindows95; }

void Beep() {
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->Beep) ui->Beep();
}
bool WaitCursorUp() {
    const ShellUiServices* ui = ShellUi();
    return ui && ui->IsWaitCursorUp && ui->IsWaitCursorUp();
}

// Index 0 gives "PLEXAA" and index 20 "PLEXAU"; six letters and the closing zero fill the seven
// bytes exactly.
void ClassName(int index, char out[7]) {
    std::memcpy(out, "PLEXA", 5);
    out[5] = static_cast<char>('A' + index);
    out[6] = 0;
}

HBRUSH BrushOf(Background b) {
    switch (b) {
        case kButtonFaceBrush:
            if (!g_buttonFaceBrush) g_buttonFaceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
            return g_buttonFaceBrush;
        // A class may name a system colour instead of a brush, as the colour number plus one,
        // because colour 0 would otherwise look like no brush.
        case kSysWindow: return static_cast<HBRUSH>(COLOR_WINDOW + 1);
        case kSysAppWorkspace: return static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        case kSysButtonFace: return static_cast<HBRUSH>(COLOR_BTNFACE + 1);
        case kWhite: return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        case kLightGrey: return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        case kNoBrush: break;
    }
    return 0;
}

// Null means that the parameter is not a window message's arguments but the data of an object
// message. The address comparison keeps handlers from reading such data as wParam and lParam.
WindowMessageArgs* ArgsOf(MessageRecord* record, void* parameter) {
    // Windows messages arrive with their arguments right behind the record.
    auto* full = reinterpret_cast<WindowMessageRecord*>(record);
    return parameter == &full->args ? &full->args : nullptr;
}

// --- Calls into the MDI client and the frame's menu bar.

HWND MdiClient() { return App().mdiClientWindow; }

// The right and bottom members of r are passed as width and height, so the caller must give x, y,
// width and height, not the edges. The structure can live on the stack because the message is
// sent, not posted.
HWND MdiCreateChild(const char* className, const char* title, const RECT& r, DWORD style) {
    if (!MdiClient()) return 0;
    MDICREATESTRUCTA create{className, title, rsvd_appcb.ProgramInstance, r.left, r.top, r.right, r.bottom, style, 0};
    return static_cast<HWND>(SendMessageA(MdiClient(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
}
// A posted destruction lets the current message finish first; without an MDI client the window is
// destroyed at once, whatever post says.
void MdiDestroyChild(HWND frame, bool post) {
    if (!MdiClient()) {
        DestroyWindow(frame);
    } else if (post) {
        PostMessageA(MdiClient(), WM_MDIDESTROY, frame, 0);
    } else {
        SendMessageA(MdiClient(), WM_MDIDESTROY, frame, 0);
    }
}
void MdiActivateChild(HWND frame) { SendMessageA(MdiClient(), WM_MDIACTIVATE, frame, 0); }
void MdiRestoreChild(HWND frame) { SendMessageA(MdiClient(), WM_MDIRESTORE, frame, 0); }
// A menu with its window-list sub-menu goes in through the MDI client; no
// menu leaves the frame without a bar.
void SetFrameMenuBar(HMENU menu, int windowMenuPosition) {
    const HWND frame = App().frameWindow;
    if (!frame) return;
    if (!menu || !MdiClient()) {
        SetMenu(frame, menu);
        return;
    }
    // Position -1 means that the menu has no sub-menu for the window list.
    const HMENU windowMenu = windowMenuPosition >= 0 ? GetSubMenu(menu, windowMenuPosition) : 0;
    SendMessageA(MdiClient(), WM_MDISETMENU, menu, windowMenu);
}
// WM_MDISETMENU does not redraw the bar, so this has to follow SetFrameMenuBar for the new menu to
// show.
void DrawFrameMenuBar() {
    if (App().frameWindow) DrawMenuBar(App().frameWindow);
}

// --- Default processing.

LRESULT CallDefault(HWND window, DWORD id, WindowMessageArgs* args) {
    return DefaultProgramWindowProc(window, id, args->wParam, args->lParam);
}
// Object messages have no arguments and fall through without effect. The node is not used, which
// lets OnViewSizeOrMove pass null for it.
WORD OnDefault(HandlerNode*, MessageRecord* record, void* parameter) {
    if (WindowMessageArgs* args = ArgsOf(record, parameter)) args->result = CallDefault(record->target, record->id, args);
    return 0;
}

WORD OnGetWindowObject(HandlerNode*, MessageRecord* record, void* parameter) {
    WindowMessageArgs* args = ArgsOf(record, parameter);
    ProgramWindowRecord* r = GetWindowRecord(record->target);
    if (!args) return 0;
    auto** out = reinterpret_cast<IUnknown**>(args->lParam);
    args->result = 0;
    // Cleared before anything can fail, so the sender finds null unless the result is 1. On 1 the
    // sender holds a reference from QueryInterface and must release it.
    if (out) *out = nullptr;
    if (!out || !r || !r->object) return 0;
    if (SUCCEEDED(r->object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out)))) args->result = 1;
    return 0;
}

WORD OnWindowCommand(HandlerNode*, MessageRecord* record, void* parameter) {
    WindowMessageArgs* args = ArgsOf(record, parameter);
    if (!args) return 0;
    // A nonzero lParam means that a control sent the command, which goes to default processing, as
    // does a menu or accelerator id that the command table does not know.
    if (args->lParam != 0 || ExecuteMenuCommand(0, static_cast<WORD>(args->wParam & 0xFFFF)) == kErrUnknownCommand)
        args->result = CallDefault(record->target, record->id, args);
    return 0;
}

WORD OnWindowSetCursor(HandlerNode*, MessageRecord* record, void* parameter) {
    WindowMessageArgs* args = ArgsOf(record, parameter);
    if (!args) return 0;
    if (WaitCursorUp() || (static_cast<HWND>(args->wParam) == record->target &&
                           static_cast<LRESULT>(args->lParam & 0xFFFF) == kHitClientArea &&
                           App().applicationActive)) {
        // TRUE ends the cursor handling, so the default does not put the class arrow over the wait
        // cursor or over the cursor shown in the client area.
        args->result = TRUE;
        return 0;
    }
    args->result = CallDefault(record->target, record->id, args);
    return 0;
}

WORD OnWindowDestroy(HandlerNode*, MessageRecord* record, void*) {
    UnbindProgramWindow(record);
    return 0;
}

WORD OnHelpHitTest(HandlerNode*, MessageRecord* record, void* parameter) {
    return AnswerHelpHitTest(record->target, static_cast<HelpHitTestRecord*>(parameter)) ? 1 : 0;
}

WORD OnControlBarDestroy(HandlerNode*, MessageRecord* record, void*) {
    ProgramWindowRecord* frame = FrameProgramRecord();
    ProgramWindowRecord* self = GetWindowRecord(record->target);
    // The slot in the frame's record is emptied before LayoutFrame runs, or the frame would be
    // laid out around a dead bar. The kind has to be read before UnbindProgramWindow frees the
    // record.
    if (frame && self) (self->kind == kWindowKindBottomBar ? frame->frame.bottomBar : frame->frame.topBar) = 0;
    UnbindProgramWindow(record);
    if (App().frameWindow) LayoutFrame(App().frameWindow);
    return 0;
}

// The single entries stand before the range 0 to WM_USER, which would cover WM_COMMAND,
// WM_SETCURSOR and WM_DESTROY as well.
const MessageMapEntry kGenericChildMap[] = {
    MapNode(kMsgGetWindowObject, kMsgGetWindowObject, &OnGetWindowObject),
    MapNode(WM_COMMAND, WM_COMMAND, &OnWindowCommand),
    MapNode(WM_SETCURSOR, WM_SETCURSOR, &OnWindowSetCursor),
    MapNode(WM_DESTROY, WM_DESTROY, &OnWindowDestroy),
    MapNode(kMsgHelpHitTest, kMsgHelpHitTest, &OnHelpHitTest),
    MapNode(kFirstRegisteredMessage, kLastRegisteredMessage, &OnDefault),
    MapNode(0, WM_USER, &OnDefault),
    MapEnd(),
};

// Differs from the generic map in its destroy handler, which also frees the bar's place in the
// frame, and in giving no help hit test answer.
const MessageMapEntry kControlBarMap[] = {
    MapNode(kMsgGetWindowObject, kMsgGetWindowObject, &OnGetWindowObject),
    MapNode(WM_COMMAND, WM_COMMAND, &OnWindowCommand),
    MapNode(WM_SETCURSOR, WM_SETCURSOR, &OnWindowSetCursor),
    MapNode(WM_DESTROY, WM_DESTROY, &OnControlBarDestroy),
    MapNode(kFirstRegisteredMessage, kLastRegisteredMessage, &OnDefault),
    MapNode(0, WM_USER, &OnDefault),
    MapEnd(),
};

// --- MDI child frames.

HWND HeldView(HWND frame) {
    ProgramWindowRecord* r = GetWindowRecord(frame);
    return r ? r->view : 0;
}

WORD OnMdiFrameSetFocus(HandlerNode*, MessageRecord* record, void*) {
    // The frame takes no typing itself, so the focus goes straight on to the view it holds.
    if (HWND view = HeldView(record->target)) SetFocus(view);
    return 0;
}
WORD ForwardToView(HandlerNode*, MessageRecord* record, void* parameter) {
    WindowMessageArgs* args = ArgsOf(record, parameter);
    HWND view = HeldView(record->target);
    if (args && view) args->result = SendMessageA(view, record->id, args->wParam, args->lParam);
    return 0;
}
WORD OnMdiFrameActivate(HandlerNode*, MessageRecord* record, void* parameter) {
    WindowMessageArgs* args = ArgsOf(record, parameter);
    // In place the active view is not an MDI child, so activation among the MDI frames must not
    // replace it.
    if (!args || App().inPlace) return 0;
    const HWND frame = record->target;
    const HWND view = HeldView(frame);
    // The activated window is in lParam. On gaining activation the shell's state changes first and
    // the view hears of it afterwards; on losing it the view hears first, while it is still the
    // active one.
    if (static_cast<HWND>(args->lParam) == frame) {
        SetActiveView(frame, true);
        if (view) SendMessageA(view, WM_MDIACTIVATE, args->wParam, args->lParam);
    } else {
        if (view) SendMessageA(view, WM_MDIACTIVATE, args->wParam, args->lParam);
        SetActiveView(frame, false);
    }
    return 0;
}
WORD OnMdiFrameEndSession(HandlerNode*, MessageRecord* record, void* parameter) {
    WindowMessageArgs* args = ArgsOf(record, parameter);
    // A nonzero wParam says that the session really ends. The child is destroyed by a sent
    // message, since a posted one might not be handled any more.
    if (args && args->wParam) MdiDestroyChild(record->target, false);
    return 0;
}
WORD AllowEndSession(HandlerNode*, MessageRecord* record, void* parameter) {
    if (WindowMessageArgs* args = ArgsOf(record, parameter)) args->result = TRUE;
    return 0;
}
WORD OnCloseCommand(HandlerNode*, MessageRecord* record, void*) {
    // WM_CLOSE destroys nothing itself: it runs the close command, so the caption button and the
    // menu take the same path.
    HWND view = GetViewOfWindow(record->target);
    RunCommand(view ? view : record->target, kCmdCloseWindow, nullptr);
    return 0;
}
WORD OnMdiFrameDestroy(HandlerNode*, MessageRecord* record, void*) {
    // The view goes first, so that its own destroy handler runs while the frame still has its
    // record.
    if (HWND view = GetWindow(record->target, GW_CHILD)) DestroyWindow(view);
    UnbindProgramWindow(record);
    return 0;
}
// The view fills its frame until the frame's border manager places it.
WORD OnMdiFrameSize(HandlerNode*, MessageRecord* record, void* parameter) {
    WindowMessageArgs* args = ArgsOf(record, parameter);
    HWND view = HeldView(record->target);
    // An iconic frame has next to no client area, and fitting the view to it would lose the view's
    // size.
    if (view && !IsIconic(record->target)) {
        RECT client{};
        GetClientRect(record->target, &client);
        MoveWindow(view, 0, 0, client.right, client.bottom, TRUE);
    }
    // DefMDIChildProcA has to see WM_SIZE to keep the MDI client's handling of maximised children
    // right.
    if (args) args->result = CallDefault(record->target, record->id, args);
    return 0;
}

const MessageMapEntry kMdiFrameMap[] = {
    MapNode(WM_SETFOCUS, WM_SETFOCUS, &OnMdiFrameSetFocus),
    MapNode(WM_QUERYNEWPALETTE, WM_QUERYNEWPALETTE, &ForwardToView),
    MapNode(WM_PALETTECHANGED, WM_PALETTECHANGED, &ForwardToView),
    MapNode(kMsgSysColorChange, kMsgSysColorChange, &ForwardToView),
    MapNode(WM_MDIACTIVATE, WM_MDIACTIVATE, &OnMdiFrameActivate),
    MapNode(WM_ENDSESSION, WM_ENDSESSION, &OnMdiFrameEndSession),
    MapNode(WM_QUERYENDSESSION, WM_QUERYENDSESSION, &AllowEndSession),
    MapNode(kMsgGetWindowObject, kMsgGetWindowObject, &OnGetWindowObject),
    MapNode(WM_SETCURSOR, WM_SETCURSOR, &OnWindowSetCursor),
    MapNode(WM_CLOSE, WM_CLOSE, &OnCloseCommand),
    MapNode(WM_DESTROY, WM_DESTROY, &OnMdiFrameDestroy),
    MapNode(WM_SIZE, WM_SIZE, &OnMdiFrameSize),
    MapNode(kMsgHelpHitTest, kMsgHelpHitTest, &OnHelpHitTest),
    MapNode(kFirstRegisteredMessage, kLastRegisteredMessage, &OnDefault),
    MapNode(0, WM_USER, &OnDefault),
    MapEnd(),
};

// --- Views.

WORD OnViewRepaint(HandlerNode*, MessageRecord* record, void*) {
    InvalidateRect(record->target, nullptr, TRUE);
    return 0;
}
WORD ForwardToParent(HandlerNode*, MessageRecord* record, void* parameter) {
    HWND parent = GetParent(record->target);
    if (!parent) return 0;
    if (WindowMessageArgs* args = ArgsOf(record, parameter))
        args->result = SendMessageA(parent, record->id, args->wParam, args->lParam);
    else  // an object message (the border manager's query) goes on with its parameter
        SendObjectMessage(parent, record->id, parameter);
    return 0;
}
WORD OnViewMouseActivateMessage(HandlerNode*, MessageRecord* record, void* parameter) {
    WindowMessageArgs* args = ArgsOf(record, parameter);
    if (!args) return 0;
    const LRESULT r = OnViewMouseActivate(record->target, args->lParam);
    // 0 means that OnViewMouseActivate has no opinion, and the default decides.
    args->result = r ? r : CallDefault(record->target, record->id, args);
    return 0;
}
WORD OnViewSysCommand(HandlerNode*, MessageRecord* record, void* parameter) {
    WindowMessageArgs* args = ArgsOf(record, parameter);
    // System commands are first tried as commands of the program; only unknown ids reach the
    // default, which does the usual closing, moving and sizing.
    if (args && ExecuteMenuCommand(0, static_cast<WORD>(args->wParam & 0xFFFF)) == kErrUnknownCommand)
        args->result = CallDefault(record->target, record->id, args);
    return 0;
}
WORD OnViewSizeOrMove(HandlerNode*, MessageRecord* record, void* parameter) {
    // A move clears the tiled flag without a look at the windows, while a size sets it to what
    // IsTiledArrangement finds. Views outside the MDI client, and all views in place, leave the
    // flag as it is.
    if (IsMdiDocumentWindow(record->target) && !App().inPlace)
        App().tiled = record->id == WM_SIZE && IsTiledArrangement() != 0;
    return OnDefault(nullptr, record, parameter);
}
WORD OnChildCommand(HandlerNode*, MessageRecord* record, void* parameter) {
    WindowMessageArgs* args = ArgsOf(record, parameter);
    if (!args) return 0;
    const WORD id = static_cast<WORD>(args->wParam & 0xFFFF);
    // Only a command without a control behind it is kept as the help context.
    if (args->lParam == 0) App().helpContext = id;
    // Unlike OnWindowCommand this also tries the ids that come from controls, and it names the
    // view as the command's window.
    if (ExecuteMenuCommand(record->target, id) == kErrUnknownCommand)
        args->result = CallDefault(record->target, record->id, args);
    return 0;
}
WORD OnViewSetCursor(HandlerNode*, MessageRecord* record, void* parameter) {
    WindowMessageArgs* args = ArgsOf(record, parameter);
    if (!args) return 0;
    // Unlike OnWindowSetCursor this does not ask whether the application is active.
    if (WaitCursorUp() || (static_cast<HWND>(args->wParam) == record->target &&
                           static_cast<LRESULT>(args->lParam & 0xFFFF) == kHitClientArea)) {
        args->result = TRUE;
        return 0;
    }
    args->result = CallDefault(record->target, record->id, args);
    return 0;
}
WORD OnViewEndSession(HandlerNode*, MessageRecord* record, void* parameter) {
    WindowMessageArgs* args = ArgsOf(record, parameter);
    if (!args || !args->wParam) return 0;
    // A view in the MDI client goes together with its frame; a detached one has no MDI frame and
    // is destroyed itself.
    if (IsMdiDocumentWindow(record->target))
        MdiDestroyChild(GetMdiFrameOfView(record->target), false);
    else
        DestroyWindow(record->target);
    return 0;
}
WORD OnViewDestroy(HandlerNode*, MessageRecord* record, void*) {
    // Copied because UnbindProgramWindow sets the message's target to 0.
    const HWND view = record->target;
    if (App().activeView == view) {
        App().activeView = 0;
        App().activeViewRecord = nullptr;
        App().activeViewObject = nullptr;
    }
    UnbindProgramWindow(record);
    // The test above zero keeps the count from going negative. When the last view goes, the
    // frame's own menu and accelerators come back.
    if (App().openViews > 0 && --App().openViews == 0) {
        SwitchMenuAndAccelerators(kMenuSetFrameOwn, true, 0);
#pragma pack(push, 1)
        // State 2 tells the application chain that no view is left; SetActiveView sends 1 and 0 in
        // the same packed six-byte record.
        struct {
            DWORD view;
            WORD state;
        } change{view, 2};
#pragma pack(pop)
        SendObjectMessage(kApplicationChain, kMsgActiveViewChanged, &change);
    }
    return 0;
}

// A batch of change notices (a block: a u16 count and a u32 overflow word,
// then 52-byte records with their u32 code at offset 2) reaches the view as
// 2098, each notice under its own code, then 2099.
WORD OnViewChangeNotices(HandlerNode*, MessageRecord* record, void* parameter) {
    constexpr size_t kHeader = 6, kRecord = 52, kCodeOffset = 2;
    const HWND view = record->target;
    auto* batch = static_cast<BlockRef*>(parameter);
    SendObjectMessage(view, kMsgChangeNoticesBegin, batch);
    if (batch && batch->address && batch->size >= kHeader) {
        WORD count = 0;
        std::memcpy(&count, batch->address, 2);
        // The count in the block is believed only as far as its size allows: 110 bytes hold (110 -
        // 6) / 52 = 2 records, so a count of 5 still gives two notices.
        const size_t fits = (batch->size - kHeader) / kRecord;
        for (size_t i = 0; i < count && i < fits; ++i) {
            BYTE* notice = batch->address + kHeader + i * kRecord;
            DWORD code = 0;
            // Copied byte by byte, since a code at offset 2 of a record need not be aligned.
            std::memcpy(&code, notice + kCodeOffset, 4);
            // kMsgDestroyChain as a notice code would free the view's handler chain, so it is left
            // out. A handler may destroy the view, hence the test before each send.
            if (code != kMsgDestroyChain && IsWindow(view)) SendObjectMessage(view, code, notice);
        }
    }
    if (IsWindow(view)) SendObjectMessage(view, kMsgChangeNoticesEnd, batch);
    return 0;
}

WORD OnViewTitleChanged(HandlerNode*, MessageRecord* record, void*) {
    UpdateWindowTitle(record->target, true);
    return 0;
}

// The notice names the renamed object: its sheet's type and id, its kind
// and id (a change record: store type 6, store id 8, sheet type 10, id 12).
WORD OnViewNameChanged(HandlerNode*, MessageRecord* record, void* parameter) {
    const auto* notice = static_cast<const BYTE*>(parameter);
    if (!notice) return 0;
    WORD field[4];
    // Fills the four words from offsets 6, 8, 10 and 12 in one copy.
    std::memcpy(field, notice + 6, sizeof field);
    RefreshTitleOnRename(record->target, field[0], field[1], field[2], field[3]);
    return 0;
}

const MessageMapEntry kViewMap[] = {
    MapNode(kMsgChangeNotices, kMsgChangeNotices, &OnViewChangeNotices),
    MapNode(kMsgViewRepaint, kMsgViewRepaint, &OnViewRepaint),
    MapNode(kMsgViewTitleChanged, kMsgViewTitleChanged, &OnViewTitleChanged),
    MapNode(kMsgViewNameChanged, kMsgViewNameChanged, &OnViewNameChanged),
    MapNode(kMsgForwardToParent, kMsgForwardToParent, &ForwardToParent),
    MapNode(WM_ENDSESSION, WM_ENDSESSION, &OnViewEndSession),
    MapNode(WM_QUERYENDSESSION, WM_QUERYENDSESSION, &AllowEndSession),
    MapNode(WM_MOUSEACTIVATE, WM_MOUSEACTIVATE, &OnViewMouseActivateMessage),
    MapNode(WM_SYSCOMMAND, WM_SYSCOMMAND, &OnViewSysCommand),
    MapNode(WM_SIZE, WM_SIZE, &OnViewSizeOrMove),
    MapNode(WM_MOVE, WM_MOVE, &OnViewSizeOrMove),
    MapNode(WM_COMMAND, WM_COMMAND, &OnChildCommand),
    MapNode(kMsgGetWindowObject, kMsgGetWindowObject, &OnGetWindowObject),
    MapNode(WM_SETCURSOR, WM_SETCURSOR, &OnViewSetCursor),
    MapNode(WM_CLOSE, WM_CLOSE, &OnCloseCommand),
    MapNode(WM_DESTROY, WM_DESTROY, &OnViewDestroy),
    MapNode(kMsgHelpHitTest, kMsgHelpHitTest, &OnHelpHitTest),
    MapNode(kFirstRegisteredMessage, kLastRegisteredMessage, &OnDefault),
    MapNode(0, WM_USER, &OnDefault),
    MapEnd(),
};

// The frame holds its view from its first message, so that its activation
// during creation finds the view.
HWND CreateMdiFrameOfView(HWND view, WORD menuSet, DWORD extraStyle) {
    const WORD kind = GetWindowKind(view);
    if (PrepareWindowRecord(nullptr, nullptr, kWindowKindMdiFrame, kMdiFrameMap) != 0) return 0;
    g_pending.record->menuSet = menuSet;
    g_pending.record->view = view;
    RECT r{};
    InitialMdiChildRect(kind, GetWindowObject(view), &r);
    // In kClasses these four classes differ only in their icon: 5 for a stencil, 4 for a Formgrid,
    // 6 for the icon editor and 3 for the rest.
    const char* cls = kind == kWindowKindStencil      ? "PLEXAP"
                      : kind == kWindowKindFormgrid   ? "PLEXAQ"
                      : kind == kWindowKindIconEditor ? "PLEXAR"
                                                      : "PLEXAS";
    // Testing left is enough, because InitialMdiChildRect gives CW_USEDEFAULT for all four values
    // or for none.
    if (r.left == CW_USEDEFAULT) {
        // The shell's own MDI client gives a default child its whole client.
        RECT client{};
        if (App().mdiClientWindow) GetClientRect(App().mdiClientWindow, &client);
        r = RECT{0, 0, client.right, client.bottom};
    }
    HWND frame = MdiCreateChild(cls, "AName", r, extraStyle | WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
    if (!frame) DiscardPendingWindowBinding();
    return frame;
}

// Replaces ProgramWindowProc once a window has its record, so later messages go straight to the
// chain without a look at g_pending.
LRESULT RouteProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return RouteWindowMessage(window, message, wParam, lParam);
}

bool IsOurThread(HWND window) {
    const HWND frame = App().frameWindow;
    // Before the frame exists there is no thread to compare with, and every window passes.
    if (!frame || !IsWindow(frame)) return true;
    return GetWindowThreadProcessId(window, nullptr) == GetWindowThreadProcessId(frame, nullptr);
}

// --- The table of window records the shell reads.

void* RecordObject(HWND window) { return ProgramWindowObject(window); }
bool HasRecord(HWND window) { return GetWindowRecord(window) != nullptr; }
HandlerNode* RecordChain(HWND window) {
    ProgramWindowRecord* r = GetWindowRecord(window);
    return r ? r->chain : nullptr;
}
void SetRecordChain(HWND window, HandlerNode* head) {
    if (ProgramWindowRecord* r = GetWindowRecord(window)) r->chain = head;
}
HWND FrameWindowNow() { return App().frameWindow; }
void ActivateAnyWindow(HWND window) { ActivateViewWindow(window); }

// A recorded handle taken again from what the window gives now (message
// 2150 or 2152) when that names the same object (its block type and index),
// as a handle of a block opened again since differs. False when the window
// has no record.
bool RefreshFromWindow(HWND window, DWORD message, ObjectHandle* object) {
    if (!HasRecord(window)) return false;
    DWORD fresh[10] = {};  // a target record's ten words
    const DocumentServices* d = Documents();
    // A zero first word counts as no answer, and an equal handle needs no work. True is returned
    // even when nothing was refreshed, since the result only says that the window has a record.
    if (SendObjectMessage(window, message, fresh) != 0 || !fresh[0] || fresh[0] == *object || !d ||
        !d->GetObjectTypeAndIndex)
        return true;
    WORD type = 0, index = 0, freshType = 0, freshIndex = 0;
    // Both lookups must succeed and agree before the recorded handle is replaced; otherwise the
    // window now shows something else and the old handle stays.
    if (d->GetObjectTypeAndIndex(*object, &type, &index) == 0 &&
        d->GetObjectTypeAndIndex(fresh[0], &freshType, &freshIndex) == 0 && type == freshType && index == freshIndex)
        *object = fresh[0];
    return true;
}
bool RefreshTarget(HWND window, ObjectHandle* object) { return RefreshFromWindow(window, kMsgGetTargetRecord, object); }
bool RefreshOperand(HWND window, ObjectHandle* operand) { return RefreshFromWindow(window, kMsgGetOperand, operand); }

// Not const, because InstallProgramWindowServices fills in DocumentOfWindowObject before it
// registers the table.
WindowRecordServices g_windowRecords = {
    &RecordObject, &HasRecord, &RecordChain, &SetRecordChain, &GetWindowKind, &ActiveView, &FrameWindowNow,
    nullptr,       &ActivateAnyWindow, &RefreshTarget, &RefreshOperand,
};

}  // namespace

void FireProgramWindowEvent(HWND view, DWORD code) {
    if (g_events && g_events->FireWindowEvent) g_events->FireWindowEvent(view, code, 1);
}
void FireProgramApplicationEvent(WORD code) {
    if (g_events && g_events->FireApplicationEvent) g_events->FireApplicationEvent(code);
}

void UseMenulessMenus(HWND) {
    // SetMenu only detaches the old menu, so the frame's own menu lives on and
    // DestroyProgramWindow can put it back.
    SetFrameMenuBar(0, -1);
    DrawFrameMenuBar();
}

void RegisterMenuSetServices(const MenuSetServices* services) { g_menuSets = services; }
const MenuSetServices* MenuSets() { return g_menuSets; }
PLEXA_SERVICE_TABLE(MenuSetServices, g_menuSets);
void RegisterInPlaceServices(const InPlaceServices* services) { g_inPlace = services; }
PLEXA_SERVICE_TABLE(InPlaceServices, g_inPlace);
void RegisterWindowEventServices(const WindowEventServices* services) { g_events = services; }
PLEXA_SERVICE_TABLE(WindowEventServices, g_events);

// Most letters count from 1, so "PLEXAD" is kind 4 and "PLEXAP" kind 16. Q to S are further MDI
// frame classes, while T and U are second names for drawing views and stencils.
WORD WindowKindOfClassName(const char* name) {
    if (!name || std::strlen(name) != 6 || std::strncmp(name, "PLEXA", 5) != 0) return kWindowKindNone;
    const char letter = name[5];
    if (letter < 'A' || letter > 'U') return kWindowKindNone;
    if (letter == 'T') return kWindowKindDrawingView;
    if (letter == 'U') return kWindowKindStencil;
    if (letter >= 'Q') return kWindowKindMdiFrame;
    return static_cast<WORD>(letter - 'A' + 1);
}

WORD GetWindowKind(HWND window) {
    if (!window || window == kApplicationChain) return kWindowKindNone;
    DWORD process = 0;
    // A window of another process may carry the same class name, but its extra words would mean
    // nothing here.
    if (!GetWindowThreadProcessId(window, &process) || process != GetCurrentProcessId()) return kWindowKindNone;
    char name[8] = {};
    // The buffer has room for seven letters, so a longer name comes back as 7 and is refused
    // rather than cut to a match.
    if (GetClassNameA(window, name, sizeof name) != 6) return kWindowKindNone;
    return WindowKindOfClassName(name);
}

ErrorCode RegisterProgramWindowClasses() {
    HCURSOR arrow = LoadCursorA(0, IDC_ARROW);
    for (int i = 0; i < 21; ++i) {
        char name[7];
        ClassName(i, name);
        WNDCLASSA existing{};
        // A class that already exists is kept, so the function can run again without failing.
        if (GetClassInfoA(rsvd_appcb.ProgramInstance, name, &existing)) continue;
        WNDCLASSA wc{};
        wc.style = kClasses[i].style;
        wc.lpfnWndProc = &ProgramWindowProc;
        // Room for two 32-bit handles: the window's record at offset 0 and its object at offset 4.
        wc.cbWndExtra = 8;
        wc.hInstance = rsvd_appcb.ProgramInstance;
        wc.hIcon = kClasses[i].icon ? LoadIconA(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kClasses[i].icon)) : 0;
        wc.hCursor = arrow;
        wc.hbrBackground = BrushOf(kClasses[i].background);
        wc.lpszClassName = name;
        // The first refusal ends the loop; classes registered before it stay registered.
        if (!RegisterClassA(&wc)) return ReportError(kErrNoContext, nullptr, 100);
        g_registered = i + 1;
    }
    return 0;
}

void UnregisterProgramWindowClasses() {
    for (int i = 0; i < 21; ++i) {
        char name[7];
        ClassName(i, name);
        UnregisterClassA(name, rsvd_appcb.ProgramInstance);
    }
    g_registered = 0;
    if (g_buttonFaceBrush) DeleteObject(g_buttonFaceBrush);
    // Zeroed so that a later registration makes a new brush from the button colour of that time.
    g_buttonFaceBrush = 0;
}

LRESULT DefaultProgramWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Direct children of the MDI client need DefMDIChildProcA for activation, maximising and the
    // window list. A view inside a child frame has that frame as its parent and takes the ordinary
    // default.
    if (App().mdiClientWindow && GetParent(window) == App().mdiClientWindow)
        return DefMDIChildProcA(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT ProgramWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Nothing pending means that the window was created without PrepareWindowRecord, and it gets
    // default processing only.
    if (!g_pending.record) return DefaultProgramWindowProc(window, message, wParam, lParam);
    // The first message of the window created after PrepareWindowRecord.
    ProgramWindowRecord* record = g_pending.record;
    void* object = g_pending.object;
    // Emptied before the message is routed, because its handlers may create windows of their own
    // and these must not find this record.
    g_pending = {};
    SetWindowRecord(window, record);
    SetWindowObject(window, object);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RouteProc));
    // The first message goes through the chain as well, so handlers miss nothing of the creation.
    return RouteWindowMessage(window, message, wParam, lParam);
}

// Readies the record for the next window created. The caller's node, when given, becomes the head
// of the chain with the map's node behind it, so the caller's handlers see messages first. On
// failure only the record is freed and the caller's node is left to the caller.
ErrorCode PrepareWindowRecord(HandlerNode* after, void* object, WORD kind, const MessageMapEntry* map) {
    // There is one slot, so a binding that no window took is dropped here.
    DiscardPendingWindowBinding();
    auto* record = static_cast<ProgramWindowRecord*>(MemAllocCounted(sizeof(ProgramWindowRecord), nullptr));
    HandlerNode* node = record ? CreateHandlerNode(sizeof(HandlerNode), map) : nullptr;
    // One test serves both allocations, since no node is made without a record.
    if (!node) {
        if (record) MemFreeCounted(record);
        return ReportError(kErrOutOfMemory, nullptr, 101);
    }
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    if (after) {
        PushHandlerNodeAfter(after, node);
        record->chain = after;
    } else {
        record->chain = node;
    }
    record->kind = kind;
    g_pending = {record, object};
    return 0;
}

ProgramWindowRecord* PendingWindowRecord() { return g_pending.record; }

// Frees what the window would have owned. Once a window has taken the record the slot is empty and
// this does nothing, so it can follow any failed creation.
void DiscardPendingWindowBinding() {
    if (!g_pending.record) return;
    FreeHandlerChain(g_pending.record->chain);
    if (g_pending.record->object) g_pending.record->object->Release();
    MemFreeCounted(g_pending.record);
    g_pending = {};
}

// Takes the binding apart at WM_DESTROY. The order matters: the chain can be freed only while the
// record still leads to it, and the window's words must be zero before the record's memory goes.
void UnbindProgramWindow(MessageRecord* message) {
    const HWND window = message->target;
    ProgramWindowRecord* record = GetWindowRecord(window);
    if (!record) return;
    // Set back first, so that messages still to come, such as WM_NCDESTROY, no longer go through
    // the record.
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefaultProgramWindowProc));
    SendObjectMessage(window, kMsgDestroyChain, nullptr);
    if (record->object) record->object->Release();
    ReleaseHandle32(static_cast<DWORD>(GetWindowLongA(window, 0)));
    ReleaseHandle32(static_cast<DWORD>(GetWindowLongA(window, 4)));
    // From here on GetWindowRecord and ProgramWindowObject find nothing for this window instead of
    // freed memory.
    SetWindowLongA(window, 0, 0);
    SetWindowLongA(window, 4, 0);
    MemFreeCounted(record);
    // The message no longer names the window; a handler that needs the handle afterwards must copy
    // it beforehand.
    message->target = 0;
}

// Null can mean no window, a window of another thread or simply no object; RecordedWindowObject
// tells a missing record from a missing object.
void* ProgramWindowObject(HWND window) {
    if (!window || window == kApplicationChain || !IsWindow(window) || !IsOurThread(window)) return nullptr;
    return Handle32ToAddress(static_cast<DWORD>(GetWindowLongA(window, 4)));
}

bool RecordedWindowObject(HWND window, void** object) {
    *object = nullptr;
    if (window == kApplicationChain || !GetWindowRecord(window)) return false;
    *object = Handle32ToAddress(static_cast<DWORD>(GetWindowLongA(window, 4)));
    return true;
}

ProgramWindowRecord* GetWindowRecord(HWND window) {
    if (window == kApplicationChain) return &g_applicationRecord;
    // The extra words are read only after the window proves to be live, on the shell's thread and
    // of one of the shell's classes.
    if (!window || !IsWindow(window) || !IsOurThread(window) || GetWindowKind(window) == kWindowKindNone)
        return nullptr;
    return static_cast<ProgramWindowRecord*>(Handle32ToAddress(static_cast<DWORD>(GetWindowLongA(window, 0))));
}

void SetWindowRecord(HWND window, ProgramWindowRecord* record) {
    if (window == kApplicationChain) return;
    // Each word holds a 32-bit handle in place of an address, and the old handle must be released
    // before the word is overwritten.
    ReleaseHandle32(static_cast<DWORD>(GetWindowLongA(window, 0)));
    SetWindowLongA(window, 0, static_cast<LONG>(AddressToHandle32(record)));
}

void SetWindowObject(HWND window, void* object) {
    // The application chain has no window words, so its object is kept through
    // SetApplicationObject.
    if (window == kApplicationChain) {
        SetApplicationObject(object);
        return;
    }
    ReleaseHandle32(static_cast<DWORD>(GetWindowLongA(window, 4)));
    SetWindowLongA(window, 4, static_cast<LONG>(AddressToHandle32(object)));
}

// Creates a child or popup of a class that uses the generic map. The window takes node over on
// success, and both failures free it, so the caller must not touch node after a return of 0.
HWND CreateProgramChildWindow(HWND parent, int x, int y, int width, int height, HandlerNode* node, void* object,
                              DWORD style, DWORD exStyle, WORD kind, const char* className) {
    if (PrepareWindowRecord(node, object, kind, kGenericChildMap) != 0) {
        // The caller's node is the window's as on a refused window.
        if (node) FreeHandlerChain(node);
        return 0;
    }
    HWND window = CreateWindowExA(exStyle, className, nullptr, style, x, y, width, height, parent, 0,
                                  rsvd_appcb.ProgramInstance, nullptr);
    if (!window) DiscardPendingWindowBinding();
    return window;
}

// A strip over the full width at the top or bottom of the frame's client area. Without Windows 95
// the bar has a border, and one more pixel at each side pushes its side lines out of sight: in a
// 640 by 480 client a bottom bar 30 high goes from -1 to 641 and from 450 to 480.
RECT ControlBarPlace(HWND frame, bool top, int height) {
    RECT r{};
    GetClientRect(frame, &r);
    if (!IsWindows95()) r = RECT{r.left - 1, r.top, r.right + 1, r.bottom};
    if (top) r.bottom = r.top + height;
    else r.top = r.bottom - height;
    return r;
}

namespace {
// Panes are made without WS_VISIBLE and with no size; whoever creates one has to place and show
// it.
constexpr DWORD kPaneStyle = WS_CHILD | WS_CLIPSIBLINGS;

HWND CreateControlBarWindow(HandlerNode* node, void* object, int height, WORD kind) {
    const HWND frame = App().frameWindow;
    ProgramWindowRecord* frameRecord = FrameProgramRecord();
    if (!frame || !frameRecord || PrepareWindowRecord(node, object, kind, kControlBarMap) != 0) return 0;
    const RECT r = ControlBarPlace(frame, kind == kWindowKindTopBar, height);
    HWND bar = CreateWindowExA(0, kind == kWindowKindTopBar ? "PLEXAB" : "PLEXAC", nullptr,
                               WS_CHILD | (IsWindows95() ? 0 : kStyleBorder), r.left, r.top, r.right - r.left, height,
                               frame, 0, rsvd_appcb.ProgramInstance, nullptr);
    if (!bar) {
        DiscardPendingWindowBinding();
        return 0;
    }
    (kind == kWindowKindTopBar ? frameRecord->frame.topBar : frameRecord->frame.bottomBar) = bar;
    // Must follow the entry in the frame's record, through which the frame knows its bars.
    LayoutFrame(frame);
    return bar;
}
}  // namespace

HWND CreateTopControlBarWindow(HandlerNode* node, void* object, int height) {
    return CreateControlBarWindow(node, object, height, kWindowKindTopBar);
}
HWND CreateBottomControlBarWindow(HandlerNode* node, void* object, int height) {
    return CreateControlBarWindow(node, object, height, kWindowKindBottomBar);
}

void ResizeControlBarWindow(HWND bar, int height) {
    const HWND frame = App().frameWindow;
    if (!bar || !frame) return;
    const bool child = GetParent(bar) == frame;
    RECT r{};
    if (child) {
        ProgramWindowRecord* f = FrameProgramRecord();
        // Any bar that is not the recorded bottom bar is placed as the top one, also when there is
        // no frame record.
        r = ControlBarPlace(frame, !f || f->frame.bottomBar != bar, height);
    } else {
        GetWindowRect(bar, &r);
    }
    ShowWindow(bar, SW_HIDE);
    MoveWindow(bar, r.left, r.top, r.right - r.left, height, TRUE);
    ShowWindow(bar, SW_SHOW);
    // Laid out with the bar shown again: a hidden bar takes no room.
    if (child) LayoutFrame(frame);
    ProgramWindowRecord* f = FrameProgramRecord();
    // During an in-place session the top bar takes up border space agreed with the container, so a
    // new height has to be agreed again.
    if (App().inPlaceSession && f && f->frame.topBar == bar && g_inPlace && g_inPlace->RenegotiateBorderSpace)
        g_inPlace->RenegotiateBorderSpace();
}
HWND CreateDrawingPaneWindowH(HWND parent, HandlerNode* node, void* object) {
    return CreateProgramChildWindow(parent, 0, 0, 0, 0, node, object, kPaneStyle, 0, kWindowKindPaneH, "PLEXAH");
}
HWND CreateDrawingPaneWindowI(HWND parent, HandlerNode* node, void* object) {
    return CreateProgramChildWindow(parent, 0, 0, 0, 0, node, object, kPaneStyle, 0, kWindowKindPaneI, "PLEXAI");
}
HWND CreateDrawingPaneWindowJ(HWND parent, HandlerNode* node, void* object) {
    return CreateProgramChildWindow(parent, 0, 0, 0, 0, node, object, kPaneStyle, 0, kWindowKindPaneJ, "PLEXAJ");
}
HWND CreateTextEditWindow(HWND parent, HandlerNode* node, void* object) {
    return CreateProgramChildWindow(parent, 0, 0, 0, 0, node, object, kPaneStyle, 0, kWindowKindTextEdit, "PLEXAK");
}
HWND CreatePopupTipWindow(HWND owner, int x, int y, int width, int height, HandlerNode* node, void* object,
                          DWORD style) {
    // As a popup it takes screen coordinates, and owner is its owner rather than its parent.
    return CreateProgramChildWindow(owner, x, y, width, height, node, object, WS_POPUP | style, kExStyleTopmost,
                                    kWindowKindTip, "PLEXAL");
}
HWND CreateHatchedBorderWindow(HWND parent, int x, int y, int width, int height, HandlerNode* node, void* object) {
    return CreateProgramChildWindow(parent, x, y, width, height, node, object,
                                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                                    kWindowKindHatchedBorder, "PLEXAM");
}
HWND CreateFloatingFrameWindow(HWND owner, int x, int y, int width, int height, HandlerNode* node, void* object) {
    // An owned popup: it stays above its owner and is destroyed with it.
    return CreateProgramChildWindow(owner, x, y, width, height, node, object,
                                    WS_POPUP | WS_CLIPCHILDREN | kStyleBorder | kStyleThickFrame, 0,
                                    kWindowKindFloatingFrame, "PLEXAN");
}
HWND CreatePaletteWindow(HWND parent, HandlerNode* node, void* object) {
    return CreateProgramChildWindow(parent, 0, 0, 0, 0, node, object, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                    0, kWindowKindStencilColumn, "PLEXAO");
}

// Makes a view under the frame window and, unless it is placed elsewhere, wraps it in an MDI child
// frame. The steps are: bind the record, create the view, count it, create the frame, move the
// view in, size it and activate it. Each failure after the count destroys the view through its
// normal path.
ErrorCode CreateViewWindowOfClass(HandlerNode* node, void* object, WORD kind, bool placedElsewhere, WORD menuSet,
                                  const char* className, DWORD style, HWND* out) {
    *out = 0;
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->ShowWaitCursor) ui->ShowWaitCursor();
    (void)kWaitCursor;
    if (ErrorCode e = PrepareWindowRecord(node, object, kind, kViewMap)) return e;
    g_pending.record->menuSet = menuSet;
    DWORD exStyle = 0;
    // Windows 95 views get the sunken edge, except a drawing placed elsewhere while there is no
    // document object.
    if (IsWindows95() && !(kind == kWindowKindDrawingView && placedElsewhere && !App().documentObject))
        exStyle = kExStyleClientEdge;
    // Every view starts under the frame, over the MDI client; one for the
    // MDI client then moves into an MDI child frame of its own, one placed
    // elsewhere is moved by its creator.
    const HWND parent = App().frameWindow;
    RECT r{};
    if (App().mdiClientWindow) GetWindowRect(App().mdiClientWindow, &r);
    // GetWindowRect answers in screen coordinates, while a child is placed in its parent's client
    // area.
    MapWindowPoints(0, parent, reinterpret_cast<POINT*>(&r), 2);  // in the frame's client area
    HWND view = CreateWindowExA(exStyle, className, nullptr, style | WS_CLIPCHILDREN, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent, 0, rsvd_appcb.ProgramInstance, nullptr);
    if (!view) {
        DiscardPendingWindowBinding();
        return ReportError(kErrViewNotCreated, nullptr, 102);
    }
    // Counted before the MDI frame is tried, because OnViewDestroy counts down and the failure
    // path below goes through it.
    ++App().openViews;
    if (!placedElsewhere) {
        const HWND frame = CreateMdiChildWindowObject(view, menuSet, 0);
        if (!frame) {
            DestroyProgramWindow(view, false);
            return ReportError(kErrOutOfMemory, nullptr, 103);
        }
        SetParent(view, frame);
        ShowWindow(view, SW_SHOW);
        // Sent by hand because the frame got its size before the view was inside it and before the
        // frame's object was listening. It fits the view and creates the border manager.
        RouteWindowMessage(frame, WM_SIZE, 0, 0);
        // The MDI client activated the new frame before its view was in it.
        if (static_cast<HWND>(SendMessageA(App().mdiClientWindow, WM_MDIGETACTIVE, 0, 0)) == frame)
            SetActiveView(frame, true);
    }
    *out = view;
    return 0;
}

ErrorCode CreateMdiChildOfKind(HandlerNode* node, void* object, WORD viewType, bool placedElsewhere, HWND* out) {
    *out = 0;
    const DWORD base = WS_CHILD | WS_CLIPSIBLINGS;
    switch (viewType) {
        case 1: {
            // A drawing placed elsewhere has no scroll bars of its own unless it belongs to a
            // document object.
            const bool bars = !placedElsewhere || App().documentObject;
            return CreateViewWindowOfClass(node, object, kWindowKindDrawingView, placedElsewhere, kMenuSetDrawing,
                                           "PLEXAG", base | (bars ? WS_HSCROLL | WS_VSCROLL : 0), out);
        }
        case 2:
            // A stencil has one class for the MDI client and one for other places;
            // WindowKindOfClassName gives the stencil kind for both.
            return CreateViewWindowOfClass(node, object, kWindowKindStencil, placedElsewhere, kMenuSetStencil,
                                           placedElsewhere ? "PLEXAU" : "PLEXAD", base | WS_VSCROLL, out);
        case 3:
            return CreateViewWindowOfClass(node, object, kWindowKindFormgrid, placedElsewhere, kMenuSetFormgrid,
                                           "PLEXAE", base, out);
        case 4:
            return CreateViewWindowOfClass(node, object, kWindowKindIconEditor, placedElsewhere, kMenuSetIconEditor,
                                           "PLEXAF", base, out);
        default: return ReportError(kErrNoContext, nullptr, 104);
    }
}

HWND CreateMdiFrameWindow(HWND view, WORD menuSet, DWORD extraStyle) {
    return CreateMdiFrameOfView(view, menuSet, extraStyle);
}

// Relies on the view kinds standing in one run, from the stencil's 4 for "PLEXAD" to the drawing's
// 7 for "PLEXAG".
bool IsViewKind(WORD kind) { return kind >= kWindowKindStencil && kind <= kWindowKindDrawingView; }

HWND GetViewOfWindow(HWND window) {
    const WORD kind = GetWindowKind(window);
    if (IsViewKind(kind)) return window;
    if (kind == kWindowKindMdiFrame) return HeldView(window);
    return 0;
}

// The window that stands for a view at the outer level: a direct child of the MDI client is its
// own answer, a view in a child frame gives that frame, and a detached view gives itself. So a
// result need not be an MDI child, and callers that depend on that check its parent.
HWND GetMdiFrameOfView(HWND window) {
    const HWND mdi = App().mdiClientWindow;
    if (!window) return 0;
    const WORD kind = GetWindowKind(window);
    const HWND parent = GetParent(window);
    if (mdi && parent == mdi) return IsViewKind(kind) || kind == kWindowKindMdiFrame ? window : 0;
    if (!IsViewKind(kind)) return 0;
    if (mdi && parent && GetParent(parent) == mdi) return parent;
    return window;
}

bool IsMdiDocumentWindow(HWND window) {
    const HWND mdi = App().mdiClientWindow;
    if (!mdi || !IsViewKind(GetWindowKind(window))) return false;
    const HWND parent = GetParent(window);
    return parent == mdi || (parent && GetParent(parent) == mdi);
}
// A view outside the MDI client: docked, floating or in another program's
// window (a view in an MDI child frame has that frame as its parent).
bool IsDetachedViewWindow(HWND window) {
    return IsViewKind(GetWindowKind(window)) && !IsMdiDocumentWindow(window);
}
bool IsMdiFrameWindow(HWND window) {
    return GetWindowKind(window) == kWindowKindMdiFrame && GetParent(window) == App().mdiClientWindow;
}
bool IsInDockedStencilColumn(HWND window) { return GetWindowKind(GetParent(window)) == kWindowKindStencilColumn; }
bool SameThreadWindows(HWND a, HWND b) {
    const DWORD ta = GetWindowThreadProcessId(a, nullptr);
    // Two dead handles both give thread 0, which must not count as the same thread.
    return ta && ta == GetWindowThreadProcessId(b, nullptr);
}

HWND PreviousMdiChild(HWND child) {
    if (!child || !IsWindow(child)) return 0;
    // Owned windows are skipped: these are the title windows of minimised children, not children
    // themselves.
    for (HWND c = GetWindow(child, GW_HWNDPREV); c; c = GetWindow(c, GW_HWNDPREV))
        if (!GetWindow(c, GW_OWNER)) return c;
    return 0;
}
HWND LastMdiChild() {
    HWND last = 0;
    for (HWND c = FirstMdiChild(); c; c = NextMdiChild(c)) last = c;
    return last;
}

HWND ActiveView() { return App().activeView; }
int OpenViewCount() { return App().openViews; }

// Makes a view the active one, or clears the active view, and tells the application chain. It
// takes a view or its frame. Deactivating leaves the menus alone, since the next activation
// switches them, or the destruction of the last view does.
void SetActiveView(HWND window, bool activating) {
    const HWND view = GetViewOfWindow(window);
    const HWND frame = GetMdiFrameOfView(window);
    if (!window || !view || !frame) return;
    ApplicationState& a = App();
    const HWND before = a.activeView;
    if (activating) {
        // The menu set is read from the frame's record; for a detached view the frame is the view
        // itself.
        ProgramWindowRecord* record = GetWindowRecord(frame);
        a.activeViewRecord = record;
        a.activeView = view;
        a.activeViewObject = GetWindowObject(view);
        // The active view is already recorded here, so code that runs while the menu is built sees
        // the new one.
        SwitchMenuAndAccelerators(record ? record->menuSet : kMenuSetFrameOwn, true, view);
    } else {
        a.activeViewRecord = nullptr;
        a.activeView = 0;
        a.activeViewObject = nullptr;
    }
#pragma pack(push, 1)
    struct {
        DWORD view;
        WORD state;
    } change{view, static_cast<WORD>(activating ? 1 : 0)};
#pragma pack(pop)
    static_assert(sizeof change == 6);
    SendObjectMessage(kApplicationChain, kMsgActiveViewChanged, &change);
    // The event comes after the notice, and only for a real change: activating the view that is
    // active already sends the notice alone.
    if (a.activeView && a.activeView != before) FireProgramWindowEvent(view, kWindowEventActivated);
}

ErrorCode ActivateViewWindow(HWND window) {
    const HWND view = GetViewOfWindow(window);
    if (!view) return ReportError(kErrNotAView, nullptr, 105);
    if (GetWindowKind(view) == kWindowKindStencil && App().inPlace) {
        // Brought to the top of its parent without activation.
        if (HWND parent = GetParent(view)) ShowWindow(parent, SW_SHOW);
        return 0;
    }
    // A detached view is not a child of the MDI client; nothing is activated for it, and the
    // result is still 0.
    if (HWND frame = GetMdiFrameOfView(view); frame && GetParent(frame) == App().mdiClientWindow)
        MdiActivateChild(frame);
    return 0;
}

void RestoreMdiFrameOfWindow(HWND window) {
    // In place the MDI children stay as they are.
    if (App().inPlace || !window) return;
    const HWND mdi = App().mdiClientWindow;
    HWND frame = 0;
    if (GetParent(window) == mdi)
        frame = window;
    else if (IsViewKind(GetWindowKind(window)) && GetParent(window) && GetParent(GetParent(window)) == mdi)
        frame = GetParent(window);
    if (frame) MdiRestoreChild(frame);
}

ErrorCode DestroyProgramWindow(HWND window, bool post) {
    if (!window || !IsWindow(window)) return 0;
    const WORD kind = GetWindowKind(window);
    if (IsViewKind(kind) && IsMdiDocumentWindow(window)) {
        ApplicationState& a = App();
        // A frame shown without a menu gets its own one back before the MDI client handles the
        // closing.
        if (a.menuless && a.frameWindow && !GetMenu(a.frameWindow)) SetMenu(a.frameWindow, a.frameMenu);
        a.closing = true;
        const HWND frame = GetMdiFrameOfView(window);
        // The last child, when maximised, is minimised and hidden first, so that it is no longer
        // maximised when it is destroyed.
        if (IsWindows95() && IsZoomed(frame) && CountMdiChildren() == 1) {
            ShowWindow(frame, SW_MINIMIZE);
            ShowWindow(frame, SW_HIDE);
        }
        MdiDestroyChild(frame, post);
        a.closing = false;
        return 0;
    }
    const HWND parent = GetParent(window);
    if (kind == kWindowKindStencil && GetWindowKind(parent) == kWindowKindFloatingFrame) {
        // The floating frame exists for the stencil and takes it along as its child.
        DestroyWindow(parent);
    } else if (kind == kWindowKindStencil && GetWindowKind(parent) == kWindowKindStencilColumn) {
        // A docked stencil is closed by its column, which gets the close command straight through
        // its handler chain.
        RouteWindowMessage(parent, WM_SYSCOMMAND, 0xF060 /* SC_CLOSE */, 0);
    } else {
        DestroyWindow(window);
    }
    return 0;
}

namespace {

// One item to take out of a menu set when its command is not available: the sub-menu by position
// and the command's id. With separator set, a neighbouring separator line goes too.
struct RemovalEntry {
    WORD set;
    int subMenu;
    bool separator;
    WORD command;
};
constexpr RemovalEntry kRemovals[] = {
    {2, 0, true, 1292}, {2, 0, false, 1245}, {2, 3, false, 1521}, {2, 5, false, 1354}, {3, 0, false, 1245},
    {6, 2, false, 1521}, {6, 4, false, 1354}, {18, 2, false, 1521}, {18, 4, false, 1354},
};

}  // namespace

// Strips a freshly built menu before it is shown. A sub-menu that does not exist is passed over.
void RemoveUnavailableMenuItems(HMENU menu, WORD menuSet) {
    if (!menu) return;
    for (const RemovalEntry& e : kRemovals) {
        if (e.set != menuSet || IsCommandAvailable(e.command)) continue;
        const HMENU sub = GetSubMenu(menu, e.subMenu);
        if (!sub) continue;
        if (e.separator) {
            const int count = GetMenuItemCount(sub);
            for (int i = 0; i < count; ++i) {
                if (GetMenuItemID(sub, i) != e.command) continue;
                // The line above is preferred, the one below is taken only when there is none
                // above. From A, line, X, line, B this leaves A, line, B once X itself is gone.
                if (i > 0 && (GetMenuState(sub, i - 1, MF_BYPOSITION) & MF_SEPARATOR))
                    DeleteMenu(sub, i - 1, MF_BYPOSITION);
                else if (i + 1 < count && (GetMenuState(sub, i + 1, MF_BYPOSITION) & MF_SEPARATOR))
                    DeleteMenu(sub, i + 1, MF_BYPOSITION);
                // The positions and the count are stale after a deletion, so the search must end
                // here.
                break;
            }
        }
        // Deleted by id, because removing the line above has moved the item's position.
        DeleteMenu(sub, e.command, MF_BYCOMMAND);
    }
}

// Puts the menu and accelerators of a menu set into the frame and records them in App(). Returns 0
// when done or when nothing had to change, and -1 when the menu could not be built, in which case
// the old menu and state stay.
int SwitchMenuAndAccelerators(WORD menuSet, bool redraw, HWND view) {
    ApplicationState& a = App();
    // In place one set serves whatever view is active.
    if (a.inPlace) menuSet = kMenuSetFrame;
    const MenuSetServices* m = g_menuSets;
    if (menuSet == a.menuSet && a.menuSetInPlace == a.inPlace) {
        const LONG mv = m && m->MenuVersion ? m->MenuVersion(menuSet) : 0;
        const LONG av = m && m->AccelVersion ? m->AccelVersion(menuSet) : 0;
        // The same set in the same mode is built again only when its menu or its accelerators have
        // a new version.
        if (mv == a.menuVersion && av == a.accelVersion) return 0;
    }
    if (menuSet == kMenuSetKeep) return 0;
    HMENU menu = 0;
    HACCEL accel = 0;
    int windowMenu = -1;
    LONG menuVersion = 0, accelVersion = 0;
    // The frame's own menu and accelerators are kept for good, so they are taken as they are and
    // must not be destroyed below.
    if (menuSet == kMenuSetFrameOwn) {
        menu = a.frameMenu;
        accel = a.frameAccelerators;
    } else {
        if (!m || !m->BuildMenuFromUIObject) return -1;
        menu = m->BuildMenuFromUIObject(menuSet, view, &windowMenu, &menuVersion);
        if (!menu) return -1;
        if (m->BuildAccelTableFromUIObject) accel = m->BuildAccelTableFromUIObject(menuSet, view, &accelVersion);
    }
    RemoveUnavailableMenuItems(menu, menuSet);
    const HMENU oldMenu = a.frameWindow ? GetMenu(a.frameWindow) : 0;
    const HACCEL oldAccel = a.accelerators;
    // The old menu's entries are released while the menu still exists.
    if (oldMenu && m && m->ReleaseMenuEntries) m->ReleaseMenuEntries(oldMenu);
    // A set without an accelerator table leaves the previous one in force.
    if (accel) a.accelerators = accel;
    SetFrameMenuBar(menu, windowMenu);
    // Only after the new menu is in the frame, since the old one was in use until then. The
    // frame's own menu is spared, as is a builder's result that is the same menu.
    if (oldMenu && oldMenu != a.frameMenu && oldMenu != menu) DestroyMenu(oldMenu);
    a.menuSet = menuSet;
    if (menuVersion > 0) a.menuVersion = menuVersion;
    a.menuSetInPlace = a.inPlace;
    // The old table is destroyed only when a different one replaced it, it is not the frame's own
    // and nobody asked to keep it; that request holds for one switch.
    if (oldAccel && oldAccel != a.frameAccelerators && !a.keepAccelerators && accel && oldAccel != accel)
        DestroyAcceleratorTable(oldAccel);
    a.keepAccelerators = false;
    if (accelVersion > 0) a.accelVersion = accelVersion;
    if (redraw) DrawFrameMenuBar();
    return 0;
}

int SetWindowMenuSet(HWND view, WORD menuSet) {
    // For the active view the switch comes first, so a failure leaves the recorded set unchanged.
    // Any other view only has its set recorded, and SetActiveView applies it later.
    if (view && view == App().activeView && SwitchMenuAndAccelerators(menuSet, true, view) != 0) return -1;
    if (ProgramWindowRecord* r = GetWindowRecord(GetMdiFrameOfView(view))) r->menuSet = menuSet;
    return 0;
}

COLORREF ButtonFaceFor(COLORREF system, int bitsPerPixel, bool rgbInterface) {
    if (bitsPerPixel <= 4 || (bitsPerPixel <= 8 && rgbInterface)) return system;
    // Goes half the way to white, rounding down: 192 gives 192 + 63 / 2 = 223, so 0xC0C0C0 becomes
    // 0xDFDFDF. Screens of few colours keep the system colour.
    auto half = [](BYTE c) { return static_cast<BYTE>(c + (255 - c) / 2); };
    const BYTE r = half(system & 0xFF), g = half((system >> 8) & 0xFF), b = half((system >> 16) & 0xFF);
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

namespace {

// The bit picks the settings for the mode, 2 for in place and 1 otherwise. They count only on a
// screen with a palette.
void RecomputeInPlaceColours(int bit) {
    ApplicationState& a = App();
    const bool palette = rsvd_appcb.ScreenHasPalette != 0;
    a.useRgbInterface = palette && (rsvd_appcb.UseRGBForUIColors & bit);
    a.useRgbDocument = palette && (rsvd_appcb.UseRGBForDocumentColors & bit);
    a.buttonFace = ButtonFaceFor(GetSysColor(COLOR_BTNFACE), rsvd_appcb.ScreenColourDepth, a.useRgbInterface);
    // The bars are told after buttonFace has its new value, so that they repaint with it.
    if (rsvd_appcb.StatusBarWindow) SendMessageA(rsvd_appcb.StatusBarWindow, kMsgSysColorChange, 0, 0);
    if (ProgramWindowRecord* f = FrameProgramRecord(); f && f->frame.topBar)
        SendMessageA(f->frame.topBar, kMsgSysColorChange, 0, 0);
}

}  // namespace

bool IsInPlaceMode() { return App().inPlace; }

// Switches the shell to a detached view that is edited in place. It refuses a view of the MDI
// client, a window that is no view and a second entry, and returns -1 for these.
int EnterInPlaceMode(HWND view) {
    if (!IsViewKind(GetWindowKind(view)) || IsMdiDocumentWindow(view) || App().inPlace) return -1;
    ApplicationState& a = App();
    if (a.activeView) {
        const HWND frame = GetMdiFrameOfView(a.activeView);
        if (frame && IsZoomed(frame)) ShowWindow(frame, SW_SHOWNORMAL);
        // The old view is deactivated while the mode is still off.
        SetActiveView(a.activeView, false);
    }
    // Must be set before the new view is activated, because SwitchMenuAndAccelerators picks the
    // in-place menu set by it.
    a.inPlace = true;
    a.applicationActive = true;
    if (g_inPlace && g_inPlace->SetPaletteBackground) g_inPlace->SetPaletteBackground(true);
    RecomputeInPlaceColours(2);
    SetActiveView(view, true);
    return 0;
}

int LeaveInPlaceMode(HWND view) {
    ApplicationState& a = App();
    if (!IsViewKind(GetWindowKind(view)) || IsMdiDocumentWindow(view) || view != a.activeView || !a.inPlace)
        return -1;
    SetActiveView(view, false);
    // Off before the first MDI child is activated, so that this child gets its own menu set back.
    // Only the active in-place view can leave the mode.
    a.inPlace = false;
    if (g_inPlace && g_inPlace->SetPaletteBackground) g_inPlace->SetPaletteBackground(false);
    RecomputeInPlaceColours(1);
    if (HWND first = FirstMdiChild()) SetActiveView(first, true);
    return 0;
}

LRESULT OnViewMouseActivate(HWND window, LPARAM lParam) {
    // The low word is the hit test code; it is signed, as some codes are negative.
    const LRESULT hit = static_cast<SHORT>(lParam & 0xFFFF);
    const ShellUiServices* ui = ShellUi();
    if (GetWindowKind(window) == kWindowKindStencil) {
        if (ui && ui->IsModalDialogRunning && ui->IsModalDialogRunning()) {
            // During a modal dialog a click on a stencil is swallowed with a beep.
            Beep();
            return kMaNoActivateAndEat;
        }
        if (hit == kHitClientArea || hit == kHitHScroll || hit == kHitVScroll || hit == kHitMinButton)
            return kMaNoActivate;
    }
    // A click that brings the application to the front only activates it and does nothing in the
    // view.
    if (!App().applicationActive) return kMaActivateAndEat;
    // The window may be a pane inside a view, and then its parent is the view.
    HWND view = IsViewKind(GetWindowKind(window)) ? window : GetParent(window);
    if (!IsViewKind(GetWindowKind(view))) return 0;
    const HWND frame = GetMdiFrameOfView(view);
    // 0 leaves the decision to default processing: the view is active already, iconic or outside
    // the MDI client.
    if (view == App().activeView || (frame && IsIconic(frame)) || !IsMdiDocumentWindow(view)) return 0;
    // Reached for a window inside a stencil view; the stencil window itself was dealt with above.
    if (GetWindowKind(view) == kWindowKindStencil &&
        (hit == kHitClientArea || hit == kHitHScroll || hit == kHitVScroll))
        return kMaNoActivate;
    ActivateViewWindow(view);
    // The view has just been activated, so no further activation is asked for. A click on the
    // border goes on so that a drag can size the window; other clicks are eaten.
    return hit >= kHitFirstBorder && hit <= kHitLastBorder ? kMaNoActivate : kMaNoActivateAndEat;
}

// Numbers follow the kinds, that is the class letters. An MDI frame answers for the view it holds,
// and since a view is no frame the call goes only one level deeper.
DWORD GetWindowHelpContext(HWND window) {
    switch (GetWindowKind(window)) {
        case 1: return 1304;
        case 2: return 1295;
        case 3: return 1294;
        case 4: return 1097;
        case 5: return 1306;
        case 6: return 1305;
        case 7: return 1298;
        case 8:
        case 9:
        case 10: return 1297;
        case 11: return 1307;
        case 16: {
            const HWND view = HeldView(window);
            return view ? GetWindowHelpContext(view) : 0;
        }
        default: return 0;
    }
}

bool AnswerHelpHitTest(HWND window, HelpHitTestRecord* record) {
    if (!record) return false;
    // Packs x into the low and y into the high word, as the hit test expects; 300 and 200 give
    // 0x00C8012C. The mask keeps a negative x from spilling into y.
    const LPARAM point = static_cast<LPARAM>((record->x & 0xFFFF) | ((record->y & 0xFFFF) << 16));
    const LRESULT hit = SendMessageA(window, kMsgNcHitTest, 0, point);
    DWORD context = 0;
    if (hit == kHitHScroll || hit == kHitVScroll) {
        context = kHelpContextScrollBar;
    } else {
        context = GetWindowHelpContext(window);
        // The main frame has help for its caption only.
        if (GetWindowKind(window) == kWindowKindFrame && hit != kHitCaption) context = 0;
    }
    // Without a context the record is left untouched, and false lets others answer.
    if (!context) return false;
    record->answer = kHelpAnswerContext;
    record->helpContext = context;
    return true;
}

ProgramWindowRecord* FrameProgramRecord() {
    const HWND frame = App().frameWindow;
    // Only a window of the frame's kind has meaningful frame fields in its record, so anything
    // else gives null.
    return frame && GetWindowKind(frame) == kWindowKindFrame ? GetWindowRecord(frame) : nullptr;
}

void InstallProgramWindowServices(DocumentRecord* (*documentOfWindowObject)(void* windowObject)) {
    g_windowRecords.DocumentOfWindowObject = documentOfWindowObject;
    RegisterWindowRecordServices(&g_windowRecords);
}

// Drops a binding that no window took and clears the application's record. Records of live windows
// are not touched; they go with UnbindProgramWindow.
void ResetProgramWindows() {
    DiscardPendingWindowBinding();
    g_applicationRecord = {};
}
