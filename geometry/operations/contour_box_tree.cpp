#include "geometry/operations/contour_box_tree.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/operations/operation_memory.h"
#include "geometry/segments/line_segment.h"

namespace {

constexpr SHORT kLine = 32800;  // trace lines of this file: kLine + n

bool Ordinary(const PieceBox& b) {
    return std::isfinite(b.xmin) && std::isfinite(b.xmax) && std::isfinite(b.ymin) && std::isfinite(b.ymax) &&
           b.xmin <= b.xmax && b.ymin <= b.ymax;
}

// The whole plane: a run holding a piece without an ordinary box passes
// every test (without comparing a NaN, which would raise the invalid flag).
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr PieceBox kPlane{-kInf, kInf, -kInf, kInf};

void Widen(PieceBox* u, const PieceBox& b) {
    const PieceBox& w = Ordinary(b) ? b : kPlane;
    u->xmin = std::min(u->xmin, w.xmin);
    u->xmax = std::max(u->xmax, w.xmax);
    u->ymin = std::min(u->ymin, w.ymin);
    u->ymax = std::max(u->ymax, w.ymax);
}

// The leaf runs of n pieces and the nodes of every level above them.
void TreeSize(INT n, INT* leaves, INT* nodes, INT* levels) {
    *leaves = (n + PieceBoxes::kRun - 1) / PieceBoxes::kRun;
    *nodes = *levels = 0;
    if (n == 0) return;
    for (INT m = *leaves;; m = (m + 1) / 2) {
        *nodes += m;
        ++*levels;
        if (m == 1) break;
    }
}

}  // namespace

PieceBoxes::~PieceBoxes() { Clear(); }

void PieceBoxes::Clear() {
    GiveScratch(memory_, room_);
    memory_ = nullptr;
    room_ = 0;
    boxes_ = nullptr;
    info_ = nullptr;
    runs_ = nullptr;
    contours_ = 0;
    list_ = nullptr;
}

bool PieceBoxes::Holds(const CContourList& list) const {
    if (list_ != &list || contours_ != list.count) return false;
    for (INT k = 0; k < contours_; ++k)
        if (info_[k].contour != list.Contour(k) || info_[k].count != list.Contour(k)->pieces.count) return false;
    return true;
}

ErrorCode PieceBoxes::Allocate(const CContour* const* contours, INT n) {
    Clear();
    // One buffer: the boxes, then each contour's entry, then the runs a
    // query finds.
    size_t total = 0;
    INT widest = 1;
    for (INT k = 0; k < n; ++k) {
        INT leaves, nodes, levels;
        TreeSize(contours[k]->pieces.count, &leaves, &nodes, &levels);
        total += static_cast<size_t>(contours[k]->pieces.count) + static_cast<size_t>(nodes);
        if (total > 0x3FFFFFFF) return ReportError(kErrOutOfMemory, nullptr, kLine + 1);
        widest = std::max(widest, leaves);
    }
    const size_t bytes = sizeof(PieceBox) * total + sizeof(Info) * static_cast<size_t>(n) +
                         sizeof(INT) * static_cast<size_t>(widest);
    memory_ = TakeScratch(bytes, &room_);
    if (!memory_) return ReportError(kErrOutOfMemory, nullptr, kLine + 2);
    boxes_ = static_cast<PieceBox*>(memory_);
    info_ = reinterpret_cast<Info*>(boxes_ + total);
    runs_ = reinterpret_cast<INT*>(info_ + n);
    for (INT k = 0, at = 0; k < n; ++k) {
        const INT count = contours[k]->pieces.count;
        INT leaves, nodes, levels;
        TreeSize(count, &leaves, &nodes, &levels);
        info_[k] = Info{contours[k], at, count, at + count, levels};
        at += count + nodes;
    }
    contours_ = n;
    for (INT k = 0; k < n; ++k) Fill(k, *contours[k]);
    return 0;
}

ErrorCode PieceBoxes::Build(const CContourList& list) {
    ErrorCode e = Allocate(reinterpret_cast<const CContour* const*>(list.items), list.count);
    if (!e) list_ = &list;
    return e;
}

ErrorCode PieceBoxes::Build(const CContour& contour) {
    const CContour* one = &contour;
    return Allocate(&one, 1);
}

void PieceBoxes::Refresh(INT k, const CContour& contour) { Fill(k, contour); }

void PieceBoxes::Fill(INT k, const CContour& contour) {
    const Info& f = info_[k];
    PieceBox* pieces = boxes_ + f.firstPiece;
    constexpr INT kAhead = 8;  // the pieces lie apart: their loads are started early
    for (INT i = 0; i < f.count; ++i) {
        if (i + kAhead < f.count) __builtin_prefetch(&contour.Piece(i + kAhead)->bounds);
        const CGeomRect& r = contour.Piece(i)->bounds;
        pieces[i] = PieceBox{r.xmin, r.xmax, r.ymin, r.ymax};
    }
    if (f.levels == 0) return;
    PieceBox* level = boxes_ + f.firstNode;
    INT m = (f.count + kRun - 1) / kRun;
    for (INT r = 0; r < m; ++r) {
        PieceBox u{DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX};
        for (INT i = r * kRun, end = std::min(f.count, i + kRun); i < end; ++i) Widen(&u, pieces[i]);
        level[r] = u;
    }
    for (INT l = 1; l < f.levels; ++l) {
        PieceBox* above = level + m;
        const INT up = (m + 1) / 2;
        for (INT r = 0; r < up; ++r) {
            PieceBox u = level[2 * r];
            if (2 * r + 1 < m) Widen(&u, level[2 * r + 1]);
            above[r] = u;
        }
        level = above;
        m = up;
    }
}

template <typename Test>
const INT* PieceBoxes::Runs(INT k, INT from, Test test, INT* count) {
    *count = 0;
    const Info& f = info_[k];
    if (f.levels == 0 || from >= f.count) return runs_;
    INT offset[32], size[32];
    offset[0] = f.firstNode;
    size[0] = (f.count + kRun - 1) / kRun;
    for (INT l = 1; l < f.levels; ++l) {
        offset[l] = offset[l - 1] + size[l - 1];
        size[l] = (size[l - 1] + 1) / 2;
    }
    // Depth first, the earlier child first: the leaves come out ascending.
    // A node is its level and index in one word (two halves written apart
    // and read as one would stall the load).
    std::uint64_t stack[64];
    INT top = 0;
    stack[top++] = static_cast<std::uint64_t>(f.levels - 1) << 32;
    while (top > 0) {
        const std::uint64_t node = stack[--top];
        const INT level = static_cast<INT>(node >> 32), index = static_cast<INT>(node & 0xFFFFFFFFu);
        const std::int64_t end = (static_cast<std::int64_t>(index) + 1) << level;
        if (end * kRun <= from) continue;
        if (!test(boxes_[offset[level] + index])) continue;
        if (level == 0) {
            runs_[(*count)++] = index;
            continue;
        }
        const std::uint64_t child = (static_cast<std::uint64_t>(level - 1) << 32) | static_cast<std::uint32_t>(2 * index);
        if (2 * index + 1 < size[level - 1]) stack[top++] = child + 1;
        stack[top++] = child;
    }
    return runs_;
}

const INT* PieceBoxes::RunsMeeting(INT k, const PieceBox& q, INT from, INT* count) {
    return Runs(k, from, [&q](const PieceBox& b) { return BoxesOverlap(q, b); }, count);
}

const INT* PieceBoxes::RunsOnRay(INT k, const CLineSegment& ray, INT* count) {
    return Runs(k, 0, [&ray](const PieceBox& b) { return RayMayMeetBox(ray, b); }, count);
}

bool RayMayMeetBox(const CLineSegment& ray, const PieceBox& box) {
    // The slab test against the box widened by the slack of CGeomRect::Overlaps.
    constexpr double kSlack = 1e-6;
    const double origin[2] = {ray.origin.x, ray.origin.y}, dir[2] = {ray.direction.x, ray.direction.y};
    const double lo[2] = {box.xmin - kSlack, box.ymin - kSlack}, hi[2] = {box.xmax + kSlack, box.ymax + kSlack};
    double a[2], b[2];
#if defined(__SSE2__)
    // The four quotients in two packed divisions, each rounded as alone; an
    // axis the ray does not move along divides by 1 (its quotients unused),
    // so that no division by zero is raised in the floating-point status.
    const __m128d o = _mm_loadu_pd(origin), raw = _mm_loadu_pd(dir);
    const __m128d zero = _mm_cmpeq_pd(raw, _mm_setzero_pd());
    const __m128d d = _mm_or_pd(_mm_and_pd(zero, _mm_set1_pd(1.0)), _mm_andnot_pd(zero, raw));
    _mm_storeu_pd(a, _mm_div_pd(_mm_sub_pd(_mm_loadu_pd(lo), o), d));
    _mm_storeu_pd(b, _mm_div_pd(_mm_sub_pd(_mm_loadu_pd(hi), o), d));
#else
    for (int k = 0; k < 2; ++k)
        if (dir[k] != 0) a[k] = (lo[k] - origin[k]) / dir[k], b[k] = (hi[k] - origin[k]) / dir[k];
#endif
    double near = 0, far = DBL_MAX;
    for (int k = 0; k < 2; ++k) {
        if (dir[k] == 0) {
            if (origin[k] < lo[k] || origin[k] > hi[k]) return false;
            continue;
        }
        double x = a[k], y = b[k];
        if (x > y) std::swap(x, y);
        near = std::max(near, x);
        far = std::min(far, y);
        if (near > far) return false;
    }
    return true;
}
