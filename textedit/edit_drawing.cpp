/*
 * Paints the edit window and keeps its size in step with the text. PaintEditText redraws the text
 * when bitmapValid is 0, copies the off-screen bitmap to the window and then puts the caret or
 * selection back. RepaintTextEditWindow clears bitmapValid, lets UpdateTextEditWindow refit the
 * window and invalidates it, which leads to the next paint. growTop and growBottom carry the
 * window's growth from one update to the next.
 */
#include "textedit/edit_drawing.h"

#include <algorithm>
#include <cmath>

#include "core/base/app_control_block.h"
#include "document/documents/document_record.h"
#include "drawwin/view/view_record.h"
#include "geometry/shapes/shape_draw_record.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "render/pens_brushes.h"
#include "render/render_context.h"
#include "sheet/sheet_cursor.h"
#include "textedit/edit_pointer.h"
#include "textedit/selection_marks.h"
#include "textedit/text_edit_window.h"
#include "textlayout/text_drawing.h"
#include "ui/app_palette.h"
#include "ui/text_fitting.h"

namespace {

constexpr SHORT kLine = 33000;
constexpr WORD kPagePaletteEntry = 26, kWhitePaletteEntry = 1;

COLORREF PaletteColour(WORD entry, COLORREF rgb) { return IsRgbMode() ? rgb : PALETTEINDEX(entry); }

// The memory context and bitmap of the window's size, when one fits.
void EnsureOffscreen(TextEditState* s, HDC paintDC) {
    if (s->memoryDC || s->clientWidth <= 0 || s->clientHeight <= 0 || !FitsBitmapLimit(s->clientWidth, s->clientHeight))
        return;
    // The bitmap is made from the paint DC because a new memory DC holds a monochrome bitmap and
    // would give another one without colours. If either handle cannot be had, both end as 0 and
    // PaintEditText draws straight to the paint DC.
    s->bitmap = CreateCompatibleBitmap(paintDC, s->clientWidth, s->clientHeight);
    s->memoryDC = s->bitmap ? CreateCompatibleDC(paintDC) : 0;
    if (!s->memoryDC) {
        if (s->bitmap) DeleteObject(s->bitmap);
        s->bitmap = 0;
        return;
    }
    s->oldBitmap = static_cast<HBITMAP>(SelectObject(s->memoryDC, s->bitmap));
    s->bitmapValid = 0;
}

// The text area filled with the shape's fill or the page colour, then the text.
ErrorCode DrawEditText(TextEditState* s, HDC dc) {
    RenderContext* render = s->render;
    const HDC savedDC = render->dc;
    // The render context is pointed at dc for this call only, and gets its own DC back on the
    // error path too.
    render->dc = dc;
    const ShapeStoreHandle held(s->pageStore);
    ShapeDrawRecord info{};
    ErrorCode e = GetCachedShapeDrawInfo(held.get(), s->shape, render->renderCache, &info);
    if (!e) {
        COLORREF base;
        HBRUSH brush = 0;
        DocumentRecord* document = DocumentOfObject(s->pageStore);
        if (info.fill.FillPattern) {
            base = GetDocumentColorRef(info.fill.FillForegnd, document);
            const COLORREF back = GetDocumentColorRef(info.fill.FillBkgnd, document);
            MakeFillBrush(&brush, info.fill.FillPattern, base, 0);
            // GDI paints a monochrome pattern brush in the DC's text and background colours, so
            // both are set for the fill and put back before the text is drawn.
            const COLORREF oldText = SetTextColor(dc, base), oldBack = SetBkColor(dc, back);
            const int oldMode = SetBkMode(dc, OPAQUE);
            if (brush) FillRect(dc, &s->textArea, brush);
            SetTextColor(dc, oldText);
            SetBkColor(dc, oldBack);
            SetBkMode(dc, oldMode);
        } else {
            base = PaletteColour(kPagePaletteEntry, rsvd_appcb.ColorPage);
            brush = CreateSolidBrush(base);
            // Without a brush the area is filled white, and base follows, so DrawTextBlock is told
            // the colour that is really behind the text. brush stays 0, which keeps the stock
            // brush from being deleted below.
            if (!brush) base = PaletteColour(kWhitePaletteEntry, RGB(255, 255, 255));
            FillRect(dc, &s->textArea, brush ? brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        }
        if (brush) DeleteObject(brush);
        e = DrawTextBlock(render, info, s->pageSheet, kDrawEditorLayout | kDrawContrast, base);
    }
    render->dc = savedDC;
    return e;
}

}  // namespace

// Text of 50 in an area of 40 gives 10. Text of 20 in an area of 40 over a box of 30 gives -10,
// stopping at the box. Text of 38 in an area of 40 gives 0, as a gap of up to two pixels is left
// alone.
INT TextAreaGrowth(INT textHeight, INT areaHeight, INT boxHeight) {
    if (textHeight > areaHeight) return textHeight - areaHeight;
    if (areaHeight > boxHeight && textHeight + 2 < areaHeight) return -(areaHeight - std::max(boxHeight, textHeight));
    return 0;
}

// A negative length shrinks by the same rule: -10 with middle alignment lowers the top by 5 and
// raises the bottom by 5.
void GrowByVerticalAlign(BYTE align, double length, double* top, double* bottom) {
    switch (align) {
    case 1:
        *top += length / 2.0;
        *bottom -= length / 2.0;
        break;
    case 2: *top += length; break;
    default: *bottom -= length; break;
    }
}

ErrorCode PaintEditText(TextEditState* s, HDC paintDC) {
    if (!s) return ReportError(kErrNoEditState, nullptr, kLine + __LINE__);
    EnsureOffscreen(s, paintDC);
    ErrorCode e = 0;
    if (!(s->memoryDC && s->bitmapValid)) {
        if (s->layoutStale) {
            // Made only for what opening does to a stale layout; it is gone again before the
            // drawing starts.
            EditWindowLayout fresh(s);
        }
        e = DrawEditText(s, s->memoryDC ? s->memoryDC : paintDC);
        // After a failure the flag is 0, so nothing is copied and the next paint draws again.
        // Without a memoryDC the text is drawn at each paint, whatever the flag says.
        s->bitmapValid = e == 0;
    }
    const RECT& a = s->textArea;
    if (s->memoryDC && s->bitmapValid)
        BitBlt(paintDC, a.left, a.top, a.right - a.left, a.bottom - a.top, s->memoryDC, a.left, a.top, SRCCOPY);
    // The screen shows no marks now: they are drawn afresh.
    if (s->clickPending) {
        POINT p = s->clickPoint;
        MapWindowPoints(s->parent, s->editWindow, &p, 1);
        if (ErrorCode c = SetCaretFromPoint(s, p.x, p.y, false, kUnitCharacters)) e = e ? e : c;
    } else {
        TextRangeItemRecord r;
        EditWindowLayout open(s);
        if (open.layout() && ReadEditRange(s, &r)) {
            r.rememberedX = kNoRememberedX;
            // An empty drawn span stands for no highlight on the screen; the old span left here
            // would be taken as still showing.
            r.drawnEnd = r.drawnStart;
            s->marksHidden = 0;
            ShowSelectionMarks(open.layout()->lines, open.dc(), s, &r);
            WriteEditRange(s, r);
        }
    }
    s->marksHidden = 0;
    s->pendingNotices = 0;
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

bool UpdateTextEditWindow(DrawingViewRecord* view, TextEditState* s, bool force) {
    if (!view || !s) return false;
    bool changed = false;
    INT dx = 0, dy = 0;
    bool scroll = false;
    {
        EditWindowLayout open(s);
        if (!open.layout()) return false;
        const EditLayout& l = *open.layout();
        double w = 0, h = 0;
        SheetCursor c;
        InitSheetCursor(&c, s->pageStore, 0);
        if (SeekSheet(&c, s->shape) == 0) GetTextBlockSize(&c, &w, &h);
        ReleaseSheetCursor(&c);
        // A stored size of zero by zero marks the first measurement, which does not count as a
        // change of size; only force restarts the window then.
        const bool first = s->blockWidth == 0 && s->blockHeight == 0;
        const bool sizeChanged = (w != s->blockWidth || h != s->blockHeight) && !first;
        s->blockWidth = w;
        s->blockHeight = h;
        if (force || sizeChanged) {
            // The block itself changed: the window starts again from it.
            changed = true;
            // GrowByVerticalAlign adds to these values, so growth made for the old block has to go
            // first or it would be counted again.
            s->growTop = s->growBottom = 0;
            PlaceTextEditWindow(view, true);
        }
        const INT text = l.lines.runs.empty() ? 0 : l.lines.runs.back().lineBottom;
        const INT g = TextAreaGrowth(text, s->textArea.bottom - s->textArea.top, s->textBox.bottom - s->textBox.top);
        if (g) {
            changed = true;
            double length = 0;
            DeviceLengthToPageY(s->render, g, &length);
            // The converted length drops its own sign and takes that of g, so a shrink stays a
            // shrink whichever way the device's y axis runs.
            GrowByVerticalAlign(l.source.format.verticalAlign, std::fabs(length) * (g < 0 ? -1 : 1), &s->growTop,
                                &s->growBottom);
        }
        if (changed) PlaceTextEditWindow(view, false);
        // The selection again in the new layout: its unit, within the text as it is now.
        TextRangeItemRecord r;
        if (!s->clickPending && ReadEditRange(s, &r)) {
            const BYTE* text = l.source.text.empty() ? reinterpret_cast<const BYTE*>("") : l.source.text.data();
            // A backward selection has its anchor at its end and is set again from there, so that
            // the anchor stays put: 3..8 with the anchor at 8 is passed as 8, then 3.
            const bool backward = r.anchor == r.end.source && r.start.source != r.end.source;
            const WORD fixed = backward ? r.end.source : r.start.source;
            SetEditSelection(text, fixed, backward ? r.start.source : r.end.source, kUnitKeep, false, &r);
            WriteEditRange(s, r);
            scroll = ComputeScrollIntoView(l.lines, s, r, &dx, &dy);
        }
    }
    if (scroll) RequestViewScroll(s->parent, dx, dy);
    return changed;
}

ErrorCode RepaintTextEditWindow(HWND viewWindow) {
    DrawingViewRecord* view = GetDrawingView(viewWindow);
    TextEditState* s = TextEditOfView(viewWindow);
    if (!view || !s) return ReportError(kErrNoEditState, nullptr, kLine + __LINE__);
    s->bitmapValid = 0;
    // The update runs before the invalidation, and the background is erased only when the window
    // was placed again.
    InvalidateRect(s->editWindow, nullptr, UpdateTextEditWindow(view, s, false) ? TRUE : FALSE);
    return 0;
}
