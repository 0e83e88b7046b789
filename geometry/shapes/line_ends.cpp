/*
 * Places arrowheads on the ends of a path, for drawing and for measuring. A kind picks a record
 * with an outline in arrow units; ArrowUnits finds the length of a unit, TrimPathForArrow shortens
 * the path and gives the attach point and angle, and PlaceArrowhead puts the placement into a
 * transform of the context while RunOutline rebuilds the outline and hands each figure to
 * flattening or to bounds. Trimming changes the path itself, also when only measuring. Two memo
 * tables, keyed by their inputs, are shared by all calls.
 */
#include "geometry/shapes/line_ends.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <variant>

#include "formula/functions/program_errors.h"
#include "formula/values/float_state.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/base/geom_context.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/segments/line_segment.h"
#include "geometry/base/param_list.h"
#include "geometry/segments/segment_pair.h"
#include "geometry/base/transform.h"
#include "platform/kernel/crt.h"

namespace {

constexpr SHORT kLine = 30400;  // trace lines of this file: kLine + n
constexpr double kPi = 3.14159265358979323846;
// One tolerance for several uses here: lengths, parameters, the scale ratio and the cross product
// of two directions.
constexpr double kTiny = 1e-9;
// When neither component of a derivative is above this, it counts as giving no direction.
constexpr double kFlatDerivative = 0.0001;

// An element with op 0 starts a figure at its point and adds no segment. Its value picks the sink
// in RunOutline: below zero goes to stroke, zero to fill.
constexpr ArrowheadElement Stroked(double x, double y) { return {0, x, y, -1}; }
constexpr ArrowheadElement Filled(double x, double y) { return {0, x, y, 0}; }
constexpr ArrowheadElement Line(double x, double y) { return {1, x, y, 0}; }
constexpr ArrowheadElement Arc(double x, double y, double bow) { return {2, x, y, bow}; }

// Outlines in arrow units; the tip is the point placed on the path's end.
constexpr ArrowheadElement kOutline1[] = {Stroked(0, 0), Line(1, 1), Line(0, 2)};
// Filled outlines spell out their closing edge, here the last line back to (0, 2), because
// RunOutline adds none.
constexpr ArrowheadElement kOutline2[] = {Filled(0, 2), Line(1, 1), Line(0, 0), Line(0, 2)};
constexpr ArrowheadElement kOutline3[] = {Stroked(0, 0), Line(2, 1), Line(0, 2)};
constexpr ArrowheadElement kOutline4[] = {Filled(0, 2), Line(2, 1), Line(0, 0), Line(0, 2)};
constexpr ArrowheadElement kOutline5[] = {Filled(2, 1), Line(0, 0), Arc(0, 2, 0.2361), Line(2, 1)};
constexpr ArrowheadElement kOutline6[] = {Filled(0.2361, 2), Line(2.2361, 1), Line(0.2361, 0), Arc(0.2361, 2, -0.2361)};
constexpr ArrowheadElement kOutline7[] = {Stroked(0, 0), Arc(2, 1, -0.263932), Arc(0, 2, -0.263932)};
constexpr ArrowheadElement kOutline8[] = {Filled(2, 1), Arc(0, 0, 0.263932), Arc(0, 2, 0.2361), Arc(2, 1, 0.263932)};
constexpr ArrowheadElement kOutline9[] = {Stroked(0, 0), Line(1, 1)};
// A ring is two arcs, out to (1, 0.5) and back. An arc is given by its chord, so one arc from a
// point to itself would have nothing to bend from.
constexpr ArrowheadElement kOutline10[] = {Filled(0, 0.5), Arc(1, 0.5, 0.5), Arc(0, 0.5, 0.5)};
constexpr ArrowheadElement kOutline11[] = {Filled(0, 0), Line(1, 0), Line(1, 1), Line(0, 1), Line(0, 0)};
constexpr ArrowheadElement kOutline12[] = {Stroked(0, 0), Line(3, 1), Line(0, 2)};
constexpr ArrowheadElement kOutline13[] = {Filled(0, 2), Line(3, 1), Line(0, 0), Line(0, 2)};
constexpr ArrowheadElement kOutline14[] = {Stroked(0, 0), Line(3, 1), Line(0, 2), Line(0, 0)};
constexpr ArrowheadElement kOutline15[] = {Stroked(0, 0), Line(1, 1), Line(0, 2), Line(0, 0)};
constexpr ArrowheadElement kOutline16[] = {Stroked(0, 0), Line(2, 1), Line(0, 2), Line(0, 0)};
constexpr ArrowheadElement kOutline17[] = {Stroked(0, 0), Line(2, 1), Line(0, 2), Arc(0, 0, -0.2361)};
constexpr ArrowheadElement kOutline18[] = {Stroked(0.2361, 0), Line(2.2361, 1), Line(0.2361, 2), Arc(0.2361, 0, 0.2361)};
constexpr ArrowheadElement kOutline19[] = {Stroked(0, 0), Arc(2, 1, -0.263932), Arc(0, 2, -0.263932), Arc(0, 0, -0.2361)};
constexpr ArrowheadElement kOutline20[] = {Stroked(0, 0.5), Arc(1, 0.5, 0.5), Arc(0, 0.5, 0.5)};
constexpr ArrowheadElement kOutline21[] = {Stroked(0, 0), Line(1, 0), Line(1, 1), Line(0, 1), Line(0, 0)};
constexpr ArrowheadElement kOutline22[] = {Stroked(0, 0.75), Line(1.5, 0), Line(3, 0.75), Line(1.5, 1.5), Line(0, 0.75)};
constexpr ArrowheadElement kOutline23[] = {Stroked(0, 1), Line(1, 0)};
constexpr ArrowheadElement kOutline24[] = {Stroked(0, 1), Line(0, 0)};
// A second start lifts the pen: these are two separate bars, finished as two figures.
constexpr ArrowheadElement kOutline25[] = {Stroked(0, 1), Line(0, 0), Stroked(0.5, 1), Line(0.5, 0)};
constexpr ArrowheadElement kOutline26[] = {Stroked(0, 1), Line(0, 0), Stroked(0.5, 1), Line(0.5, 0), Stroked(1, 1), Line(1, 0)};
constexpr ArrowheadElement kOutline27[] = {Stroked(0, 0.5), Line(1, 0.5), Stroked(0, 0.5), Line(1, 1), Stroked(0, 0.5), Line(1, 0)};
constexpr ArrowheadElement kOutline28[] = {Stroked(0, 1), Line(0, 0), Stroked(0.5, 0.5), Line(1.5, 0.5), Stroked(0.5, 0.5), Line(1.5, 1), Stroked(0.5, 0.5), Line(1.5, 0)};
constexpr ArrowheadElement kOutline29[] = {Stroked(1, 0.5), Arc(0, 0.5, 0.5), Arc(1, 0.5, 0.5), Stroked(1, 0.5), Line(2, 0.5), Stroked(1, 0.5), Line(2, 1), Stroked(1, 0.5), Line(2, 0)};
constexpr ArrowheadElement kOutline30[] = {Stroked(1, 0.5), Arc(0, 0.5, 0.5), Arc(1, 0.5, 0.5), Line(2, 0.5), Stroked(1.5, 1), Line(1.5, 0)};
constexpr ArrowheadElement kOutline31[] = {Stroked(0, 1), Line(0, 0), Stroked(1.5, 0.5), Arc(0.5, 0.5, 0.5), Arc(1.5, 0.5, 0.5)};
constexpr ArrowheadElement kOutline32[] = {Stroked(0, 1), Line(0, 0), Stroked(0.5, 1), Line(0.5, 0), Stroked(2, 0.5), Arc(1, 0.5, 0.5), Arc(2, 0.5, 0.5)};
constexpr ArrowheadElement kOutline33[] = {Stroked(0, 1), Line(0, 0), Stroked(0.5, 1), Line(0.5, 0), Stroked(1, 1), Line(1, 0), Stroked(2.5, 0.5), Arc(1.5, 0.5, 0.5), Arc(2.5, 0.5, 0.5)};
constexpr ArrowheadElement kOutline34[] = {Stroked(0, 0.75), Line(1.5, 0), Line(3, 0.75), Line(1.5, 1.5), Line(0, 0.75), Stroked(4, 0.75), Arc(3, 0.75, 0.5), Arc(4, 0.75, 0.5)};
// One outline may feed both sinks, here a stroked bar and a filled disc.
constexpr ArrowheadElement kOutline35[] = {Stroked(0, 1), Line(0, 0), Filled(1.5, 0.5), Arc(0.5, 0.5, 0.5), Arc(1.5, 0.5, 0.5)};
constexpr ArrowheadElement kOutline36[] = {Stroked(0, 1), Line(0, 0), Stroked(0.5, 1), Line(0.5, 0), Filled(2, 0.5), Arc(1, 0.5, 0.5), Arc(2, 0.5, 0.5)};
constexpr ArrowheadElement kOutline37[] = {Stroked(0, 1), Line(0, 0), Stroked(0.5, 1), Line(0.5, 0), Stroked(1, 1), Line(1, 0), Filled(2.5, 0.5), Arc(1.5, 0.5, 0.5), Arc(2.5, 0.5, 0.5)};
constexpr ArrowheadElement kOutline38[] = {Stroked(0, 0.75), Line(1.5, 0), Line(3, 0.75), Line(1.5, 1.5), Line(0, 0.75), Filled(4, 0.75), Arc(3, 0.75, 0.5), Arc(4, 0.75, 0.5)};
constexpr ArrowheadElement kOutline39[] = {Filled(2, 1), Line(0, 2), Line(0, 0), Line(2, 1), Filled(4, 1), Line(2, 2), Line(2, 0), Line(4, 1)};
constexpr ArrowheadElement kOutline40[] = {Stroked(2, 1), Line(0, 2), Line(0, 0), Line(2, 1), Stroked(4, 1), Line(2, 2), Line(2, 0), Line(4, 1)};
constexpr ArrowheadElement kOutline41[] = {Stroked(0, 0.5), Arc(1, 0.5, 0.5), Arc(0, 0.5, 0.5)};
constexpr ArrowheadElement kOutline42[] = {Filled(0, 0.5), Arc(1, 0.5, 0.5), Arc(0, 0.5, 0.5)};
constexpr ArrowheadElement kOutline43[] = {Stroked(0, 2), Line(2, 1), Line(0, 0), Stroked(2, 2), Line(4, 1), Line(2, 0)};
constexpr ArrowheadElement kOutline44[] = {Stroked(1, 2), Line(3, 1), Line(1, 0), Stroked(0, 0.25), Line(0, 1.75)};
constexpr ArrowheadElement kOutline45[] = {Stroked(3, 2), Line(5, 1), Line(3, 0), Stroked(1, 2), Line(3, 1), Line(1, 0), Stroked(0, 0.25), Line(0, 1.75)};

// Kinds 1 to 45: flags (no-flip, fixed angle), length and width factors,
// extent, tip, element count, trim, half-angle, outline.
constexpr ArrowheadRecord kArrowheads[kArrowheadKinds - 1] = {
    {0, 0, 1, 1, 1, 2, 1, 1, std::size(kOutline1), 0, 45, kOutline1},
    {0, 0, 1, 1, 1, 2, 1, 1, std::size(kOutline2), 0.8, 45, kOutline2},
    {0, 0, 1, 1, 2, 2, 2, 1, std::size(kOutline3), 0, 26.56, kOutline3},
    {0, 0, 1, 1, 2, 2, 2, 1, std::size(kOutline4), 1.75, 26.56, kOutline4},
    {0, 0, 1, 1, 2, 2, 2, 1, std::size(kOutline5), 1.5139, 26.56, kOutline5},
    {0, 0, 1, 1, 2.2361, 2, 2.2361, 1, std::size(kOutline6), 1.9861, 26.56, kOutline6},
    {0, 0, 1, 1, 2, 2, 2, 1, std::size(kOutline7), 0, 0, kOutline7},
    {0, 0, 1, 1, 2, 2, 2, 1, std::size(kOutline8), 1.55, 26.56, kOutline8},
    {1, 0, 2, 2, 1, 1, 0.5, 0.5, std::size(kOutline9), 0, 0, kOutline9},
    {0, 0, 1.5, 1.5, 1, 1, 0.5, 0.5, std::size(kOutline10), 0, 0, kOutline10},
    {0, 1, 1.5, 1.5, 1, 1, 0.5, 0.5, std::size(kOutline11), 0, 0, kOutline11},
    {0, 0, 1, 1, 3, 2, 3, 1, std::size(kOutline12), 0, 26.56, kOutline12},
    {0, 0, 1, 1, 3, 2, 3, 1, std::size(kOutline13), 2.75, 26.56, kOutline13},
    {0, 0, 1, 1, 3, 2, 3, 1, std::size(kOutline14), 3, 26.56, kOutline14},
    {0, 0, 1, 1, 1, 2, 1, 1, std::size(kOutline15), 1, 45, kOutline15},
    {0, 0, 1, 1, 2, 2, 2, 1, std::size(kOutline16), 2, 26.56, kOutline16},
    {0, 0, 1, 1, 2, 2, 2, 1, std::size(kOutline17), 1.7639, 26.56, kOutline17},
    {0, 0, 1, 1, 2.2361, 2, 2.2361, 1, std::size(kOutline18), 2.2361, 26.56, kOutline18},
    {0, 0, 1, 1, 2, 2, 2, 1, std::size(kOutline19), 1.8, 26.56, kOutline19},
    {0, 0, 1.5, 1.5, 1, 1, 0.5, 0.5, std::size(kOutline20), 0.5, 0, kOutline20},
    {0, 1, 1.5, 1.5, 1, 1, 0.5, 0.5, std::size(kOutline21), 0.5, 0, kOutline21},
    {0, 0, 1.5, 1.5, 3, 1.5, 3, 0.75, std::size(kOutline22), 2.9, 0, kOutline22},
    {0, 0, 2, 2, 1.5, 1, 1.5, 0.5, std::size(kOutline23), 0, 0, kOutline23},
    {0, 0, 1.5, 1.5, 1, 1, 1, 0.5, std::size(kOutline24), 0, 0, kOutline24},
    {0, 0, 1.5, 1.5, 1.5, 1, 1.5, 0.5, std::size(kOutline25), 0, 0, kOutline25},
    {0, 0, 1.5, 1.5, 2, 1, 2, 0.5, std::size(kOutline26), 0, 0, kOutline26},
    {0, 0, 1.5, 1.5, 1, 1, 1, 0.5, std::size(kOutline27), 1, 0, kOutline27},
    {0, 0, 1.5, 1.5, 1.5, 1, 1.5, 0.5, std::size(kOutline28), 1, 0, kOutline28},
    {0, 0, 1.5, 1.5, 2, 1, 2, 0.5, std::size(kOutline29), 2, 0, kOutline29},
    {0, 0, 1.5, 1.5, 2, 1, 2, 0.5, std::size(kOutline30), 2, 0, kOutline30},
    {0, 0, 1.5, 1.5, 1.5, 1, 1.5, 0.5, std::size(kOutline31), 1, 0, kOutline31},
    {0, 0, 1.5, 1.5, 2, 1, 2, 0.5, std::size(kOutline32), 1, 0, kOutline32},
    {0, 0, 1.5, 1.5, 2.5, 1, 2.5, 0.5, std::size(kOutline33), 1, 0, kOutline33},
    {0, 0, 1.5, 1.5, 4, 1.5, 4, 0.75, std::size(kOutline34), 3.9, 0, kOutline34},
    {0, 0, 1.5, 1.5, 1.5, 1, 1.5, 0.5, std::size(kOutline35), 0, 0, kOutline35},
    {0, 0, 1.5, 1.5, 2, 1, 2, 0.5, std::size(kOutline36), 0, 0, kOutline36},
    {0, 0, 1.5, 1.5, 2.5, 1, 2.5, 0.5, std::size(kOutline37), 0, 0, kOutline37},
    {0, 0, 1.5, 1.5, 4, 1.5, 4, 0.75, std::size(kOutline38), 3.9, 0, kOutline38},
    {0, 0, 1, 1, 4, 2, 4, 1, std::size(kOutline39), 3.75, 26.56, kOutline39},
    {0, 0, 1, 1, 4, 2, 4, 1, std::size(kOutline40), 4, 26.56, kOutline40},
    {0, 0, 1.5, 1.5, 1, 1, 1, 0.5, std::size(kOutline41), 1, 0, kOutline41},
    {0, 0, 1.5, 1.5, 1, 1, 1, 0.5, std::size(kOutline42), 0.5, 0, kOutline42},
    {0, 0, 1, 1, 4, 2, 4, 1, std::size(kOutline43), 0, 26.56, kOutline43},
    {0, 0, 1, 1, 3, 2, 3, 1, std::size(kOutline44), 0, 26.56, kOutline44},
    {0, 0, 1, 1, 5, 2, 5, 1, std::size(kOutline45), 0, 26.56, kOutline45},
};

CGeomPoint Image(const CTransform& m, double x, double y) {
    CGeomPoint out;
    m.Map(CGeomPoint(x, y), &out);
    return out;
}

// outer after inner, rebuilt from the images of the origin and the two unit
// vectors.
void Compose(const CTransform& outer, const CTransform& inner, CTransform* out) {
    // An affine map is fixed by where it sends three points: the origin's image is the offset, and
    // the unit vectors' images less that offset are the matrix columns. Both inputs are read
    // before out is written, so out may be one of them.
    CGeomPoint o, ex, ey;
    outer.Map(Image(inner, 0, 0), &o);
    outer.Map(Image(inner, 1, 0), &ex);
    outer.Map(Image(inner, 0, 1), &ey);
    out->Set(ex.x - o.x, ey.x - o.x, ex.y - o.y, ey.y - o.y, o);
}

// The most segments one figure of an outline has.
constexpr DWORD MostFigureSegments() {
    DWORD most = 0;
    for (const ArrowheadRecord& r : kArrowheads)
        for (DWORD i = 0, run = 0; i < r.elementCount; ++i) {
            // A start resets the run, since it takes no slot in the figure.
            run = r.elements[i].op == 0 ? 0 : run + 1;
            most = run > most ? run : most;
        }
    return most;
}
// Worked out at compile time from the tables, so a longer outline enlarges the slots by itself.
// The longest figure has 4 segments, as in kind 11: four lines after one start.
constexpr INT kFigureSegments = static_cast<INT>(MostFigureSegments());

// The figure being built of an outline and where it goes. Its segments live
// in the figure itself: an arrowhead is placed on every drawing and every
// measure of a line end, and needs no path object or heap block for that.
struct OutlineFigure {
    // The variants own the segments, and items points to them as the base class. A copied figure
    // would have items pointing into the old one's slots, so figures are passed by reference.
    std::variant<std::monostate, CLineSegment, CCircularArc> slots[kFigureSegments];
    CSegment* items[kFigureSegments] = {};
    INT count = 0;
    // Set by a start element; only an open figure is finished, and a segment with no start before
    // it is an error.
    bool open = false;
    // Borrowed from the caller; null when there is no sink for this figure, as in measuring.
    CPointSink* sink = nullptr;
    CGeomPoint current{0, 0};

    // Valid for i below count only, since Drop leaves the old pointers in items.
    CSegment* At(INT i) const { return items[i]; }
    void Drop() {
        for (INT i = 0; i < count; ++i) slots[i].emplace<std::monostate>();
        count = 0;
        open = false;
    }
};

// Runs over the outline; each finished figure goes to finish(figure).
template <typename Finish>
ErrorCode RunOutline(DWORD n, const ArrowheadElement* elements, CPointSink* stroke, CPointSink* fill,
                     Finish finish) {
    OutlineFigure figure;
    // Finishes the open figure, if there is one, and empties it for the next. The error waits in e
    // until after Drop, so the segments are cleared in either case.
    auto close = [&]() -> ErrorCode {
        ErrorCode e = figure.open ? finish(figure) : 0;
        figure.Drop();
        return e;
    };
    // Runs one turn past the last element, because no element marks the end of a figure and the
    // last one must still be closed. Kind 25 has four elements: its figures are finished at the
    // third turn, by the second start, and at the fifth, by the end.
    for (DWORD i = 0; i <= n; ++i) {
        const bool atEnd = i == n;
        const ArrowheadElement* el = atEnd ? nullptr : &elements[i];
        if (atEnd || el->op == 0) {
            if (ErrorCode e = close()) return e;
            if (atEnd) break;
            figure.sink = el->value < 0 ? stroke : fill;
            // Lines and arcs store only their far point, so current carries the point they begin
            // at.
            figure.current = CGeomPoint(el->x, el->y);
            figure.open = true;
            continue;
        }
        if (el->op != 1 && el->op != 2) {
            figure.Drop();
            return ReportError(kErrArrowOutline, nullptr, kLine + 2);
        }
        if (figure.count >= kFigureSegments) {  // not in the tables: MostFigureSegments counts them
            figure.Drop();
            return ReportError(kErrArrowOutline, nullptr, kLine + 4);
        }
        ErrorCode status = 0;
        const CGeomPoint to(el->x, el->y);
        auto& slot = figure.slots[figure.count];
        CSegment* segment = el->op == 1 ? static_cast<CSegment*>(&slot.emplace<CLineSegment>(figure.current, to, &status))
                                        : &slot.emplace<CCircularArc>(figure.current, el->value, to, &status);
        // Counted before status is looked at, so that Drop also clears a segment whose constructor
        // reported an error.
        figure.items[figure.count++] = segment;
        if (status || !figure.open) {
            figure.Drop();
            return ReportError(status ? status : kErrArrowOutline, nullptr, kLine + 4);
        }
        figure.current = to;
    }
    return 0;
}

double GuardedAtan2(double y, double x) {
    const double a = std::atan2(y, x);
    ResetFloatState();
    return a;
}

// Cuts of straight end segments found before. A cut that the segment's own
// line decides (no neighbour moved) is a function of the line, the end and
// the distance alone, so one found before is found again without the search:
// a measure and then a drawing cut the same line end. Exact by its key (what
// it holds follows from the key alone), it never goes stale.
struct EndCutKey {
    // Compared by bits, so 0.0 and -0.0 make different keys; that costs no more than a new search.
    double values[7];  // origin, direction, t0, t1 of the line; the distance
    INT atBegin;
};
// A hit needs just these two results: u, the parameter the segment was cut at, and the angle found
// with that cut.
struct EndCut {
    bool used;
    EndCutKey key;
    double u;
    double angle;
};
constexpr size_t kEndCutSlots = 64;
// A key has one possible slot, and a new cut overwrites whatever key was there. That loses time,
// not correctness.
EndCut g_endCuts[kEndCutSlots] = {};

// The fields are compared one by one, since a memcmp of the whole struct would take in any padding
// after atBegin.
bool SameEndCutKey(const EndCutKey& a, const EndCutKey& b) {
    return a.atBegin == b.atBegin && std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

size_t EndCutSlot(const EndCutKey& key) {
    uint64_t h = 1469598103934665603ull ^ static_cast<uint64_t>(key.atBegin);
    for (const double v : key.values) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
        // Multiplying carries bits only upward, while the slot comes from the lowest six bits.
        // Round numbers such as 1.0 and 2.0 differ only in their high bits, so without this shift
        // back down they would share a slot.
        h ^= h >> 29;
    }
    return static_cast<size_t>(h % kEndCutSlots);
}

// The joint between the end segment and its neighbour moved along their
// common line so that the end segment is (its length + the neighbour's + d)
// / 2 long; false when they do not qualify.
bool MoveJointAlongLine(CSegment* endSegment, CSegment* neighbour, INT atBegin, double d) {
    if (endSegment->GetKind() != kSegmentLine || neighbour->GetKind() != kSegmentLine) return false;
    const CLineSegment* a = static_cast<const CLineSegment*>(endSegment);
    const CLineSegment* b = static_cast<const CLineSegment*>(neighbour);
    const double cross = a->direction.x * b->direction.y - a->direction.y * b->direction.x;
    // Along one line in one direction: the parameters are distances.
    if (std::fabs(cross) > kTiny || a->direction.Dot(b->direction) <= 0) return false;
    const double la = endSegment->t1 - endSegment->t0, lb = neighbour->t1 - neighbour->t0;
    // Written as a negation so that a NaN length is refused too.
    if (!(la + lb > d)) return false;
    // With la = 1, lb = 5 and d = 2 the shift is 3: the end segment becomes 4 long and the
    // neighbour 2. Because la + lb is more than d, the end segment comes out longer than d and the
    // neighbour keeps some length.
    const double shift = (la + lb + d) / 2 - la;  // what the end segment gains
    if (atBegin) {
        // The joint is one segment's end and the other's start, so both parameters must move by
        // the same shift or a gap opens between them.
        if (endSegment->SetEnd(endSegment->t1 + shift) || neighbour->SetStart(neighbour->t0 + shift)) return false;
    } else {
        if (endSegment->SetStart(endSegment->t0 - shift) || neighbour->SetEnd(neighbour->t1 - shift)) return false;
    }
    return true;
}

}  // namespace

const double kArrowSizeTable[kArrowSizeCount] = {0.04, 0.05, 0.07, 0.09, 0.11, 0.25, 0.5};

// Kind 0 has no record and gives null, like a kind past the table; kind 1 is the first record. The
// result points to a constant and is not to be freed.
const ArrowheadRecord* GetArrowheadRecord(BYTE kind) {
    if (kind == 0 || kind >= kArrowheadKinds) return nullptr;
    return &kArrowheads[kind - 1];
}

// Size index 2 (0.07), weight 0.01 and factor 1 give w = 0.09 and q = ceil(0.02 / 0.09) = 1, so
// the unit is 0.045, or 0.0225 with a scale ratio of 2. A weight of 0 gives q = 0 and a unit of 0.
// On an error the unit is left at 0.
ErrorCode ArrowLength(IGeomContext* context, BYTE sizeIndex, double weight, double factor, double* unit) {
    *unit = 0;
    // The size comes from a cell byte: an index past the table is refused
    // rather than read beyond it.
    if (sizeIndex >= kArrowSizeCount) return ReportError(kErrGeomArgument, nullptr, kLine + 10);
    const double w = (kArrowSizeTable[sizeIndex] + 2 * weight) * factor;
    // w is a divisor below, so zero is refused first.
    if (w == 0) return ReportError(kErrGeomScale, nullptr, kLine + 11);
    double q = 0;
    // The faults of the division and rounding are collected here and turned into a program error
    // before q is used.
    const UINT faults = FpGuard([&] {
        q = std::ceil(2 * weight / w);
        ResetFloatState();
    });
    if (ErrorCode code = ProgramErrorOfFaults(faults, q)) return RaiseProgramError(code);
    // A ratio of about zero counts as no scaling instead of being divided by.
    const double r = context->GetScaleRatio();
    *unit = std::fabs(r) > kTiny ? w * q / (2 * r) : w * q / 2;
    return 0;
}

namespace {

// The last units found for each kind. Exact by its key (the result follows
// from the key alone), it never goes stale; failures are not kept.
struct ArrowUnitsMemo {
    bool used;
    BYTE sizeIndex;
    double weight, ratio;
    double lengthUnit, widthUnit;
};
// Indexed by the kind itself, so entry 0 stays unused: ArrowUnits refuses kind 0 before it reaches
// the table.
ArrowUnitsMemo g_arrowUnits[kArrowheadKinds] = {};

// Unlike ==, this lets a NaN match itself and keeps 0.0 and -0.0 apart.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Gives the length of one arrow unit along and across the arrow, from the memo when size index,
// weight and scale ratio are those of the kind's last success. Both are 0 for a kind without a
// record.
ErrorCode ArrowUnits(IGeomContext* context, BYTE kind, BYTE sizeIndex, double weight, double* lengthUnit,
                     double* widthUnit) {
    *lengthUnit = *widthUnit = 0;
    const ArrowheadRecord* record = GetArrowheadRecord(kind);
    if (!record) return ReportError(kErrGeomArgument, nullptr, kLine + 12);
    const double ratio = context->GetScaleRatio();
    ArrowUnitsMemo& memo = g_arrowUnits[kind];
    // A hit can skip the range check of sizeIndex, since only results that passed it are stored.
    if (memo.used && memo.sizeIndex == sizeIndex && SameBits(memo.weight, weight) && SameBits(memo.ratio, ratio)) {
        // What the guarded computation does to a domain error left behind.
        if (errno == EDOM) FpGuard([] { ResetFloatState(); });
        *lengthUnit = memo.lengthUnit;
        *widthUnit = memo.widthUnit;
        return 0;
    }
    if (ErrorCode e = ArrowLength(context, sizeIndex, weight, record->lengthFactor, lengthUnit)) return e;
    if (ErrorCode e = ArrowLength(context, sizeIndex, weight, record->widthFactor, widthUnit)) return e;
    memo = ArrowUnitsMemo{true, sizeIndex, weight, ratio, *lengthUnit, *widthUnit};
    return 0;
}

// Shortens the first segment (end 0) or the last one so that the path stops at distance d from its
// old end. attach gets the old end point, where the tip will go. The angle follows the path's own
// run at both ends: the tangent when nothing is cut, the chord across the cut otherwise. Finding
// no cut is not an error; the path then stays whole.
ErrorCode TrimPathForArrow(double d, const ArrowheadRecord&, INT end, CPath* path, CGeomPoint* attach,
                           double* angle) {
    *angle = 0;
    const INT count = path->segments.count;
    if (count < 1) return ReportError(kErrGeomArgument, nullptr, kLine + 20);
    const INT atBegin = end == 0;
    CSegment* segment = path->Segment(atBegin ? 0 : count - 1);
    const double t = atBegin ? segment->t0 : segment->t1;

    CGeomPoint e(0, 0), dir(0, 0);
    double kappa = 0;
    if (ErrorCode err = segment->PointAt(t, &e)) return err;
    *attach = e;
    if (segment->Evaluate(t, nullptr, nullptr, &dir.x, &dir.y, &kappa) != 0) {
        kappa = 0;
        if (std::fabs(dir.x) <= kFlatDerivative && std::fabs(dir.y) <= kFlatDerivative) {
            // No first derivative at the end: the curve leaves along its
            // second derivative.
            CGeomPoint out[3];
            // Just after the beginning the first derivative grows along the second one; just
            // before the end it is the second one times a negative step. Hence the sign change,
            // which keeps dir along the path's run.
            if (segment->EvalDerivatives(t, 2, out) == 0) dir = atBegin ? out[2] : out[2] * -1.0;
        }
    }
    // Still no direction: the angle stays 0 and nothing is cut, but attach is already set.
    if (std::fabs(dir.x) <= kFlatDerivative && std::fabs(dir.y) <= kFlatDerivative) return 0;
    *angle = GuardedAtan2(dir.y, dir.x);
    // Outlines with trim 0 stop here, with the attach point and the tangent's angle. The negated
    // test stops a NaN as well.
    if (!(d > kTiny)) return 0;

    // A straight end segment cut before at this distance, as it was then.
    const bool straight = segment->GetKind() == kSegmentLine;
    EndCutKey key{};
    // Stays null for a curved segment, which keeps curves out of the table at the end.
    EndCut* memo = nullptr;
    if (straight) {
        const CLineSegment* line = static_cast<const CLineSegment*>(segment);
        key = EndCutKey{{line->origin.x, line->origin.y, line->direction.x, line->direction.y, line->t0, line->t1, d},
                        atBegin};
        memo = &g_endCuts[EndCutSlot(key)];
        // Different keys can share a slot, so the whole key is compared before u is used.
        if (memo->used && SameEndCutKey(memo->key, key)) {
            ResetFloatState();  // as the search's own guards leave it
            if (ErrorCode err = atBegin ? segment->SetStart(memo->u) : segment->SetEnd(memo->u)) return err;
            *angle = memo->angle;
            return 0;
        }
    }

    ErrorCode status = 0;
    // The points at distance d from the end form this circle, so the cut is where it crosses the
    // segment.
    CCircularArc circle(e, d, &status);
    if (status) return 0;  // too small a circle to cut with
    const double speed = dir.Length();
    // speed is the length covered per unit of parameter, so d / speed is the step to try: 0.5 for
    // d = 1 and speed 2. The clamp keeps the guess on the segment.
    const double guess = atBegin ? std::fmin(segment->t0 + d / speed, segment->t1)
                                 : std::fmax(segment->t1 - d / speed, segment->t0);
    // On an arc of curvature kappa, a chord of length d leaves the tangent by asin(d * kappa / 2):
    // 30 degrees for d = 1 and radius 1. The clamp below keeps asin in its domain when d is more
    // than the arc's diameter.
    double phi = d * kappa / 2;
    phi = std::asin(std::fmax(-1.0, std::fmin(1.0, phi)));
    ResetFloatState();
    const double circleGuess = atBegin ? *angle + phi : kPi + *angle + phi;

    // The pair MakeSegmentPair makes for a circle first and no swap (a plain
    // one), on the stack.
    const CSegmentPair pair(&circle, segment, 0);
    double s = 0, u = 0;
    INT parallel = 0;
    // Guesses and results follow the order of the pair: the circle's parameter first, then the
    // segment's.
    bool found = pair.IntersectNear(circleGuess, guess, &s, &u, &parallel) == 0;
    // Noted before the joint can move, because a cut found after that depends on the neighbour
    // too, which the key does not hold.
    const bool firstTry = found;
    if (!found && count > 1) {
        CSegment* neighbour = path->Segment(atBegin ? 1 : count - 2);
        // Moving the joint along a straight run leaves the drawn line as it was, but gives the end
        // segment enough length to reach the circle.
        if (MoveJointAlongLine(segment, neighbour, atBegin, d))
            found = pair.IntersectNear(circleGuess, guess, &s, &u, &parallel) == 0;
    }
    // A crossing on the segment's extension is none.
    if (found && !(u >= segment->t0 - kTiny && u <= segment->t1 + kTiny)) found = false;
    if (!found) {
        // The search near the guess can fail or land off the segment. Here each reported crossing
        // is looked at, and of those on the segment the one nearest the path's end in parameter is
        // kept.
        CParamList onCircle, onSegment;
        if (IntersectSegments(&circle, segment, &onCircle, &onSegment) == 0) {
            const double target = atBegin ? segment->t0 : segment->t1;
            for (INT i = 0; i < onSegment.count; ++i)
                if (onSegment[i] >= segment->t0 - kTiny && onSegment[i] <= segment->t1 + kTiny &&
                    (!found || std::fabs(onSegment[i] - target) < std::fabs(u - target))) {
                    u = onSegment[i];
                    found = true;
                }
        }
    }
    if (!found) return 0;  // nothing crosses: the path stays whole

    // The tests above let u lie up to kTiny outside the segment; this brings it back before it
    // becomes an end.
    u = std::fmax(segment->t0, std::fmin(segment->t1, u));
    if (ErrorCode err = atBegin ? segment->SetStart(u) : segment->SetEnd(u)) return err;
    CGeomPoint q;
    if (ErrorCode err = segment->PointAt(u, &q)) return err;
    // Both differences point the way the path runs: from the end to the cut at the beginning, from
    // the cut to the end otherwise. On a curve the arrow thus lies along the chord, not the
    // tangent.
    const CGeomPoint v = atBegin ? q - e : e - q;
    *angle = GuardedAtan2(v.y, v.x);
    // Only a cut its own line decided (no neighbour moved) is kept.
    if (memo && firstTry) *memo = EndCut{true, key, u, *angle};
    return 0;
}

// Either sink may be null; the figures meant for it are then skipped, as is a start with no
// segment after it.
ErrorCode DrawArrowOutline(IGeomContext* context, DWORD n, const ArrowheadElement* elements, CPointSink* stroke,
                           CPointSink* fill) {
    return RunOutline(n, elements, stroke, fill, [&](const OutlineFigure& figure) -> ErrorCode {
        if (!figure.sink || figure.count == 0) return 0;
        return FlattenSegmentFigure(figure.count, [&](INT i) { return figure.At(i); }, context, figure.sink);
    });
}

// Each figure is added to the caller's four limits, so they must hold starting values before the
// call. Stroked and filled figures count alike, and no sink is needed.
ErrorCode ArrowOutlineExtents(IGeomContext* context, DWORD n, const ArrowheadElement* elements, double* xmin,
                              double* xmax, double* ymin, double* ymax) {
    return RunOutline(n, elements, nullptr, nullptr, [&](const OutlineFigure& figure) -> ErrorCode {
        return AddSegmentBounds(figure.count, [&](INT i) { return figure.At(i); }, context, xmin, xmax, ymin, ymax)
                   ? 0
                   : ReportError(kErrGeomArgument, nullptr, kLine + 30);
    });
}

namespace {

// Places the kind's outline at the path's end and runs body with the chosen
// transform of the context replaced by the placement composed with it.
template <typename Body>
HRESULT PlaceArrowhead(CPath* path, IGeomContext* context, INT end, BYTE kind, BYTE sizeIndex, double weight,
                       bool device, Body body) {
    const ArrowheadRecord* record = GetArrowheadRecord(kind);
    // Nothing to place counts as success: kind 0, a kind without a record, or a path with no
    // segments.
    if (!record || path->segments.count == 0) return S_OK;
    double l1 = 0, l2 = 0;
    if (ArrowUnits(context, kind, sizeIndex, weight, &l1, &l2)) return E_UNEXPECTED;
    CGeomPoint v;
    context->GetCurrentTransform()->MapVector(CGeomPoint(1, 0), &v);
    const double s = v.Length();
    // s divides the trim below, so a transform that shrinks x to nothing ends here, with no
    // arrowhead and no error.
    if (s <= kTiny) return S_OK;
    CGeomPoint attach(0, 0);
    double a = 0;
    // trim is in arrow units; l1 makes it a length and s takes the transform's scale out again.
    // Kind 2, with trim 0.8, l1 = 0.045 and s = 1, is cut at 0.036 from the end.
    if (TrimPathForArrow(record->trim * l1 / s, *record, end, path, &attach, &a)) return E_UNEXPECTED;
    // Kinds 11 and 21 take their angle from the transform alone, whichever way the path runs. With
    // v = (1, 0) it is -90 degrees, which leaves a square about its centre looking the same.
    if (record->fixedAngle) a = -std::atan2(v.x, v.y);
    const double c = std::cos(a), sn = std::sin(a);
    // The two factors are equal in each record, so l1 equals l2 and this is a turn by a with one
    // scale.
    double m[4] = {c * l1, -sn * l1, sn * l2, c * l1};
    // At the beginning the angle points into the path. Negating the matrix is a half turn, so the
    // tip points outward; kind 9 is marked to stay unturned.
    if (end == 0 && !record->noFlip)
        for (double& x : m) x = -x;
    // p -> attach + M (p - tip).
    CTransform placement;
    // With kind 1 (tip (1, 1)), angle 0, units of 0.045 and attach (2, 3), the offset is (1.955,
    // 2.955), and the tip maps to (2, 3) exactly as wanted.
    placement.Set(m[0], m[1], m[2], m[3],
                  CGeomPoint(attach.x - (m[0] * record->tipX + m[1] * record->tipY),
                             attach.y - (m[2] * record->tipX + m[3] * record->tipY)));
    CTransform* target = device ? context->GetDeviceTransform() : context->GetCurrentTransform();
    // target is the context's own transform, so a copy is kept and put back whether body fails or
    // not. A return added in between would leave the context changed.
    const CTransform saved = *target;
    Compose(saved, placement, target);
    const ErrorCode e = body(*record);
    *target = saved;
    return e ? E_UNEXPECTED : S_OK;
}

}  // namespace

// Draws the arrowhead of one end through the device transform and shortens this path, so a path
// drawn afterwards is already cut. With a trim above 0, a second call for the same end cuts again.
STDMETHODIMP CPath::AddArrowhead(IGeomContext* context, INT end, BYTE kind, BYTE sizeIndex, double lineWeight,
                                 CPointSink* stroke, CPointSink* fill) {
    return PlaceArrowhead(this, context, end, kind, sizeIndex, lineWeight, true, [&](const ArrowheadRecord& r) {
        return DrawArrowOutline(context, r.elementCount, r.elements, stroke, fill);
    });
}

// Measures through the current transform instead, and cuts this path just as drawing does.
STDMETHODIMP CPath::AddArrowheadExtents(IGeomContext* context, const ShapeDrawRecord* record, INT end, double* xmin,
                                        double* xmax, double* ymin, double* ymax) {
    // A missing pointer is no error: the limits and the path stay as they are.
    if (!xmin || !xmax || !ymin || !ymax || !record) return S_OK;
    const BYTE kind = end == 0 ? record->line.BeginArrow : record->line.EndArrow;
    double e[4] = {*xmin, *xmax, *ymin, *ymax};
    const HRESULT hr = PlaceArrowhead(this, context, end, kind, record->line.arrowSize, record->line.LineWeight.value,
                                      false, [&](const ArrowheadRecord& r) {
                                          return ArrowOutlineExtents(context, r.elementCount, r.elements, &e[0],
                                                                     &e[1], &e[2], &e[3]);
                                      });
    *xmin = e[0];
    *xmax = e[1];
    *ymin = e[2];
    *ymax = e[3];
    // The limits have been written back by now even if hr is a failure, with whatever was added
    // before it.
    return hr;
}
