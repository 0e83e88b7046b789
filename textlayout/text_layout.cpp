/*
 * Breaks text into lines of positioned runs by one pass over its bytes, measuring on a device
 * context. BreakLines feeds characters to LayOutChar, which gathers them in an open run; EmitRun
 * closes that run, and EndLine aligns and places the finished line. The pen moves in device
 * pixels, while run positions are recorded in inches. The state of the pass is one plain record,
 * so a break point is a copy of it, and an overflowing line is undone by restoring the copy and
 * reading on from there. Runs gather in memory and become children of the layout block only after
 * the last line, when the text's height is known.
 */
#include "textlayout/text_layout.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/base/service_tables.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/locale.h"

namespace {

constexpr SHORT kLine = 200;
// Null until registered, and then each field in a text comes out empty.
const TextFieldServices* g_fields = nullptr;

// LayOutChar emits the open run before it can fill the buffer, so a run holds at most 159 bytes.
constexpr DWORD kRunBufferSize = 160;
// A row counter at this value is not counted down by CountOff, so its row stays in force to the
// end of the text.
constexpr INT kRowForever = 0x7FFFFFFF;

// Flags of the pass.
constexpr DWORD kStartsLine = 1;
// The next run emitted is the first one after a tab; AlignTabSegment and AlignLine move runs from
// there on.
constexpr DWORD kStartsTabSegment = 2;
constexpr DWORD kRunEmpty = 4;
// The next character starts a word, which matters to the initial-capitals form only.
constexpr DWORD kWordStart = 8;
// The next character has to set up its line: left start, right limit and line spacing.
constexpr DWORD kNewLine = 16;
constexpr DWORD kFirstOfParagraph = 32;
// Holds until the first character is placed, and keeps the space before a paragraph off the very
// top of the text.
constexpr DWORD kNothingPlaced = 64;
// Characters come from the formatted field text instead of the source text.
constexpr DWORD kInField = 128;
constexpr DWORD kSmallCapsFont = 256;
// The snapshot belongs to the current line and may be restored.
constexpr DWORD kHasBreak = 512;
constexpr DWORD kBreakAtSoftHyphen = 1024;
// The break point lies at a proper place to break, not merely between two letters of a word.
constexpr DWORD kRealBreak = 2048;
// The text after the last tab still has to be shifted to its stop, which needs its final width.
constexpr DWORD kTabPending = 4096;

// The working record of one pass; a break point copies it whole.
struct LayoutState {
    double width;
    TextBlockFormatRow format;
    CharRunRow charRow;
    // Source bytes left before the next row of this kind is read; the paragraph and tab rows have
    // counters of their own, since the three kinds change independently.
    INT charLeft;
    INT charIndex;
    ParaRunRow paraRow;
    INT paraLeft;
    INT paraIndex;
    TabsRunRow tabRow;
    INT tabLeft;
    INT tabIndex;
    DWORD readIndex;  // next byte of the text
    // Source position of the character being laid out. It stays on the field's first byte while
    // the field's text is laid out.
    WORD sourcePos;
    // Index within the field text, or 255 outside a field.
    BYTE fieldOffset;
    WORD runStartPos;
    BYTE runStartField;
    BYTE run[kRunBufferSize];
    DWORD runLength;
    // Length of the open run at the last break point. EmitRun subtracts what it emits, so zero or
    // less means the break point lies in runs already emitted.
    INT breakRunLength;
    // Index in the pass's runs of the line's first run; it is stale while kStartsLine is set, so
    // read it through LineFirstRun.
    DWORD lineIndex;
    DWORD tabSegment;
    char field[128];
    DWORD fieldRead;
    // In device pixels: the pen, the right edge of the line, and the left edge of the open run.
    INT x, rightLimit, startX;
    double y;
    double tabPos;
    BYTE tabAlign;
    INT tabX;
    double lineSpacing, lineMaxSpacing;
    BYTE breakChar, charSet;
    INT overhang, ascent;
    const CharClassTable* classes;
    // The font the format asks for. It becomes runFont only in UseFont, after the open run has
    // been emitted in the old font.
    WORD wantedFont;
    WORD runFont;
    DWORD flags;
};

// Header and bytes are written one after the other as one child. The bytes keep trailing blanks
// and control characters that the header's lengths leave out.
struct Run {
    TextRunRecord header;
    std::string bytes;
};

// The snapshot covers the state but not the runs, which is why BreakAtLastPoint has to remove runs
// itself.
struct Pass {
    const TextSource* source;
    LayoutDevice device;
    INT pixelsX, pixelsY;
    LayoutState s;
    LayoutState snapshot;
    std::vector<Run> runs;
    LayoutResult* result;
    ErrorCode error;
};

double DeviceToInches(const Pass& p, INT n) { return static_cast<double>(n) / p.pixelsX; }
INT ToDevice(const Pass& p, double x) { return InchesToDevice(p.pixelsX, x); }
BYTE ClassOf(const Pass& p, BYTE c) { return p.s.classes->classes[c]; }

// The overhang is taken off once for the whole string, unless the string is narrower than it: with
// an overhang of 3, a width of 50 gives 47 but a width of 2 stays 2.
INT MeasureRunText(const Pass& p, const BYTE* bytes, DWORD count) {
    if (count < 1) return 0;
    SIZE s{};
    const char* text = reinterpret_cast<const char*>(bytes);
    // A failed measurement is tried once more and then counts as no width.
    if (!MeasureTextExtent(p.device.dc, text, static_cast<int>(count), &s) &&
        !MeasureTextExtent(p.device.dc, text, static_cast<int>(count), &s))
        return 0;
    INT w = s.cx;
    if (!(p.s.overhang > 0 && p.s.overhang > w)) w -= p.s.overhang;
    return w;
}

// Control characters and line ends have no width, whatever glyph the font has for them.
INT MeasureChar(Pass& p, BYTE c) {
    if (c < 32 || (ClassOf(p, c) & kClassLineEnd)) return 0;
    return CachedCharWidth(p.device.dc, p.device.fonts, c, p.s.overhang);
}

// Zero means the character size, a positive value is the spacing itself, and a negative one is a
// multiple of the size: -1.5 at size 0.2 gives 0.3. It depends on both the character and the
// paragraph row, so it is computed again when either changes.
void ComputeLineSpacing(LayoutState& s) {
    double size = s.charRow.size.value, v = s.paraRow.lineSpacing.value;
    s.lineSpacing = v == 0 ? size : v > 0 ? v : -v * size;
}

// Looks the font up without selecting it, so the open run can still be measured in the old one.
// The reductions multiply: small capitals in superscript come to 0.8 * 0.667, about 0.53 of the
// size. On failure wantedFont stays as it was.
ErrorCode SelectRunFont(Pass& p, bool smallCaps) {
    LayoutState& s = p.s;
    double size = s.charRow.size.value;
    if (smallCaps) size *= 0.8;
    if (s.charRow.position == kPositionSuper || s.charRow.position == kPositionSub) size *= 0.667;
    FontKey key{};
    key.fontId = s.charRow.font;
    key.height = InchesToDevice(p.pixelsY, size);
    key.pixelsX = p.pixelsX;
    key.pixelsY = p.pixelsY;
    key.style = static_cast<BYTE>((s.charRow.style & 7) | (smallCaps ? kStyleSmallCaps : 0));
    WORD index;
    if (FindOrCreateFont(p.device.fonts, key, &index)) return ReportError(kErrRunFont, nullptr, kLine + 1);
    s.wantedFont = index;
    return 0;
}

// Call only with no open run: EmitRun measures with the selected font and records runFont and
// ascent, all of which change here. If the metrics cannot be had, the previous ones stay in force.
void UseFont(Pass& p) {
    LayoutState& s = p.s;
    SelectCachedFont(p.device.dc, p.device.fonts, s.wantedFont);
    if (CachedFont* f = CachedFontAt(p.device.fonts, s.wantedFont); f && f->logFont.lfWidth == 0)
        FixFontWidth(p.device.dc, p.device.fonts, s.wantedFont);
    LayoutFontMetrics m;
    if (LayoutTextMetrics(p.device.dc, p.device.fonts, s.wantedFont, &m)) {
        s.breakChar = m.breakChar;
        s.charSet = m.charSet;
        s.overhang = m.overhang;
        s.ascent = m.ascent;
    }
    s.classes = &CharClassesFor(s.charSet);
    s.runFont = s.wantedFont;
}

// Reads the next row of a section: rows of count 0 are passed over except
// row 0; past the last row the format in force runs on.
template <typename Row>
void NextRow(const std::vector<Row>& rows, Row& row, INT& left, INT& index) {
    // An index of -1 means no row has been read yet. With counts 5, 0, 3, row 0 holds for 5 bytes,
    // row 1 is passed over, and row 2, being the last, holds to the end.
    DWORD i = static_cast<DWORD>(index + 1);
    if (index >= 0)
        while (i < rows.size() && rows[i].count == 0) ++i;
    if (i >= rows.size()) {
        // A section without rows gives an all-zero format; otherwise the last row read is left in
        // place.
        if (index < 0) std::memset(&row, 0, sizeof row);
        left = kRowForever;
        return;
    }
    row = rows[i];
    index = static_cast<INT>(i);
    left = row.count == 0 ? kRowForever : row.count;
    if (i + 1 >= rows.size()) left = kRowForever;
}

// Each indent is limited by the ones before it, so the order matters. Negative indents may reach
// into the margin but not beyond the edge. With width 4 and margins of 0.5 there are 3 available:
// a left indent of 5 becomes 3, and a right or first-line indent of 1 then becomes 0. Only the
// state's copy of the row changes.
void ClampIndents(LayoutState& s) {
    ParaRunRow& r = s.paraRow;
    double lm = s.format.leftMargin.value, rm = s.format.rightMargin.value;
    double avail = s.width - (lm + rm);
    auto clamp = [](double v, double hi, double lo) { return v > hi ? hi : v < lo ? lo : v; };
    r.leftIndent.value = clamp(r.leftIndent.value, avail, -lm);
    r.rightIndent.value = clamp(r.rightIndent.value, avail - r.leftIndent.value, -rm);
    r.firstIndent.value =
        clamp(r.firstIndent.value, avail - r.leftIndent.value - r.rightIndent.value, -(lm + r.leftIndent.value));
}

// Called once the character is in the run, so the break falls after it. The flags are set before
// the copy is taken, because EmitRun and EndLine read them after a restore.
void RecordBreakPoint(Pass& p, bool hyphen, bool real) {
    LayoutState& s = p.s;
    s.breakRunLength = static_cast<INT>(s.runLength);
    s.flags |= kHasBreak;
    s.flags = hyphen ? s.flags | kBreakAtSoftHyphen : s.flags & ~kBreakAtSoftHyphen;
    s.flags = real ? s.flags | kRealBreak : s.flags & ~kRealBreak;
    p.snapshot = s;
}

// Crops a width at the right edge: starting at 90 with a limit of 100, a width of 25 becomes 10.
INT ClampToLimit(const LayoutState& s, INT w) {
    if (s.startX > s.rightLimit) return 0;
    return s.startX + w > s.rightLimit ? s.rightLimit - s.startX : w;
}

// Closes the open run; without one it does nothing, so callers need not check. It must run before
// the font or a format row changes, since it takes font, colour, size and position from the state.
void EmitRun(Pass& p, bool lastOfLine) {
    LayoutState& s = p.s;
    if (s.runLength == 0) return;
    Run run{};
    TextRunRecord& h = run.header;
    h.sourcePos = s.runStartPos;
    h.fieldOffset = s.runStartField;
    bool fieldGoesOn = (s.flags & kInField) && s.field[s.fieldRead] != 0;
    h.sourceSpan = static_cast<BYTE>(static_cast<BYTE>(s.sourcePos - s.runStartPos) + (fieldGoesOn ? 4 : 1));
    DWORD index = static_cast<DWORD>(p.runs.size());
    // The first run of a line also starts its first tab segment.
    if (s.flags & kStartsLine) {
        s.lineIndex = s.tabSegment = index;
        s.flags &= ~(kStartsLine | kStartsTabSegment);
    } else if (s.flags & kStartsTabSegment) {
        s.tabSegment = index;
        s.flags &= ~kStartsTabSegment;
    }
    h.lineIndex = static_cast<WORD>(s.lineIndex);
    h.fontIndex = s.runFont;
    h.colour = s.charRow.colour;
    // Flags and lengths from the run's end.
    BYTE last = s.run[s.runLength - 1];
    BYTE cls = ClassOf(p, last);
    if ((cls & kClassLineEnd) && (cls & kClassParagraphEnd)) h.flags |= kRunParagraphEnd;
    else if (last == kTextTab) h.flags |= kRunEndsWithTab;
    else if (lastOfLine && (s.flags & kBreakAtSoftHyphen)) h.flags |= kRunSoftHyphenBreak;
    if (fieldGoesOn) h.flags |= kRunInField;
    if (lastOfLine) h.flags |= kRunLastOfLine;
    // Trailing control characters come off first, then trailing break characters. For "ab", two
    // blanks and a tab, with the blank as break character, runLength is 5, noControl 4 and trimmed
    // 2.
    DWORD noControl = s.runLength;
    while (noControl && s.run[noControl - 1] < 32) --noControl;
    DWORD trimmed = noControl;
    while (trimmed && s.run[trimmed - 1] == s.breakChar) --trimmed;
    h.trimmedLength = trimmed;
    h.trimmedWidth = static_cast<DWORD>(ClampToLimit(s, MeasureRunText(p, s.run, trimmed)));
    // Trailing blanks take up room only inside a line. "ab" with two blanks has a full length of 4
    // there, but 2 at the end of a line or before a tab.
    if (!(h.flags & (kRunLastOfLine | kRunFlag2 | kRunEndsWithTab)) && noControl != trimmed) {
        h.fullLength = noControl;
        h.fullWidth = static_cast<DWORD>(ClampToLimit(s, MeasureRunText(p, s.run, noControl)));
    } else {
        h.fullLength = h.trimmedLength;
        h.fullWidth = h.trimmedWidth;
    }
    // The pen was a sum of single character widths; the measured width of the whole run replaces
    // it, so differences do not build up from run to run.
    s.x = s.startX + static_cast<INT>(h.fullWidth);
    for (DWORD i = 0; i < h.fullLength; ++i) h.breakCount += s.run[i] == s.breakChar;
    h.x = DeviceToInches(p, s.startX);
    h.width = DeviceToInches(p, static_cast<INT>(h.fullWidth));
    h.y = s.y;
    // y grows downwards, so superscript is subtracted. EndLine later adds the same amount to each
    // run of the line, which keeps this offset.
    if (s.charRow.position == kPositionSuper) h.y -= 0.333 * s.charRow.size.value;
    if (s.charRow.position == kPositionSub) h.y += 0.333 * s.charRow.size.value;
    h.lineSpacing = s.lineSpacing;
    h.ascent = static_cast<DWORD>(s.ascent);
    // The widest spacing among its runs becomes the spacing of the line.
    if (s.lineSpacing > s.lineMaxSpacing) s.lineMaxSpacing = s.lineSpacing;
    // The whole run is kept, since BreakAtLastPoint counts back over these sizes.
    run.bytes.assign(reinterpret_cast<const char*>(s.run), s.runLength);
    p.runs.push_back(std::move(run));
    s.breakRunLength -= static_cast<INT>(s.runLength);
    s.startX = s.x;
    s.runLength = 0;
    s.flags |= kRunEmpty;
}

// Until the line's first run is emitted, lineIndex still names the line before; the end of the
// list then gives an empty range.
DWORD LineFirstRun(const Pass& p) {
    return (p.s.flags & kStartsLine) ? static_cast<DWORD>(p.runs.size()) : p.s.lineIndex;
}

// The x at which a decimal or comma tab aligns: the alignment character, or
// the end of the first number, else the end of the segment.
double FindTabAlignPoint(Pass& p, DWORD first, char mark) {
    for (DWORD i = first; i < p.runs.size(); ++i) {
        const std::string& b = p.runs[i].bytes;
        bool digits = false;
        for (DWORD k = 0; k < b.size(); ++k) {
            char c = b[k];
            bool numeric = (c >= '0' && c <= '9') || c == '.' || c == ',';
            if (c == mark || (digits && !numeric)) {
                return p.runs[i].header.x +
                       DeviceToInches(p, MeasureRunText(p, reinterpret_cast<const BYTE*>(b.data()), k));
            }
            digits = digits || (c >= '0' && c <= '9');
        }
    }
    const TextRunRecord& last = p.runs.back().header;
    return last.x + last.width;
}

// Runs after a tab are laid out from the pen and shifted to the stop here, once their extent is
// known. For a stop at 3 and text from 1.0 to 1.8, a right tab shifts by 1.2 and a centre tab by
// 1.6. The shift is cut so the text stays within the right limit, and text is not moved left.
void AlignTabSegment(Pass& p) {
    LayoutState& s = p.s;
    if (!(s.flags & kTabPending)) return;
    s.flags &= ~kTabPending;
    // With kStartsTabSegment still set nothing was emitted after the tab, so there is nothing to
    // shift.
    DWORD first = (s.flags & kStartsTabSegment) ? static_cast<DWORD>(p.runs.size()) : s.tabSegment;
    if (s.tabAlign == kAlignLeft || first >= p.runs.size()) return;
    double limit = s.width - s.format.rightMargin.value - s.paraRow.rightIndent.value;
    double start = p.runs[first].header.x;
    const TextRunRecord& last = p.runs.back().header;
    double end = last.x + last.width;
    double shift;
    switch (s.tabAlign) {
    case kAlignCentre: shift = s.tabPos - (start + end) / 2; break;
    case kAlignRight: shift = s.tabPos - end; break;
    default: shift = s.tabPos - FindTabAlignPoint(p, first, s.tabAlign == kTabDecimal ? '.' : ','); break;
    }
    if (end + shift > limit) shift = limit - end;
    if (shift <= 0) return;
    for (DWORD i = first; i < p.runs.size(); ++i) p.runs[i].header.x += shift;
    // The pen has to follow the shifted runs, or the next text would be placed over them.
    INT dx = ToDevice(p, shift);
    s.x += dx;
    s.startX += dx;
}

void FindNextTabStop(Pass& p, INT deviceX, double* pos, BYTE* align, INT* devicePos) {
    LayoutState& s = p.s;
    // Stops are measured from the left margin. Half a pixel is added so that rounding does not
    // make a stop the pen already stands on count as the next one.
    double x = DeviceToInches(p, deviceX) - s.format.leftMargin.value + DeviceToInches(p, 1) / 2;
    bool found = false;
    double stop = 0;
    BYTE a = kAlignLeft;
    BYTE n = s.tabRow.stops > 10 ? 10 : s.tabRow.stops;
    for (BYTE i = 0; i < n; ++i) {
        if (s.tabRow.stop[i].position.value > x) {
            stop = s.tabRow.stop[i].position.value;
            a = s.tabRow.stop[i].align;
            found = true;
            break;
        }
    }
    double indent = s.paraRow.leftIndent.value;
    // The left indent acts as a left stop when it comes before the stop found, as for text that
    // starts in a hanging first line.
    if (x < indent && (!found || indent < stop)) {
        stop = indent;
        a = kAlignLeft;
    } else if (!found) {
        // Beyond the row's stops there is one each half inch, strictly to the right: 1.2 goes to
        // 1.5, and 1.5 goes to 2.0.
        stop = std::floor((x + 0.5) / 0.5) * 0.5;
        a = kAlignLeft;
    }
    *pos = stop + s.format.leftMargin.value;
    *align = a;
    *devicePos = ToDevice(p, *pos);
}

// The order matters: the run holding the tab is emitted, the segment before it gets its final
// place, and only then is the next stop sought from the pen. Dropping the break point keeps later
// text from breaking back to a state from before that alignment.
void AdvanceToTab(Pass& p) {
    LayoutState& s = p.s;
    EmitRun(p, false);
    AlignTabSegment(p);
    FindNextTabStop(p, s.x, &s.tabPos, &s.tabAlign, &s.tabX);
    // A left stop moves the pen at once; the other kinds leave it until AlignTabSegment knows the
    // width of the text.
    if (s.tabAlign == kAlignLeft) s.x = s.startX = s.tabX;
    s.flags |= kTabPending | kStartsTabSegment;
    s.flags &= ~kHasBreak;
}

// Drops the trailing blanks of the line; the last visible run, or none.
Run* TrimTrailingBlanks(Pass& p, DWORD lineFirst) {
    Run* visible = nullptr;
    for (DWORD i = static_cast<DWORD>(p.runs.size()); i-- > lineFirst;) {
        const TextRunRecord& h = p.runs[i].header;
        // Blanks are not trimmed back across a tab, and a line without visible text is left as it
        // is.
        if (h.flags & kRunEndsWithTab) return nullptr;
        if (h.trimmedWidth != 0) {
            visible = &p.runs[i];
            break;
        }
        if (i == lineFirst) return nullptr;
    }
    if (!visible) return nullptr;
    double end = 0;
    INT endX = 0;
    // From the last visible run on, blanks lose their width and their break count. Runs of blanks
    // alone are moved to the end of the visible text with zero width.
    for (Run* r = visible; r != p.runs.data() + p.runs.size(); ++r) {
        TextRunRecord& h = r->header;
        DWORD dropped = 0;
        for (DWORD k = h.trimmedLength; k < h.fullLength; ++k) dropped += static_cast<BYTE>(r->bytes[k]) == p.s.breakChar;
        h.breakCount = h.breakCount > dropped ? h.breakCount - dropped : 0;
        h.fullLength = h.trimmedLength;
        h.fullWidth = h.trimmedWidth;
        if (r == visible) {
            h.width = DeviceToInches(p, static_cast<INT>(h.trimmedWidth));
            h.flags |= kRunLastVisible;
            end = h.x + h.width;
            endX = ToDevice(p, h.x) + static_cast<INT>(h.trimmedWidth);
        } else {
            h.width = 0;
            h.x = end;
        }
    }
    p.s.startX = endX;
    return visible;
}

// Moves only the runs after the line's last tab; earlier text keeps the places its tabs gave it.
void AlignLine(Pass& p, bool paragraphEnd, DWORD lineFirst) {
    LayoutState& s = p.s;
    if (lineFirst >= p.runs.size()) return;
    DWORD first = s.tabSegment >= lineFirst && s.tabSegment < p.runs.size() ? s.tabSegment : lineFirst;
    Run& last = p.runs.back();
    Run* visible = &last;
    if (last.header.trimmedLength < last.header.fullLength || last.header.trimmedWidth == 0) {
        if (Run* v = TrimTrailingBlanks(p, lineFirst)) visible = v;
    }
    // Run positions already include left margin and indent, so adding the right indent and margin
    // gives the full width the line needs.
    double right = visible->header.x + visible->header.width;
    last.header.flags |= kRunLastOfLine | (paragraphEnd ? kRunParagraphEnd : 0);
    double rightIndent = s.paraRow.rightIndent.value, rightMargin = s.format.rightMargin.value;
    if (rightIndent + rightMargin + right > p.result->widthUsed) p.result->widthUsed = rightIndent + rightMargin + right;
    double avail = s.width - rightIndent - rightMargin;
    double x0 = p.runs[first].header.x;
    double used = right - x0, free = avail - right;
    BYTE align = s.paraRow.align;
    for (DWORD i = first; i < p.runs.size(); ++i) {
        TextRunRecord& h = p.runs[i].header;
        switch (align) {
        case kAlignCentre: h.x += free / 2; break;
        case kAlignRight:
            h.x += free;
            h.flags |= kRunAligned;
            break;
        case kAlignJustify:
        case kAlignForceJustify:
            // The last line of a justified paragraph is not stretched, though a force-justified
            // one is. A width of zero is passed over because the stretch divides by it.
            if ((align == kAlignJustify && paragraphEnd) || used == 0) break;
            // Positions are scaled about x0 and widths by the same factor. With x0 1, used 2 and
            // avail 5, a run at 2 of width 1 moves to 3 and becomes 2 wide.
            h.x = x0 + (h.x - x0) * (avail - x0) / used;
            h.width += h.width / used * free;
            if (i != first) h.flags |= kRunAligned;
            break;
        default: break;
        }
    }
}

// Finishes a line: the open run goes out first, tab alignment comes before line alignment, and the
// y of the runs is set last because the line's greatest spacing is not known earlier.
void EndLine(Pass& p, bool paragraphEnd) {
    LayoutState& s = p.s;
    EmitRun(p, true);
    AlignTabSegment(p);
    DWORD first = LineFirstRun(p);
    for (DWORD i = first; i < p.runs.size(); ++i) p.runs[i].header.y += 0.75 * s.lineMaxSpacing;
    AlignLine(p, paragraphEnd, first);
    s.y += s.lineMaxSpacing;
    double used = s.y + s.format.bottomMargin.value;
    if (used > p.result->heightUsed) p.result->heightUsed = used;
    // A break between words makes the next character start a word; one at a soft hyphen or inside
    // a word does not, so initial capitals do not appear mid-word.
    bool wordBreak = (s.flags & kRealBreak) && !(s.flags & kBreakAtSoftHyphen);
    s.flags |= kNewLine | kStartsLine;
    s.flags = wordBreak ? s.flags | kWordStart : s.flags & ~kWordStart;
    s.flags &= ~(kNothingPlaced | kHasBreak);
}

// Removes runs until the break point lies in the open run, then restores the state, including read
// position, format rows and field text. If the break was after 5 bytes of a run emitted at 8,
// breakRunLength is -3; removing that run makes it 5, and the snapshot's buffer supplies those 5
// bytes.
void BreakAtLastPoint(Pass& p) {
    LayoutState& s = p.s;
    while (s.breakRunLength <= 0 && !p.runs.empty()) {
        s.breakRunLength += static_cast<INT>(p.runs.back().bytes.size());
        p.runs.pop_back();
    }
    WORD selected = s.runFont;
    s = p.snapshot;
    // The snapshot brings back the metrics but not the device context's selection, which the
    // following measurements depend on.
    if (s.runFont != selected || p.device.fonts->selected != s.runFont) {
        SelectCachedFont(p.device.dc, p.device.fonts, s.runFont);
    }
}

// The next byte matters for character set 128 only, where a break may also fall between letters.
bool CanBreakAfter(const Pass& p, BYTE c, BYTE next) {
    if (c == ' ') return true;
    if (ClassOf(p, c) & kClassBreakAfter) return true;
    if (p.s.charSet == 128) return (c >= 161 && c <= 223) || next > 126;
    return false;
}

// Places one character, first settling what may need a new run: line start, buffer space, font and
// letter case. On overflow the state goes back to the break point, so the character is not placed
// now but read again on the next line.
void LayOutChar(Pass& p, BYTE c, BYTE next) {
    LayoutState& s = p.s;
    BYTE original = c;
    bool soft = c == kTextSoftHyphen;
    if (soft) c = '-';
    if (s.flags & kNewLine) {
        s.rightLimit = ToDevice(p, s.width - s.paraRow.rightIndent.value - s.format.rightMargin.value);
        double start = s.format.leftMargin.value + s.paraRow.leftIndent.value;
        // The first-line indent is read here, before the block below clears the flag.
        if (s.flags & kFirstOfParagraph) start += s.paraRow.firstIndent.value;
        s.x = s.startX = ToDevice(p, start);
    }
    if (s.flags & kFirstOfParagraph) {
        if (!(s.flags & kNothingPlaced)) s.y += s.paraRow.spaceBefore.value;
        s.flags &= ~kFirstOfParagraph;
    }
    if (s.flags & kNewLine) {
        s.lineMaxSpacing = 0;
        s.flags &= ~kNewLine;
    }
    if (s.runLength + 1 >= kRunBufferSize) EmitRun(p, false);
    if (s.wantedFont != s.runFont) {
        EmitRun(p, false);
        UseFont(p);
    }
    auto upper = [](BYTE b) {
        char one = static_cast<char>(b);
        CharUpperBuffA(&one, 1);
        return static_cast<BYTE>(one);
    };
    bool lower = IsCharLowerA(static_cast<CHAR>(c));
    // A letter raised by its case form no longer counts as lower case, so it keeps the full size
    // even with small capitals.
    if (lower && (s.charRow.caseForm == kCaseAllCaps || (s.charRow.caseForm == kCaseInitialCaps && (s.flags & kWordStart)))) {
        c = upper(c);
        lower = false;
    }
    if (s.charRow.style & kStyleSmallCaps) {
        bool need = lower;
        // A new run starts wherever lower case begins or ends: "Abc" gives "A" at full size and
        // "BC" in the reduced font.
        if (need != ((s.flags & kSmallCapsFont) != 0)) {
            EmitRun(p, false);
            if (SelectRunFont(p, need) == 0) UseFont(p);
        }
        if (need) c = upper(c);
        s.flags = need ? s.flags | kSmallCapsFont : s.flags & ~kSmallCapsFont;
    } else {
        s.flags &= ~kSmallCapsFont;
    }
    // Taken only now, since the steps above may have emitted the previous run.
    if (s.runLength == 0) {
        s.runStartPos = s.sourcePos;
        s.runStartField = s.fieldOffset;
    }
    // The hard forms look like the ordinary characters, but breaking is decided from the original
    // byte.
    BYTE drawn = c;
    switch (original) {
    case kTextHardSlash: drawn = '/'; break;
    case kTextHardHyphen: drawn = '-'; break;
    case kTextHardBackslash: drawn = '\\'; break;
    case kTextHardBlank: drawn = ' '; break;
    default: break;
    }
    s.run[s.runLength++] = drawn;
    INT w = MeasureChar(p, drawn);
    s.x += w;
    s.flags &= ~kRunEmpty;
    BYTE cls = ClassOf(p, original);
    // White space does not overflow a line: blanks past the right limit stay on it and are
    // trimmed, and the break point falls after them.
    if (cls & kClassWhite) {
        RecordBreakPoint(p, false, true);
        if (original != kTextTab) {
            if (cls & kClassLineEnd) {
                EndLine(p, (cls & kClassParagraphEnd) != 0);
                if (cls & kClassParagraphEnd) {
                    // Added after EndLine has noted the height used, so the space after the last
                    // paragraph does not count in it.
                    s.y += s.paraRow.spaceAfter.value;
                    s.flags |= kFirstOfParagraph;
                }
            }
        } else {
            AdvanceToTab(p);
            if (s.x >= s.rightLimit) EndLine(p, false);
        }
    } else {
        // A break point is required, and EndLine cleared it, so the first character of a line
        // stays even when it is too wide. Each line thus takes at least one character and the pass
        // moves on.
        if ((s.flags & kHasBreak) && s.x > s.rightLimit) {
            BreakAtLastPoint(p);
            EndLine(p, false);
            return;
        }
        if (!soft && !CanBreakAfter(p, original, next)) {
            // Until the line has a proper break, each letter is recorded as an emergency one, so a
            // word longer than the line is split at the last letter that fits. Once a proper break
            // exists it is kept.
            if (!((s.flags & kHasBreak) && (s.flags & kRealBreak))) RecordBreakPoint(p, false, false);
        } else {
            RecordBreakPoint(p, soft, true);
            if (soft) {
                // The snapshot was taken with the hyphen in the run, so it shows if the line
                // breaks here; the text that goes on without a break loses it again.
                --s.runLength;
                s.x -= w;
            }
        }
    }
    s.flags = (cls & kClassBreakAfter) && !soft ? s.flags | kWordStart : s.flags & ~kWordStart;
    s.flags &= ~kNothingPlaced;
}

// A row with fewer bytes left than n ends at 0: 2 left and 4 counted off gives 0, and the next row
// is read at the next source character.
void CountOff(LayoutState& s, INT n) {
    for (INT* left : {&s.charLeft, &s.paraLeft, &s.tabLeft})
        if (*left != kRowForever) *left = *left > n ? *left - n : 0;
}

// The caller emits the open run first. A new character row goes back to the full-size font, and
// LayOutChar switches to small capitals again as needed.
void ReadRows(Pass& p, bool all) {
    LayoutState& s = p.s;
    const TextSource& src = *p.source;
    if (all || s.charLeft == 0) {
        NextRow(src.chars, s.charRow, s.charLeft, s.charIndex);
        s.flags &= ~kSmallCapsFont;
        ComputeLineSpacing(s);
        // The first failure is kept in the pass, where it ends the loop in BreakLines.
        if (SelectRunFont(p, false) && !p.error) p.error = kErrRunFont;
    }
    if (all || s.paraLeft == 0) {
        NextRow(src.paras, s.paraRow, s.paraLeft, s.paraIndex);
        ClampIndents(s);
        ComputeLineSpacing(s);
    }
    if (all || s.tabLeft == 0) NextRow(src.tabs, s.tabRow, s.tabLeft, s.tabIndex);
}

// Writes in order and stops at the first failure, leaving the runs already written in the layout.
// A full packed list is returned without a report, because LayoutText accepts it.
ErrorCode WriteRuns(BlockRef* layout, const std::vector<Run>& runs) {
    for (const Run& r : runs) {
        BlockRef* ref = nullptr;
        // Made at its full size at once: the packed list grows once per run.
        ErrorCode err =
            CreateArrayBlock(layout, &ref, kTextRunType, kNoId, kNoIndex, static_cast<DWORD>(r.bytes.size()));
        if (!err) {
            std::memcpy(ref->address, &r.header, sizeof r.header);
            std::memcpy(ref->address + sizeof r.header, r.bytes.data(), r.bytes.size());
        } else if (ref) {
            DeleteBlock(ref);
        }
        if (ref) ReleaseBlock(&ref, nullptr, 0);
        if (err) return err == kErrPackedListLimit ? err : ReportError(err, nullptr, kLine + 2);
    }
    return 0;
}

}  // namespace

void RegisterTextFieldServices(const TextFieldServices* services) { g_fields = services; }
PLEXA_SERVICE_TABLE(TextFieldServices, g_fields);

// field points at the escape byte and needs three more bytes after it, each stored 32 above its
// value. Without a formatter or on failure the text is empty, and the last byte is forced to zero
// so readers find an end.
void FormatFieldText(const TextSource& source, const BYTE* field, char out[128]) {
    out[0] = 0;
    if (!g_fields || !g_fields->FormatTextField) return;
    if (g_fields->FormatTextField(source.store, source.shape, static_cast<BYTE>(field[1] - 32),
                                  static_cast<BYTE>(field[2] - 32), static_cast<BYTE>(field[3] - 32), out, 128,
                                  source.page) != 0)
        out[0] = 0;
    out[127] = 0;
}

DWORD TextRunCount(BlockRef* layout) { return IsBoundRef(layout) ? CountBlockElements(layout) : 0; }

// The view points into the layout's own bytes, so a write through record changes the layout
// itself. Fails for an unbound layout, a missing child or one too small for a header.
bool TextRunAt(BlockRef* layout, DWORD index, TextRunView* out) {
    const BYTE* bytes;
    DWORD size;
    WORD type;
    if (!IsBoundRef(layout) || !PackedChildBytes(layout, index, &bytes, &size, &type) || size < sizeof(TextRunRecord))
        return false;
    out->record = reinterpret_cast<TextRunRecord*>(const_cast<BYTE*>(bytes));
    out->bytes = bytes + sizeof(TextRunRecord);
    out->length = size - sizeof(TextRunRecord);
    return true;
}

namespace {

// The shift of every run for middle and bottom alignment.
double VerticalShift(BYTE align, double height, double heightUsed) {
    // With height 5 and 3 used, middle gives 1 and bottom 2. Text taller than its space gives a
    // negative shift and moves up.
    return align == 1 ? (height - heightUsed) / 2 : align == 2 ? height - heightUsed : 0;
}

// BreakTextIntoLines; with an alignment height the runs are moved down for
// middle and bottom alignment before they are written, as ApplyVerticalAlign
// would move them after.
ErrorCode BreakLines(BlockRef* layout, const TextSource& source, const LayoutDevice& device, double width,
                     LayoutResult* result, const double* alignHeight) {
    if (!IsBoundRef(layout) || !device.fonts) return ReportError(kErrNullRef, nullptr, kLine + 3);
    // On the stack, its runs in the thread's kept room: a layout per label
    // costs no allocation of its pass.
    Pass p{};
    KeptRoom<Run> runs(&p.runs);
    p.source = &source;
    p.device = device;
    p.result = result;
    p.pixelsX = GetDeviceCaps(device.dc, LOGPIXELSX);
    p.pixelsY = GetDeviceCaps(device.dc, LOGPIXELSY);
    // These resolutions are divided by later, so a device that reports none is taken as 96.
    if (p.pixelsX <= 0) p.pixelsX = 96;
    if (p.pixelsY <= 0) p.pixelsY = 96;
    // Spacing left in the device context by earlier drawing would change the measured widths.
    SetTextCharacterExtra(device.dc, 0);
    SetTextJustification(device.dc, 0, 0);
    LayoutState& s = p.s;
    std::memset(&s, 0, sizeof s);
    s.width = width;
    s.format = source.format;
    s.y = s.format.topMargin.value;
    // Tells NextRow that no row has been read, so row 0 is taken even with a count of 0.
    s.charIndex = s.paraIndex = s.tabIndex = -1;
    s.classes = &g_charClasses[0];
    // Makes the first font found differ from the run's font, so the first character brings in its
    // metrics.
    s.wantedFont = s.runFont = kNoFont;
    result->verticalAlign = s.format.verticalAlign;
    // Text that gives no lines uses up its margins alone.
    result->heightUsed = s.format.topMargin.value + s.format.bottomMargin.value;
    result->widthUsed = s.format.leftMargin.value + s.format.rightMargin.value;
    result->hasFields = false;
    BYTE bg = s.format.background;
    // Stored one lower, with 0 and 255 both meaning none: 5 becomes 4.
    layout->address[offsetof(TextLayoutBlock, background)] = bg == 0 || bg == 255 ? 255 : static_cast<BYTE>(bg - 1);
    s.flags = kStartsLine | kRunEmpty | kWordStart | kNewLine | kFirstOfParagraph | kNothingPlaced;
    s.fieldOffset = 255;
    const std::vector<BYTE>& text = source.text;
    DWORD length = static_cast<DWORD>(text.size());
    bool first = true;
    while (length && !p.error) {
        BYTE c, next;
        if (!(s.flags & kInField)) {
            if (s.readIndex >= length ||
                (text[s.readIndex] == kTextFieldEscape && s.readIndex + kTextFieldBytes > length)) {
                // The text ends without its NUL: what is left is a last line.
                if (s.runLength) {
                    // Recorded for its flags: it clears a soft hyphen break left from earlier in
                    // the line, which would otherwise mark the last run as hyphenated.
                    RecordBreakPoint(p, false, false);
                    EndLine(p, true);
                }
                break;
            }
            if (first || s.charLeft == 0 || s.paraLeft == 0 || s.tabLeft == 0) {
                // The open run belongs to the old format and must go out before the rows change.
                // Rows are not read inside a field, so its text keeps one format.
                EmitRun(p, false);
                ReadRows(p, first);
                first = false;
                if (p.error) break;
            }
            c = text[s.readIndex];
            if (c == kTextFieldEscape) {
                FormatFieldText(source, &text[s.readIndex], s.field);
                result->hasFields = true;
                s.readIndex += kTextFieldBytes;
                // An empty field places nothing, but its source bytes still count for the position
                // and the rows.
                if (s.field[0] == 0) {
                    s.sourcePos = static_cast<WORD>(s.sourcePos + kTextFieldBytes);
                    CountOff(s, kTextFieldBytes);
                    continue;
                }
                s.flags |= kInField;
                s.fieldOffset = 0;
                s.fieldRead = 0;
                continue;
            }
            ++s.readIndex;
            next = s.readIndex < length ? text[s.readIndex] : 0;
        } else {
            c = static_cast<BYTE>(s.field[s.fieldRead++]);
            next = static_cast<BYTE>(s.field[s.fieldRead]);
            if (c == 0) {  // a field text never ends the text
                c = ' ';
            }
        }
        LayOutChar(p, c, next);
        // Advance the source position over the character laid out (after a
        // break, the state is that of the break point's character).
        if (s.flags & kInField) {
            ++s.fieldOffset;
            // The field's source bytes are counted off only now, all together, when its last
            // character has been placed.
            if (s.field[s.fieldRead] == 0) {
                s.flags &= ~kInField;
                s.sourcePos = static_cast<WORD>(s.sourcePos + kTextFieldBytes);
                s.fieldOffset = 255;
                CountOff(s, kTextFieldBytes);
            }
        } else {
            // Looks at the byte just taken, which after a restored break is the break character.
            // The NUL therefore ends the pass only once it has been laid out.
            if (s.readIndex >= 1 && text[s.readIndex - 1] == 0) break;
            ++s.sourcePos;
            CountOff(s, 1);
        }
    }
    EndFontSelection(device.dc, device.fonts);
    ErrorCode err = p.error;
    if (alignHeight && !err) {
        const double dy = VerticalShift(result->verticalAlign, *alignHeight, result->heightUsed);
        if (dy != 0)
            for (Run& r : p.runs) r.header.y += dy;
    }
    // Runs are written even when the pass failed part way, and the error of the pass is then the
    // one returned.
    ErrorCode written = WriteRuns(layout, p.runs);
    return err ? err : written;
}

}  // namespace

// Leaves the runs at the top; a caller that wants middle or bottom alignment applies it afterwards
// from the height in result.
ErrorCode BreakTextIntoLines(BlockRef* layout, const TextSource& source, const LayoutDevice& device, double width,
                             LayoutResult* result) {
    return BreakLines(layout, source, device, width, result, nullptr);
}

ErrorCode ApplyVerticalAlign(BlockRef* layout, BYTE align, double height, double heightUsed) {
    double dy = VerticalShift(align, height, heightUsed);
    if (dy == 0) return 0;
    DWORD n = TextRunCount(layout);
    for (DWORD i = 0; i < n; ++i) {
        TextRunView v;
        if (TextRunAt(layout, i, &v)) {
            // Copied in and out with memcpy, so the record's address need not be aligned for a
            // double.
            double y;
            std::memcpy(&y, &v.record->y, sizeof y);
            y += dy;
            std::memcpy(&v.record->y, &y, sizeof y);
        }
    }
    return 0;
}

// Width and height are scaled to inches on paper before the pass, and the extents in result stay
// in that scale.
ErrorCode LayOutTextBlock(BlockRef* layout, const TextSource& source, const LayoutDevice& device, double width,
                          double height, double scale, LayoutResult* result) {
    // Aligned in the pass: the written runs are not read again to move them.
    const double alignHeight = height * scale;
    return BreakLines(layout, source, device, width * scale, result, &alignHeight);
}

// Lays the text out in a temporary block for its extents alone and converts them back by the
// scale.
ErrorCode LayoutText(const TextSource& source, const LayoutDevice& device, double width, double scale,
                     double* outWidth, double* outHeight) {
    *outWidth = *outHeight = 0;
    // Written as negated comparisons so that NaN is caught too: the scale then becomes 1 and the
    // width 0.
    if (!(scale > 0)) scale = 1.0;
    if (!(width >= 0)) width = 0;
    // Limits the line to 52 inches on paper, which also turns an infinite width into a finite one:
    // at scale 0.5 the limit is 104 units.
    if (width > 52 / scale) width = 52 / scale;
    BlockRef* layout = nullptr;
    ErrorCode err = CreateBlock(nullptr, &layout, kTextLayoutType, kNoId, kNoIndex);
    if (err) return ReportError(err, nullptr, kLine + 5);
    std::memset(layout->address, 0, sizeof(TextLayoutBlock));
    LayoutResult result{};
    err = BreakTextIntoLines(layout, source, device, width * scale, &result);
    // The extents are complete before the runs are written, so a packed list too full to hold them
    // does not spoil the measurement.
    if (!err || err == kErrPackedListLimit) {
        *outWidth = result.widthUsed / scale;
        *outHeight = result.heightUsed / scale;
        err = 0;
    }
    DeleteBlock(layout);
    ReleaseBlock(&layout, nullptr, 0);
    return err;
}
