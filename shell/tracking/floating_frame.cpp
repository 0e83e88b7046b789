/*
 * Runs the frame window that holds a floating child, painting its caption and buttons inside its
 * client area. Windows is told that the whole window is client, so mouse input comes through the
 * tracking messages and FloatingFrameHitTest sorts out what was hit. A press builds a FrameDrag
 * and pushes a tracking handler; drag messages show feedback, an XOR outline or a pressed button,
 * and the end message acts on the frame or its child. Sizes are agreed with the child through
 * SizeRequest. The FloatingFrame object lives from CreateFloatingFrame until OnDestroy frees it.
 */
#include "shell/tracking/floating_frame.h"

#include <algorithm>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/heap.h"
#include "core/settings/settings.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/messages/messages.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/tracking/border_window_calls.h"
#include "shell/tracking/floating_stencils.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/program_windows.h"
#include "shell/shell_services.h"
#include "shell/windows/system_metrics.h"

namespace {

constexpr UINT kWmMove = 0x0003;
constexpr UINT kWmNcPaint = 0x0085;
constexpr LRESULT kHitClient = 1;
constexpr DWORD kMsgRepaintCaption = 2214;
constexpr DWORD kMsgChildResized = 2216;  // the child changed its size
constexpr DWORD kMsgFloatingQuery = 2217;  // answers 1
constexpr DWORD kFloatingHelpContext = 1097;
constexpr int kButtonGap = 2;
constexpr int kButtonInset = 2;
constexpr int kTitleChars = 64;
constexpr int kStripBelowCaption = 5;


HWND ChildOf(HWND frame) { return GetWindow(frame, GW_CHILD); }
bool IsStencilChild(HWND child) { return child && GetWindowKind(child) == kWindowKindStencilColumn; }

// The parts of the frame's window rectangle that are not its child's
// client: the sizing borders and the caption.
int NonClientWidth() { return 2 * FrameWidthMetric(); }
// With SM_CYFRAME 4 and a caption of 15 this is 8 + 15 + 1 = 24. AdjustFloatingFrameRect adds the
// same amounts, so the two have to change together.
int NonClientHeight() { return 2 * FrameHeightMetric() + FloatingCaptionHeight() + 1; }

// One band of a side's outline: [from, to) along the side at a fixed place
// across it.
void InvertSpan(HDC dc, bool vertical, int across, int thickness, int from, int to) {
    // PATINVERT combines the brush with the screen by XOR, so the same span drawn twice leaves the
    // screen as it was. DrawDragFrame passes in empty spans, which are dropped here.
    if (to <= from || thickness <= 0) return;
    if (vertical)
        PatBlt(dc, across, from, thickness, to - from, PATINVERT);
    else
        PatBlt(dc, from, across, to - from, thickness, PATINVERT);
}

struct SideBand {
    bool vertical;
    int across;  // the band's left (vertical) or top edge
    int from, to;
};

// Cutting the side bands short keeps the corners from being inverted twice, which would undo them.
// For a rectangle 0, 0, 100, 80 with t 3 and all sides, the top runs 0 to 100 at y 0, the bottom
// at y 77, and the left and right run 3 to 77 at x 0 and 97. Where top or bottom is not among the
// sides, the uprights reach the rectangle's edge.
SideBand BandOf(const RECT& r, UINT side, int t, UINT sides) {
    // Top and bottom span the width; left and right fill between them.
    int top = r.top + ((sides & kDragFrameTop) ? t : 0);
    int bottom = r.bottom - ((sides & kDragFrameBottom) ? t : 0);
    switch (side) {
        case kDragFrameLeft: return {true, r.left, top, bottom};
        case kDragFrameRight: return {true, r.right - t, top, bottom};
        case kDragFrameTop: return {false, r.top, r.left, r.right};
        default: return {false, r.bottom - t, r.left, r.right};
    }
}

void InvertBand(HDC dc, const SideBand& b, int t) { InvertSpan(dc, b.vertical, b.across, t, b.from, b.to); }

// Caption pieces.
RECT CaptionRect(const RECT& client) {
    return RECT{client.left, client.top, client.right, client.top + FloatingCaptionHeight()};
}

void DrawButtonEdge(HDC dc, const RECT& r, bool pressed) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // The first pen draws the left and top edges, the second the right and bottom; swapping the
    // colours makes the button look sunken.
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, light);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, dark);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    // A pen still selected in a DC cannot be deleted, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(dark);
}

enum class Glyph { Close, Collapse, Restore };

void DrawCaptionButton(HDC dc, const RECT& r, Glyph glyph, bool pressed) {
    DrawButtonEdge(dc, r, pressed);
    // An eighth of the width, at least one pixel: 11 wide gives 1, 16 wide gives 2.
    int inset = std::max(1, RectWidth(r) / 8);
    RECT g{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    switch (glyph) {
        case Glyph::Close:
            MoveToEx(dc, g.left, g.top, nullptr);
            // LineTo does not draw its end point, so the end lies one pixel past the glyph.
            LineTo(dc, g.right, g.bottom);
            MoveToEx(dc, g.right - 1, g.top, nullptr);
            LineTo(dc, g.left - 1, g.bottom);
            break;
        case Glyph::Collapse: {
            RECT bar{g.left, g.top, g.right, g.top + 2};
            FillRect(dc, &bar, black);
            break;
        }
        case Glyph::Restore: {
            RECT sides[4] = {{g.left, g.top, g.right, g.top + 2},
                             {g.left, g.bottom - 1, g.right, g.bottom},
                             {g.left, g.top, g.left + 1, g.bottom},
                             {g.right - 1, g.top, g.right, g.bottom}};
            for (const RECT& s : sides) FillRect(dc, &s, black);
            break;
        }
    }
    SelectObject(dc, oldPen);
}

HFONT CreateCaptionFont(HDC dc) {
    int size = rsvd_appcb.EffFontSizePIPCaption ? rsvd_appcb.EffFontSizePIPCaption : rsvd_appcb.FontSizePIPCaption;
    const char* face = rsvd_appcb.EffFacePIPCaption ? rsvd_appcb.EffFacePIPCaption : rsvd_appcb.FacePIPCaption;
    // A negative height asks for the character height without internal leading. Size 8 at 96 dots
    // per inch gives -(768 / 72) = -10, the fraction dropped.
    int height = -(size * GetDeviceCaps(dc, LOGPIXELSY) / 72);
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face ? face : "");
}

// Works on a DC of its own, so it can run outside WM_PAINT. The child's window text serves as the
// title, and the application's active state, not the frame's, picks the colours. Without a frame
// object nothing is painted.
void PaintCaption(HWND frame) {
    FloatingFrame* f = FloatingFrameOf(frame);
    HDC dc = GetDC(frame);
    if (!dc || !f) {
        if (dc) ReleaseDC(frame, dc);
        return;
    }
    RECT client{};
    GetClientRect(frame, &client);
    RECT caption = CaptionRect(client);
    bool active = App().applicationActive;
    FillRect(dc, &caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT strip{client.left, caption.bottom, client.right, caption.bottom + kStripBelowCaption};
    FillRect(dc, &strip, GetSysColorBrush(COLOR_BTNFACE));
    HWND child = ChildOf(frame);
    RECT close = FloatingCloseButtonRect(client);
    DrawCaptionButton(dc, close, Glyph::Close, false);
    int textRight = close.left;
    if (IsStencilChild(child)) {
        RECT second = FloatingSecondButtonRect(client);
        DrawCaptionButton(dc, second, f->collapsed ? Glyph::Restore : Glyph::Collapse, false);
        textRight = second.left;
    }
    char title[kTitleChars + 1] = {};
    if (child) GetWindowTextA(child, title, sizeof title);
    int length = static_cast<int>(std::strlen(title));
    if (length) {
        HFONT font = CreateCaptionFont(dc);
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : 0;
        SIZE extent{};
        GetTextExtentPoint32A(dc, title, length, &extent);
        int space = textRight - caption.left;
        // Centred in the room left of the buttons, then three pixels to the right: 100 of space
        // and a text 60 wide give (100 - 60 + 6) / 2 = 23. A text too wide for the room starts at
        // the caption's left edge.
        int x = caption.left + std::max(0, (space - extent.cx + 6) / 2);
        int y = caption.top + (RectHeight(caption) - extent.cy) / 2;
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, x, y, title, length);
        if (font) {
            SelectObject(dc, oldFont);
            DeleteObject(font);
        }
    }
    ReleaseDC(frame, dc);
}

// The child fills the client area below the caption, one pixel beyond it on
// each side except with Windows 95 looks.
void PlaceChild(HWND frame) {
    HWND child = ChildOf(frame);
    if (!child) return;
    RECT client{};
    GetClientRect(frame, &client);
    RECT r{client.left, client.top + FloatingCaptionHeight(), client.right, client.bottom};
    if (!IsWindows95Looks()) r = RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    PlaceWindow(child, r, true);
}

// The child answers by changing the accepted fields in place. Without a child nothing changes
// them, so callers first set accepted to the wanted size.
void AskChildSize(HWND frame, SizeRequest* request) {
    if (HWND child = ChildOf(frame)) SendObjectMessage(child, kMsgSizeRequest, request);
}

WORD OnMinMaxInfo(HandlerNode*, MessageRecord* record, void* parameter) {
    if (WindowMessageArgs* a = MessageArgs(record, parameter)) {
        FloatingFrameMinMaxInfo(reinterpret_cast<void*>(static_cast<uintptr_t>(a->lParam)));
        a->result = 0;
    }
    return 0;
}

WORD OnNcPaint(HandlerNode* node, MessageRecord* record, void* parameter) {
    PaintCaption(record->target);
    return PassToNextHandler(node, record, parameter);
}

WORD OnRepaintCaption(HandlerNode*, MessageRecord* record, void*) {
    PaintCaption(record->target);
    return 0;
}

// Answering client for the whole window keeps Windows from starting its own move and size loops on
// the borders; the frame classifies those presses itself in FloatingFrameHitTest.
WORD OnHitTest(HandlerNode*, MessageRecord* record, void* parameter) { return AnswerMessage(record, parameter, kHitClient); }
WORD OnMove(HandlerNode*, MessageRecord* record, void* parameter) { return AnswerMessage(record, parameter, 0); }
WORD OnQuery(HandlerNode*, MessageRecord* record, void* parameter) { return AnswerMessage(record, parameter, 1); }

WORD OnSize(HandlerNode*, MessageRecord* record, void* parameter) {
    PlaceChild(record->target);
    return AnswerMessage(record, parameter, 0);
}

WORD OnMouseActivate(HandlerNode*, MessageRecord* record, void* parameter) {
    return AnswerMessage(record, parameter, FloatingFrameMouseActivate(record->target));
}

WORD OnChildResized(HandlerNode*, MessageRecord* record, void*) {
    HWND frame = record->target;
    RECT window = ClientRectOnScreen(frame);
    SizeRequest request{kSizeModeStill, kSizeModeStill, 0, 0, 0, 0};
    request.wantedWidth = request.acceptedWidth = RectWidth(window) - NonClientWidth();
    request.wantedHeight = request.acceptedHeight = RectHeight(window) - NonClientHeight();
    AskChildSize(frame, &request);
    RECT placed{window.left, window.top, window.left + request.acceptedWidth + NonClientWidth(),
                window.top + request.acceptedHeight + NonClientHeight()};
    PlaceWindow(frame, placed, false);
    PlaceChild(frame);
    return 0;
}

bool ReleasedOnButton(HWND frame, void* parameter);

WORD OnCloseReleased(HandlerNode*, MessageRecord* record, void* parameter) {
    if (!ReleasedOnButton(record->target, parameter)) return 0;
    HWND child = ChildOf(record->target);
    // A stencil child gets the system command and the frame is left standing here. With any other
    // child the frame goes, and OnDestroy settles what becomes of the child.
    if (IsStencilChild(child))
        SendMessageA(child, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
        DestroyWindow(record->target);
    return 0;
}

WORD OnCollapseReleased(HandlerNode*, MessageRecord* record, void* parameter) {
    if (!ReleasedOnButton(record->target, parameter)) return 0;
    if (HWND child = ChildOf(record->target)) SendMessageA(child, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return 0;
}

WORD OnRestoreReleased(HandlerNode*, MessageRecord* record, void* parameter) {
    if (!ReleasedOnButton(record->target, parameter)) return 0;
    if (HWND child = ChildOf(record->target)) SendMessageA(child, WM_SYSCOMMAND, SC_RESTORE, 0);
    return 0;
}

WORD OnHelpHitTest(HandlerNode*, MessageRecord*, void* parameter) {
    if (auto* r = static_cast<HelpHitTestRecord*>(parameter)) {
        r->answer = kHelpAnswerContext;
        r->helpContext = kFloatingHelpContext;
    }
    return 0;
}

WORD OnDestroy(HandlerNode* node, MessageRecord* record, void* parameter) {
    HWND frame = record->target;
    FloatingFrame* f = FloatingFrameOf(frame);
    HWND child = ChildOf(frame);
    // The position is saved first, because it is stored under the child's window text, which is
    // gone once the child is destroyed. A frame with dockedPlace set stores nothing.
    if (f && !f->dockedPlace && child) SaveFloatingPosition(child, ClientRectOnScreen(frame));
    if (child) {
        // A control bar goes back to the frame; any other child goes with us.
        bool kept = GetWindowKind(child) == kWindowKindTopBar && App().frameWindow &&
                    ReparentWindow(child, App().frameWindow);
        if (!kept) DestroyWindow(child);
    }
    if (f) {
        // The window lets go of the object before the memory is freed, as messages still arrive
        // after WM_DESTROY.
        SetWindowObject(frame, nullptr);
        MemFree(f, sizeof *f);
    }
    return PassToNextHandler(node, record, parameter);
}

// A drag the frame started: its DragRecord, then the hit code that started
// it and, for an outline, the screen DC and the brush drawing it.
struct FrameDrag {
    // Has to stay the first member: the drag messages hand over a pointer to the record, and
    // FrameDragOf casts it to the whole struct.
    DragRecord drag;
    LRESULT hit;
    HDC dc;
    HBRUSH brush;
    HGDIOBJ oldBrush;
    DWORD pressed;  // a button drawn pressed
};

FrameDrag* FrameDragOf(void* parameter) {
    auto* d = static_cast<FrameDrag*>(parameter);
    // OnPress stores sizeof(FrameDrag) in the record. A shorter record has no hit, dc or brush to
    // read, so it gives null.
    return d && d->drag.track.size >= sizeof(FrameDrag) ? d : nullptr;
}
POINT StartOf(const FrameDrag* d) { return POINT{d->drag.sourceX, d->drag.sourceY}; }
POINT PointOf(const FrameDrag* d) { return POINT{d->drag.targetX, d->drag.targetY}; }
POINT PreviousOf(const FrameDrag* d) { return POINT{d->drag.previousX, d->drag.previousY}; }

// The outline is not stored but computed again from the window's rectangle, the start and a point.
// Erasing relies on the same point giving the same rectangle, so the frame must not move or change
// size while an outline is on the screen.
RECT OutlineAt(HWND frame, const FrameDrag* d, POINT point) {
    RECT w{};
    GetWindowRect(frame, &w);
    return ComputeTrackRect(frame, d->hit, w, StartOf(d), point);
}

WORD OnOutlineStart(HandlerNode*, MessageRecord* record, void* parameter) {
    FrameDrag* d = FrameDragOf(parameter);
    if (!d) return 0;
    d->dc = GetDC(0);
    d->brush = d->dc ? CreateDragFrameBrush() : 0;
    // A null brush tells the move and end handlers that nothing was drawn. The DC may still be
    // held then; OnOutlineEnd releases it.
    if (!d->brush) return 0;
    d->oldBrush = SelectObject(d->dc, d->brush);
    const RECT now = OutlineAt(record->target, d, PointOf(d));
    DrawDragFrame(d->dc, &now, nullptr, kDragFrameAllSides | kDragFrameNew);
    return 0;
}

WORD OnOutlineMove(HandlerNode*, MessageRecord* record, void* parameter) {
    FrameDrag* d = FrameDragOf(parameter);
    if (!d || !d->brush) return 0;
    const RECT now = OutlineAt(record->target, d, PointOf(d));
    const RECT before = OutlineAt(record->target, d, PreviousOf(d));
    DrawDragFrame(d->dc, &now, &before, kDragFrameAllSides | kDragFrameBoth);
    return 0;
}

WORD OnOutlineEnd(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (FrameDrag* d = FrameDragOf(parameter)) {
        if (d->brush) {
            const RECT before = OutlineAt(record->target, d, PreviousOf(d));
            DrawDragFrame(d->dc, nullptr, &before, kDragFrameAllSides | kDragFrameOld);
            SelectObject(d->dc, d->oldBrush);
            DeleteObject(d->brush);
            d->brush = 0;
        }
        if (d->dc) ReleaseDC(0, d->dc);
        d->dc = 0;
    }
    // Frees the node this handler runs on, so it comes last and node must not be used after it.
    EndDragFeedback(record->target, node);
    return 0;
}

constexpr DragFeedbackMap kOutlineMap = MakeDragFeedbackMap(&OnOutlineStart, &OnOutlineMove, &OnOutlineEnd);

void PaintButton(HWND frame, LRESULT hit, bool pressed) {
    HDC dc = GetDC(frame);
    if (!dc) return;
    RECT client{};
    GetClientRect(frame, &client);
    if (hit == kFloatHitClose)
        DrawCaptionButton(dc, FloatingCloseButtonRect(client), Glyph::Close, pressed);
    else
        DrawCaptionButton(dc, FloatingSecondButtonRect(client),
                          hit == kFloatHitRestore ? Glyph::Restore : Glyph::Collapse, pressed);
    ReleaseDC(frame, dc);
}

WORD OnButtonStart(HandlerNode*, MessageRecord* record, void* parameter) {
    if (FrameDrag* d = FrameDragOf(parameter)) {
        // Records what is on the screen, so OnButtonMove repaints just when the pointer enters or
        // leaves the button.
        d->pressed = 1;
        PaintButton(record->target, d->hit, true);
    }
    return 0;
}

// The button stays pressed while the pointer is on it.
WORD OnButtonMove(HandlerNode*, MessageRecord* record, void* parameter) {
    FrameDrag* d = FrameDragOf(parameter);
    if (!d) return 0;
    const DWORD on = FloatingFrameHitTest(record->target, PointOf(d)) == d->hit;
    if (on != d->pressed) {
        d->pressed = on;
        PaintButton(record->target, d->hit, on);
    }
    return 0;
}

WORD OnButtonEnd(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (FrameDrag* d = FrameDragOf(parameter)) PaintButton(record->target, d->hit, false);
    EndDragFeedback(record->target, node);
    return 0;
}

constexpr DragFeedbackMap kButtonMap = MakeDragFeedbackMap(&OnButtonStart, &OnButtonMove, &OnButtonEnd);

WORD OnDragEnter(HandlerNode*, MessageRecord* record, void* parameter) {
    FrameDrag* d = FrameDragOf(parameter);
    if (!d) return 0;
    // Kinds not listed below return without touching rejected and get no feedback node.
    const WORD kind = d->drag.kind;
    if (kind == kDragKindOutline) return AcceptDragWithFeedback(record->target, &d->drag, kOutlineMap);
    if (kind == kDragKindCloseButton || kind == kDragKindCollapseButton || kind == kDragKindRestoreButton)
        return AcceptDragWithFeedback(record->target, &d->drag, kButtonMap);
    return 0;
}

WORD OnTrackEnded(HandlerNode*, MessageRecord* record, void* parameter) {
    ResetMouseTracking();
    // The rectangle comes from the same computation as the outline, so the child's size limits are
    // already applied. It is worked out before the window moves.
    if (FrameDrag* d = FrameDragOf(parameter)) PlaceWindow(record->target, OutlineAt(record->target, d, PointOf(d)), true);
    return 0;
}

WORD OnHover(HandlerNode*, MessageRecord* record, void* parameter) {
    auto* s = static_cast<MouseTrackState*>(parameter);
    if (!s) return 0;
    const LRESULT hit =
        App().applicationActive ? FloatingFrameHitTest(record->target, POINT{s->x, s->y}) : kFloatHitCaption;
    // The default procedure picks the cursor from the hit code; the border codes 10 to 17 are
    // those Windows uses for its own sizing borders. In an inactive application the caption code
    // gives the plain arrow over the borders too.
    DefWindowProcA(record->target, WM_SETCURSOR, record->target, MAKELPARAM(hit, WM_MOUSEMOVE));
    return 0;
}

WORD OnPress(HandlerNode*, MessageRecord* record, void* parameter) {
    auto* s = static_cast<MouseTrackState*>(parameter);
    if (!s) return 0;
    const HWND frame = record->target;
    RaiseWithoutActivation(frame);
    FrameDrag d{};
    // This size is what lets FrameDragOf accept the record later. The other fields start at zero,
    // so no DC, brush or pressed state is assumed.
    d.drag.track.size = sizeof d;
    d.hit = FloatingFrameHitTest(frame, POINT{s->x, s->y});
    WORD kind = 0;
    DWORD end = 0;
    // A press on the caption is offered to docking first; if that takes it, no outline drag
    // starts.
    if (d.hit == kFloatHitCaption && OfferDockingDrag(frame, s)) return 0;
    switch (d.hit) {
        case kFloatHitClose: kind = kDragKindCloseButton, end = kMsgCloseButtonReleased; break;
        case kFloatHitCollapse: kind = kDragKindCollapseButton, end = kMsgCollapseButtonReleased; break;
        case kFloatHitRestore: kind = kDragKindRestoreButton, end = kMsgRestoreButtonReleased; break;
        default:
            if (d.hit == kFloatHitCaption || (d.hit >= kFloatHitLeft && d.hit <= kFloatHitBottomRight))
                kind = kDragKindOutline, end = kMsgBorderDragEnded;
            break;
    }
    if (!kind) return 0;
    return PushTrackingHandler(s, frame, kind, kTrackNoAutoScroll | kTrackFixedTarget, end, &d);
}

// A button's release acts only with the pointer still on the button.
bool ReleasedOnButton(HWND frame, void* parameter) {
    // Tracking is reset even when the release missed the button, so this stands before the test.
    ResetMouseTracking();
    const FrameDrag* d = FrameDragOf(parameter);
    // Without a FrameDrag there is no pointer position to check, and the release counts as on the
    // button.
    return !d || FloatingFrameHitTest(frame, PointOf(d)) == d->hit;
}

// The closing entry covers the whole range of message numbers and hands what has no entry of its
// own to the next handler. It stands last because its range takes in the entries above.
const MessageMapEntry kFloatingFrameMap[] = {
    MapNode(kMsgDragEnter, kMsgDragEnter, &OnDragEnter),
    MapNode(kMsgBorderDragEnded, kMsgBorderDragEnded, &OnTrackEnded),
    MapNode(kMsgCloseButtonReleased, kMsgCloseButtonReleased, &OnCloseReleased),
    MapNode(kMsgCollapseButtonReleased, kMsgCollapseButtonReleased, &OnCollapseReleased),
    MapNode(kMsgRestoreButtonReleased, kMsgRestoreButtonReleased, &OnRestoreReleased),
    MapNode(kTrackHover, kTrackHover, &OnHover),
    MapNode(kTrackFirstPress, kTrackFirstPress, &OnPress),
    MapNode(kMsgRepaintCaption, kMsgRepaintCaption, &OnRepaintCaption),
    MapNode(kMsgChildResized, kMsgChildResized, &OnChildResized),
    MapNode(kMsgFloatingQuery, kMsgFloatingQuery, &OnQuery),
    MapNode(WM_GETMINMAXINFO, WM_GETMINMAXINFO, &OnMinMaxInfo),
    MapNode(kWmNcPaint, kWmNcPaint, &OnNcPaint),
    MapNode(kMsgNcHitTest, kMsgNcHitTest, &OnHitTest),
    MapNode(kWmMove, kWmMove, &OnMove),
    MapNode(WM_SIZE, WM_SIZE, &OnSize),
    MapNode(WM_MOUSEACTIVATE, WM_MOUSEACTIVATE, &OnMouseActivate),
    MapNode(WM_DESTROY, WM_DESTROY, &OnDestroy),
    MapNode(kMsgHelpHitTest, kMsgHelpHitTest, &OnHelpHitTest),
    MapNode(0, 0xFFFFFFFFu, &PassToNextHandler),
};

}  // namespace

HBRUSH CreateDragFrameBrush() {
    static const BYTE kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    // The caller owns the brush and deletes it, as OnOutlineEnd does; 0 means it could not be
    // made.
    return CreateRowPatternBrush(kChecker);
}

// The outline brush must already be selected in the DC. To erase cleanly, the old rectangle and
// the sides must be those the outline was drawn with, or the XOR leaves marks behind.
void DrawDragFrame(HDC dc, const RECT* newRect, const RECT* oldRect, UINT flags) {
    // One pixel thinner than the frame metric: 4 gives bands of 3, and 1 draws nothing.
    int t = FrameWidthMetric() - 1;
    if (!dc || t <= 0) return;
    UINT which = flags & 3;
    bool drawNew = newRect && which != kDragFrameOld;
    bool drawOld = oldRect && which != kDragFrameNew;
    UINT sides = flags & kDragFrameAllSides;
    for (UINT side : {kDragFrameLeft, kDragFrameTop, kDragFrameRight, kDragFrameBottom}) {
        if (!(sides & side)) continue;
        if (drawNew && drawOld) {
            SideBand a = BandOf(*newRect, side, t, sides), b = BandOf(*oldRect, side, t, sides);
            if (a.across == b.across) {
                // The same line: only where the two spans differ changes.
                InvertSpan(dc, a.vertical, a.across, t, std::min(a.from, b.from), std::max(a.from, b.from));
                // With spans 10 to 50 and 10 to 70 the call above is empty and this one inverts 50
                // to 70, leaving the shared part without flicker.
                InvertSpan(dc, a.vertical, a.across, t, std::min(a.to, b.to), std::max(a.to, b.to));
                continue;
            }
            InvertBand(dc, a, t);
            InvertBand(dc, b, t);
        } else if (drawNew) {
            InvertBand(dc, BandOf(*newRect, side, t, sides), t);
        } else if (drawOld) {
            InvertBand(dc, BandOf(*oldRect, side, t, sides), t);
        }
    }
}

int FloatingCaptionHeight() {
    if (IsWindows95Looks()) return SystemSmallCaptionHeight();
    return rsvd_appcb.EffHeightPIPCaption ? rsvd_appcb.EffHeightPIPCaption : rsvd_appcb.HeightPIPCaption;
}

// Grows the rectangle meant for the child into the frame's window rectangle, in place. With both
// frame metrics 4 and a caption of 15, the edges 100, 100, 200, 150 become 96, 80, 204, 154.
void AdjustFloatingFrameRect(RECT* r) {
    r->left -= FrameWidthMetric();
    r->top -= FrameHeightMetric() + FloatingCaptionHeight() + 1;
    r->right += FrameWidthMetric();
    r->bottom += FrameHeightMetric();
}

RECT FloatingCloseButtonRect(const RECT& client) {
    // With client.right 200, client.top 0 and a caption of 15 the button is 187, 2, 198, 13, a
    // square of 11.
    int h = FloatingCaptionHeight();
    return RECT{client.right - h + kButtonInset, client.top + kButtonInset, client.right - kButtonInset,
                client.top + h - kButtonInset};
}

RECT FloatingSecondButtonRect(const RECT& client) {
    int h = FloatingCaptionHeight();
    // Counted from the close button's full cell, not its drawn edge: with client.right 200 and a
    // caption of 15, right is 183 and the button spans 170 to 181.
    int right = client.right - h - kButtonGap;
    return RECT{right - h + kButtonInset, client.top + kButtonInset, right - kButtonInset,
                client.top + h - kButtonInset};
}

LRESULT ClassifyFloatingHit(LRESULT defaultHit, const FloatingFrame& frame, bool stencilChild, POINT p,
                            const RECT& client) {
    // A collapsed frame reports its borders as caption, so it can be moved but not sized.
    if (!PointInRect(client, p)) return frame.collapsed ? kFloatHitCaption : defaultHit;
    // The buttons are tested before the caption, which takes the rest of the client area. The
    // second button counts for a stencil child alone.
    if (PointInRect(FloatingCloseButtonRect(client), p)) return kFloatHitClose;
    if (stencilChild && PointInRect(FloatingSecondButtonRect(client), p))
        return frame.collapsed ? kFloatHitRestore : kFloatHitCollapse;
    return kFloatHitCaption;
}

namespace {

WORD AxisMode(bool edgeMoves, int travel, int before, int after) {
    if (!edgeMoves) return kSizeModeStill;
    // Travel up to half a scroll bar's height counts as small on either axis: with 16 that is 8
    // pixels. Past that the sizes are compared, not the sign of the travel, because a left or top
    // edge moved by a negative amount makes the rectangle larger.
    if (std::abs(travel) <= HScrollHeightMetric() / 2) return kSizeModeSmall;
    return after > before ? kSizeModeGrow : kSizeModeShrink;
}

}  // namespace

RECT ComputeTrackRect(HWND frame, LRESULT hit, const RECT& w, POINT start, POINT point) {
    int dx = point.x - start.x, dy = point.y - start.y;
    RECT r = w;
    // A move keeps the size, so the child is not asked.
    if (hit == kFloatHitCaption) return RECT{w.left + dx, w.top + dy, w.right + dx, w.bottom + dy};
    if (hit < kFloatHitLeft || hit > kFloatHitBottomRight) return r;
    // 10 left, 11 right, 12 top, 13 top-left, 14 top-right, 15 bottom,
    // 16 bottom-left, 17 bottom-right.
    bool left = hit == 10 || hit == 13 || hit == 16;
    bool right = hit == 11 || hit == 14 || hit == 17;
    bool top = hit >= 12 && hit <= 14;
    bool bottom = hit >= 15;
    if (left) r.left += dx;
    if (right) r.right += dx;
    if (top) r.top += dy;
    if (bottom) r.bottom += dy;
    SizeRequest request{};
    request.horizontalMode = AxisMode(left || right, dx, RectWidth(w), RectWidth(r));
    request.verticalMode = AxisMode(top || bottom, dy, RectHeight(w), RectHeight(r));
    // The child reckons in its own size, so borders and caption come off before it is asked and
    // are added back to its answer.
    request.wantedWidth = request.acceptedWidth = RectWidth(r) - NonClientWidth();
    request.wantedHeight = request.acceptedHeight = RectHeight(r) - NonClientHeight();
    AskChildSize(frame, &request);
    int width = request.acceptedWidth + NonClientWidth();
    int height = request.acceptedHeight + NonClientHeight();
    // The edge opposite the dragged one stays put. Dragging the left edge of 100 to 300 by -20
    // gives a width of 220; with borders of 8 the child is asked for 212, and if it accepts 200
    // the width is 208 and left becomes 92. An axis with no moving edge ignores the child's
    // answer.
    if (left)
        r.left = r.right - width;
    else if (right)
        r.right = r.left + width;
    if (top)
        r.top = r.bottom - height;
    else if (bottom)
        r.bottom = r.top + height;
    return r;
}

// Both answers keep the frame itself from being activated. In an inactive application the owner,
// or failing that the parent, is activated instead and the click is eaten, so it presses no
// caption button. While a modal dialog runs, the beep sounds and no window is activated here.
LRESULT FloatingFrameMouseActivate(HWND frame) {
    const ShellUiServices* ui = ShellUi();
    bool modal = ui && ui->IsModalDialogRunning && ui->IsModalDialogRunning();
    if (modal) WarningBeep();
    // Read before the owner is activated, since the answer depends on the state the click found.
    bool active = App().applicationActive;
    if (!active && !modal) {
        HWND owner = GetWindow(frame, GW_OWNER);
        if (!owner) owner = GetParent(frame);
        if (owner) ActivateTopWindow(owner);
    }
    return active ? kMaNoActivate : kMaNoActivateAndEat;
}

void FloatingFrameMinMaxInfo(void* record) {
    auto* info = static_cast<MINMAXINFO*>(record);
    if (!info) return;
    int cx = 2 * FrameWidthMetric(), cy = 2 * FrameHeightMetric();
    // Borders and a scroll bar are added to the screen size, so the largest frame reaches past the
    // screen's edges.
    info->ptMaxSize = POINT{cx + VScrollWidthMetric() + GetShellMetric(ShellMetric::ScreenWidth),
                            cy + HScrollHeightMetric() + GetShellMetric(ShellMetric::ScreenHeight)};
    info->ptMinTrackSize = POINT{cx + VScrollWidthMetric(), cy + HScrollArrowWidthMetric()};
}

// Copies at most size - 1 bytes and ends them with a zero. A null name gives an empty key, and a
// size of 0 or less writes nothing. Control characters, brackets and equals signs become
// underscores, so a=b[1] is stored as a_b_1_.
void FloatingPositionKey(const char* name, char* out, int size) {
    if (size <= 0) return;
    int i = 0;
    for (; name && name[i] && i < size - 1; ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        bool breaksTheKey = c == '=' || c == '[' || c == ']' || c < 0x20 || c == 0x7F;
        out[i] = breaksTheKey ? '_' : static_cast<char>(c);
    }
    out[i] = 0;
}

ErrorCode SaveFloatingPosition(HWND child, const RECT& rect) {
    char name[MAX_PATH] = {};
    GetWindowTextA(child, name, sizeof name);
    if (!name[0]) return kErrNone;  // nothing to store it under
    char key[MAX_PATH];
    FloatingPositionKey(name, key, sizeof key);
    // Coordinates left of or above the main screen are negative and go through as unsigned: -5
    // becomes 4294967291, which a reader has to cast back to a signed 32-bit number.
    const DWORD numbers[4] = {static_cast<DWORD>(rect.left), static_cast<DWORD>(rect.top),
                              static_cast<DWORD>(rect.right), static_cast<DWORD>(rect.bottom)};
    return WriteWindowPlacement(key, numbers);
}

LRESULT FloatingFrameHitTest(HWND frame, POINT client) {
    FloatingFrame* f = FloatingFrameOf(frame);
    if (!f) return kHitClient;
    POINT screen = client;
    ClientToScreen(frame, &screen);
    // The default procedure is asked directly, because the frame's own answer to this message is
    // client everywhere. It expects screen coordinates, and the WORD casts keep the sign bits of a
    // negative x out of the upper half.
    const LRESULT defaultHit = DefWindowProcA(frame, kMsgNcHitTest, 0,
                                              MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    RECT rect{};
    GetClientRect(frame, &rect);
    return ClassifyFloatingHit(defaultHit, *f, IsStencilChild(ChildOf(frame)), client, rect);
}

FloatingFrame* FloatingFrameOf(HWND frame) {
    // The kind is checked before the cast, as the object of another kind of window need not be a
    // FloatingFrame.
    if (GetWindowKind(frame) != kWindowKindFloatingFrame) return nullptr;
    return static_cast<FloatingFrame*>(ProgramWindowObject(frame));
}

HWND CreateFloatingFrame(HWND owner, int x, int y, int width, int height) {
    // MakeBoundWindow is a plain function pointer, so the lambda below may capture nothing and the
    // arguments travel through context. The struct lives on this stack and is valid until the call
    // returns.
    struct Place {
        HWND owner;
        int x, y, width, height;
    } const place{owner, x, y, width, height};
    void* object = nullptr;
    // The object arrives zeroed, so a new frame starts with collapsed and dockedPlace clear. The
    // result is 0 when memory or the window cannot be had.
    return CreateWindowWithObject(
        sizeof(FloatingFrame), kFloatingFrameMap,
        [](HandlerNode* node, void* record, const void* context) {
            auto* p = static_cast<const Place*>(context);
            return CreateFloatingFrameWindow(p->owner, p->x, p->y, p->width, p->height, node, record);
        },
        &place, &object);
}
