// The contour graph of the shape operations: nodes where contours start and
// end, reversed twins, the leftmost walk that strings contours into closed
// loops, Fragment's regions and Join's chains.
#include <cfloat>
#include <cmath>

#include "geometry/segments/line_segment.h"
#include "geometry/segments/segment_pair.h"
#include "geometry/operations/shape_operation.h"

namespace {
constexpr SHORT kLine = 9000;  // trace lines of this file: kLine + n
// An upper bound on retries: AssignHole goes round all pieces of the hole this many times, so a
// hole of 4 pieces gets at most 4 * 49 = 196 rays before it is given up.
constexpr int kHolePasses = 49;

// Destroys a contour of the graph; its twin forgets it, so that no walk step
// reaches a destroyed contour through the twin.
void DestroyContour(CContour* c) {
    if (c->twin && c->twin->twin == c) c->twin->twin = nullptr;
    delete c;
}

// Empties a node, destroying its contours.
void DestroyOutgoing(CContourNode* n) {
    // A contour that starts and ends at n has its twin in this same list; destroying the first of
    // the two clears the other's pointer before its own turn comes.
    for (INT i = 0; i < n->outgoing.count; ++i) DestroyContour(n->Outgoing(i));
    n->outgoing.RemoveAll();
}

}  // namespace

// Ends that lie within the tolerance of each other get one shared node, so the rest of the file
// can compare nodes by pointer instead of points. Null means that memory ran out.
CContourNode* FindOrAddNode(CShapeOperation* op, const CGeomPoint& p) {
    const INT found = op->nodeIndex.Find(op->nodes, op->tolerance, p);
    if (found >= 0) return op->Node(found);
    CContourNode* n = new CContourNode(p);
    if (!n) return nullptr;
    if (op->nodes.Append(n) != 0) {
        delete n;
        return nullptr;
    }
    return n;
}

ErrorCode BuildGraph(CShapeOperation* op) {
    CContourList& a = op->listA;
    // Each contour leaves listA before it is worked on, so from here on exactly one owner has to
    // be found for it: a node, or a delete on the way out. The emptied list is free to take the
    // loops of AssembleLoops.
    while (a.count > 0) {
        CContour* c = a.Contour(a.count - 1);
        a.RemoveAt(a.count - 1);
        if (c->pieces.count == 0) {
            delete c;
            continue;
        }
        CGeomPoint start, end;
        ErrorCode e = c->GetEndPoints(&start, &end);
        if (e) {
            delete c;
            return ReportError(e, nullptr, kLine + 1);
        }
        // For a closed contour the second lookup finds the node of the first, and the contour
        // starts and ends at one node.
        CContourNode* en = FindOrAddNode(op, end);
        CContourNode* sn = en ? FindOrAddNode(op, start) : nullptr;
        if (!sn) {
            delete c;
            return ReportError(kErrOutOfMemory, nullptr, kLine + 2);
        }
        // Must be set before AddToNode: Fragment's version compares end nodes to find duplicates.
        c->endNode = en;
        // AddToNode owns the contour from the call on, and deletes it when it fails, so there is
        // no delete here.
        if ((e = op->AddToNode(c, sn)) != 0) return ReportError(e, nullptr, kLine + 3);
    }
    return 0;
}

ErrorCode CShapeOperation::AddToNode(CContour* contour, CContourNode* node) {
    ErrorCode e = node->outgoing.Append(contour);
    if (e) {
        delete contour;
        return ReportError(e, nullptr, kLine + 4);
    }
    return 0;
}

ErrorCode ContoursCoincide(const CContour& c, const CContour& d, INT reversed, INT* result) {
    *result = 0;
    // Only contours of a single piece are compared. Longer or empty ones count as different,
    // without an error.
    if (c.pieces.count > 1 || d.pieces.count > 1 || c.pieces.count == 0 || d.pieces.count == 0) return 0;
    ErrorCode e = SegmentsOverlap(c.FirstSegment(), d.FirstSegment(), reversed, result);
    if (e) return ReportError(e, nullptr, kLine + 5);
    return 0;
}

// Keeps one contour for each boundary drawn twice: first against those leaving the same node in
// the same direction, then against those running back from the end node. One copy is enough
// because MakeTwin supplies the other direction. A dropped duplicate is deleted and reported as
// success, so the caller must not use the contour afterwards.
ErrorCode CFragmentOperation::AddToNode(CContour* contour, CContourNode* node) {
    INT found = 0;
    ErrorCode e = 0;
    for (INT i = 0; !e && !found && i < node->outgoing.count; ++i) {
        CContour* d = node->Outgoing(i);
        if (d->endNode == contour->endNode) e = ContoursCoincide(*contour, *d, 0, &found);
    }
    CContourNode* en = contour->endNode;
    for (INT i = 0; !e && !found && i < en->outgoing.count; ++i) {
        CContour* d = en->Outgoing(i);
        if (d->endNode == node) e = ContoursCoincide(*contour, *d, 1, &found);
    }
    if (e || found) {
        delete contour;
        return e ? ReportError(e, nullptr, kLine + 6) : 0;
    }
    return CShapeOperation::AddToNode(contour, node);
}

ErrorCode MakeTwin(CContour* c, CContourNode* start) {
    if (c->twin) return 0;
    CContour* t = new CContour();
    if (!t) return 0;
    // Pieces are taken last to first and each one is reversed: A-B, B-C becomes C-B, B-A.
    for (INT i = c->pieces.count - 1; i >= 0; --i) {
        CSegment* s = c->Piece(i)->segment->Clone();
        if (!s) {
            delete t;
            return ReportError(kErrOutOfMemory, nullptr, kLine + 7);
        }
        s->Reverse();
        CContourPiece* piece = new CContourPiece(s);
        ErrorCode e = piece ? t->pieces.Append(piece) : kErrOutOfMemory;
        if (e) {
            // Once wrapped, the segment goes with its piece; before that it has to be deleted by
            // itself.
            if (piece) delete piece; else delete s;
            delete t;
            return ReportError(e, nullptr, kLine + 8);
        }
    }
    t->UpdateBounds();
    ErrorCode e = c->endNode->outgoing.Append(t);
    if (e) {
        delete t;
        return ReportError(e, nullptr, kLine + 9);
    }
    // The links are made only after the node has taken the twin, so a failure above leaves c
    // without a pointer to a deleted contour.
    t->endNode = start;
    t->twin = c;
    c->twin = t;
    return 0;
}

ErrorCode MakeTwins(CShapeOperation* op) {
    for (INT i = 0; i < op->nodes.count; ++i) {
        CContourNode* n = op->Node(i);
        // The lists grow during this loop, since a twin is appended to the end node, which may be
        // n itself. The count is therefore read again each time, and a twin met later returns at
        // once from MakeTwin because it already has its partner.
        for (INT k = 0; k < n->outgoing.count; ++k) {
            ErrorCode e = MakeTwin(n->Outgoing(k), n);
            if (e) return ReportError(e, nullptr, kLine + 10);
        }
    }
    return 0;
}

// Picks the way on from n and stores its index in n->chosen. With a predecessor it is the leftmost
// contour relative to the one walked in on; at the start of a walk it is simply the first. *next
// stays null at a dead end.
ErrorCode ChooseOutgoing(CContourNode* n, CContourNode** next) {
    *next = nullptr;
    n->chosen = -1;
    if (CContourNode* p = n->predecessor) {
        if (p->chosen < 0) return ReportError(kErrGeomUnsupported, nullptr, kLine + 11);
        const CContour* in = p->Outgoing(p->chosen);
        const CSegment* last = in->LastSegment();
        for (INT k = 0; k < n->outgoing.count; ++k) {
            CContour* x = n->Outgoing(k);
            // Going straight back along the incoming contour is no way on. A node that offers
            // nothing else is a dead end, which Backtrack clears.
            if (x == in->twin) continue;
            if (n->chosen < 0) {
                n->chosen = k;
                continue;
            }
            int left;
            ErrorCode e = last->IsLeftOfAtJoint(*n->Outgoing(n->chosen)->FirstSegment(), *x->FirstSegment(), &left);
            if (e) return ReportError(e, nullptr, kLine + 12);
            // On a tie the earlier contour stays chosen.
            if (left == 1) n->chosen = k;
        }
    } else if (n->outgoing.count > 0) {
        n->chosen = 0;
    }
    if (n->chosen >= 0) *next = n->Outgoing(n->chosen)->endNode;
    return 0;
}

// Cuts the loop from n back to n out of the walked path and appends it to result as one contour.
// For a path A-B-C-B, n is B: c is B-C, then C-B is appended and the walk is back at B. B keeps
// its predecessor A, so the walk can go on from B as if the loop had never been there.
ErrorCode LinkCycle(CContourNode* n, CContourList* result) {
    CContour* c = n->Outgoing(n->chosen);
    n->outgoing.RemoveAt(n->chosen);
    n->chosen = -1;
    if (c->twin) {
        // The loop leaves the graph: it and its twin no longer know each other.
        if (c->twin->twin == c) c->twin->twin = nullptr;
        c->twin = nullptr;
    }
    CContourNode* m = c->endNode;
    ErrorCode e = 0;
    while (m != n) {
        if (m->chosen < 0) {
            e = ReportError(kErrGeomUnsupported, nullptr, kLine + 13);
            break;
        }
        CContour* d = m->Outgoing(m->chosen);
        if ((e = c->Append(d)) != 0) {
            ReportError(e, nullptr, kLine + 14);
            break;
        }
        // The node is off the path now; a chosen index left behind would make AssembleLoops see a
        // loop where there is none.
        m->predecessor = nullptr;
        m->outgoing.RemoveAt(m->chosen);
        m->chosen = -1;
        m = d->endNode;
        DestroyContour(d);
    }
    if (e) {
        delete c;
        return e;
    }
    c->filled = 1;
    if ((e = result->Append(c)) != 0) {
        delete c;
        return ReportError(e, nullptr, kLine + 15);
    }
    return 0;
}

// Takes back the last step into a dead end: the contours left at n and the one that led there are
// destroyed, since neither can be part of a loop. Returns the node before, to choose again, or
// null when the walk has no more steps to take back.
CContourNode* Backtrack(CContourNode* n) {
    n->chosen = -1;
    CContourNode* p = n->predecessor;
    n->predecessor = nullptr;
    // ChooseOutgoing found no way on, so at most the twin of the incoming contour is left here.
    DestroyOutgoing(n);
    if (!p) return nullptr;
    if (p->chosen >= 0) {
        DestroyContour(p->Outgoing(p->chosen));
        p->outgoing.RemoveAt(p->chosen);
    }
    p->chosen = -1;
    return p;
}

ErrorCode AssembleLoops(CShapeOperation* op) {
    ErrorCode e = 0;
    for (INT i = 0; i < op->nodes.count; ++i) {
        CContourNode* v = op->Node(i);
        // Walks from v until nothing leaves it any more. Every contour met either ends up in a
        // loop or is destroyed by Backtrack.
        while (v) {
            CContourNode* next;
            if ((e = ChooseOutgoing(v, &next)) != 0) break;
            if (next) {
                // A chosen index marks a node of the current path, so reaching one closes a loop.
                // LinkCycle and Backtrack reset the index of the nodes they take off the path.
                if (next->chosen >= 0)
                    LinkCycle(next, &op->listA);
                else
                    next->predecessor = v;
                v = next;
            } else {
                v = Backtrack(v);
            }
        }
    }
    if (e) return ReportError(e, nullptr, kLine + 16);
    return 0;
}

ErrorCode CShapeOperation::Assemble() { return AssembleLoops(this); }

// --- Fragment's regions --------------------------------------------------------------

ErrorCode BuildRegions(CFragmentOperation* op) {
    CContourList& a = op->listA;
    for (INT i = 0; i < a.count; ++i) a.Contour(i)->UpdateBounds();
    // Backwards, because RemoveAt moves the later entries down. Positive loops become the outlines
    // of new regions, those of no orientation are dropped, and negative ones stay in the list as
    // holes.
    for (INT i = a.count - 1; i >= 0; --i) {
        CContour* c = a.Contour(i);
        INT sign;
        ErrorCode e = ContourOrientation(*c, &sign);
        if (e) return ReportError(e, nullptr, kLine + 17);
        if (sign < 0) continue;
        a.RemoveAt(i);
        if (sign == 0) {
            delete c;
            continue;
        }
        CContourList* region = new CContourList();
        if (!region) {
            delete c;
            return ReportError(kErrOutOfMemory, nullptr, kLine + 18);
        }
        if ((e = region->Append(c)) != 0) {
            delete c;
            delete region;
            return ReportError(e, nullptr, kLine + 19);
        }
        if ((e = op->regions.Append(region)) != 0) {
            delete region;
            return ReportError(e, nullptr, kLine + 20);
        }
    }
    // Holes wait until every outline has its region, as AssignHole compares all of them.
    while (a.count > 0) {
        CContour* h = a.Contour(a.count - 1);
        a.RemoveAt(a.count - 1);
        AssignHole(op, h);
    }
    return 0;
}

// Puts the hole into the region whose outline encloses it most closely. The hole belongs to this
// function: it is appended to a region or deleted on every path. The first ray that raises no
// error decides; an error only leads to another random ray from the next piece.
ErrorCode AssignHole(CFragmentOperation* op, CContour* hole) {
    ErrorCode last = 0;
    for (int pass = 0; pass < kHolePasses; ++pass) {
        for (INT p = 0; p < hole->pieces.count; ++p) {
            double best = DBL_MAX;
            INT region = -1;
            CLineSegment* ray;
            ErrorCode e = MakeRandomRay(*hole->Piece(p), &ray);
            // best is carried from region to region, so the nearest enclosing outline wins in
            // whatever order they come: with hits at 9 and then 4 the second replaces the first,
            // with 4 and then 9 the first stays.
            for (INT k = 0; !e && k < op->regions.count; ++k) {
                INT found;
                // Contour 0 is the outline, which BuildRegions appended first; holes come after
                // it.
                if ((e = RayHitsContour(*op->Region(k)->Contour(0), *ray, &best, &found)) == 0 && found)
                    region = k;
            }
            delete ray;
            if (e) {
                last = e;
                continue;
            }
            if (region >= 0) {
                if ((e = op->Region(region)->Append(hole)) != 0) {
                    delete hole;
                    return ReportError(e, nullptr, kLine + 21);
                }
                return 0;
            }
            delete hole;  // no region encloses it
            return 0;
        }
    }
    delete hole;
    return last ? ReportError(last, nullptr, kLine + 22) : 0;
}

// Sets *found when the ray's start lies inside the outline (an odd number of crossings) and the
// nearest crossing is closer than *best, which it then lowers. Crossings at 2, 5 and 7 give a
// nearest of 2; crossings at 2 and 5 alone mean outside.
ErrorCode RayHitsContour(const CContour& outline, const CLineSegment& ray, double* best, INT* found) {
    *found = 0;
    INT crossings = 0;
    double nearest = DBL_MAX;
    for (INT i = 0; i < outline.pieces.count; ++i) {
        if (!RayMayMeet(ray, outline.Piece(i)->bounds)) continue;
        const CSegment& s = *outline.Piece(i)->segment;
        CParamList rayParams, pieceParams;
        // Also fails for a hit within 1e-9 of a piece's end, where neighbouring pieces could both
        // count the same crossing.
        ErrorCode e = RayMeetsSegment(ray, s, &rayParams, &pieceParams);
        if (e) return ReportError(e, nullptr, kLine + 23);
        for (INT k = 0; k < pieceParams.count; ++k) {
            CGeomPoint p, t;
            if ((e = s.PointAndTangent(pieceParams[k], &p, &t)) != 0) return ReportError(e, nullptr, kLine + 25);
            // A ray that nearly runs along the piece may touch without crossing, which would spoil
            // the odd and even count. The error makes AssignHole try another ray.
            if (std::fabs(Cross(t, ray.direction)) <= 1e-6) return ReportError(kErrNoMessage, nullptr, kLine + 26);
        }
        if (rayParams.count > 0) {
            const double s0 = rayParams[0];
            if (std::fabs(s0) <= 1e-9) return 0;  // the ray starts on this outline
            if (nearest > s0) nearest = s0;
            crossings += rayParams.count;
        }
    }
    if (crossings % 2 != 0 && *best > nearest) {
        *best = nearest;
        *found = 1;
    }
    return 0;
}

// --- Join's chains -------------------------------------------------------------------

bool ClaimContour(CContour* k) {
    if (k->state == kContourUnclassified) {
        k->state = kContourSameWay;
        if (k->twin) k->twin->state = kContourSameWay;
        return true;
    }
    return k->state == kContourSameWay;
}

ErrorCode ExtendAtNode(CContourNode* n, CContour* k) {
    CContour* best = nullptr;
    const CSegment* last = k->LastSegment();
    for (INT i = 0; i < n->outgoing.count; ++i) {
        CContour* x = n->Outgoing(i);
        // k itself is not excluded: choosing it is how a chain closes. Its twin is, as that would
        // turn back.
        if ((x->state != kContourUnclassified && x->state != kContourSameWay) || x == k->twin) continue;
        if (!best) {
            best = x;
            continue;
        }
        int straighter;
        ErrorCode e = last->IsStraighterAtJoint(*best->FirstSegment(), *x->FirstSegment(), &straighter);
        if (e) return ReportError(e, nullptr, kLine + 27);
        if (straighter == 1) best = x;
    }
    if (!best) return ReportError(kErrNoMessage, nullptr, kLine + 28);
    return MergeAtNode(k, best);
}

ErrorCode MergeAtNode(CContour* k, CContour* x) {
    // The chain has come round to its own start. kErrNoMessage is no failure here but ends the
    // extending in Assemble, as does a node without a candidate.
    if (x == k) {
        k->state = kContourInside;
        k->filled = 1;
        if (k->twin) {
            k->twin->state = kContourInside;
            k->twin->filled = 1;
        }
        return kErrNoMessage;
    }
    CContour* kt = k->twin;
    CContour* xt = x->twin;
    if (!kt || !xt) return ReportError(kErrGeomUnsupported, nullptr, kLine + 29);
    // k goes on as k + x, and its reverse must be xt + kt: with k from A to B and x from B to C,
    // xt runs C-B and kt B-A. So xt survives as the new twin, while x and kt give up their pieces
    // and are marked for CollectJoined to destroy.
    x->state = kContourRemoved;
    xt->state = kContourSameWay;
    kt->state = kContourRemoved;
    ErrorCode e = k->Append(x);
    if (e) return ReportError(e, nullptr, kLine + 30);
    e = xt->Append(kt);
    // Relinked before the error is looked at, so that the twins are consistent even when the
    // second Append failed.
    k->twin = xt;
    xt->twin = k;
    // The two emptied contours are no one's twins now.
    x->twin = nullptr;
    kt->twin = nullptr;
    if (e) return ReportError(e, nullptr, kLine + 31);
    return 0;
}

ErrorCode CollectJoined(CContourNode* n, CContourList* result) {
    ErrorCode e = 0;
    INT i = n->outgoing.count - 1;
    for (; i >= 0; --i) {
        CContour* c = n->Outgoing(i);
        n->outgoing.RemoveAt(i);
        if (c->state != kContourSameWay && c->state != kContourInside) {
            DestroyContour(c);
            continue;
        }
        // Marking both takes only one direction of each chain: when its twin is reached it counts
        // as removed and is destroyed, which also clears the pointer of the kept one.
        c->state = kContourRemoved;
        if (c->twin) c->twin->state = kContourRemoved;
        if ((e = result->Append(c)) != 0) {
            DestroyContour(c);
            ReportError(e, nullptr, kLine + 32);
            break;
        }
    }
    return e;
}

ErrorCode CJoinOperation::Assemble() {
    ErrorCode result = 0;
    for (INT i = 0; i < nodes.count && result == 0; ++i) {
        CContourNode* n = Node(i);
        for (INT k = 0; k < n->outgoing.count && result == 0; ++k) {
            CContour* c = n->Outgoing(k);
            if (!ClaimContour(c)) continue;
            while (result == 0) result = ExtendAtNode(c->endNode, c);
            if (result == kErrNoMessage) result = 0;
        }
    }
    // Runs after a failure as well; the first error is the one reported.
    for (INT i = 0; i < nodes.count; ++i) {
        ErrorCode e = CollectJoined(Node(i), &listB);
        if (e && !result) result = e;
    }
    listA.RemoveAll();
    if (result) return ReportError(result, nullptr, kLine + 33);
    return 0;
}
