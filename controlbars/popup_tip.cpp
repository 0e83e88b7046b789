/*
 * Runs one popup tip window at a time, from opening through its waits to its destruction.
 * ShowTipPopup allocates the record and creates the window; the text calls store text and anchor
 * and, once tips are active, start the short wait. The timer handler then decides whether to show,
 * hide or close. Showing measures the text, places the window and starts the display and
 * cursor-check timers. g_tip, g_tipsActive and g_tipVisible tie these paths together; the destroy
 * handler resets them and frees the record, so a TipPopup pointer must not be used after
 * CloseTipPopup.
 */
#include "controlbars/popup_tip.h"

#include <algorithm>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/base/heap.h"
#include "core/text/resource_loaders.h"
#include "platform/gdi/draw_text.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/strings.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/timers.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "sheet/status_bar.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/menus/menu_services.h"
#include "shell/shell_services.h"
#include "shell/tracking/border_window_calls.h"
#include "shell/windows/program_windows.h"
#include "shell/windows/system_metrics.h"
#include "ui/app_palette.h"

namespace {

constexpr ErrorCode kErrNoHandlerNode = 2212;
// These name entries of the logical palette, so they give the right colours only while that
// palette is selected into the device context.
constexpr COLORREF kTipBackgroundIndex = PALETTEINDEX(36);
constexpr COLORREF kTipLabelIndex = PALETTEINDEX(37);
constexpr UINT kDefaultPauseMs = 1000;

// The one tip, and whether tips have shown since it opened and it shows now.
HWND g_tip = 0;
bool g_tipsActive = false;
bool g_tipVisible = false;

TipPopup* Current() { return g_tip ? TipPopupOf(g_tip) : nullptr; }
// Null unless the open tip belongs to this owner, so one owner cannot change the text of another's
// tip.
TipPopup* TipOf(HWND owner) {
    TipPopup* t = Current();
    return t && t->owner == owner ? t : nullptr;
}

// Starting a running id replaces its timer, which restarts the wait. The slot is the id less 777,
// so 778 uses timers[1]; it stays 0 when SetTimer fails.
void StartTimer(TipPopup* t, UINT_PTR id, UINT ms) {
    if (SetTimer(t->window, id, ms, nullptr)) t->timers[id - kTimerTipFirstWait] = id;
}
// May be called for a timer that is not running: a slot of 0 skips KillTimer.
void StopTimer(TipPopup* t, UINT_PTR id) {
    UINT_PTR& slot = t->timers[id - kTimerTipFirstWait];
    if (slot) KillTimer(t->window, slot);
    slot = 0;
}

UINT DisplayTime(const TipPopup* t) { return (t->style & kTipWrapped) ? kTipWrappedDisplayMs : kTipDisplayMs; }

// Whether the window under the cursor is the window or one of its descendants.
bool CursorOver(HWND window) {
    POINT at{};
    GetCursorPos(&at);
    const HWND under = WindowFromPoint(at);
    // WindowFromPoint gives the innermost window, so a child control of the owner has to count as
    // the owner too.
    return under && (under == window || IsChild(window, under));
}

bool UsesPalette() { return rsvd_appcb.ScreenHasPalette != 0; }

HFONT MakeTipFont() {
    // With these looks the tip uses the system's status font; if the query fails, the settings
    // below are used instead.
    if (IsWindows95Looks()) {
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = sizeof metrics;
        if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            return CreateFontIndirectA(&metrics.lfStatusFont);
    }
    const char* face = rsvd_appcb.EffFaceTip && *rsvd_appcb.EffFaceTip ? rsvd_appcb.EffFaceTip : rsvd_appcb.FaceTip;
    const WORD points = rsvd_appcb.EffFontSizeTip ? rsvd_appcb.EffFontSizeTip : rsvd_appcb.FontSizeTip;
    const int perInch = rsvd_appcb.ScreenLogPixelsY > 0 ? rsvd_appcb.ScreenLogPixelsY : 96;
    LOGFONTA font{};
    // A size of 0 or 0xFFFF falls back to 8 points. At 96 pixels per inch that is 8 * 96 / 72,
    // rounded to 11; the minus sign asks for character height rather than cell height.
    font.lfHeight = -MulDiv(points && points != 0xFFFF ? points : 8, perInch, 72);
    font.lfWeight = 400;
    font.lfCharSet = static_cast<BYTE>(rsvd_appcb.EffUIDefaultFontCharset);
    font.lfPitchAndFamily = static_cast<BYTE>(rsvd_appcb.EffUIDefaultFontFamily);
    if (face) lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectA(&font);
}

// Each object is made at most once per tip, at its first showing, and kept until OnDestroy deletes
// it. The record must start zeroed for these tests to work.
void MakeResources(TipPopup* t) {
    if (!t->background)
        t->background = CreateSolidBrush(UsesPalette() ? kTipBackgroundIndex : rsvd_appcb.ColorTipBackground);
    if ((t->style & kTipBalloon) && (t->style & kTipPointer) && !t->shadow) {
        static const BYTE kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        t->shadow = CreateRowPatternBrush(kChecker);
    }
    if (!t->font) t->font = MakeTipFont();
}

// Sizes the tip for its text and places it beside its anchor.
void Lay(TipPopup* t, POINT* at) {
    // The text must be measured with the tip's own font selected. Without a device context the
    // text counts as 0 by 0.
    HDC dc = GetDC(t->window);
    HGDIOBJ old = dc && t->font ? SelectObject(dc, t->font) : 0;
    const SIZE text = dc ? MeasureTipText(dc, t->text, t->style, t->textFormat) : SIZE{0, 0};
    if (old) SelectObject(dc, old);
    if (dc) ReleaseDC(t->window, dc);
    t->geometry = LayOutTip(text, t->style, t->placement);
    // The anchor is kept in owner client coordinates and converted at each showing, so a moved
    // owner takes its tip along.
    POINT anchor = t->anchor;
    ClientToScreen(t->owner, &anchor);
    const SIZE screen{GetShellMetric(ShellMetric::ScreenWidth), GetShellMetric(ShellMetric::ScreenHeight)};
    *at = PlaceTip(anchor, screen, t->style, &t->placement, &t->geometry);
}

// Each window has pixels of its own: what the screen showed under the
// hidden tip is put into it once it shows, and the outside of a shaped tip
// keeps it.
class ScreenUnder {
public:
    // When the copy is not wanted or a GDI call fails, bitmap_ stays 0 and PutIntoTip does
    // nothing.
    ScreenUnder(HWND tip, const RECT& client, bool wanted)
        : tip_(tip), width_(client.right), height_(client.bottom) {
        if (!wanted) return;
        POINT origin{0, 0};
        ClientToScreen(tip, &origin);
        HDC screen = GetDC(0);
        if (!screen) return;
        copy_ = CreateCompatibleDC(screen);
        bitmap_ = copy_ ? CreateCompatibleBitmap(screen, width_, height_) : 0;
        if (bitmap_) {
            old_ = SelectObject(copy_, bitmap_);
            BitBlt(copy_, 0, 0, width_, height_, screen, origin.x, origin.y, SRCCOPY);
        }
        ReleaseDC(0, screen);
    }
    void PutIntoTip() {
        HDC own = bitmap_ ? GetDC(tip_) : 0;
        if (!own) return;
        BitBlt(own, 0, 0, width_, height_, copy_, 0, 0, SRCCOPY);
        ReleaseDC(tip_, own);
    }
    ~ScreenUnder() {
        // A bitmap cannot be deleted while it is selected, so the old one goes back first and the
        // device context goes last.
        if (old_) SelectObject(copy_, old_);
        if (bitmap_) DeleteObject(bitmap_);
        if (copy_) DeleteDC(copy_);
    }

private:
    HWND tip_;
    int width_, height_;
    HDC copy_ = 0;
    HBITMAP bitmap_ = 0;
    HGDIOBJ old_ = 0;
};

// Shows or reshows the tip with its stored text. With an empty text, or while a popup menu is
// tracked, it hides the tip instead but leaves the window open.
void ShowTip(TipPopup* t) {
    if (!t->text[0] || Menus()->trackingPopup) {
        HideTipPopup(t->owner);
        return;
    }
    MakeResources(t);
    POINT at{};
    Lay(t, &at);
    const RECT body = t->geometry.body;
    // An earlier showing must leave the screen before ScreenUnder copies it, or the old tip would
    // be part of the copy.
    if (g_tipVisible) ShowWindow(t->window, SW_HIDE);
    SetWindowPos(t->window, 0, at.x, at.y, body.right - body.left, body.bottom - body.top,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_FRAMECHANGED);
    // The client area is the body: a border takes its edge off the rest.
    RECT client{};
    GetClientRect(t->window, &client);
    POINT inset{0, 0};
    ClientToScreen(t->window, &inset);
    // The layout counts from the window's corner, drawing from the client's. With a border of 1
    // pixel and at.x 100, inset.x is 101 and dx is -1, so a text left of 6 becomes 5.
    const int dx = at.x - inset.x, dy = at.y - inset.y;
    for (RECT* r : {&t->geometry.ellipse, &t->geometry.text}) {
        r->left += dx, r->right += dx;
        r->top += dy, r->bottom += dy;
    }
    t->geometry.body = client;
    // The order matters: copy the screen while the tip is hidden, show it, then put the pixels in
    // before painting the shape over them.
    ScreenUnder under(t->window, client, (t->style & (kTipBalloon | kTipPointer)) != 0);
    ShowWindow(t->window, SW_SHOWNOACTIVATE);
    under.PutIntoTip();
    g_tipVisible = true;
    // No erase is asked for, since that could wipe the pixels just put in.
    InvalidateRect(t->window, nullptr, FALSE);
    UpdateWindow(t->window);
    UINT pause = rsvd_appcb.MousePauseTime ? rsvd_appcb.MousePauseTime : kDefaultPauseMs;
    // This timer is not stopped when it fires, so it checks the cursor again and again until the
    // tip hides or closes.
    StartTimer(t, kTimerTipPause, pause);
    StartTimer(t, kTimerTipDisplay, DisplayTime(t));
}

TipPopup* RecordOf(MessageRecord* record) { return TipPopupOf(record->target); }

WORD OnPaint(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!PaintTipWindow(record->target)) return PassToNextHandler(node, record, parameter);
    return AnswerMessage(record, parameter, 0);
}

// Answering 1 claims the background is done, which keeps the copied screen pixels around a shaped
// tip.
WORD OnEraseBackground(HandlerNode*, MessageRecord* record, void* parameter) {
    return AnswerMessage(record, parameter, 1);
}

// A click on the tip must not take activation away from the window the user works in.
WORD OnMouseActivate(HandlerNode*, MessageRecord* record, void* parameter) {
    return AnswerMessage(record, parameter, kMaNoActivate);
}

// Windows timers repeat, so the two waits and the display time are stopped as they fire. The
// branches that call CloseTipPopup free the record, and t must not be touched after them.
WORD OnTimer(HandlerNode* node, MessageRecord* record, void* parameter) {
    TipPopup* t = RecordOf(record);
    WindowMessageArgs* args = MessageArgs(record, parameter);
    if (!t || !args) return PassToNextHandler(node, record, parameter);
    args->result = 0;
    switch (args->wParam) {
        case kTimerTipFirstWait:
            StopTimer(t, kTimerTipFirstWait);
            if (App().applicationActive && CursorOver(t->owner)) {
                // Set before showing, and even when the text turns out empty: from here on a
                // changed text needs only the short wait.
                g_tipsActive = true;
                ShowTip(t);
            } else {
                CloseTipPopup();
            }
            break;
        case kTimerTipNextWait:
            StopTimer(t, kTimerTipNextWait);
            if (g_tipsActive && CursorOver(t->owner))
                ShowTip(t);
            else
                CloseTipPopup();
            break;
        case kTimerTipDisplay:
            StopTimer(t, kTimerTipDisplay);
            // Only hides: the window stays open, and a changed text can bring it up again.
            if (g_tipVisible) HideTipPopup(t->owner);
            break;
        case kTimerTipPause:
            // A tip with a pointer also survives while the cursor is on the tip itself; other
            // styles need it over the owner.
            if (!CursorOver(t->owner) && !((t->style & kTipPointer) && CursorOver(t->window))) CloseTipPopup();
            break;
        default: return PassToNextHandler(node, record, parameter);
    }
    return 0;
}

// The one place where the record and its GDI objects are released once the window exists, however
// the window comes to be destroyed.
WORD OnDestroy(HandlerNode* node, MessageRecord* record, void* parameter) {
    const HWND window = record->target;
    // The globals are cleared before the owner is told, so that a tip it opens in answer is not
    // wiped out here.
    if (g_tip == window) {
        g_tip = 0;
        g_tipsActive = false;
        g_tipVisible = false;
    }
    if (TipPopup* t = RecordOf(record)) {
        for (HGDIOBJ object : {static_cast<HGDIOBJ>(t->background), static_cast<HGDIOBJ>(t->shadow),
                               static_cast<HGDIOBJ>(t->font)})
            if (object) DeleteObject(object);
        for (UINT_PTR id = kTimerTipFirstWait; id <= kTimerTipPause; ++id) StopTimer(t, id);
        // Kept aside because the record is gone by the time the message is sent.
        const HWND owner = t->owner;
        // Detached before the record is freed, so the window no longer leads to freed memory.
        SetWindowObject(window, nullptr);
        MemFree(t, sizeof *t);
        // The owner forgets its tip (and may open another).
        if (owner) SendObjectMessage(owner, kMsgTipClosed, nullptr);
    }
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kTipMap[] = {
    MapNode(WM_PAINT, WM_PAINT, &OnPaint),
    MapNode(WM_ERASEBKGND, WM_ERASEBKGND, &OnEraseBackground),
    MapNode(WM_MOUSEACTIVATE, WM_MOUSEACTIVATE, &OnMouseActivate),
    MapNode(WM_TIMER, WM_TIMER, &OnTimer),
    MapNode(WM_DESTROY, WM_DESTROY, &OnDestroy),
    MapEnd(),
};

// The status bar's table: the tip window's paint.
void* RecordOfTip(HWND tip) { return TipPopupOf(tip); }
// False until the first ShowTip has made the brush and font. The shadow is not asked for, as only
// balloons with a pointer have one.
bool HasResources(void* tip) {
    const auto* t = static_cast<const TipPopup*>(tip);
    return t->background && t->font;
}
WORD StyleOf(void* tip) { return static_cast<WORD>(static_cast<const TipPopup*>(tip)->style); }
// The PAINTSTRUCT lives in the record because the matching end call needs the same one.
HDC BeginTipPaint(HWND window) {
    TipPopup* t = TipPopupOf(window);
    return t ? BeginPaintWithPalette(window, &t->paint) : 0;
}
void EndTipPaint(HWND window) {
    if (TipPopup* t = TipPopupOf(window)) EndPaintWithPalette(window, &t->paint);
}
// The look points into the record's geometry, so it is good only while the record lives.
TipLook LookOf(const TipPopup* t) {
    return TipLook{&t->geometry, t->style,      t->placement, t->text,
                   t->textFormat, t->font,      t->background, t->shadow,
                   UsesPalette() ? kTipLabelIndex : rsvd_appcb.ColorTipLabel};
}
void DrawShaped(void* tip, HDC dc) { DrawShapedTip(dc, LookOf(static_cast<const TipPopup*>(tip))); }
void DrawBox(void* tip, HDC dc) { DrawBoxTip(dc, LookOf(static_cast<const TipPopup*>(tip))); }

}  // namespace

TipPopup* TipPopupOf(HWND window) {
    // The kind is checked before the cast, since other windows carry objects of other types.
    if (!window || GetWindowKind(window) != kWindowKindTip) return nullptr;
    return static_cast<TipPopup*>(ProgramWindowObject(window));
}

HWND TipPopupWindow() { return g_tip; }
bool IsTipPopupOpen() { return g_tip != 0; }
bool AreTipsActive() { return g_tipsActive; }
bool IsTipVisible() { return g_tipVisible; }

HWND ShowTipPopup(HWND owner, DWORD style, const RECT* hot, bool wait) {
    // With tips switched off this returns before closing anything.
    if (!rsvd_appcb.ToolbarShowToolTips) return 0;
    // DestroyWindow sends WM_DESTROY before it returns, so the old record is gone before the new
    // one is made.
    CloseTipPopup();
    auto* t = static_cast<TipPopup*>(MemAlloc(sizeof(TipPopup)));
    if (!t) {
        ReportError(kErrOutOfMemory, nullptr, 7621);
        return 0;
    }
    // Zero means no timer running, no GDI object made and no text yet.
    std::memset(static_cast<void*>(t), 0, sizeof *t);
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), kTipMap);
    if (!node) {
        MemFree(t, sizeof *t);
        ReportError(kErrNoHandlerNode, nullptr, 7622);
        return 0;
    }
    t->owner = owner;
    t->style = style;
    if (hot)
        t->hot = *hot;
    else
        GetClientRect(owner, &t->hot);
    const HWND window =
        CreatePopupTipWindow(owner, 0, 0, 256, 256, node, t, (style & kTipPointer) ? 0 : WS_BORDER);
    if (!window) {
        MemFree(t, sizeof *t);
        ReportError(kErrViewNotCreated, nullptr, 7623);
        return 0;
    }
    t->window = window;
    g_tip = window;
    if (wait && !g_tipsActive) StartTimer(t, kTimerTipFirstWait, kTipFirstWaitMs);
    return window;
}

void CloseTipPopup() {
    // g_tip is not cleared here but in OnDestroy, which runs inside this call.
    if (g_tip) DestroyWindow(g_tip);
}

void HideTipPopup(HWND owner) {
    TipPopup* t = Current();
    if (!t || (owner && t->owner != owner)) return;
    ShowWindow(t->window, SW_HIDE);
    g_tipVisible = false;
    // A hidden tip needs neither the cursor check nor the display time; the two waits keep
    // running.
    StopTimer(t, kTimerTipPause);
    StopTimer(t, kTimerTipDisplay);
}

// An unchanged id and command return early without loading the text again, which keeps repeated
// calls during mouse moves cheap.
void SetTipText(HWND owner, WORD statusId, void* customCommand, int x, int y, DWORD placement) {
    TipPopup* t = TipOf(owner);
    if (!t) return;
    if (statusId == t->statusId && customCommand == t->customCommand) {
        if (x == t->anchor.x && y == t->anchor.y)
            t->placement = placement;
        else
            t->anchor = POINT{x, y};
        return;
    }
    t->statusId = statusId;
    t->customCommand = customCommand;
    char text[kTipTextMax + 1] = "";
    const CustomCommandServices* custom = CustomCommands();
    if (!customCommand || !custom || !custom->GetItemText || custom->GetItemText(customCommand, text, sizeof text) <= 0)
        text[0] = 0;
    // The custom command's text wins; the status string is loaded only when there is none.
    if (!text[0] && statusId) LoadResString(0, statusId, text, sizeof text);
    UpdateTipPopup(owner, text, x, y, placement, false, false);
}

void UpdateTipPopup(HWND owner, const char* text, int x, int y, DWORD placement, bool literal, bool force) {
    TipPopup* t = TipOf(owner);
    if (!t) return;
    t->anchor = POINT{x, y};
    t->placement = placement;
    if (!text) text = "";
    // Only the first 127 characters count, so texts that differ later are taken as the same and
    // are not shown again.
    const bool changed = std::strncmp(t->text, text, kTipTextMax) != 0;
    if (changed) lstrcpynA(t->text, text, kTipTextMax + 1);
    if (!changed && !force) return;
    t->textFormat = (t->style & kTipWrapped) ? DT_CENTER | DT_WORDBREAK | (literal ? DT_NOPREFIX : 0)
                                             : DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
    // Before the first showing the text is just stored; the first wait will show it.
    if (!g_tipsActive) return;
    // The old text disappears at once and the new one follows after 100 ms, so a quick sweep over
    // several items does not flash each text.
    if (g_tipVisible) HideTipPopup(owner);
    StartTimer(t, kTimerTipNextWait, kTipNextWaitMs);
}

void TrackTipMouse(HWND window, POINT point) {
    TipPopup* t = Current();
    if (!t) return;
    if (window == t->window) {
        MapWindowPoints(t->window, t->owner, &point, 1);
        // The mapped point can lie left of or above the owner's client area; the casts to WORD
        // keep the low 16 bits, from which a negative coordinate can be read back.
        SendMessageA(t->owner, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        return;
    }
    if (window != t->owner || !PointInRect(t->hot, point)) {
        CloseTipPopup();
        return;
    }
    // Every move restarts the first wait, so the 700 ms count from the last move; once the tip
    // shows, moves extend its display time instead.
    if (!g_tipsActive) StartTimer(t, kTimerTipFirstWait, kTipFirstWaitMs);
    if (g_tipVisible) StartTimer(t, kTimerTipDisplay, DisplayTime(t));
}

void ForwardTipClick(HWND window, POINT point, WPARAM keys) {
    TipPopup* t = Current();
    if (!t || window != t->window) return;
    // Copied first, because the owner's handling of the press may close the tip and free the
    // record.
    const HWND owner = t->owner;
    MapWindowPoints(window, owner, &point, 1);
    SendMessageA(owner, (keys & MK_RBUTTON) ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, keys,
                 MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    CloseTipPopup();
}

void FillTipShellUiServices(ShellUiServices* services) {
    // Owner 0 matches whichever owner the tip has.
    services->HideTipPopup = [] { HideTipPopup(0); };
    services->IsTipPopupOpen = IsTipPopupOpen;
    services->TipPopupWindow = TipPopupWindow;
    services->TipMouseMoved = TrackTipMouse;
    services->TipMousePressed = ForwardTipClick;
}

void FillTipPaintServices(StatusBarServices* services) {
    services->TipRecordOf = RecordOfTip;
    services->TipHasResources = HasResources;
    services->TipStyle = StyleOf;
    services->BeginPaintWithPalette = BeginTipPaint;
    services->EndPaintWithPalette = EndTipPaint;
    services->DrawRegionTip = DrawShaped;
    services->DrawPointerTip = DrawShaped;
    services->DrawRectangleTip = DrawBox;
}
