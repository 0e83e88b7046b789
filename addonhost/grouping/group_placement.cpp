/*
 * Reads a sheet's transform, parent and members, and rewrites a member's placement when it crosses
 * a group's border. The placement is saved in the old frame before the sheet changes parent; a
 * Place function then maps the saved values through the group's transform and writes them at the
 * cursor, with the glue that may stay. Guides, one-dimensional shapes and other members each take
 * their own path. Writes go to the caller's undo log, which RollBackTo takes back to a mark.
 */
#include "addonhost/grouping/group_placement.h"

#include <cstring>

#include "addonhost/grouping/group_frames.h"
#include "addonhost/grouping/grouping_commands.h"
#include "formula/eval/cell_inheritance.h"
#include "model/glue/glue_records.h"
#include "model/glue/placement_setters.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_tree_walk.h"
#include "shell/actions/action_context.h"
#include "shell/windows/program_windows.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "core/store/object_store.h"

namespace {

constexpr SHORT kLine = 31100;  // trace lines of this file: kLine + line
constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kGuideRow = 7;

ErrorCode Fail(ErrorCode e, int line) { return e ? ReportError(e, nullptr, static_cast<SHORT>(kLine + line)) : 0; }

// Each flip written as a boolean, unless its formula is guarded.
ErrorCode WriteFlips(SheetCursor* c, const TransformRow& t, UndoLog* log) {
    ErrorCode e = 0;
    if (!IsCellGuarded(c, kS1, kTransformRow, kCellFlipX))
        e = SetCellInteger(c, kS1, kTransformRow, kCellFlipX, t.FlipX ? 1 : 0, log);
    if (!e && !IsCellGuarded(c, kS1, kTransformRow, kCellFlipY))
        e = SetCellInteger(c, kS1, kTransformRow, kCellFlipY, t.FlipY ? 1 : 0, log);
    return e;
}

ErrorCode WritePlacement(SheetCursor* c, const TransformRow& t, const GlueList& glue, UndoLog* log) {
    // The relative setter takes no glue list, so it serves only members left without glue.
    if (glue.count == 0)
        return SetShapePlacementRelative(c, t.PinX.value, t.PinY.value, t.Width.value, t.Height.value,
                                         t.LocPinX.value, t.LocPinY.value, t.Angle.value, log);
    return SetShapePlacement(c, t.PinX.value, t.PinY.value, t.Width.value, t.Height.value, t.LocPinX.value,
                             t.LocPinY.value, t.Angle.value, &glue, log);
}

}  // namespace

bool InDrawingView(const ActionContext* context) {
    // A null context answers false, so commands can call this before they touch the context.
    return context && GetWindowKind(context->commandWindow) == kWindowKindDrawingView;
}

ErrorCode ReadTransform(SheetCursor* c, WORD sheet, TransformRow* out) {
    // Cleared first, so cells that a shorter row does not fill read as zero.
    std::memset(out, 0, sizeof *out);
    ErrorCode e = SeekSheet(c, sheet);
    if (!e) e = GetRowWithInheritance(c, kS1, kTransformRow, reinterpret_cast<BYTE*>(out), sizeof *out, nullptr, nullptr);
    // A stored row larger than TransformRow still counts as read.
    return e == kErrBufferTooSmall ? 0 : e;
}

WORD ParentOfSheet(SheetCursor* c, WORD sheet) {
    if (SeekSheet(c, sheet) != 0 || !IsBoundRef(c->sheetRef) || c->sheetRef->size < sizeof(SheetRecord)) {
        // Having no parent is an answer here and not an error, so no trace of the failed lookup is
        // left behind.
        ClearErrorTrace();
        return kNoSheetId;
    }
    SheetRecord r;
    std::memcpy(&r, c->sheetRef->address, sizeof r);
    return r.parent;
}

ErrorCode ReadMemberRows(SheetCursor* c, WORD sheet, std::vector<MemberRow>* out) {
    out->clear();
    // A sheet without a member section gives an empty list and success.
    if (SeekSheetCell(c, sheet, kSectionMembers, kNoRow, kNoCell) != 0) {
        ClearErrorTrace();
        return 0;
    }
    for (ErrorCode e = StepRow(c, kStepFirst); e == 0; e = StepRow(c, kStepNext)) {
        // The two words need 4 bytes; a shorter row is passed over and not read beyond its end.
        if (c->rowType != kMemberRowType || !IsBoundRef(c->rowRef) || c->rowRef->size < 4) continue;
        WORD words[2];
        std::memcpy(words, c->rowRef->address, sizeof words);
        // Rows read before the broken one stay in the list, so callers must go by the return code.
        if (words[0] == 0) return Fail(kErrBrokenGroup, __LINE__);
        out->push_back({words[0], words[1]});
    }
    // The walk ends when StepRow returns a nonzero code, so the trace is cleared and success
    // returned.
    ClearErrorTrace();
    return 0;
}

ErrorCode PlaceEnteringMember(SheetCursor* c, const SavedPlacement& s, double originX, double originY,
                              BlockRef* selection, const TransformRow& group, UndoLog* log) {
    ErrorCode e = 0;
    if (s.kind == MemberKind::kGuide) {
        // A guide is only shifted by the group's origin, never turned: with the origin at 3, a
        // guide at 7 is written as 4. Each axis is written only if its flag is set.
        if (s.guideFlags & kGuideCountsX) e = SetHorizontalCell(c, kS1, kGuideRow, 0, s.guide[0] - originX, log);
        if (!e && (s.guideFlags & kGuideCountsY)) e = SetVerticalCell(c, kS1, kGuideRow, 1, s.guide[1] - originY, log);
        return Fail(e, __LINE__);
    }
    GlueList glue{};
    if ((e = GetShapeGlueFlags(c, &glue)) != 0 || (e = FilterBySelection(&glue, selection, 1)) != 0)
        return Fail(e, __LINE__);
    const TransformRow t = TransformIntoGroupFrame(group, s.xform);
    if (s.kind == MemberKind::kOneD) {
        // Both ends are mapped one by one, so the line's position, length and angle follow from
        // them; on this path t supplies just the flips.
        double b[2], n[2];
        ParentToLocal(group, s.ends[0], s.ends[1], b);
        ParentToLocal(group, s.ends[2], s.ends[3], n);
        e = SetShapeEndpoints(c, b[0], b[1], n[0], n[1], &glue, log);
        // The endpoints say nothing about height, so it is written separately, unchanged by the
        // move.
        if (!e) e = SetHeightCell(c, s.xform.Height.value, log);
    } else {
        e = WritePlacement(c, t, glue, log);
    }
    if (!e) e = WriteFlips(c, t, log);
    return Fail(e, __LINE__);
}

ErrorCode PlaceFormerMember(SheetCursor* c, const SavedPlacement& s, const TransformRow& group, bool rotatedOrFlipped,
                            UndoLog* log) {
    ErrorCode e = 0;
    if (s.kind == MemberKind::kGuide) {
        // The guide's cells stay unwritten and the call still succeeds.
        if (rotatedOrFlipped) return 0;
        double p[2];
        LocalToParent(group, s.guide[0], s.guide[1], p);
        if (s.guideFlags & kGuideCountsX) e = SetHorizontalCell(c, kS1, kGuideRow, 0, p[0], log);
        if (!e && (s.guideFlags & kGuideCountsY)) e = SetVerticalCell(c, kS1, kGuideRow, 1, p[1], log);
        return Fail(e, __LINE__);
    }
    GlueList glue{};
    if ((e = GetShapeGlueFlags(c, &glue)) != 0) return Fail(e, __LINE__);
    // Glue to guides is dropped when the group turns or mirrors, matching the guides left unplaced
    // above. Other glue moves up in the list and keeps its order.
    if (rotatedOrFlipped && glue.count) {
        GlueList kept{};
        for (WORD i = 0; i < glue.count && i < kMaxGlueRecords; ++i)
            if (glue.records[i].kind != kGlueToGuideX && glue.records[i].kind != kGlueToGuideY)
                kept.records[kept.count++] = glue.records[i];
        glue = kept;
    }
    const TransformRow t = TransformOutOfGroupFrame(group, s.xform);
    if (s.kind == MemberKind::kOneD) {
        double b[2], n[2];
        LocalToParent(group, s.ends[0], s.ends[1], b);
        LocalToParent(group, s.ends[2], s.ends[3], n);
        e = SetShapeEndpoints(c, b[0], b[1], n[0], n[1], &glue, log);
    } else {
        e = WritePlacement(c, t, glue, log);
    }
    if (!e) e = WriteFlips(c, t, log);
    return Fail(e, __LINE__);
}

void RollBackTo(BlockRef* store, UndoLog* log, int mark) {
    // Without a log there is nothing to take back, so the call does nothing.
    if (!store || !log) return;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    RollBackToMark(log, mark, &c);
    ReleaseSheetCursor(&c);
}
