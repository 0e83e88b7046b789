/*
 * Tracks a drag out of a ruler: draws a horizontal line, a vertical line or both through the
 * snapped point, then moves the zero point or adds a guide there. Begin sets up colours, save
 * strips and snap flags, Move, Scrolled and Painted keep the lines in step, and End erases them
 * and hands the page point to FinishRulerDrag. The handlers share the tail of the drag record,
 * from which Lines learns what it last drew, so an erase has to run before the point or the client
 * rectangle changes. Once the tail is marked committed, no handler draws or runs a command.
 */
#include "drawwin/rulers/ruler_drag.h"

#include <algorithm>
#include <cmath>

#include "drawwin/tools/tracker_call.h"
#include "core/base/app_control_block.h"
#include "dialogs/view/ruler_grid_dialog.h"
#include "drawwin/commands/guide_commands.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "render/render_context.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "drawwin/tools/tool_handlers.h"
#include "sheet/status_bar.h"
#include "shell/commands/command_table.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;
// Thickness of a save strip in pixels, and the step that strip positions are rounded down to.
constexpr int kStrip = 8;
constexpr UINT kPromptX = 410, kPromptY = 411;
constexpr WORD kCursorInside = 10049, kCursorOutside = 10050;
// Origins no further apart than this count as equal, so a rounding difference does not part the
// grid from the ruler.
constexpr double kSameOrigin = 1e-9;

struct Call {
    DrawingViewRecord* view;
    RulerDragRecord* drag;
};

// Refuses a record too short to hold the tail, which the handlers would otherwise read past its
// end. The view comes from the message's target window, so a null message record fails too.
bool Take(MessageRecord* record, void* parameter, Call* out) {
    out->view = record ? GetDrawingView(record->target) : nullptr;
    out->drag = static_cast<RulerDragRecord*>(parameter);
    return out->view && out->drag && out->drag->head.track.size >= sizeof(RulerDragRecord);
}

// Relies on the three zero point kinds, 50 to 52, being consecutive.
bool ZeroKind(WORD kind) { return kind >= kDragZeroBoth && kind <= kDragZeroY; }

// The snapped point of the drag's current position, kept one pixel inside the client rectangle.
void Snap(const Call& c) {
    RulerDragTail& t = c.drag->tail;
    const POINT at{c.drag->head.targetX, c.drag->head.targetY};
    POINT w = at;
    double page[2] = {0, 0};
    // On a nonzero result the raw pointer position is used instead of a snapped one.
    if (SnapDevicePoint(c.view, at, t.snapFlags, nullptr, &w, nullptr, page) != 0) w = at;
    // In a client from 0 to 100 the point stays within 1 to 98. The inner max keeps the upper
    // bound from falling below the lower one in a tiny client (0 to 2 gives 1 and 1), which
    // std::clamp does not allow.
    w.x = std::clamp<LONG>(w.x, t.client.left + 1, std::max(t.client.left + 1, t.client.right - 2));
    w.y = std::clamp<LONG>(w.y, t.client.top + 1, std::max(t.client.top + 1, t.client.bottom - 2));
    PagePoint p{};
    // Converted after the clamp, so the page point committed later belongs to the pixel where the
    // line is drawn.
    WindowToPage(c.view, &w, &p);
    t.window = w;
    t.pageX = p.x;
    t.pageY = p.y;
}

RECT DeviceClient(const Call& c) {
    RECT r{};
    WindowRectToDevice(c.view, &c.drag->tail.client, &r);
    return r;
}

// A line of the guide's pattern, copied (over a saved strip) or inverted.
void PatternLine(HDC dc, bool horizontal, int x, int y, int w, int h, DWORD rop) {
    HGDIOBJ brush = SelectObject(dc, GridPatternBrush(2, horizontal ? 0 : 1));
    PatBlt(dc, x, y, w, h, rop);
    SelectObject(dc, brush);
}

// Draws (erase false) or erases the kind's lines at the snapped point.
void Lines(const Call& c, bool erase) {
    HDC dc = c.view->dragDC;
    RulerDragTail& t = c.drag->tail;
    // Without a feedback DC the drag goes on unseen: snapping, the readout and the final command
    // do not need the lines.
    if (!dc) return;
    const RECT r = DeviceClient(c);
    POINT at{};
    WindowToDevice(c.view, &t.window, &at);
    const WORD kind = c.drag->head.kind;
    const auto line = [&](bool horizontal) {
        const HBITMAP save = horizontal ? t.saveHorz : t.saveVert;
        const int w = horizontal ? r.right - r.left : 1, h = horizontal ? 1 : r.bottom - r.top;
        const int x = horizontal ? r.left : at.x, y = horizontal ? at.y : r.top;
        // With a strip, erasing copies the saved pixels back. Without one the line is inverted,
        // and inverting the same pixels again removes it, which needs the same point and rectangle
        // as the draw.
        if (save && t.memory) {
            INT& saved = horizontal ? t.savedY : t.savedX;
            HGDIOBJ old = SelectObject(t.memory, save);
            if (erase) {
                if (horizontal)
                    BitBlt(dc, r.left, saved, r.right - r.left, kStrip, t.memory, 0, 0, SRCCOPY);
                else
                    BitBlt(dc, saved, r.top, kStrip, r.bottom - r.top, t.memory, 0, 0, SRCCOPY);
            } else {
                const int low = horizontal ? r.top : r.left, high = (horizontal ? r.bottom : r.right) - kStrip;
                const int along = horizontal ? at.y : at.x;
                // Rounds down to a multiple of 8, also below zero: 21 gives 16 and -3 gives -8.
                // The result is then held inside the client: with a bottom of 100, a line at 98
                // would give 96 but is saved from 92, and the strip 92 to 99 still holds the line.
                saved = std::max(low, std::min(high, along - (((along % kStrip) + kStrip) % kStrip)));
                // The pixels are saved before the line goes over them, otherwise the erase would
                // bring the line back.
                if (horizontal)
                    BitBlt(t.memory, 0, 0, r.right - r.left, kStrip, dc, r.left, saved, SRCCOPY);
                else
                    BitBlt(t.memory, 0, 0, kStrip, r.bottom - r.top, dc, saved, r.top, SRCCOPY);
                PatternLine(dc, horizontal, x, y, w, h, PATCOPY);
            }
            SelectObject(t.memory, old);
            return;
        }
        PatternLine(dc, horizontal, x, y, w, h, PATINVERT);
    };
    if (DrawsHorizontalLine(kind)) line(true);
    if (DrawsVerticalLine(kind)) line(false);
}

// The lines drawn again over `area` (device pixels), which a paint during
// the drag drew afresh: what now lies there under a saved strip is kept for
// the erase, then the line is drawn there once more (the context is clipped
// to the area).
void LinesAgain(const Call& c, const RECT& area) {
    HDC dc = c.view->dragDC;
    RulerDragTail& t = c.drag->tail;
    const RECT r = DeviceClient(c);
    POINT at{};
    WindowToDevice(c.view, &t.window, &at);
    const auto line = [&](bool horizontal) {
        const HBITMAP save = horizontal ? t.saveHorz : t.saveVert;
        const bool strip = save && t.memory;
        if (strip) {
            const INT saved = horizontal ? t.savedY : t.savedX;
            const RECT kept = horizontal ? RECT{r.left, saved, r.right, saved + kStrip}
                                         : RECT{saved, r.top, saved + kStrip, r.bottom};
            // Only the part of the strip that was painted is saved again. With a strip from 16 to
            // 24 and an area from 20 to 60, rows 20 to 23 go into the bitmap at row 4, and the
            // rows above keep their earlier pixels.
            const RECT under{std::max(kept.left, area.left), std::max(kept.top, area.top),
                             std::min(kept.right, area.right), std::min(kept.bottom, area.bottom)};
            if (under.left < under.right && under.top < under.bottom) {
                HGDIOBJ old = SelectObject(t.memory, save);
                BitBlt(t.memory, under.left - kept.left, under.top - kept.top, under.right - under.left,
                       under.bottom - under.top, dc, under.left, under.top, SRCCOPY);
                SelectObject(t.memory, old);
            }
        }
        // The inverted form depends on the clip: outside the area the old line still stands, and a
        // second inversion would wipe it out.
        if (horizontal)
            PatternLine(dc, true, r.left, at.y, r.right - r.left, 1, strip ? PATCOPY : PATINVERT);
        else
            PatternLine(dc, false, at.x, r.top, 1, r.bottom - r.top, strip ? PATCOPY : PATINVERT);
    };
    if (DrawsHorizontalLine(c.drag->head.kind)) line(true);
    if (DrawsVerticalLine(c.drag->head.kind)) line(false);
}

// Shows distances from the zero point, not page positions: with the zero at 2 and the point at 5,
// x is 3. A vertical line reports x, a horizontal one y.
void ShowStatus(const Call& c) {
    if (!rsvd_appcb.StatusBarWindow) return;
    const WORD kind = c.drag->head.kind;
    ShowLengthReadout(c.view->drawingUnit, DrawsVerticalLine(kind), DrawsHorizontalLine(kind),
                      c.drag->tail.pageX - c.view->rulerZeroX, c.drag->tail.pageY - c.view->rulerZeroY);
}

// The memory DC goes first, so no bitmap is deleted while selected into it. The cleared handles
// make a second call harmless and send Lines down its inverting path.
void FreeStrips(RulerDragTail& t) {
    if (t.memory) DeleteDC(t.memory);
    if (t.saveHorz) DeleteObject(t.saveHorz);
    if (t.saveVert) DeleteObject(t.saveVert);
    t.memory = 0;
    t.saveHorz = t.saveVert = 0;
}

WORD Begin(HandlerNode*, MessageRecord* record, void* parameter) {
    Call c{};
    if (!Take(record, parameter, &c)) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    RulerDragTail& t = c.drag->tail;
    // A pointer that comes back after End has run must not set up strips and lines again for a
    // finished drag.
    if (t.committed) return 0;
    const WORD kind = c.drag->head.kind;
    DragRecord& head = c.drag->head;
    // A drag rectangle without width is passed over in favour of the target's client rectangle.
    t.client = c.view->dragClientRect.right > c.view->dragClientRect.left ? c.view->dragClientRect : head.targetClient;
    HDC dc = c.view->dragDC;
    const RECT r = DeviceClient(c);
    // Only guide kinds get strips, one for each line they draw. The zero point's lines are
    // inverted instead.
    if (dc && !ZeroKind(kind)) {
        if (DrawsHorizontalLine(kind)) t.saveHorz = CreateCompatibleBitmap(dc, std::max<LONG>(1, r.right - r.left), kStrip);
        if (DrawsVerticalLine(kind)) t.saveVert = CreateCompatibleBitmap(dc, kStrip, std::max<LONG>(1, r.bottom - r.top));
        t.memory = CreateCompatibleDC(dc);
        // The bitmaps cannot be filled without a memory DC, so they are dropped and the guide's
        // lines are inverted as well.
        if (!t.memory) FreeStrips(t);
    }
    if (dc) {
        const bool rgb = UseRgbUiColours();
        // A two-colour pattern brush takes its colours from the DC, so equal text and background
        // colours hide the pattern and differing ones show it. They are set once here because
        // drawing a line changes only the brush.
        COLORREF text, back;
        if (ZeroKind(kind)) {
            text = back = rgb ? rsvd_appcb.ColorGuideBackground : PALETTEINDEX(31);
        } else if (t.memory) {
            text = back = rgb ? rsvd_appcb.ColorGuideForeground : PALETTEINDEX(30);
        } else {
            text = RGB(170, 170, 0);
            back = RGB(0, 0, 0);
        }
        SetTextColor(dc, text);
        SetBkColor(dc, back);
    }
    // Both axes start out ignored, and each line drawn frees its own: a vertical line is placed by
    // x alone, so a snap in y must not count.
    t.snapFlags = static_cast<WORD>(c.view->snapFlags | kSnapIgnoreX | kSnapIgnoreY);
    if (DrawsVerticalLine(kind)) {
        t.snapFlags &= static_cast<WORD>(~kSnapIgnoreX);
        ShowStatusPrompt(2, kPromptX);
    }
    if (DrawsHorizontalLine(kind)) {
        t.snapFlags &= static_cast<WORD>(~kSnapIgnoreY);
        ShowStatusPrompt(4, kPromptY);
    }
    // Lines reads the snapped point and the client rectangle from the tail, so both have to be set
    // by now.
    Snap(c);
    Lines(c, false);
    return 0;
}

WORD Move(HandlerNode*, MessageRecord* record, void* parameter) {
    Call c{};
    if (!Take(record, parameter, &c)) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    if (c.drag->tail.committed) return 0;
    // Kept to leave the readout alone while the snapped point stays on the same pixel. The lines
    // are redrawn either way.
    const POINT before = c.drag->tail.window;
    Lines(c, true);
    Snap(c);
    Lines(c, false);
    if (before.x != c.drag->tail.window.x || before.y != c.drag->tail.window.y) ShowStatus(c);
    const RECT& r = c.drag->tail.client;
    const POINT p{c.drag->head.targetX, c.drag->head.targetY};
    // Tests the raw pointer, because the snapped point is already clamped to the rectangle and
    // could not tell. The right and bottom edges count as outside.
    const bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    SetProgramCursor(inside ? kCursorInside : kCursorOutside);
    return 0;
}

WORD Scrolled(HandlerNode*, MessageRecord* record, void* parameter) {
    Call c{};
    if (!Take(record, parameter, &c)) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    if (c.drag->tail.committed) return 0;
    if (!c.view->dragDC) return ReportError(kErrNoFeedbackDC, nullptr, kLine + __LINE__);
    const int saved = SaveDC(c.view->dragDC);
    Lines(c, true);
    // Taken over only between erase and draw: the erase needs the rectangle the lines were drawn
    // with.
    c.drag->tail.client = c.view->dragClientRect;
    Lines(c, false);
    RestoreDC(c.view->dragDC, saved);
    return 0;
}

WORD Painted(HandlerNode*, MessageRecord* record, void* parameter) {
    Call c{};
    if (!Take(record, parameter, &c)) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    // A missing feedback DC is no error here, unlike in Scrolled: without it there are no lines to
    // repair.
    if (c.drag->tail.committed || !c.view->dragDC) return 0;
    RECT area = c.drag->head.visible;
    WindowRectToDevice(c.view, &area, &area);
    return RedrawFeedbackWithin(c.view, c.drag->head, [&] { LinesAgain(c, area); });
}

WORD End(HandlerNode* node, MessageRecord* record, void* parameter) {
    Call c{};
    const HWND window = record ? record->target : 0;
    if (!Take(record, parameter, &c)) {
        // The tracker comes off the window even when the record is unusable, so that it does not
        // go on receiving messages.
        RemoveDragTracker(window, node);
        return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    }
    RulerDragTail& t = c.drag->tail;
    // A later leave still closes the feedback DC and removes the tracker, but runs no second
    // command.
    if (t.committed) {
        CloseDragDC(c.view);
        RemoveDragTracker(window, node);
        return 0;
    }
    Lines(c, true);
    // Snapped once more, since the final position can differ from that of the last move.
    Snap(c);
    ShowStatus(c);
    FreeStrips(t);
    CloseDragDC(c.view);
    RemoveDragTracker(window, node);
    // Set before the command runs, so a drag message arriving meanwhile finds the drag finished
    // and cannot run it twice. The lines, strips and DC are already gone by then.
    t.committed = 1;
    return FinishRulerDrag(c.view, c.drag->head.kind, t.pageX, t.pageY);
}

// Leaving the window goes to End and so commits the drag; no entry here cancels it.
const MessageMapEntry kMap[] = {
    MapNode(kMsgDragShow, kMsgDragShow, &Begin),
    MapNode(kMsgDragOver, kMsgDragOver, &Move),
    TRACKER_REDRAW_NODES(&Scrolled, &Painted),
    MapNode(kMsgDragLeave, kMsgDragLeave, &End),
    MapEnd(),
};

}  // namespace

WORD RulerDragKind(WORD windowKind, WORD keys, bool guidesShown) {
    // The zero point's kinds by the line drawn, the guide's by the ruler.
    struct Kinds {
        WORD window, zero, guide;
    };
    // A ruler's drag draws a line parallel to that ruler. From the vertical ruler, Ctrl gives 51,
    // which moves x; without Ctrl the result is 55 if guides are shown, else 0.
    static constexpr Kinds kKinds[] = {{kKindRulerCorner, kDragZeroBoth, kDragGuidePoint},
                                       {kKindVertRuler, kDragZeroX, kDragGuideVertical},
                                       {kKindHorzRuler, kDragZeroY, kDragGuideHorizontal}};
    for (const Kinds& k : kKinds)
        if (k.window == windowKind) return (keys & kTrackKeyCtrl) ? k.zero : guidesShown ? k.guide : 0;
    return 0;
}

bool DrawsHorizontalLine(WORD kind) {
    return kind == kDragZeroBoth || kind == kDragZeroY || kind == kDragGuidePoint || kind == kDragGuideHorizontal;
}
bool DrawsVerticalLine(WORD kind) {
    return kind == kDragZeroBoth || kind == kDragZeroX || kind == kDragGuidePoint || kind == kDragGuideVertical;
}

ErrorCode MoveRulerZero(DrawingViewRecord* view, bool x, bool y, double pageX, double pageY) {
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    if (!x && !y) return 0;
    // These views keep the zero point in their own fields, so no command runs. The grid origin
    // follows the ruler here without the comparison made further down.
    if (view->shownSheetId != 0 || !view->shownSheetRef) {
        // Device values are the zero point's distances as device lengths.
        const INT deviceX = PageToDeviceLength(view, pageX, false), deviceY = PageToDeviceLength(view, pageY, true);
        if (x) {
            view->rulerZeroX = view->gridOriginX = pageX;
            view->rulerZeroDeviceX = view->gridOriginDeviceX = deviceX;
        }
        if (y) {
            view->rulerZeroY = view->gridOriginY = pageY;
            view->rulerZeroDeviceY = view->gridOriginDeviceY = deviceY;
        }
        // Only a ruler whose axis moved is repainted, while the view is repainted for either axis.
        if (x && view->horzRulerWindow) InvalidateRect(view->horzRulerWindow, nullptr, FALSE);
        if (y && view->vertRulerWindow) InvalidateRect(view->vertRulerWindow, nullptr, FALSE);
        InvalidateRect(view->viewWindow, nullptr, TRUE);
        return 0;
    }
    RulerGridParams params{};
    if (ErrorCode e = ReadRulerGridSettings(view->shownSheetRef, &params)) return ReportError(e, nullptr, kLine + __LINE__);
    params.size = sizeof params;
    const auto set = [](FormatField& ruler, FormatField& grid, double value) {
        // Compared before the ruler's number is overwritten. With ruler and grid both at 2, a move
        // to 3.5 sets both; a grid at 1 stays there and is not marked as touched.
        if (std::fabs(grid.number - ruler.number) <= kSameOrigin) {
            grid.number = value;
            grid.state |= kFieldTouched;
        }
        ruler.number = value;
        ruler.state |= kFieldTouched;
    };
    if (x) set(params.xRulerOrigin, params.xGridOrigin, pageX);
    if (y) set(params.yRulerOrigin, params.yGridOrigin, pageY);
    return RunCommand(view->viewWindow, kCmdRulerGrid, &params);
}

ErrorCode FinishRulerDrag(DrawingViewRecord* view, WORD kind, double pageX, double pageY) {
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    // Each single-axis kind excludes the other axis: 50 moves both, 51 only x, 52 only y.
    if (ZeroKind(kind))
        return MoveRulerZero(view, kind != kDragZeroY, kind != kDragZeroX, pageX, pageY);
    // Any other kind, such as 0, ends the drag without a command and without an error.
    if (kind < kDragGuidePoint || kind > kDragGuideVertical) return 0;
    AddGuideParams guide{};
    guide.size = sizeof guide;
    // Maps the drag kinds 53, 54 and 55 to the guide kinds 1, 2 and 3, so the order of the
    // constants matters.
    guide.kind = static_cast<WORD>(kind - kDragGuidePoint + 1);
    guide.x = pageX;
    guide.y = pageY;
    guide.position = kind == kDragGuidePoint ? -2 : 0;
    guide.newId = 0xFFFF;
    return RunCommand(view->viewWindow, kCmdAddGuide, &guide);  // the drag runs in the active view
}

INT PageToDeviceLength(DrawingViewRecord* view, double length, bool vertical) {
    INT out = 0;
    if (vertical)
        PageLengthToDeviceY(&view->render, length, &out);
    else
        PageLengthToDeviceX(&view->render, length, &out);
    return out;
}

const MessageMapEntry* RulerDragTrackerMap() { return kMap; }
