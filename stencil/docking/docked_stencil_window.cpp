/*
 * Runs the window of a stencil set: creates it, routes its messages to the set, turns presses into
 * gestures and menus, and paints the name bars. CreateDockedStencilWindow ties window and set
 * together, and DockedMessage finds the set again from the window for each message. A press goes
 * to Press, which shows a menu or starts tracking with a DockedDrag; the drag messages that follow
 * reach Gesture, which gives feedback and finishes the action. Painting and hit testing share the
 * same side, count and metrics, so the bars drawn and the bars hit agree.
 */
#include "stencil/docking/docked_stencil_window.h"

#include <cstdio>
#include <cstring>

#include "core/text/resource_loaders.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/draw_text.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/text.h"
#include "platform/kernel/strings.h"
#include "platform/user/messages/messages.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "platform/user/menus/menus.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/windows/program_windows.h"
#include "shell/menus/menu_services.h"
#include "shell/tracking/border_window_calls.h"
#include "shell/tracking/floating_frame.h"
#include "shell/tracking/mouse_tracking.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/system/metrics.h"
#include "core/base/app_control_block.h"
#include "stencil/docking/docked_stencil_set.h"
#include "stencil/docking/docking_trackers.h"
#include "ui/program_cursors.h"
#include "ui/app_palette.h"
#include "ui/looks.h"
#include "ui/program_art.h"

namespace {

constexpr int kTransparent = 1;

// The window's object is the set that CreateDockedStencilWindow hands to CreatePaletteWindow.
// DockedMessage passes a message on when there is none.
CVBDRStencilWindow* SetOfWindow(HWND window) { return static_cast<CVBDRStencilWindow*>(GetWindowObject(window)); }

// Does nothing until both the view and the window exist, so a WM_SIZE that arrives before
// SetWindow has run is harmless to the layout.
void PlaceView(CVBDRStencilWindow* set) {
    if (!set->StencilView() || !set->Window()) return;
    RECT client{};
    GetClientRect(set->Window(), &client);
    RECT area = StencilAreaRect(client, set->GetSide(), set->Count(), set->Metrics());
    MoveWindow(set->StencilView(), area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

// The bar font: the program's user-interface face and size, weight 400.
HFONT MakeBarFont() {
    const char* face = rsvd_appcb.EffFaceToolbar;
    if (!face || !*face || std::strcmp(face, "???") == 0) face = "Arial";
    const WORD size = rsvd_appcb.EffFontSizeToolbar;
    // Both 0 and 0xFFFF count as no size and give 8 points.
    const int points = size == 0 || size == 0xFFFF ? 8 : size;
    const int ppi = rsvd_appcb.ScreenLogPixelsY > 0 ? rsvd_appcb.ScreenLogPixelsY : 96;
    const WORD charset = rsvd_appcb.EffUIDefaultFontCharset == 0xFFFF ? 0 : rsvd_appcb.EffUIDefaultFontCharset;
    const WORD family = rsvd_appcb.EffUIDefaultFontFamily == 0xFFFF ? 0 : rsvd_appcb.EffUIDefaultFontFamily;
    // The negative height asks GDI for a character height rather than a cell height. With 8 points
    // at 96 pixels per inch, MulDiv(8, 96, 72) rounds 10.67 to 11, so the height passed is -11.
    return CreateFontA(-MulDiv(points, ppi, 72), 0, 0, 0, 400, 0, 0, 0, BYTE(charset), 0, 0, 0, BYTE(family), face);
}

// Selects the bar font into a screen DC for a moment to read its height and average width. If the
// font, the DC or the measuring fails, MakeBarMetrics is told so by its first argument, and still
// returns metrics to lay out with.
BarMetrics MeasureBarFont() {
    HFONT font = MakeBarFont();
    HDC dc = font ? GetDC(0) : 0;
    if (!dc) {
        if (font) DeleteObject(font);
        return MakeBarMetrics(false, 0, 0);
    }
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    const bool measured = GetTextMetricsA(dc, &tm) != 0;
    // The old font goes back first, because GDI objects must not be deleted while selected into a
    // DC.
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    DeleteObject(font);
    return MakeBarMetrics(measured, tm.tmHeight, tm.tmAveCharWidth);
}

// LineTo leaves out the end pixel, so a line from x 0 to x 10 colours pixels 0 to 9.
void Line(HDC dc, int x0, int y0, int x1, int y1, int color) {
    HPEN pen = CreatePen(0, 1, GetSysColor(color));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A gesture of the set's window: its drag record, then the tracker.
struct DockedDrag {
    // Press sets track.size to the size of the whole DockedDrag, which is how DockedDragOf
    // recognises the record later.
    DragRecord drag;
    PickStencilTracker pick;
    WORD edge;       // the size drag's moving edge
    RECT windowRect; // the window's rectangle on the screen at the press
    DragFramePen pen;
};

// Returns null for a null record or one shorter than DockedDrag, so Gesture never reads the
// tracker fields past the end of a plain drag record.
DockedDrag* DockedDragOf(void* parameter) {
    auto* d = static_cast<DockedDrag*>(parameter);
    return d && d->drag.track.size >= sizeof(DockedDrag) ? d : nullptr;
}

POINT PressOf(const DockedDrag* d) { return POINT{d->drag.sourceX, d->drag.sourceY}; }
POINT PointOf(const DockedDrag* d) { return POINT{d->drag.targetX, d->drag.targetY}; }
POINT PreviousOf(const DockedDrag* d) { return POINT{d->drag.previousX, d->drag.previousY}; }

constexpr WORD kLeftButton = 0;
constexpr WORD kRightButton = 2;

// Takes a point in client coordinates; a negative result means that no bar lies there.
LONG BarUnder(CVBDRStencilWindow* set, POINT p) {
    RECT client{};
    GetClientRect(set->Window(), &client);
    return BarAtPoint(client, set->GetSide(), set->Count(), set->GetActiveStencil(), p, set->Metrics());
}

// Works from the window rectangle saved at the press and the total pointer movement, not from the
// last frame, so rounding or clamping cannot build up during the drag.
RECT SizeRectAt(CVBDRStencilWindow* set, const DockedDrag* d, POINT p) {
    return SizeTrackRect(set, d->edge, d->windowRect, PressOf(d), p, GetSystemMetrics(SM_CYHSCROLL));
}

// Recomputes the previous frame from the previous pointer position instead of storing it. The
// erase and draw flags select the phase: draw alone for the first frame, both while moving, erase
// alone on leaving.
void DrawSizeFrame(CVBDRStencilWindow* set, DockedDrag* d, bool erase, bool draw) {
    const RECT now = SizeRectAt(set, d, PointOf(d)), before = SizeRectAt(set, d, PreviousOf(d));
    d->pen.Draw(now, before, erase, draw, d->edge);
}

void ShowBarMenu(CVBDRStencilWindow* set, HWND window, LONG bar, POINT at) {
    // The target must be set before the menu opens: SetDockedMenuStates reads it while the menu is
    // being shown, and WM_COMMAND reads it when an item is chosen.
    set->SetMenuTarget(bar);
    ShowMenuSetAsPopup(window, at, kMenuSetStencilDocked, false);
}

// Tests the splitter first, then the bars. On a bar, the right button may open the menu, the left
// button on the icon opens it too, and the left button elsewhere on an inactive bar starts a pick.
WORD Press(CVBDRStencilWindow* set, HWND window, const MouseTrackState* s) {
    const POINT p{s->x, s->y};
    RECT client{};
    GetClientRect(window, &client);
    const LRESULT hit = DockedHitTest(client, set->GetSide(), p);
    DockedDrag d{};
    d.drag.track.size = sizeof d;
    if (hit == HTLEFT || hit == HTRIGHT) {
        d.edge = MovingEdgeOfSide(set->GetSide());
        // Kept in screen coordinates as the fixed base from which SizeRectAt and EndSizeTrack work
        // out the new size.
        GetWindowRect(window, &d.windowRect);
        return PushTrackingHandler(s, window, kTrackSizeDocked, kTrackNoAutoScroll | kTrackFixedTarget,
                                   kMsgSizeDockedEnd, &d);
    }
    const LONG bar = BarUnder(set, p);
    if (bar < 0) return 0;
    RECT barRect = BarRect(client, set->GetSide(), set->Count(), set->GetActiveStencil(), bar, set->Metrics());
    if (s->button == kRightButton) {
        // Platform kind 'x' is left to Release, so one right click opens the menu once. Control
        // held down suppresses it in both places.
        if (!(s->pressKeys & kKeyControl) && rsvd_appcb.PlatformKind != 'x') ShowBarMenu(set, window, bar, p);
        return 0;
    }
    if (s->button != kLeftButton) return 0;
    if (InBarIcon(barRect, p, set->Metrics())) {
        // Opened from the icon, the menu hangs from the bar's lower left corner instead of
        // appearing at the pointer.
        ShowBarMenu(set, window, bar, POINT{barRect.left, barRect.bottom});
        return 0;
    }
    // The active bar needs no pick, since it is already the one shown.
    if (bar == set->GetActiveStencil()) return 0;
    d.pick.Init(bar, set->GetActiveStencil(), set);
    return PushTrackingHandler(s, window, kTrackPickStencil, kTrackNoAutoScroll | kTrackFixedTarget,
                               kMsgPickStencilEnd, &d);
}

// Windows 95 opens the bar's menu on the release of the right button.
WORD Release(CVBDRStencilWindow* set, HWND window, const MouseTrackState* s) {
    // The complement of the right button test in Press: just kind 'x' gets past this line. The bar
    // is looked up at the release point, not at the press point.
    if (rsvd_appcb.PlatformKind != 'x' || s->button != kRightButton || (s->keys & kKeyControl)) return 0;
    const POINT p{s->x, s->y};
    const LONG bar = BarUnder(set, p);
    if (bar >= 0) ShowBarMenu(set, window, bar, p);
    return 0;
}

// Serves both gestures, told apart by the record's kind. Show, over and leave give feedback alone;
// the set is changed by the two end messages.
WORD Gesture(CVBDRStencilWindow* set, MessageRecord* record, void* parameter) {
    DockedDrag* d = DockedDragOf(parameter);
    if (!d) return 0;
    const WORD kind = d->drag.kind;
    switch (record->id) {
        case kMsgDragEnter:
            // Clearing rejected accepts the drag over this window for the two kinds started in
            // Press.
            if (kind == kTrackPickStencil || kind == kTrackSizeDocked) d->drag.rejected = 0;
            return 0;
        case kMsgDragShow:
            if (kind == kTrackPickStencil) {
                d->pick.inside = 1;
                set->SetPressedBar(d->pick.pressed);
            } else if (kind == kTrackSizeDocked) {
                d->pen.Begin();
                // No frame is on the screen yet, so there is nothing to erase.
                DrawSizeFrame(set, d, false, true);
            }
            return 0;
        case kMsgDragOver:
            if (kind == kTrackPickStencil) {
                // Repaints the pressed bar just when Move reports a change. Passing -1 while the
                // pointer is off the bar lets the active bar look sunken again.
                if (d->pick.Move(BarUnder(set, PointOf(d)))) set->SetPressedBar(d->pick.inside ? d->pick.pressed : -1);
            } else if (kind == kTrackSizeDocked) {
                DrawSizeFrame(set, d, true, true);
            }
            return 0;
        case kMsgDragLeave:
            if (kind == kTrackSizeDocked) {
                DrawSizeFrame(set, d, true, false);
                d->pen.End();
            }
            return 0;
        case kMsgPickStencilEnd:
            ResetMouseTracking();
            set->SetPressedBar(-1);
            // The tracker gets the release point before End, so the outcome rests on where the
            // button went up rather than on the last move message.
            d->pick.Move(BarUnder(set, PointOf(d)));
            d->pick.End();
            return 0;
        case kMsgSizeDockedEnd:
            ResetMouseTracking();
            // The frame pen is finished before EndSizeTrack resizes the window, so no frame
            // drawing is pending when the layout changes.
            d->pen.End();
            EndSizeTrack(set, d->edge, d->windowRect, PressOf(d), PointOf(d), GetSystemMetrics(SM_CYHSCROLL));
            return 0;
        default: return 0;
    }
}

// A case that breaks falls through to PassToNextHandler at the bottom, while one that returns
// keeps the message from the later handlers.
WORD DockedMessage(HandlerNode* node, MessageRecord* record, void* parameter) {
    CVBDRStencilWindow* set = SetOfWindow(record->target);
    WindowMessageArgs* args = MessageArgs(record, parameter);  // null for the program's own messages
    if (!set) return PassToNextHandler(node, record, parameter);
    switch (record->id) {
        case WM_SIZE:
            PlaceView(set);
            InvalidateRect(record->target, nullptr, TRUE);
            break;
        case 2046: InvalidateRect(record->target, nullptr, TRUE); break;
        case WM_DESTROY:
            // Cleared first, so the set no longer hands out a window that is going away.
            set->SetWindow(0);
            // Closing is set when the owner is already removing the set; asking the site to close
            // it again would repeat that removal. Otherwise the window went first, and the site
            // must drop the set.
            if (!set->Closing()) {
                set->DestroyView();
                if (const DockedWindowSite* site = set->Site())
                    site->CloseDockedWindow(site->self, set->SiteId());  // the set may be gone now
                // Returns at once instead of breaking, as nothing after the close may use the set.
                return PassToNextHandler(node, record, parameter);
            }
            break;
        case WM_PAINT:
            // A floating set's paint message is passed on; docked sets are painted here.
            if (set->GetSide() != kSideFloating) {
                PAINTSTRUCT paint{};
                HDC dc = BeginPaintWithPalette(record->target, &paint);
                if (dc) PaintDockedStencilWindow(set, dc);
                EndPaintWithPalette(record->target, &paint);
                return 0;
            }
            break;
        case kTrackHover: {
            auto* t = static_cast<MouseTrackState*>(parameter);
            if (!t) break;
            RECT client{};
            GetClientRect(record->target, &client);
            const LRESULT hit = DockedHitTest(client, set->GetSide(), POINT{t->x, t->y});
            SetProgramCursor(hit == HTLEFT || hit == HTRIGHT ? 10047 : hit == HTTOP || hit == HTBOTTOM ? 10048
                                                                                                      : kCursorArrow);
            return 0;
        }
        case kTrackFirstPress:
            if (auto* t = static_cast<MouseTrackState*>(parameter)) Press(set, record->target, t);
            return 0;
        case kTrackClick:
            if (auto* t = static_cast<MouseTrackState*>(parameter)) Release(set, record->target, t);
            return 0;
        case kMsgDragEnter:
        case kMsgDragShow:
        case kMsgDragOver:
        case kMsgDragLeave:
        case kMsgPickStencilEnd:
        case kMsgSizeDockedEnd: return Gesture(set, record, parameter);
        case WM_COMMAND:
            if (args) {
                const WORD id = LOWORD(args->wParam);
                if (id == kCmdDockedActivate || id == kCmdDockedFloat || id == kCmdDockedSwitchSides ||
                    id == kCmdDockedClose) {
                    // The target is the bar whose menu was opened, which need not be the active
                    // one.
                    set->OnCommand(id, false, nullptr, set->MenuTarget());  // may close the set
                    return 0;
                }
            }
            break;
        case WM_SYSCOMMAND:
            if (args) {
                // Windows uses the low four bits of the system command internally, so they are
                // masked off before comparing: 0xF063 becomes 0xF060, which is SC_CLOSE.
                const WPARAM code = args->wParam & 0xFFF0;
                if (code == SC_CLOSE) {
                    // The system menu belongs to no single bar, so closing applies to the active
                    // stencil and not to the menu target.
                    set->OnCommand(kCmdDockedClose, false, nullptr, set->GetActiveStencil());
                    return 0;
                }
                if (code == SC_MINIMIZE || code == SC_RESTORE) {
                    set->SetCollapsed(code == SC_MINIMIZE);
                    return 0;
                }
            }
            break;
        case kMsgPreferredSize:
            if (parameter) set->NegotiateSize(static_cast<PreferredSizeRecord*>(parameter));
            return 0;
        case WM_INITMENUPOPUP:
            if (args && !HIWORD(args->lParam)) {  // the system menu is passed on
                SetDockedMenuStates(set, HMENU(args->wParam));
                return 0;
            }
            break;
        case kMsgDockedWindowOf:
            if (parameter) *static_cast<CVBDRStencilWindow**>(parameter) = set;
            return 0;
        case kMsgHelpHitTest:
            if (auto* help = static_cast<HelpHitTestRecord*>(parameter)) {
                help->answer = kHelpAnswerContext;
                help->helpContext = kHelpContextDockedStencil;
                return 1;
            }
            break;
        default: break;
    }
    return PassToNextHandler(node, record, parameter);
}

}  // namespace

void SetDockedMenuStates(CVBDRStencilWindow* set, HMENU menu) {
    // On failure the count is -1 and the loop does not run. An item that opens a submenu has the
    // ID -1, so the filter below skips it, as it does commands of others.
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        const UINT id = GetMenuItemID(menu, i);
        if (id != kCmdDockedActivate && id != kCmdDockedFloat && id != kCmdDockedSwitchSides && id != kCmdDockedClose)
            continue;
        WORD state = 0;
        // With true as its second argument, OnCommand is asked for the state instead of carrying
        // out the command. A state left at 0 greys the item.
        set->OnCommand(WORD(id), true, &state, set->MenuTarget());
        EnableMenuItem(menu, id, MF_BYCOMMAND | (state ? MF_ENABLED : MF_GRAYED));
    }
}

// Paints the band's frame, then the bars, then the message in the stencil area. Bar positions come
// from the same BarRect that Press uses, so a change to the geometry belongs there.
void PaintDockedStencilWindow(CVBDRStencilWindow* set, HDC dc) {
    RECT client{};
    GetClientRect(set->Window(), &client);
    const WORD side = set->GetSide();
    const BarMetrics& m = set->Metrics();
    const LONG count = set->Count();
    RECT band = AreaInsideSplitter(client, side);
    RECT area = StencilAreaRect(client, side, count, m);
    // The band keeps the splitter-free width and ends where the stencil area begins.
    band.bottom = area.top;
    // The etched frame of the bar band.
    Line(dc, band.left, band.top, band.left, band.bottom, COLOR_BTNSHADOW);
    Line(dc, band.left, band.top, band.right, band.top, COLOR_BTNSHADOW);
    Line(dc, band.right - 2, band.top, band.right - 2, band.bottom, COLOR_BTNSHADOW);
    Line(dc, band.left + 1, band.top + 1, band.left + 1, band.bottom, COLOR_BTNHIGHLIGHT);
    Line(dc, band.left + 1, band.top + 1, band.right - 2, band.top + 1, COLOR_BTNHIGHLIGHT);
    Line(dc, band.right - 1, band.top, band.right - 1, band.bottom, COLOR_BTNHIGHLIGHT);
    // Without this, DrawTextA would fill the background behind each title over the box just drawn.
    SetBkMode(dc, kTransparent);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    HICON icon = LoadProgramIcon(kIconStencilBar);
    HFONT font = MakeBarFont();
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : 0;
    for (LONG i = count - 1; i >= 0; --i) {
        RECT bar = BarRect(client, side, count, set->GetActiveStencil(), i, m);
        const LONG pressed = set->PressedBar();
        // While a pick is under way the pressed bar is the sunken one; with -1 it is the active
        // bar, so one bar at a time looks sunken.
        const bool sunken = pressed >= 0 ? i == pressed : i == set->GetActiveStencil();
        if (sunken)
            DrawSunkenBox(dc, &bar);
        else
            DrawRaisedBox(dc, &bar);
        if (icon) DrawIcon(dc, bar.left + m.iconInset, bar.top + (m.barHeight - kIconGlyph) / 2, icon);
        RECT text = bar;
        text.left = bar.left + 2 * m.iconInset + 10;
        // Centres the text by integer division: a bar height of 18 and a text height of 13 give an
        // offset of 2.
        text.top = bar.top + (m.barHeight - m.textHeight) / 2;
        const std::string& title = set->Item(i)->Title();
        DrawTextA(dc, title.c_str(), int(title.size()), &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    // An empty set has no active item, and then no message is drawn.
    if (CVBDRStencilName* active = set->Item(set->GetActiveStencil())) {
        char format[256] = {};
        if (LoadResString(0, kStringCannotOpenStencil, format, sizeof format) <= 0)
            std::snprintf(format, sizeof format, "Plexa cannot open the stencil '%%s'.");
        char message[600] = {};
        // The loaded string serves as a format with a place for the path. In the fallback above,
        // the doubled percent sign has become a single %s by now. A long path is cut to fit the
        // buffer.
        std::snprintf(message, sizeof message, format, active->Path().c_str());
        DrawTextA(dc, message, -1, &area, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    }
    // The font is deselected before it is deleted, and the DC goes back to the caller with its
    // former font.
    if (font) {
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
}

HWND CreateDockedStencilWindow(CVBDRStencilWindow* set, HWND parent) {
    // Lists the messages routed to DockedMessage as inclusive ranges, so a new case there needs an
    // entry here too. WM_COMMAND and WM_SYSCOMMAND are neighbours and share one.
    static const MessageMapEntry kMap[] = {
        MapNode(WM_DESTROY, WM_DESTROY, &DockedMessage),
        MapNode(WM_SIZE, WM_SIZE, &DockedMessage),
        MapNode(WM_PAINT, WM_PAINT, &DockedMessage),
        MapNode(2046, 2046, &DockedMessage),
        MapNode(kMsgPreferredSize, kMsgPreferredSize, &DockedMessage),
        MapNode(WM_COMMAND, WM_SYSCOMMAND, &DockedMessage),
        MapNode(WM_INITMENUPOPUP, WM_INITMENUPOPUP, &DockedMessage),
        MapNode(kMsgHelpHitTest, kMsgHelpHitTest, &DockedMessage),
        MapNode(kMsgDockedWindowOf, kMsgDockedWindowOf, &DockedMessage),
        MapNode(kMsgDragEnter, kMsgDragOver, &DockedMessage),
        MapNode(kMsgDragLeave, kMsgDragLeave, &DockedMessage),
        MapNode(kTrackHover, kTrackFirstPress, &DockedMessage),
        MapNode(kTrackClick, kTrackClick, &DockedMessage),
        MapNode(kMsgPickStencilEnd, kMsgPickStencilEnd, &DockedMessage),
        MapNode(kMsgSizeDockedEnd, kMsgSizeDockedEnd, &DockedMessage),
        MapEnd(),
    };
    // A second call returns the existing window, so a set has at most one; a null set gives 0.
    if (!set || set->Window()) return set ? set->Window() : 0;
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), kMap);
    if (!node) return 0;
    HWND window = CreatePaletteWindow(parent, node, set);
    if (!window) {
        // The node is still owned here when no window was made, so it is freed by hand.
        FreeHandlerNode(node);
        return 0;
    }
    set->SetWindow(window);
    // Metrics come before the activation below, because the placing of the view and the bars
    // depends on them.
    set->SetMetrics(MeasureBarFont());
    if (CVBDRStencilName* first = set->Item(0)) SetWindowTextA(window, first->Title().c_str());
    // An index outside 0 to Count() - 1 is replaced by 0; a valid one is kept and its view shown.
    if (set->GetActiveStencil() < 0 || set->GetActiveStencil() >= set->Count()) set->Activate(0);
    else set->ShowActiveView();
    return window;
}
