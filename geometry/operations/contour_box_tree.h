// The broad phase of the cutting and of the rays: flat copies of the piece
// boxes of a contour list, and over each contour a tree of the boxes of runs
// of consecutive pieces. A run's box holds the boxes of all its pieces (one
// that meets everything when any of them is not an ordinary box), so that a
// test that fails for the run fails for each of its pieces: the overlap of
// CGeomRect::Overlaps and the slab test of RayMayMeet are both monotone in
// the box. The runs that pass come in order, so that the pieces tested in
// them come in the order of a test of every piece.
#pragma once

#include "core/base/errors.h"
#include "geometry/operations/shape_contour.h"

struct PieceBox {
    double xmin, xmax, ymin, ymax;
};

// CGeomRect::Overlaps of the query box q with o, with the same rounding.
inline bool BoxesOverlap(const PieceBox& q, const PieceBox& o) {
    constexpr double kSlack = 1e-6;
    return !(o.xmin - kSlack > q.xmax || o.xmax + kSlack < q.xmin || o.ymin - kSlack > q.ymax ||
             o.ymax + kSlack < q.ymin);
}

class PieceBoxes {
public:
    static constexpr INT kRun = 8;  // pieces of a leaf run

    PieceBoxes() = default;
    PieceBoxes(const PieceBoxes&) = delete;
    PieceBoxes& operator=(const PieceBoxes&) = delete;
    ~PieceBoxes();

    // The boxes of every contour of the list, or of the one contour; 2 for memory.
    ErrorCode Build(const CContourList& list);
    ErrorCode Build(const CContour& contour);
    // Contour k's boxes again, after its pieces changed order (not number).
    void Refresh(INT k, const CContour& contour);
    // Whether the boxes were built for the list and it holds the same
    // contours with as many pieces; a caller that cuts the contours (which
    // may keep their number of pieces) clears the boxes.
    bool Holds(const CContourList& list) const;
    void Clear();

    INT Count(INT k) const { return info_[k].count; }
    const PieceBox& Piece(INT k, INT i) const { return boxes_[info_[k].firstPiece + i]; }
    const PieceBox& Run(INT k, INT r) const { return boxes_[info_[k].firstNode + r]; }
    // The box of the r-th group of 2^level runs (a node of the tree); a tree
    // of fewer levels has the one group, its root.
    const PieceBox& Group(INT k, INT level, INT r) const {
        const Info& f = info_[k];
        INT at = f.firstNode, size = (f.count + kRun - 1) / kRun;
        for (INT l = 0; l < level && l + 1 < f.levels; ++l) {
            at += size;
            size = (size + 1) / 2;
        }
        return boxes_[at + r];
    }
    // The runs of contour k that end after piece `from` and whose boxes meet
    // the query box, ascending; *count of them in the result.
    const INT* RunsMeeting(INT k, const PieceBox& q, INT from, INT* count);
    // The runs of contour k whose boxes the ray may meet, ascending.
    const INT* RunsOnRay(INT k, const CLineSegment& ray, INT* count);

private:
    struct Info {
        const CContour* contour;
        INT firstPiece;  // in boxes_
        INT count;       // pieces
        INT firstNode;   // the leaf runs, then each level above them, in boxes_
        INT levels;      // 0 without pieces
    };
    ErrorCode Allocate(const CContour* const* contours, INT n);
    void Fill(INT k, const CContour& contour);
    template <typename Test>
    const INT* Runs(INT k, INT from, Test test, INT* count);

    void* memory_ = nullptr;  // holds the three arrays
    size_t room_ = 0;
    PieceBox* boxes_ = nullptr;
    Info* info_ = nullptr;
    INT* runs_ = nullptr;  // the result of a query
    INT contours_ = 0;
    const CContourList* list_ = nullptr;  // the list built for
};

// RayMayMeet for a flat box.
bool RayMayMeetBox(const CLineSegment& ray, const PieceBox& box);
