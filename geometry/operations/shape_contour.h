// Contours of the shape operations: every path of every shape copied into a
// chain of pieces, each holding one segment, its bounds and the parameters
// where it is still to be cut. Contours are cut at all their crossings,
// classified by rays against other contours, and joined at their ends into
// a graph of nodes.
#pragma once

#include "core/base/errors.h"
#include "geometry/base/geom_object_list.h"
#include "geometry/base/geom_rect.h"
#include "geometry/base/param_list.h"
#include "geometry/segments/segment.h"

struct IGeomContext;
struct IGeomPath;
class CContourNode;
class CLineSegment;
class PieceBoxes;

class CContourPiece final : public CGeomObject {
public:
    CContourPiece() = default;
    // Takes the segment over, or with `borrow` reads it where it lies (its
    // owner outlives the piece) until the piece must change or hand it on.
    explicit CContourPiece(CSegment* s, bool borrow = false) : segment(s), borrowed(borrow) { UpdateBounds(); }
    ~CContourPiece() override {
        if (!borrowed) delete segment;
    }

    // Pieces come from a pool of the thread (an operation makes and drops
    // thousands): a piece is destroyed on the thread that made it.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    void UpdateBounds();
    // Brings every pending cut into the segment's range [t0, t1].
    void WrapSplitParams();
    // A borrowed segment becomes the piece's own copy; 2 for memory.
    ErrorCode Own();
    // The segment becomes s (owned), the former one dropped.
    void Replace(CSegment* s);
    // The segment for a new owner (a copy of a borrowed one); null for memory.
    CSegment* HandOver();

    CSegment* segment = nullptr;  // owned unless borrowed; null once handed over
    bool borrowed = false;        // segment belongs to a source path
    CGeomRect bounds;
    CParamList cuts;  // ascending
};

// Classification states of a contour.
enum ContourState : INT {
    kContourUnclassified = 0,
    kContourSameWay = 1,      // coincident, same direction (Join: live chain)
    kContourOppositeWay = -1, // coincident, opposite direction
    kContourInside = 2,       // (Join: closed chain)
    kContourOutside = 3,
    kContourRemoved = 4,
};

class CContour : public CGeomObject {
public:
    CContour() = default;
    // The path's segments, mapped by the context's transform when one is
    // given; *error 14 for a path without segments, 1 for a segment that
    // cannot be copied, 2 for memory (the contour then holds no pieces).
    // With `borrow` and no context the pieces read the path's own segments,
    // copied only when changed or handed on: the caller keeps the path
    // alive and unchanged while the pieces live.
    CContour(IGeomContext* context, IGeomPath* path, ErrorCode* error, bool borrow = false);
    ~CContour() override = default;

    // Reverses every segment and the order of the pieces.
    ErrorCode Reverse();
    void UpdateBounds();
    ErrorCode GetEndPoints(CGeomPoint* start, CGeomPoint* end) const;
    // Moves the other contour's pieces to the end of this one; this contour
    // then ends at the other's end node.
    ErrorCode Append(CContour* other);

    CContourPiece* Piece(INT i) const { return static_cast<CContourPiece*>(pieces[i]); }
    CSegment* FirstSegment() const { return Piece(0)->segment; }
    CSegment* LastSegment() const { return Piece(pieces.count - 1)->segment; }

    CGeomObjectList pieces;  // owned, in the order of travel
    INT state = kContourUnclassified;
    CGeomRect bounds;
    CContour* twin = nullptr;          // the reversed copy in a two-way graph; not owned
    CContourNode* endNode = nullptr;   // not owned
    INT filled = 0;
    INT hidden = 0;
    INT closed = 0;  // a closed loop not yet cut
};

class CContourList : public CGeomObjectList {
public:
    CContour* Contour(INT i) const { return static_cast<CContour*>(items[i]); }
    WORD sourceShape = 0;  // the shape the contours came from (Trim)
};

// A place where contours start or end.
class CContourNode : public CGeomObject {
public:
    CContourNode() = default;
    explicit CContourNode(const CGeomPoint& p) : point(p) {}
    ~CContourNode() override = default;

    CContour* Outgoing(INT i) const { return outgoing.Contour(i); }

    CContourList outgoing;  // the contours that start here, owned
    CGeomPoint point;
    CContourNode* predecessor = nullptr;  // of the current walk
    INT chosen = -1;                      // index in outgoing the walk leaves by
};

// Empties the list, keeping its room for the next meetings.
inline void EmptyParams(CParamList* list) {
    if (list->count > 0) list->RemoveRange(0, list->count);
}

// Hands every piece's segment to the path (the piece gives it up also when
// the path refuses it: then 1; 2 when a borrowed one cannot be copied).
ErrorCode MovePiecesToPath(CContour* contour, IGeomPath* path);
// *sign 1 counter-clockwise, -1 clockwise, 0 for an area below 1e-9;
// 0xFFFF for a contour without pieces.
ErrorCode ContourOrientation(const CContour& contour, INT* sign);
// The signed area the list's contours enclose (counter-clockwise positive).
ErrorCode ContourListArea(const CContourList& list, double* area);

// Records the crossings of two contours (b may be a) as cuts of their
// pieces, snapping within the tolerance to piece ends and earlier cuts.
ErrorCode IntersectContours(CContour* a, CContour* b, double tolerance);
// Every contour of a against every one of b; one list given twice cuts each
// contour against itself and every later one.
ErrorCode IntersectContourLists(CContourList* a, CContourList* b, double tolerance);
// The same with boxes kept by the caller for each list (null: none kept):
// boxes that hold their list are used, others are built for it; they stay
// valid until the contours are cut.
ErrorCode IntersectContourListsWith(CContourList* a, CContourList* b, double tolerance, PieceBoxes* keptA,
                                    PieceBoxes* keptB);
// Takes the piece's largest pending cut: *kind 0 none, 1 cut at the piece's
// start, 2 at its end, 3 inside (*newPiece the part after it), 4 a closed
// curve opened at the cut (the piece keeps the opened curve).
ErrorCode NextCut(CContourPiece* piece, INT index, INT lastIndex, INT* kind, CContourPiece** newPiece);
// Cuts the contour at its last pending cut: an open contour gives its tail
// in *out, a closed one is rotated to start at the cut; 1 when nothing is
// left to cut.
ErrorCode SplitContour(CContour* contour, CContour** out);
// Cuts every contour of the list at all its cuts; the tails join the list.
// *cut (when given) tells whether any contour changed: cuts only at the
// ends of a contour leave it as it was.
ErrorCode SplitAll(CContourList* list, bool* cut = nullptr);

// Rays from a contour: a random interior point of the piece, leaving to the
// right of its direction of travel.
ErrorCode MakeRandomRay(const CContourPiece& piece, CLineSegment** ray);
// 0 when the ray passes the box by more than 1e-6: it meets nothing inside.
bool RayMayMeet(const CLineSegment& ray, const CGeomRect& box);
// The ray's meetings with the segment (parameters of each in the lists); 14
// when it meets the segment within 1e-9 of an end, at a joint.
ErrorCode RayMeetsSegment(const CLineSegment& ray, const CSegment& s, CParamList* rayParams, CParamList* params);
// mode 1: the contour's own shape (side counts the times the ray starts on
// d); mode 0: another operand (side +1 or -1 when the ray starts on d running
// the same or the opposite way). 14 when the ray meets a joint.
ErrorCode CountRayCrossings(const CContour& d, const CLineSegment& ray, INT mode, INT* crossings, INT* side);
// Outlines counter-clockwise, holes clockwise; boundaries drawn more than
// once are removed.
ErrorCode NormalizeContour(CContour* c, CContourList* own);
ErrorCode NormalizeOrientation(CContourList* list);
// The same with boxes kept by the caller (null: none), used when they hold
// the list, else built for it.
ErrorCode NormalizeOrientationWith(CContourList* list, PieceBoxes* kept);
ErrorCode ClassifyContour(CContour* c, CContourList* other);
ErrorCode CountListCrossings(CContourList* other, const CLineSegment& ray, INT* state, INT* crossings);
// The state of every unclassified contour of the list against the other.
ErrorCode ClassifyList(CContourList* list, CContourList* other);
// Destroys every contour whose state is neither kept nor 1.
ErrorCode KeepByState(CContourList* list, INT kept);
void ResetStates(CContourList* list);
