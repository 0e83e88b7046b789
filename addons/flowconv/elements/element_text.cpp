// Text elements: the pieces of a text collected as runs with the attributes
// current when each arrived, and one shape for the whole text (an invisible
// line along its baseline, carried to the picture's border, with a character
// range per run).
#include <algorithm>
#include <cmath>

#include "addons/flowconv/elements/element_state.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"

namespace {

constexpr size_t kRunBufferLimit = 64u << 20;

SHORT Trunc16(double v) {
    if (!(v > -32768)) return -32768;
    if (v > 32767) return 32767;
    return static_cast<SHORT>(std::trunc(v));
}

// The text's own characters: `count` of them from record offset `at`, never past the data.
int TextPiece(const ElementRecord& e, size_t countAt, size_t at, std::string* out) {
    if (!Has(e, countAt + 2)) return kElementShortData;
    const SHORT count = I16(e, countAt);
    if (count < 0 || !Has(e, at + static_cast<size_t>(count))) return kElementBadNameLength;
    out->assign(reinterpret_cast<const char*>(e.data + (at - kElementHeaderSize)), static_cast<size_t>(count));
    return 0;
}

void FinishText(ElementState& s) {
    if (s.state & kElementsFigureOpen) {
        s.textAtFigureEnd = true;
        return;
    }
    EmitElementText(s);
    ClearTextRuns(s);
}

// Text collected; whether it is complete decides the state word.
int Collected(ElementState& s, int answer) {
    if (answer == 1) {
        s.state &= ~kElementsTextWaiting;
        FinishText(s);
    } else {
        s.state |= kElementsTextWaiting;
    }
    return 0;
}

}  // namespace

void ClearTextRuns(ElementState& s) {
    s.runs.clear();
    s.runBytes = 0;
    s.textAtFigureEnd = false;
}

int AddTextRun(ElementState& s, LONG boxW, LONG boxH, SourcePoint position, SHORT final, const char* chars,
               size_t count) {
    const size_t size = (count + 169 + 7) / 8 * 8;
    // A full buffer grows rather than losing the piece.
    if (s.runBytes + size >= s.workCapacity) {
        size_t grown = std::max<size_t>(s.workCapacity, 256);
        while (s.runBytes + size >= grown && grown <= kRunBufferLimit) grown *= 2;
        if (s.runBytes + size >= grown) return 1;
        s.workCapacity = grown;
    }
    if (s.runs.empty()) {
        s.boxWidth = boxW;
        s.boxHeight = boxH;
        s.textPosition = position;
    }
    const ElementTextAttributes& t = s.text;
    ElementTextRun run{t.fontIndex, t.charSetIndex, t.precision, t.expansion, t.spacing, t.colour, {}, t.height,
                       std::string(chars, count)};
    std::copy(std::begin(t.decoration), std::end(t.decoration), run.decoration);
    s.runs.push_back(std::move(run));
    s.runBytes += size;
    return final;
}

int HandleText(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 14)) return kElementShortData;
    std::string text;
    if (int r = TextPiece(e, 14, 16, &text)) return r;
    ClearTextRuns(s);
    const int answer = AddTextRun(s, 0, 0, PointAt(e, 8), I16(e, 12), text.data(), text.size());
    return Collected(s, answer);
}

int HandleAppendText(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 10)) return kElementShortData;
    std::string text;
    if (int r = TextPiece(e, 10, 12, &text)) return r;
    const int answer = AddTextRun(s, 0, 0, {0, 0}, I16(e, 8), text.data(), text.size());
    return Collected(s, answer);
}

int HandleRestrictedText(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 18)) return kElementShortData;
    std::string text;
    if (int r = TextPiece(e, 18, 20, &text)) return r;
    ClearTextRuns(s);
    const int answer = AddTextRun(s, I16(e, 8), I16(e, 10), PointAt(e, 12), static_cast<SHORT>(U16(e, 16)),
                                  text.data(), text.size());
    return Collected(s, answer);
}

double TextAngle(const ElementState& s) {
    double angle = std::atan2(s.text.baseY, s.text.baseX);
    if (angle < 0) angle += 6.282;
    if (s.text.path == 2) angle += 1.57;
    if (s.text.path == 3) angle -= 1.57;
    return angle;
}

namespace {

const char* const kCharSetNames[] = {"WINDOWS-ANSI", "WINDOWS-DEFAULT", "WINDOWS-SYMBOL", "SHIFT-JIS",
                                     "HANGEUL",      "CHINESEBIG5",     "WINDOWS-OEM"};
constexpr SHORT kCharSetCodes[] = {0, 1, 2, 128, 129, 136, 255};

bool SameIgnoringCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

struct DPoint {
    double x, y;
};
struct Line {
    DPoint a, b;
};

// The meeting point of two lines through two points each, truncated; none
// for parallel lines or a line that is a single point.
bool IntersectLines(const Line& p, const Line& q, DPoint* out) {
    const double pdx = p.b.x - p.a.x, pdy = p.b.y - p.a.y;
    const double qdx = q.b.x - q.a.x, qdy = q.b.y - q.a.y;
    if ((pdx == 0 && pdy == 0) || (qdx == 0 && qdy == 0)) return false;
    const bool pv = pdx == 0, qv = qdx == 0;
    if (pv && qv) return false;
    double x, y;
    if (pdy == 0) {
        if (qdy == 0) return false;
        y = p.a.y;
        x = qv ? q.a.x : q.a.x + (y - q.a.y) * qdx / qdy;
    } else if (pv) {
        x = p.a.x;
        y = q.a.y + (x - q.a.x) * qdy / qdx;
    } else if (qv) {
        x = q.a.x;
        y = p.a.y + (x - p.a.x) * pdy / pdx;
    } else {
        const double mp = pdy / pdx, mq = qdy / qdx;
        if (mp == mq) return false;
        x = (q.a.y - p.a.y + mp * p.a.x - mq * q.a.x) / (mp - mq);
        y = p.a.y + mp * (x - p.a.x);
    }
    *out = {std::trunc(x), std::trunc(y)};
    return true;
}

// Where the text line meets edge e of the border walk, or the next edge.
bool ClipSegmentToEdge(int e, const Line& text, const DPoint* border, DPoint* out) {
    const Line edge{border[e], border[e + 1]};
    DPoint p;
    bool found = IntersectLines(text, edge, &p);
    if (found) {
        const DPoint end = border[e + 1];
        if ((e == 0 && p.y > end.y) || (e == 1 && p.x < end.x) || (e == 2 && p.y < end.y) || (e == 3 && p.x > end.x))
            found = false;
    }
    if (!found) found = IntersectLines(text, Line{border[e + 1], border[e + 2]}, &p);
    if (found) *out = p;
    return found;
}

void TextBaselineToFrame(const ElementState& s, DPoint* start, DPoint* end, SHORT horizontal, double angle,
                         DPoint anchor) {
    if (angle == 0) return;
    const double x1 = s.picture[0], x2 = s.picture[2];
    const bool up = s.vdc[1] < s.vdc[3];
    const double yb = up ? s.picture[1] : s.picture[3], yt = up ? s.picture[3] : s.picture[1];
    const DPoint border[6] = {{x2, yb}, {x2, yt}, {x1, yt}, {x1, yb}, {x2, yb}, {x2, yt}};
    const Line text{*start, *end};
    const int k = static_cast<int>(std::floor(angle / 1.57));
    const int q = horizontal == 3 ? 2 : 0;
    const int e = (((k + q) % 4) + 4) % 4;
    DPoint p{0, 0}, qp{0, 0};
    const bool hasP = ClipSegmentToEdge(e, text, border, &p);
    if (horizontal == 2) {
        const bool hasQ = ClipSegmentToEdge((((k + q + 2) % 4) + 4) % 4, text, border, &qp);
        if (!hasP || !hasQ) return;
        const double dp = std::hypot(p.x - anchor.x, p.y - anchor.y);
        const double dq = std::hypot(qp.x - anchor.x, qp.y - anchor.y);
        if (dp >= dq) {
            *start = qp;
            *end = {2 * anchor.x - qp.x, 2 * anchor.y - qp.y};
        } else {
            *start = {2 * anchor.x - p.x, 2 * anchor.y - p.y};
            *end = p;
        }
        return;
    }
    if (!hasP) return;
    if (horizontal == 3) *start = p;
    else *end = p;
}

}  // namespace

SHORT CharSetCode(const ElementState& s, SHORT index) {
    if (index <= 0 || static_cast<size_t>(index) > s.charSets.size()) return -1;
    const std::string& name = s.charSets[static_cast<size_t>(index) - 1].name;
    for (size_t i = 0; i < std::size(kCharSetNames); ++i)
        if (SameIgnoringCase(name, kCharSetNames[i])) return kCharSetCodes[i];
    return -1;
}

int MeasureText(const ElementState& s, SourcePoint* anchor, LONG* leading) {
    *anchor = s.textPosition;
    *leading = 0;
    if (s.runs.empty()) return 0;
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!dc) return kElementDrawingFailed;
    const int w = std::max(1, std::abs(s.vdc[2] - s.vdc[0])), h = std::max(1, std::abs(s.vdc[3] - s.vdc[1]));
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, w, h, nullptr);
    SetViewportExtEx(dc, w, h, nullptr);
    const ElementTextRun* tallest = &s.runs.front();
    for (const ElementTextRun& r : s.runs)
        if (r.height > tallest->height) tallest = &r;
    double height = tallest->height;
    if (s.boxWidth != 0 && s.boxHeight != 0) {
        if (s.boxHeight < 1) height = std::abs(s.boxHeight);
        else if (s.boxHeight < height) height = s.boxHeight;
    }
    LOGFONTA lf{};
    ElementFontEntry font;
    if (tallest->fontIndex >= 1 && static_cast<size_t>(tallest->fontIndex) <= s.elementFonts.size())
        font = s.elementFonts[static_cast<size_t>(tallest->fontIndex) - 1];
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", font.face.c_str());
    switch (font.family) {
        case 1: lf.lfPitchAndFamily = 48; if (font.face == "Modern") lf.lfCharSet = 255; break;
        case 4: lf.lfPitchAndFamily = 16; if (font.face == "Roman") lf.lfCharSet = 255; break;
        case 5: lf.lfPitchAndFamily = 32; break;
        case 6: lf.lfPitchAndFamily = 66; lf.lfCharSet = 255; break;
        case 7: lf.lfPitchAndFamily = 82; lf.lfCharSet = 2; break;
        default: break;
    }
    const SHORT code = CharSetCode(s, tallest->charSetIndex);
    if (code >= 0) lf.lfCharSet = static_cast<BYTE>(code);
    lf.lfItalic = font.posture == 2;
    lf.lfWeight = font.weight * 100;
    lf.lfUnderline = (tallest->decoration[0] & 3) != 0;
    lf.lfStrikeOut = (tallest->decoration[0] & 12) != 0;
    lf.lfHeight = -static_cast<LONG>(std::min(std::trunc(height * 1.5), 1e6));
    lf.lfEscapement = s.text.path == 2 || s.text.path == 3 ? 900 : 0;
    lf.lfOutPrecision = 3;   // stroke output
    lf.lfClipPrecision = 2;  // stroke clipping
    HFONT hfont = CreateFontIndirectA(&lf);
    HGDIOBJ before = hfont ? SelectObject(dc, hfont) : HGDIOBJ{0};
    if (!hfont || !before) {
        if (hfont) DeleteObject(hfont);
        DeleteDC(dc);
        return kElementDrawingFailed;
    }
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    *leading = tm.tmInternalLeading;
    const int sx = s.vdc[2] >= s.vdc[0] ? 1 : -1, sy = s.vdc[3] >= s.vdc[1] ? 1 : -1;
    double dx = 0, dy = 0;
    if (s.text.path == 2 || s.text.path == 3) {
        if (s.text.horizontal == 1) dx -= tm.tmAveCharWidth / 2.0 * sx;
        if (s.text.horizontal == 3) dx += tm.tmAveCharWidth / 2.0 * sx;
    }
    switch (s.text.vertical) {
        case 2: dy += tm.tmInternalLeading * sy; break;
        case 1: case 3: case 5: break;
        default: dy -= tm.tmDescent * sy; break;
    }
    const double angle = TextAngle(s);
    anchor->x = Trunc16(s.textPosition.x + std::cos(angle) * dx - std::sin(angle) * dy);
    anchor->y = Trunc16(s.textPosition.y + std::cos(angle) * dy + std::sin(angle) * dx);
    SelectObject(dc, before);
    DeleteObject(hfont);
    DeleteDC(dc);
    return 0;
}

void EmitElementText(ElementState& s) {
    ElementDrawing* d = s.drawing;
    if (!d || s.runs.empty()) return;
    SourcePoint a{0, 0};
    LONG leading = 0;
    MeasureText(s, &a, &leading);
    const double angle = TextAngle(s);
    const double x1 = s.picture[0], x2 = s.picture[2];
    SHORT para = 0;
    DPoint start{static_cast<double>(a.x), static_cast<double>(a.y)}, end{x2, static_cast<double>(a.y)};
    if (s.text.horizontal == 2) {
        para = 1;
        const double half = std::min(x2 - a.x, a.x - x1);
        start = {a.x - half, static_cast<double>(a.y)};
        end = {a.x + half, static_cast<double>(a.y)};
    } else if (s.text.horizontal == 3) {
        para = 2;
        start = {x1, static_cast<double>(a.y)};
        end = {static_cast<double>(a.x), static_cast<double>(a.y)};
    }
    const double c = std::cos(angle), sn = std::sin(angle);
    auto rotate = [&](DPoint p) {
        const double dx = p.x - a.x, dy = p.y - a.y;
        return DPoint{static_cast<double>(Trunc16(a.x + c * dx - sn * dy)),
                      static_cast<double>(Trunc16(a.y + c * dy + sn * dx))};
    };
    start = rotate(start);
    end = rotate(end);
    TextBaselineToFrame(s, &start, &end, s.text.horizontal, angle, {static_cast<double>(a.x), static_cast<double>(a.y)});
    if (d->DrawLine({Trunc16(start.x), Trunc16(start.y)}, {Trunc16(end.x), Trunc16(end.y)}) != 0) {
        ReportElementError(s, kElementDrawingFailed);
        return;
    }
    d->SetCell("LinePattern", 0);
    const SHORT vertical = s.text.vertical == 1 || s.text.vertical == 2 ? 0 : s.text.vertical == 3 ? 1 : 2;
    const WORD position = s.runs.front().decoration[3];
    const SHORT pos = position & 1 ? 1 : position & 2 ? 2 : 0;
    LONG p = 0;
    for (const ElementTextRun& run : s.runs) {
        d->SetTextBegin(p);
        d->SetTextEnd(p);
        d->SetText(run.characters.c_str());
        d->SetTextEnd(p + static_cast<LONG>(run.characters.size()));
        d->SetParaAlign(para);
        d->SetVerticalAlign(vertical);
        d->SetTextBackground(s.transparency == 1, WorkingColour(s, s.auxiliaryColour));
        d->SetCharColour(WorkingColour(s, run.colour));
        const SHORT code = CharSetCode(s, run.charSetIndex);
        const SHORT charSet = run.charSetIndex != 0 && code >= 0 ? code : 1;
        ElementFontEntry font;
        if (run.fontIndex >= 1 && static_cast<size_t>(run.fontIndex) <= s.elementFonts.size())
            font = s.elementFonts[static_cast<size_t>(run.fontIndex) - 1];
        if (!s.drawingFonts.empty())
            d->SetCharFont(s.drawingFonts[static_cast<size_t>(MatchElementFont(font, s.drawingFonts, charSet))].id);
        d->SetCharStyle(static_cast<SHORT>((font.posture == 2 ? 2 : 0) + (font.weight > 5 ? 1 : 0) +
                                           (run.decoration[0] & 3 ? 4 : 0)));
        double h = std::trunc(run.height);
        if (s.boxWidth != 0 && s.boxHeight != 0) h = s.boxHeight < 1 ? std::abs(s.boxHeight) : std::min<double>(h, s.boxHeight);
        d->SetCharSize(static_cast<LONG>(std::min(std::trunc(1.5 * h), 1e9)));
        d->SetCharPos(pos);
        p += static_cast<LONG>(run.characters.size());
    }
}
