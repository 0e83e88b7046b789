#include "drawwin/view/shape_grid_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_record.h"
#include "render/render_cache.h"
#include "shell/actions/action_queue.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr int kMaxCellsPerSide = 256;
constexpr DWORD kMaxCellsPerMember = 64;  // more: the member is visited by every search
constexpr DWORD kNoList = 0xFFFFFFFF;

// A member of the shown sheet, in the order of a forward walk.
struct Member {
    WORD id;
    WORD kind;
    DWORD list;  // index of its nested member list, kNoList on the sheet itself
};
struct List {
    WORD id;
    WORD parent;      // the sheet whose members hold the list
    DWORD outer;      // index of the list holding it, kNoList on the sheet itself
};

struct GridIndex {
    DWORD remake = 0;  // the idle action that makes the index again, 0 none
    BlockRef* sheetRef = nullptr;
    WORD sheetId = 0;
    DWORD boxes = 0;  // the box container's handle
    DWORD generation = 0;
    std::vector<Member> members;
    std::vector<List> lists;
    std::vector<DWORD> everywhere;  // members every search visits
    double left = 0, bottom = 0, cellWidth = 1, cellHeight = 1;
    int columns = 0, rows = 0;
    std::vector<DWORD> cellStart;  // columns * rows + 1 offsets into cellMembers
    std::vector<DWORD> cellMembers;
    // Members whose rectangles changed since the index was made: every
    // search visits them, until there are so many that it is made again.
    std::vector<DWORD> moved;
    std::vector<bool> isMoved;
    std::vector<std::pair<WORD, DWORD>> byId;  // (shape id, member), by id
    std::vector<WORD> listIds;                  // sorted
    WORD topRows = 0;                           // rows of the shown sheet's Members section
};

constexpr size_t kMaxMoved = 1024;

std::map<const DrawingViewRecord*, std::unique_ptr<GridIndex>>& Indexes() {
    static std::map<const DrawingViewRecord*, std::unique_ptr<GridIndex>> indexes;
    return indexes;
}

// The members of a sheet and of its nested lists, in walk order.
bool Collect(SheetCursor* c, WORD sheet, DWORD list, int depth, GridIndex* x) {
    if (depth > 16) return false;  // a damaged tree: the plain walk reports it
    if (SeekSheetCell(c, sheet, kSectionMembers, 0, kNoCell) != 0 &&
        SeekSheetCell(c, sheet, kSectionMembers, kLastRow, kNoCell) != 0) {
        ClearErrorTrace();
        return true;
    }
    const WORD rows = CountRows(c);
    if (list == kNoList) x->topRows = rows;
    for (WORD i = 0; i < rows; ++i) {
        WORD member, kind;
        if (!ReadMemberRow(c, sheet, i, &member, &kind)) continue;
        if (kind == kMemberNestedList) {
            const DWORD at = static_cast<DWORD>(x->lists.size());
            x->lists.push_back(List{member, sheet, list});
            if (!Collect(c, member, at, depth + 1, x)) return false;
            continue;
        }
        if (kind != kMemberGroup && kind != kMemberShape && kind != kMemberGuide && kind != kMemberForeign) continue;
        x->members.push_back(Member{member, kind, list});
    }
    ClearErrorTrace();
    return true;
}

bool Finite(const PageRect& r) {
    return std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.top) && std::isfinite(r.bottom) &&
           !IsUnboundedCoord(r.left) && !IsUnboundedCoord(r.right) && !IsUnboundedCoord(r.top) &&
           !IsUnboundedCoord(r.bottom);
}

struct CellRange {
    int x0, x1, y0, y1;
};

CellRange RangeOf(const GridIndex& x, double left, double right, double bottom, double top) {
    auto cell = [](double v, double origin, double size, int count) {
        const double c = std::floor((v - origin) / size);
        return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(count - 1)));
    };
    return {cell(left, x.left, x.cellWidth, x.columns), cell(right, x.left, x.cellWidth, x.columns),
            cell(bottom, x.bottom, x.cellHeight, x.rows), cell(top, x.bottom, x.cellHeight, x.rows)};
}

bool Build(DrawingViewRecord* view, GridIndex* x) {
    const DWORD remake = x->remake;
    *x = GridIndex{};
    x->remake = remake;
    x->sheetRef = view->shownSheetRef;
    x->sheetId = view->shownSheetId;
    x->boxes = view->render.renderCache[kCacheBoxes];
    x->generation = RenderCacheBoxGeneration();
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    const bool collected = Collect(&c, view->shownSheetId, kNoList, 0, x);
    ReleaseSheetCursor(&c);
    if (!collected) return false;

    const DWORD n = static_cast<DWORD>(x->members.size());
    x->isMoved.assign(n, false);
    x->byId.reserve(n);
    for (DWORD i = 0; i < n; ++i) x->byId.emplace_back(x->members[i].id, i);
    std::sort(x->byId.begin(), x->byId.end());
    for (const List& l : x->lists) x->listIds.push_back(l.id);
    std::sort(x->listIds.begin(), x->listIds.end());
    std::vector<PageRect> rects(n);
    std::vector<bool> placed(n, false);
    double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (DWORD i = 0; i < n; ++i) {
        const Member& m = x->members[i];
        PageRect r{};
        if (m.kind == kMemberGuide || GetCachedShapeRect(view, m.id, m.kind, &r) != 0 || !Finite(r)) continue;
        r = {std::min(r.left, r.right), std::max(r.top, r.bottom), std::max(r.left, r.right),
             std::min(r.top, r.bottom)};
        rects[i] = r;
        placed[i] = true;
        left = std::min(left, r.left), right = std::max(right, r.right);
        bottom = std::min(bottom, r.bottom), top = std::max(top, r.top);
    }
    ClearErrorTrace();
    if (left > right) left = right = bottom = top = 0;
    const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(n) / 2)), 1, kMaxCellsPerSide);
    x->columns = x->rows = side;
    x->left = left, x->bottom = bottom;
    x->cellWidth = std::max((right - left) / side, 1e-9);
    x->cellHeight = std::max((top - bottom) / side, 1e-9);

    // Two passes: the counts of every cell, then the members into their places.
    const size_t cells = static_cast<size_t>(side) * side;
    std::vector<DWORD> count(cells + 1, 0);
    std::vector<CellRange> ranges(n);
    for (DWORD i = 0; i < n; ++i) {
        if (!placed[i]) continue;
        const PageRect& r = rects[i];
        const CellRange g = RangeOf(*x, r.left, r.right, r.bottom, r.top);
        const DWORD span = static_cast<DWORD>(g.x1 - g.x0 + 1) * static_cast<DWORD>(g.y1 - g.y0 + 1);
        if (span > kMaxCellsPerMember) {
            placed[i] = false;
            continue;
        }
        ranges[i] = g;
        for (int cy = g.y0; cy <= g.y1; ++cy)
            for (int cx = g.x0; cx <= g.x1; ++cx) ++count[static_cast<size_t>(cy) * side + cx];
    }
    x->cellStart.assign(cells + 1, 0);
    for (size_t k = 0; k < cells; ++k) x->cellStart[k + 1] = x->cellStart[k] + count[k];
    x->cellMembers.assign(x->cellStart[cells], 0);
    std::vector<DWORD> fill(x->cellStart.begin(), x->cellStart.end() - 1);
    for (DWORD i = 0; i < n; ++i) {
        if (!placed[i]) {
            x->everywhere.push_back(i);
            continue;
        }
        const CellRange& g = ranges[i];
        for (int cy = g.y0; cy <= g.y1; ++cy)
            for (int cx = g.x0; cx <= g.x1; ++cx) x->cellMembers[fill[static_cast<size_t>(cy) * side + cx]++] = i;
    }
    return true;
}

// The member of each shape id in the index, kNoList for none.
DWORD MemberOf(const GridIndex& x, WORD shape) {
    const auto at = std::lower_bound(x.byId.begin(), x.byId.end(), std::make_pair(shape, DWORD{0}));
    return at != x.byId.end() && at->first == shape ? at->second : kNoList;
}

void MarkMoved(GridIndex& x, DWORD m) {
    if (!x.isMoved[m]) x.isMoved[m] = true, x.moved.push_back(m);
}

// The rows added at the end of the shown sheet's Members section since the
// index last read it, taken as members that every search visits (they come
// last in a walk). False when the rows are not such: fewer, a nested list,
// or a member the index holds already (rows went in before the end).
bool TakeAddedMembers(const DrawingViewRecord* view, GridIndex& x) {
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    bool taken = false;
    if (SeekSheetCell(&c, x.sheetId, kSectionMembers, 0, kNoCell) == 0 ||
        SeekSheetCell(&c, x.sheetId, kSectionMembers, kLastRow, kNoCell) == 0) {
        const WORD rows = CountRows(&c);
        taken = rows >= x.topRows;
        for (WORD i = x.topRows; taken && i < rows; ++i) {
            WORD member, kind;
            if (!ReadMemberRow(&c, x.sheetId, i, &member, &kind) || kind == kMemberNestedList ||
                MemberOf(x, member) != kNoList) {
                taken = false;
                break;
            }
            if (kind != kMemberGroup && kind != kMemberShape && kind != kMemberGuide && kind != kMemberForeign) continue;
            const DWORD m = static_cast<DWORD>(x.members.size());
            x.members.push_back(Member{member, kind, kNoList});
            x.isMoved.push_back(false);
            MarkMoved(x, m);
            const auto at = std::lower_bound(x.byId.begin(), x.byId.end(), std::make_pair(member, DWORD{0}));
            x.byId.insert(at, std::make_pair(member, m));
        }
        if (taken) x.topRows = rows;
    }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return taken;
}

// Current, or brought up to date: the members whose box entries changed
// since, and the members added at the end of the shown sheet, are visited by
// every search. A change of the layout, members added elsewhere, a shape the
// index does not hold, or too many changes leave it behind.
bool Current(const DrawingViewRecord* view, GridIndex& x) {
    if (x.sheetRef != view->shownSheetRef || x.sheetId != view->shownSheetId ||
        x.boxes != view->render.renderCache[kCacheBoxes])
        return false;
    const DWORD now = RenderCacheBoxGeneration();
    if (x.generation == now) return true;
    std::vector<WORD> changed, added;
    if (!RenderCacheBoxChangesSince(x.generation, &changed, &added)) return false;
    for (WORD sheet : added)
        if (sheet != x.sheetId || !TakeAddedMembers(view, x)) return false;
    for (WORD shape : changed) {
        if (std::binary_search(x.listIds.begin(), x.listIds.end(), shape)) continue;  // a nested list's own entry
        const DWORD m = MemberOf(x, shape);
        if (m == kNoList) return false;
        MarkMoved(x, m);
    }
    if (x.moved.size() > kMaxMoved) return false;
    x.generation = now;
    return true;
}

// Makes again, while the program is idle, the indexes that a change left
// behind.
WORD RemakeIndexes(DWORD, QueueEntry*) {
    auto& indexes = Indexes();
    for (auto i = indexes.begin(); i != indexes.end();) {
        DrawingViewRecord* view = const_cast<DrawingViewRecord*>(i->first);
        GridIndex& x = *i->second;
        x.remake = 0;
        if (view->shownSheetRef && !Current(view, x) && !Build(view, &x)) i = indexes.erase(i);
        else ++i;
    }
    return 0;
}

// The view's index when it is current. A change of the cached rectangles
// leaves the index behind: the searches walk plainly until the program is
// idle and the index is made again, so that no search waits for the whole
// page to be read. Without an action queue the index is made at once.
GridIndex* CurrentIndex(DrawingViewRecord* view) {
    auto& indexes = Indexes();
    std::unique_ptr<GridIndex>& slot = indexes[view];
    if (!slot) {
        slot.reset(new (std::nothrow) GridIndex);
        if (!slot) {
            indexes.erase(view);
            return nullptr;
        }
    }
    GridIndex* x = slot.get();
    if (Current(view, *x)) return x;
    if (HasActionQueue()) {
        if (!x->remake || !IsActionQueued(x->remake))
            if (QueueIdleAction(0, RemakeIndexes, nullptr, 0, &x->remake) != 0) x->remake = 0;
        return nullptr;
    }
    if (!Build(view, x)) {
        indexes.erase(view);
        return nullptr;
    }
    return x;
}

// The members whose cells meet the square, with those every search visits,
// in walk order.
void Candidates(const GridIndex& x, const PageRect& square, std::vector<DWORD>* out) {
    out->assign(x.everywhere.begin(), x.everywhere.end());
    out->insert(out->end(), x.moved.begin(), x.moved.end());
    const double left = std::min(square.left, square.right), right = std::max(square.left, square.right);
    const double bottom = std::min(square.top, square.bottom), top = std::max(square.top, square.bottom);
    const double gridRight = x.left + x.cellWidth * x.columns, gridTop = x.bottom + x.cellHeight * x.rows;
    const bool meets = !(right < x.left || left > gridRight || top < x.bottom || bottom > gridTop) &&
                       std::isfinite(left) && std::isfinite(right) && std::isfinite(bottom) && std::isfinite(top);
    if (meets) {
        const CellRange g = RangeOf(x, left, right, bottom, top);
        for (int cy = g.y0; cy <= g.y1; ++cy)
            for (int cx = g.x0; cx <= g.x1; ++cx) {
                const size_t k = static_cast<size_t>(cy) * x.columns + cx;
                out->insert(out->end(), x.cellMembers.begin() + x.cellStart[k],
                            x.cellMembers.begin() + x.cellStart[k + 1]);
            }
    } else if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) || !std::isfinite(top)) {
        // A square without bounds meets everything.
        for (DWORD i = 0; i < x.members.size(); ++i) out->push_back(i);
    }
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
}

}  // namespace

ErrorCode WalkShapesMeeting(DrawingViewRecord* view, const PageRect& square, ShapeWalkRecord* record) {
    if (!view || !record) return ReportError(kErrNullRef, nullptr, 0);
    if (!view->shownSheetRef) return 0;
    GridIndex* x = CurrentIndex(view);
    if (!x) return WalkSheetShapes(view->shownSheetRef, view->shownSheetId, 0, record);
    std::vector<DWORD> visit;
    Candidates(*x, square, &visit);
    // Each nested list goes to the filter once, before the first of its
    // members that is visited: 0 not asked yet, 1 walked into, 2 passed over.
    std::vector<BYTE> listState(x->lists.size(), 0);
    auto listPasses = [&](DWORD list, auto& self) -> bool {
        if (list == kNoList) return true;
        BYTE& s = listState[list];
        if (s == 0) {
            const List& l = x->lists[list];
            const bool outer = self(l.outer, self);
            s = outer && !(record->filter && record->filter(l.id, kMemberNestedList, l.parent, record->filterContext))
                    ? 1
                    : 2;
        }
        return s == 1;
    };
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ErrorCode first = 0;
    const bool back = record->direction == kWalkBackward;
    const size_t n = visit.size();
    for (size_t k = 0; k < n && record->stop == 0; ++k) {
        const Member& m = x->members[visit[back ? n - 1 - k : k]];
        ShapeWalkCallback cb = ShapeWalkCallbackOf(record, m.kind);
        if (!cb || !listPasses(m.list, listPasses) || record->stop) continue;
        const WORD parent = m.list == kNoList ? view->shownSheetId : x->lists[m.list].id;
        if (record->filter && record->filter(m.id, m.kind, parent, record->filterContext)) continue;
        if (SeekSheet(&c, parent) != 0) {
            ClearErrorTrace();
            continue;
        }
        if (ErrorCode e = cb(&c, m.id, record); e && !first) first = e;
    }
    ReleaseSheetCursor(&c);
    return first;
}

void ReleaseShapeGridIndex(const DrawingViewRecord* view) { Indexes().erase(view); }
