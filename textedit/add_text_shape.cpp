/*
 * Turns a packed request record into a finished text box on the page a drawing view shows, as one
 * undoable command. Do and redo take the same path: the record is checked and read, the view's
 * selection is cleared, and the shape is built through one sheet cursor and then selected. The
 * building steps share that cursor and may leave it elsewhere, so it is put back on the shape's
 * sheet between them. The first error skips the remaining steps, and the build is rolled back to
 * its undo mark.
 */
#include "textedit/add_text_shape.h"

#include <cmath>
#include <cstring>

#include "drawwin/select/selection_list.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "formula/compile/standard_formulas.h"
#include "formula/events/event_cells.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/tokens.h"
#include "model/commands/selection_commands.h"
#include "model/masters/master_services.h"
#include "model/services/shape_edit_services.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/shape_text.h"
#include "model/structure/group_members.h"
#include "sheet/sheet_cursor.h"
#include "model/structure/model_undo.h"
#include "shell/actions/action.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 32600;
// Given as the operand size in the describe phase, because the text makes the request's length
// vary.
constexpr WORD kVariableOperand = 0xFFFF;
constexpr WORD kRowStart = 138, kRowLine = 139;
constexpr WORD kOpenTextWindowFormula = 58;
constexpr BYTE kCellX = 0, kCellY = 1;

// A corner of the box as Width and Height times a factor.
GeometryRowRecord Corner(WORD type, double fx, double fy) {
    // Kinds 5 and 6 pick what each factor multiplies, so the point follows a resize: on a box 4
    // wide and 2 high, factors (1, 0) give (4, 0).
    GeometryRowRecord r{};
    r.rowType = type;
    r.cells[kCellX].kind = 5;
    r.cells[kCellX].sheet = kNoSheetId;
    r.cells[kCellX].k = fx;
    r.cells[kCellY].kind = 6;
    r.cells[kCellY].sheet = kNoSheetId;
    r.cells[kCellY].k = fy;
    return r;
}

}  // namespace

ErrorCode AddTextBoxGeometry(SheetCursor* c, UndoLog* log) {
    const WORD sheet = c->sheet;
    ErrorCode e = AppendGeometry(c, false, log);
    // Read while the cursor still stands in the new section; used only when AppendGeometry
    // succeeded.
    const BYTE section = c->section;
    // Five points for four corners: the last repeats (0, 0) and closes the outline.
    const double corners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (WORD row = 1; row <= 5 && !e; ++row) {
        e = AppendGeometryRow(c, Corner(row == 1 ? kRowStart : kRowLine, corners[row - 1][0], corners[row - 1][1]),
                              row, log);
        // Back from the new row to the section itself, where the next row is appended.
        if (!e) e = SeekSheetCell(c, sheet, section, kNoRow, kNoCell);
    }
    if (!e) e = SeekSheet(c, sheet);
    return e;
}

namespace {

// A double click opens the shape's text.
ErrorCode SetOpenTextOnDoubleClick(SheetCursor* c, UndoLog* log) {
    const WORD sheet = c->sheet;
    if (SeekSheetCell(c, sheet, kEventSection, kEventsRow, kCellEventDblClick) != 0) {
        // The failed seek counts as an answer here, not as an error, so its trace must not stay
        // behind.
        ClearErrorTrace();
        return SeekSheet(c, sheet);  // a shape without the events row keeps the default action
    }
    StandardFormula f{};
    f.kind = kOpenTextWindowFormula;
    f.sheet = kNoSheetId;
    BYTE formula[kMaxFormulaLength];
    ErrorCode e = BuildStandardFormula(formula, sizeof formula, f);
    if (!e) e = StoreCellFormula(c, formula, log);
    if (!e) e = SeekSheet(c, sheet);
    return e;
}

ErrorCode MakeTextShape(DrawingViewRecord* view, const TextShapeRequest& r, UndoLog* log, WORD* made) {
    const double w = r.right - r.left, h = r.top - r.bottom;
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    // The position given is the centre: a box from left 2 to right 6 and bottom 3 to top 5 is 4 by
    // 2 at (4, 4).
    ErrorCode e = CreateShape(&c, view->shownSheetId, r.left + w / 2, r.bottom + h / 2, w, h, log);
    const WORD sheet = e ? kNoSheetId : c.sheet;
    if (!e) e = SetSheetStylesChecked(&c, r.lineStyle, r.fillStyle, r.textStyle, log);
    if (!e) e = SeekSheet(&c, sheet);
    if (!e) e = AddTextBoxGeometry(&c, log);
    // The count includes the closing NUL. The sum cannot overflow, since a u16 record length
    // leaves at most 65494 characters after the head.
    if (!e && r.textLength) e = ReplaceTextRange(&c, 0, 0xFFFF, r.text, static_cast<WORD>(r.textLength + 1), log);
    if (!e) e = SeekSheet(&c, sheet);
    if (!e) e = SetOpenTextOnDoubleClick(&c, log);
    // Reached on failure too, which is why the steps above are chained on e instead of returning
    // early.
    ReleaseSheetCursor(&c);
    *made = e ? kNoSheetId : sheet;
    return e;
}

}  // namespace

ErrorCode ReadTextShapeRequest(const void* record, size_t size, TextShapeRequest* out) {
    const auto* b = static_cast<const BYTE*>(record);
    WORD length = 0;
    // A record under two bytes leaves length at 0, which the next test refuses.
    if (b && size >= sizeof length) std::memcpy(&length, b, sizeof length);
    if (!b || length > size || length <= kTextShapeRequestHead)
        return ReportError(kErrBadRecord, nullptr, kLine + __LINE__);
    const BYTE* text = b + kTextShapeRequestHead;
    const BYTE* nul = static_cast<const BYTE*>(std::memchr(text, 0, length - kTextShapeRequestHead));
    TextShapeRequest r{};
    // One copy fills left, top, right and bottom, so these four fields must stay adjacent and in
    // this order. The record holds them at offset 2, unaligned for a double, hence memcpy.
    std::memcpy(&r.left, b + 2, 32);
    std::memcpy(&r.textStyle, b + 34, 2);
    std::memcpy(&r.lineStyle, b + 36, 2);
    std::memcpy(&r.fillStyle, b + 38, 2);
    const bool finite = std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
    if (!nul || !finite || !(r.right > r.left) || !(r.top > r.bottom))
        return ReportError(kErrBadRecord, nullptr, kLine + __LINE__);
    // Points into the caller's record, which must outlive the request.
    r.text = text;
    // With length 46 and the text "Hello", the NUL is at byte 45 and textLength is 5.
    r.textLength = static_cast<WORD>(nul - text);
    *out = r;
    return 0;
}

WORD AddTextShapeCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    DrawingViewRecord* view = IsDrawingViewWindow(context->commandWindow) ? GetDrawingView(context->commandWindow)
                                                                          : nullptr;
    switch (context->phase) {
    case kPhaseEnable: SetCommandEnabled(parameter, view != nullptr); return 0;
    case kPhaseDescribe: DescribeCommand(parameter, kVariableOperand, 0); return 0;
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseDo:
    case kPhaseRedo: {
        if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
        WORD length = 0;
        if (parameter) std::memcpy(&length, parameter, sizeof length);
        TextShapeRequest r;
        if (ErrorCode e = ReadTextShapeRequest(parameter, length, &r)) return e;
        // What was selected gives way to the new shape.
        if (ErrorCode e = ClearViewSelection(context)) return e;
        UndoLog* log = context->undoUnit;
        // Taken after the selection is cleared, so a failed build is undone only back to this
        // point.
        const int mark = UndoMarkOf(log);
        WORD shape = kNoSheetId;
        ErrorCode e;
        {
            AutomationEventsSuspended quiet;  // the new shape's own event comes after it is whole
            e = MakeTextShape(view, r, log, &shape);
            if (!e) e = SelectShapeInView(view, shape, true);
            if (e) RollBackSelectionAction(context, mark);
        }
        // Stands outside the block above, since events are held back until quiet is destroyed.
        if (!e) FireShapeAdded(view->shownSheetRef, shape);
        return e;
    }
    default: return 0;
    }
}

void JoinAddTextShapeCommand() { JoinDrawingCommand(kCmdNewShapeFromRect, &AddTextShapeCommand); }
