// A shape's text as TEXT entities: one per line, the lines broken to the
// text box, each placed in the box by the paragraph's alignment and turned
// with the shape and its text block.
#include <cmath>

#include "addons/cadcnv/engine/dxf_output.h"
#include "addons/cadcnv/export/export.h"

namespace {

// Lays out a shape's text in three stages: BreakTextLines splits it at line ends and then at
// blanks to fit the box, ExportShapeText works out the box and the baseline's direction, and a
// loop places one TEXT entity per line. The text block's own turn and shift are pushed on the
// transform stack shared through ExportContext, so the stack must be popped before returning.
// Unreadable cells take defaults, so a shape with incomplete cells still gets its text.
constexpr short kSectionCharacter = 3;

double Measure(const std::string& text, double h) { return StrokeTextAdvance(text) * h; }

double IU(IShapeProxy* shape, const char* cell, double otherwise) {
    double v = 0;
    return CellResultIU(shape, cell, &v) && std::isfinite(v) ? v : otherwise;
}

double CharCell(IShapeProxy* shape, short column, double otherwise) {
    ProxyRef<ICellProxy> cell;
    double v = 0;
    if (FAILED(shape->CellsSRC(kSectionCharacter, 0, column, cell.Out())) || !cell || FAILED(cell->ResultIU(&v)) ||
        !std::isfinite(v))
        return otherwise;
    return v;
}

// An unreadable alignment cell gives 1, which the placement below treats as centred.
int Rounded(IShapeProxy* shape, const char* cell) {
    double v = 0;
    return CellResultIU(shape, cell, &v) && std::isfinite(v) ? static_cast<int>(std::floor(v + 0.5)) : 1;
}

// Breaks one line (no line ends inside) and appends its pieces.
void BreakLine(std::string line, double w, double h, std::vector<std::string>* out) {
    // Each pass takes off one piece and its blank, so the line gets shorter until it fits or has
    // no blank left.
    for (;;) {
        const double measured = Measure(line, h);
        if (measured <= w) break;
        std::string considered = line;
        const double ratio = w / measured * 1.25;
        // Skips measuring prefixes that are far too long. With w = 20 and a measured 100 the ratio
        // is 0.25, so only the first 10 of 40 characters are searched.
        if (ratio < 0.95) considered = line.substr(0, static_cast<size_t>(std::ceil(line.size() * ratio)));
        size_t cut = std::string::npos;
        // Searching from the right finds the last blank whose prefix still fits, which gives the
        // fullest line.
        for (size_t i = considered.size(); i-- > 0;)
            if (considered[i] == ' ' && Measure(line.substr(0, i), h) <= w) {
                cut = i;
                break;
            }
        // When no such blank is found, the line is cut at its first blank even though that piece
        // may be wider than the box.
        if (cut == std::string::npos) cut = line.find(' ');
        if (cut == std::string::npos) break;  // no blanks: the line stays whole
        out->push_back(line.substr(0, cut));
        line = line.substr(cut + 1);
    }
    out->push_back(line);
}

}  // namespace

// Empty lines are kept, so text ending in a line end yields a last empty line, and "a\r\nb" yields
// a and b.
std::vector<std::string> BreakTextLines(const std::string& text, double w, double h) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (;;) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // With a width of practically zero nothing would fit and every blank would become a break,
        // so the line is kept whole.
        if (w * w > 0.00001) BreakLine(line, w, h, &lines);
        else lines.push_back(line);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

int ExportShapeText(ExportContext* c, IShapeProxy* shape) {
    OwnedBstr b;
    if (FAILED(shape->Text(b.Out()))) return kCadOk;
    const std::string text = b.Ansi();
    if (text.empty()) return kCadOk;
    ExportTransform& t = c->transform;
    const double h = CharCell(shape, 7, 0) * t.paper * 0.75;
    std::string style;
    if (c->options.text == 1) {
        OwnedBstr name;
        if (SUCCEEDED(shape->TextStyle(name.Out()))) {
            style = name.Ansi();
            for (char& ch : style)
                if (ch == ' ') ch = '_';
            if (!style.empty()) DXE_AddTableEntry(c->output, kDxfStyleTable, style.c_str());
        }
    }
    // Without a named style the characters are narrowed to 0.75. The line breaking below uses the
    // same factor, so measured and drawn widths agree.
    const double xScale = style.empty() ? 0.75 : 1.0;
    const int color = MapColorToAci(c, static_cast<int>(std::floor(CharCell(shape, 1, 0) + 0.5)));

    // The text block's own frame when it is turned or moved off its pin.
    const double angle = IU(shape, "TxtAngle", 0), tpx = IU(shape, "TxtPinX", 0), tpy = IU(shape, "TxtPinY", 0),
                 tlx = IU(shape, "TxtLocPinX", 0), tly = IU(shape, "TxtLocPinY", 0);
    const bool pushed = angle != 0 || tpx != tlx || tpy != tly;
    if (pushed) {
        const double cs = std::cos(angle), sn = std::sin(angle);
        // Turns about the local pin, then moves that pin onto TxtPin. At angle 0, with pin 3,1 and
        // local pin 1,0.5, the shift is 2,0.5.
        t.stack.push_back({cs, -sn, tpx - (cs * tlx - sn * tly), sn, cs, tpy - (sn * tlx + cs * tly)});
    }
    double w = IU(shape, "TxtWidth", 0), boxH = IU(shape, "TxtHeight", 0);
    if (w < 0.00001) w = IU(shape, "Width", 0);
    if (boxH < 0.00001) boxH = IU(shape, "Height", 0);
    const int horizontal = Rounded(shape, "HorzAlign"), vertical = Rounded(shape, "VerticalAlign");

    const std::vector<std::string> lines = BreakTextLines(text, w * t.scale, h * xScale);
    const int n = static_cast<int>(lines.size());
    // The baseline's direction on the drawing.
    double x0, y0, x1, y1;
    ExportPoint(t, 0, 0, &x0, &y0);
    ExportPoint(t, 1, 0, &x1, &y1);
    // Taken from two mapped points, so it includes every turn on the stack and not just TxtAngle.
    const double a = std::atan2(y1 - y0, x1 - x0), ca = std::cos(a), sa = std::sin(a);
    for (int i = 0; i < n; ++i) {
        DXEGRIP e = DXE_NewEntity(c->output, kDxfText);
        if (!e) {
            DXE_GetError(1);
            continue;
        }
        DXE_SetEntityString(e, 1, lines[static_cast<size_t>(i)].c_str());
        DXE_SetEntityReal(e, 40, h);
        DXE_SetEntityReal(e, 41, xScale);
        if (!style.empty()) DXE_SetEntityString(e, 7, style.c_str());
        if (color) DXE_SetEntityColor(e, color);
        double corners[4][3] = {};
        double L = 0, m = h;
        // The metrics need the text, height, width factor and style set above. The rotation is set
        // only later, so the difference in x is the line's length. If measuring fails, L stays 0
        // and m stays h.
        if (DXED_GetTextMetrics(c->display, e, corners)) {
            L = corners[1][0] - corners[0][0];
            m = corners[0][1];
        }
        double ax, ay, d;
        int hj, vj;
        if (horizontal == 0 || horizontal == 3) ax = 0, hj = 0;
        else if (horizontal == 2) ax = w, hj = 2;
        else ax = w / 2, hj = 1, L /= 2;
        // d is how far the baseline lies above the alignment point: m below it for top, a quarter
        // of m above it for bottom.
        if (vertical == 0) ay = boxH, vj = 3, d = -m;
        else if (vertical == 2) ay = 0, vj = 1, d = m / 4;
        else ay = boxH / 2, vj = 2, d = -0.375 * m;
        double px, py;
        ExportPoint(t, ax, ay, &px, &py);
        double across = 0;
        const double step = 5.0 / 3.0 * h;
        if (n > 1) {
            // across runs down the page. For three lines with h = 3 the step is 5: top gives 0, 5,
            // 10, bottom gives -10, -5, 0 and middle gives -5, 0, 5.
            if (vj == 3) across = i * step;
            else if (vj == 1) across = (i + 1 - n) * step;
            else across = i * step - (n - 1) * 5.0 / 6.0 * h;
        }
        px += across * sa, py -= across * ca;
        double sx = px - d * sa, sy = py + d * ca;
        // Goes back along the baseline by the whole length for right alignment and by half, halved
        // above, for centred.
        if (hj != 0) sx -= L * ca, sy -= L * sa;
        const double start[3] = {sx, sy, t.z}, align[3] = {px, py, t.z};
        DXE_SetEntityPoint(e, 0, start);
        DXE_SetEntityPoint(e, 1, align);
        if (a != 0) DXE_SetEntityReal(e, 50, a);
        if (hj) DXE_SetEntityInt(e, 72, hj);
        DXE_SetEntityInt(e, 73, vj);
        SetExportLayer(c, e);
        WriteAndRelease(c, e);
    }
    // Restores the caller's transform; nothing between the push and here returns early.
    if (pushed) t.stack.pop_back();
    return kCadOk;
}
