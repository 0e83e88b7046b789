#include "geometry/operations/shape_contour.h"

#include <algorithm>
#include <cmath>

#include "geometry/operations/operation_memory.h"
#include "geometry/operations/contour_box_tree.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/segment_pair.h"
#include "geometry/shapes/geom_path.h"

namespace {
constexpr SHORT kLine = 32600;  // trace lines of this file: kLine + n
}  // namespace

void* CContourPiece::operator new(size_t) noexcept { return TakePieceBlock(); }

void CContourPiece::operator delete(void* block) noexcept {
    if (block) GivePieceBlock(block);
}

void CContourPiece::UpdateBounds() {
    bounds.SetEmpty();
    if (segment) segment->AddBounds(0, &bounds);
}

void CContourPiece::WrapSplitParams() {
    if (!segment) return;
    const double lo = segment->t0, hi = segment->t1, w = hi - lo;
    if (!(w > 0)) return;
    for (INT i = 0; i < cuts.count; ++i) {
        double& t = cuts[i];
        while (t < lo) t += w;
        while (t > hi) t -= w;
    }
}

ErrorCode CContourPiece::Own() {
    if (!borrowed) return 0;
    CSegment* copy = segment->Clone();
    if (!copy) return ReportError(kErrOutOfMemory, nullptr, kLine + 26);
    segment = copy;
    borrowed = false;
    return 0;
}

void CContourPiece::Replace(CSegment* s) {
    if (!borrowed) delete segment;
    segment = s;
    borrowed = false;
}

CSegment* CContourPiece::HandOver() {
    CSegment* s = borrowed && segment ? segment->Clone() : segment;
    if (s || !borrowed) {
        segment = nullptr;
        borrowed = false;
    }
    return s;
}

CContour::CContour(IGeomContext* context, IGeomPath* path, ErrorCode* error, bool borrow) {
    ErrorCode e = kErrNoMessage;
    const INT n = path->GetSegmentCount();
    CPath* source = borrow && !context ? path->GetPathObject() : nullptr;
    // Room for every piece at once.
    if (n > 0 && pieces.InsertSpace(0, n) == 0) pieces.count = 0;
    for (INT i = 0; i < n; ++i) {
        CSegment* s = nullptr;
        if (source ? !(s = source->Segment(i)) : FAILED(path->GetSegmentCopy(i, context, &s)) || !s) {
            e = kErrNoElement;
            break;
        }
        e = 0;
        CContourPiece* piece = new CContourPiece(s, source != nullptr);
        if (!piece) {
            if (!source) delete s;
            e = kErrOutOfMemory;
            break;
        }
        if ((e = pieces.Append(piece)) != 0) {
            delete piece;
            break;
        }
        bounds.Include(piece->bounds);
    }
    if (e) {
        pieces.DeleteAll();
        pieces.RemoveAll();
        bounds.SetEmpty();
    } else {
        filled = path->GetFilled();
        hidden = path->GetHidden();
        closed = path->GetClosed();
    }
    *error = e;
}

ErrorCode CContour::Reverse() {
    ErrorCode e = 0;
    for (INT i = 0; i < pieces.count; ++i)
        if ((e = Piece(i)->Own()) != 0 || (e = Piece(i)->segment->Reverse()) != 0) {
            ReportError(e, nullptr, kLine + 1);
            break;
        }
    pieces.Reverse();
    return e;
}

void CContour::UpdateBounds() {
    bounds.SetEmpty();
    for (INT i = 0; i < pieces.count; ++i) bounds.Include(Piece(i)->bounds);
}

ErrorCode CContour::GetEndPoints(CGeomPoint* start, CGeomPoint* end) const {
    if (pieces.count == 0) return ReportError(kErrGeomUnsupported, nullptr, kLine + 2);
    const CSegment* first = FirstSegment();
    const CSegment* last = LastSegment();
    ErrorCode e = first->PointAt(first->t0, start);
    if (!e) e = last->PointAt(last->t1, end);
    if (e) return ReportError(e, nullptr, kLine + 3);
    return 0;
}

ErrorCode CContour::Append(CContour* other) {
    ErrorCode e = pieces.AppendRange(other->pieces, 0, other->pieces.count);
    if (e) return ReportError(e, nullptr, kLine + 4);
    other->pieces.RemoveAll();
    endNode = other->endNode;
    return 0;
}

ErrorCode MovePiecesToPath(CContour* contour, IGeomPath* path) {
    for (INT i = 0; i < contour->pieces.count; ++i) {
        CSegment* s = contour->Piece(i)->HandOver();
        if (!s) return ReportError(kErrOutOfMemory, nullptr, kLine + 27);
        if (FAILED(path->AddSegment(s))) return ReportError(kErrNoElement, nullptr, kLine + 5);
    }
    return 0;
}

ErrorCode ContourOrientation(const CContour& contour, INT* sign) {
    *sign = 0;
    if (contour.pieces.count == 0) return ReportError(kErrGeomUnsupported, nullptr, kLine + 6);
    double s = 0;
    for (INT i = 0; i < contour.pieces.count; ++i) {
        ErrorCode e = contour.Piece(i)->segment->AddAreaIntegral(&s);
        if (e) return ReportError(e, nullptr, kLine + 7);
    }
    *sign = std::fabs(s) < 1e-9 ? 0 : (s < 0 ? -1 : 1);
    return 0;
}

ErrorCode ContourListArea(const CContourList& list, double* area) {
    *area = 0;
    for (INT i = 0; i < list.count; ++i) {
        const CContour* c = list.Contour(i);
        for (INT k = 0; k < c->pieces.count; ++k) {
            ErrorCode e = c->Piece(k)->segment->AddAreaIntegral(area);
            if (e) return ReportError(e, nullptr, kLine + 8);
        }
    }
    *area *= 0.5;
    return 0;
}

namespace {

// Records the crossing parameter t as a cut of the piece unless a cut lies
// within the tolerance already.
ErrorCode RecordCut(CContourPiece* piece, double t, double tolerance) {
    int position, snapped;
    ErrorCode e = piece->segment->SnapToListedParam(piece->cuts, t, tolerance, &position, &snapped);
    if (!e && snapped == -1) e = piece->cuts.InsertAt(t, position);
    return e;
}

}  // namespace

namespace {

// Two lines of a contour, the second starting where the first ends, that
// meet nowhere else: their search lands within 1e-9 of the joint, where
// the parameters snap to the ends exactly, or finds nothing; it draws no
// random numbers either way (not parallel), so the pair adds no cut. Both
// lines are longer than the tolerance, so that no end snaps to the other.
bool MeetOnlyAtJoint(const CSegment& a, const CSegment& b, double tolerance) {
    if (a.GetKind() != kSegmentLine || b.GetKind() != kSegmentLine || a.GetPeriod() != 0 || b.GetPeriod() != 0)
        return false;
    const double shortest = 2 * tolerance + 1e-6;
    if (!(a.t1 - a.t0 > shortest) || !(b.t1 - b.t0 > shortest)) return false;
    const CLineSegment& la = static_cast<const CLineSegment&>(a);
    const CLineSegment& lb = static_cast<const CLineSegment&>(b);
    // Far from parallel, so that the search's rounding stays well below 1e-9.
    if (!(std::fabs(Cross(la.direction, lb.direction)) >= 1e-3)) return false;
    // Most joints are proved by a bound without the crossing's divisions.
    if (LinesMeetAtJointWithin(la, lb, 1e-11)) return true;
    double s, u, scale;
    LineCrossing(la, lb, &s, &u, &scale);
    if (!(scale <= 1e3)) return false;
    return std::fabs(s - la.t1) <= 1e-11 && std::fabs(u - lb.t0) <= 1e-11;
}

}  // namespace

namespace {

// IntersectContours with the broad phase of both contours (contour ka of
// boxesA, kb of boxesB): for each piece of a in order, the pieces of b
// whose boxes overlap its box, ascending (for a contour with itself, those
// after it).
ErrorCode IntersectContoursWith(CContour* a, CContour* b, PieceBoxes& boxesA, INT ka, PieceBoxes& boxesB, INT kb,
                                double tolerance, CParamList& la, CParamList& lb) {
    const bool self = a == b;
    const INT n = a->pieces.count, m = b->pieces.count;
    // The pieces of a are taken in groups of runs (a node of their tree),
    // each group's box asking once for the runs of b it may meet.
    constexpr INT kLevel = 1, kGroup = PieceBoxes::kRun << kLevel;
    for (INT r = 0; r * kGroup < n; ++r) {
        const INT first = r * kGroup, end = std::min(n, first + kGroup);
        INT runCount;
        const INT* runs = boxesB.RunsMeeting(kb, boxesA.Group(ka, kLevel, r), self ? first + 1 : 0, &runCount);
        for (INT i = first; i < end; ++i) {
            CContourPiece* pa = a->Piece(i);
            ErrorCode e;
            if (self && (e = pa->segment->SelfIntersections(&pa->cuts)) != 0)
                return ReportError(e, nullptr, kLine + 9);
            const PieceBox& box = boxesA.Piece(ka, i);
            const INT from = self ? i + 1 : 0;
            for (INT f = 0; f < runCount; ++f) {
                const INT run = runs[f];
                const INT last = std::min(m, (run + 1) * PieceBoxes::kRun);
                if (last <= from || !BoxesOverlap(box, boxesB.Run(kb, run))) continue;
                for (INT j = std::max(from, run * PieceBoxes::kRun); j < last; ++j) {
                    if (!BoxesOverlap(box, boxesB.Piece(kb, j))) continue;
                    CContourPiece* pb = b->Piece(j);
                    if (self && j == i + 1 && MeetOnlyAtJoint(*pa->segment, *pb->segment, tolerance)) continue;
                    EmptyParams(&la);
                    EmptyParams(&lb);
                    if ((e = IntersectSegments(pa->segment, pb->segment, &la, &lb)) != 0)
                        return ReportError(e, nullptr, kLine + 10);
                    const CSegment& sa = *pa->segment;
                    const CSegment& sb = *pb->segment;
                    for (INT k = 0; k < la.count && k < lb.count; ++k) {
                        double ta = la[k], tb = lb[k];
                        sa.SnapParamIfClose(sa.t0, tolerance, &ta);
                        sa.SnapParamIfClose(sa.t1, tolerance, &ta);
                        sb.SnapParamIfClose(sb.t0, tolerance, &tb);
                        sb.SnapParamIfClose(sb.t1, tolerance, &tb);
                        // The joint of two neighbouring pieces is no crossing.
                        if (self && j == i + 1 && ta == sa.t1 && tb == sb.t0) continue;
                        if ((e = RecordCut(pa, ta, tolerance)) != 0 || (e = RecordCut(pb, tb, tolerance)) != 0)
                            return ReportError(e, nullptr, kLine + 11);
                    }
                }
            }
        }
    }
    return 0;
}

}  // namespace

ErrorCode IntersectContours(CContour* a, CContour* b, double tolerance) {
    PieceBoxes boxesA, boxesB;
    ErrorCode e = boxesA.Build(*a);
    if (!e && a != b) e = boxesB.Build(*b);
    if (e) return ReportError(kErrOutOfMemory, nullptr, kLine + 25);
    CParamList la, lb;  // the meetings of one pair, emptied for the next
    return IntersectContoursWith(a, b, boxesA, 0, a == b ? boxesA : boxesB, 0, tolerance, la, lb);
}

ErrorCode IntersectContourLists(CContourList* a, CContourList* b, double tolerance) {
    return IntersectContourListsWith(a, b, tolerance, nullptr, nullptr);
}

ErrorCode IntersectContourListsWith(CContourList* a, CContourList* b, double tolerance, PieceBoxes* keptA,
                                    PieceBoxes* keptB) {
    const bool same = a == b;
    PieceBoxes ownA, ownB;
    PieceBoxes* boxesA = keptA ? keptA : &ownA;
    PieceBoxes* boxesB = same ? boxesA : keptB ? keptB : &ownB;
    bool ready = false;
    CParamList la, lb;
    for (INT i = 0; i < a->count; ++i)
        for (INT j = same ? i : 0; j < b->count; ++j) {
            CContour* ca = a->Contour(i);
            CContour* cb = b->Contour(j);
            if (!ca->bounds.Overlaps(cb->bounds)) continue;
            ErrorCode e = 0;
            if (!ready) {
                // The boxes do not change while the contours are cut.
                ready = true;
                if (!boxesA->Holds(*a)) e = boxesA->Build(*a);
                if (!e && !same && !boxesB->Holds(*b)) e = boxesB->Build(*b);
                if (e) return ReportError(kErrOutOfMemory, nullptr, kLine + 25);
            }
            e = IntersectContoursWith(ca, cb, *boxesA, i, *boxesB, j, tolerance, la, lb);
            if (e) return ReportError(e, nullptr, kLine + 12);
        }
    return 0;
}

ErrorCode NextCut(CContourPiece* piece, INT index, INT lastIndex, INT* kind, CContourPiece** newPiece) {
    *kind = 0;
    *newPiece = nullptr;
    while (piece->cuts.count > 0) {
        const double t = piece->cuts[piece->cuts.count - 1];
        piece->cuts.RemoveRange(piece->cuts.count - 1, 1);
        CSegment *before = nullptr, *after = nullptr;
        ErrorCode e = piece->segment->Split(t, 2, &before, &after);
        if (e) return ReportError(e, nullptr, kLine + 13);
        if (!before && !after) return ReportError(kErrOutOfMemory, nullptr, kLine + 14);
        if (before && before == after) {
            // A closed curve opened at t: the piece keeps the one curve, now
            // starting at the cut, and the contour counts as cut there.
            piece->Replace(before);
            piece->UpdateBounds();
            piece->WrapSplitParams();
            *kind = 4;
            return 0;
        }
        if (before && !after) {
            delete before;
            if (index == lastIndex) continue;
            *kind = 2;
            return 0;
        }
        if (!before) {
            delete after;
            if (index != 0) *kind = 1;
            return 0;
        }
        *kind = 3;
        piece->Replace(before);
        piece->UpdateBounds();
        CContourPiece* tail = new CContourPiece(after);
        if (!tail) {
            delete after;
            return ReportError(kErrOutOfMemory, nullptr, kLine + 15);
        }
        *newPiece = tail;
        return 0;
    }
    return 0;
}

namespace {

// SplitContour; the contour's own bounds are left for the caller to update
// when `bounds` is false (a tail's are always set).
ErrorCode SplitContourAt(CContour* contour, CContour** out, bool bounds);

}  // namespace

ErrorCode SplitContour(CContour* contour, CContour** out) { return SplitContourAt(contour, out, true); }

namespace {

ErrorCode SplitContourAt(CContour* contour, CContour** out, bool bounds) {
    *out = nullptr;
    const INT last = contour->pieces.count - 1;
    INT i = last, kind = 0;
    CContourPiece* added = nullptr;
    for (; i >= 0; --i) {
        ErrorCode e = NextCut(contour->Piece(i), i, last, &kind, &added);
        if (e) return ReportError(e, nullptr, kLine + 16);
        if (kind != 0) break;
    }
    if (kind == 0) return ReportError(kErrNoElement, nullptr, kLine + 17);
    if (kind == 4 && i == 0) {
        // Opened at its first piece's start: already begins at the cut.
        contour->closed = 0;
        if (bounds) contour->UpdateBounds();
        return 0;
    }
    const INT first = kind == 1 || kind == 4 ? i : i + 1;
    CGeomObjectList& pieces = contour->pieces;
    ErrorCode e = 0;
    if (contour->closed) {
        // The loop stays one contour, turned to begin at the cut.
        if (added && (e = pieces.InsertAt(added, first)) != 0) {
            delete added;
            return ReportError(e, nullptr, kLine + 18);
        }
        std::rotate(pieces.items, pieces.items + first, pieces.items + pieces.count);
        contour->closed = 0;
        if (bounds) contour->UpdateBounds();
        return 0;
    }
    CContour* tail = new CContour();
    if (!tail) {
        delete added;
        return ReportError(kErrOutOfMemory, nullptr, kLine + 19);
    }
    if (added && (e = tail->pieces.Append(added)) != 0) {
        delete added;
        delete tail;
        return ReportError(e, nullptr, kLine + 20);
    }
    if (first <= last) {
        if ((e = tail->pieces.AppendRange(pieces, first, last - first + 1)) != 0) {
            delete tail;
            return ReportError(e, nullptr, kLine + 21);
        }
        pieces.RemoveRange(first, last - first + 1);
    }
    contour->filled = 0;
    contour->closed = 0;
    if (bounds) contour->UpdateBounds();
    tail->UpdateBounds();
    *out = tail;
    return 0;
}

}  // namespace

ErrorCode SplitAll(CContourList* list, bool* changed) {
    if (changed) *changed = false;
    for (INT i = list->count - 1; i >= 0; --i) {
        // The contour's bounds once it is cut through, not after every cut.
        bool cut = false;
        for (;; cut = true) {
            if (cut && changed) *changed = true;
            CContour* tail = nullptr;
            ErrorCode e = SplitContourAt(list->Contour(i), &tail, false);
            if (e == kErrNoElement) {
                if (cut) list->Contour(i)->UpdateBounds();
                break;
            }
            if (e) {
                list->Contour(i)->UpdateBounds();
                return ReportError(e, nullptr, kLine + 23);
            }
            if (tail && (e = list->Append(tail)) != 0) {
                delete tail;
                return ReportError(e, nullptr, kLine + 24);
            }
        }
    }
    return 0;
}
