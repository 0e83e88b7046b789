/*
 * Runs the status bar as a child window of the frame and hands its operations to the sheet layer
 * as a table of function pointers. The state of a bar lives in one heap record whose pointer sits
 * in the window's extra bytes; painting, item access and layout all start from it. CreateBar
 * leaves a hidden bar of height zero, the font calls give it fonts, PlaceBar derives its height
 * and pane places, and ShowBar makes it visible. Painting goes straight to a device context of the
 * bar, both for WM_PAINT and when a single item changes.
 */
#include "shell/windows/status_bar_window.h"

#include <cstring>
#include <new>
#include <string>

#include "core/base/app_control_block.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/strings.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/windows/frame_window.h"
#include "shell/shell_services.h"

namespace {

constexpr int kBarMargin = 4;          // above and below the text
constexpr int kModeTextLeft = 5;
constexpr int kRightEdge = 14;         // left out on platforms that draw a size grip there
constexpr int kColourText = 18;        // COLOR_BTNTEXT
constexpr int kColourFace = 15;        // COLOR_BTNFACE

// The text has one byte more than kStatusPaneRoom for the terminating null. The place stays empty
// until LayOutPanes has run, and PaintPane draws nothing for an empty place.
struct Pane {
    WORD id;
    char text[kStatusPaneRoom + 1];
    RECT place;  // in the bar's client area
};

// Owned by its window: CreateBar allocates it zeroed, so there are no fonts and no height at
// first, and WM_DESTROY deletes it together with both fonts.
struct BarRecord {
    StatusModeFields mode;
    Pane panes[kStatusPaneCount];
    HFONT font;
    HFONT labelFont;
    int height;
};

// The frame's title while the mode text stands in it.
std::string g_savedCaption;
// True from the first DrawCaption until RestoreCaption; g_savedCaption holds the title to put back
// only during that time.
bool g_captionReplaced = false;

// Null for a null window and whenever the slot is empty, which is the case for messages sent
// during CreateWindowExA and for those that arrive after WM_DESTROY has cleared it.
BarRecord* RecordOf(HWND bar) {
    return bar ? reinterpret_cast<BarRecord*>(GetWindowLongPtrA(bar, 0)) : nullptr;
}

// The place of the bar's client area on the screen.
POINT ScreenOrigin(HWND bar) {
    POINT at{0, 0};
    ClientToScreen(bar, &at);
    return at;
}

// A device context on the bar (its origin the bar's client corner).
HDC BarDc(HWND bar) { return GetDC(bar); }

// Text opaque in the rectangle, clipped to it, at x and centred vertically.
void DrawTextIn(HDC dc, HFONT font, const RECT& r, int x, const char* text) {
    // With no font yet, the text is drawn in whatever font the context already has. The old font
    // goes back at the end because a font must not be deleted while it is selected.
    HGDIOBJ old = font ? SelectObject(dc, font) : 0;
    SetTextColor(dc, GetSysColor(kColourText));
    SetBkColor(dc, GetSysColor(kColourFace));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // A pane from 1 to 21 with text 14 high starts at 1 + (20 - 14) / 2 = 4.
    const int y = r.top + (r.bottom - r.top - static_cast<int>(tm.tmHeight)) / 2;
    // The opaque fill covers the rectangle in the face colour first, so a shorter text leaves no
    // remains of a longer one.
    ExtTextOutA(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &r, text, static_cast<UINT>(std::strlen(text)), nullptr);
    if (old) SelectObject(dc, old);
}

void PaintPane(HWND bar, HDC dc, const Pane& p) {
    const BarRecord* b = RecordOf(bar);
    if (!b || p.place.right <= p.place.left) return;
    DrawTextIn(dc, b->font, p.place, p.place.left + 2, p.text);
}

RECT ModeRect(HWND bar, bool leaveRightEdge) {
    RECT client{};
    GetClientRect(bar, &client);
    RECT r{0, 0, kStatusModeWidth, client.bottom};
    // Matters only for a bar narrower than 134 pixels: at 100 wide the mode text ends at 86
    // instead of 120.
    if (leaveRightEdge && r.right > client.right - kRightEdge) r.right = client.right - kRightEdge;
    return r;
}

void PaintMode(HWND bar, HDC dc, const char* text, bool leaveRightEdge) {
    const BarRecord* b = RecordOf(bar);
    if (!b) return;
    DrawTextIn(dc, b->font, ModeRect(bar, leaveRightEdge), kModeTextLeft, text);
}

// The whole bar: its face, the mode text and every pane.
void PaintBar(HWND bar) {
    BarRecord* b = RecordOf(bar);
    if (!b || !IsWindowVisible(bar)) return;
    HDC dc = BarDc(bar);
    if (!dc) return;
    RECT client{};
    GetClientRect(bar, &client);
    HBRUSH face = CreateSolidBrush(GetSysColor(kColourFace));
    FillRect(dc, &client, face);
    DeleteObject(face);
    // An empty mode text needs no drawing here, since the fill above has already cleared its
    // place.
    if (b->mode.modeText[0]) PaintMode(bar, dc, b->mode.modeText, false);
    for (const Pane& p : b->panes) PaintPane(bar, dc, p);
    ReleaseDC(bar, dc);
}

// Needs b->height to be set first. The two pixels taken off each width are the gap between
// neighbours: the message pane spans 120 to 378, the next one 380 to 468, the one after 470 to
// 558.
void LayOutPanes(BarRecord* b) {
    int x = kStatusModeWidth;
    for (int i = 0; i < kStatusPaneCount; ++i) {
        const int width = i == 0 ? kStatusMessageWidth : kStatusPaneWidth;
        b->panes[i].place = RECT{x, 1, x + width - 2, b->height - 1};
        x += width;
    }
}

void FreeFonts(BarRecord* b) {
    if (b->font) DeleteObject(b->font);
    if (b->labelFont) DeleteObject(b->labelFont);
    b->font = 0;
    b->labelFont = 0;
}

LRESULT BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintBar(bar);
        ValidateRect(bar, nullptr);  // painted whole: nothing left for another WM_PAINT
        return 0;
    }
    // Also reached when CreateBar destroys a window that never got its record, hence the test. The
    // slot is cleared after the delete so that later messages find no record instead of a dangling
    // pointer.
    if (message == WM_DESTROY) {
        if (BarRecord* b = RecordOf(bar)) {
            FreeFonts(b);
            delete b;
            SetWindowLongPtrA(bar, 0, 0);
        }
        // The frame and the control block forget the bar only if they still name this one; a bar
        // registered in its place keeps its entry.
        if (FrameRecord* frame = FrameRecordOf(GetParent(bar)); frame && frame->bottomBar == bar) frame->bottomBar = 0;
        if (rsvd_appcb.StatusBarWindow == bar) rsvd_appcb.StatusBarWindow = 0;
        return 0;
    }
    return DefWindowProcA(bar, message, wParam, lParam);
}

// --- the table of the sheet layer --------------------------------------------

HWND CreateBar(WORD kind) {
    HWND frame = App().frameWindow;
    if (kind != kStatusBarKind || !frame) return 0;
    RECT client{};
    GetClientRect(frame, &client);
    // Made without WS_VISIBLE and with no height, at the frame's foot; PlaceBar sizes it and
    // ShowBar shows it.
    HWND bar = CreateWindowExA(0, kStatusBarClassName, "", WS_CHILD | WS_CLIPSIBLINGS, 0, client.bottom,
                               client.right, 0, frame, static_cast<HMENU>(kStatusBarId), rsvd_appcb.ProgramInstance,
                               nullptr);
    if (!bar) return 0;
    auto* b = new (std::nothrow) BarRecord{};
    if (!b) {
        // The slot is still empty here, so WM_DESTROY finds no record to free.
        DestroyWindow(bar);
        return 0;
    }
    b->mode.modeId = 0;
    for (int i = 0; i < kStatusPaneCount; ++i) b->panes[i].id = static_cast<WORD>(kFirstPaneId + i);
    SetWindowLongPtrA(bar, 0, reinterpret_cast<LONG_PTR>(b));
    if (FrameRecord* f = FrameRecordOf(frame)) f->bottomBar = bar;
    return bar;
}

StatusModeFields* ModeFields(HWND bar) {
    BarRecord* b = RecordOf(bar);
    return b ? &b->mode : nullptr;
}

// Items are the panes in order; the mask is the shell's text-item mask.
void* FirstItem(HWND bar, DWORD) {
    BarRecord* b = RecordOf(bar);
    return b ? &b->panes[0] : nullptr;
}
// The item must be one that FirstItem or NextItem returned for this same bar, as the next one is
// found by pointer arithmetic; null comes back after the last pane.
void* NextItem(HWND bar, DWORD, void* item) {
    BarRecord* b = RecordOf(bar);
    if (!b || !item) return nullptr;
    Pane* p = static_cast<Pane*>(item) + 1;
    return p < b->panes + kStatusPaneCount ? p : nullptr;
}
WORD ItemId(void* item) { return static_cast<Pane*>(item)->id; }
// Returns the pane's own buffer, not a copy, and a room that leaves out the terminating null. A
// change to the text shows only once InvalidateItem or PaintBar draws it.
char* ItemText(void* item, int* room) {
    *room = kStatusPaneRoom;
    return static_cast<Pane*>(item)->text;
}
// Draws the pane at once instead of marking it for a later WM_PAINT. On a hidden bar nothing is
// drawn, and the text waits in the record for the next PaintBar.
void InvalidateItem(HWND bar, void* item) {
    if (!IsWindowVisible(bar)) return;
    HDC dc = BarDc(bar);
    if (!dc) return;
    PaintPane(bar, dc, *static_cast<Pane*>(item));
    ReleaseDC(bar, dc);
}

// Sets both handles to 0 as well, so a second call, or WM_DESTROY after it, deletes nothing twice.
void ReleaseFonts(HWND bar) {
    if (BarRecord* b = RecordOf(bar)) FreeFonts(b);
}
// 8-point text at 96 dots per inch.
HFONT MakeFont(LONG weight) { return CreateFontA(-11, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"); }
// The new handle goes into the field without deleting one already there, so ReleaseFonts has to
// come first when the font is made again.
ErrorCode CreateFont(HWND bar) {
    BarRecord* b = RecordOf(bar);
    if (!b) return kErrNullPointer;
    b->font = MakeFont(400);
    return b->font ? kErrNone : kErrOutOfMemory;
}
ErrorCode CreateLabelFont(HWND bar) {
    BarRecord* b = RecordOf(bar);
    if (!b) return kErrNullPointer;
    b->labelFont = MakeFont(FW_BOLD);
    return b->labelFont ? kErrNone : kErrOutOfMemory;
}

// The bar's height follows its font; it spans the frame's foot.
ErrorCode PlaceBar(HWND bar, WORD, DWORD, DWORD) {
    BarRecord* b = RecordOf(bar);
    HWND frame = GetParent(bar);
    if (!b || !frame) return kErrNullPointer;
    HDC dc = GetDC(bar);
    // Without a font of its own the bar is measured in the context's current font, the same one
    // DrawTextIn then falls back to.
    HGDIOBJ old = b->font ? SelectObject(dc, b->font) : 0;
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(bar, dc);
    // A font 14 high gives 14 + 2 * 4 = 22. LayOutPanes reads this value, so the order of the two
    // matters.
    b->height = static_cast<int>(tm.tmHeight) + 2 * kBarMargin;
    LayOutPanes(b);
    RECT client{};
    GetClientRect(frame, &client);
    MoveWindow(bar, 0, client.bottom - b->height, client.right, b->height, FALSE);
    return kErrNone;
}

void RefreshBars(int) {
    if (HWND frame = App().frameWindow) LayoutFrame(frame);
}

// The visibility changes first, so that the frame is laid out with the bar in its new state; the
// painting comes last, at the bar's final size.
void ShowBar(HWND bar, bool show) {
    ShowWindow(bar, show ? SW_SHOW : SW_HIDE);
    if (HWND frame = GetParent(bar)) LayoutFrame(frame);
    if (show) PaintBar(bar);
}

void DestroyBar(HWND bar) { DestroyWindow(bar); }

HWND Frame() { return App().frameWindow; }
bool FrameActive() { return App().applicationActive; }
bool FrameMinimised() { return App().frameWindow && IsIconic(App().frameWindow); }
bool FrameMaximised() { return App().frameWindow && IsZoomed(App().frameWindow); }
bool BusyCursorUp() {
    const ShellUiServices* ui = ShellUi();
    return ui && ui->IsWaitCursorUp && ui->IsWaitCursorUp();
}
void* InPlaceSession() { return App().inPlaceSession; }
COLORREF SysColour(int index) { return GetSysColor(index); }

// The window manager draws the caption from the frame's title: the mode
// text takes the title's place until the normal title comes back.
void DrawCaption(HWND frame, COLORREF, COLORREF, const char* text) {
    // Only the first of several calls saves the title. A second mode text would otherwise save the
    // first one as the title to return to.
    if (!g_captionReplaced) {
        char title[256] = {};
        GetWindowTextA(frame, title, sizeof title);
        g_savedCaption = title;
        g_captionReplaced = true;
    }
    SetWindowTextA(frame, text);
}
void RestoreCaption(HWND frame) {
    if (!g_captionReplaced) return;
    SetWindowTextA(frame, g_savedCaption.c_str());
    g_captionReplaced = false;
}

// A caller's context is used and left to the caller; with none given, the function gets its own
// and releases that one only.
void DrawModeText(HWND bar, HDC dc, const char* text, bool leaveRightEdge) {
    if (!IsWindowVisible(bar)) return;
    HDC own = dc ? 0 : BarDc(bar);
    if (!dc && !own) return;
    PaintMode(bar, dc ? dc : own, text, leaveRightEdge);
    if (own) ReleaseDC(bar, own);
}

void EraseBar(HWND bar) { PaintBar(bar); }

StatusBarServices MakeServices() {
    StatusBarServices s{};
    s.CreateControlBar = CreateBar;
    s.ModeFieldsOf = ModeFields;
    s.FindFirstBarItem = FirstItem;
    s.FindNextBarItem = NextItem;
    s.ItemControlId = ItemId;
    s.ItemText = ItemText;
    s.InvalidateBarItem = InvalidateItem;
    s.ReleaseBarFonts = ReleaseFonts;
    s.CreateBarFont = CreateFont;
    s.CreateBarLabelFont = CreateLabelFont;
    s.PlaceControlBar = PlaceBar;
    s.ScheduleBarRefresh = RefreshBars;
    s.ShowBarWindow = ShowBar;
    s.DestroyProgramWindow = DestroyBar;
    s.FrameWindow = Frame;
    s.IsFrameActive = FrameActive;
    s.IsFrameMinimised = FrameMinimised;
    s.IsFrameMaximised = FrameMaximised;
    s.IsBusyCursorUp = BusyCursorUp;
    s.InPlaceSession = InPlaceSession;
    s.GetSysColor = SysColour;
    s.DrawWindowCaption = DrawCaption;
    s.SetProductCaption = RestoreCaption;
    s.DrawStatusModeText = DrawModeText;
    s.EraseBar = EraseBar;
    // The popup tip adds its entries at start-up.
    return s;
}
// Lives as long as the program, because InstallStatusBarWindow registers its address and not a
// copy.
const StatusBarServices kServices = MakeServices();

}  // namespace

void InstallStatusBarWindow(HINSTANCE instance) {
    WNDCLASSA existing{};
    // The class is registered only if the instance doesn't have it yet, so a repeated call just
    // registers the table again.
    if (!GetClassInfoA(instance, kStatusBarClassName, &existing)) {
        WNDCLASSA bar{};
        bar.lpfnWndProc = BarProc;
        // Room for the one pointer to the BarRecord at offset 0, which is 8 bytes in a 64-bit
        // process.
        bar.cbWndExtra = 8;
        bar.hInstance = instance;
        bar.lpszClassName = kStatusBarClassName;
        RegisterClassA(&bar);
    }
    RegisterStatusBarServices(&kServices);
}

void PlaceStatusBarAgain(HWND bar) {
    // Through the table: the status bar may be the control bars' own window.
    const StatusBarServices* s = RegisteredStatusBarServices();
    // Falls back to this file's own PlaceBar when no table is registered or its entry is empty.
    // The frame is laid out again only if the placing succeeded.
    const auto place = s && s->PlaceControlBar ? s->PlaceControlBar : PlaceBar;
    if (place(bar, rsvd_appcb.ToolbarStyle, rsvd_appcb.ToolbarColorButtons, rsvd_appcb.ToolbarLargeButtons) ==
        kErrNone)
        if (HWND frame = GetParent(bar)) LayoutFrame(frame);
}

bool GetStatusPaneRect(HWND bar, int pane, RECT* out) {
    char name[32] = {};
    // The class is checked before RecordOf, because the extra bytes of a window of another class
    // would not hold a BarRecord pointer.
    if (!bar || GetClassNameA(bar, name, sizeof name) <= 0 || std::strcmp(name, kStatusBarClassName) != 0) return false;
    const BarRecord* b = RecordOf(bar);
    if (!b || pane < 0 || pane >= kStatusPaneCount || !out) return false;
    // Pane places are kept in client coordinates, so the bar's screen origin is added. Before the
    // first layout the result is an empty rectangle at that origin.
    const POINT at = ScreenOrigin(bar);
    const RECT& p = b->panes[pane].place;
    *out = RECT{p.left + at.x, p.top + at.y, p.right + at.x, p.bottom + at.y};
    return true;
}
