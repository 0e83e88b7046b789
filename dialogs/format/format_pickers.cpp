/*
 * Fills and paints the owner-drawn lists, combo boxes and corner buttons of the format dialogs.
 * Font items travel as text: FontListItemText ends each string with four flag letters, and
 * DrawFontItemText cuts them off again to choose the look and the glyph, so the two must agree on
 * that layout. The other pickers hold numbered items whose position is the value, and
 * DrawPickerItem paints a sample beside the number according to the control's id. Corner buttons
 * go further than painting: drawing the focused one also stores its radius in the record. Colours
 * and radii come from the dialog context, whose record is read by fixed entry positions.
 */
#include "dialogs/format/format_pickers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "core/text/resource_loaders.h"
#include "dialogs/format/format_dialog_context.h"
#include "document/printers/font_table.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/gdi/text.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "render/patterned_lines.h"
#include "render/pens_brushes.h"
#include "sheet/status_bar.h"
#include "ui/app_palette.h"
#include "ui/looks.h"

// Weights in inches beside the same width in pixels at 300 per inch, so 5.0 / 300 goes with 5. The
// pixel figure is the number the picker shows, and FindLineWeightRow compares the inch figure
// exactly.
const LineWeightRow kLineWeights[kLineWeightRows] = {
    {1.0 / 300, 1}, {3.0 / 300, 3}, {5.0 / 300, 5}, {9.0 / 300, 9}, {13.0 / 300, 13}, {17.0 / 300, 17},
};

namespace {

constexpr UINT kStrNumber = 7751, kStrNone = 7752, kStrDefaultOpen = 7911, kStrDefaultClose = 7912;
constexpr WORD kFontGlyphBitmap = 1001;
constexpr int kGlyphWidth = 20, kGlyphHeight = 12;
constexpr int kRoundingEntry = 7, kRoundingLabel = 33, kRoundingField = 34;
constexpr int kLinePatternControl = 260, kShadowPatternControl = 312;
// Positions in the parameter record, as is kRoundingEntry. They must follow the order of the
// dialog's table, because ContextField checks the range and not the meaning of an entry.
constexpr int kFillForeEntry = 1, kFillBackEntry = 2, kShadowForeEntry = 4, kShadowBackEntry = 5;

// Paper radius in inches, then the radius in pixels at 96 per inch for the button's picture. Both
// tables use the same pixel steps, so the buttons look alike in either system while storing
// different radii.
const RoundingRow kImperialRounding[kRoundingRows] = {
    {0, 0}, {1.0 / 16, 3}, {1.0 / 8, 6}, {3.0 / 16, 9}, {1.0 / 4, 12}, {5.0 / 16, 15}, {3.0 / 8, 18}, {7.0 / 16, 21},
};
// Millimetres turned into inches: the second row is 2 mm, or about 0.079 inch.
const RoundingRow kMetricRounding[kRoundingRows] = {
    {0, 0},          {2 / 25.4, 3},  {3 / 25.4, 6},  {4 / 25.4, 9},
    {5 / 25.4, 12},  {8 / 25.4, 15}, {10 / 25.4, 18}, {12 / 25.4, 21},
};

// A string that cannot be loaded comes back empty, so callers need no error path; FillPicker
// supplies its own number format in that case.
std::string LoadText(UINT id) {
    char text[256];
    const int n = LoadResString(0, id, text, sizeof text);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

bool IsListBox(HWND control) {
    char name[32] = {};
    GetClassNameA(control, name, sizeof name);
    return std::strcmp(name, "ListBox") == 0;
}

// The text of an item of a list or combo box.
std::string ItemText(const DRAWITEMSTRUCT* item) {
    // The item number is unsigned, and -1 stands for no item, as in a combo box with nothing
    // chosen; the cast makes that value testable.
    if (static_cast<int>(item->itemID) < 0 || !item->hwndItem) return {};
    const bool list = item->CtlType == ODT_LISTBOX;
    const LRESULT length = SendMessageA(item->hwndItem, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, item->itemID, 0);
    if (length <= 0) return {};
    // The length message does not count the terminator, hence the extra byte. The resize
    // afterwards drops it and anything behind it.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(item->hwndItem, list ? LB_GETTEXT : CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Asks what the device really shows for the window colour, so a dark colour that the display maps
// to black counts as black too.
bool WindowIsBlack(HDC dc) { return (GetNearestColor(dc, GetSysColor(COLOR_WINDOW)) & 0xFFFFFF) == 0; }

void FrameIn(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}
void FillIn(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}
void Shrink(RECT* r, int dx, int dy) {
    r->left += dx, r->right -= dx, r->top += dy, r->bottom -= dy;
}

// Falls back to colour number 0 when the record has no such entry or there is no context.
COLORREF EntryColour(const FormatDialogContext* context, int index) {
    const FormatField* field = ContextField(context, index);
    return GetDocumentColorRef(field ? FieldInteger(field) : 0, context ? context->document : nullptr);
}

// Drawing of the arrowhead figures, mirrored for end arrowheads.
struct GlyphPainter {
    HDC dc;
    RECT rect;
    bool mirrored;
    int x0, y0;
    // Window-coloured brush for outline figures. It is selected in place of the black one, so a
    // hollow head covers the shaft behind it.
    HBRUSH hollow;
    // Offsets count from the tip into the shaft. Mirroring reflects them across the middle of the
    // rectangle: with edges 0 and 40 and x0 at 6, offset 4 lands at 10 for a begin head and at 30
    // for an end head.
    int X(int dx) const { return mirrored ? rect.left + rect.right - (x0 + dx) : x0 + dx; }
    POINT P(int dx, int dy) const { return {X(dx), y0 + dy}; }
    void Line(int ax, int ay, int bx, int by) const {
        MoveToEx(dc, X(ax), y0 + ay, nullptr);
        LineTo(dc, X(bx), y0 + by);
    }
    void Poly(std::initializer_list<POINT> offsets, bool closed, bool filled) const {
        // Room for 12 points without a check; the longest figure below passes 8, so enlarge this
        // before adding a longer one.
        POINT points[12];
        int n = 0;
        for (const POINT& o : offsets) points[n++] = P(o.x, o.y);
        if (!closed) {
            Polyline(dc, points, n);
            return;
        }
        // A filled figure uses the brush already in the device context, which DrawArrowheadGlyph
        // sets to black.
        HGDIOBJ old = filled ? 0 : SelectObject(dc, hollow);
        Polygon(dc, points, n);
        if (old) SelectObject(dc, old);
    }
    void Box(int l, int t, int r, int b, bool ellipse, bool filled) const {
        int a = X(l), c = X(r);
        // Mirroring swaps the left and right sides, so they are put back in ascending order before
        // drawing.
        if (a > c) std::swap(a, c);
        HGDIOBJ old = filled ? 0 : SelectObject(dc, hollow);
        if (ellipse) Ellipse(dc, a, y0 + t, c, y0 + b);
        else Rectangle(dc, a, y0 + t, c, y0 + b);
        if (old) SelectObject(dc, old);
    }
    // Runs to 4 because LineTo leaves out the end pixel: the bar covers offsets -3 to 3, centred
    // on the shaft.
    void Bar(int d) const { Line(d, -3, d, 4); }
    // A dot whose left side is at d (begin) or d - 1 (end), for the mirror.
    void Dot(int d, bool filled) const {
        // Box excludes its right edge, which mirroring turns into the other side. For d = 0 the
        // begin dot covers offsets 0 to 6; starting at -1 makes the mirrored dot cover the same
        // offsets.
        const int l = mirrored ? d - 1 : d;
        Box(l, -3, l + 7, 4, true, filled);
    }
    // The extra last point lies one pixel further on because GDI omits the final pixel of an open
    // line; without it the upper barb would end short.
    void Open(int l, int shift = 0) const { Poly({{shift + l, 4}, {shift, 0}, {shift + l, -4}, {shift + l + 1, -4}}, false, false); }
    void Triangle(int l, bool filled) const { Poly({{l, 4}, {0, 0}, {l, -4}}, true, filled); }
    void Reversed() const { Poly({{0, -4}, {6, 0}, {0, 4}, {1, 4}}, false, false); }
    void Diamond(int shift, bool filled) const {
        Poly({{shift + 17, 0}, {shift + 8, 4}, {shift, 0}, {shift + 8, -4}}, true, filled);
    }
};

// Maps an arrowhead number to its figure. Pairs of numbers often share a shape and differ in being
// filled or hollow, so the second test in a case picks the brush. Numbers without a case draw
// nothing.
void PaintGlyph(const GlyphPainter& g, int value) {
    const bool begin = !g.mirrored;
    switch (value) {
    case 1: case 3: case 12: g.Open(value == 1 ? 4 : value == 3 ? 8 : 12); break;
    case 2: case 4: case 13: g.Triangle(value == 2 ? 4 : value == 4 ? 8 : 12, true); break;
    case 15: case 16: case 14: g.Triangle(value == 15 ? 4 : value == 16 ? 8 : 12, false); break;
    case 5: case 17: g.Poly({{7, 4}, {0, 0}, {7, -4}, {6, -1}, {6, 0}}, true, value == 5); break;
    case 6: case 18: g.Poly({{8, 4}, {0, 0}, {8, -4}, {6, -1}, {6, 0}}, true, value == 6); break;
    case 7: g.Poly({{7, 4}, {5, 2}, {0, 0}, {5, -2}, {7, -4}, {8, -4}}, false, false); break;
    case 8: case 19: g.Poly({{7, 4}, {5, 2}, {0, 0}, {5, -2}, {7, -4}, {6, -1}, {6, 0}, {7, 4}}, true, value == 8); break;
    case 9:
        // The end variant swaps the vertical ends to cancel the mirroring, so the stroke leans the
        // same way at both ends of a line. Number 23 does the same with the opposite lean.
        if (begin) g.Line(-3, 3, 4, -4);
        else g.Line(-3, -3, 4, 4);
        break;
    case 10: case 20:
        if (begin) g.Box(-3, -3, 4, 4, true, value == 10);
        else g.Box(-4, -3, 3, 4, true, value == 20 ? false : true);
        break;
    case 11: case 21: g.Box(-3, -3, 4, 4, false, value == 11); break;
    case 22: g.Diamond(0, false); break;
    case 23:
        if (begin) g.Line(3, -3, 10, 4);
        else g.Line(3, 3, 10, -4);
        break;
    case 24: g.Bar(7); break;
    case 25: g.Bar(7), g.Bar(9); break;
    case 26: g.Bar(7), g.Bar(9), g.Bar(11); break;
    case 27: g.Reversed(); break;
    case 28: g.Bar(9), g.Reversed(); break;
    case 29: g.Dot(6, false), g.Reversed(); break;
    case 30: g.Dot(6, false), g.Bar(3); break;
    case 31: case 35: g.Bar(10), g.Dot(0, value == 35); break;
    case 32: case 36: g.Bar(12), g.Bar(10), g.Dot(0, value == 36); break;
    case 33: case 37: g.Bar(14), g.Bar(12), g.Bar(10), g.Dot(0, value == 37); break;
    case 34: case 38:
        g.Dot(0, value == 38);
        g.Poly({{24, 0}, {15, 4}, {6, 0}, {15, -4}}, true, false);
        break;
    case 39: case 40:
        g.Poly({{0, 0}, {8, 4}, {8, -4}}, true, value == 39);
        g.Poly({{8, 0}, {16, 4}, {16, -4}}, true, value == 39);
        break;
    case 41: case 42: g.Dot(0, value == 42); break;
    case 43: g.Open(8), g.Open(8, 8); break;
    case 44: g.Open(8), g.Bar(10); break;
    case 45: g.Open(8), g.Open(8, 8), g.Bar(18); break;
    default: break;
    }
}

HBITMAP FontGlyphs() {
    // Loaded on first use and kept for later calls, so callers must not delete the handle. A
    // failed load is tried again next time.
    static HBITMAP bitmap = 0;
    if (!bitmap) bitmap = LoadBitmapA(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kFontGlyphBitmap));
    return bitmap;
}

// The glyph of the half (0 TrueType, 1 printer) through its mask.
void DrawFontGlyph(HDC dc, int x, int y, int half) {
    HBITMAP glyphs = FontGlyphs();
    if (!glyphs) return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, glyphs);
    const int sx = half * kGlyphWidth;
    // The mask lies in the lower row of the bitmap and the picture in the upper one. ANDing the
    // mask first clears the glyph's shape and ORing then adds its colours; reversed, the mask
    // would cut into the finished picture.
    BitBlt(dc, x, y, kGlyphWidth, kGlyphHeight, memory, sx, kGlyphHeight, SRCAND);
    BitBlt(dc, x, y, kGlyphWidth, kGlyphHeight, memory, sx, 0, SRCPAINT);
    // The shared bitmap must leave this memory context before the context goes, or the next call
    // could not select it.
    SelectObject(memory, old);
    DeleteDC(memory);
}

}  // namespace

// Exact comparison finds weights that came from this table; a width calculated some other way may
// miss by rounding and give -1.
int FindLineWeightRow(double inches) {
    for (int k = 0; k < kLineWeightRows; ++k)
        if (kLineWeights[k].inches == inches) return k;
    return -1;
}

// Decides which corner radius table applies; unit codes other than 53, 54 and 69 to 72 get the
// imperial one.
bool IsMetricUnitCode(WORD unit) { return unit == 53 || unit == 54 || (unit >= 69 && unit <= 72); }

const RoundingRow* CornerRoundingTable() {
    return IsMetricUnitCode(rsvd_appcb.MeasurementSystem_Drawing) ? kMetricRounding : kImperialRounding;
}

// ---- The font list ----

std::vector<FontListEntry> ReadFontListEntries(BlockRef* fontTable) {
    // Walks the table block by block until a step returns a nonzero code. Blocks of another type,
    // without an address or with no bytes after the fixed part are passed over, and a null table
    // gives an empty list.
    std::vector<FontListEntry> entries;
    if (!fontTable) return entries;
    BlockRef* e = nullptr;
    WORD err = OpenBlockStep(fontTable, &e, 0, kStepFirst);
    while (!err) {
        if (e->type == kFontEntryType && e->address && e->size > kFontEntryFixedBytes) {
            FontListEntry entry{};
            entry.id = e->id;
            entry.flags = e->address[0];
            entry.charSet = e->address[2];
            const char* stored = reinterpret_cast<const char*>(e->address + kFontEntryFixedBytes);
            // The name may fill its block without a terminator, so the search for one is bounded
            // by the block and by the entry's buffer. The zeroed entry supplies the final null.
            const size_t room = std::min<size_t>(e->size - kFontEntryFixedBytes, sizeof entry.name - 1);
            std::memcpy(entry.name, stored, strnlen(stored, room));
            entries.push_back(entry);
        }
        err = StepBlockRef(e, kStepNext);
    }
    if (e) ReleaseBlock(&e, nullptr, 0);
    return entries;
}

// Builds the name, an optional character set tag, a space and four flag places. An offered
// TrueType font named Arial with character set 0 becomes "Arial P  S": blanks hold the places of
// missing flags.
void FontListItemText(const FontListEntry& entry, char* out, int size) {
    std::string text;
    const bool shownDefault = entry.id == 0 && rsvd_appcb.ShowDefaultFont;
    if (shownDefault) text += LoadText(kStrDefaultOpen);
    text += entry.name;
    if (shownDefault) text += LoadText(kStrDefaultClose);
    if (entry.charSet != 0) {
        UINT tag = 0;
        switch (entry.charSet) {
        case 2: tag = 7781; break;
        case 128: tag = 7783; break;
        case 129: tag = 7784; break;
        case 136: tag = 7785; break;
        case 255: tag = 7782; break;
        default: break;
        }
        // Five character sets have a text of their own; another nonzero one shows its number, so
        // 204 adds " [204]".
        if (tag) {
            text += LoadText(tag);
        } else {
            char number[16];
            std::snprintf(number, sizeof number, " [%d]", entry.charSet);
            text += number;
        }
    }
    text += ' ';
    text += (entry.flags & kFontOffered) ? 'P' : ' ';
    text += (entry.flags & kFontRaster) ? 'R' : ' ';
    text += (entry.flags & kFontDevice) ? 'D' : ' ';
    text += (entry.flags & kFontTrueType) ? 'S' : ' ';
    std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
}

void FillFontList(HWND control, BlockRef* fontTable, WORD selectedId) {
    if (!control) return;
    FillFontListFrom(control, ReadFontListEntries(fontTable), selectedId);
}

// Adds to whatever the control already holds and leaves the selected font current. The entry
// flagged as second match and the default font, id 0, are alternatives: ShowDefaultFont decides
// which of them appears.
void FillFontListFrom(HWND control, const std::vector<FontListEntry>& entries, WORD selectedId) {
    if (!control) return;
    const bool showDefault = rsvd_appcb.ShowDefaultFont != 0;
    // Stays -1 when no entry is flagged, a value no 16-bit font id can equal.
    int flagged = -1;
    for (const FontListEntry& e : entries)
        if (e.flags & kFontSecondMatch) {
            flagged = e.id;
            break;
        }
    // The default font stands in for the entry it resolves to when that entry is hidden.
    if (!showDefault && selectedId == flagged) selectedId = 0;
    const bool list = IsListBox(control);
    const UINT add = list ? LB_ADDSTRING : CB_ADDSTRING, insert = list ? LB_INSERTSTRING : CB_INSERTSTRING,
               setData = list ? LB_SETITEMDATA : CB_SETITEMDATA, select = list ? LB_SETCURSEL : CB_SETCURSEL;
    // Follows the selected item while a sorted control keeps moving it. If it sits at 2 and the
    // next font is added at 1, it becomes 3.
    int tracked = -1;
    const FontListEntry* setAside = nullptr;
    for (const FontListEntry& e : entries) {
        if (e.name[0] == '@' && rsvd_appcb.HideVerticalFonts) continue;
        if (e.id == flagged && !showDefault) continue;
        if (e.id == 0 && showDefault) {
            // Held back until the others are in, because the add message would sort it among them;
            // the insert message below puts it at the top regardless of order.
            setAside = &e;
            continue;
        }
        char text[96];
        FontListItemText(e, text, sizeof text);
        const LRESULT at = SendMessageA(control, add, 0, reinterpret_cast<LPARAM>(text));
        if (at < 0) continue;
        SendMessageA(control, setData, static_cast<WPARAM>(at), e.id);
        if (e.id == selectedId) tracked = static_cast<int>(at);
        else if (tracked >= 0 && at <= tracked) ++tracked;
    }
    if (setAside) {
        char text[96];
        FontListItemText(*setAside, text, sizeof text);
        const LRESULT at = SendMessageA(control, insert, 0, reinterpret_cast<LPARAM>(text));
        if (at >= 0) {
            SendMessageA(control, setData, static_cast<WPARAM>(at), 0);
            if (selectedId == 0) tracked = static_cast<int>(at);
            else if (tracked >= 0 && at <= tracked) ++tracked;
        }
    }
    // Still -1 if the selected font was not listed, which leaves the control without a selection.
    SendMessageA(control, select, static_cast<WPARAM>(tracked), 0);
}

namespace {

// One font item from its text: the name and its four flag letters.
BOOL DrawFontItemText(const DRAWITEMSTRUCT* item, std::string text, bool showInStatus) {
    // Shorter text cannot hold the four flag letters, and the substr below would start out of
    // range.
    if (text.size() < 4) return TRUE;
    const std::string flags = text.substr(text.size() - 4);
    text.resize(text.size() - 4);
    HDC dc = item->hDC;
    const bool highlighted = item->itemState & (ODS_SELECTED | ODS_FOCUS);
    COLORREF background = GetSysColor(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    COLORREF foreground = GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    HFONT italic = 0;
    HGDIOBJ oldFont = 0;
    // A font not marked as offered appears in grey italics. Where the display shows grey and the
    // background as the same colour, white keeps the name readable.
    if (flags[0] != 'P') {
        foreground = GetSysColor(COLOR_GRAYTEXT);
        if (GetNearestColor(dc, foreground) == GetNearestColor(dc, background)) foreground = RGB(255, 255, 255);
        LOGFONTA font{};
        GetObjectA(GetStockObject(SYSTEM_FONT), sizeof font, &font);
        font.lfItalic = 1;
        italic = CreateFontIndirectA(&font);
        if (italic) oldFont = SelectObject(dc, italic);
    }
    const COLORREF oldText = SetTextColor(dc, foreground), oldBack = SetBkColor(dc, background);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const RECT& r = item->rcItem;
    // Leaves room for the 20-pixel glyph. An item at left edge 0 has its glyph moved in by 2, so
    // its text starts at 22; elsewhere the offsets are 0 and 20.
    const int x = r.left + (r.left != 0 ? 20 : 22);
    // Centres the letters without the blank space above them. With an item 20 high, a font height
    // of 16 and a leading of 3, (20 - 13) / 2 - 3 gives 0, so the letters start 3 pixels down.
    const int y = r.top + ((r.bottom - r.top) - (metrics.tmHeight - metrics.tmInternalLeading)) / 2 -
                  metrics.tmInternalLeading;
    // The opaque fill covers the whole item, so the glyph and the focus rectangle have to come
    // after it.
    ExtTextOutA(dc, x, y, ETO_OPAQUE, &r, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    const int gx = r.left + (r.left == 0 ? 2 : 0), gy = r.top + ((r.bottom - r.top) - kGlyphHeight) / 2;
    // TrueType takes precedence: a font with both letters gets only the first glyph.
    if (flags[3] == 'S') DrawFontGlyph(dc, gx, gy, 0);
    else if (flags[2] == 'D') DrawFontGlyph(dc, gx, gy, 1);
    if (item->itemState & ODS_FOCUS) {
        RECT focus = r;
        if (r.left != 0) Shrink(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    // The italic font must be out of the device context before it is deleted.
    if (oldFont) SelectObject(dc, oldFont);
    if (italic) DeleteObject(italic);
    if (showInStatus && (item->itemState & (ODS_SELECTED | ODS_FOCUS))) SetStatusModeText(text.c_str(), 0);
    return TRUE;
}

}  // namespace

BOOL DrawFontListItem(const DRAWITEMSTRUCT* item, bool showInStatus) {
    return DrawFontItemText(item, ItemText(item), showInStatus);
}

LRESULT DrawBarFontEntry(const DRAWITEMSTRUCT* item, BlockRef* fontTable) {
    if (!item || !item->hwndItem) return TRUE;
    const bool list = item->CtlType == ODT_LISTBOX;
    const int at = static_cast<int>(item->itemID);
    if (at < 0) {
        // No font chosen: the field is blank.
        HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        FillRect(item->hDC, &item->rcItem, brush);
        DeleteObject(brush);
        return TRUE;
    }
    // Items are matched by the font id in their item data, and the text is built afresh from the
    // table, so the field reflects current names and flags.
    const WORD id = static_cast<WORD>(SendMessageA(item->hwndItem, list ? LB_GETITEMDATA : CB_GETITEMDATA, at, 0));
    for (const FontListEntry& e : ReadFontListEntries(fontTable))
        if (e.id == id) {
            char text[96];
            FontListItemText(e, text, sizeof text);
            return DrawFontItemText(item, text, false);
        }
    // An entry the table no longer holds: its name, as on the reference device.
    return DrawFontItemText(item, ItemText(item) + " P  ", false);
}

// ---- Numbered pickers ----

namespace {

// count items numbered by number(i); item 0 also reads "None" with none.
template <class Number>
LRESULT FillPicker(HWND dialog, int id, int count, int selected, bool withNone, Number number) {
    HWND control = GetDlgItem(dialog, id);
    if (!control || count < 1) return 0;
    const bool list = IsListBox(control);
    const std::string format = LoadText(kStrNumber), none = LoadText(kStrNone);
    for (int i = 0; i < count; ++i) {
        char text[64];
        // The loaded string serves as the printf format and therefore must take exactly one int.
        // Without it, "%d: " is used.
        std::snprintf(text, sizeof text, format.empty() ? "%d: " : format.c_str(), number(i));
        std::string item = text;
        if (i == 0 && withNone) item += none;
        SendMessageA(control, list ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    // No item data is set, so the position is the value, and selected is a position as well; -1
    // leaves nothing selected.
    return SendMessageA(control, list ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

}  // namespace

LRESULT FillNumberedPicker(HWND dialog, int id, int first, int count, int selected, bool withNone) {
    // The number shown differs from the position unless first is 0: with first = 1, item 0 reads
    // 1.
    return FillPicker(dialog, id, count, selected, withNone, [first](int i) { return first + i; });
}

LRESULT FillLineWeightPicker(HWND dialog, int id, int selectedRow) {
    return FillPicker(dialog, id, kLineWeightRows, selectedRow, false, [](int i) { return kLineWeights[i].pixels; });
}

// Ties dialog control ids to a kind of sample. A new owner-drawn picker needs an entry here, since
// -1 makes DrawFormatDialogItem report the item as not drawn.
int SampleKindOfControl(int id) {
    switch (id) {
    case 260: case 262: return kSampleLine;
    case 256: case 257: case 264: case 310: case 311: case 313: case 320: return kSampleColour;
    case 274: return kSampleBeginArrow;
    case 276: return kSampleEndArrow;
    case 309: case 312: return kSampleFill;
    default: return -1;
    }
}

BOOL DrawFormatDialogItem(HWND dialog, FormatDialogContext* context, const DRAWITEMSTRUCT* item, void* sampleArgument) {
    if (!item) return FALSE;
    const int id = static_cast<int>(item->CtlID);
    // Corner buttons occupy a run of consecutive ids, one for each rounding row, and are buttons
    // and not list items, so they are sorted out before the sample kinds.
    if (id >= kFirstCornerButton && id < kFirstCornerButton + kRoundingRows) {
        DrawCornerButton(dialog, context, item);
        return TRUE;
    }
    const int kind = SampleKindOfControl(id);
    if (kind < 0) return FALSE;
    return DrawPickerItem(dialog, context, item, sampleArgument, kind);
}

BOOL DrawPickerItem(HWND, FormatDialogContext* context, const DRAWITEMSTRUCT* item, void* sampleArgument, int kind) {
    HDC dc = item->hDC;
    // The application palette must be selected and realized before any colour is drawn; the
    // previous one goes back at the end.
    HPALETTE oldPalette = SelectAppPalette(dc, AppPalette());
    RealizePalette(dc);
    RECT r = item->rcItem;
    if (r.left == 0) Shrink(&r, 2, 1);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // Wipes a focus rectangle left from an earlier draw. DrawFocusRect inverts pixels, so drawing
    // over an old one would erase it instead of renewing it.
    FrameIn(dc, r, window);
    const bool selected = item->itemState & ODS_SELECTED;
    if (item->itemState & (ODS_SELECTED | ODS_FOCUS)) DrawFocusRect(dc, &r);
    Shrink(&r, 1, 1);
    std::string text = ItemText(item);
    // A trailing exclamation mark is a signal from whoever filled the list: the item shows text
    // alone, and the mark itself is removed.
    if (!text.empty() && text.back() == '!') {
        text.pop_back();
        kind = kSampleTextOnly;
    }
    const bool full = item->itemAction & ODA_DRAWENTIRE;
    const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT)), oldBack = SetBkColor(dc, window);
    if (kind == kSampleTextOnly) {
        ExtTextOutA(dc, r.left, r.top, ETO_OPAQUE, &r, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    } else {
        SIZE extent{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        RECT sample = r;
        // The sample takes the space to the right of the measured text.
        sample.left += extent.cx;
        if (full) {
            RECT label = r;
            label.right = sample.left;
            ExtTextOutA(dc, r.left, r.top, ETO_OPAQUE, &label, text.c_str(), static_cast<UINT>(text.size()), nullptr);
            FrameIn(dc, sample, RGB(0, 0, 0));
        }
        RECT inner = sample;
        Shrink(&inner, 1, 1);
        if (selected) FrameIn(dc, inner, RGB(0, 0, 0));
        const bool selectChange = item->itemAction & ODA_SELECT;
        // Only a full redraw or an item losing the selection repaints the sample.
        if (full || (selectChange && !selected)) {
            RECT area = inner;
            // Keeps the sample inside the black selection frame, which has just been drawn at the
            // inner edge.
            if (selected) Shrink(&area, 1, 1);
            if (kind == kSampleColour) {
                // The item's position serves as the document colour number; an empty field has
                // none and gets no swatch.
                if (static_cast<int>(item->itemID) >= 0)
                    DrawColorSwatch(dc, &area, GetDocumentColorRef(static_cast<WORD>(item->itemID),
                                                                   context ? context->document : nullptr));
                FrameIn(dc, sample, RGB(0, 0, 0));
            } else if (kind == kSampleFill) {
                DrawFillSample(static_cast<FormatDialogContext*>(sampleArgument), item, &area);
            } else if (full) {
                FillIn(dc, inner, window);
                if (selected) FrameIn(dc, inner, RGB(0, 0, 0));
                RECT line = inner;
                Shrink(&line, selected ? 1 : 2, selected ? 1 : 2);
                if (kind == kSampleLine) DrawLineSample(item, &line);
                else DrawArrowheadGlyph(item, &line, kind, true);
            } else {
                // A line or arrow sample stays clear of the selection frame, so losing the
                // selection only needs that frame painted over in the window colour. Colour and
                // fill samples reach under the frame and are repainted above.
                FrameIn(dc, inner, window);
            }
        }
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    SelectAppPalette(dc, oldPalette);
    return TRUE;
}

// Shows a colour in two halves. The left uses a solid brush, which a display with few colours may
// dither; the right uses the text colour, which GDI maps to the nearest plain one.
void DrawColorSwatch(HDC dc, const RECT* rect, COLORREF colour) {
    RECT left = *rect, right = *rect;
    left.right = right.left = (rect->left + rect->right) / 2;
    FillIn(dc, left, colour);
    // In a monochrome pattern brush, 0 bits take the device context's text colour, so an all-zero
    // pattern paints the right half entirely in it.
    static const WORD kZeroBits[8] = {};
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, kZeroBits);
    HBRUSH brush = bits ? CreatePatternBrush(bits) : 0;
    if (brush) {
        const COLORREF oldText = SetTextColor(dc, colour);
        HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        // Without a pen GDI draws a rectangle one pixel smaller at the right and bottom, which the
        // added 1 makes up for.
        Rectangle(dc, right.left, right.top, right.right + 1, right.bottom + 1);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        SetTextColor(dc, oldText);
        DeleteObject(brush);
    }
    if (bits) DeleteObject(bits);
}

void DrawLineSample(const DRAWITEMSTRUCT* item, const RECT* rect) {
    HDC dc = item->hDC;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    const int y = (rect->top + rect->bottom) / 2;
    const COLORREF colour = WindowIsBlack(dc) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    WORD pattern = 1;
    INT width = 1;
    if (item->CtlID == kLinePatternControl) {
        pattern = static_cast<WORD>(item->itemID);
    } else {
        // An item number of -1 is huge as an unsigned value, so an empty field falls back to the
        // first weight.
        const UINT row = item->itemID < kLineWeightRows ? item->itemID : 0;
        // Scales from 300 per inch to the display. At 96 per inch, 17 becomes 5, while 1 would
        // become 0 and is raised to 1 so that the line stays visible.
        width = std::max(1, kLineWeights[row].pixels * GetDeviceCaps(dc, LOGPIXELSY) / 300);
    }
    SetBkMode(dc, TRANSPARENT);
    HPEN pen = 0;
    INT made = width;
    if (MakeLinePen(&pen, &made, pattern, width, colour, 0) == 0 && pen) {
        if (item->CtlID == kLinePatternControl) {
            DrawThinPatternSample(dc, pen, 1, rect->left, rect->right, y, static_cast<BYTE>(pattern));
        } else {
            HGDIOBJ oldPen = SelectObject(dc, pen);
            MoveToEx(dc, rect->left, y, nullptr);
            LineTo(dc, rect->right, y);
            // The pen is taken out of the device context here so that the delete below can free
            // it.
            SelectObject(dc, oldPen);
        }
        DeleteObject(pen);
    }
    RestoreDC(dc, saved);
}

// Paints a pattern in the colours now held by the record, using the shadow pair for the shadow
// control and the fill pair otherwise. If no brush can be made, the area is left as it was.
void DrawFillSample(FormatDialogContext* context, const DRAWITEMSTRUCT* item, const RECT* rect) {
    const bool shadow = item->CtlID == kShadowPatternControl;
    const COLORREF fore = EntryColour(context, shadow ? kShadowForeEntry : kFillForeEntry);
    const COLORREF back = EntryColour(context, shadow ? kShadowBackEntry : kFillBackEntry);
    HBRUSH brush = 0;
    if (MakeFillBrush(&brush, static_cast<WORD>(item->itemID), fore, 0) != 0 || !brush) return;
    HDC dc = item->hDC;
    // GDI fills the gaps of a hatched brush and the 1 bits of a monochrome pattern with the
    // background colour, so it is set before the brush is used.
    const COLORREF oldBack = SetBkColor(dc, back);
    const int oldMode = SetBkMode(dc, OPAQUE);
    FillIn(dc, *rect, back);
    FillRect(dc, rect, brush);
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBack);
    DeleteObject(brush);
}

void DrawArrowheadGlyph(const DRAWITEMSTRUCT* item, const RECT* rect, int direction, bool shaft) {
    const int value = static_cast<int>(item->itemID);
    HDC dc = item->hDC;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    // The tip sits half the rectangle's height in from the side and on the middle line. A
    // rectangle 40 wide and 12 high puts it at 6, 6 before mirroring.
    GlyphPainter g{dc, *rect, direction == kSampleEndArrow, rect->left + (rect->bottom - rect->top) / 2,
                   (rect->top + rect->bottom) / 2, 0};
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    if (shaft) g.Line(0, 0, g.mirrored ? g.x0 - rect->left : rect->right - g.x0, 0);
    // Number 0 or an empty field shows no head, so the hollow brush is created only for numbers
    // that can use it.
    if (value > 0 && value <= 45) {
        g.hollow = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        PaintGlyph(g, value);
        // Restoring first puts the earlier pen, brush and clip region back, so the hollow brush is
        // no longer in use when it is deleted.
        RestoreDC(dc, saved);
        DeleteObject(g.hollow);
        return;
    }
    RestoreDC(dc, saved);
}

// ---- Corner buttons ----

void GetCornerRounding(int k, const FormatDialogContext* context, double* radius) {
    // An index outside the table is treated as row 0, the square corner. The result is the paper
    // radius times the context's scale: 1/8 inch at a scale of 4 gives 0.5.
    if (k < 0 || k >= kRoundingRows) k = 0;
    *radius = CornerRoundingTable()[k].inches * (context ? context->roundingScale : 1.0);
}

void InvalidateCornerButtonOf(HWND dialog, double rounding, const FormatDialogContext* context) {
    for (int k = 0; k < kRoundingRows; ++k) {
        double v;
        GetCornerRounding(k, context, &v);
        // Exact comparison works for a radius stored by a corner button, since it came from the
        // same calculation. A radius that matches no row redraws nothing.
        if (v == rounding) InvalidateDialogItem(dialog, kFirstCornerButton + k);
    }
}

void InvalidateCornerButtons(HWND dialog) {
    for (int k = 0; k < kRoundingRows; ++k) InvalidateDialogItem(dialog, kFirstCornerButton + k);
}

// Paints one corner button and, when that button has the focus, first makes it the chosen radius.
// Moving the focus is thus enough to change the record, the edit field and the label.
void DrawCornerButton(HWND dialog, FormatDialogContext* context, const DRAWITEMSTRUCT* item) {
    const int k = static_cast<int>(item->CtlID) - kFirstCornerButton;
    if (k < 0 || k >= kRoundingRows) return;
    double v;
    GetCornerRounding(k, context, &v);
    FormatField* rounding = ContextField(context, kRoundingEntry);
    const bool focused = GetFocus() == item->hwndItem;
    if (rounding && focused && rounding->number != v) {
        // Must come before the new number is stored: the old radius is the only clue to which
        // button has to be drawn raised again.
        InvalidateCornerButtonOf(dialog, rounding->number, context);
        rounding->number = v;
        rounding->tag = 64;
        if (!IsFieldTouched(rounding)) {
            rounding->state |= kFieldTouched;
            InvalidateDialogItem(dialog, kRoundingLabel);
        }
        if (rounding->number < 0) rounding->number = -rounding->number;
        SetDlgItemFieldValue(dialog, kRoundingField, rounding, rounding->tag);
    }
    const bool pressed = rounding && rounding->number == v;
    const LONG style = GetWindowLongA(item->hwndItem, GWL_STYLE);
    // Only the button matching the record keeps its tab stop, so Tab enters the group at the
    // current choice.
    SetWindowLongA(item->hwndItem, GWL_STYLE, pressed ? (style | WS_TABSTOP) : (style & ~static_cast<LONG>(WS_TABSTOP)));
    // A change of the pressed state alone needs no painting; the record and the tab stop have been
    // dealt with by then.
    if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_FOCUS))) return;
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    FillIn(dc, r, GetButtonFaceColor());
    if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
    RECT box = r;
    Shrink(&box, 2, 2);
    if (pressed) DrawSunkenBox(dc, &box);
    else DrawRaisedBox(dc, &box);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
    // RoundRect wants the full width of the corner ellipse, hence twice the radius. Row 2 has
    // radius 6, giving 12 at 96 pixels per inch and 15 at 120.
    const int diameter = 2 * CornerRoundingTable()[k].pixels * GetDeviceCaps(dc, LOGPIXELSY) / 96;
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    // The right and bottom edges lie 200 pixels outside and are clipped away, so just the upper
    // left corner of the shape shows on the button.
    RoundRect(dc, r.left + 3, r.top + 3, r.right + 200, r.bottom + 200, diameter, diameter);
    RestoreDC(dc, saved);
}
