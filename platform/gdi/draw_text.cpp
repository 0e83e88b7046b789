/*
 * Lays out text in a rectangle, then either reports its size or draws it. Prefixes are taken out
 * first, so all later indexes refer to the stripped text. That text is cut into measured lines,
 * and the same measuring object later places the tab stops and underlines, so drawing agrees with
 * layout as long as the DC's font stays the same. When drawing, the clip and text alignment are
 * changed for the duration of the call and put back at the end.
 */
#include "platform/gdi/draw_text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/gdi/text.h"

namespace {

// One line as drawn: its characters and the index of the underlined one.
struct Line {
    std::string text;
    // An index into this line's own text, or -1 when no character is underlined.
    int underline = -1;
    int width = 0;
};

// The text with its prefixes taken out: the characters and, per character,
// whether an '&' marked it.
struct Plain {
    std::string text;
    // Kept the same length as text, so one index serves both.
    std::vector<bool> marked;
};

// With keep set, the text passes through unchanged and unmarked. Otherwise "&Save && e&xit"
// becomes "Save & exit" with S and x marked: a doubled '&' gives one plain '&'.
Plain RemovePrefixes(const char* text, int count, bool keep) {
    Plain p;
    for (int i = 0; i < count; ++i) {
        char c = text[i];
        bool mark = false;
        if (!keep && c == '&') {
            if (i + 1 >= count) break;  // a last '&' marks nothing
            c = text[++i];
            mark = c != '&';
        }
        p.text.push_back(c);
        p.marked.push_back(mark);
    }
    return p;
}

class Measurer {
public:
    Measurer(HDC dc, bool tabs) : dc_(dc), tabs_(tabs) {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        // The minimum of 1 protects the divisions by the tab width, even if the metrics stay zero.
        tabWidth_ = std::max<int>(1, tm.tmAveCharWidth * 8);
    }
    // The width of a run starting at x = 0 of the line.
    int Width(const std::string& s) const {
        if (!tabs_ || s.find('\t') == std::string::npos) return Extent(s.data(), static_cast<int>(s.size()));
        int x = 0;
        size_t start = 0;
        for (;;) {
            const size_t tab = s.find('\t', start);
            x += Extent(s.data() + start, static_cast<int>((tab == std::string::npos ? s.size() : tab) - start));
            if (tab == std::string::npos) return x;
            // Moves to the next stop strictly beyond x: with stops every 64, x = 40 goes to 64 and
            // x = 64 goes to 128.
            x = (x / tabWidth_ + 1) * tabWidth_;
            start = tab + 1;
        }
    }
    int TabWidth() const { return tabWidth_; }

private:
    int Extent(const char* s, int n) const {
        // Empty pieces are normal here, as before a leading tab or between two tabs in a row.
        if (n <= 0) return 0;
        SIZE size{};
        GetTextExtentPoint32A(dc_, s, n, &size);
        return size.cx;
    }
    HDC dc_;
    bool tabs_;
    int tabWidth_;
};

void AddLine(std::vector<Line>* lines, const Plain& p, size_t from, size_t to, const Measurer& m) {
    Line l;
    l.text = p.text.substr(from, to - from);
    // Only the first marked character of a line is underlined, and its index is made relative to
    // the line's start.
    for (size_t i = from; i < to; ++i)
        if (p.marked[i]) {
            l.underline = static_cast<int>(i - from);
            break;
        }
    l.width = m.Width(l.text);
    lines->push_back(std::move(l));
}

// Breaks a paragraph (no line ends inside) at blanks so that each line fits
// the width; a word wider than the width stands on a line of its own.
void BreakWords(std::vector<Line>* lines, const Plain& p, size_t from, size_t to, int width, const Measurer& m) {
    size_t start = from;
    while (start < to) {
        size_t end = start, fit = start;
        bool any = false;
        while (end < to) {
            size_t wordEnd = end;
            while (wordEnd < to && p.text[wordEnd] == ' ') ++wordEnd;
            while (wordEnd < to && p.text[wordEnd] != ' ') ++wordEnd;
            // A word is taken together with the blanks before it, and the whole line is measured
            // again with it. At one unit a character and width 7, "one two three" gives "one two"
            // and "three". The first word is accepted unmeasured, so every pass moves forward even
            // when that word is too wide.
            if (any && m.Width(p.text.substr(start, wordEnd - start)) > width) break;
            fit = wordEnd;
            any = true;
            end = wordEnd;
        }
        AddLine(lines, p, start, fit, m);
        start = fit;
        while (start < to && p.text[start] == ' ') ++start;  // the blanks at a break go
        if (fit == to) break;
    }
    // An empty paragraph still adds an empty line, so blank lines keep their height.
    if (from == to) AddLine(lines, p, from, to, m);
}

// Steps through the tabs just as Measurer::Width does, counting from the start of the line, so
// each piece lands where it was measured.
void DrawRun(HDC dc, int x, int y, const std::string& s, const Measurer& m, bool tabs) {
    if (!tabs || s.find('\t') == std::string::npos) {
        if (!s.empty()) TextOutA(dc, x, y, s.data(), static_cast<int>(s.size()));
        return;
    }
    size_t start = 0;
    int at = 0;
    for (;;) {
        const size_t tab = s.find('\t', start);
        const std::string piece = s.substr(start, (tab == std::string::npos ? s.size() : tab) - start);
        if (!piece.empty()) TextOutA(dc, x + at, y, piece.data(), static_cast<int>(piece.size()));
        at += m.Width(piece);
        if (tab == std::string::npos) return;
        at = (at / m.TabWidth() + 1) * m.TabWidth();
        start = tab + 1;
    }
}

}  // namespace

int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
    if (!text || !rect || GetObjectType(dc) == 0) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(text));
    TEXTMETRICA tm{};
    if (!GetTextMetricsA(dc, &tm)) return 0;
    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const bool tabs = format & DT_EXPANDTABS;
    const Measurer m(dc, tabs);
    const Plain p = RemovePrefixes(text, count, format & DT_NOPREFIX);
    const int width = rect->right - rect->left;

    std::vector<Line> lines;
    if (format & DT_SINGLELINE) {
        AddLine(&lines, p, 0, p.text.size(), m);
    } else {
        size_t start = 0;
        for (;;) {
            size_t end = start;
            while (end < p.text.size() && p.text[end] != '\n' && p.text[end] != '\r') ++end;
            if (format & DT_WORDBREAK) BreakWords(&lines, p, start, end, width, m);
            else AddLine(&lines, p, start, end, m);
            if (end >= p.text.size()) break;
            start = end + 1;
            // A "\r\n" pair counts as one break. Text that ends in a break gets a further empty
            // line.
            if (p.text[end] == '\r' && start < p.text.size() && p.text[start] == '\n') ++start;
        }
    }
    const int height = static_cast<int>(lines.size()) * lineHeight;
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);

    // Measuring returns before the DC's clip or alignment is touched, and leaves the left and top
    // of the rectangle alone.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM) y = rect->bottom - lineHeight;
    }
    const int saved = (format & DT_NOCLIP) ? 0 : SaveDC(dc);
    if (saved) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    // DrawRun passes the top left corner of each piece, so the caller's alignment must not apply.
    // It is put back separately below because DT_NOCLIP skips SaveDC.
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    HBRUSH underline = 0;
    for (size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        const Line& l = lines[i];
        int x = rect->left;
        if (format & DT_CENTER) x = rect->left + (width - l.width) / 2;
        else if (format & DT_RIGHT) x = rect->right - l.width;
        DrawRun(dc, x, y, l.text, m, tabs);
        if (l.underline >= 0) {
            const int before = m.Width(l.text.substr(0, static_cast<size_t>(l.underline)));
            // The letter's width is the difference of two measurements from the start of the line,
            // so any tabs before it are counted.
            const int letter = m.Width(l.text.substr(0, static_cast<size_t>(l.underline) + 1)) - before;
            // The brush is made at the first underline and shared by the later ones.
            if (!underline) underline = CreateSolidBrush(GetTextColor(dc));
            const RECT bar{x + before, y + tm.tmAscent + 1, x + before + letter, y + tm.tmAscent + 2};
            FillRect(dc, &bar, underline);
        }
    }
    if (underline) DeleteObject(underline);
    if (oldAlign != static_cast<UINT>(GDI_ERROR)) SetTextAlign(dc, oldAlign);
    if (saved) RestoreDC(dc, saved);
    // The loop has already moved y past the line, so this is the offset of the line's bottom:
    // height 40 with a line of 16, centred, starts at 12 and returns 28.
    if (format & DT_SINGLELINE && (format & (DT_VCENTER | DT_BOTTOM))) return y - rect->top;
    return height;
}
