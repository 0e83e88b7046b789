// The painting of the control bars: button faces with their glyphs (mask,
// then image), drop marks, swatches, text buttons and fields, static texts
// and panes with their edges by look (status panes from 502 on framed as
// one), the separators between rows and the size grip.
#include <cstring>

#include "controlbars/bar_palette.h"
#include "controlbars/control_bar.h"
#include "core/base/app_control_block.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/gdi/text.h"
#include "platform/kernel/memory.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"
#include "sheet/status_bar.h"
#include "shell/application_state.h"
#include "ui/looks.h"
#include "ui/program_art.h"

namespace {

constexpr WORD kSwatchPattern = 1000;
constexpr int kDropMarkRow = 240;       // palette buttons
constexpr int kFieldDropMarkRow = 192;  // text fields of the top bar
constexpr int kDropMarkColumn = 16;     // the first image column of the strip

// The standard colours of swatch indexes 0 to 15, those a new document's
// colour table starts with; the indexes from 16 on show the pattern.
constexpr COLORREF kStandardColours[16] = {
    RGB(0, 0, 0),     RGB(255, 255, 255), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),     RGB(255, 255, 0),
    RGB(255, 0, 255), RGB(0, 255, 255),   RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(0, 0, 128),     RGB(128, 128, 0),
    RGB(128, 0, 128), RGB(0, 128, 128),   RGB(192, 192, 192), RGB(128, 128, 128)};
constexpr int kStandardColourCount = sizeof kStandardColours / sizeof kStandardColours[0];

bool Win95() { return CurrentBarPlatform() == BarPlatform::Win95; }

// LineTo leaves out the end point, so callers pass one past the last pixel. The old pen goes back
// before the deletion, as a pen still selected cannot be deleted.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The edge of a pane by look; the rectangle shrinks to what is left for text.
void DrawPaneEdge(HDC dc, int look, RECT* r) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // Look 1 appears sunken, with shadow at the top left; the other looks appear raised.
    const COLORREF topLeft = look == 1 ? shadow : light, bottomRight = look == 1 ? light : shadow;
    Line(dc, r->left, r->top, r->right - 1, r->top, topLeft);
    Line(dc, r->left, r->top, r->left, r->bottom - 1, topLeft);
    // Look 2 doubles the lower right edge: a rectangle of 0, 0, 50, 20 is left as 1, 1, 48, 18, in
    // the other looks as 1, 1, 49, 19.
    const int thick = look == 2 ? 2 : 1;
    for (int t = 0; t < thick; ++t) {
        Line(dc, r->left + t, r->bottom - 1 - t, r->right - t, r->bottom - 1 - t, bottomRight);
        Line(dc, r->right - 1 - t, r->top + t, r->right - 1 - t, r->bottom - t, bottomRight);
    }
    r->left += 1;
    r->top += 1;
    r->right -= thick;
    r->bottom -= thick;
}

// Centres the text unless the state aligns it; with both flags set, right wins because it is
// tested last. Text too wide is cut at the rectangle, when centred at both ends. The text colour
// and the transparent mode stay set in the dc.
void DrawItemText(HDC dc, HFONT font, const RECT& r, const char* text, DWORD state, COLORREF colour) {
    if (!text || !*text) return;
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    SIZE size{};
    const int n = static_cast<int>(std::strlen(text));
    GetTextExtentPoint32A(dc, text, n, &size);
    int x = r.left + (r.right - r.left - size.cx) / 2;
    if (state & kItemTextLeft) x = r.left + 2;
    if (state & kItemTextRight) x = r.right - 2 - size.cx;
    const int y = r.top + (r.bottom - r.top - size.cy) / 2;
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &r, text, static_cast<UINT>(n), nullptr);
    SelectObject(dc, old);
}

// A drop mark of the program's glyph strip centred on (x, y).
void DrawDropMark(HDC dc, int row, int x, int y) {
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    DrawGlyph(dc, memory, true, row, kDropMarkColumn, x, y);
    DeleteDC(memory);
}

void DrawSwatch(HDC dc, const RECT& row, const BarItem& item) {
    RECT r{item.left + 2, row.top + 3, item.right - 1, row.bottom - 3};
    const BYTE index = ItemColourIndex(item.state);
    HBRUSH brush = 0;
    HBITMAP pattern = 0;
    if (index >= 16) {
        pattern = LoadBitmapA(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kSwatchPattern));
        // When the pattern bitmap cannot be loaded, the swatch is filled with white, index 1.
        brush = pattern ? CreatePatternBrush(pattern) : CreateSolidBrush(kStandardColours[1]);
    } else {
        brush = CreateSolidBrush(kStandardColours[index % kStandardColourCount]);
    }
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // Deleting a pattern brush does not delete its bitmap, so the bitmap goes separately.
    if (pattern) DeleteObject(pattern);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
}

RECT RowRect(const ControlBar* b, int row) { return RECT{b->client.left, b->rowTops[row], b->client.right, b->rowBottoms[row]}; }

// Relies on b->client and the row places being current; EraseControlBar refreshes the former just
// before the call.
void DrawSeparators(ControlBar* b, HDC dc) {
    const RECT c = b->client;
    if (Win95()) {
        if (b->kind == kTopBarKind) DrawShadowLine(dc, c.left, c.right, c.top);
        for (int r = 0; r + 1 < b->rowCount; ++r)
            DrawShadowLine(dc, c.left, c.right, (b->rowBottoms[r] + b->rowTops[r + 1]) / 2 - 1);
        return;
    }
    for (int r = 0; r + 1 < b->rowCount; ++r) {
        int y = (b->rowBottoms[r] + b->rowTops[r + 1]) / 2 - 1;
        // The gap above the status row of look 3 has its line on that row's top edge instead of
        // midway.
        if (b->look == 3 && b->kind == kTopBarKind && r + 2 == b->rowCount) y = b->rowTops[r + 1];
        Line(dc, c.left, y, c.right, y, RGB(0, 0, 0));
    }
    if (b->kind == kBottomBarKind && b->look != 2) {
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
        Line(dc, c.left, c.top, c.right, c.top, light);
        Line(dc, c.left, c.top, c.left, c.bottom, light);
    }
}

void DrawSizeGrip(ControlBar* b, HDC dc) {
    if (b->kind != kBottomBarKind || CurrentBarPlatform() == BarPlatform::Older) return;
    // A maximised frame cannot be sized by its corner, so it shows no grip.
    if (App().frameWindow && IsZoomed(App().frameWindow)) return;
    const int right = b->client.right - 1, bottom = b->client.bottom - 1;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // Three ridges four pixels apart, each of two shadow diagonals and a light one; the fourth
    // diagonal keeps the face colour and parts them.
    for (int d = 0; d <= 8; d += 4) {
        Line(dc, right - d - 3, bottom, right, bottom - d - 3, shadow);
        Line(dc, right - d - 4, bottom, right, bottom - d - 4, shadow);
        Line(dc, right - d - 5, bottom, right, bottom - d - 5, light);
    }
}

bool IsButton(SHORT kind) { return KindInMask(kind, kMaskButtons); }

}  // namespace

// An icon takes precedence over the glyph and is centred in outer, while a glyph is placed from
// the corner of face. A negative glyph, or a bar without a strip, draws nothing.
void DrawBarGlyph(ControlBar* b, HDC dc, SHORT glyph, DWORD icon, const RECT& outer, const RECT& face) {
    if (icon) {
        const int x = (outer.left + outer.right - 32) / 2, y = (outer.top + outer.bottom - 32) / 2;
        // Keeps an icon of 32 by 32 from spilling over a smaller button. SelectClipRgn works on a
        // copy, so the region can be deleted; passing 0 afterwards removes clipping altogether, so
        // a clip region the caller had selected is not restored.
        HRGN clip = CreateRectRgn(outer.left, outer.top, outer.right, outer.bottom);
        SelectClipRgn(dc, clip);
        DrawIcon(dc, x, y, static_cast<HICON>(icon));
        SelectClipRgn(dc, 0);
        DeleteObject(clip);
        return;
    }
    if (!b->strip || b->metrics.glyphWidth <= 0 || glyph < 0) return;
    BITMAP strip{};
    GetObjectA(b->strip, sizeof strip, &strip);
    // Glyphs per strip row; 10 is assumed when the strip's width is unknown or less than one
    // glyph.
    const int k = strip.bmWidth / b->metrics.glyphWidth > 0 ? strip.bmWidth / b->metrics.glyphWidth : 10;
    const int gw = b->metrics.glyphWidth, gh = b->metrics.glyphHeight;
    // Each row of glyphs takes two rows of the strip, image above mask. With 10 to a row and
    // glyphs of 16 by 15, glyph 13 has its image at 48, 30 and its mask at 48, 45.
    const int sx = (glyph % k) * gw, sy = 2 * (glyph / k) * gh;
    const int shift = b->look == 2 ? 0 : 1;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    HGDIOBJ old = SelectObject(memory, b->strip);
    // The mask must come first: AND clears the glyph's shape out of the face, then XOR puts the
    // image into the hole. The other order would blank part of the image.
    BitBlt(dc, face.left + shift, face.top + shift, gw, gh, memory, sx, sy + gh, SRCAND);
    BitBlt(dc, face.left + shift, face.top + shift, gw, gh, memory, sx, sy, SRCINVERT);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void DrawBarButton(ControlBar* b, HDC dc, const BarItem& item, int row, int state) {
    const int width = b->metrics.buttonWidth - (CurrentBarPlatform() == BarPlatform::Older ? 0 : 1);
    RECT face{item.left, b->rowTops[row], item.left + width, b->rowTops[row] + b->metrics.buttonHeight};
    // Copied before DrawButtonFace, which gets face by address, so that icon and drop mark keep
    // their place whatever the state does to the face.
    const RECT outer = face;
    DrawButtonFace(dc, &face, state);
    DrawBarGlyph(b, dc, item.glyph, item.icon, outer, face);
    if (item.kind == kBarPaletteButton || item.kind == kBarPaletteTakeover)
        DrawDropMark(dc, kDropMarkRow, outer.right - 6, outer.bottom - 6);
}

// The separators are drawn here and not in PaintControlBar, so a repaint that skips the erasing
// leaves them as they are.
void EraseControlBar(ControlBar* b, HDC dc) {
    RECT c{};
    GetClientRect(b->window, &c);
    b->client = c;
    if (b->look == 2 && b->kind == kTopBarKind)
        FillRect(dc, &c, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    else
        Fill(dc, c, GetSysColor(COLOR_BTNFACE));
    DrawSeparators(b, dc);
}

void PaintControlBar(ControlBar* b, HDC dc, const RECT& paint) {
    // Row rectangles, the message and the size grip are all measured from this field, so it is
    // refreshed first.
    GetClientRect(b->window, &b->client);
    // A message takes the place of all items on a bottom bar, except in look 2 or during an
    // in-place session.
    if (b->kind == kBottomBarKind && b->look != 2 && !App().inPlaceSession && b->messageText[0]) {
        RECT all = b->client;
        DrawItemText(dc, b->textFont, all, b->messageText, kItemTextLeft, GetSysColor(COLOR_BTNTEXT));
        DrawSizeGrip(b, dc);
        return;
    }
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    RECT group{};  // the panes from 502 on that follow each other
    bool grouping = false;
    int groupRow = -1;
    // Draws the one edge around the panes gathered so far. It works on a copy because DrawPaneEdge
    // shrinks the rectangle it is given.
    auto closeGroup = [&]() {
        if (!grouping) return;
        RECT edge = group;
        DrawPaneEdge(dc, b->look, &edge);
        grouping = false;
    };
    for (BarItem* i = FindFirstBarItem(b, kMaskPainted); i; i = FindNextBarItem(b, kMaskPainted, i)) {
        // The walk reports the row of the item just found through the bar itself, so it has to be
        // read before anything else moves the walk.
        const int row = b->currentRow;
        if (row != groupRow) closeGroup();
        groupRow = row;
        const bool pane = i->kind == kBarPane;
        // Tested before the hidden items are skipped: a hidden pane from 502 on leaves the group
        // open, while any other item ends it, even a hidden one.
        if (!(pane && i->itemId >= 502)) closeGroup();
        if (i->state & kItemHidden) continue;
        // Only the horizontal extent is tested, so items of every row within it are drawn.
        if (i->right < paint.left || i->left > paint.right) continue;
        RECT r = RowRect(b, row);
        r.left = i->left;
        r.right = i->right;
        const bool down = (i->state & kItemDown) != 0;
        // The button looks pressed only while pressedIn holds, although pressedId keeps naming it.
        const bool pressed = i->itemId == b->pressedId && b->pressedIn;
        if (IsButton(i->kind)) {
            // The face states are 0 for down, 1 for up, 2 for up and being pressed, 3 for down and
            // being pressed.
            DrawBarButton(b, dc, *i, row, pressed ? (down ? 3 : 2) : (down ? 0 : 1));
        } else if (i->kind == kBarSwatch) {
            DrawSwatch(dc, r, *i);
        } else if (i->kind == kBarTextButton) {
            RECT face = r;
            DrawButtonFace(dc, &face, pressed ? 3 : 1);
            DrawItemText(dc, b->controlFont, face, i->text, 0, text);
        } else if (i->kind == kBarTextField || i->kind == kBarDrawnTextField) {
            RECT field = r;
            // Leaves nine pixels at the right for the drop mark, which is centred four pixels in
            // from the edge; fields on other bars have no mark and use the full width.
            if (b->kind == kTopBarKind) field.right -= 9;
            DrawItemText(dc, b->controlFont, field, i->text, i->state, text);
            if (b->kind == kTopBarKind) DrawDropMark(dc, kFieldDropMarkRow, r.right - 4, (r.top + r.bottom) / 2);
        } else if (i->kind == kBarStaticText || pane) {
            RECT inner = r;
            if (pane && i->itemId >= 502 && (i->state & kItemFramed)) {
                // Framed panes at 10 to 60 and 62 to 100 in one row get a single edge from 10 to
                // 100. The frame waits for closeGroup, since the fill of a later pane would
                // otherwise paint over it.
                if (grouping) {
                    group.right = r.right;
                } else {
                    group = r;
                    grouping = true;
                }
                Fill(dc, inner, GetSysColor(COLOR_BTNFACE));
                // Keeps the text off the pixel where the shared edge will be drawn.
                inner.left += 1, inner.top += 1, inner.right -= 1, inner.bottom -= 1;
            } else {
                // Text is drawn transparently, so a pane is filled first to remove its former
                // text.
                if (pane) Fill(dc, inner, GetSysColor(COLOR_BTNFACE));
                if (i->state & kItemFramed) DrawPaneEdge(dc, b->look, &inner);
            }
            DrawItemText(dc, b->textFont, inner, i->text, i->state, text);
        }
    }
    // Panes that run to the end of the walk have had nothing after them to close their group.
    closeGroup();
    // The status bar's mode text again, which a repaint would lose.
    if (b->kind == kBottomBarKind && b->window == rsvd_appcb.StatusBarWindow) PaintStatusModeText(dc);
    // Drawn last, so that the fill of a pane reaching into the corner does not cover it.
    DrawSizeGrip(b, dc);
}
