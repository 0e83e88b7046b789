/*
 * Turns text positions into pixels and points into text positions, using the runs in EditLines.
 * FindRunOfSource leads from a position to its run, HitTestEditText from a point to a position,
 * and MoveByLine joins the two for the line commands. Run edges come from the runs themselves,
 * while places inside a run are measured by the metrics callbacks. A position at a wrap belongs to
 * two lines, so lineEndChoice has to travel with it.
 */
#include "textedit/edit_lines.h"

#include <algorithm>

#include "textedit/edit_caret.h"
#include "textlayout/text_layout_blocks.h"

namespace {

constexpr INT kFarRight = 0x7FFFFFFF;
constexpr INT kEmptyCaretHeight = 10;

INT XIn(const EditLines& lines, size_t run, WORD source) {
    const EditRun& r = lines.runs[run];
    // Positions beyond the run are held to its edges, so TextSpanRects may pass an end that lies
    // outside the last run it covers.
    if (source <= r.source) return r.x;
    if (source >= r.sourceEnd) return r.right;
    return lines.metrics.xOf ? lines.metrics.xOf(lines.metrics.context, run, source) : r.x;
}

// The last position of a run a caret can take: before a closing line break.
WORD RunEndForCaret(const EditRun& r) {
    // A run over 0..6 that closes its line with a break ends at 5 for the caret, as 6 already
    // belongs to the next line.
    return r.lineBreak && r.lastOfLine && r.sourceEnd > r.source ? static_cast<WORD>(r.sourceEnd - 1) : r.sourceEnd;
}

}  // namespace

int FindRunOfSource(const EditLines& lines, WORD position, DWORD lineEndChoice) {
    const int n = static_cast<int>(lines.runs.size());
    for (int i = 0; i < n; ++i) {
        const EditRun& r = lines.runs[i];
        if (r.sourceEnd < position) continue;
        if (r.sourceEnd == position) {
            // After a line break the position starts the next line, or the
            // empty line after the last run.
            if (r.lineBreak && r.lastOfLine) continue;
            // With wrapped runs 0..5 and 5..9, position 5 gives the second run, or the first one
            // under kLineEndPrevious. The end of a paragraph stays with its own run.
            if (lineEndChoice != kLineEndPrevious && !r.paragraphEnd && i + 1 < n) continue;
        }
        return i;
    }
    // There are no runs, or the position lies after the closing break or beyond the last run.
    // Callers take this as the empty last line.
    return -1;
}

int LineFirstRun(const EditLines& lines, int run) {
    while (run > 0 && !lines.runs[run - 1].lastOfLine) --run;
    return run;
}

int LineLastRun(const EditLines& lines, int run) {
    const int n = static_cast<int>(lines.runs.size());
    while (run + 1 < n && !lines.runs[run].lastOfLine) ++run;
    return run;
}

INT XOfSource(const EditLines& lines, WORD position, DWORD lineEndChoice) {
    const int run = FindRunOfSource(lines, position, lineEndChoice);
    return run < 0 ? lines.border : XIn(lines, static_cast<size_t>(run), position);
}

EditHit HitTestEditText(const EditLines& lines, INT x, INT y) {
    const int n = static_cast<int>(lines.runs.size());
    if (n == 0) return {0, false};
    int first = 0;
    if (y < 0) {
        x = 0;
    } else {
        int line = -1;
        for (int i = 0; i < n && line < 0; ++i)
            if (lines.runs[i].lineBottom > y) line = i;
        // Below the text the hit goes to the end of the last line, whatever x was.
        if (line < 0) {
            line = n - 1;
            x = kFarRight;
        }
        first = LineFirstRun(lines, line);
    }
    const int last = LineLastRun(lines, first);
    int run = first;
    for (int i = first; i <= last; ++i)
        if (lines.runs[i].x < x) run = i;
    const EditRun& r = lines.runs[run];
    WORD p = r.source;
    bool inside = false;
    if (x >= r.right) p = r.sourceEnd;
    else if (x > r.x && lines.metrics.sourceAt) p = lines.metrics.sourceAt(lines.metrics.context, run, x, &inside);
    // The line's last run stops before its closing break; without that, a click to the right of
    // the text would put the caret on the next line.
    p = std::clamp(p, r.source, run == last ? RunEndForCaret(r) : r.sourceEnd);
    return {p, p >= RunEndForCaret(r), inside};
}

WORD HitPositionPastField(const EditHit& hit, bool extend, WORD anchor) {
    // For a hit at 10 inside a field, extending from anchor 20 gives 10 and from anchor 4 gives 10
    // + kTextFieldBytes, so the whole field joins the selection either way.
    if (!hit.insideField || (extend && anchor > hit.position)) return hit.position;
    return static_cast<WORD>(hit.position + kTextFieldBytes);
}

LineMove MoveByLine(const EditLines& lines, WORD command, WORD position, DWORD lineEndChoice, INT rememberedX,
                    WORD last) {
    LineMove m{position, kLineEndNext, kNoRememberedX};
    const int n = static_cast<int>(lines.runs.size());
    const int run = FindRunOfSource(lines, position, lineEndChoice);
    switch (command) {
    case kCmdLineStart:
        if (n == 0) m.position = 0;
        else if (run >= 0) m.position = lines.runs[LineFirstRun(lines, run)].source;
        break;
    case kCmdLineEnd:
        if (run >= 0) {
            const EditRun& r = lines.runs[LineLastRun(lines, run)];
            m.position = RunEndForCaret(r);
            // Without this the end of a wrapped line would be read as the start of the next one.
            // Before a closing break the position belongs to one line only and needs no choice.
            if (m.position == r.sourceEnd) m.lineEndChoice = kLineEndPrevious;
        }
        break;
    case kCmdLineUp:
    case kCmdPageUp:
    case kCmdLineDown:
    case kCmdPageDown: {
        // The x kept from earlier moves wins over the caret's own: going down from x 120 through a
        // line that ends at 50 comes back to 120 on the next long line.
        INT x = rememberedX != kNoRememberedX ? rememberedX : XOfSource(lines, position, lineEndChoice);
        const bool up = command == kCmdLineUp || command == kCmdPageUp;
        INT y;
        bool keepX = true;
        if (up) {
            const int above = run < 0 ? n - 1 : LineFirstRun(lines, run) - 1;
            if (above < 0) y = kNoRememberedX, keepX = false;
            else y = lines.runs[above].lineTop;
        } else {
            if (run < 0 || LineLastRun(lines, run) + 1 >= n) keepX = false;
            // With lines at 0..20 and 20..40, Down from the first asks for y 20, which its own
            // bottom does not exceed, so the second line is hit. From the last line no bottom is
            // greater and the caret goes to the end. Page Down takes the same single step.
            y = run < 0 ? kFarRight : lines.runs[run].lineBottom;
        }
        const EditHit hit = HitTestEditText(lines, x, y);
        m.position = hit.position;
        if (hit.atRunEnd) m.lineEndChoice = kLineEndPrevious;
        if (keepX) m.rememberedX = x;
        break;
    }
    default: break;
    }
    m.position = std::min(m.position, last);
    return m;
}

RECT CaretRectOfSource(const EditLines& lines, WORD position, DWORD lineEndChoice, INT pixelsPerInch) {
    INT x = lines.border, top = lines.border, height = kEmptyCaretHeight;
    if (!lines.runs.empty()) {
        const int run = FindRunOfSource(lines, position, lineEndChoice);
        if (run < 0) {
            // An empty last line, one line below the last.
            const EditRun& r = lines.runs.back();
            top = r.lineBottom;
            height = r.lineBottom - r.lineTop;
        } else {
            const EditRun& r = lines.runs[run];
            x = XIn(lines, static_cast<size_t>(run), position);
            top = r.lineTop;
            height = r.lineBottom - r.lineTop;
        }
    }
    const INT width = pixelsPerInch < 97 ? 1 : 2;
    // At 96 pixels per inch the caret is one pixel wide. At 120 it is two and starts one further
    // left, so x 50 covers pixels 49 and 50.
    if (width == 2) --x;
    return {x, top, x + width, top + height};
}

std::vector<RECT> TextSpanRects(const EditLines& lines, WORD from, WORD to, DWORD lineEndChoice) {
    std::vector<RECT> out;
    if (from >= to || lines.runs.empty()) return out;
    const int a = FindRunOfSource(lines, from, lineEndChoice);
    if (a < 0) return out;
    // kLineEndPrevious keeps a span that ends at a wrap from reaching into the next line.
    int b = FindRunOfSource(lines, to, kLineEndPrevious);
    if (b < 0) b = static_cast<int>(lines.runs.size()) - 1;
    INT left = XIn(lines, static_cast<size_t>(a), from);
    for (int i = a; i <= b; ++i) {
        const EditRun& r = lines.runs[i];
        if (i > a && i == LineFirstRun(lines, i)) left = r.x;
        if (r.lastOfLine || i == b) {
            const INT right = i == b ? XIn(lines, static_cast<size_t>(i), to) : r.right;
            // Empty pieces are dropped, such as the one on the next line when the span ends right
            // after a line break.
            if (right > left) out.push_back({left, r.lineTop, right, r.lineBottom});
        }
    }
    return out;
}

bool PointInTextSpan(const EditLines& lines, WORD from, WORD to, DWORD lineEndChoice, POINT point) {
    // Right and bottom edges are left out, so rectangles that touch share no point.
    for (const RECT& r : TextSpanRects(lines, from, to, lineEndChoice))
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return true;
    return false;
}

// Without incremental only the drawn span is returned, to be taken off. Otherwise drawn 3..8 and
// new 5..10 give 3..5 and 8..10. Spans that do not meet work too: drawn 2..4 and new 8..10 give
// 2..8 and 4..10, where 4..8 is inverted twice and ends unchanged.
std::vector<SourceSpan> HighlightChanges(WORD drawnStart, WORD drawnEnd, WORD start, WORD end, bool incremental) {
    std::vector<SourceSpan> out;
    if (!incremental) {
        if (drawnStart < drawnEnd) out.push_back({drawnStart, drawnEnd});
        return out;
    }
    if (drawnStart >= drawnEnd) {
        if (start < end) out.push_back({start, end});
        return out;
    }
    // Inverting twice takes a span off: what left the highlight and what
    // joined it are inverted once each.
    if (end < drawnEnd) out.push_back({end, drawnEnd});
    if (start > drawnStart) out.push_back({drawnStart, start});
    if (start < drawnStart) out.push_back({start, drawnStart});
    if (drawnEnd < end) out.push_back({drawnEnd, end});
    return out;
}
