/*
 * Places the document windows inside the MDI client, by tiling, cascading or a first place for a
 * new one, and carries out the exit command. Stencil windows go into a column at the left and all
 * others into the area beside it. An arrange command first has PrepareArrange measure the areas
 * and count the children; TileWindows or CascadeWindows then settles the numbers, and
 * PlaceChildren asks for one rectangle per window. The tiled flag they leave in the application
 * state tells LayoutFrame of the frame whether to tile again after a change of size.
 */
#include "shell/windows/mdi_arrange.h"

#include <algorithm>
#include <cstdlib>

#include "core/base/app_control_block.h"
#include "platform/user/windows/coordinates.h"
#include "core/base/service_tables.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/menus/mdi.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "core/base/errors.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/program_windows.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"
#include "shell/windows/system_metrics.h"

namespace {

// Null until registered; InitialMdiChildRect then leaves the place of windows other than stencils
// to the system.
const ArrangeViewServices* g_views = nullptr;
constexpr DWORD kExStyleClientEdge = 0x00000200;

// The product is formed in 64 bits so that it cannot overflow. The quotient is cut off, not
// rounded as in the Win32 MulDiv, and a divisor of 0 gives 0.
int MulDivInt(int a, int b, int c) { return c ? static_cast<int>(static_cast<long long>(a) * b / c) : 0; }

// Slice j of q over [a, b]; neighbours share their border pixel.
void Slice(int a, int b, int j, int q, LONG* from, LONG* to) {
    *from = MulDivInt(b - a + q - 1, j, q) - j + a;
    *to = MulDivInt(b - a + q - 1, j + 1, q) - j + a;
}

bool IsStencilChild(HWND child) { return MdiChildViewKind(child) == kWindowKindStencil; }

template <typename Place>
void PlaceChildren(const ArrangeInfo& info, Place place) {
    // Stencils and others are numbered separately, from the topmost window down. Icons are skipped
    // here as in the counts of PrepareArrange, so each number stays below its count.
    int stencil = 0, other = 0;
    for (HWND child = FirstMdiChild(); child; child = NextMdiChild(child)) {
        if (IsIconic(child)) continue;
        const RECT r = IsStencilChild(child) ? place(true, stencil++) : place(false, other++);
        MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    (void)info;
}

void Beep() {
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->Beep) ui->Beep();
}

bool DescribedArrange(ActionContext* context, void* parameter) {
    if (context->phase != kPhaseDescribe) return false;
    *static_cast<CommandProperties*>(parameter) = CommandProperties{kLevelNone, kParamNone, {}, kPropNoUndo};
    return true;
}

WORD ArrangeCommand(ActionContext* context, void* parameter, bool tile) {
    if (DescribedArrange(context, parameter)) return 0;
    const bool inPlace = App().inPlaceSession != nullptr;
    if (context->phase == kPhaseEnable) {
        if (parameter) static_cast<PhaseStateRecord*>(parameter)->state = inPlace ? 0 : kStateEnabled;
        // Other callers asking for the state get it without a sound.
        if (inPlace && context->source == kSourceMenu) Beep();
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    // Tested again because the command can be run without the enable phase having been asked.
    if (inPlace) {
        Beep();
        return 0;
    }
    ArrangeInfo info;
    // The high bit says that Ctrl is down. Held, it makes the tiling's groups upright columns;
    // otherwise they are strips across the area.
    info.columnsVertical = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // PrepareArrange adds to the counts it finds, so every arrangement starts with an ArrangeInfo
    // of its own.
    PrepareArrange(&info);
    if (tile)
        TileWindows(&info);
    else
        CascadeWindows(&info);
    return 0;
}

WORD TileCommand(ActionContext* context, void* parameter) { return ArrangeCommand(context, parameter, true); }

constexpr UINT kMsgSetRedraw = 0x000B;  // WM_SETREDRAW
constexpr WORD kCmdCloseAllFiles = 1284;
constexpr WORD kErrCancelled = 13;

void SetFrameRedraw(bool on) {
    const HWND frame = App().frameWindow;
    if (!frame) return;
    SendMessageA(frame, kMsgSetRedraw, on ? TRUE : FALSE, 0);
    // Switching redraw on again paints nothing by itself; what changed meanwhile has to be painted
    // here.
    if (on) RepaintTree(frame);
}

// Exit: every document is closed through Close All Files in the same
// action; only when that succeeds do the windows go and the loop end. A
// cancel or a failure keeps the program running (menu-less mode too).
WORD ExitCommand(ActionContext* context, void* parameter) {
    if (context->phase != kPhaseDo) {
        // Outside the do phase Exit answers as Close All Files does, since that command decides
        // whether it can go ahead.
        if (IsCommandRegistered(kCmdCloseAllFiles)) return CallCommandHandler(context, kCmdCloseAllFiles, 0, parameter);
        if (context->phase == kPhaseDescribe)
            *static_cast<CommandProperties*>(parameter) = CommandProperties{kLevelNone, kParamNone, {}, kPropNoUndo};
        return 0;
    }
    // Read once, so that switching redraw off and on stays paired whatever the closing changes.
    const bool menuless = App().menuless;
    if (menuless) SetFrameRedraw(false);
    WORD err = 0;
    if (ActiveView()) {
        err = IsCommandRegistered(kCmdCloseAllFiles) ? CallCommandHandler(context, kCmdCloseAllFiles, kPhaseDo, parameter)
                                                     : ReportError(kErrUnknownCommand, nullptr, 410);
    }
    // Comes before the error return: a cancelled exit must not leave the frame without redraw.
    if (menuless) SetFrameRedraw(true);
    // A cancel is the user's own choice and is returned without a report.
    if (err) return err == kErrCancelled ? err : ReportError(err, nullptr, 411);
    DestroyAllWindowsAndQuit();
    return 0;
}

WORD ArrangeIconsCommand(ActionContext* context, void* parameter) {
    if (DescribedArrange(context, parameter)) return 0;
    if (context->phase == kPhaseDo && App().mdiClientWindow)
        SendMessageA(App().mdiClientWindow, WM_MDIICONARRANGE, 0, 0);
    return 0;
}

WORD WindowListCommand(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDescribe) {
        *static_cast<CommandProperties*>(parameter) = CommandProperties{kLevelNone, kParamNone, {}, kPropNoUndo};
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    // The MDI client activates the listed window.
    const HWND frame = App().frameWindow, mdi = App().mdiClientWindow;
    // Passed on as a menu command with the child's id, which is the form DefFrameProcA expects for
    // activating a child.
    if (frame && mdi) DefFrameProcA(frame, mdi, WM_COMMAND, context->commandId, 0);
    return 0;
}

WORD CascadeCommand(ActionContext* context, void* parameter) { return ArrangeCommand(context, parameter, false); }

}  // namespace

namespace {
// Icon titles have an owner: they are passed over.
HWND FirstUnownedFrom(HWND child) {
    while (child && GetWindow(child, GW_OWNER)) child = GetWindow(child, GW_HWNDNEXT);
    return child;
}
}  // namespace

HWND FirstMdiChild() {
    const HWND mdi = App().mdiClientWindow;
    return mdi ? FirstUnownedFrom(GetWindow(mdi, GW_CHILD)) : 0;
}

HWND NextMdiChild(HWND child) {
    // A child destroyed during a walk ends it here instead of being asked for its sibling.
    return child && IsWindow(child) ? FirstUnownedFrom(GetWindow(child, GW_HWNDNEXT)) : 0;
}

WORD MdiChildViewKind(HWND child) {
    const WindowRecordServices* w = WindowRecords();
    // The view is the first child window of the MDI child; its kind stands for the whole. 0 means
    // no view or no window records.
    const HWND view = child ? GetWindow(child, GW_CHILD) : 0;
    return view && w && w->GetWindowKind ? w->GetWindowKind(view) : 0;
}

int CountMdiChildren() {
    int n = 0;
    for (HWND child = FirstMdiChild(); child; child = NextMdiChild(child)) ++n;
    return n;
}

void GetMdiArrangeRect(RECT* whole, RECT* otherArea, RECT* stencilColumn) {
    RECT w{};
    const HWND mdi = App().mdiClientWindow;
    const bool win95 = IsWindows95Looks();
    if (mdi) {
        GetClientRect(mdi, &w);
        const DWORD style = static_cast<DWORD>(GetWindowLongA(mdi, GWL_STYLE));
        // The client area leaves out scroll bars that are showing; their room is added back, so
        // the arrangement covers the area as it is without them.
        if (style & WS_HSCROLL) w.bottom += GetShellMetric(ShellMetric::HScrollHeight);
        if (style & WS_VSCROLL) w.right += GetShellMetric(ShellMetric::VScrollWidth);
    }
    if (win95) {
        if (!mdi || !(static_cast<DWORD>(GetWindowLongA(mdi, GWL_EXSTYLE)) & kExStyleClientEdge)) {
            w.right -= 4;
            w.bottom -= 4;
        }
    } else {
        // The children's borders lie just outside the client.
        w.left -= 1;
        w.top -= 1;
        w.right += 1;
        w.bottom += 1;
    }
    const int columnWidth = rsvd_appcb.TileStencilWindowWidth ? rsvd_appcb.TileStencilWindowWidth
                                                              : kDefaultStencilColumnWidth;
    // The column takes its set width but at most half the area. With a client 800 wide and a width
    // of 200, outside the Windows 95 looks, the area runs from -1 to 801 and the split is -1 + 200
    // - 1 = 198; the other area then starts at 197.
    const int split = w.left + std::min<int>((w.right - w.left) / 2, columnWidth) - (win95 ? 0 : 1);
    if (whole) *whole = w;
    if (stencilColumn) *stencilColumn = RECT{w.left, w.top, split, w.bottom};
    // Elsewhere the two areas share one pixel column.
    if (otherArea) *otherArea = RECT{win95 ? split : split - 1, w.top, w.right, w.bottom};
}

int IsTiledArrangement() {
    int stencils = 0, others = 0;
    for (HWND child = FirstMdiChild(); child; child = NextMdiChild(child)) {
        // Has to be decided before PrepareArrange runs, which would restore a maximised child.
        if (IsZoomed(child)) return 0;
        if (IsIconic(child)) continue;
        ++(IsStencilChild(child) ? stencils : others);
    }
    ArrangeInfo arranged;
    PrepareArrange(&arranged);  // the areas a tiling fills: above the row of icons
    const RECT area = arranged.otherArea, column = arranged.stencilColumn;
    auto near = [](LONG a, LONG b, LONG slack) { return std::abs(a - b) <= slack; };
    for (HWND child = FirstMdiChild(); child; child = NextMdiChild(child)) {
        if (IsIconic(child)) continue;
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(0, App().mdiClientWindow, reinterpret_cast<POINT*>(&r), 2);  // in the MDI client
        const LONG height = r.bottom - r.top;
        if (IsStencilChild(child)) {
            if (!near(r.left, column.left, 2) || !near(r.right, column.right, 2)) return 0;
            if (stencils > 1 && !near(height, (column.bottom - column.top) / stencils, 2)) return 0;
        } else if (near(r.top, area.top, 1) && near(r.bottom, area.bottom, 1)) {
            if (!near(r.right - r.left, (area.right - area.left) / others, 2)) return 0;
        } else if (!near(r.left, area.left, 1) || !near(r.right, area.right, 1) ||
                   !near(height, (area.bottom - area.top) / others, 2)) {
            return 0;
        }
    }
    return 1;
}

void PrepareArrange(ArrangeInfo* info) {
    GetMdiArrangeRect(&info->whole, &info->otherArea, &info->stencilColumn);
    // The icons are put in order first, because their top edge is measured below.
    if (App().mdiClientWindow) SendMessageA(App().mdiClientWindow, WM_MDIICONARRANGE, 0, 0);
    LONG iconTop = info->whole.bottom;
    bool icons = false;
    for (HWND child = FirstMdiChild(); child; child = NextMdiChild(child)) {
        // A maximised child has to be restored before it can be given a place; it is then counted
        // like the others.
        if (IsZoomed(child)) ShowWindow(child, SW_SHOWNORMAL);
        if (IsIconic(child)) {
            RECT r{};
            GetWindowRect(child, &r);
            MapWindowPoints(0, App().mdiClientWindow, reinterpret_cast<POINT*>(&r), 2);  // in the MDI client
            iconTop = std::min(iconTop, r.top);
            icons = true;
        } else if (IsStencilChild(child)) {
            ++info->stencils;
        } else {
            ++info->others;
        }
    }
    info->arranged = info->stencils + info->others;
    // Without stencils the column is not needed, and the other windows also take its room.
    if (info->stencils == 0) info->otherArea.left = info->whole.left;
    // The row of icons is left free only when more than 32 pixels remain above it; in a lower area
    // the windows cover the icons.
    if (icons && info->whole.top + 32 < iconTop) {
        info->otherArea.bottom = iconTop;
        info->stencilColumn.bottom = iconTop;
    }
}

RECT StencilTileRect(const ArrangeInfo& info, int i) {
    const RECT& c = info.stencilColumn;
    const int s = std::max(info.stencils, 1);
    // Neighbours share one pixel row. A column 300 high with three stencils gives h = 302 and the
    // rows 0 to 100, 99 to 200 and 199 to 300.
    const int h = c.bottom - c.top + s - 1;
    return RECT{c.left, MulDivInt(h, i, s) - i + c.top, c.right, MulDivInt(h, i + 1, s) - i + c.top};
}

RECT TileRect(const ArrangeInfo& info, int i) {
    const int c = std::max(info.columns, 1), r = std::max(info.perColumn, 1), m = info.remainder;
    int column, row, k;
    // The last m columns hold one window more than the rest. Eleven windows give c = 3, r = 3, m =
    // 2: numbers 0 to 2 fill the first column, 3 to 6 the second, 7 to 10 the third. Number 8
    // lands in column 1 + 5 / 4 = 2, row 1.
    const int full = (c - m) * r;
    if (i >= full) {
        column = (c - m) + (i - full) / (r + 1);
        row = (i - full) % (r + 1);
        k = r + 1;
    } else {
        column = i / r;
        row = i % r;
        k = r;
    }
    const RECT& a = info.otherArea;
    RECT out{};
    if (info.columnsVertical) {
        // Two slices of 0 to 100 are 0 to 50 and 49 to 100, so the borders lie on one another.
        Slice(a.left, a.right, column, c, &out.left, &out.right);
        Slice(a.top, a.bottom, row, k, &out.top, &out.bottom);
    } else {
        Slice(a.top, a.bottom, column, c, &out.top, &out.bottom);
        Slice(a.left, a.right, row, k, &out.left, &out.right);
    }
    return out;
}

void TileWindows(ArrangeInfo* info) {
    const int n = info->others;
    // The number of columns is the whole part of the square root of n, from four windows on; up to
    // three share one column.
    int c = 1;
    if (n >= 4)
        while ((c + 1) * (c + 1) <= n) ++c;
    info->columns = c;
    info->perColumn = n / c;
    info->remainder = n % c;
    PlaceChildren(*info, [&](bool stencil, int i) { return stencil ? StencilTileRect(*info, i) : TileRect(*info, i); });
    if (!App().inPlaceSession) App().tiled = true;
}

RECT CascadeRect(const ArrangeInfo& info, int i) {
    const int p = std::max(info.otherPositions, 1), n = info.others, step = info.step;
    // The lowest window starts at the corner and those above it step away. With n = 5 and p = 3,
    // windows 4, 3, 2, 1, 0 get k = 0, 1, 2, 0, 1. Right and bottom move along with k, so every
    // window has the same size and the last position just reaches the far corner.
    const int k = ((n - i - 1) % p + p) % p;
    const RECT& a = info.otherArea;
    return RECT{a.left + k * step, a.top + k * step, a.right + (k - p + 1) * step, a.bottom + (k - p + 1) * step};
}

RECT CascadeStencilRect(const ArrangeInfo& info, int i) {
    const int p = std::max(info.stencilPositions, 1), n = info.stencils, step = info.step;
    const int k = ((n - i - 1) % p + p) % p;
    // Stencils step downwards only and keep the full width of the column.
    const RECT& a = info.stencilColumn;
    return RECT{a.left, a.top + k * step, a.right, a.bottom + (k - p + 1) * step};
}

void CascadeWindows(ArrangeInfo* info) {
    info->step = GetShellMetric(ShellMetric::CaptionHeight) + GetShellMetric(ShellMetric::FrameHeight) + 1;
    // The steps use up at most a third of the height. With 600 rows and a step of 25 there are 600
    // / 75 + 1 = 9 positions, the last 200 down, leaving windows 400 high. Fewer windows use fewer
    // positions and become larger.
    const int p = (info->otherArea.bottom - info->otherArea.top) / (3 * info->step) + 1;
    info->otherPositions = std::min(p, info->others);
    info->stencilPositions = std::min(p, info->stencils);
    PlaceChildren(*info, [&](bool stencil, int i) {
        return stencil ? CascadeStencilRect(*info, i) : CascadeRect(*info, i);
    });
    // From here on a change of the frame's size leaves the windows where they are.
    if (!App().inPlaceSession) App().tiled = false;
}

void RegisterArrangeViewServices(const ArrangeViewServices* services) { g_views = services; }
PLEXA_SERVICE_TABLE(ArrangeViewServices, g_views);

void InitialMdiChildRect(WORD viewKind, void* windowObject, RECT* out) {
    RECT whole{}, other{}, column{};
    GetMdiArrangeRect(&whole, &other, &column);
    const RECT* r = nullptr;
    if (viewKind == kWindowKindStencil)
        r = &column;
    else if (viewKind != kWindowKindFormgrid && g_views && g_views->ShowsPage && g_views->ShowsPage(windowObject))
        r = &other;
    // The result is in the form window creation takes: right and bottom hold the width and the
    // height, not the edges.
    if (!r) {
        *out = RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
        return;
    }
    *out = RECT{r->left, r->top, r->right - r->left, r->bottom - r->top};
}

void RegisterArrangeCommands() {
    static const CommandTableRecord kCommands[] = {
        {kCmdTile, &TileCommand},       {kCmdCascade, &CascadeCommand},
        {kCmdArrangeIcons, &ArrangeIconsCommand}, {kCmdExit, &ExitCommand},
    };
    RegisterCommandTable(kCommands, 4);
    // One entry for each id the window list can use, both ends included, all with the same
    // handler, which tells them apart by context->commandId.
    static CommandTableRecord listed[kLastWindowListId - kFirstMdiChildId + 1];
    for (WORD id = kFirstMdiChildId; id <= kLastWindowListId; ++id) listed[id - kFirstMdiChildId] = {id, &WindowListCommand};
    RegisterCommandTable(listed, kLastWindowListId - kFirstMdiChildId + 1);
}

void DestroyAllWindowsAndQuit() {
    // A view that will not go (its destroy left it active) ends the walk.
    for (HWND view = ActiveView(); view; ) {
        DestroyProgramWindow(view, false);
        const HWND next = ActiveView();
        if (next == view) break;
        view = next;
    }
    // Posted after the windows have gone; the message loop ends when it next finds its queue
    // empty.
    PostQuitMessage(0);
}
