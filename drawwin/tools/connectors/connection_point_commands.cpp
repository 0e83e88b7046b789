/*
 * Carries out the commands on selected connection points in two stages: the selection's tree of
 * blocks is read into a flat list, then a step is applied to the list from its end. RunBackward
 * answers the enable, describe and undo phases and drives do and redo; the commands differ in the
 * operand and the step they hand it. Reading is finished before the first step, so changes to the
 * rows cannot disturb the walk. The steps write to the action's undo log, and a failure rolls it
 * back to where the command began.
 */
#include "drawwin/tools/connectors/connection_point_commands.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/store/object_store.h"
#include "drawwin/select/select_commands.h"
#include "model/commands/geometry_row_commands.h"
#include "model/commands/selection_commands.h"
#include "model/glue/connection_points.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/structure/model_undo.h"
#include "render/render_context.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kConnectionSectionKind = 113, kConnectionRowKind = 153;
// Bounds the recursion of Gather: depths 0 to 64 are read, and a deeper tree is an error.
constexpr int kMaxDepth = 64;

// Reads the block's 16-bit word number i, or 0xFFFF when the block has no data or is too short;
// word 1 needs 4 bytes.
WORD HeaderWord(const BlockRef* b, int i) {
    WORD w = 0xFFFF;
    if (b->address && b->size >= static_cast<DWORD>(2 * i + 2)) std::memcpy(&w, b->address + 2 * i, sizeof w);
    return w;
}

// Depth first in selection order; `shape` is the item the level lies under.
ErrorCode Gather(BlockRef* level, WORD shape, bool inConnections, int depth, std::vector<SelectedConnectionPoint>* out) {
    if (depth > kMaxDepth) return kErrNullRef;
    BlockRef* child = nullptr;
    ErrorCode e = OpenBlockStep(level, &child, 0, kStepFirst);
    while (e == 0) {
        const WORD type = child->type, kind = HeaderWord(child, 0), key = HeaderWord(child, 1);
        ErrorCode r = 0;
        // An item's key becomes the shape for the levels below it, so a group's member replaces
        // the group. The section flag starts again as false, because a row counts only directly
        // under a Connections section.
        if (type == kSelectionItemType) r = Gather(child, key, false, depth + 1, out);
        else if (type == kSubSelectionType) r = Gather(child, shape, kind == kConnectionSectionKind, depth + 1, out);
        else if (type == kSubSelectionListType && inConnections && kind == kConnectionRowKind) out->push_back({shape, key});
        // The early return skips the release after the loop, so the child is released here.
        if (r) {
            ReleaseBlock(&child, nullptr, 0);
            return r;
        }
        e = StepBlockRef(child, kStepNext);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    // Running out of elements is the normal end, for an empty level too.
    return e == kErrNoElement ? 0 : e;
}

// No shape is known above the first item, hence 0xFFFF. A null selection is an error, not an empty
// list.
ErrorCode GatherAll(BlockRef* selection, std::vector<SelectedConnectionPoint>* out) {
    return selection ? Gather(selection, 0xFFFF, false, 0, out) : kErrNullRef;
}

bool HasConnectionPoints(const ActionContext* context) {
    const SelectionHeader* h = SelectionHeaderOf(ActionSelection(context));
    return h && h->connectionPoints > 0;
}

// One selected point moved by the page distance: mapped out of its shape,
// moved, mapped back.
ErrorCode MovePoint(BlockRef* store, WORD page, const SelectedConnectionPoint& p, double dx, double dy, UndoLog* log) {
    AffineMatrix m{1, 0, 0, 1, 0, 0};
    if (ErrorCode e = GetShapeToAncestorMatrix(&m, store, p.shape, page)) return e;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // The error is kept until the cursor has been released, so both outcomes release it.
    ErrorCode e = SeekSheetCell(&c, p.shape, kSectionConnections, p.row, kNoCell);
    const double x = e ? 0 : ReadCellNumber(&c, kSectionConnections, p.row, 0);
    const double y = e ? 0 : ReadCellNumber(&c, kSectionConnections, p.row, 1);
    ReleaseSheetCursor(&c);
    if (e) return e;
    // For a shape turned by 90 degrees (m01 = -1, m10 = 1), local (1, 0) is page (0, 1). Moved by
    // dx = 2 it is (2, 1), which maps back to local (1, -2).
    const double px = m.m00 * x + m.m01 * y + m.tx + dx, py = m.m10 * x + m.m11 * y + m.ty + dy;
    const double det = m.m00 * m.m11 - m.m01 * m.m10;
    // Written as a negated comparison so that a NaN determinant is refused along with a zero one,
    // which has no inverse.
    if (!(std::fabs(det) > 1e-300)) return kErrDamagedOperand;
    const double lx = (m.m11 * (px - m.tx) - m.m01 * (py - m.ty)) / det;
    const double ly = (-m.m10 * (px - m.tx) + m.m00 * (py - m.ty)) / det;
    if (!std::isfinite(lx) || !std::isfinite(ly)) return kErrDamagedOperand;
    return SetConnectionPoint(store, p.shape, p.row, lx, ly, log);
}

// The frame both commands share: phases 9, 10 and 2, then the backward walk.
template <typename Step>
WORD RunBackward(ActionContext* context, void* parameter, WORD operandLength, Step step) {
    if (!context) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseEnable: SetCommandEnabled(parameter, HasConnectionPoints(context)); return 0;
    case kPhaseDescribe: DescribeCommand(parameter, operandLength, 0); return 0;
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseDo:
    case kPhaseRedo: break;
    default: return 0;
    }
    BlockRef* selection = ActionSelection(context);
    BlockRef* store = SelectionStore(selection);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    if (!store || !h) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    std::vector<SelectedConnectionPoint> points;
    UndoLog* log = context->undoUnit;
    // Entries already in the log before this mark survive a rollback.
    const int mark = log ? UndoMarkOf(log) : 0;
    ErrorCode e = GatherAll(selection, &points);
    // If rows 1 and 3 are to be deleted, 3 goes first and 1 keeps its number; the other way round,
    // 3 would have become 2.
    for (auto p = points.rbegin(); p != points.rend() && !e; ++p) e = step(store, h->pageSheet, *p, log);
    if (e) {
        if (log) {
            SheetCursor c;
            InitSheetCursor(&c, store, 0);
            RollBackToMark(log, mark, &c);
            ReleaseSheetCursor(&c);
        }
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}

}  // namespace

// Writes at most `room` points but counts them all, so a null `out` can be used to ask for the
// size. After an error the count covers what was gathered up to it.
ErrorCode SelectedConnectionPoints(BlockRef* selection, SelectedConnectionPoint* out, int room, int* count) {
    std::vector<SelectedConnectionPoint> points;
    const ErrorCode e = GatherAll(selection, &points);
    int n = 0;
    for (const SelectedConnectionPoint& p : points)
        if (n < room && out) out[n++] = p;
    if (count) *count = static_cast<int>(points.size());
    return e;
}

WORD MoveConnectionPointsCommand(ActionContext* context, void* parameter) {
    MoveConnectionPointsParams r{};
    // Just these phases carry the distance; the others go on with a zeroed record that they do not
    // use.
    if (context && (context->phase == kPhaseDo || context->phase == kPhaseRedo)) {
        if (!parameter || ActionRecordLength(context, parameter) < sizeof r)
            return ReportError(kErrDamagedOperand, nullptr, kLine + __LINE__);
        std::memcpy(&r, parameter, sizeof r);
        // Refused before the first point moves, so a bad distance needs no rollback.
        if (!std::isfinite(r.dx) || !std::isfinite(r.dy)) return ReportError(kErrDamagedOperand, nullptr, kLine + __LINE__);
    }
    return RunBackward(context, parameter, sizeof r,
                       [&](BlockRef* store, WORD page, const SelectedConnectionPoint& p, UndoLog* log) {
                           return MovePoint(store, page, p, r.dx, r.dy, log);
                       });
}

WORD ClearConnectionPoints(ActionContext* context, void* parameter) {
    return RunBackward(context, parameter, 0, [](BlockRef* store, WORD, const SelectedConnectionPoint& p, UndoLog* log) {
        return DeleteConnectionPoint(store, p.shape, p.row, log);
    });
}
