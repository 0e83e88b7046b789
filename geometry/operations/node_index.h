// The nodes of an operation's graph in cells of twice the tolerance, so that
// the node a point merges with (the first in creation order within the
// tolerance on both axes) is looked for in the nine cells around the point
// rather than among all nodes. Points too far out for a cell (or not finite)
// are kept aside and looked at by every search.
#pragma once

#include "core/base/errors.h"
#include "geometry/base/geom_object_list.h"
#include "geometry/base/geom_point.h"

class NodeIndex {
public:
    NodeIndex() = default;
    NodeIndex(const NodeIndex&) = delete;
    NodeIndex& operator=(const NodeIndex&) = delete;
    ~NodeIndex();

    // The index of the first node of the list (of CContourNode) within the
    // tolerance of p on both axes, -1 when none. The index follows the list
    // as it grows; a list that shrank is indexed anew.
    INT Find(const CGeomObjectList& nodes, double tolerance, const CGeomPoint& p);

private:
    struct Cell {
        long long x, y;
        INT first, last;  // a chain through next_, in creation order; first -1: unused
    };
    bool Usable(double tolerance) const;
    bool CellOf(const CGeomPoint& p, long long* x, long long* y) const;
    bool Add(const CGeomPoint& p, INT id);
    Cell* Slot(long long x, long long y);
    bool Grow();
    bool Catch(const CGeomObjectList& nodes, double tolerance);
    void Reset();

    Cell* cells_ = nullptr;
    INT capacity_ = 0, used_ = 0;  // cells
    INT* next_ = nullptr;          // for each node the next one of its cell (or aside)
    INT room_ = 0;                 // of next_
    INT asideFirst_ = -1, asideLast_ = -1;
    INT indexed_ = 0;
    double tolerance_ = 0, width_ = 0;
};
