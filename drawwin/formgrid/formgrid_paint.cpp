/*
 * Paints the Formgrid from its display tree, marks the selected items and answers mouse movement
 * over it. Painting and hit testing both walk sections, lines and items, skipping whatever lies
 * outside the update rectangle or the mouse position. The tree holds unscrolled coordinates:
 * drawing shifts the viewport origin by the scroll offsets, while update rectangles and mouse
 * points have them subtracted. Selection marks are inverted over the finished cells, so the item
 * flags must agree with what is on the screen.
 */
#include "drawwin/formgrid/formgrid_paint.h"

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "drawwin/formgrid/formgrid_layout.h"
#include "drawwin/formgrid/formgrid_window.h"
#include "drawwin/view/drawing_module.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/strings.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/rectangles.h"
#include "platform/user/windows/window.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/program_windows.h"
#include "sheet/status_bar.h"
#include "ui/app_palette.h"
#include "ui/looks.h"
#include "ui/program_cursors.h"

namespace {

constexpr WORD kStatusSource = 5;
constexpr DWORD kRopDestAndPattern = 0x00A000C9;

enum class Align { Left, Right, Centre };

// The comparisons are strict because right and bottom edges are exclusive: a box ending at x = 10
// does not meet one starting at 10.
bool Meets(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Insets follow the resolution: at 96 pixels per inch the text starts 3 pixels in from the side
// and its bottom sits 2 pixels above the box's. Clipping 2 pixels inside each edge keeps long text
// off the border.
void DrawBoxText(HDC dc, const RECT& box, const char* text, Align align) {
    const int v = FormgridPixelsY();
    RECT clip = box;
    InflateRect(&clip, -2, -2);
    UINT flags = TA_BOTTOM;
    int x = box.left + v / 32;
    // The alignment flag changes what x means, so the two are set together: with TA_RIGHT x is
    // where the text ends, with TA_CENTER its middle.
    if (align == Align::Right) flags |= TA_RIGHT, x = box.right - v / 32;
    if (align == Align::Centre) flags |= TA_CENTER, x = box.right / 2 + box.left / 2;
    SetTextAlign(dc, flags);
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutA(dc, x, box.bottom - v / 48, ETO_CLIPPED, &clip, text, lstrlenA(text), nullptr);
}

// Layers go down in a fixed order: background, highlight, text, frame. A null frame or highlight
// brush and a null or empty string each skip their layer. The fill stops one pixel short of every
// edge, leaving that rim to the frame or to the dotted border the caller draws.
void PaintCellBox(HDC dc, HBRUSH frame, HBRUSH highlight, HFONT font, COLORREF background, COLORREF text,
                  bool dithered, Align align, const RECT& box, const char* string) {
    RECT inner = box;
    InflateRect(&inner, -1, -1);
    if (dithered) {
        FillRectDithered(dc, background, &inner);
    } else if (HBRUSH b = CreateSolidBrush(background)) {
        FillRect(dc, &inner, b);
        DeleteObject(b);
    }
    // One-pixel strips just inside the top and left edges give a raised look. They run the full
    // width and height of the box, and the frame drawn last covers their ends.
    if (highlight) {
        const RECT top{box.left, box.top + 1, box.right, box.top + 2};
        const RECT left{box.left + 1, box.top, box.left + 2, box.bottom};
        FillRect(dc, &top, highlight);
        FillRect(dc, &left, highlight);
    }
    if (string && string[0]) {
        HGDIOBJ old = SelectObject(dc, font);
        SetTextColor(dc, text);
        DrawBoxText(dc, box, string, align);
        SelectObject(dc, old);
    }
    if (frame) FrameRect(dc, &box, frame);
}

// The pattern is combined with the pixels already there by AND, so its white dots leave them alone
// and its dark dots darken them. A corner is covered by two strips, but applying the same dot
// twice changes nothing more.
void DrawDottedBorder(HDC dc, HBRUSH halftone, const RECT& box) {
    // A monochrome pattern brush takes its two colours from the text and background colours of the
    // device context, so these are set before any strip is drawn.
    SetTextColor(dc, FormgridUiColour(43));
    SetBkColor(dc, GetSysColor(COLOR_APPWORKSPACE));
    SetBkMode(dc, TRANSPARENT);
    // A new brush origin takes effect when a brush is next selected, so this has to precede
    // SelectObject. One fixed origin for all boxes lets the dots of neighbouring borders line up.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    UnrealizeObject(halftone);
    HGDIOBJ old = SelectObject(dc, halftone);
    const int w = box.right - box.left, h = box.bottom - box.top;
    PatBlt(dc, box.left, box.top, w, 1, kRopDestAndPattern);
    PatBlt(dc, box.left, box.bottom - 1, w, 1, kRopDestAndPattern);
    PatBlt(dc, box.left, box.top, 1, h, kRopDestAndPattern);
    PatBlt(dc, box.right - 1, box.top, 1, h, kRopDestAndPattern);
    SelectObject(dc, old);
}

// The first matching flag decides the look, so the order of the tests matters for an item carrying
// several. Titles, headings and row labels get a solid frame; the rest get none and have the
// dotted border added after the fill.
void PaintCellItem(HDC dc, const FormgridState* s, const FormgridCellItem& item, HBRUSH frame, HBRUSH highlight) {
    const char* text = item.hasText ? item.text : nullptr;
    const DWORD f = item.flags;
    if (f & kItemTitle) {
        PaintCellBox(dc, frame, 0, s->boldFont, FormgridUiColour(4), FormgridUiColour(5), false, Align::Left,
                     item.box, text);
    } else if (f & kItemHeading) {
        PaintCellBox(dc, frame, 0, s->boldFont, FormgridUiColour(6), FormgridUiColour(7), false, Align::Centre,
                     item.box, text);
    } else if (f & kItemRowLabel) {
        PaintCellBox(dc, frame, highlight, s->boldFont, FormgridUiColour(8), FormgridUiColour(9), false,
                     Align::Centre, item.box, text);
    } else if (f & (kItemName | kItemRowName)) {
        PaintCellBox(dc, 0, 0, s->normalFont, FormgridUiColour(44), FormgridUiColour(45), true, Align::Right,
                     item.box, text);
        DrawDottedBorder(dc, s->halftoneBrush, item.box);
    } else if (f & kItemValue) {
        // Inherited values take colour 19 and others 20. Formulas are set to the left and values
        // to the right, so switching the display changes the alignment as well as the text.
        PaintCellBox(dc, 0, 0, s->normalFont, FormgridUiColour(46), FormgridUiColour((f & kItemInherited) ? 19 : 20),
                     false, s->showFormulas ? Align::Left : Align::Right, item.box, text);
        DrawDottedBorder(dc, s->halftoneBrush, item.box);
    } else {
        PaintCellBox(dc, 0, 0, s->normalFont, FormgridUiColour(47), 0, false, Align::Left, item.box, text);
        DrawDottedBorder(dc, s->halftoneBrush, item.box);
    }
}

// R2_NOTXORPEN undoes itself: with a black pen a byte F0 becomes 0F, and a second identical call
// brings back F0. The mode applies to the brush too, so a black brush inverts the inside while a
// hollow one leaves it alone.
void XorRectangle(HDC dc, HGDIOBJ brush, const RECT& r) {
    HPEN pen = CreatePen(PS_SOLID, 3, FormgridUiColour(0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    const int oldMode = SetROP2(dc, R2_NOTXORPEN);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SetROP2(dc, oldMode);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    // Makes sure the pen made here is no longer selected, because GDI does not delete an object
    // that is still in a device context.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// A row label stands for its whole row, so the full line is inverted; any other item just gets an
// outline around its own box.
void MarkItem(HDC dc, const RECT& line, const FormgridCellItem& item) {
    if (item.flags & kItemRowLabel) XorRectangle(dc, GetStockObject(BLACK_BRUSH), line);
    else XorRectangle(dc, GetStockObject(HOLLOW_BRUSH), item.box);
}

}  // namespace

// With a palette in use, n is itself the palette index, which is why the case numbers are sparse.
// In RGB mode a number without a case comes out black, so a new colour needs an entry here.
COLORREF FormgridUiColour(int n) {
    if (!UseRgbUiColours()) return PALETTEINDEX(n);
    switch (n) {
        case 0: return RGB(0, 0, 0);
        case 4: return GetSysColor(COLOR_ACTIVECAPTION);
        case 5: return GetSysColor(COLOR_CAPTIONTEXT);
        case 6:
        case 8: return GetSysColor(COLOR_BTNFACE);
        case 7:
        case 9: return GetSysColor(COLOR_BTNTEXT);
        case 19: return rsvd_appcb.ColorInherited;
        case 20: return rsvd_appcb.ColorConstant;
        case 43: return rsvd_appcb.ColorCellBorder;
        case 44: return rsvd_appcb.ColorNameCell;
        case 45: return rsvd_appcb.ColorNameCellLabel;
        case 46: return rsvd_appcb.ColorValueCell;
        case 47: return rsvd_appcb.ColorEmptyCell;
        default: return RGB(0, 0, 0);
    }
}

ErrorCode PaintFormgridItems(HDC dc, const FormgridState* s, const RECT& update) {
    HBRUSH frame = CreateSolidBrush(FormgridUiColour(43));
    HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    for (const FormgridSectionBlock& section : s->sections) {
        if (!Meets(section.rect, update)) continue;
        // The white base shows through at the cell rims, which the cell fills leave untouched and
        // the dotted borders only darken.
        FillRect(dc, &section.rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        for (const FormgridLineBlock& line : section.lines) {
            if (!Meets(line.rect, update)) continue;
            for (const FormgridCellItem& item : line.items)
                if (Meets(item.box, update)) PaintCellItem(dc, s, item, frame, highlight);
        }
        FrameRect(dc, &section.rect, frame);
        // The shadow lies just outside the section, whose right and bottom edges are exclusive.
        // LineTo leaves out its end point, hence the + 1: for a section 10,10 to 50,30 the lines
        // cover x = 50 from y = 11 to 30, and y = 30 from x = 11 to 50.
        HGDIOBJ old = SelectObject(dc, shadow);
        const RECT& r = section.rect;
        MoveToEx(dc, r.right, r.top + 1, nullptr);
        LineTo(dc, r.right, r.bottom + 1);
        MoveToEx(dc, r.left + 1, r.bottom, nullptr);
        LineTo(dc, r.right + 1, r.bottom);
        SelectObject(dc, old);
    }
    // Stock objects replace whatever is selected so that the deletions below can succeed. The
    // caller puts its own brush back afterwards.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    DeleteObject(frame);
    DeleteObject(highlight);
    DeleteObject(shadow);
    return 0;
}

// Runs after all cells are painted, since a neighbour painted later would cover part of a mark.
// The item's box is not tested against the update: a selected row label marks its whole line,
// which may need redrawing where the label itself does not. Drawing has to stay clipped to the
// update area, because inverting a mark that is still on the screen would remove it.
void DrawSelectionMarks(HDC dc, const FormgridState* s, const RECT& update) {
    for (const FormgridSectionBlock& section : s->sections) {
        if (!Meets(section.rect, update)) continue;
        for (const FormgridLineBlock& line : section.lines) {
            if (!Meets(line.rect, update)) continue;
            for (const FormgridCellItem& item : line.items)
                if (item.flags & kItemSelected) MarkItem(dc, line.rect, item);
        }
    }
}

WORD FormgridOnPaint(HandlerNode*, MessageRecord* record, void* parameter) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaintWithPalette(record->target, &ps);
    const FormgridWindowRecord* w = GetFormgridWindow(record->target);
    if (dc && w && w->state) {
        POINT oldOrigin{};
        SetViewportOrgEx(dc, w->scrollX, w->scrollY, &oldOrigin);
        HGDIOBJ oldFont = SelectObject(dc, w->state->normalFont);
        HGDIOBJ oldBrush = SelectObject(dc, w->state->halftoneBrush);
        RECT update = ps.rcPaint;
        // Turns the window rectangle into tree coordinates. With scrollY at -40, an update
        // starting at window row 0 starts at tree row 40, and the viewport origin maps that row
        // back to 0.
        OffsetRect(&update, -w->scrollX, -w->scrollY);
        if (PaintFormgridItems(dc, w->state, update) == 0) DrawSelectionMarks(dc, w->state, update);
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBrush);
        SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    }
    // Reached even without a window record or state, because a paint that is begun must be ended.
    EndPaintWithPalette(record->target, &ps);
    if (auto* a = static_cast<WindowMessageArgs*>(parameter)) a->result = 0;
    return 0;
}

// Inverts the mark directly on the window, so one call shows it and the next with the same line
// and item takes it away. A caller has to keep kItemSelected in step, or the next repaint will
// disagree with what was drawn here.
void DrawFocusFrame(const FormgridWindowRecord* w, const RECT& line, const FormgridCellItem& item) {
    if (!w || !w->viewWindow) return;
    HDC dc = GetDC(w->viewWindow);
    if (!dc) return;
    SetViewportOrgEx(dc, w->scrollX, w->scrollY, nullptr);
    MarkItem(dc, line, item);
    ReleaseDC(w->viewWindow, dc);
}

UINT FormgridHoverString(WORD area) {
    switch (area) {
        case kHoverCell: return 441;
        case kHoverRowLabel: return 442;
        case kHoverExpandedTitle: return 443;
        case kHoverCollapsedTitle: return 444;
        default: return 0;
    }
}

// The result is reset first, so every early return means nothing is under the mouse. Each level
// stops at the first rectangle holding the point, and an item that is not selectable ends the
// search without a result.
void HitTestFormgridCursor(FormgridWindowRecord* w, POINT p) {
    w->hoverArea = kHoverNothing;
    w->hoverCursor = kCursorFormgridNone;
    const FormgridState* s = w->state;
    // Hover feedback is given only while this window is the active view.
    if (!s || ActiveView() != w->viewWindow) return;
    p.x -= w->scrollX;
    p.y -= w->scrollY;
    if (!PtInRect(&s->content, p)) return;
    for (const FormgridSectionBlock& section : s->sections) {
        if (!PtInRect(&section.rect, p)) continue;
        const bool collapsed = section.flags & kSectionCollapsed;
        for (const FormgridLineBlock& line : section.lines) {
            if (!PtInRect(&line.rect, p)) continue;
            for (const FormgridCellItem& item : line.items) {
                if (!PtInRect(&item.box, p)) continue;
                if (!(item.flags & kItemSelectable)) return;
                if (item.flags & kItemTitle) {
                    w->hoverArea = collapsed ? kHoverCollapsedTitle : kHoverExpandedTitle;
                    w->hoverCursor = collapsed ? kCursorFormgridExpand : kCursorFormgridCollapse;
                } else if (item.flags & kItemRowLabel) {
                    w->hoverArea = kHoverRowLabel;
                    w->hoverCursor = kCursorFormgridRow;
                } else {
                    w->hoverArea = kHoverCell;
                    w->hoverCursor = kCursorFormgridCell;
                }
                return;
            }
            return;
        }
        return;
    }
}

WORD FormgridOnHover(HandlerNode* node, MessageRecord* record, void* parameter) {
    FormgridWindowRecord* w = GetFormgridWindow(record->target);
    const auto* track = static_cast<const MouseTrackState*>(parameter);
    if (!w || !track) return PassToNextHandler(node, record, parameter);
    HitTestFormgridCursor(w, POINT{track->x, track->y});
    if (w->hoverArea != kHoverNothing) SetProgramCursor(w->hoverCursor);
    else SetCursor(reinterpret_cast<HCURSOR>(GetClassLongA(record->target, GCL_HCURSOR)));
    const UINT text = FormgridHoverString(w->hoverArea);
    // An area without a string, returned as 0, clears the status text so the message of the item
    // just left does not linger.
    if (text) SetStatusMode(text, kStatusSource);
    else SetStatusModeText("", kStatusSource);
    return 0;
}
