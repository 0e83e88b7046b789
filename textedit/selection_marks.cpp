/*
 * Keeps the highlight or caret on screen in step with the range record, and works out the scroll
 * that keeps the moving end visible. The record holds the selection, the positions last drawn and
 * the caret's state; ShowSelectionMarks goes from the drawn positions to the current ones and then
 * makes them equal. Highlighting inverts pixels, so a span inverted twice vanishes, and the drawn
 * positions and marksHidden must match the screen. Drawing needs an open EditWindowLayout, which
 * lends its device context to the render state while it lives.
 */
#include "textedit/selection_marks.h"

#include "core/base/app_control_block.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_scrolling.h"
#include "drawwin/view/view_window.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/user/input/caret.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/rectangles.h"
#include "platform/user/windows/window.h"
#include "textedit/scroll_delta.h"
#include "textedit/text_edit_window.h"
#include "textlayout/shape_text_services.h"
#include "textlayout/text_layout_blocks.h"

namespace {

constexpr SHORT kLine = 32600;

// The screen's horizontal pixels per inch as the program keeps them.
INT ScreenPixelsPerInch() { return rsvd_appcb.ScreenLogPixelsX > 0 ? rsvd_appcb.ScreenLogPixelsX : 96; }

void InvertSpan(const EditLines& lines, HDC dc, WORD from, WORD to, DWORD choice) {
    for (const RECT& r : TextSpanRects(lines, from, to, choice)) InvertRect(dc, &r);
}

// With incremental only the difference is inverted: for a highlight drawn from 5 to 10 and a
// selection from 5 to 14, that is 10 to 14. Without it the drawn span is inverted once more, which
// removes it.
void DrawSelectionHighlight(const EditLines& lines, HDC dc, const TextRangeItemRecord& r, bool incremental) {
    for (const SourceSpan& s :
         HighlightChanges(r.drawnStart.source, r.drawnEnd.source, r.start.source, r.end.source, incremental))
        InvertSpan(lines, dc, s.from, s.to, r.lineEndChoice);
}

// HideCaret calls add up, and each needs its own ShowCaret, so caretShown guards against hiding
// twice.
void HideEditCaret(TextEditState* state, TextRangeItemRecord* r) {
    if (r->caretShown && state->editWindow) HideCaret(state->editWindow);
    r->caretShown = 0;
}

// The caret at the selection's start, shown while the window has the focus.
void ShowEditCaret(const EditLines& lines, HDC, TextEditState* state, TextRangeItemRecord* r) {
    if (GetFocus() != state->editWindow) {
        r->caretShown = 0;
        return;
    }
    const RECT c = CaretRectOfSource(lines, r->start.source, r->lineEndChoice, ScreenPixelsPerInch());
    // Compared before the new size is stored below. A system caret cannot be resized, so a change
    // of size means destroying it and creating another.
    const bool resized = r->caretWidth != c.right - c.left || r->caretHeight != c.bottom - c.top;
    r->caretX = c.left;
    r->caretY = c.top;
    r->caretWidth = c.right - c.left;
    r->caretHeight = c.bottom - c.top;
    if (r->caretCreated && resized) {
        DestroyCaret();
        r->caretCreated = 0;
        r->caretShown = 0;
    }
    if (!r->caretCreated) CreateCaret(state->editWindow, 0, r->caretWidth, r->caretHeight);
    // A new caret starts hidden; it is moved before it is shown, so it does not appear at an old
    // place.
    SetCaretPos(r->caretX, r->caretY);
    if (!r->caretShown) ShowCaret(state->editWindow);
    r->caretShown = r->caretCreated = 1;
}

}  // namespace

EditWindowLayout::EditWindowLayout(TextEditState* state) : state_(state) {
    if (!state || !state->render || !state->editWindow) {
        error_ = kErrNoLayoutDevice;
        return;
    }
    dc_ = GetDC(state->editWindow);
    // The render state may already hold another context; it is saved here and put back by the
    // destructor.
    savedDC_ = state->render->dc;
    state->render->dc = dc_;
    // A layout kept from before a change of the text is laid out again.
    if (state->layoutStale)
        if (BlockRef* entry = FindShapeTextCacheEntry(state->render, state->shape)) InvalidateTextLayout(entry);
    error_ = OpenEditLayout(&layout_, state->pageStore, state->shape, state->pageSheet, state->render, true);
    // Cleared only after a successful open, so a failed one leaves the layout marked stale and the
    // next attempt invalidates it again.
    if (!error_) state->layoutStale = 0;
}

EditWindowLayout::~EditWindowLayout() {
    // The layout is closed while the render state still holds the window's context; only then is
    // the old context restored and this one released.
    CloseEditLayout(&layout_);
    if (state_ && state_->render && dc_) {
        state_->render->dc = savedDC_;
        ReleaseDC(state_->editWindow, dc_);
    }
}

WORD MovingEnd(const TextRangeItemRecord& r) {
    return r.anchor == r.start.source ? r.end.source : r.start.source;
}

// Changes only the record passed in, apart from marksHidden; the caller must write it back, or the
// next call would start from outdated drawn positions.
void ShowSelectionMarks(const EditLines& lines, HDC dc, TextEditState* state, TextRangeItemRecord* r) {
    // Marks taken off for a change of the text are not on the screen.
    if (state->marksHidden) r->drawnEnd = r->drawnStart;
    state->marksHidden = 0;
    const bool drawnCaret = r->drawnStart.source == r->drawnEnd.source;
    if (r->start.source != r->end.source) {
        // The caret goes before the highlight is drawn, so that the inversion does not run over
        // its pixels.
        if (drawnCaret) HideEditCaret(state, r);
        DrawSelectionHighlight(lines, dc, *r, true);
    } else {
        if (!drawnCaret) DrawSelectionHighlight(lines, dc, *r, false);
        ShowEditCaret(lines, dc, state, r);
    }
    RefreshBarsAtIdle();
    r->drawnStart = r->start;
    r->drawnEnd = r->end;
}

void HideSelectionMarks(HWND viewWindow) {
    TextEditState* s = TextEditOfView(viewWindow);
    TextRangeItemRecord r;
    // Hiding twice would invert the highlight back onto the screen, so a set marksHidden ends the
    // call.
    if (!s || s->marksHidden || !ReadEditRange(s, &r)) return;
    if (r.drawnStart.source != r.drawnEnd.source) {
        EditWindowLayout open(s);
        if (open.layout()) DrawSelectionHighlight(open.layout()->lines, open.dc(), r, false);
    } else {
        HideEditCaret(s, &r);
    }
    s->marksHidden = 1;
    WriteEditRange(s, r);
}

void CreateEditCaret(TextEditState* state) {
    TextRangeItemRecord r;
    if (!state || !ReadEditRange(state, &r) || r.caretCreated) return;
    CreateCaret(state->editWindow, 0, r.caretWidth, r.caretHeight);
    r.caretCreated = 1;
    // DestroyEditCaret leaves caretShown as it was, so a caret that was visible when destroyed
    // comes back here at its stored place.
    if (r.caretShown) {
        SetCaretPos(r.caretX, r.caretY);
        ShowCaret(state->editWindow);
    }
    WriteEditRange(state, r);
}

void DestroyEditCaret(TextEditState* state) {
    TextRangeItemRecord r;
    if (!state || !ReadEditRange(state, &r) || !r.caretCreated) return;
    DestroyCaret();
    r.caretCreated = 0;
    WriteEditRange(state, r);
}

bool ComputeScrollIntoView(const EditLines& lines, const TextEditState* state, const TextRangeItemRecord& r,
                           INT* dx, INT* dy) {
    *dx = *dy = 0;
    const DrawingViewRecord* view = GetDrawingView(state->parent);
    if (!view || !state->editWindow) return false;
    RECT caret = CaretRectOfSource(lines, MovingEnd(r), r.lineEndChoice, ScreenPixelsPerInch());
    RECT area = state->textArea;
    // From the edit window into the view window.
    POINT origin = {0, 0};
    MapWindowPoints(state->editWindow, state->parent, &origin, 1);
    OffsetRect(&caret, origin.x, origin.y);
    OffsetRect(&area, origin.x, origin.y);
    RECT visible;
    GetDrawingArea(view, &visible, nullptr, nullptr);
    *dx = ScrollDelta(caret.left, caret.right, visible.left, visible.right, area.left, area.right);
    *dy = ScrollDelta(caret.top, caret.bottom, visible.top, visible.bottom, area.top, area.bottom);
    return *dx || *dy;
}

ErrorCode RequestViewScroll(HWND viewWindow, INT dx, INT dy) {
    if (!dx && !dy) return 0;
    DrawingViewRecord* view = GetDrawingView(viewWindow);
    if (!view) return ReportError(kErrNoEditState, nullptr, kLine + __LINE__);
    ScrollRecord s{};
    s.size = sizeof s;
    // dx and dy say how far the content moves, and the scroll record takes the opposite sign: a dy
    // of -100 becomes a vertical scroll of 100.
    s.horizontal = -dx;
    s.vertical = -dy;
    return ScrollView(view, &s);
}
