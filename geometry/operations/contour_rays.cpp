// Contour classification by rays: a ray from a random interior point of a
// contour, counted against other contours, tells inside from outside and
// finds boundaries that run along each other.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/base/heap.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/segment_pair.h"
#include "geometry/operations/contour_box_tree.h"
#include "geometry/operations/shape_contour.h"

namespace {
constexpr SHORT kLine = 32700;  // trace lines of this file: kLine + n
constexpr int kRayTries = 50;
constexpr double kOnRay = 1e-9;
constexpr INT kGridRays = 8;  // the fewest rays a list's grid is built for
}  // namespace

ErrorCode MakeRandomRay(const CContourPiece& piece, CLineSegment** ray) {
    *ray = nullptr;
    double t;
    CGeomPoint p, d;
    ErrorCode e = piece.segment->RandomInteriorPoint(&t, &p, &d);
    if (e) return ReportError(e, nullptr, kLine + 1);
    d.TurnRandomly();
    CLineSegment* line = new CLineSegment(p, d, 0, DBL_MAX, &e);
    if (!line) return ReportError(kErrOutOfMemory, nullptr, kLine + 2);
    if (e) {
        delete line;
        return ReportError(e, nullptr, kLine + 3);
    }
    *ray = line;
    return 0;
}

bool RayMayMeet(const CLineSegment& ray, const CGeomRect& box) {
    return RayMayMeetBox(ray, PieceBox{box.xmin, box.xmax, box.ymin, box.ymax});
}

ErrorCode RayMeetsSegment(const CLineSegment& ray, const CSegment& s, CParamList* rayParams, CParamList* params) {
    ErrorCode e = IntersectSegments(&ray, &s, rayParams, params);
    if (e) return e;
    for (INT k = 0; k < params->count; ++k) {
        const double u = (*params)[k];
        if (std::fabs(u - s.t0) <= kOnRay || std::fabs(u - s.t1) <= kOnRay) return kErrNoMessage;
    }
    return 0;
}

namespace {

// The segment as a line without a period, else null.
const CLineSegment* PlainLine(const CSegment& s) {
    if (s.GetKind() != kSegmentLine || s.GetPeriod() != 0) return nullptr;
    return static_cast<const CLineSegment*>(&s);
}

// A line the ray crosses clearly inside both: the pair's search would find
// that one crossing, far (1e-6 of the scale) from the line's ends and the
// ray's start, without drawing a random number (not parallel), so it counts
// one crossing and meets no joint. For a ray without a period.
bool RayClearlyCrossesPlainLine(const CLineSegment& ray, const CLineSegment& line) {
    if (!(std::fabs(Cross(ray.direction, line.direction)) > 1e-6)) return false;
    double t, u, scale;
    LineCrossing(ray, line, &t, &u, &scale);
    if (!(scale <= 1e3)) return false;
    const double m = 1e-6 * scale;
    return t > ray.t0 + m && t < ray.t1 - m && u > line.t0 + m && u < line.t1 - m;
}

bool RayClearlyCrossesLine(const CLineSegment& ray, const CSegment& s) {
    const CLineSegment* line = PlainLine(s);
    return line && ray.GetPeriod() == 0 && RayClearlyCrossesPlainLine(ray, *line);
}

// CountPieceCrossings past the box test and the short cut: the full search
// of the ray against the piece's segment.
ErrorCode CountSearchedCrossings(const CSegment& s, const CLineSegment& ray, INT mode, INT* crossings, INT* side,
                                 CParamList& rayParams, CParamList& pieceParams) {
    EmptyParams(&rayParams);
    EmptyParams(&pieceParams);
    ErrorCode e = RayMeetsSegment(ray, s, &rayParams, &pieceParams);
    if (e) return ReportError(e, nullptr, kLine + 4);
    for (INT k = 0; k < rayParams.count && k < pieceParams.count; ++k) {
        if (std::fabs(rayParams[k]) > kOnRay) {
            ++*crossings;
            continue;
        }
        if (mode == 1) {
            ++*side;
            continue;
        }
        int sd;
        if ((e = s.SideOfDirection(pieceParams[k], ray.direction, &sd)) != 0)
            return ReportError(e, nullptr, kLine + 6);
        *side = sd;
        break;
    }
    return 0;
}

// CountRayCrossings for one piece of the contour; the two lists are the
// caller's room for the meetings, emptied here.
ErrorCode CountPieceCrossings(const CContourPiece& piece, const CLineSegment& ray, INT mode, INT* crossings,
                              INT* side, CParamList& rayParams, CParamList& pieceParams) {
    if (!RayMayMeet(ray, piece.bounds)) return 0;
    const CSegment& s = *piece.segment;
    if (ray.t0 == 0 && RayClearlyCrossesLine(ray, s)) {
        ++*crossings;
        return 0;
    }
    return CountSearchedCrossings(s, ray, mode, crossings, side, rayParams, pieceParams);
}

// The pieces of a contour list in a grid of cells, so that a ray is tested
// only against the pieces of the cells it passes. Every piece whose box the
// ray may meet (RayMayMeet) is among the candidates, which come in list
// order (contour, then piece): the counts, and the first error, are those of
// a test of every piece.
class RayGrid {
public:
    explicit RayGrid(const CContourList& list) : list_(list) { Build(); }
    ~RayGrid() {
        MemDelete(contourFirst_);
        MemDelete(contourOf_);
        MemDelete(cellStart_);
        MemDelete(cellPieces_);
        MemDelete(always_);
        MemDelete(picked_);
        MemDelete(picks_);
        MemDelete(boxes_);
        MemDelete(lines_);
    }
    RayGrid(const RayGrid&) = delete;
    RayGrid& operator=(const RayGrid&) = delete;

    bool Ready() const { return ready_; }
    INT Contour(INT id) const { return contourOf_[id]; }
    // The piece's box and its segment as a plain line (PlainLine), as at the building.
    const PieceBox& Box(INT id) const { return boxes_[id]; }
    const CLineSegment* Line(INT id) const { return lines_[id]; }
    INT PieceOf(INT id, INT contour) const { return id - contourFirst_[contour]; }

    // The candidates of the ray, ascending; *count of them in the result.
    const INT* Candidates(const CLineSegment& ray, INT* count) {
        *count = 0;
        lowWord_ = words_;
        highWord_ = 0;
        for (INT k = 0; k < alwaysCount_; ++k) Pick(always_[k]);
        const double ox = ray.origin.x, oy = ray.origin.y, dx = ray.direction.x, dy = ray.direction.y;
        // The part of the ray inside the grid.
        double s0 = 0, s1 = DBL_MAX;
        if (!Clip(ox, dx, x0_, x1_, &s0, &s1) || !Clip(oy, dy, y0_, y1_, &s0, &s1)) return Sorted(count);
        const double yA = oy + dy * s0, yB = s1 == DBL_MAX ? (dy > 0 ? y1_ : dy < 0 ? y0_ : oy) : oy + dy * s1;
        const INT r0 = Row(std::min(yA, yB) - eps_), r1 = Row(std::max(yA, yB) + eps_);
        for (INT r = r0; r <= r1; ++r) {
            // The ray's stretch within the row's band, widened against rounding.
            double a = s0, b = s1;
            if (dy != 0) {
                const double ya = y0_ + r * ch_ - eps_, yb = y0_ + (r + 1) * ch_ + eps_;
                double u = (ya - oy) / dy, v = (yb - oy) / dy;
                if (u > v) std::swap(u, v);
                a = std::max(a, u);
                b = std::min(b, v);
                if (a > b) continue;
            }
            const double xa = ox + dx * a, xb = b == DBL_MAX ? (dx > 0 ? x1_ : dx < 0 ? x0_ : ox) : ox + dx * b;
            const INT c0 = Column(std::min(xa, xb) - eps_), c1 = Column(std::max(xa, xb) + eps_);
            for (INT c = c0; c <= c1; ++c) {
                const INT cell = r * columns_ + c;
                for (INT k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) Pick(cellPieces_[k]);
            }
        }
        return Sorted(count);
    }

private:
    static bool Normal(const CGeomRect& b) {
        return std::isfinite(b.xmin) && std::isfinite(b.xmax) && std::isfinite(b.ymin) && std::isfinite(b.ymax) &&
               b.xmin <= b.xmax && b.ymin <= b.ymax;
    }

    // Narrows [*s0, *s1] to the ray's stretch within [lo, hi] on one axis.
    static bool Clip(double o, double d, double lo, double hi, double* s0, double* s1) {
        if (d == 0) return o >= lo && o <= hi;
        double a = (lo - o) / d, b = (hi - o) / d;
        if (a > b) std::swap(a, b);
        *s0 = std::max(*s0, a);
        *s1 = std::min(*s1, b);
        return *s0 <= *s1;
    }

    INT Column(double x) const { return Index((x - x0_) / cw_, columns_); }
    INT Row(double y) const { return Index((y - y0_) / ch_, rows_); }
    static INT Index(double f, INT n) {
        if (!(f > 0)) return 0;
        if (f >= n) return n - 1;
        return static_cast<INT>(f);
    }

    // The ray's candidates are bits of a set over the ids, read out in order.
    void Pick(INT id) {
        const INT w = id >> 6;
        picked_[w] |= std::uint64_t{1} << (id & 63);
        lowWord_ = std::min(lowWord_, w);
        highWord_ = std::max(highWord_, w + 1);
    }
    const INT* Sorted(INT* count) {
        for (INT w = lowWord_; w < highWord_; ++w) {
            for (std::uint64_t bits = picked_[w]; bits; bits &= bits - 1)
                picks_[(*count)++] = (w << 6) + __builtin_ctzll(bits);
            picked_[w] = 0;
        }
        return picks_;
    }

    template <typename T>
    static T* Array(size_t n) {
        return static_cast<T*>(MemNew(sizeof(T) * (n > 0 ? n : 1)));
    }

    void Build() {
        const INT contours = list_.count;
        contourFirst_ = Array<INT>(static_cast<size_t>(contours));
        if (!contourFirst_) return;
        INT n = 0;
        double x0 = DBL_MAX, x1 = -DBL_MAX, y0 = DBL_MAX, y1 = -DBL_MAX, scale = 1;
        for (INT k = 0; k < contours; ++k) {
            const CContour& c = *list_.Contour(k);
            contourFirst_[k] = n;
            for (INT i = 0; i < c.pieces.count; ++i) {
                const CGeomRect& b = c.Piece(i)->bounds;
                if (Normal(b)) {
                    x0 = std::min(x0, b.xmin), x1 = std::max(x1, b.xmax);
                    y0 = std::min(y0, b.ymin), y1 = std::max(y1, b.ymax);
                    scale = std::max({scale, std::fabs(b.xmin), std::fabs(b.xmax), std::fabs(b.ymin), std::fabs(b.ymax)});
                }
            }
            if (c.pieces.count > 0x3FFFFFFF - n) return;
            n += c.pieces.count;
        }
        words_ = (n + 63) / 64;
        picked_ = Array<std::uint64_t>(static_cast<size_t>(words_));
        picks_ = Array<INT>(static_cast<size_t>(n));
        always_ = Array<INT>(static_cast<size_t>(n));
        contourOf_ = Array<INT>(static_cast<size_t>(n));
        boxes_ = Array<PieceBox>(static_cast<size_t>(n));
        lines_ = Array<const CLineSegment*>(static_cast<size_t>(n));
        if (!picked_ || !picks_ || !always_ || !contourOf_ || !boxes_ || !lines_) return;
        for (INT k = 0; k < words_; ++k) picked_[k] = 0;
        for (INT k = 0, id = 0; k < contours; ++k)
            for (INT i = 0; i < list_.Contour(k)->pieces.count; ++i, ++id) {
                const CContourPiece& piece = *list_.Contour(k)->Piece(i);
                contourOf_[id] = k;
                boxes_[id] = PieceBox{piece.bounds.xmin, piece.bounds.xmax, piece.bounds.ymin, piece.bounds.ymax};
                lines_[id] = PlainLine(*piece.segment);
            }
        // Boxes are widened by more than the 1e-6 slack of RayMayMeet; eps_
        // covers the rounding of the cell arithmetic.
        const double pad = 2e-6 + 1e-9 * scale;
        eps_ = 1e-9 * scale;
        if (x0 > x1) {
            x0 = x1 = y0 = y1 = 0;  // no ordinary box: every piece is always a candidate
        }
        x0_ = x0 - pad, x1_ = x1 + pad, y0_ = y0 - pad, y1_ = y1 + pad;
        INT side = 1;
        while (side < 256 && side * side * 4 < n) ++side;  // about four pieces a cell
        columns_ = rows_ = side;
        cw_ = (x1_ - x0_) / columns_;
        ch_ = (y1_ - y0_) / rows_;
        if (!(cw_ > 0) || !(ch_ > 0)) return;
        const INT cells = columns_ * rows_;
        cellStart_ = Array<INT>(static_cast<size_t>(cells) + 1);
        if (!cellStart_) return;
        for (INT c = 0; c <= cells; ++c) cellStart_[c] = 0;
        // Two passes: count the pieces of each cell, then place them.
        size_t total = 0;
        for (int pass = 0; pass < 2; ++pass) {
            INT id = 0;
            for (INT k = 0; k < contours; ++k) {
                const CContour& c = *list_.Contour(k);
                for (INT i = 0; i < c.pieces.count; ++i, ++id) {
                    const CGeomRect& b = c.Piece(i)->bounds;
                    if (!Normal(b)) {
                        if (pass == 0) always_[alwaysCount_++] = id;
                        continue;
                    }
                    const INT ca = Column(b.xmin - pad), cb = Column(b.xmax + pad);
                    const INT ra = Row(b.ymin - pad), rb = Row(b.ymax + pad);
                    for (INT r = ra; r <= rb; ++r)
                        for (INT col = ca; col <= cb; ++col) {
                            if (pass == 0)
                                ++cellStart_[r * columns_ + col + 1], ++total;
                            else
                                cellPieces_[cellStart_[r * columns_ + col]++] = id;
                        }
                }
            }
            if (pass == 0) {
                if (total > 0x3FFFFFFF) return;
                cellPieces_ = Array<INT>(total);
                if (!cellPieces_) return;
                for (INT c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
            } else {
                // The placing moved each start to the next cell's: shift back.
                for (INT c = cells; c > 0; --c) cellStart_[c] = cellStart_[c - 1];
                cellStart_[0] = 0;
            }
        }
        ready_ = true;
    }

    const CContourList& list_;
    INT* contourFirst_ = nullptr;  // the id of each contour's first piece
    INT* contourOf_ = nullptr;     // the contour of each piece id
    INT* cellStart_ = nullptr;     // cells + 1 offsets into cellPieces_
    INT* cellPieces_ = nullptr;
    INT* always_ = nullptr;  // pieces without an ordinary box
    INT alwaysCount_ = 0;
    std::uint64_t* picked_ = nullptr;  // the current ray's candidates, a bit for each id
    INT words_ = 0, lowWord_ = 0, highWord_ = 0;  // the words of picked_, and those the ray set
    INT* picks_ = nullptr;
    PieceBox* boxes_ = nullptr;            // of each piece id
    const CLineSegment** lines_ = nullptr;  // of each piece id, PlainLine
    INT columns_ = 1, rows_ = 1;
    double x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0, cw_ = 1, ch_ = 1, eps_ = 0;
    bool ready_ = false;
};

}  // namespace

ErrorCode CountRayCrossings(const CContour& d, const CLineSegment& ray, INT mode, INT* crossings, INT* side) {
    *side = 0;
    CParamList rayParams, pieceParams;
    for (INT i = 0; i < d.pieces.count; ++i) {
        ErrorCode e = CountPieceCrossings(*d.Piece(i), ray, mode, crossings, side, rayParams, pieceParams);
        if (e) return e;
    }
    return 0;
}

namespace {

// CountRayCrossings over the pieces of contour k of the boxes whose runs the
// ray may meet: the others would count nothing.
ErrorCode CountRunCrossings(const CContour& d, PieceBoxes& boxes, INT k, const CLineSegment& ray, INT mode,
                            INT* crossings, INT* side, CParamList& rayParams, CParamList& pieceParams) {
    *side = 0;
    INT count;
    const INT* runs = boxes.RunsOnRay(k, ray, &count);
    for (INT f = 0; f < count; ++f) {
        const INT first = runs[f] * PieceBoxes::kRun, end = std::min(d.pieces.count, first + PieceBoxes::kRun);
        for (INT i = first; i < end; ++i) {
            ErrorCode e = CountPieceCrossings(*d.Piece(i), ray, mode, crossings, side, rayParams, pieceParams);
            if (e) return e;
        }
    }
    return 0;
}

// NormalizeContour with the boxes of the list (null: every piece is
// tested); c is contour i of the list, whose boxes are refreshed when it is
// reversed.
ErrorCode NormalizeContourWith(CContour* c, CContourList* own, PieceBoxes* boxes, INT i) {
    ErrorCode last = 0;
    CParamList rayParams, pieceParams;
    for (INT p = 0; p < c->pieces.count; ++p) {
        INT crossings = 0, hits = 0;
        CLineSegment* ray;
        ErrorCode e = MakeRandomRay(*c->Piece(p), &ray);
        for (INT k = 0; !e && k < own->count; ++k) {
            CContour* d = own->Contour(k);
            INT side;
            e = boxes ? CountRunCrossings(*d, *boxes, k, *ray, 1, &crossings, &side, rayParams, pieceParams)
                      : CountRayCrossings(*d, *ray, 1, &crossings, &side);
            if (e) break;
            if (d != c && side != 0) {
                d->state = kContourRemoved;  // drawn again where the ray starts
                hits += side;
            }
        }
        delete ray;
        if (e) {
            last = e;
            continue;
        }
        if (hits % 2 != 0) {
            c->state = kContourRemoved;
        } else if (crossings % 2 != 0) {
            c->Reverse();
            if (boxes) boxes->Refresh(i, *c);
        }
        return 0;
    }
    return last ? ReportError(last, nullptr, kLine + 7) : ReportError(kErrGeomUnsupported, nullptr, kLine + 8);
}

}  // namespace

ErrorCode NormalizeContour(CContour* c, CContourList* own) { return NormalizeContourWith(c, own, nullptr, -1); }

ErrorCode NormalizeOrientation(CContourList* list) { return NormalizeOrientationWith(list, nullptr); }

ErrorCode NormalizeOrientationWith(CContourList* list, PieceBoxes* kept) {
    // Without memory for the boxes every ray is tested against every piece,
    // with the same results.
    PieceBoxes own;
    PieceBoxes* b = kept ? kept : &own;
    if (!b->Holds(*list) && b->Build(*list) != 0) b = nullptr;
    for (INT i = 0; i < list->count; ++i) {
        ErrorCode e = 0;
        for (int n = 0; n < kRayTries; ++n)
            if ((e = NormalizeContourWith(list->Contour(i), list, b, i)) == 0) break;
        if (e) return ReportError(e, nullptr, kLine + 9);
    }
    const INT before = list->count;
    KeepByState(list, kContourUnclassified);
    if (kept && list->count != before) kept->Clear();
    return 0;
}

namespace {

// CountListCrossings over the grid's candidates: the contours without one
// count nothing and leave the state 0, as a full count would.
ErrorCode CountGridCrossings(CContourList* other, RayGrid* grid, const CLineSegment& ray, INT* state,
                             INT* crossings) {
    *crossings = 0;
    if (other->count > 0) *state = 0;
    INT count;
    const INT* ids = grid->Candidates(ray, &count);
    INT current = -1;
    CParamList rayParams, pieceParams;
    // CountPieceCrossings with the box and the line taken from the grid.
    const bool shortcut = ray.t0 == 0 && ray.GetPeriod() == 0;
    for (INT f = 0; f < count; ++f) {
        const INT id = ids[f], k = grid->Contour(id);
        if (k != current) {
            if (current >= 0 && *state != 0) break;
            current = k;
            *state = 0;
        }
        if (!RayMayMeetBox(ray, grid->Box(id))) continue;
        const CLineSegment* line = grid->Line(id);
        if (shortcut && line && RayClearlyCrossesPlainLine(ray, *line)) {
            ++*crossings;
            continue;
        }
        const CContour* d = other->Contour(k);
        ErrorCode e = CountSearchedCrossings(*d->Piece(grid->PieceOf(id, k))->segment, ray, 0, crossings, state,
                                             rayParams, pieceParams);
        if (e) return ReportError(e, nullptr, kLine + 10);
    }
    if (current >= 0 && *state != 0) other->Contour(current)->state = kContourRemoved;
    return 0;
}

// CountListCrossings with the boxes of the list (null: every piece is tested).
ErrorCode CountListCrossingsWith(CContourList* other, PieceBoxes* boxes, const CLineSegment& ray, INT* state,
                                 INT* crossings) {
    *crossings = 0;
    CParamList rayParams, pieceParams;
    for (INT k = 0; k < other->count; ++k) {
        CContour* d = other->Contour(k);
        ErrorCode e = boxes ? CountRunCrossings(*d, *boxes, k, ray, 0, crossings, state, rayParams, pieceParams)
                            : CountRayCrossings(*d, ray, 0, crossings, state);
        if (e) return ReportError(e, nullptr, kLine + 10);
        if (*state != 0) {
            // Of two coincident boundaries the one whose ray found the other survives.
            d->state = kContourRemoved;
            break;
        }
    }
    return 0;
}

// ClassifyContour through the grid of the other list, else its boxes, else
// piece by piece.
ErrorCode ClassifyContourWith(CContour* c, CContourList* other, RayGrid* grid, PieceBoxes* boxes) {
    ErrorCode last = 0;
    for (INT p = 0; p < c->pieces.count; ++p) {
        CLineSegment* ray;
        INT crossings = 0;
        ErrorCode e = MakeRandomRay(*c->Piece(p), &ray);
        if (!e)
            e = grid ? CountGridCrossings(other, grid, *ray, &c->state, &crossings)
                     : CountListCrossingsWith(other, boxes, *ray, &c->state, &crossings);
        delete ray;
        if (e) {
            last = e;
            continue;
        }
        if (c->state == kContourUnclassified) c->state = crossings % 2 != 0 ? kContourInside : kContourOutside;
        return 0;
    }
    return last ? ReportError(last, nullptr, kLine + 11) : ReportError(kErrGeomUnsupported, nullptr, kLine + 12);
}

}  // namespace

ErrorCode CountListCrossings(CContourList* other, const CLineSegment& ray, INT* state, INT* crossings) {
    return CountListCrossingsWith(other, nullptr, ray, state, crossings);
}

ErrorCode ClassifyContour(CContour* c, CContourList* other) {
    return ClassifyContourWith(c, other, nullptr, nullptr);
}

ErrorCode ClassifyList(CContourList* list, CContourList* other) {
    ErrorCode e = 0;
    // A grid pays for itself over a few rays (a ray for each contour to
    // classify, mostly), the boxes of the runs of pieces over fewer; without
    // memory for either every ray is tested against every piece, with the
    // same results.
    INT rays = 0;
    for (INT i = 0; i < list->count; ++i) rays += list->Contour(i)->state == kContourUnclassified;
    std::optional<RayGrid> grid;
    PieceBoxes boxes;
    if (rays >= kGridRays) grid.emplace(*other);
    RayGrid* g = grid && grid->Ready() ? &*grid : nullptr;
    PieceBoxes* b = !g && rays > 0 && boxes.Build(*other) == 0 ? &boxes : nullptr;
    for (INT i = 0; i < list->count; ++i) {
        CContour* c = list->Contour(i);
        if (c->state != kContourUnclassified) continue;
        for (int n = 0; n < kRayTries; ++n)
            if ((e = ClassifyContourWith(c, other, g, b)) == 0) break;
    }
    if (e) return ReportError(e, nullptr, kLine + 13);
    return 0;
}

ErrorCode KeepByState(CContourList* list, INT kept) {
    INT n = 0;
    for (INT i = 0; i < list->count; ++i) {
        CContour* c = list->Contour(i);
        if (c->state == kept || c->state == kContourSameWay)
            (*list)[n++] = c;
        else
            delete c;
    }
    list->count = n;
    return 0;
}

void ResetStates(CContourList* list) {
    for (INT i = 0; i < list->count; ++i) list->Contour(i)->state = kContourUnclassified;
}
