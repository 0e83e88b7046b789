/*
 * Plays metafile records one at a time: PlayRecord checks a record's length, then changes the
 * playback state or passes the parameters to a handler that maps points and appends to shapes.
 * Created objects live in slots_, and the selections are indices into it, looked up when a shape
 * needs its formats. Start must run before the first record, because the scales are zero until
 * then, and Finish after the last. MoveTo and LineTo just gather points in path_, which becomes a
 * shape at the next MoveTo, window record, change of pen or Finish; shapes drawn meanwhile come
 * before it.
 */
#include "addonhost/metafile/conversion_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "addonhost/pictures/picture_drawing.h"
#include "platform/gdi/dib.h"

namespace {

// Record function numbers of the Windows Metafile Format.
enum : WORD {
    kSaveDc = 0x001E, kRestoreDc = 0x0127, kSetMapMode = 0x0103, kSetWindowOrg = 0x020B,
    kOffsetWindowOrg = 0x020F, kSetWindowExt = 0x020C, kCreatePen = 0x02FA, kCreateBrush = 0x02FC,
    kDibCreatePatternBrush = 0x0142, kCreatePatternBrush = 0x01F9, kCreateFont = 0x02FB, kCreatePalette = 0x00F7,
    kCreateRegion = 0x06FF, kSelectObject = 0x012D, kSelectPalette = 0x0234, kDeleteObject = 0x01F0,
    kSetBkColor = 0x0201, kSetTextColor = 0x0209, kSetBkMode = 0x0102, kSetTextAlign = 0x012E, kMoveTo = 0x0214,
    kLineTo = 0x0213, kPolyline = 0x0325, kPolygon = 0x0324, kPolyPolygon = 0x0538, kRectangle = 0x041B,
    kRoundRect = 0x061C, kEllipse = 0x0418, kArc = 0x0817, kChord = 0x0830, kPie = 0x081A, kTextOut = 0x0521,
    kExtTextOut = 0x0A32, kStretchDib = 0x0F43, kDibStretchBlt = 0x0B41, kDibBitBlt = 0x0940, kSetDibToDev = 0x0D33,
};

// The kind of object a slot holds. kFree equals the default kind of Slot, so resetting a slot to
// Slot{} is what frees it.
constexpr DWORD kPen = 1, kBrush = 2, kFont = 3, kPatternBrush = 4, kPalette = 5, kRegion = 6, kFree = 0xFFFF;
constexpr BYTE kUnitDft = 48, kUnitDfp = 63;
constexpr double kFullTurn = 6.2831853071796, kHalfTurn = 3.1415926535898;
constexpr double kDegree = 0.01745329252222;
constexpr WORD kOpaqueOption = 2;
constexpr DWORD kTransparent = 1;

bool Finite(double v) { return std::isfinite(v); }

// Moves a point onto the ellipse along its ray from the centre.
ErrorCode ProjectOntoEllipse(double px, double py, double cx, double cy, double rx, double ry, double* x, double* y) {
    const double dx = px - cx, dy = py - cy;
    // q is 1 on the outline and grows with the square of the distance, so 1 / sqrt(q) is the
    // factor that reaches the outline. With radii 2 and 1 and an offset of (4, 0), q is 4, t is
    // 0.5 and the point lands at (2, 0).
    const double q = dx * dx / (rx * rx) + dy * dy / (ry * ry);
    const double t = std::sqrt(1 / q);
    // A point at the centre has no ray (q is 0), and a zero radius makes q infinite or NaN. The
    // outputs are written after this test, so they stay untouched on failure.
    if (!Finite(q) || q == 0 || !Finite(t)) return kErrDamagedMetafile;
    *x = cx + t * dx;
    *y = cy + t * dy;
    return 0;
}

}  // namespace

BYTE NearestColourIndex(const std::vector<std::array<BYTE, 4>>& table, BYTE red, BYTE green, BYTE blue) {
    // The result is a BYTE, so both loops stop at 256 entries even when the table is longer.
    for (size_t i = 0; i < table.size() && i < 256; ++i)
        if (table[i][0] == red && table[i][1] == green && table[i][2] == blue) return static_cast<BYTE>(i);
    if (table.size() < 2) return 0;
    // The squared distance orders entries as the distance itself would and is at most 3 * 255 *
    // 255 = 195075, well within an int.
    auto distance = [&](const std::array<BYTE, 4>& e) {
        const int dr = e[0] - red, dg = e[1] - green, db = e[2] - blue;
        return dr * dr + dg * dg + db * db;
    };
    size_t best = 0;
    for (size_t i = 1; i < table.size() && i < 256; ++i)
        if (distance(table[i]) < distance(table[best])) best = i;
    return static_cast<BYTE>(best);
}

// Compares the whole value without masking: 0 and 6 share pattern 1, and a style outside 0 to 6
// gives pattern 6.
BYTE PenStyleToLinePattern(INT style) {
    switch (style) {
    case 5: return 0;
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 6: return 1;
    default: return 6;
    }
}

// The hatch counts for style 2 alone. An unlisted style and an unlisted hatch both end at pattern
// 25, so there is no failure to report.
BYTE BrushStyleToFillPattern(INT style, INT hatch) {
    switch (style) {
    case 1: return 0;
    case 0: return 1;
    case 2:
        switch (hatch) {
        case 3: return 2;
        case 4: return 3;
        case 5: return 4;
        case 2: return 5;
        case 0: return 6;
        case 1: return 7;
        default: return 25;
        }
    case 3:
    case 5: return 8;
    default: return 25;
    }
}

// Works in metafile units and measures angles from the R side towards the T side, whichever way
// the rectangle's coordinates run. For the rectangle (0, 0, 100, 50) with start (100, 25) and end
// (50, 0), the angles are 0 and 90 degrees, the middle is 45, and its point is about (72.36,
// 2.64).
ErrorCode ComputeArcPoints(double L, double T, double R, double B, double startX, double startY, double endX,
                           double endY, ArcPoints* out) {
    // These signs undo a rectangle given right to left or top to bottom, so that the arc runs in
    // the same direction relative to L, T, R and B. They are taken before the radii lose their
    // sign below.
    const double sx = R >= L ? 1 : -1, sy = B >= T ? -1 : 1;
    double rx = (R - L) / 2, ry = (B - T) / 2;
    const double cx = L + rx, cy = T + ry;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    ArcPoints p{};
    if (ErrorCode e = ProjectOntoEllipse(startX, startY, cx, cy, rx, ry, &p.sx, &p.sy)) return e;
    if (ErrorCode e = ProjectOntoEllipse(endX, endY, cx, cy, rx, ry, &p.ex, &p.ey)) return e;
    double a1 = std::atan2((p.sy - cy) * sy, (p.sx - cx) * sx);
    if (a1 < 0) a1 += kFullTurn;
    double a2 = std::atan2((p.ey - cy) * sy, (p.ex - cx) * sx);
    if (a2 < 0) a2 += kFullTurn;
    // An arc that ends on the R side ends after a full turn, not before it began: from 90 degrees
    // to 360 the middle is 225.
    if (a2 == 0) a2 = kFullTurn;
    double m = (a1 + a2) / 2;
    // The arc crosses the zero angle here, so the plain average lies on the opposite side. From
    // 270 to 90 degrees the average is 180; half a turn more gives 360, which the next step brings
    // back to 0.
    if (a2 < a1) m += kHalfTurn;
    if (m < 0) m += kFullTurn;
    else if (m >= kFullTurn) m -= kFullTurn;
    // Any point on the ray serves, as the projection uses its direction alone; one unit from the
    // centre is enough.
    if (ErrorCode e = ProjectOntoEllipse(cx + sx * std::cos(m), cy + sy * std::sin(m), cx, cy, rx, ry, &p.mx, &p.my))
        return e;
    *out = p;
    return 0;
}

// The pin is the centre of the text box, in coordinates where y grows upwards. The offset from
// reference point to centre is found for unturned text, then turned by the angle. A box 4 wide and
// 2 high with align 0 and angle 0 at (10, 10) gets its pin at (12, 9).
void AlignTextPin(double x, double y, double width, double height, WORD align, double angle, double* pinX,
                  double* pinY) {
    double dx = width / 2;  // left, and the undefined 4
    if ((align & 6) == 2) dx = -width / 2;
    else if ((align & 6) == 6) dx = 0;
    double dy = -height / 2;  // top, and the undefined 16
    // With both bits of 24 set the reference lies inside the box, and the centre is put a quarter
    // of the height above it.
    if ((align & 24) == 8) dy = height / 2;
    else if ((align & 24) == 24) dy = height / 4;
    *pinX = x + dx * std::cos(angle) - dy * std::sin(angle);
    *pinY = y + dx * std::sin(angle) + dy * std::cos(angle);
}

// The parameters of one record, read only within it.
struct MetafileConverter::Params {
    // Borrowed from the caller's record, not copied. Kept as bytes and read with memcpy, so the
    // record may start at an odd address.
    const BYTE* words;
    size_t count;
    // n is a number of words, not an index: reading p[4] needs Has(5).
    bool Has(size_t n) const { return n <= count; }
    // An index past the end reads as 0, which hides a short record; callers that must report one
    // test Has first.
    SHORT operator[](size_t i) const {
        SHORT v = 0;
        if (i < count) std::memcpy(&v, words + 2 * i, 2);
        return v;
    }
    WORD Word(size_t i) const { return static_cast<WORD>((*this)[i]); }
    // The low word comes first. Going through Word keeps a low half of 0x8000 or more from
    // spreading its sign over the high half: 0x80FF then 0x0012 gives 0x001280FF.
    DWORD Dword(size_t i) const { return Word(i) | (DWORD(Word(i + 1)) << 16); }
    // No bounds check here: the caller must know from Has or BytesFrom how much may be read.
    const BYTE* At(size_t i) const { return words + 2 * i; }
    size_t BytesFrom(size_t i) const { return i < count ? 2 * (count - i) : 0; }
};

// mappingFixed becomes true when the picture supplies its own window; mapping mode records are
// then ignored.
ErrorCode MetafileConverter::Start() { return SetUpConversionMapping(picture_, &mapping, &mappingFixed); }

ErrorCode MetafileConverter::MapPoint(double x, double y, double* X, double* Y) const {
    return MapMetafilePoint(mapping, x, y, X, Y);
}

// Turns a metafile colour into an index of the document's table at once, with the palette selected
// at that moment. A palette selected later therefore does not alter pens, brushes or text colours
// already set.
BYTE MetafileConverter::MapColour(DWORD colour) const {
    BYTE r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    // A high byte of 1 marks the low word as a palette index; with other values the low three
    // bytes are taken as red, green and blue.
    if ((colour >> 24) == 1) {
        const WORD index = colour & 0xFFFF;
        // The kind is checked as well as the range, because the selected index may since have been
        // deleted or given to another object.
        const Slot* p = palette_ < slots_.size() && slots_[palette_].kind == kPalette ? &slots_[palette_] : nullptr;
        if (p) {
            // An index past the palette has no colour of its own: black.
            r = g = b = 0;
            if (index < p->palette.size()) r = p->palette[index][0], g = p->palette[index][1], b = p->palette[index][2];
        } else {
            // Without a selected palette the index refers to the system's, which the host
            // supplies.
            const COLORREF c = host_.SystemPaletteEntry ? host_.SystemPaletteEntry(host_.context, index) : 0;
            r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        }
    }
    return NearestColourIndex(host_.colours, r, g, b);
}

// The metafile refers to its objects by number, so the lowest free slot must be taken first. After
// objects 0, 1 and 2 are created and 1 is deleted, the next object becomes 1 and the one after it
// 3.
WORD MetafileConverter::AddSlot(Slot slot) {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].kind == kFree) {
            slots_[i] = std::move(slot);
            return static_cast<WORD>(i);
        }
    slots_.push_back(std::move(slot));
    return static_cast<WORD>(slots_.size() - 1);
}

// The pointer refers into slots_, so it must not be kept across AddSlot, which can move the slots.
// An index of kNoSlot falls to the range test while the table is shorter than that.
const MetafileConverter::Slot* MetafileConverter::Selected(WORD slot, DWORD kind1, DWORD kind2) const {
    if (slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    return s.kind == kind1 || s.kind == kind2 ? &s : nullptr;
}

void MetafileConverter::ApplyFormats(ConversionShape* shape) {
    if (const Slot* pen = Selected(pen_, kPen)) {
        shape->hasLine = true;
        shape->line = pen->line;
        // The slot keeps the unscaled weight and the scale is applied to the shape's copy, so
        // reusing a pen does not multiply the scale again: 0.02 at a scale of 2 stays 0.04 for
        // each shape.
        shape->line.weight = pen->line.weight * host_.lineScale;
    }
    if (brush_ < slots_.size() && (slots_[brush_].kind == kBrush || slots_[brush_].kind == kPatternBrush)) {
        // Not const, because a pattern brush is resolved in place.
        Slot& brush = slots_[brush_];
        // The match depends on the text and background colours, so it waits until the brush is
        // first used. Its pattern and foreground are then kept for later shapes, and the bitmap is
        // released.
        if (brush.kind == kPatternBrush && !brush.resolved) {
            // Turns a table index back into a COLORREF, red in the low byte; an index past the
            // table gives black.
            auto colour = [&](BYTE i) -> COLORREF {
                if (i >= host_.colours.size()) return 0;
                const auto& e = host_.colours[i];
                return e[0] | (e[1] << 8) | (e[2] << 16);
            };
            const BYTE pattern = host_.MatchPattern ? host_.MatchPattern(host_.context, brush.pattern.data(),
                                                                         brush.pattern.size(), colour(textColour_),
                                                                         colour(backColour_))
                                                    : 11;
            brush.fill = {textColour_, backColour_, pattern, 4, 2, 0};
            brush.pattern.clear();
            brush.resolved = true;
        }
        shape->hasFill = true;
        shape->fill = brush.fill;
        // The background follows the mode and colour in force when the shape is drawn, so the one
        // stored in the brush is replaced for each shape.
        shape->fill.background = backMode_ == kTransparent ? 1 : backColour_;
    }
}

// Pass formats as false when the shape has set its own line and fill, or is a bitmap; otherwise
// the selected pen and brush would overwrite them.
ErrorCode MetafileConverter::AddShape(ConversionShape shape, bool formats) {
    if (formats) ApplyFormats(&shape);
    shapes.push_back(std::move(shape));
    return 0;
}

// Adds the points as one section, mapped with the current mapping. The section joins the shape at
// the end, so a point that fails to map leaves the shape's sections as they were.
ErrorCode MetafileConverter::AddPoints(ConversionShape* shape, bool noFill, const std::vector<POINT>& points,
                                       bool noClose) {
    ConversionSection section{noFill, {}};
    WORD type = kRowMoveTo;
    POINT last{};
    for (size_t i = 0; i < points.size(); ++i) {
        const POINT& p = points[i];
        // A point equal to the one before would make a line of no length. The test for i keeps a
        // first point at (0, 0), which equals the initial value of last.
        if (i && p.x == last.x && p.y == last.y) continue;
        ConversionRow row{type, 0, 0};
        if (ErrorCode e = MapPoint(p.x, p.y, &row.x, &row.y)) return e;
        section.rows.push_back(row);
        type = kRowLineTo;
        last = p;
    }
    // Compares the unmapped integers, so the test is exact. A triangle (0, 0), (4, 0), (0, 3) gets
    // a fourth row back to (0, 0), while a list that already ends at its start gets none.
    if (!noClose && !points.empty() && (points.back().x != points.front().x || points.back().y != points.front().y)) {
        ConversionRow row{kRowLineTo, 0, 0};
        if (ErrorCode e = MapPoint(points.front().x, points.front().y, &row.x, &row.y)) return e;
        section.rows.push_back(row);
    }
    shape->sections.push_back(std::move(section));
    return 0;
}

// Draws with the pen and mapping in force now, so it must run before either is changed by a select
// or window record. Fewer than two points make no line and simply stay pending.
ErrorCode MetafileConverter::FlushPendingPath() {
    if (!pathPending_ || path_.size() < 2) return 0;
    ConversionShape shape;
    if (ErrorCode e = AddPoints(&shape, true, path_, true)) return e;
    const POINT last = path_.back();
    // The last point remains as the current position, so a following LineTo continues from it: A
    // to B, a change of pen, then a line to C gives the shapes A-B and B-C.
    path_.assign(1, last);
    return AddShape(std::move(shape), true);
}

ErrorCode MetafileConverter::Ellipse(WORD function, double L, double T, double R, double B, double startX,
                                     double startY) {
    // A box without width or height draws nothing and is no error; this also keeps the ratio below
    // from dividing by zero.
    if (R == L || B == T) return 0;
    const double cx = L + (R - L) / 2, cy = T + (B - T) / 2;
    const double ratio = std::fabs((R - L) / (B - T));
    ConversionShape shape;
    ConversionSection s{function == kArc, {}};
    ConversionRow start{kRowMoveTo, 0, 0}, half{kRowEllipticalArcTo, 0, 0}, whole{kRowEllipticalArcTo, 0, 0};
    // One arc row cannot describe a closed ellipse, whose start and end coincide, so two halves
    // are used: from the R side through T to the L side, then back through B.
    ErrorCode e = MapPoint(R, cy, &start.x, &start.y);
    if (!e) e = MapPoint(L, cy, &half.x, &half.y);
    if (!e) e = MapPoint(cx, T, &half.a, &half.b);
    if (!e) e = MapPoint(R, cy, &whole.x, &whole.y);
    if (!e) e = MapPoint(cx, B, &whole.a, &whole.b);
    if (e) return e;
    half.ratio = whole.ratio = ratio;
    s.rows = {start, half, whole};
    shape.sections.push_back(std::move(s));
    // A pie whose start and end agree is a whole ellipse with one radius, added as an unfilled
    // section of its own. The other functions do not use startX and startY.
    if (function == kPie) {
        ConversionSection radius{true, {}};
        ConversionRow from{kRowMoveTo, 0, 0}, to{kRowLineTo, 0, 0};
        if ((e = MapPoint(startX, startY, &from.x, &from.y)) != 0 || (e = MapPoint(cx, cy, &to.x, &to.y)) != 0)
            return e;
        radius.rows = {from, to};
        shape.sections.push_back(std::move(radius));
    }
    return AddShape(std::move(shape), true);
}

ErrorCode MetafileConverter::Arc(WORD function, const Params& p) {
    if (!p.Has(8)) return kErrDamagedMetafile;
    // The parameters are stored last argument first, so the end point leads and the rectangle's
    // left side comes last.
    const double endY = p[0], endX = p[1], startY = p[2], startX = p[3];
    const double B = p[4], R = p[5], T = p[6], L = p[7];
    // Equal start and end points mean the whole outline; the arc code would find no sweep between
    // them.
    if (startX == endX && startY == endY) return Ellipse(function, L, T, R, B, startX, startY);
    ArcPoints a;
    if (ErrorCode e = ComputeArcPoints(L, T, R, B, startX, startY, endX, endY, &a)) return e;
    ConversionShape shape;
    ConversionSection s{function == kArc, {}};
    ConversionRow start{kRowMoveTo, 0, 0}, arc{kRowEllipticalArcTo, 0, 0};
    // The arc row takes the end point as x, y and the middle point as a, b, which tells which of
    // the two ways round is meant.
    ErrorCode e = MapPoint(a.sx, a.sy, &start.x, &start.y);
    if (!e) e = MapPoint(a.ex, a.ey, &arc.x, &arc.y);
    if (!e) e = MapPoint(a.mx, a.my, &arc.a, &arc.b);
    if (e) return e;
    arc.ratio = std::fabs((R - L) / (B - T));
    if (!Finite(arc.ratio)) return kErrDamagedMetafile;
    s.rows = {start, arc};
    // A chord closes straight back to the start, a pie goes by way of the centre, and an arc stays
    // open and unfilled.
    if (function == kChord) {
        s.rows.push_back({kRowLineTo, start.x, start.y});
    } else if (function == kPie) {
        ConversionRow centre{kRowLineTo, 0, 0};
        if ((e = MapPoint(L + (R - L) / 2, T + (B - T) / 2, &centre.x, &centre.y)) != 0) return e;
        s.rows.push_back(centre);
        s.rows.push_back({kRowLineTo, start.x, start.y});
    }
    shape.sections.push_back(std::move(s));
    return AddShape(std::move(shape), true);
}

ErrorCode MetafileConverter::Poly(WORD function, const Params& p) {
    if (function == kPolyPolygon) {
        if (!p.Has(1)) return kErrDamagedMetafile;
        const size_t polygons = p.Word(0);
        if (!p.Has(1 + polygons)) return kErrDamagedMetafile;
        size_t total = 0;
        for (size_t i = 0; i < polygons; ++i) total += p.Word(1 + i);
        // The layout is the number of polygons, a point count for each, then the points of them
        // all. Two polygons of 3 and 4 points need 1 + 2 + 14 = 17 words. The total is checked
        // before points are allocated or read.
        if (!p.Has(1 + polygons + 2 * total)) return kErrDamagedMetafile;
        ConversionShape shape;
        size_t at = 1 + polygons;
        for (size_t i = 0; i < polygons; ++i) {
            std::vector<POINT> points(p.Word(1 + i));
            for (POINT& q : points) {
                // Point lists hold x before y, unlike the single points of MoveTo and LineTo.
                q = {p[at], p[at + 1]};
                at += 2;
            }
            if (ErrorCode e = AddPoints(&shape, false, points, false)) return e;
        }
        return AddShape(std::move(shape), true);
    }
    if (!p.Has(1)) return kErrDamagedMetafile;
    const size_t count = p.Word(0);
    if (!p.Has(1 + 2 * count)) return kErrDamagedMetafile;
    std::vector<POINT> points(count);
    for (size_t i = 0; i < count; ++i) points[i] = {p[1 + 2 * i], p[2 + 2 * i]};
    ConversionShape shape;
    // A polyline is neither filled nor closed, so one flag answers both questions.
    const bool open = function == kPolyline;
    if (ErrorCode e = AddPoints(&shape, open, points, open)) return e;
    return AddShape(std::move(shape), true);
}

// Fills the rectangle of an opaque text with the background colour, independent of the selected
// pen and brush, which is why the formats are set here. The list already returns to its first
// corner.
ErrorCode MetafileConverter::OpaqueRect(double l, double t, double r, double b) {
    ConversionShape shape;
    const std::vector<POINT> points = {{LONG(l), LONG(b)}, {LONG(r), LONG(b)}, {LONG(r), LONG(t)}, {LONG(l), LONG(t)},
                                       {LONG(l), LONG(b)}};
    if (ErrorCode e = AddPoints(&shape, false, points, true)) return e;
    shape.hasLine = shape.hasFill = true;
    shape.line = ConversionLineRecord{};
    shape.fill = {backColour_, 0, 1, 0, 0, 0};
    return AddShape(std::move(shape), false);
}

// Takes the size from the mapping at the time of drawing, where a pen fixes its weight at
// creation. The reference point is stored as it is, with the alignment flags beside it; the pin is
// not worked out here.
ErrorCode MetafileConverter::Text(const BYTE* chars, WORD count, double x, double y) {
    ConversionShape shape;
    shape.kind = ConversionShape::kText;
    shape.text.assign(reinterpret_cast<const char*>(chars), count);
    const Slot* font = Selected(font_, kFont);
    ConversionCharRecord c{};
    c.sizeUnit = kUnitDft;
    c.size = 1.0 / 6;
    double angle = 0;
    if (font) {
        c = font->chars;
        // The height may be negative, and so may the scale; the size is the magnitude. A height of
        // -200 at a scaleY of 0.001 and a lineScale of 1 gives 0.2.
        c.size = std::fabs(font->height * mapping.scaleY) * host_.lineScale;
        if (!Finite(c.size)) return kErrDamagedMetafile;
        double e = font->escapement;
        if (e != 0) {
            // The escapement is in tenths of a degree: 900 becomes 90 degrees, about 1.5708
            // radians.
            e /= 10;
            if (e > 360) e -= 360;
            if (e != 0) angle = e * kDegree;
        }
    }
    c.runLength = static_cast<WORD>(count + 1);
    c.colour = textColour_;
    shape.chars = c;
    shape.angle = angle;
    shape.align = textAlign_;
    if (ErrorCode e = MapPoint(x, y, &shape.refX, &shape.refY)) return e;
    // Any mode but transparent counts as opaque and gives the text a filled box in the background
    // colour.
    if (backMode_ != kTransparent) {
        shape.textBackground = true;
        shape.hasLine = shape.hasFill = true;
        shape.line = ConversionLineRecord{};
        shape.fill = {backColour_, 0, 1, 0, 0, 0};
    }
    return AddShape(std::move(shape), false);
}

ErrorCode MetafileConverter::Bitmap(WORD function, const Params& p) {
    // Where each record keeps its destination (height first) and, for the
    // stretch records, its source (height first).
    size_t dest = 0, source = 0;
    bool stretch = false;
    switch (function) {
    case kDibBitBlt: dest = 4; break;
    case kSetDibToDev: dest = 5; break;
    case kStretchDib: dest = 7, source = 3, stretch = true; break;
    case kDibStretchBlt: dest = 6, source = 2, stretch = true; break;
    default: return 0;
    }
    // Four destination words must be there; whatever follows them to the end of the record is the
    // packed bitmap.
    if (!p.Has(dest + 4)) return kErrDamagedMetafile;
    const size_t bytes = p.BytesFrom(dest + 4);
    if (bytes == 0) return 0;  // no bitmap to show
    DibView view;
    if (!DibFromPacked(p.At(dest + 4), bytes, 0, &view)) return kErrDamagedMetafile;
    const double destH = p[dest], destW = p[dest + 1], yDest = p[dest + 2], xDest = p[dest + 3];
    ConversionShape shape;
    shape.kind = ConversionShape::kPicture;
    // Copied, so the shape does not depend on the record's memory after the call.
    shape.dib.assign(p.At(dest + 4), p.At(dest + 4) + bytes);
    shape.width = std::fabs(destW * mapping.scaleX);
    shape.height = std::fabs(destH * mapping.scaleY);
    // Halves are cut to whole units towards zero: 5 gives 2 and -5 gives -2. A negative size thus
    // still puts the pin towards the middle of the area covered.
    const double halfW = std::trunc(destW / 2), halfH = std::trunc(destH / 2);
    if (ErrorCode e = MapPoint(xDest + halfW, yDest + halfH, &shape.pinX, &shape.pinY)) return e;
    if (!stretch) return AddShape(std::move(shape), false);
    const double srcH = p[source], srcW = p[source + 1];
    double ySrc = p[source + 2], xSrc = p[source + 3];
    // Mirroring is the product of three signs, so two negative ones cancel: a positive extent and
    // source with a destination width of -64 mirrors, and a negative source width as well restores
    // it.
    shape.mirrorX = mapping.extentX * srcW * destW < 0;
    shape.mirrorY = mapping.extentY * destH * srcH < 0;
    const double bmW = std::fabs(double(view.header.biWidth)), bmH = std::fabs(double(view.header.biHeight));
    // The source covers the whole bitmap, so no crop is needed. This comes before the zero test,
    // which guards the divisions below.
    if (xSrc == 0 && ySrc == 0 && bmW == std::fabs(srcW) && bmH == std::fabs(srcH))
        return AddShape(std::move(shape), false);
    if (srcW == 0 || srcH == 0) return kErrDamagedMetafile;
    // Recounts the source offset from the opposite edge. In a bitmap 100 high, a source of 40 rows
    // at 10 is at 100 - 40 - 10 = 50 from the other side.
    if ((function == kDibStretchBlt && !shape.mirrorY) || (function == kStretchDib && shape.mirrorY))
        ySrc = bmH - std::fabs(srcH) - ySrc;
    if (shape.mirrorX) xSrc = bmW - std::fabs(srcW) - xSrc;
    // Group units per bitmap pixel, used to place the full image behind the visible part. A source
    // 40 wide at 10 in a bitmap of 100, shown 2 wide, gives sx 0.05, an offset of -0.5 and an
    // image width of 2 + 2.5 + 0.5 = 5.
    const double sx = shape.width / std::fabs(srcW), sy = shape.height / std::fabs(srcH);
    shape.cropped = true;
    shape.imageOffsetX = -sx * xSrc;
    shape.imageOffsetY = -sy * ySrc;
    shape.imageWidth = shape.width + (bmW - (std::fabs(srcW) + xSrc)) * sx + std::fabs(shape.imageOffsetX);
    shape.imageHeight = shape.height + (bmH - (std::fabs(srcH) + ySrc)) * sy + std::fabs(shape.imageOffsetY);
    for (double v : {shape.imageOffsetX, shape.imageOffsetY, shape.imageWidth, shape.imageHeight})
        if (!Finite(v)) return kErrDamagedMetafile;
    return AddShape(std::move(shape), false);
}

// The slot is added after the switch, so a damaged record returns without taking a number.
ErrorCode MetafileConverter::CreateObject(WORD function, const Params& p) {
    Slot s;
    switch (function) {
    case kCreatePen:
        if (!p.Has(5)) return kErrDamagedMetafile;
        s.kind = kPen;
        s.line.weightUnit = kUnitDft;
        s.line.pattern = PenStyleToLinePattern(p.Word(0));
        s.line.colour = MapColour(p.Dword(3));
        // The weight is converted with the scale in force now; a later window record does not
        // change this pen.
        s.line.weight = p[1] * mapping.scaleX;
        s.line.roundingUnit = kUnitDfp;
        if (!Finite(s.line.weight)) return kErrDamagedMetafile;
        break;
    case kCreateBrush:
        if (!p.Has(4)) return kErrDamagedMetafile;
        s.kind = kBrush;
        // The colour lies between style and hatch, in words 1 and 2. The background stored here is
        // replaced in ApplyFormats.
        s.fill = {MapColour(p.Dword(1)), backColour_, BrushStyleToFillPattern(p.Word(0), p.Word(3)), 4, 2, 0};
        break;
    case kCreatePatternBrush:
        s.kind = kBrush;
        s.fill = {1, 1, 1, 4, 2, 0};
        break;
    case kDibCreatePatternBrush: {
        if (!p.Has(2)) return kErrDamagedMetafile;
        const size_t bytes = p.BytesFrom(2);
        DibView view;
        if (!DibFromPacked(p.At(2), bytes, 0, &view)) return kErrDamagedMetafile;
        s.kind = kPatternBrush;
        // Keeps the bitmap itself, since the colours it is matched with are not known until the
        // brush is used.
        s.pattern.assign(p.At(2), p.At(2) + bytes);
        break;
    }
    case kCreateFont: {
        if (!p.Has(9)) return kErrDamagedMetafile;
        LOGFONTA lf{};
        LogFont16To32(&lf, p.At(0), p.BytesFrom(0));
        s.kind = kFont;
        // Left in metafile units; Text scales it with the mapping it finds.
        s.height = p[0];
        s.escapement = p[2] == 3600 ? 0 : p[2];
        // Bits 1, 2 and 4 stand for a weight above 500, italic and underline: an italic font of
        // weight 700 gets 3.
        s.chars.style = static_cast<BYTE>((p[4] > 500 ? 1 : 0) + (lf.lfItalic ? 2 : 0) + (lf.lfUnderline ? 4 : 0));
        s.chars.sizeUnit = kUnitDft;
        s.chars.size = 1.0 / 6;
        s.chars.font = host_.FontId ? host_.FontId(host_.context, lf) : 0;
        break;
    }
    case kCreatePalette: {
        if (!p.Has(2)) return kErrDamagedMetafile;
        const size_t count = p.Word(1);
        // Entries take four bytes, or two words, after a two-word head: 16 entries need 34 words.
        if (!p.Has(2 + 2 * count)) return kErrDamagedMetafile;
        s.kind = kPalette;
        for (size_t i = 0; i < count; ++i) {
            const BYTE* e = p.At(2 + 2 * i);
            s.palette.push_back({e[0], e[1], e[2], e[3]});
        }
        break;
    }
    // A region has no effect on the shapes but must occupy a slot, or the numbers of later objects
    // would shift.
    case kCreateRegion: s.kind = kRegion; break;
    default: return 0;
    }
    AddSlot(std::move(s));
    return 0;
}

ErrorCode MetafileConverter::PlayRecord(const BYTE* record, size_t size) {
    if (!record || size < 6) return kErrDamagedMetafile;
    DWORD words = 0;
    WORD function = 0;
    std::memcpy(&words, record, 4);
    std::memcpy(&function, record + 4, 2);
    // The stored size counts words and includes the three of the header. A record of 5 words needs
    // 10 bytes and leaves 2 parameters; a size larger than the bytes given is damage.
    if (words < 3 || words > size / 2) return kErrDamagedMetafile;
    const Params p{record + 6, words - 3};
    switch (function) {
    // The saved state is the mapping; pen, brush, colours and modes are not part of it. A restore
    // with nothing saved changes nothing.
    case kSaveDc: saved_.push_back(mapping); return 0;
    case kRestoreDc:
        if (!saved_.empty()) {
            mapping = saved_.back();
            saved_.pop_back();
        }
        return 0;
    case kSetMapMode: {
        if (!p.Has(1)) return kErrDamagedMetafile;
        // Once the picture or a window record has fixed the window, a mode may no longer replace
        // its extents.
        if (mappingFixed) return 0;
        mapping.mode = p[0];
        // A mode with a known scale gets extents that cover the picture: 2 inches at 1000 units
        // per inch gives 2000. For other modes the extents stay as they were.
        if (const double upi = UnitsPerInch(mapping.mode)) {
            mapping.extentX = mapping.pictureWidth * upi;
            mapping.extentY = mapping.pictureHeight * upi;
        }
        return RecomputeMappingScale(&mapping);
    }
    case kSetWindowOrg:
    case kOffsetWindowOrg:
    case kSetWindowExt: {
        if (!p.Has(2)) return kErrDamagedMetafile;
        // The pending points are still unmapped, so they must be drawn before the window they
        // belong to changes.
        const ErrorCode flushed = FlushPendingPath();
        mappingFixed = true;
        if (function == kSetWindowExt) {
            mapping.extentX = p[1];
            mapping.extentY = p[0];
            return RecomputeMappingScale(&mapping);
        }
        if (function == kSetWindowOrg) {
            mapping.originX = p[1];
            mapping.originY = p[0];
        } else {
            mapping.originX += p[1];
            mapping.originY += p[0];
        }
        return flushed;
    }
    case kCreatePen:
    case kCreateBrush:
    case kCreatePatternBrush:
    case kDibCreatePatternBrush:
    case kCreateFont:
    case kCreatePalette:
    case kCreateRegion: return CreateObject(function, p);
    case kSelectObject:
    case kSelectPalette: {
        if (!p.Has(1)) return kErrDamagedMetafile;
        const WORD slot = p.Word(0);
        if (slot >= slots_.size()) return 0;
        switch (slots_[slot].kind) {
        case kPen:
            // The gathered lines belong to the old pen, so they are drawn first. Selecting the
            // same pen lets the path go on, and a brush needs no such step because the path is
            // unfilled.
            if (slot != pen_ && pathPending_)
                if (ErrorCode e = FlushPendingPath()) return e;
            pen_ = slot;
            return 0;
        case kBrush:
        case kPatternBrush: brush_ = slot; return 0;
        case kFont: font_ = slot; return 0;
        case kPalette: palette_ = slot; return 0;
        default: return 0;
        }
    }
    case kDeleteObject: {
        if (!p.Has(1)) return kErrDamagedMetafile;
        const WORD slot = p.Word(0);
        // The number becomes free, and AddSlot can give it to the next object created.
        if (slot < slots_.size()) slots_[slot] = Slot{};
        return 0;
    }
    case kSetBkColor:
        if (!p.Has(2)) return kErrDamagedMetafile;
        backColour_ = MapColour(p.Dword(0));
        return 0;
    case kSetTextColor:
        if (!p.Has(2)) return kErrDamagedMetafile;
        textColour_ = MapColour(p.Dword(0));
        return 0;
    case kSetBkMode:
        if (!p.Has(1)) return kErrDamagedMetafile;
        backMode_ = p.Word(0);
        return 0;
    case kSetTextAlign:
        if (!p.Has(1)) return kErrDamagedMetafile;
        textAlign_ = p.Word(0);
        return 0;
    case kMoveTo:
        if (!p.Has(2)) return kErrDamagedMetafile;
        // A path of a single point has drawn nothing, so the new position just replaces it.
        if (pathPending_ && path_.size() >= 2)
            if (ErrorCode e = FlushPendingPath()) return e;
        pathPending_ = true;
        path_.assign(1, POINT{p[1], p[0]});
        return 0;
    case kLineTo:
        if (!p.Has(2)) return kErrDamagedMetafile;
        // A LineTo without an earlier MoveTo starts from the origin (0, 0).
        if (!pathPending_) {
            pathPending_ = true;
            path_.assign(1, POINT{0, 0});
        }
        path_.push_back(POINT{p[1], p[0]});
        return 0;
    case kPolyline:
    case kPolygon:
    case kPolyPolygon: return Poly(function, p);
    case kRectangle:
    case kRoundRect: {
        // A rounded rectangle has its corner height and width ahead of the four sides.
        const size_t at = function == kRoundRect ? 2 : 0;
        if (!p.Has(at + 4)) return kErrDamagedMetafile;
        const LONG b = p[at], r = p[at + 1], t = p[at + 2], l = p[at + 3];
        ConversionShape shape;
        if (ErrorCode e = AddPoints(&shape, false, {{l, b}, {r, b}, {r, t}, {l, t}, {l, b}}, false)) return e;
        if (function == kRoundRect) {
            const double ch = p[0], cw = p[1];
            shape.hasRounding = true;
            // Half the smaller corner dimension, scaled along its own axis: a height of 20 and
            // width of 30 at a scaleY of 0.01 gives 0.1.
            shape.rounding = std::fabs(ch <= cw ? ch / 2 * mapping.scaleY : cw / 2 * mapping.scaleX);
        }
        return AddShape(std::move(shape), true);
    }
    case kEllipse:
        if (!p.Has(4)) return kErrDamagedMetafile;
        return Ellipse(function, p[3], p[2], p[1], p[0], 0, 0);
    case kArc:
    case kChord:
    case kPie: return Arc(function, p);
    case kTextOut: {
        if (!p.Has(1)) return kErrDamagedMetafile;
        const WORD count = p.Word(0);
        // The string is padded to whole words, so 5 characters take 3 words, and y and x follow
        // it.
        const size_t chars = (size_t(count) + 1) / 2;
        if (!p.Has(1 + chars + 2)) return kErrDamagedMetafile;
        return Text(p.At(1), count, p[1 + chars + 1], p[1 + chars]);
    }
    case kExtTextOut: {
        if (!p.Has(4)) return kErrDamagedMetafile;
        const double y = p[0], x = p[1];
        const WORD count = p.Word(2), options = p.Word(3);
        const size_t chars = (size_t(count) + 1) / 2;
        // The rectangle follows the options when the record holds it.
        const bool rect = options != 0 && p.Has(8 + chars);
        // The rectangle's four words, when present, push the string from word 4 to word 8.
        const size_t text = rect ? 8 : 4;
        if (!p.Has(text + chars)) return kErrDamagedMetafile;
        // Added before the text so that it precedes it in shapes. Its sides are stored left, top,
        // right, bottom, not in the reverse order of the rectangle records.
        if (rect && (options & kOpaqueOption))
            if (ErrorCode e = OpaqueRect(p[4], p[5], p[6], p[7])) return e;
        return Text(p.At(text), count, x, y);
    }
    case kStretchDib:
    case kDibStretchBlt:
    case kDibBitBlt:
    case kSetDibToDev: return Bitmap(function, p);
    default: return 0;  // ignored records and those the table does not hold
    }
}
