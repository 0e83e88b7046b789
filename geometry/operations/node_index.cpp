/*
 * Finds the earliest node near a point through a hash table of square cells, each holding a chain
 * of node ids linked by next_. Find first has Catch add the nodes appended since the last call,
 * then scans the aside chain and the cells around the point. If the tolerance is unusable, memory
 * runs out or the point has no cell, it tests every node instead, with the same result. Nodes
 * already indexed must keep their place and point, since their cells are not computed again.
 */
#include "geometry/operations/node_index.h"

#include <cmath>

#include "core/base/heap.h"
#include "geometry/operations/shape_operation.h"

namespace {

// Cells are numbered up to 2^40 either way: the quotient's rounding then
// stays far below a cell, so that two points within the tolerance lie in
// neighbouring cells.
constexpr double kFarthestCell = 1099511627776.0;

bool Within(const CGeomPoint& a, const CGeomPoint& b, double tol) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}

}  // namespace

NodeIndex::~NodeIndex() { Reset(); }

void NodeIndex::Reset() {
    MemDelete(cells_);
    MemDelete(next_);
    cells_ = nullptr;
    next_ = nullptr;
    capacity_ = used_ = room_ = indexed_ = 0;
    asideFirst_ = asideLast_ = -1;
}

bool NodeIndex::Usable(double tolerance) const {
    return tolerance > 0 && std::isfinite(2 * tolerance);
}

bool NodeIndex::CellOf(const CGeomPoint& p, long long* x, long long* y) const {
    const double fx = std::floor(p.x / width_), fy = std::floor(p.y / width_);
    // The negated comparisons also reject NaN, which would pass a plain >= test.
    if (!(std::fabs(fx) < kFarthestCell) || !(std::fabs(fy) < kFarthestCell)) return false;
    *x = static_cast<long long>(fx);
    *y = static_cast<long long>(fy);
    return true;
}

NodeIndex::Cell* NodeIndex::Slot(long long x, long long y) {
    const unsigned long long h = static_cast<unsigned long long>(x) * 0x9E3779B97F4A7C15ull ^
                                 static_cast<unsigned long long>(y) * 0xC2B2AE3D27D4EB4Full;
    // The mask needs a capacity that is a power of two: Grow starts at 64 and doubles. Probing
    // ends because Add keeps at least half the slots unused.
    for (INT i = static_cast<INT>((h >> 32) & static_cast<unsigned long long>(capacity_ - 1));;
         i = (i + 1) & (capacity_ - 1)) {
        Cell& c = cells_[i];
        if (c.first < 0 || (c.x == x && c.y == y)) return &c;
    }
}

bool NodeIndex::Grow() {
    const INT capacity = capacity_ ? capacity_ * 2 : 64;
    Cell* cells = static_cast<Cell*>(MemNew(sizeof(Cell) * static_cast<size_t>(capacity)));
    if (!cells) return false;
    for (INT i = 0; i < capacity; ++i) cells[i].first = -1;
    Cell* old = cells_;
    const INT oldCapacity = capacity_;
    cells_ = cells;
    capacity_ = capacity;
    for (INT i = 0; i < oldCapacity; ++i)
        if (old[i].first >= 0) *Slot(old[i].x, old[i].y) = old[i];
    MemDelete(old);
    return true;
}

bool NodeIndex::Add(const CGeomPoint& p, INT id) {
    // Ids arrive in ascending order without gaps, so one doubling is enough.
    if (id >= room_) {
        const INT room = room_ ? room_ * 2 : 64;
        INT* next = static_cast<INT*>(MemReallocCounted(next_, sizeof(INT) * static_cast<size_t>(room)));
        if (!next) return false;
        next_ = next;
        room_ = room;
    }
    next_[id] = -1;
    long long x, y;
    if (!CellOf(p, &x, &y)) {
        if (asideLast_ >= 0) next_[asideLast_] = id; else asideFirst_ = id;
        asideLast_ = id;
        return true;
    }
    // Growing comes before Slot because it moves the cells. With 64 slots, 32 used cells still
    // fit; the next Add gives 66 > 64 and doubles the table.
    if ((used_ + 1) * 2 > capacity_ && !Grow()) return false;
    Cell* c = Slot(x, y);
    if (c->first < 0) {
        *c = Cell{x, y, id, id};
        ++used_;
    } else {
        next_[c->last] = id;
        c->last = id;
    }
    return true;
}

bool NodeIndex::Catch(const CGeomObjectList& nodes, double tolerance) {
    if (nodes.count < indexed_ || tolerance != tolerance_) {
        Reset();
        tolerance_ = tolerance;
        width_ = 2 * tolerance;
    }
    for (; indexed_ < nodes.count; ++indexed_)
        if (!Add(static_cast<const CContourNode*>(nodes[indexed_])->point, indexed_)) {
            // A partial index would miss nodes, so the next search starts again from node 0.
            Reset();
            return false;
        }
    return true;
}

INT NodeIndex::Find(const CGeomObjectList& nodes, double tolerance, const CGeomPoint& p) {
    long long x, y;
    if (!Usable(tolerance) || !Catch(nodes, tolerance) || !CellOf(p, &x, &y)) {
        // Every node in order, as without an index.
        for (INT i = 0; i < nodes.count; ++i)
            if (Within(static_cast<const CContourNode*>(nodes[i])->point, p, tolerance)) return i;
        return -1;
    }
    INT best = -1;
    auto scan = [&](INT id) {
        // Ids ascend along a chain, so its first match is its lowest, and the scan can stop on
        // reaching best.
        for (; id >= 0 && (best < 0 || id < best); id = next_[id])
            if (Within(static_cast<const CContourNode*>(nodes[id])->point, p, tolerance)) {
                best = id;
                return;
            }
    };
    scan(asideFirst_);
    for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy) {
            // The table has no slots while all nodes are aside, and Slot must not run then.
            const Cell* c = capacity_ ? Slot(x + dx, y + dy) : nullptr;
            if (c && c->first >= 0) scan(c->first);
        }
    return best;
}
