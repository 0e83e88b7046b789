/*
 * Handles adding and moving guides as phase-driven commands, and supplies the redraw and
 * deselection of guides for a view. In the do and redo phases a handler checks its operand, then
 * calls AddGuideToPage or MoveGuide. Both find the page through ActionPage, take an undo mark,
 * edit through a sheet cursor and roll back to that mark on failure. InvalidateGuides and
 * DropGuidesFromSelection need no command context: they start from the view's shown sheet or its
 * selection and do nothing when that is null.
 */
#include "drawwin/commands/guide_commands.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "drawwin/commands/action_page.h"
#include "drawwin/select/select_commands.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "formula/eval/cell_inheritance.h"
#include "model/commands/distribute_shapes.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"

namespace {

constexpr WORD kGuideRow = 7, kGuideRowType = 130;
constexpr BYTE kCellPosX = 0, kCellPosY = 1, kCellFlags = 2;
constexpr WORD kGuideHasX = 0x400, kGuideHasY = 0x800;
constexpr DWORD kNoticeAddGuideCommand = 32768;
// A difference up to this size counts as no move, so MoveGuide writes no cell for it: a guide at x
// 3 asked to go to 3.0000000001 is left as it is.
constexpr double kTiny = 1e-9;
constexpr INT kGuideMargin = 2;

// The zero defaults matter: a cell without a descriptor leaves its field at 0, and flags of 0 make
// MoveGuide write neither coordinate.
struct GuideInfo {
    double x = 0, y = 0;
    WORD flags = 0;
};

// The cursor must already stand on the guide's sheet. The row is read with inheritance, so values
// the guide does not hold itself still count.
ErrorCode ReadGuideInfo(SheetCursor* c, GuideInfo* out) {
    BYTE row[32] = {};
    if (ErrorCode e = GetRowWithInheritance(c, kSectionSingleRows, kGuideRow, row, sizeof row, nullptr, nullptr))
        return e;
    WORD at = 0, type = 0;
    // The double starts one byte after the cell's offset, while the flags word below starts at the
    // offset itself. Copying bytes avoids any need for alignment inside the row.
    if (GetCellDescriptor(kGuideRowType, kCellPosX, &at, &type) == 0) std::memcpy(&out->x, row + at + 1, 8);
    if (GetCellDescriptor(kGuideRowType, kCellPosY, &at, &type) == 0) std::memcpy(&out->y, row + at + 1, 8);
    if (GetCellDescriptor(kGuideRowType, kCellFlags, &at, &type) == 0) std::memcpy(&out->flags, row + at, 2);
    return 0;
}

void Describe(void* parameter, WORD size) { DescribeCommand(parameter, size, kPropRecorded); }

// The command is enabled exactly when ActionPage finds a page; the store and page it returns are
// not used further.
void Enable(ActionContext* context, void* parameter) {
    BlockRef* store = nullptr;
    WORD page = 0;
    SetCommandEnabled(parameter, ActionPage(context, &store, &page));
}

}  // namespace

// The bytes are copied out first, so they need no alignment. Only the coordinates that the kind
// uses are checked: kind 2 with a NaN x passes, while kind 1 needs both to be finite.
bool IsAddGuideParamsSound(const void* bytes, size_t size) {
    if (!bytes || size < sizeof(AddGuideParams)) return false;
    AddGuideParams p;
    std::memcpy(&p, bytes, sizeof p);
    if (p.size != sizeof p || p.kind < kGuidePoint || p.kind > kGuideVertical) return false;
    const bool usesX = p.kind != kGuideHorizontal, usesY = p.kind != kGuideVertical;
    return (!usesX || std::isfinite(p.x)) && (!usesY || std::isfinite(p.y));
}

// Both coordinates must be finite whichever way the guide runs, because its direction is known
// only once its sheet has been read.
bool IsMoveGuideParamsSound(const void* bytes, size_t size) {
    if (!bytes || size < sizeof(MoveGuideParams)) return false;
    MoveGuideParams p;
    std::memcpy(&p, bytes, sizeof p);
    return p.size == sizeof p && p.guide != kNoSheetId && std::isfinite(p.x) && std::isfinite(p.y);
}

// The operand must be non-null and already checked, as AddGuideCommand does. Its newId is written
// only on success; after a failure it keeps the caller's value.
ErrorCode AddGuideToPage(ActionContext* context, AddGuideParams* params, DWORD noticeBits) {
    BlockRef* store = nullptr;
    WORD page = 0;
    if (!ActionPage(context, &store, &page)) return ReportError(kErrNullRef, nullptr, static_cast<SHORT>(__LINE__));
    UndoLog* log = context->undoUnit;
    // The mark limits a rollback to what this call recorded, so earlier records in the same undo
    // unit stay.
    const int mark = GetUndoMark(log);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    WORD guide = kNoSheetId;
    const ErrorCode e =
        CreateGuide(&c, page, params->kind, params->x, params->y, log, &guide, static_cast<WORD>(params->position),
                    noticeBits);
    ReleaseSheetCursor(&c);
    if (e) {
        RollBackSelectionAction(context, mark);
        return ReportError(e, nullptr, static_cast<SHORT>(__LINE__));
    }
    params->newId = guide;
    return 0;
}

// Writes only the coordinates that the guide's flags say it has. A guide at x 3 with only
// kGuideHasX set, moved to (5, 9), ends at x 5 and the 9 is ignored.
ErrorCode MoveGuide(ActionContext* context, const MoveGuideParams& params) {
    BlockRef* store = nullptr;
    WORD page = 0;
    if (!ActionPage(context, &store, &page)) return ReportError(kErrNullRef, nullptr, static_cast<SHORT>(__LINE__));
    UndoLog* log = context->undoUnit;
    const int mark = GetUndoMark(log);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    GuideInfo g;
    // The first error is kept in e and skips every later step, so success and failure share one
    // cursor release and one rollback.
    ErrorCode e = SeekSheet(&c, params.guide);
    // An id that names another type of sheet is refused before any cell is read or written.
    if (!e && c.sheetType != kSheetGuide) e = kErrDamagedOperand;
    if (!e) e = ReadGuideInfo(&c, &g);
    if (!e && (g.flags & kGuideHasX) && std::fabs(g.x - params.x) > kTiny)
        e = SetHorizontalCell(&c, kSectionSingleRows, kGuideRow, kCellPosX, params.x, log);
    if (!e && (g.flags & kGuideHasY) && std::fabs(g.y - params.y) > kTiny)
        e = SetVerticalCell(&c, kSectionSingleRows, kGuideRow, kCellPosY, params.y, log);
    ReleaseSheetCursor(&c);
    if (e) {
        RollBackSelectionAction(context, mark);
        return ReportError(e, nullptr, static_cast<SHORT>(__LINE__));
    }
    return 0;
}

WORD AddGuideCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, static_cast<SHORT>(__LINE__));
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo: {
        // No length arrives with the operand, so the caller must pass null or at least 80 readable
        // bytes. Redo runs the creation again from the operand, which sets newId anew.
        if (!IsAddGuideParamsSound(parameter, sizeof(AddGuideParams))) {
            const auto* p = static_cast<const AddGuideParams*>(parameter);
            // An operand whose size is right but whose kind is not gets its own error: size 80
            // with kind 4 gives kErrNoSuchGuideKind, while size 80 with kind 2 and an infinite y
            // gives kErrDamagedOperand, as does null.
            const bool kindOnly = p && p->size == sizeof(AddGuideParams) && (p->kind < 1 || p->kind > 3);
            return ReportError(kindOnly ? kErrNoSuchGuideKind : kErrDamagedOperand, nullptr,
                               static_cast<SHORT>(__LINE__));
        }
        return AddGuideToPage(context, static_cast<AddGuideParams*>(parameter), kNoticeAddGuideCommand);
    }
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseEnable: Enable(context, parameter); return 0;
    case kPhaseDescribe: Describe(parameter, sizeof(AddGuideParams)); return 0;
    default: return 0;
    }
}

WORD MoveGuideCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, static_cast<SHORT>(__LINE__));
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo: {
        if (!IsMoveGuideParamsSound(parameter, sizeof(MoveGuideParams)))
            return ReportError(kErrDamagedOperand, nullptr, static_cast<SHORT>(__LINE__));
        MoveGuideParams p;
        std::memcpy(&p, parameter, sizeof p);
        return MoveGuide(context, p);
    }
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseEnable: Enable(context, parameter); return 0;
    case kPhaseDescribe: Describe(parameter, sizeof(MoveGuideParams)); return 0;
    default: return 0;
    }
}

// Works in two passes: the guide ids are gathered first and the cursor is released before anything
// is invalidated. The first invalidation that fails ends the second pass.
ErrorCode InvalidateGuides(DrawingViewRecord* view) {
    if (!view || !view->shownSheetRef) return 0;
    std::vector<WORD> guides;
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    for (WORD sheet : SheetsOfStore(view->shownSheetRef))
        if (SeekSheet(&c, sheet) == 0 && c.sheetType == kSheetGuide) guides.push_back(sheet);
    ReleaseSheetCursor(&c);
    // A sheet the cursor cannot reach is skipped rather than treated as a failure, so the trace it
    // may have left is cleared.
    ClearErrorTrace();
    for (WORD g : guides)
        if (ErrorCode e = InvalidateShape(view, g, kSheetGuide, kGuideMargin, false, true)) return e;
    return 0;
}

ErrorCode DropGuidesFromSelection(DrawingViewRecord* view) {
    if (!view || !view->selectionRef) return 0;
    // The loop runs over its own list of items, so deselecting one does not disturb the iteration;
    // each item is looked up again by sheet id just before it is removed.
    const std::vector<SelectionTopItem> items = SelectionTopItems(view->selectionRef, false);
    for (auto i = items.rbegin(); i != items.rend(); ++i) {
        if (i->sheetType != kSheetGuide) continue;
        BlockRef* item = nullptr;
        if (ErrorCode e = GetSelectionItem(view->selectionRef, &item, i->sheet)) return e;
        if (ErrorCode e = DeselectItem(view, &item, true)) return e;
    }
    return 0;
}

void JoinGuideCommands() {
    JoinDrawingCommand(kCmdAddGuide, &AddGuideCommand);
    JoinDrawingCommand(kCmdMoveGuide, &MoveGuideCommand);
}
