/*
 * Packs a style's name and formatting values into one list string, and unpacks that string when
 * the control asks for the entry to be drawn. FillStyleList walks the style store, builds each
 * string through StyleEntryText and keeps the style id as item data. DrawStyleEntry reads the
 * string back from the control, and ParseEntry splits it for the line, fill and text painters. The
 * writer and the parser must therefore agree on value order, value count and marker. Colours
 * travel as document colour indexes, so drawing needs the document to resolve them.
 */
#include "ui/style_lists.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "document/documents/document_record.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/shapes/shape_draw_record.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/strings.h"
#include "platform/user/system/syscolors.h"
#include "render/patterned_lines.h"
#include "render/pens_brushes.h"
#include "model/masters/sheet_styles.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/status_bar.h"
#include "ui/app_palette.h"
#include "ui/arrowhead_sample.h"
#include "ui/list_helpers.h"
#include "ui/list_messages.h"
#include "ui/program_art.h"
#include "ui/text_fitting.h"
#include "textlayout/text_layout.h"

namespace {

constexpr SHORT kLine = 3700;  // trace lines of this file: kLine + n
constexpr WORD kLineRow = 2;
constexpr WORD kFillRow = 3;
constexpr int kValueBase = 32;
// The largest value one character can carry: 255 - 32 = 223.
constexpr int kMaxValue = 255 - kValueBase;
constexpr int kNameChars = 43;
constexpr WORD kBoldIcon = 12030;
constexpr int kShadow = 3;

// Rounds and clamps before adding 32, so no value becomes a terminating zero or one of the markers
// 29 to 31. For example, 2.6 is stored as 3 + 32 = 35, and 300 is cut to 223 and stored as 255.
char Value(double v) { return static_cast<char>(kValueBase + std::clamp(static_cast<int>(std::lround(v)), 0, kMaxValue)); }

// The sample's values, read from the style's rows with inheritance; the
// count written (0 when the kind has none).
int SampleValues(SheetCursor* c, int kind, char* out) {
    if (kind == kStyleSampleLine) {
        LineFormatRow line{};
        GetRowWithInheritance(c, kSectionSingleRows, kLineRow, reinterpret_cast<BYTE*>(&line), sizeof line, nullptr,
                              nullptr);
        // A weight of 0.01 inch becomes 3; the clamp in Value limits the sample to 223/300 inch,
        // about 0.74.
        const double weight = line.LineWeight.value * 300;  // inches to 1/300 inch
        const double v[6] = {double(line.LinePattern), double(line.LineColor), weight, double(line.BeginArrow),
                             double(line.EndArrow), double(line.arrowSize)};
        for (int i = 0; i < 6; ++i) out[i] = Value(v[i]);
        out[6] = kLineSampleMarker;
        return 7;
    }
    if (kind == kStyleSampleFill) {
        BYTE fill[sizeof(FillFormatBytes)] = {};
        GetRowWithInheritance(c, kSectionSingleRows, kFillRow, fill, sizeof fill, nullptr, nullptr);
        FillFormatBytes f;
        std::memcpy(&f, fill, sizeof f);
        const BYTE v[7] = {f.FillPattern, f.FillForegnd, f.FillBkgnd, f.ShdwPattern, f.ShdwForegnd, f.ShdwBkgnd, 0};
        for (int i = 0; i < 7; ++i) out[i] = Value(v[i]);
        out[7] = kFillSampleMarker;
        return 8;
    }
    if (kind == kStyleSampleText) {
        CharRunRow run{};
        GetRowWithInheritance(c, kSectionChar, 0, reinterpret_cast<BYTE*>(&run), sizeof run, nullptr, nullptr);
        // One character for each of the low three style bits: a style of 5 gives 1, 0, 1.
        for (int i = 0; i < 3; ++i) out[i] = Value((run.style >> i) & 1);
        out[3] = kTextSampleMarker;
        return 4;
    }
    return 0;
}

// An entry's text split at its marker: the name, the values and their kind.
struct ParsedEntry {
    std::string name;
    int values[7] = {};
    int kind = kStyleSampleNone;
};

// Works from the end, because the name may itself contain blanks. "Thin" with a line sample has 4
// + 1 + 6 + 1 = 12 characters: the values start at 12 - 1 - 6 = 5, and the name is the first 4.
// Text without a known marker, or too short for its values, is taken whole as the name.
ParsedEntry ParseEntry(const char* text) {
    ParsedEntry p;
    const size_t n = std::strlen(text);
    const char marker = n ? text[n - 1] : 0;
    const int count = marker == kLineSampleMarker ? 6 : marker == kFillSampleMarker ? 7 : marker == kTextSampleMarker ? 3 : 0;
    if (!count || n < static_cast<size_t>(count) + 2) {
        p.name = text;
        return p;
    }
    p.kind = marker == kLineSampleMarker ? kStyleSampleLine : marker == kFillSampleMarker ? kStyleSampleFill : kStyleSampleText;
    const size_t at = n - 1 - count;
    // The cast to BYTE comes first because char may be signed: a stored 255 would otherwise read
    // as -1 and give -33 instead of 223.
    for (int i = 0; i < count; ++i) p.values[i] = static_cast<BYTE>(text[at + i]) - kValueBase;
    p.name.assign(text, at - 1);  // without the blank before the values
    return p;
}

// The brush keeps its own copy of the pattern, so the bitmap can be deleted at once. The caller
// owns the brush and must delete it; null means that the bitmap or the brush could not be made.
HBRUSH NoPatternBrush() {
    HBITMAP b = LoadBitmapA(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kNoPatternBitmap));
    if (!b) return 0;
    HBRUSH brush = CreatePatternBrush(b);
    DeleteObject(b);
    return brush;
}

void FillWith(HDC dc, const RECT& r, HBRUSH brush) {
    if (brush) FillRect(dc, &r, brush);
}

// A document colour that stays visible on the window colour.
COLORREF SampleColour(WORD index, DocumentRecord* document, int pattern) {
    COLORREF c = GetDocumentColorRef(index, document);
    // Inverting turns a white line on a white window black. The mask keeps the high byte zero,
    // since a COLORREF with that byte set is no longer a plain RGB value.
    if (IsRgbMode() && pattern != 1 && c == GetSysColor(COLOR_WINDOW)) c = (~c) & 0x00FFFFFF;
    return c;
}

// Shortens the line at each end that has an arrowhead, then draws the heads in the space left
// free. The heads are scaled by the height of the area, not by the stored arrow size in v[5],
// which is not used here.
void DrawLineSample(HDC dc, const RECT& area, const int* v, DocumentRecord* document) {
    const int pattern = v[0];
    if (pattern == 0) {
        HBRUSH b = NoPatternBrush();
        FillWith(dc, area, b);
        if (b) DeleteObject(b);
        return;
    }
    const COLORREF colour = SampleColour(static_cast<WORD>(v[1]), document, pattern);
    // Converts 1/300 inch to pixels of this device: a weight of 10 at 96 dots per inch gives 3.
    // The minimum of 1 keeps thin lines visible.
    const int width = std::max(1, MulDiv(v[2], GetDeviceCaps(dc, LOGPIXELSX), 300));
    HPEN pen = 0;
    INT penWidth = width;
    if (MakeLinePen(&pen, &penWidth, static_cast<WORD>(pattern), width, colour, 0) || !pen) return;
    const int y = (area.top + area.bottom) / 2;
    const int unit = std::max(1, (area.bottom - area.top) / 4);
    const BYTE begin = static_cast<BYTE>(v[3]), end = static_cast<BYTE>(v[4]);
    const int beginSize = ArrowheadSampleSize(begin, unit), endSize = ArrowheadSampleSize(end, unit);
    const int left = area.left + 1 + (beginSize ? beginSize + 2 : 0);
    const int right = area.right - 1 - (endSize ? endSize + 2 : 0);
    HGDIOBJ old = SelectObject(dc, pen);
    DrawLinePatternSample(dc, pen, width, left, right, y, static_cast<BYTE>(pattern), 0);
    // The pen has to leave the context before it is deleted, as a GDI object must not be deleted
    // while selected.
    SelectObject(dc, old);
    DeleteObject(pen);
    if (beginSize) DrawArrowheadSample(dc, begin, area.left + 1, y, unit, true, colour);
    if (endSize) DrawArrowheadSample(dc, end, area.right - 1, y, unit, false, colour);
}

// The pattern in its two colours (pattern 0, or one that gives no brush,
// as the no-pattern bitmap).
void FillPattern(HDC dc, const RECT& r, int pattern, COLORREF fore, COLORREF back) {
    HBRUSH brush = 0;
    if (pattern != 0) MakeFillBrush(&brush, static_cast<WORD>(pattern), fore, 0);
    if (!brush) brush = NoPatternBrush();
    // A monochrome pattern brush takes its two colours from the context when it paints, so both
    // are set before the fill and put back afterwards.
    const COLORREF oldText = SetTextColor(dc, fore), oldBack = SetBkColor(dc, back);
    FillWith(dc, r, brush);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    if (brush) DeleteObject(brush);
}

void DrawFillSample(HDC dc, const RECT& area, const int* v, DocumentRecord* document) {
    const bool shadow = v[3] != 0;
    RECT box = area;
    // The box gives up 3 pixels on the right and bottom so that the shadow stays within the area.
    // In an area of 40 x 20 the box is 37 x 17, the lower strip spans x 3 to 40 and y 17 to 20,
    // and the right strip x 37 to 40 and y 3 to 17, so the strips meet without overlapping.
    if (shadow) box.right -= kShadow, box.bottom -= kShadow;
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const RECT inside{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    FillPattern(dc, inside, v[0], GetDocumentColorRef(static_cast<WORD>(v[1]), document),
                GetDocumentColorRef(static_cast<WORD>(v[2]), document));
    if (!shadow) return;
    const COLORREF fore = GetDocumentColorRef(static_cast<WORD>(v[4]), document);
    const COLORREF back = GetDocumentColorRef(static_cast<WORD>(v[5]), document);
    // Along the bottom from 3 in from the left, and the right from 3 below
    // the top; the two 3 x 3 corners stay in the background.
    FillPattern(dc, {box.left + kShadow, box.bottom, box.right + kShadow, box.bottom + kShadow}, v[3], fore, back);
    FillPattern(dc, {box.right, box.top + kShadow, box.right + kShadow, box.bottom}, v[3], fore, back);
}

// Three cells of icons; the right edge of what was drawn.
int DrawTextSample(HDC dc, const RECT& item, const int* v) {
    const int width = item.right - item.left, height = item.bottom - item.top;
    int cell = height - 2;
    // Keeps the icons to about half of the entry. At 60 x 18 the cell starts as 16, but 3 * 16 + 4
    // = 52 exceeds 30, so it becomes 10 and the function returns the left edge + 35.
    if (3 * cell + 2 * 2 > width / 2) cell = width / 6;
    int x = item.left + 1;
    for (int i = 0; i < 3; ++i, x += cell + 2) {
        // An attribute that is off still takes up its cell, so each icon keeps its column and
        // names in rows of equal size start at the same place.
        if (!v[i]) continue;
        HICON icon = LoadProgramIcon(static_cast<WORD>(kBoldIcon + i));
        if (!icon) continue;
        DrawIconEx(dc, x, item.top + 1, icon, cell, cell, 0, 0, DI_NORMAL);
        DestroyIcon(icon);
    }
    return item.left + 1 + 3 * cell + 2 * 2;
}

}  // namespace

bool IsStyleHidden(DocumentRecord* document, WORD style, WORD skip, DWORD parts) {
    if (skip == kNoSkippedStyle) return false;
    return style == skip || IsStyleBasedOn(document, style, skip, parts & 7) != 0;
}

// A missing store, a style that cannot be reached or a kind without values leaves the bare name.
// The result is cut to size - 1 characters; a cut that removes the marker makes ParseEntry take
// what is left as a plain name. The longest text is 43 + 1 + 8 = 52 characters, which fits
// kStyleEntrySize.
int StyleEntryText(DocumentRecord* document, WORD style, const char* name, int sampleKind, char* out, int size) {
    if (!out || size <= 0) return 0;
    std::string text = name ? name : "";
    if (text.size() > kNameChars) text.resize(kNameChars);  // a "!" and 42, or 43
    BlockRef* store = document ? document->styleList : nullptr;
    if (sampleKind != kStyleSampleNone && store) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        char values[8] = {};
        int n = 0;
        if (SeekSheet(&c, style) == 0) n = SampleValues(&c, sampleKind, values);
        ReleaseSheetCursor(&c);
        if (n) text += ' ' + std::string(values, static_cast<size_t>(n));
    }
    const int length = static_cast<int>(std::min(text.size(), static_cast<size_t>(size - 1)));
    std::memcpy(out, text.data(), static_cast<size_t>(length));
    out[length] = 0;
    return length;
}

// Entries added before a failure stay in the control, and the selection is then not set. Each
// return after the cursor is initialised must release it.
ErrorCode FillStyleList(HWND control, bool isListBox, DocumentRecord* document, DWORD parts, bool showOthers,
                        int sampleKind, WORD skip, LPARAM selection) {
    const ListMessages& m = isListBox ? kListBoxMessages : kComboBoxMessages;
    BlockRef* store = document ? document->styleList : nullptr;
    if (!store) return ReportError(kErrNoStyleStore, nullptr, kLine + 1);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    for (WORD style : SheetsOfStore(store)) {
        if (SeekSheet(&c, style) != 0 || c.sheetType != kSheetStyle) continue;
        // The style counts as defining when it includes at least one of the requested parts, not
        // necessarily all: parts of 3 accept a style with only a fill.
        const bool defines = (GetSheetStyleIncludes(store, style) & parts & 7) != 0;
        if ((!defines && !showOthers) || IsStyleHidden(document, style, skip, parts)) continue;
        char name[kStyleEntrySize] = {};
        GetSheetName(store, style, style, name, sizeof name, false, kNameStyleSheet);
        char entry[kStyleEntrySize] = {};
        StyleEntryText(document, style, name, sampleKind, entry, sizeof entry);
        const int at = AddListEntry(control, m, entry, style);
        if (at < 0) return ReleaseSheetCursor(&c), ReportError(kErrListRefused, nullptr, kLine + 2);
        if (defines) continue;
        // Listed under its plain name's place, then shown as "!name".
        const std::string other = "!" + std::string(name).substr(0, kNameChars - 1);
        StyleEntryText(document, style, other.c_str(), sampleKind, entry, sizeof entry);
        SendMessageA(control, m.remove, static_cast<WPARAM>(at), 0);
        // The insert message places the text at the index given without sorting, so the "!" does
        // not move the entry.
        if (SendMessageA(control, m.insert, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(entry)) < 0)
            return ReleaseSheetCursor(&c), ReportError(kErrListRefused, nullptr, kLine + 3);
        // Removing the entry discarded its item data, so the style id has to be set again for
        // selection by id to work.
        SendMessageA(control, m.setData, static_cast<WPARAM>(at), style);
    }
    ReleaseSheetCursor(&c);
    // Selects by item data because the text also holds sample characters and perhaps a "!".
    if (isListBox) SelectListItemByData(control, selection);
    else SelectComboItemByData(control, selection);
    return 0;
}

LRESULT DrawStyleEntry(const DRAWITEMSTRUCT* item, DocumentRecord* document, bool showInStatus, bool windowColours) {
    // An empty control can ask for drawing with item -1, which arrives unsigned and is caught by
    // the cast. The 1 returned reports the message as handled.
    if (!item || !item->hDC || static_cast<int>(item->itemID) < 0) return 1;
    HDC dc = item->hDC;
    const ListMessages& m = item->CtlType == ODT_COMBOBOX ? kComboBoxMessages : kListBoxMessages;
    char text[256] = {};
    const LRESULT length = SendMessageA(item->hwndItem, m.getText, item->itemID, reinterpret_cast<LPARAM>(text));
    if (length < 0) return 1;
    text[sizeof text - 1] = 0;
    ParsedEntry entry = ParseEntry(text);

    const bool marked = (item->itemState & (ODS_SELECTED | ODS_FOCUS)) != 0;
    COLORREF fore = GetTextColor(dc), back = GetBkColor(dc);
    if (marked) fore = GetSysColor(COLOR_HIGHLIGHTTEXT), back = GetSysColor(COLOR_HIGHLIGHT);
    else if (windowColours) fore = GetSysColor(COLOR_WINDOWTEXT), back = GetSysColor(COLOR_WINDOW);
    HBRUSH background = CreateSolidBrush(back);
    const RECT& r = item->rcItem;
    FillRect(dc, &r, background);

    int nameLeft = r.left;
    if (entry.kind == kStyleSampleLine || entry.kind == kStyleSampleFill) {
        const int width = r.right - r.left;
        const int sample = std::clamp(width * 3 / 8, width / 4, width / 2);
        const RECT frame{r.left, r.top, r.left + sample, r.bottom};
        // Drawn in the background colour, so the frame is invisible and only marks the one-pixel
        // margin around the sample.
        FrameRect(dc, &frame, background);
        const RECT area{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
        if (entry.kind == kStyleSampleLine) DrawLineSample(dc, area, entry.values, document);
        else DrawFillSample(dc, area, entry.values, document);
        nameLeft = frame.right;
    } else if (entry.kind == kStyleSampleText) {
        nameLeft = DrawTextSample(dc, r, entry.values);
    }

    // The name: a leading "!" or "<" drawn in italics without it, "!" in grey.
    std::string name = entry.name;
    const bool other = !name.empty() && name[0] == '!';
    const bool italic = other || (!name.empty() && name[0] == '<');
    if (italic) name.erase(0, 1);
    HFONT italicFont = 0;
    HGDIOBJ oldFont = 0;
    if (italic) {
        LOGFONTA lf{};
        // Copies the font now in the context and changes only the slant, so face and size match
        // the other entries. If that fails, the name is drawn upright.
        if (GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf)) {
            lf.lfItalic = 1;
            italicFont = CreateFontIndirectA(&lf);
            if (italicFont) oldFont = SelectObject(dc, italicFont);
        }
    }
    char fitted[256] = {};
    std::strncpy(fitted, name.c_str(), sizeof fitted - 1);
    const int x = nameLeft + 2;
    // Done after the italic font is selected, so that the context passed holds the font the name
    // is drawn in. The limit is 0 when the sample leaves no room.
    const int n = FitTextWithEllipsis(fitted, std::max(0, static_cast<int>(r.right) - x), dc);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // Grey takes precedence over the highlight text colour, so a "!" name stays grey even when
    // selected.
    const COLORREF oldText = SetTextColor(dc, other ? GetSysColor(COLOR_GRAYTEXT) : fore);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, x, r.top + ((r.bottom - r.top) - tm.tmHeight) / 2, fitted, n);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    if (italicFont) {
        // The former font goes back first, so the italic one is no longer selected when it is
        // deleted.
        SelectObject(dc, oldFont);
        DeleteObject(italicFont);
    }
    if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
    DeleteObject(background);
    // Sends the name without its leading character but at full length, not as shortened for the
    // row.
    if (showInStatus && marked) SetStatusPaneText(kStatusPaneStyle, name.c_str());
    return 1;
}
