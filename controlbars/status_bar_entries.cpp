/*
 * Fills the status bar's service table with functions that work on the bottom bar, and builds the
 * row of fixed panes it starts with. The table deals in window handles and untyped item pointers;
 * the functions here turn them into ControlBar and BarItem records and hand the work to the shared
 * bar routines. A bar's fixedPanes flag links creation and placement: while it is set, a change of
 * look builds the pane row anew.
 */
#include "controlbars/status_bar_entries.h"

#include <algorithm>
#include <cstring>

#include "controlbars/bar_refresh.h"
#include "controlbars/bar_row.h"
#include "controlbars/control_bar.h"
#include "core/base/app_control_block.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/memory.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/program_windows.h"
#include "platform/user/windows/coordinates.h"

namespace {

constexpr int kModeTextLeft = 5;
constexpr int kRightEdge = 14;
constexpr int kColourText = 18;  // COLOR_BTNTEXT
constexpr int kColourFace = 15;  // COLOR_BTNFACE
constexpr int kPaneChars = 63;   // what a pane holds
constexpr WORD kMessagePane = 500;

// Gives null for the top bar as well, so the entries that go through it cannot act on the toolbar
// by mistake.
ControlBar* StatusBarOf(HWND bar) {
    ControlBar* b = ControlBarOf(bar);
    return b && b->kind == kBottomBarKind ? b : nullptr;
}

// Asking again returns the existing bar with its rows untouched; only a new bar gets the fixed
// panes.
HWND CreateBar(WORD kind) {
    if (kind != kStatusBarKind) return 0;
    if (HWND existing = BottomBarWindow()) return existing;
    HWND bar = CreateControlBar(kBottomBarKind);
    if (ControlBar* b = StatusBarOf(bar)) PutFixedPanes(b);
    return bar;
}

StatusModeFields* ModeFields(HWND bar) {
    ControlBar* b = StatusBarOf(bar);
    return b ? &b->modeFields : nullptr;
}

// The untyped pointer is a BarItem inside a locked chain, so the caller must not keep it beyond
// the walk.
void* FirstItem(HWND bar, DWORD mask) { return FindFirstBarItem(StatusBarOf(bar), mask); }
void* NextItem(HWND bar, DWORD mask, void* item) {
    return FindNextBarItem(StatusBarOf(bar), mask, static_cast<BarItem*>(item));
}
WORD ItemId(void* item) { return static_cast<BarItem*>(item)->itemId; }
// Reports one less than the stored room, leaving a byte for the terminator: a textRoom of 64 gives
// 63. An item without room gives null and 0.
char* ItemText(void* item, int* room) {
    auto* i = static_cast<BarItem*>(item);
    *room = i->textRoom > 0 ? i->textRoom - 1 : 0;
    return i->textRoom > 0 ? i->text : nullptr;
}
void InvalidateItem(HWND bar, void* item) { InvalidateBarItem(StatusBarOf(bar), static_cast<BarItem*>(item)); }

// The bar's fonts follow its look; it makes them itself.
void ReleaseFonts(HWND) {}
// Stands in for both font creation entries: it makes nothing and only tells whether the window is
// a bottom bar.
ErrorCode KeepFonts(HWND bar) { return StatusBarOf(bar) ? kErrNone : kErrNullPointer; }

ErrorCode PlaceBar(HWND bar, WORD style, DWORD colour, DWORD large) {
    ControlBar* b = StatusBarOf(bar);
    if (!b) return kErrNullPointer;
    // Style 0 is taken as look 1. An error is returned at the end, but the size and panes are
    // still brought up to date.
    const ErrorCode e = ApplyBarLook(b, style ? style : 1, colour != 0, large != 0);
    RECT now{};
    GetWindowRect(bar, &now);
    if (now.bottom - now.top != b->height) ResizeControlBarWindow(bar, b->height);
    // Comes after the look and the resize, because the row is built from the bar as it then
    // stands.
    if (b->fixedPanes) PutFixedPanes(b);  // laid out for the width it has now
    return e;
}

void Refresh(int flag) { ScheduleBarRefresh(static_cast<DWORD>(flag)); }

void ShowBar(HWND bar, bool show) {
    ShowWindow(bar, show ? SW_SHOWNA : SW_HIDE);
    // The frame is laid out after the visibility has changed, so that it works with the bar's new
    // state.
    if (HWND frame = App().frameWindow) LayoutFrame(frame);
    if (show) InvalidateRect(bar, nullptr, TRUE);
}

void DestroyBar(HWND bar) { DestroyWindow(bar); }

void DrawModeText(HWND bar, HDC dc, const char* text, bool leaveRightEdge) {
    ControlBar* b = StatusBarOf(bar);
    if (!b || !IsWindowVisible(bar) || !text) return;
    // A device context is fetched only when the caller gives none, and only that one is released
    // at the end.
    HDC own = dc ? 0 : GetDC(bar);
    HDC on = dc ? dc : own;
    if (!on) return;
    RECT r{};
    GetClientRect(bar, &r);
    // For example, a client width of 800 becomes 786 here; a message pane ending at 300 then cuts
    // it to 300, while one ending at 790 leaves 786.
    if (leaveRightEdge) r.right -= kRightEdge;
    // Over the message pane where the bar's rows have one: the panes of
    // values beside it keep their texts.
    if (const BarItem* message = FindBarItemById(b, kMaskAllItems, kMessagePane, nullptr))
        r.right = std::min<LONG>(r.right, message->right);
    HGDIOBJ old = b->textFont ? SelectObject(on, b->textFont) : 0;
    SetTextColor(on, GetSysColor(kColourText));
    SetBkColor(on, GetSysColor(kColourFace));
    SetTextAlign(on, TA_LEFT | TA_TOP);
    TEXTMETRICA tm{};
    GetTextMetricsA(on, &tm);
    // Centres the line: a client height of 22 and a text height of 16 give y 3.
    const int y = r.top + (r.bottom - r.top - static_cast<int>(tm.tmHeight)) / 2;
    // The opaque rectangle paints over the previous text, so a shorter one leaves no remains;
    // clipping keeps a long one out of the panes beside it.
    ExtTextOutA(on, kModeTextLeft, y, ETO_OPAQUE | ETO_CLIPPED, &r, text, static_cast<UINT>(std::strlen(text)),
                nullptr);
    if (old) SelectObject(on, old);
    if (own) ReleaseDC(bar, own);
}

void EraseBar(HWND bar) {
    if (StatusBarOf(bar)) InvalidateRect(bar, nullptr, TRUE);
}

}  // namespace

void PutFixedPanes(ControlBar* b) {
    // The bar takes over the new row and clears the old one, so the handle must not be freed here.
    SetBarRow(b, 0, BuildFixedPaneRow(b->window), 0);
    b->fixedPanes = true;
}

HGLOBAL BuildFixedPaneRow(HWND bar) {
    // One entry more than there are panes; the last stays all zero.
    BarItemDescription panes[kFixedPaneCount + 1] = {};
    for (int i = 0; i < kFixedPaneCount; ++i) {
        BarItemDescription& d = panes[i];
        d.kind = kBarPane;
        d.itemId = static_cast<WORD>(kFirstPaneId + i);
        d.glyph = kPaneFramed | kPaneLeft;
        d.priority = static_cast<SHORT>(i);  // the last panes go first on a narrow bar
        // The high byte is 30 for the first pane and 10 for the others, the low byte 63: 30 * 256
        // + 63 = 7743, or 2623 for the rest.
        d.sizes = static_cast<WORD>(((i == 0 ? 30 : 10) << 8) | kPaneChars);
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof panes);
    if (!block) return 0;
    // Moveable memory has no fixed address, so it is locked for the copy and unlocked again.
    std::memcpy(GlobalLock(block), panes, sizeof panes);
    GlobalUnlock(block);
    HGLOBAL row = BuildBarRow(bar, block, 1);
    // The descriptions are needed only for the build; the caller gets the row, or 0 when the
    // allocation failed.
    GlobalFree(block);
    return row;
}

// Both font creation entries share one function, since the bar's look decides its fonts.
void FillStatusBarEntries(StatusBarServices* s) {
    s->CreateControlBar = CreateBar;
    s->ModeFieldsOf = ModeFields;
    s->FindFirstBarItem = FirstItem;
    s->FindNextBarItem = NextItem;
    s->ItemControlId = ItemId;
    s->ItemText = ItemText;
    s->InvalidateBarItem = InvalidateItem;
    s->ReleaseBarFonts = ReleaseFonts;
    s->CreateBarFont = KeepFonts;
    s->CreateBarLabelFont = KeepFonts;
    s->PlaceControlBar = PlaceBar;
    s->ScheduleBarRefresh = Refresh;
    s->ShowBarWindow = ShowBar;
    s->DestroyProgramWindow = DestroyBar;
    s->DrawStatusModeText = DrawModeText;
    s->EraseBar = EraseBar;
}
