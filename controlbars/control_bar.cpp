/*
 * Creates the frame's top and bottom control bars and keeps for each a record of its look, fonts,
 * button strip, height and item rows. CreateControlBar fills the record before it makes the
 * window, kBarMap routes the window's messages, and OnDestroy frees the record. Rows are chains in
 * movable global blocks: BuildBarRow makes one from descriptions, SetBarRow gives it to the record
 * and ClearBarRow frees it. A walk over the items keeps one row locked, noted in currentRow, so a
 * bar has one walk at a time. A new width drops the rows and schedules a refresh.
 */
#include "controlbars/control_bar.h"

#include <cstring>
#include <new>

#include "controlbars/bar_handlers.h"
#include "controlbars/bar_refresh.h"
#include "controlbars/bar_row.h"
#include "controlbars/bar_services.h"
#include "controlbars/popup_tip.h"
#include "controlbars/status_bar_entries.h"
#include "core/base/app_control_block.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/strings.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/shell_services.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/program_windows.h"

namespace {

// Pixels kept free at the right end of the bottom bar while the frame is not maximised.
constexpr int kSizeGripRoom = 14;

int LogPixelsY() { return rsvd_appcb.ScreenLogPixelsY > 0 ? rsvd_appcb.ScreenLogPixelsY : 96; }
int LogPixelsX() { return rsvd_appcb.ScreenLogPixelsX > 0 ? rsvd_appcb.ScreenLogPixelsX : 96; }

const char* BarFace(WORD kind) {
    const char* face = kind == kTopBarKind ? rsvd_appcb.EffFaceToolbar : rsvd_appcb.EffFaceStatusBar;
    return face && *face && std::strcmp(face, "???") != 0 ? face : "Arial";
}
// Both 0 and 0xFFFF count as not set and give 8 points.
int BarPoints(WORD kind) {
    const WORD size = kind == kTopBarKind ? rsvd_appcb.EffFontSizeToolbar : rsvd_appcb.EffFontSizeStatusBar;
    return size == 0 || size == 0xFFFF ? 8 : size;
}

HFONT MakeBarFont(WORD kind) {
    const WORD charset = rsvd_appcb.EffUIDefaultFontCharset == 0xFFFF ? 0 : rsvd_appcb.EffUIDefaultFontCharset;
    const WORD family = rsvd_appcb.EffUIDefaultFontFamily == 0xFFFF ? 0 : rsvd_appcb.EffUIDefaultFontFamily;
    // The negative height asks for a character height without internal leading. For 8 points at 96
    // pixels per inch MulDiv gives 8 * 96 / 72, rounded to 11, so the height is -11.
    return CreateFontA(-MulDiv(BarPoints(kind), LogPixelsY(), 72), 0, 0, 0, 400, 0, 0, 0, static_cast<BYTE>(charset),
                       0, 0, 0, static_cast<BYTE>(family), BarFace(kind));
}

// The line height (tmHeight + tmInternalLeading) and average width of a font.
void Measure(HFONT font, int* line, int* average) {
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The font must be out of the DC before the DC is released, or a later DeleteObject of it
    // could fail.
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    *line = static_cast<int>(tm.tmHeight + tm.tmInternalLeading);
    if (average) *average = static_cast<int>(tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1);
}

// A font shared by both fields is deleted once. The fields end as 0, so a second call does
// nothing.
void FreeFonts(ControlBar* b) {
    if (b->textFont && b->textFont != b->controlFont) DeleteObject(b->textFont);
    if (b->controlFont) DeleteObject(b->controlFont);
    b->textFont = b->controlFont = 0;
}

// Replaces both fonts and measures them. It must run before ComputeBarHeight, because ShapeOf
// passes on the line heights set here. On failure the record has no fonts at all, never just one.
ErrorCode MakeFonts(ControlBar* b) {
    FreeFonts(b);
    b->controlFont = MakeBarFont(b->kind);
    // The bottom bar's texts are in the status-bar face and size here: the
    // desktop has no status font of its own to offer.
    b->textFont = MakeBarFont(b->kind);
    if (!b->controlFont || !b->textFont) {
        FreeFonts(b);
        return ReportError(kErrBarGdi, nullptr, 0);
    }
    Measure(b->controlFont, &b->controlLineHeight, &b->averageCharWidth);
    Measure(b->textFont, &b->textLineHeight, nullptr);
    return kErrNone;
}

// With stripId back at 0, ApplyBarLook loads the bitmap again even when the look needs the same
// strip as before.
void FreeStrip(ControlBar* b) {
    if (b->strip) DeleteObject(b->strip);
    b->strip = 0;
    b->stripId = 0;
}

// A snapshot of the fields that decide height and row places; take it after the look, metrics, row
// count and fonts are set.
BarShape ShapeOf(const ControlBar* b) {
    return {b->kind, b->look, CurrentBarPlatform(), b->rowCount, b->metrics.buttonHeight, b->textLineHeight,
            b->controlLineHeight};
}

// Goes over all kMaxBarRows and not just rowCount, so a second row left from a look with two rows
// is freed too.
void FreeRows(ControlBar* b) {
    for (int r = 0; r < kMaxBarRows; ++r) ClearBarRow(b, r);
}

// The walk ends first so that no chain is still locked when its row is freed. The window's object
// pointer is not touched here; OnDestroy clears it afterwards.
void FreeRecord(ControlBar* b) {
    EndBarWalk(b);
    FreeRows(b);
    if (b->popup) DestroyWindow(b->popup);
    FreeFonts(b);
    FreeStrip(b);
    delete b;
}

// --- the bar's message map ------------------------------------------------------

WindowMessageArgs* Args(MessageRecord* record, void* parameter) {
    // The record is read in its longer form only when parameter is the address of that form's own
    // args. Otherwise the answer is null, and the handlers here that need the arguments leave the
    // message alone.
    auto* full = reinterpret_cast<WindowMessageRecord*>(record);
    return parameter == &full->args ? &full->args : nullptr;
}

WORD OnPaint(HandlerNode*, MessageRecord* record, void*) {
    ControlBar* b = ControlBarOf(record->target);
    PAINTSTRUCT ps{};
    // BeginPaint runs even when there is no record: it validates the update region, without which
    // WM_PAINT would keep coming back.
    HDC dc = BeginPaint(record->target, &ps);
    if (!b || !dc) {
        ReportError(kErrBarPaint, nullptr, 0);
    } else {
        PaintControlBar(b, dc, ps.rcPaint);
    }
    EndPaint(record->target, &ps);
    return 0;
}

WORD OnErase(HandlerNode*, MessageRecord* record, void* parameter) {
    ControlBar* b = ControlBarOf(record->target);
    WindowMessageArgs* args = Args(record, parameter);
    if (b && args) {
        EraseControlBar(b, static_cast<HDC>(args->wParam));
        // A nonzero result tells the window manager that the background is already erased.
        args->result = 1;
    }
    return 0;
}

// The order matters: the tip is closed and the pending refresh cancelled while the record still
// exists, since OnTipClosed writes to it. The object pointer is cleared after the record is freed,
// so ControlBarOf answers null for messages that arrive later.
WORD OnDestroy(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (ControlBar* b = ControlBarOf(record->target)) {
        const BarSetServices* sets = BarSets();
        if (sets) {
            auto forget = b->kind == kTopBarKind ? sets->ForgetToolbarWindow : sets->ForgetStatusBarWindow;
            if (forget) forget();
        }
        if (b->tip) CloseTipPopup();
        if (rsvd_appcb.StatusBarWindow == record->target) rsvd_appcb.StatusBarWindow = 0;
        CancelBarRefresh(b);
        FreeRecord(b);
        SetWindowObject(record->target, nullptr);
    }
    return PassToNextHandler(node, record, parameter);
}

WORD OnSize(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (ControlBar* b = ControlBarOf(record->target)) {
        // The width last laid out is kept by WM_SIZE alone: a move (which
        // the window manager sends before the size) only schedules.
        RECT client{};
        GetClientRect(record->target, &client);
        if (record->id == WM_SIZE && client.right != b->client.right) {
            // Laid out again for the new width at the next refresh; the
            // fixed panes at once, no set gives them.
            FreeRows(b);
            if (b->fixedPanes) PutFixedPanes(b);
            const BarSetServices* sets = BarSets();
            if (sets) {
                auto forget = b->kind == kTopBarKind ? sets->ForgetToolbarWindow : sets->ForgetStatusBarWindow;
                if (forget) forget();
            }
        }
        // Stored after the comparison above, which would otherwise never see a new width. A change
        // of height alone is stored here as well but leaves the rows in place.
        if (record->id == WM_SIZE) b->client = client;
        ScheduleBarRefresh(0);
    }
    return PassToNextHandler(node, record, parameter);
}

WORD OnColoursChanged(HandlerNode*, MessageRecord* record, void*) {
    if (ControlBar* b = ControlBarOf(record->target)) InvalidateBarRow(b, -1);
    return 0;
}

// Size limits: the asked width within 5 scroll-bar widths and the screen,
// the bar's own height.
WORD OnSizeLimits(HandlerNode*, MessageRecord* record, void* parameter) {
    // lParam points to two LONGs, width and height, which are read and overwritten in place.
    WindowMessageArgs* args = Args(record, parameter);
    ControlBar* b = ControlBarOf(record->target);
    if (!args || !b) return 0;
    auto* size = reinterpret_cast<LONG*>(args->lParam);
    if (!size) return 0;
    LONG width = size[0];
    const LONG least = 5 * GetSystemMetrics(SM_CXVSCROLL);
    const LONG most = rsvd_appcb.ScreenWidth > 0 ? rsvd_appcb.ScreenWidth : GetSystemMetrics(SM_CXSCREEN);
    if (width < least) width = least;
    // The upper limit is applied last, so it wins if the screen is narrower than the lower limit.
    // With scroll bars 16 wide, an asked width of 30 becomes 80.
    if (width > most) width = most;
    RECT r{};
    GetWindowRect(record->target, &r);
    size[0] = width;
    size[1] = r.bottom - r.top;
    args->result = 1;
    return 0;
}

WORD OnTipClosed(HandlerNode*, MessageRecord* record, void*) {
    // Forgets the closed tip, so OnDestroy does not try to close it again.
    if (ControlBar* b = ControlBarOf(record->target)) b->tip = 0;
    return 0;
}

// Each entry sends the ids from its first number to its second to one handler: OnBarTrack gets
// 2071 and 2085 to 2087. OnSize serves both WM_SIZE and WM_MOVE and tells them apart by the
// record's id. MapEnd stays last.
const MessageMapEntry kBarMap[] = {
    MapNode(WM_PAINT, WM_PAINT, &OnPaint),
    MapNode(WM_ERASEBKGND, WM_ERASEBKGND, &OnErase),
    MapNode(2072, 2076, &OnBarPress),
    MapNode(2071, 2071, &OnBarTrack),
    MapNode(2085, 2087, &OnBarTrack),
    MapNode(2077, 2081, &OnBarRelease),
    MapNode(2070, 2070, &OnBarRelease),
    MapNode(kMsgHelpHitTest, kMsgHelpHitTest, &OnBarHelpHitTest),
    MapNode(kMsgBarControlCommit, kMsgBarControlCommit, &OnBarControlCommit),
    MapNode(WM_CTLCOLORMSGBOX, WM_CTLCOLORMSGBOX, &OnBarControlColour),
    MapNode(WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN, &OnBarControlColour),
    MapNode(WM_CTLCOLORSCROLLBAR, WM_CTLCOLORSTATIC, &OnBarControlColour),
    MapNode(WM_MEASUREITEM, WM_MEASUREITEM, &OnBarMeasureItem),
    MapNode(WM_DRAWITEM, WM_DRAWITEM, &OnBarDrawItem),
    MapNode(WM_DESTROY, WM_DESTROY, &OnDestroy),
    MapNode(kMsgBarPaletteClosed, kMsgBarPaletteClosed, &OnBarPaletteClosed),
    MapNode(WM_SIZE, WM_SIZE, &OnSize),
    MapNode(WM_MOVE, WM_MOVE, &OnSize),
    MapNode(WM_COMMAND, WM_COMMAND, &OnBarCommand),
    MapNode(kMsgBarColoursChanged, kMsgBarColoursChanged, &OnColoursChanged),
    MapNode(kMsgBarSizeLimits, kMsgBarSizeLimits, &OnSizeLimits),
    MapNode(kMsgTipClosed, kMsgTipClosed, &OnTipClosed),
    MapEnd(),
};

// --- the row's inputs -------------------------------------------------------

struct Measuring {
    // The context of both row callbacks. BuildBarRow makes it on its stack with a DC it releases
    // after the layout, so neither may be kept beyond that call.
    ControlBar* bar;
    HDC dc;
};

int MeasureText(void* context, SHORT kind, WORD id, char* text, int room) {
    auto* m = static_cast<Measuring*>(context);
    char loaded[64] = {};
    LoadStringA(rsvd_appcb.ResourceModule, id, loaded, 33);
    int n = 0;
    char shown[64] = {};
    // The width is taken without '&' while the copied text keeps it: "&File" is measured as
    // "File". An id without a string leaves the buffer empty and gives width 0.
    for (const char* c = loaded; *c; ++c)
        if (*c != '&') shown[n++] = *c;
    std::strncpy(text, loaded, room - 1);
    // strncpy writes no closing null when the text fills the room, so one is set here; room must
    // be at least 1.
    text[room - 1] = 0;
    HGDIOBJ old = SelectObject(m->dc, kind == kBarTextButton ? m->bar->controlFont : m->bar->textFont);
    SIZE size{};
    GetTextExtentPoint32A(m->dc, shown, n, &size);
    SelectObject(m->dc, old);
    return size.cx;
}

// An object found here ends up in the row's chain and is released by ClearBarRow through the same
// service table. Without a CurrentMenuSet entry the search uses set 0.
void* CustomCommandOf(void* context, WORD command) {
    const CustomCommandServices* c = CustomCommands();
    if (!c || !c->FindCustomCommand) return nullptr;
    const LONG_PTR set = c->CurrentMenuSet ? c->CurrentMenuSet() : 0;
    return c->FindCustomCommand(static_cast<Measuring*>(context)->bar->window, set, command);
}

bool FrameMaximised() { return App().frameWindow && IsZoomed(App().frameWindow); }

}  // namespace

ControlBar* ControlBarOf(HWND bar) {
    if (!bar) return nullptr;
    // The kind is checked before the cast, because other program windows keep objects of other
    // types.
    const WORD kind = GetWindowKind(bar);
    if (kind != kWindowKindTopBar && kind != kWindowKindBottomBar) return nullptr;
    auto* b = static_cast<ControlBar*>(ProgramWindowObject(bar));
    // While the window is being created b->window is still 0, so messages sent during creation get
    // null here and the handlers skip the half-built bar.
    return b && b->window == bar ? b : nullptr;
}

HWND TopBarWindow() {
    FrameRecord* f = App().frameWindow ? FrameRecordOf(App().frameWindow) : nullptr;
    return f && ControlBarOf(f->topBar) ? f->topBar : 0;
}
HWND BottomBarWindow() {
    FrameRecord* f = App().frameWindow ? FrameRecordOf(App().frameWindow) : nullptr;
    return f && ControlBarOf(f->bottomBar) ? f->bottomBar : 0;
}

HWND CreateControlBar(WORD kind) {
    auto* b = new (std::nothrow) ControlBar{};
    if (!b) {
        ReportError(kErrOutOfMemory, nullptr, 0);
        return 0;
    }
    b->kind = kind;
    // The top bar takes style 0 as it is, while the bottom bar uses look 1 in its place.
    b->look = kind == kTopBarKind ? rsvd_appcb.ToolbarStyle : (rsvd_appcb.ToolbarStyle ? rsvd_appcb.ToolbarStyle : 1);
    b->rowCount = static_cast<SHORT>(kind == kTopBarKind && (b->look == 1 || b->look == 3) ? 2 : 1);
    b->shown = 1;
    b->currentRow = -1;
    b->statusId = kNoStatusText;
    b->metrics = ButtonMetricsFor(b->look, rsvd_appcb.ToolbarColorButtons != 0, rsvd_appcb.ToolbarLargeButtons != 0);
    if (MakeFonts(b) != kErrNone) {
        // A plain delete is enough here: MakeFonts has already freed its fonts and the record owns
        // nothing else yet.
        delete b;
        return 0;
    }
    b->height = ComputeBarHeight(ShapeOf(b));
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), kBarMap);
    if (!node) {
        FreeRecord(b);
        ReportError(kErrOutOfMemory, nullptr, 0);
        return 0;
    }
    HWND window = kind == kTopBarKind ? CreateTopControlBarWindow(node, b, b->height)
                                      : CreateBottomControlBarWindow(node, b, b->height);
    if (!window) {
        FreeRecord(b);
        ReportError(kErrBarWindow, nullptr, 0);
        return 0;
    }
    // From here on ControlBarOf finds the record, and destroying the window frees it through
    // OnDestroy.
    b->window = window;
    GetClientRect(window, &b->client);
    // A fifth of the cursor's width and half its height: 6 and 16 for a cursor of 32 by 32.
    b->tipOffset = POINT{GetSystemMetrics(SM_CXCURSOR) / 5, GetSystemMetrics(SM_CYCURSOR) / 2};
    if (kind == kTopBarKind && ApplyBarLook(b, b->look, rsvd_appcb.ToolbarColorButtons != 0,
                                            rsvd_appcb.ToolbarLargeButtons != 0) != kErrNone) {
        // No FreeRecord here: DestroyWindow runs OnDestroy, which frees the record, and a second
        // call would free it twice.
        DestroyWindow(window);
        return 0;
    }
    PlaceBarRowsAgain(b);
    return window;
}

ErrorCode ShowControlBar(WORD request) {
    HWND top = TopBarWindow();
    if (request == 0) {
        if (top) DestroyWindow(top);
        return kErrNone;
    }
    if (!top) {
        top = CreateControlBar(kTopBarKind);
        if (!top) return kErrBarWindow;
    }
    ControlBar* b = ControlBarOf(top);
    // The bar stays hidden while its rows, strip and fonts are replaced.
    ShowWindow(top, SW_HIDE);
    FreeRows(b);
    FreeStrip(b);
    if (ErrorCode e = MakeFonts(b); e != kErrNone) return e;
    b->look = rsvd_appcb.ToolbarStyle;
    // ApplyBarLook does not set the row count but computes the height from it, so it must be right
    // before that call.
    b->rowCount = static_cast<SHORT>(b->look == 1 || b->look == 3 ? 2 : 1);
    const ErrorCode e =
        ApplyBarLook(b, b->look, rsvd_appcb.ToolbarColorButtons != 0, rsvd_appcb.ToolbarLargeButtons != 0);
    // The rows were dropped above, so the refresh asked for is a forced one.
    ScheduleBarRefresh(1);
    ShowWindow(top, SW_SHOW);
    if (App().frameWindow) LayoutFrame(App().frameWindow);
    return e;
}

void HideControlBars() {
    for (HWND bar : {TopBarWindow(), BottomBarWindow()}) {
        if (!bar) continue;
        ShowWindow(bar, SW_HIDE);
        // Only the rows go, with their control windows; the record, fonts and strip stay with the
        // hidden window.
        FreeRows(ControlBarOf(bar));
    }
}

void GetToolbarLook(WORD* look, DWORD* shown) {
    if (look) *look = rsvd_appcb.ToolbarStyle;
    ControlBar* b = ControlBarOf(TopBarWindow());
    if (shown) *shown = b ? b->shown : 1;
}

int GetToolbarMode() {
    ControlBar* b = ControlBarOf(TopBarWindow());
    return b ? b->mode : -1;
}
int GetStatusBarMode() {
    ControlBar* b = ControlBarOf(BottomBarWindow());
    return b ? b->mode : -1;
}

ErrorCode ApplyBarLook(ControlBar* b, int look, bool colour, bool large) {
    if (!b) return kErrNullPointer;
    b->look = look;
    b->metrics = ButtonMetricsFor(look, colour, large);
    // Only the top bar keeps a strip. The new bitmap is loaded before the old one is freed, so a
    // failed load leaves the old strip in the record, though look and metrics have already
    // changed.
    if (b->kind == kTopBarKind && b->stripId != b->metrics.strip) {
        HBITMAP strip = LoadBitmapA(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(b->metrics.strip));
        if (!strip) return ReportError(kErrBarGdi, nullptr, 0);
        FreeStrip(b);
        b->strip = strip;
        b->stripId = b->metrics.strip;
    }
    const int height = ComputeBarHeight(ShapeOf(b));
    if (height != b->height) {
        // Stored before the resize, so that code run by the window's size messages already sees
        // the new height.
        b->height = height;
        if (b->window) ResizeControlBarWindow(b->window, height);
    }
    PlaceBarRowsAgain(b);
    return kErrNone;
}

void PlaceBarRowsAgain(ControlBar* b) {
    // Read again because a resize may have changed it; without a window the last known rectangle
    // is used.
    if (b->window) GetClientRect(b->window, &b->client);
    PlaceBarRows(ShapeOf(b), b->client.bottom, b->rowTops, b->rowBottoms);
}

// A row includes its top line but not its bottom one. With rows from 2 to 26 and 28 to 52, y = 26
// falls in the gap and gives -1, while y = 28 gives row 1.
int BarRowAt(const ControlBar* b, int y) {
    for (int r = 0; r < b->rowCount && r < kMaxBarRows; ++r)
        if (y >= b->rowTops[r] && y < b->rowBottoms[r]) return r;
    return -1;
}

// --- rows --------------------------------------------------------------------

HGLOBAL BuildBarRow(HWND window, HGLOBAL descriptions, WORD) {
    ControlBar* b = ControlBarOf(window);
    if (!b || !descriptions) return 0;
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(descriptions));
    if (!bytes) return 0;
    RECT client{};
    GetClientRect(window, &client);
    const BarPlatform platform = CurrentBarPlatform();
    if (b->kind == kBottomBarKind && platform != BarPlatform::Older && !FrameMaximised()) client.right -= kSizeGripRoom;
    if (b->look == 2 && platform != BarPlatform::Win95) {
        if (b->kind == kTopBarKind) client.left = -1;
        else client.right -= 1;
    }
    // The margin is 1/18 inch on each side, 5 pixels at 96 per inch, on top of the cuts above. A
    // bottom bar of look 1 and 800 pixels, not maximised and with grip room, is laid out from 5 to
    // 781.
    if (b->look == 1 || (b->look == 3 && b->kind == kTopBarKind)) {
        client.left += LogPixelsX() / 18;
        client.right -= LogPixelsX() / 18;
    }
    HDC dc = GetDC(window);
    Measuring m{b, dc};
    RowLayoutInputs in;
    in.left = client.left;
    in.right = client.right;
    in.look = b->look;
    in.buttonWidth = b->metrics.buttonWidth;
    in.averageCharWidth = b->averageCharWidth;
    in.measureText = &MeasureText;
    in.customCommand = &CustomCommandOf;
    in.context = &m;
    // GlobalSize bounds the reading, so descriptions without an end record do not run past the
    // block.
    HGLOBAL chain = LayOutBarRow(bytes, GlobalSize(descriptions), in);
    ReleaseDC(window, dc);
    GlobalUnlock(descriptions);
    return chain;
}

// The record takes over the chain and frees the row's old one. With a row out of range nothing is
// stored and the chain stays the caller's. A chain of 0 leaves the row empty but still stamped.
void SetBarRow(ControlBar* b, int row, HGLOBAL chain, WORD stamp) {
    if (row < 0 || row >= kMaxBarRows) return;
    ClearBarRow(b, row);
    b->rows[row].chain = chain;
    b->rows[row].stamp = stamp;
}

void ClearBarRow(ControlBar* b, int row) {
    if (!b || row < 0 || row >= kMaxBarRows || !b->rows[row].chain) return;
    if (b->currentRow == row) EndBarWalk(b);
    HGLOBAL chain = b->rows[row].chain;
    // The row is emptied before its chain is freed: destroying the control windows can send
    // messages back to the bar, and a walk started by them must not find this chain.
    b->rows[row] = BarRow{};
    const CustomCommandServices* c = CustomCommands();
    FreeBarChain(chain, [](HWND w) { DestroyWindow(w); }, c && c->Release ? c->Release : nullptr);
}

// --- walks --------------------------------------------------------------------

namespace {
// On a match the row stays locked and currentRow names it, until the walk moves on or EndBarWalk
// runs. A row without a match is unlocked at once. A record of kind 0 ends a chain.
BarItem* FirstInRows(ControlBar* b, DWORD mask, int from) {
    for (int r = from; r < b->rowCount && r < kMaxBarRows; ++r) {
        if (!b->rows[r].chain) continue;
        auto* item = static_cast<BarItem*>(GlobalLock(b->rows[r].chain));
        b->currentRow = static_cast<SHORT>(r);
        for (; item && item->kind; item = NextInChain(item))
            if (KindInMask(item->kind, mask)) return item;
        GlobalUnlock(b->rows[r].chain);
        b->currentRow = -1;
    }
    return nullptr;
}
}  // namespace

BarItem* FindFirstBarItem(ControlBar* b, DWORD mask) {
    if (!b) return nullptr;
    // A new walk ends the one in progress, so a loop over the items must not start another walk on
    // the same bar, not even through FindBarItemById.
    EndBarWalk(b);
    return FirstInRows(b, mask, 0);
}

BarItem* FindNextBarItem(ControlBar* b, DWORD mask, BarItem* item) {
    if (!b || !item || b->currentRow < 0) return nullptr;
    for (item = NextInChain(item); item->kind; item = NextInChain(item))
        if (KindInMask(item->kind, mask)) return item;
    // Read before EndBarWalk, which sets currentRow to -1.
    const int next = b->currentRow + 1;
    EndBarWalk(b);
    return FirstInRows(b, mask, next);
}

// A loop that leaves a walk early must call this, or the row stays locked. Without a walk it does
// nothing.
void EndBarWalk(ControlBar* b) {
    if (!b || b->currentRow < 0) return;
    if (HGLOBAL chain = b->rows[b->currentRow].chain) GlobalUnlock(chain);
    b->currentRow = -1;
}

BarItem* FindBarItemById(ControlBar* b, DWORD mask, WORD id, int* row) {
    for (BarItem* i = FindFirstBarItem(b, mask); i; i = FindNextBarItem(b, mask, i))
        if (i->itemId == id) {
            // The row has to be taken before the walk ends. When no item has the id, *row is left
            // as it was; when several do, the first in row order is answered.
            if (row) *row = b->currentRow;
            EndBarWalk(b);  // the chain does not move while nothing reallocates it
            return i;
        }
    return nullptr;
}

void InvalidateBarItem(ControlBar* b, const BarItem* item) {
    if (!b || !item || !b->window) return;
    // The item's right column belongs to it, while a RECT leaves its right edge out, hence the +
    // 1: an item from 10 to 33 needs 10 to 34. The strip covers the bar's full height.
    RECT r{item->left, 0, item->right + 1, b->client.bottom};
    InvalidateRect(b->window, &r, TRUE);
}

void InvalidateBarRow(ControlBar* b, int row) {
    if (!b || !b->window) return;
    // Row -1, like any row out of range, repaints the whole bar.
    if (row < 0 || row >= b->rowCount) {
        InvalidateRect(b->window, nullptr, TRUE);
        return;
    }
    RECT r{b->client.left, b->rowTops[row], b->client.right, b->rowBottoms[row]};
    InvalidateRect(b->window, &r, TRUE);
}

void ShowBarItems(HWND window, DWORD mask, bool show, int row) {
    ControlBar* b = ControlBarOf(window);
    if (!b) return;
    // 65534 stands for the last row, row 1 in a bar of two.
    if (row == 65534) row = b->rowCount - 1;
    if (row < 0 || row >= kMaxBarRows || !b->rows[row].chain) return;
    // Locks the chain itself and leaves currentRow alone, so a walk in progress is not disturbed.
    auto* first = static_cast<BarItem*>(GlobalLock(b->rows[row].chain));
    for (BarItem* i = first; i && i->kind; i = NextInChain(i)) {
        if (!KindInMask(i->kind, mask)) continue;
        i->state = show ? i->state & ~kItemHidden : i->state | kItemHidden;
        if (i->control) ShowWindow(i->control, show ? SW_SHOWNA : SW_HIDE);
    }
    GlobalUnlock(b->rows[row].chain);
    InvalidateBarRow(b, row);
    // A hidden control could still hold the keyboard focus, so the focus goes to the active view.
    if (!show && App().activeView) SetFocus(App().activeView);
}
