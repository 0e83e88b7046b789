/*
 * Runs the Formgrid window's commands for display mode, shown sections, rows, row types, new
 * sections and action rows, and shares some command numbers with other handlers. Each command is
 * one function that switches on context->phase: the query phases answer and return at once, while
 * do, and redo where a command has it, breaks out to the code below the switch. That code finds
 * its target in the display tree by the current section and line, then writes the sheet through a
 * SheetCursor under the action's undo log. Tree positions are kept in the operand, so that redo
 * can select the same place before it repeats the change. Failed inserts, deletes and type changes
 * are undone before the error is returned.
 */
#include "drawwin/formgrid/formgrid_rows.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "model/commands/geometry_row_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/kernel/handles.h"
#include "shell/windows/program_windows.h"
#include "drawwin/formgrid/formgrid_editing.h"
#include "drawwin/formgrid/formgrid_selection.h"
#include "drawwin/formgrid/formgrid_layout.h"
#include "drawwin/formgrid/formgrid_tables.h"
#include "drawwin/formgrid/formgrid_window.h"
#include "formula/compile/compiler.h"
#include "formula/eval/cell_inheritance.h"
#include "core/store/string_block.h"
#include "drawwin/view/view_window.h"
#include "formula/recalc/cell_text.h"
#include "formula/recalc/standard_formula_read.h"
#include "sheet/sheet_record.h"
#include "text/units.h"
#include "formula/recalc/store_formula.h"
#include "geometry/segments/arc_math.h"
#include "geometry/editing/action_links.h"
#include "geometry/editing/segment_commands.h"
#include "model/glue/connection_points.h"
#include "model/glue/shape_ends.h"
#include "model/shapes/layers.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/section_row_ops.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

// Hands back the result of ReportError, so a caller can report an error and return it in one
// statement.
ErrorCode Fail(ErrorCode e, SHORT line) { return ReportError(e, "formgrid", line); }

// The handlers pushed aside by JoinSharedFormgridCommand, by command number. The map is built on
// the first call, so a join made while other static objects are still being constructed finds it
// ready.
std::map<WORD, CommandHandler>& Replaced() {
    static std::map<WORD, CommandHandler> handlers;
    return handlers;
}

// The handler each shared command has from the Formgrid window.
std::map<WORD, CommandHandler>& Wrappers() {
    static std::map<WORD, CommandHandler> handlers;
    return handlers;
}

}  // namespace

// Puts the handler in front of the one now installed and remembers both, the old one for
// RunReplacedHandler and the new one for JoinWrappedCommandHandler.
void JoinSharedFormgridCommand(WORD id, CommandHandler handler) {
    const CommandHandler previous = SetCommandHandler(id, handler);
    // Joining the same handler twice must not record it as its own predecessor, or
    // RunReplacedHandler would call it again without end. With A installed, joining B stores A;
    // joining B once more leaves A stored.
    if (previous && previous != handler) Replaced()[id] = previous;
    Wrappers()[id] = handler;
}

// Lets an ordinary handler register after a wrapper has taken its command: while the wrapper is
// the installed handler, the newcomer goes behind it, otherwise it is installed directly. Either
// order of registration therefore ends with the wrapper in front.
void JoinWrappedCommandHandler(WORD id, CommandHandler handler) {
    const auto wrapper = Wrappers().find(id);
    if (wrapper != Wrappers().end() && GetCommandHandler(id) == wrapper->second)
        Replaced()[id] = handler;
    else
        SetCommandHandler(id, handler);
}

// Passes the call on to the handler that stood there before the join, chosen by the command number
// in the context. A command that replaced nothing goes to DefaultCommandHandler.
WORD RunReplacedHandler(ActionContext* context, void* parameter) {
    const auto found = Replaced().find(context->commandId);
    const CommandHandler h = found != Replaced().end() ? found->second : &DefaultCommandHandler;
    return h(context, parameter);
}

namespace {

// Whether shapes are selected inside an opened group: the selection counts
// the groups that have a member selected.
bool SelectsInsideGroup(BlockRef* selection) {
    const SelectionHeader* h = SelectionHeaderOf(selection);
    return h && (h->openedGroups > 0 || h->topOpenedGroups > 0);
}

// Remove from Group: its undo and its state; its other phases stay its own.
WORD RemoveFromGroupPhases(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    // Undo is answered here from the action's own log, rolled back to its start. A missing log is
    // reported as an error instead of passing for an undo that worked.
    if (context->phase == kPhaseUndo) {
        UndoLog* log = ActionUndoLog(context);
        if (!log) return Fail(kErrNoUndoLog, __LINE__);
        return RollBackActionLog(log, 0);
    }
    if (context->phase == kPhaseEnable) {
        // The command is offered only in a drawing view whose selection reaches into an opened
        // group. The operand carries a 32-bit handle, which has to be turned into an address
        // before the selection header can be read.
        const bool drawing = GetWindowKind(context->commandWindow) == kWindowKindDrawingView;
        auto* selection = static_cast<BlockRef*>(Handle32ToAddress(context->operand));
        return AnswerFormgridState(parameter, drawing && SelectsInsideGroup(selection) ? kStateEnabled : 0);
    }
    return RunReplacedHandler(context, parameter);
}

}  // namespace

void JoinRemoveFromGroupHandlers() { JoinSharedFormgridCommand(kCmdRemoveFromGroup, &RemoveFromGroupPhases); }

// Serves three command numbers: one sets values, one sets formulas and one switches between them.
// Only the first two carry a check mark.
WORD FormgridDisplayCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    FormgridWindowRecord* w = FormgridOfContext(context);
    const WORD id = context->commandId;
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, kParamNone, 1 | 8, 2);
        case kPhaseEnable: {
            WORD state = 0;
            if (w && w->state) {
                state = kStateEnabled;
                if ((id == kCmdShowValues && !w->state->showFormulas) ||
                    (id == kCmdShowFormulas && w->state->showFormulas))
                    state |= kStateChecked;
            }
            return AnswerFormgridState(parameter, state);
        }
        case kPhaseDo: break;
        default: return 0;
    }
    // Without a Formgrid window the switching command does nothing and reports success, while the
    // two setting commands report an error.
    if (!w || !w->state) return id == kCmdValueFormula ? 0 : Fail(kErrNullRef, __LINE__);
    FormgridState* s = w->state;
    // Show Values gives 0 and Show Formulas gives 1. The remaining command turns 0 into 1 and any
    // other value into 0.
    s->showFormulas = id == kCmdShowValues ? 0 : id == kCmdShowFormulas ? 1 : (s->showFormulas == 0 ? 1 : 0);
    // The choice is also stored as the default of the next window. The rebuild follows because the
    // box texts are kept in the display tree and still show the old mode.
    SetFormgridDefaults(*s);
    return RebuildFormgrid(w);
}

// Exchanges the set of shown sections with a record of 29 flag words, one for each section kind:
// the operand phase fills the record and the do phase reads it back.
WORD FormgridShowSectionsCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    FormgridWindowRecord* w = FormgridOfContext(context);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, sizeof(SectionsRecord), 1 | 8, 0);
        case kPhaseEnable: return AnswerFormgridState(parameter, kStateEnabled);
        case kPhaseOperand: {
            auto* r = static_cast<SectionsRecord*>(parameter);
            if (!r || !w || !w->state) return 0;
            r->size = sizeof *r;
            // Bit 1 says the kind is shown and bit 2 says the sheet lacks it. A kind present and
            // shown gives 1, present but hidden 0, absent but marked as shown 3.
            for (int k = 0; k < 29; ++k)
                r->flags[k] = static_cast<WORD>(((w->state->presentMask >> k) & 1 ? 0 : 2) |
                                                ((w->state->shownMask >> k) & 1 ? 1 : 0));
            return 0;
        }
        case kPhaseDo: break;
        default: return 0;
    }
    const auto* r = static_cast<const SectionsRecord*>(parameter);
    if (!w || !w->state || !r) return 0;
    // A record shorter than the structure is refused before its flag words are read, since the
    // loop below would run past its end.
    if (r->size < sizeof *r) return Fail(kErrDamagedOperand, __LINE__);
    // Starts from the present mask, so bits above the 29 kinds keep their values. Only bit 1 of
    // each word counts on the way back: a word of 3 still sets the kind's bit.
    DWORD mask = w->state->shownMask;
    for (int k = 0; k < 29; ++k) {
        if (r->flags[k] & 1) mask |= 1u << k;
        else mask &= ~(1u << k);
    }
    w->state->shownMask = mask;
    SetFormgridDefaults(*w->state);
    // The current cell is given up before the rebuild, which may drop the very section it lies in.
    DeselectFormgridCell(w, true);
    return RebuildFormgrid(w);
}

WORD FormgridDisabledCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    // Tested before the phase, so that outside a Formgrid window the replaced handler answers
    // everything, its description included. Inside one the command is described, shown as disabled
    // and does nothing.
    if (!FormgridOfContext(context)) return RunReplacedHandler(context, parameter);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, kParamNone, 1 | 8, 2);
        case kPhaseEnable: return AnswerFormgridState(parameter, 0);
        default: return 0;
    }
}

// --- rows and sections -------------------------------------------------------------

namespace {

constexpr WORD kMoveTo = 138, kLineTo = 139, kArcTo = 140, kEllipticalArcTo = 144, kSplineStart = 165,
               kSplineKnot = 166, kScratchRow = 158, kFieldRow = 161, kActionRow = 169, kUserRow = 180,
               kPropRow = 182, kRulerGridRow = 183, kControlRow = 162, kControlTipRow = 170;

// Borrowed pointers into the vectors of the display tree. They dangle once the tree is rebuilt, so
// whatever is needed after a sheet change must be copied out first.
struct Position {
    FormgridSectionBlock* section = nullptr;
    FormgridLineBlock* line = nullptr;
};

// Looks up a section and line without asking for a cell. Callers that need the section alone pass
// kNoPosition as the line, and each tests the pointers it goes on to use for null.
Position Find(FormgridState* s, WORD section, WORD line) {
    Position p;
    FindFormgridCell(s, section, line, kNoPosition, &p.section, &p.line, nullptr);
    return p;
}

bool IsListKind(WORD kind) { return !IsSingleRowKind(kind); }

// The cell written as a formula compiled from the text.
ErrorCode SetCellText(SheetCursor* c, BYTE section, WORD row, BYTE cell, const char* text, UndoLog* log) {
    // The compiled formula has to fit these 256 bytes. The text is compiled against the cursor's
    // store and sheet, so the cursor must already stand on the sheet that owns the cell.
    BYTE tokens[256];
    WORD at = 0, second = 0;
    if (ErrorCode e = CompileFormula(text, tokens, sizeof tokens, c->store, c->sheet, &at, &second))
        return Fail(e, __LINE__);
    return SetCellFormula(c, section, row, cell, tokens, log);
}

// Width*k or Height*k for a coordinate; the number itself when the size is 0.
void ScaledText(const char* size, double value, double extent, char* out, int n) {
    // The value becomes a fraction of the extent: 3 in a width of 4 gives "Width*0.75". An extent
    // of 1e-9 or less gives the factor 0 and so avoids the division; Scaled catches that case
    // before it calls here.
    const double k = std::fabs(extent) > 1e-9 ? value / extent : 0.0;
    std::snprintf(out, static_cast<size_t>(n), "%s*%.15g", size, k);
}

// Writes a point into cells 0 and 1 as fractions of the shape's size, so that it moves with the
// shape when that is resized. In a shape 4 wide and 2 high the point (1, 1) becomes Width*0.25 and
// Height*0.5.
ErrorCode SetScaledPoint(SheetCursor* c, BYTE section, WORD row, double x, double y, UndoLog* log) {
    double width = 0, height = 0;
    GetGroupSize(c, c->sheet, &width, &height);
    ClearErrorTrace();
    char text[64];
    ScaledText("Width", x, width, text, sizeof text);
    ErrorCode e = SetCellText(c, section, row, 0, text, log);
    ScaledText("Height", y, height, text, sizeof text);
    if (!e) e = SetCellText(c, section, row, 1, text, log);
    return e;
}

// Gives the type of a row, inherited rows included, or 0 when it cannot be read. InsertGeometryRow
// uses the 0 as its test for a missing row, so a failure is expected here and its error trace is
// cleared.
WORD RowTypeAt(SheetCursor* c, BYTE section, WORD row) {
    WORD type = 0;
    const ErrorCode e = GetRowWithInheritance(c, section, row, nullptr, 0, nullptr, &type);
    ClearErrorTrace();
    return e ? 0 : type;
}

ErrorCode PointOf(SheetCursor* c, BYTE section, WORD row, double* x, double* y) {
    *x = *y = 0;
    // This moves the cursor to the section, which is why callers seek the sheet again before they
    // add rows. If the section cannot be reached, the point stays at (0, 0).
    ErrorCode e = SeekSheetCell(c, c->sheet, section, kNoRow, kNoCell);
    if (!e) e = GetGeometryRowPoint(c, row, x, y);
    ClearErrorTrace();
    return e;
}

}  // namespace

// Inserts a vertex in one of four ways: after the start row, as a new start row, by dividing the
// segment of an existing row, or as a new line after the last row. Errors travel in e without
// early returns, so the cursor is released on each path.
ErrorCode InsertGeometryRow(ActionContext* context, FormgridWindowRecord* w, BYTE section, WORD row) {
    UndoLog* log = ActionUndoLog(context);
    SheetCursor c;
    InitSheetCursor(&c, w->state->store, 0);
    ErrorCode e = SeekSheet(&c, w->sheetId);
    // A section that does not exist yet is appended first; AddSectionOfKind relies on this when it
    // passes the number after the shown ones. The failed seek is no error, and the sheet is sought
    // again before and after the append so that the cursor stands on it.
    if (!e && SeekSheetCell(&c, w->sheetId, section, kNoRow, kNoCell) != 0) {
        ClearErrorTrace();
        SeekSheet(&c, w->sheetId);
        e = AppendGeometry(&c, false, log);
        SeekSheet(&c, w->sheetId);
    }
    const auto exists = [&](WORD r) { return RowTypeAt(&c, section, r) != 0; };
    // Row 1 holds the start of the path, and kNoRowShown comes from the line of an empty section.
    // Both mean an insertion at the beginning.
    if (!e && (row == 1 || row == kNoRowShown)) {
        if (exists(1)) {
            double x = 0, y = 0;
            PointOf(&c, section, 1, &x, &y);
            SeekSheet(&c, w->sheetId);
            // The start row must stay first, so the new line goes in as row 2. It ends at the
            // start's own point, which makes its length zero and leaves the outline unchanged
            // until the vertex is moved.
            e = AddSectionRows(&c, section, kLineTo, 2, nullptr, log);
            if (!e) e = SetScaledPoint(&c, section, 2, x, y, log);
        } else {
            SeekSheet(&c, w->sheetId);
            // With no row 1 the path gets its start row first, placed at the origin as Width and
            // Height formulas.
            e = AddSectionRows(&c, section, kMoveTo, 1, nullptr, log);
            if (!e) e = SetScaledPoint(&c, section, 1, 0, 0, log);
        }
    } else if (!e && exists(row)) {
        const WORD type = RowTypeAt(&c, section, row);
        // Spline rows are doubled and not split: a row of the same type goes in front, and the old
        // row's cells are copied into it. Inserting at row 3 moves the old row to 4, so the
        // formulas are read from row + 1.
        if (type == kSplineStart || type == kSplineKnot) {
            e = AddSectionRows(&c, section, type, row, nullptr, log);
            BYTE tokens[512];
            for (BYTE cell = 0; !e && cell < 6; ++cell) {
                DWORD sources = 0;
                WORD rowType = 0;
                if (GetCellFormula(&c, section, static_cast<WORD>(row + 1), cell, tokens, sizeof tokens, &sources,
                                   &rowType) != 0) {
                    // A cell without a readable formula is no failure: it is skipped, and the new
                    // row keeps what it was created with.
                    ClearErrorTrace();
                    continue;
                }
                e = SetCellFormula(&c, section, row, cell, tokens, log);
            }
        } else {
            // SplitSegmentAt is given no row number and works from the cursor, so the cursor has
            // to stand on the row first.
            e = SeekSheetCell(&c, w->sheetId, section, row, kNoCell);
            if (!e) e = SplitSegmentAt(&c, nullptr, log);
        }
    } else if (!e) {
        // No row has this number, so a line is added that ends at the previous row's point, again
        // with zero length. When row 2 is added behind a start at (0, 0), it too ends at (0, 0).
        // The section is then set to have no fill.
        double x = 0, y = 0;
        PointOf(&c, section, static_cast<WORD>(row - 1), &x, &y);
        SeekSheet(&c, w->sheetId);
        e = AddSectionRows(&c, section, kLineTo, row, nullptr, log);
        if (!e) e = SetScaledPoint(&c, section, row, x, y, log);
        if (!e) e = SetGeometryNoFill(&c, section, true, log);
    }
    ReleaseSheetCursor(&c);
    return e;
}

namespace {

// A row of the list section of the kind at the index (layers, User-defined
// Cells and Custom Properties always append).
ErrorCode AddListRowOfKind(SheetCursor* c, WORD kind, WORD at, UndoLog* log) {
    switch (kind) {
        case kKindConnections: return AddSectionRows(c, kSectionConnections, kConnectionRowType, at, nullptr, log);
        case kKindControls: return AddSectionRows(c, kSectionControls, kControlRow, at, nullptr, log);
        case kKindScratch: return AddSectionRows(c, kSectionScratch, kScratchRow, at, nullptr, log);
        case kKindTextFields: return AddSectionRows(c, kSectionFields, kFieldRow, at, nullptr, log);
        case kKindActions: return AddSectionRows(c, kSectionActions, kActionRow, at, nullptr, log);
        // Layers have their own routine, since the position asked for plays no part. The layer
        // starts with an empty name, and the number it receives is not needed here.
        case kKindLayers: {
            WORD added = 0;
            return AddLayer(c, "", &added, log);
        }
        case kKindUser: return AddSectionRows(c, kSectionUser, kUserRow, 65534, nullptr, log);
        case kKindProp: return AddSectionRows(c, kSectionProp, kPropRow, 65534, nullptr, log);
        // A kind without rows of this sort is left alone and counts as success.
        default: return 0;
    }
}

// Adds a row of a list section at the index (appended where the kind always appends).
ErrorCode InsertListRow(ActionContext* context, FormgridWindowRecord* w, const FormgridSectionBlock& section, WORD row) {
    // Geometry branches off before the row is adjusted, because InsertGeometryRow treats
    // kNoRowShown as a case of its own.
    if (section.kind == kKindGeometry) return InsertGeometryRow(context, w, section.sectionId, row);
    UndoLog* log = ActionUndoLog(context);
    SheetCursor c;
    InitSheetCursor(&c, w->state->store, 0);
    ErrorCode e = SeekSheet(&c, w->sheetId);
    // The line of an empty section shows no row, so its first row goes in at index 0.
    const WORD at = row == kNoRowShown ? 0 : row;
    if (!e) e = AddListRowOfKind(&c, section.kind, at, log);
    ReleaseSheetCursor(&c);
    return e;
}

// Tells whether a row can be inserted into the current section; the delete command asks it as
// well. Single-row kinds and the character, paragraph and tab sections are refused. User and Prop
// rows are appended wherever the cell stands, so inserting after the current row is not offered
// there.
bool InsertAllowed(FormgridWindowRecord* w, bool after) {
    if (!w || !w->state) return false;
    const Position p = Find(w->state, w->state->currentSection, kNoPosition);
    if (!p.section || !IsListKind(p.section->kind)) return false;
    const WORD k = p.section->kind;
    if (k == kKindCharacter || k == kKindParagraph || k == kKindTabs) return false;
    return !(after && (k == kKindUser || k == kKindProp));
}

// Records where the command acted. Redo hands these values to Reselect, as the current cell may
// have moved since.
void SavePosition(FormgridState* s, RowOperand* r) {
    r->size = sizeof *r;
    r->section = s->currentSection;
    r->line = s->currentLine;
    r->cell = s->currentCell;
}

// A geometry row goes as Delete Segment deletes it: through a row list
// that names it, so that a start row hands the path's start to the next
// vertex.
ErrorCode DeleteGeometryRowAsSegment(BlockRef* store, WORD sheet, BYTE section, WORD row, UndoLog* log) {
    // Room for the header and exactly one record. Both are filled as structures and then copied
    // in, because a byte array does not promise their alignment.
    BYTE list[kRowRecordHeaderSize + kRowRecordSize] = {};
    RowRecordListHeader h{};
    h.size = sizeof list;
    h.sheet = sheet;
    h.section = section;
    std::memcpy(list, &h, sizeof h);
    RowRecord r{};
    r.row = row;
    // Marks the record as one to delete; the list names rows, and the flag makes the choice.
    r.flags = kRowRecordChosen;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // The row type is read from the sheet through a short-lived cursor. If the row cannot be
    // found, the type stays 0.
    if (SeekSheetCell(&c, sheet, section, row, kNoCell) == 0) r.rowType = c.rowType;
    ReleaseSheetCursor(&c);
    std::memcpy(list + sizeof h, &r, sizeof r);
    return DeleteChosenGeometryRows(store, list, sizeof list, log);
}

// Moves the current cell to a stored position, giving up the old selection first, so that a
// repeated command finds the row it worked on before.
void Reselect(FormgridWindowRecord* w, WORD section, WORD line, WORD cell) {
    DeselectFormgridCell(w, true);
    SelectFormgridCell(w, section, line, cell, true);
}

}  // namespace

WORD FormgridInsertRowCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    FormgridWindowRecord* w = FormgridOfContext(context);
    const bool after = context->commandId == kCmdInsertRowAfter;
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, sizeof(RowOperand), 0, 0);
        case kPhaseEnable: return AnswerFormgridState(parameter, InsertAllowed(w, after) ? kStateEnabled : 0);
        case kPhaseUndo: return UndoFormgridEdit(context);
        case kPhaseDo:
        case kPhaseRedo: break;
        default: return 0;
    }
    auto* r = static_cast<RowOperand*>(parameter);
    if (!w || !w->state || !r) return 0;
    if (r->size < sizeof *r) return Fail(kErrDamagedOperand, __LINE__);
    // The first run stores the current position in the operand; redo goes back to the stored one.
    // Both then look up the same section and line.
    if (context->phase == kPhaseDo) SavePosition(w->state, r);
    else Reselect(w, r->section, r->line, r->cell);
    const Position p = Find(w->state, r->section, r->line);
    if (!p.section || !p.line) return 0;
    WORD row = p.line->row;
    // Inserting after row 3 means inserting at 4. An empty line is left out, because adding 1 to
    // kNoRowShown (0xFFFF) would wrap the WORD to 0.
    if (after && row != kNoRowShown) {
        ++row;
        ++w->state->currentLine;  // the new row is current after the rebuild
    }
    // A copy of the block, so that the insertion does not read from the display tree while the
    // sheet under it is changing.
    const FormgridSectionBlock section = *p.section;
    if (ErrorCode e = InsertListRow(context, w, section, row)) {
        UndoFormgridEdit(context);
        return Fail(e, __LINE__);
    }
    RefreshFormgridBars();
    return 0;
}

WORD FormgridDeleteRowCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    FormgridWindowRecord* w = FormgridOfContext(context);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, sizeof(RowOperand), 0, 0);
        case kPhaseEnable: {
            // Deletion is offered for the kinds that also take insertions, and further needs a
            // line that shows a row, which leaves out the title and the line of an empty section.
            bool on = InsertAllowed(w, false);
            if (on) {
                const Position p = Find(w->state, w->state->currentSection, w->state->currentLine);
                on = p.line && p.line->row != kNoRowShown;
            }
            return AnswerFormgridState(parameter, on ? kStateEnabled : 0);
        }
        case kPhaseUndo: return UndoFormgridEdit(context);
        case kPhaseDo:
        case kPhaseRedo: break;
        default: return 0;
    }
    auto* r = static_cast<RowOperand*>(parameter);
    if (!w || !w->state || !r) return 0;
    if (r->size < sizeof *r) return Fail(kErrDamagedOperand, __LINE__);
    FormgridState* s = w->state;
    if (context->phase == kPhaseDo) SavePosition(s, r);
    else Reselect(w, r->section, r->line, r->cell);
    const Position p = Find(s, r->section, r->line);
    if (!p.section || !p.line || p.line->row == kNoRowShown) return 0;
    // Copied out of the tree now, as p must not be used once the selection and the sheet have
    // changed.
    const BYTE id = p.section->sectionId;
    const WORD row = p.line->row, kind = p.section->kind;
    // The current cell out of the way of the row deleted.
    const bool last = r->line + 1u >= p.section->lines.size();
    // In these three sections the current cell is simply given up. Elsewhere it stays on its line,
    // which the following row then moves into.
    if (id == kSectionSingleRows || id == kSectionUser || id == kSectionProp) {
        DeselectFormgridCell(w, true);
    } else if (last) {
        if (s->currentLine > 1) --s->currentLine;
        else DeselectFormgridCell(w, true);
    }
    UndoLog* log = ActionUndoLog(context);
    SheetCursor c;
    InitSheetCursor(&c, s->store, 0);
    ErrorCode e = SeekSheet(&c, w->sheetId);
    // Geometry rows, connection points, control handles and layers have their own deletion
    // routines; the other kinds lose the row directly.
    if (!e) switch (kind) {
            case kKindGeometry: e = DeleteGeometryRowAsSegment(s->store, w->sheetId, id, row, log); break;
            case kKindConnections: e = DeleteConnectionPoint(s->store, w->sheetId, row, log); break;
            case kKindControls: e = DeleteControlHandle(s->store, w->sheetId, row, log); break;
            case kKindLayers:
                // The shapes are taken off the layer before its row goes, while the row number
                // still names that layer. The sheet is sought again because that step works
                // through the same cursor.
                e = RemoveLayerFromShapes(&c, row, log);
                if (!e) e = SeekSheet(&c, w->sheetId);
                if (!e) e = DeleteRowsChecked(&c, id, row, 1, log);
                break;
            default: e = DeleteRowsChecked(&c, id, row, 1, log); break;
        }
    ReleaseSheetCursor(&c);
    // A result of 1 does not count as a failure here: it keeps the change, and the trace it may
    // have left is cleared below. Other errors undo the whole edit.
    if (e && e != 1) {
        UndoFormgridEdit(context);
        return Fail(e, __LINE__);
    }
    ClearErrorTrace();
    RefreshFormgridBars();
    return 0;
}

// Deletes the current section. The operand keeps the position and the mask of shown sections from
// before the deletion, since undo has to restore window state as well as the sheet.
WORD FormgridDeleteSectionCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    FormgridWindowRecord* w = FormgridOfContext(context);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, sizeof(DeleteSectionOperand), 8, 0);
        case kPhaseEnable: {
            const Position p = w && w->state ? Find(w->state, w->state->currentSection, kNoPosition) : Position{};
            // The constant is a set of section kinds, with bit n standing for kind n. Its low byte
            // 0x88 allows kinds 3 and 7 and refuses 4. The kind must stay below 32 for the shift
            // to be defined.
            return AnswerFormgridState(parameter,
                                       p.section && ((0x1EFC7F88u >> p.section->kind) & 1) ? kStateEnabled : 0);
        }
        case kPhaseUndo: {
            auto* r = static_cast<DeleteSectionOperand*>(parameter);
            // The order matters: the sheet content comes back first, then the mask, and the
            // rebuild needs both to bring the section back into the tree. Only after that can the
            // stored position be selected.
            if (UndoLog* log = ActionUndoLog(context)) RollBackActionLog(log, 0);
            if (w && w->state && r && r->size >= sizeof *r) {
                w->state->shownMask = r->shownMask;
                SetFormgridDefaults(*w->state);
                RebuildFormgrid(w);
                Reselect(w, r->section, r->line, r->cell);
            }
            return 0;
        }
        case kPhaseDo:
        case kPhaseRedo: break;
        default: return 0;
    }
    auto* r = static_cast<DeleteSectionOperand*>(parameter);
    if (!w || !w->state || !r) return 0;
    if (r->size < sizeof *r) return Fail(kErrDamagedOperand, __LINE__);
    FormgridState* s = w->state;
    // The mask has to be saved before the bit is cleared below. On redo the operand already holds
    // the earlier values and must not be overwritten.
    if (context->phase == kPhaseDo) {
        r->shownMask = s->shownMask;
        r->section = s->currentSection, r->line = s->currentLine, r->cell = s->currentCell;
    } else {
        Reselect(w, r->section, r->line, r->cell);
    }
    const Position p = Find(s, r->section, kNoPosition);
    if (!p.section) return 0;
    const WORD kind = p.section->kind;
    const BYTE id = p.section->sectionId;
    const SectionKindEntry* entry = FindSectionKind(kind);
    // The test from the enable phase is made again, so that running the command without asking
    // first cannot remove a kind outside the set.
    if (!entry || !((0x1EFC7F88u >> kind) & 1)) return 0;
    // Geometry sections share one bit, so hiding the kind when one of them is deleted would hide
    // the others too. For the other kinds the bit is cleared, and that also becomes the default of
    // the next window.
    if (kind != kKindGeometry) {
        s->shownMask &= ~(1u << kind);
        SetFormgridDefaults(*s);
    }
    DeselectFormgridCell(w, true);
    UndoLog* log = ActionUndoLog(context);
    SheetCursor c;
    InitSheetCursor(&c, s->store, 0);
    ErrorCode e = SeekSheet(&c, w->sheetId);
    // Some kinds are just one row inside the section of single rows, so only that row is deleted
    // and its neighbours stay. The others are removed as whole sections.
    if (!e) e = entry->singleRow ? DeleteRowsChecked(&c, kSectionSingleRows, entry->row, 1, log)
                                 : DeleteSectionsChecked(&c, id, 1, log);
    ReleaseSheetCursor(&c);
    if (e && e != 1) {
        if (UndoLog* l = ActionUndoLog(context)) RollBackActionLog(l, 0);
        return Fail(e, __LINE__);
    }
    ClearErrorTrace();
    // The shown mask belongs to the window state and not to the sheet, so after changing it the
    // tree is rebuilt from here.
    if (kind != kKindGeometry) RebuildFormgrid(w);
    return 0;
}

// --- row types ---------------------------------------------------------------------

namespace {

// Reads a cell, inherited or local, as a number. An unreadable cell and a value that is no number
// both give 0, without leaving an error trace.
double CellNumber(SheetCursor* c, BYTE section, WORD row, BYTE cell) {
    ValueRecord v{};
    const ErrorCode e = ReadCellValueInherited(c, section, row, cell, kCellValueOrSlot, &v);
    ClearErrorTrace();
    return !e && IsNumberTag(v.tag) ? v.number : 0.0;
}

std::string Number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

// As ScaledText, but a size of zero yields the plain number and so keeps the coordinate: 3 with an
// extent of 0 gives "3", with an extent of 4 "Width*0.75".
std::string Scaled(const char* size, double value, double extent) {
    if (std::fabs(extent) <= 1e-9) return Number(value);
    char text[64];
    ScaledText(size, value, extent, text, sizeof text);
    return text;
}

}  // namespace

// Works out the formulas that cells 2 to 5 need so that a row keeps its shape as far as the new
// type can express it. It only reads the sheet, and must run before the type is changed, while the
// old cells still exist. Cells whose set flag stays false are not to be written.
ErrorCode BuildConvertedGeometryRow(SheetCursor* c, BYTE section, WORD row, WORD newType, ConvertedRow* out) {
    *out = ConvertedRow{};
    // A line needs nothing but its end point, which is already in cells 0 and 1.
    if (newType == kLineTo) return 0;
    const WORD type = RowTypeAt(c, section, row);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // A segment begins where the previous row ends, so the row must have one before it. The caller
    // makes sure that row is greater than 1.
    PointOf(c, section, static_cast<WORD>(row - 1), &x0, &y0);
    PointOf(c, section, row, &x1, &y1);
    double width = 0, height = 0;
    GetGroupSize(c, c->sheet, &width, &height);
    ClearErrorTrace();
    // What these two cells mean depends on the old type: cell 2 of an arc is its bow, while cells
    // 2 and 3 of an elliptical arc are a point on the curve.
    const double a = CellNumber(c, section, row, 2), b = CellNumber(c, section, row, 3);
    const CGeomPoint start(x0, y0), end(x1, y1);
    auto set = [out](int i, std::string text) {
        out->set[i] = true;
        out->formula[i] = std::move(text);
    };
    switch (newType) {
        case kArcTo: {
            double bow = 0;
            // An arc keeps its bow, and an elliptical arc has it worked out from its two ends and
            // the point between them. From any other type the bow is 0, which gives a flat arc.
            if (type == kArcTo) bow = a;
            else if (type == kEllipticalArcTo) bow = BowFromThreePoints(start, end, CGeomPoint(a, b));
            set(2, Number(bow));
            break;
        }
        case kEllipticalArcTo: {
            // Without a curve to start from, the control point is the middle of the chord: from
            // (0, 0) to (4, 2) it is (2, 1), so the new arc is still straight. An arc supplies the
            // point that its bow passes through.
            CGeomPoint control((x0 + x1) / 2, (y0 + y1) / 2);
            if (type == kArcTo) control = ArcPointFromBow(start, end, a);
            else if (type == kEllipticalArcTo) control = CGeomPoint(a, b);
            set(2, Scaled("Width", control.x, width));
            set(3, Scaled("Height", control.y, height));
            set(4, "0");
            set(5, "1");
            break;
        }
        case kSplineStart:
            set(2, Number(type == kSplineKnot ? a : 0));
            set(3, Number(type == kSplineKnot ? b : 0));
            set(4, "1");
            set(5, "1");
            break;
        // Cell 2 is carried over between the two spline types; coming from any other type it
        // starts at 0.
        case kSplineKnot: set(2, Number(type == kSplineStart ? a : 0)); break;
        default: break;
    }
    return 0;
}

WORD FormgridChangeRowTypeCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    FormgridWindowRecord* w = FormgridOfContext(context);
    auto* r = static_cast<ChangeRowTypeRecord*>(parameter);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, sizeof(ChangeRowTypeRecord), 0, 0);
        case kPhaseEnable: {
            bool on = false;
            if (w && w->state) {
                const Position p = Find(w->state, w->state->currentSection, w->state->currentLine);
                // The start row of a path ends no segment and has no type to choose, so geometry
                // rows qualify from row 2 on. In the controls section any line will do.
                on = p.section && ((p.section->kind == kKindGeometry && p.line && p.line->row != kNoRowShown &&
                                    p.line->row > 1) ||
                                   p.section->kind == kKindControls);
            }
            return AnswerFormgridState(parameter, on ? kStateEnabled : 0);
        }
        case kPhaseOperand: {
            if (!w || !w->state || !r) return 0;
            FormgridState* s = w->state;
            const Position p = Find(s, s->currentSection, s->currentLine);
            *r = {sizeof *r, 0xFFFF, 0xFFFF, s->currentSection, s->currentLine, s->currentCell};
            if (p.line && p.section && (p.section->kind == kKindGeometry || p.section->kind == kKindControls))
                r->currentType = p.line->rowType;
            // Control rows have two types, so the record proposes the other one: a current type of
            // 162 gives 170. For geometry the new type stays 0xFFFF until it is filled in.
            if (p.section && p.section->kind == kKindControls)
                r->newType = r->currentType == kControlRow ? kControlTipRow : kControlRow;
            return 0;
        }
        case kPhaseUndo: {
            const WORD e = UndoFormgridEdit(context);
            if (w) RebuildFormgrid(w);
            return e;
        }
        case kPhaseDo:
        case kPhaseRedo: break;
        default: return 0;
    }
    if (!w || !w->state || !r) return 0;
    if (r->size < sizeof *r) return Fail(kErrDamagedOperand, __LINE__);
    FormgridState* s = w->state;
    // A repeated command acts on the cell that is current now. Every other run, redo included,
    // first goes to the position named in the operand.
    if (!(context->phase == kPhaseDo && context->source == kSourceRepeat)) Reselect(w, r->section, r->row, r->column);
    const Position p = Find(s, s->currentSection, s->currentLine);
    if (!p.section || !p.line || p.line->row == kNoRowShown) return 0;
    const BYTE id = p.section->sectionId;
    const WORD row = p.line->row;
    UndoLog* log = ActionUndoLog(context);
    SheetCursor c;
    InitSheetCursor(&c, s->store, 0);
    ErrorCode e = SeekSheet(&c, w->sheetId);
    bool geometry = false;
    // A new type that does not suit the section, or one still left at 0xFFFF, matches neither
    // branch and leaves the sheet as it was.
    if (!e && (r->newType == kControlRow || r->newType == kControlTipRow)) {
        if (id == kSectionControls) e = ChangeRowType(&c, id, row, r->newType, log);
    } else if (!e && id >= kFirstGeometrySection && id <= kLastGeometrySection && row > 1 &&
               (r->newType == kLineTo || r->newType == kArcTo || r->newType == kEllipticalArcTo ||
                r->newType == kSplineStart || r->newType == kSplineKnot)) {
        ConvertedRow converted;
        // The formulas are gathered from the old row first, then the type changes, and only then
        // are they written into the new cells. The seek between is needed because the reading
        // moved the cursor into the section.
        e = BuildConvertedGeometryRow(&c, id, row, r->newType, &converted);
        if (!e) e = SeekSheet(&c, w->sheetId);
        if (!e) e = ChangeRowType(&c, id, row, r->newType, log);
        for (int i = 0; !e && i < 6; ++i)
            if (converted.set[i]) e = SetCellText(&c, id, row, static_cast<BYTE>(i), converted.formula[i].c_str(), log);
        geometry = true;
    }
    ReleaseSheetCursor(&c);
    if (e) {
        UndoFormgridEdit(context);
        RebuildFormgrid(w);
        return Fail(e, __LINE__);
    }
    if (geometry) NotifyFormgridRowSelection(w, true, false);
    RefreshFormgridBars();
    return 0;
}

// --- adding sections ---------------------------------------------------------------

namespace {

// The kinds of the Add Section operand, in its order.
constexpr WORD kAddKinds[12] = {kKindTextTransform, kKindGeometry,         kKindConnections, kKindControls,
                                kKindScratch,       kKindTextFields,       kKindActions,     kKindLayerMembership,
                                kKindLayers,        kKindUser,             kKindProp,        kKindRulerGrid};

ErrorCode AddSectionOfKind(ActionContext* context, FormgridWindowRecord* w, WORD kind) {
    FormgridState* s = w->state;
    if (kind == kKindGeometry) {
        // The number after the shown geometry sections: with two shown it is the first number plus
        // 2. InsertGeometryRow creates the section when it finds none there, and the second call
        // adds a segment to the start row.
        const BYTE id = static_cast<BYTE>(kFirstGeometrySection + s->shownGeometryCount);
        const ErrorCode e = InsertGeometryRow(context, w, id, 1);
        return e ? e : InsertGeometryRow(context, w, id, 2);
    }
    UndoLog* log = ActionUndoLog(context);
    SheetCursor c;
    InitSheetCursor(&c, s->store, 0);
    ErrorCode e = SeekSheet(&c, w->sheetId);
    if (!e) switch (kind) {
            // The text transform and layer membership are rows of the single-row section that a
            // sheet can inherit, so adding them means giving the sheet its own copy. The ruler
            // grid row is added outright.
            case kKindTextTransform: e = MakeRowLocal(&c, kSectionSingleRows, 12, kNoCell, kLocalizeForWrite, log); break;
            case kKindLayerMembership: e = MakeRowLocal(&c, kSectionSingleRows, 6, kNoCell, kLocalizeForWrite, log); break;
            case kKindRulerGrid: e = AddSectionRows(&c, kSectionSingleRows, kRulerGridRow, 18, nullptr, log); break;
            default: e = AddListRowOfKind(&c, kind, 0, log); break;
        }
    ReleaseSheetCursor(&c);
    // As in the delete commands, 1 is not a failure and is turned into 0, so the caller does not
    // roll back.
    return e == 1 ? 0 : e;
}

}  // namespace

WORD FormgridAddSectionCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    FormgridWindowRecord* w = FormgridOfContext(context);
    auto* r = static_cast<InsertSectionRecord*>(parameter);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, sizeof(InsertSectionRecord), 8, 0);
        case kPhaseEnable: return AnswerFormgridState(parameter, kStateEnabled);
        case kPhaseOperand: {
            if (!w || !w->state || !r) return 0;
            r->size = sizeof *r;
            for (int i = 0; i < 12; ++i) {
                const DWORD bit = 1u << kAddKinds[i];
                // A kind is blocked when it does not apply to this sheet or is already there.
                // Geometry is exempt from the second rule, since a sheet may hold several such
                // sections.
                const bool blocked = !(w->state->applicableMask & bit) ||
                                     (kAddKinds[i] != kKindGeometry && (w->state->presentMask & bit));
                r->flags[i] = blocked ? 2 : 0;
            }
            return 0;
        }
        case kPhaseUndo:
            if (UndoLog* log = ActionUndoLog(context)) return RollBackActionLog(log, 0);
            return 0;
        case kPhaseDo:
        case kPhaseRedo: break;
        default: return 0;
    }
    if (!w || !w->state || !r) return 0;
    if (r->size < sizeof *r) return Fail(kErrDamagedOperand, __LINE__);
    // New sections shift what lies in the tree, so the current cell is given up before any is
    // added.
    DeselectFormgridCell(w, true);
    for (int i = 0; i < 12; ++i) {
        // Exactly 1 asks for the kind; the 2 written for blocked kinds in the operand phase is
        // passed over along with 0.
        if (r->flags[i] != 1) continue;
        if (ErrorCode e = AddSectionOfKind(context, w, kAddKinds[i])) {
            // The sections share one log, so a failure at the third one takes back the first two
            // as well.
            if (UndoLog* log = ActionUndoLog(context)) RollBackActionLog(log, 0);
            return Fail(e, __LINE__);
        }
        const DWORD bit = 1u << kAddKinds[i];
        // A new section is marked as shown and expanded, otherwise it could be added and remain
        // out of sight.
        w->state->shownMask |= bit;
        w->state->collapsedMask &= ~bit;
        SetFormgridDefaults(*w->state);
    }
    return 0;
}

// --- Actions rows ------------------------------------------------------------------

namespace {

// The cell of an action row that holds the formula to run; cells 0 to 2 hold the menu, prompt and
// help texts.
constexpr BYTE kActionCell = 3;
constexpr WORD kChangedByDialog = 0x200;
constexpr WORD kNoString = 0xFFFF;

// Links the forms of one action: the bit stored in an ActionRecord, the formula kind recognised
// when a cell is read, and the function name written back. The last field tells whether the
// function takes an argument.
struct ActionKind {
    WORD bit;
    WORD formulaKind;
    const char* function;
    bool argument;
};
constexpr ActionKind kActionKinds[] = {
    {1, 58, "OPENTEXTWIN", false}, {2, 59, "OPENGROUPWIN", false}, {4, 60, "OPENSHEETWIN", false},
    {16, 61, "DOOLEVERB", true},   {32, 63, "RUNADDON", true},     {64, 64, "HELP", true},
    {128, 62, "GOTOPAGE", true},   {256, 65, "OPENPAGE", true},
};
// Stands for a formula the table does not know. ActionKindOfBit finds no entry for it, so
// WriteActionRow leaves such a formula untouched.
constexpr WORD kOtherAction = 8;

const ActionKind* ActionKindOfBit(WORD bit) {
    for (const ActionKind& k : kActionKinds)
        if (k.bit == bit) return &k;
    return nullptr;
}

// Whether the kind may be written into the sheet shown.
bool ActionAllowed(const ActionKind& kind, SheetCursor* c) {
    // The kinds not listed here are allowed in every sheet. For kind 16 a shape code that cannot
    // be read counts as not allowed.
    const WORD type = c->sheetType;
    switch (kind.bit) {
        case 1: return type == kSheetShape || type == kSheetGroup;
        case 2: return type == kSheetGroup;
        case 16: {
            WORD code = 0;
            return GetShapeKindCode(c, c->sheet, type, &code) == 0 && code >= 12 && code <= 15;
        }
        default: return true;
    }
}

// Stores the text in the application's store and returns its id, by which it travels in an
// ActionRecord. Only the reference is closed; the string stays behind for PoolString to open. A
// failure gives kNoString.
WORD NewPoolString(const char* text) {
    BlockRef* ref = nullptr;
    if (!NewString(&ref, AppStoreOwner(), text) || !ref) return kNoString;
    const WORD id = GetBlockId(ref);
    CloseStringBlock(&ref);
    return id;
}

// The text of a pool string; false for an id that names none.
bool PoolString(WORD id, std::string* out) {
    BlockRef* ref = nullptr;
    const char* text = OpenStringBlock(&ref, AppStoreOwner(), id);
    ClearErrorTrace();
    if (!text || !ref) return false;
    *out = std::string(text, GetStringLength(ref));
    CloseStringBlock(&ref);
    return true;
}

// The argument of a one-argument formula text, a quoted literal unquoted.
std::string ArgumentOf(const std::string& formula) {
    // Taking the first opening and the last closing bracket keeps brackets inside the argument
    // whole. Text without such a pair gives an empty result.
    const size_t open = formula.find('('), close = formula.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close <= open) return {};
    std::string inner = formula.substr(open + 1, close - open - 1);
    if (inner.size() >= 2 && inner.front() == '"' && inner.back() == '"') {
        std::string plain;
        // The loop leaves out the outer quotes and turns each doubled quote into one: HELP("a""b")
        // gives a"b.
        for (size_t i = 1; i + 1 < inner.size(); ++i) {
            plain += inner[i];
            if (inner[i] == '"' && inner[i + 1] == '"') ++i;
        }
        return plain;
    }
    return inner;
}

// Fills the record from the current row. The defaults come first, so a title line or an unreadable
// sheet still yields a complete record with kNoString texts and the kind kOtherAction.
WORD ReadActionRow(FormgridWindowRecord* w, ActionRecord* r) {
    FormgridState* s = w->state;
    const Position p = Find(s, s->currentSection, s->currentLine);
    *r = ActionRecord{};
    r->size = sizeof *r;
    r->menuText = r->promptText = r->helpText = r->argumentText = kNoString;
    r->sheet = w->sheetId;
    r->row = p.line ? p.line->row : kNoRowShown;
    r->kind = kOtherAction;
    SheetCursor c;
    InitSheetCursor(&c, s->store, 0);
    if (SeekSheet(&c, w->sheetId) == 0 && r->row != kNoRowShown) {
        bool guarded = false;
        ErrorCode error = 0;
        // The kind is recognised from the compiled formula and not from its text; one that matches
        // no table entry leaves kOtherAction in place.
        const WORD formulaKind = GetCellFormulaKindEx(&c, kSectionActions, r->row, kActionCell, &guarded, &error);
        for (const ActionKind& k : kActionKinds)
            if (k.formulaKind == formulaKind) r->kind = k.bit;
        WORD* ids[3] = {&r->menuText, &r->promptText, &r->helpText};
        for (BYTE cell = 0; cell < 3; ++cell) {
            char text[kCellTextMax + 1] = {};
            GetCellTextBuffer(&c, kSectionActions, r->row, cell, kCellValueOrSlot, 0, kUnitNone, 0, text, sizeof text);
            *ids[cell] = NewPoolString(text);
        }
        // Only kinds that take an argument have one to show. It is cut out of the cell's formula
        // text and passed on without its quotes.
        if (const ActionKind* k = ActionKindOfBit(r->kind); k && k->argument) {
            char text[kCellTextMax + 1] = {};
            GetCellDisplayText(&c, FormgridCellAddress{w->sheetId, r->row, kSectionActions, kActionCell}, true, false,
                               text, sizeof text, nullptr);
            r->argumentText = NewPoolString(ArgumentOf(text).c_str());
        }
    }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return 0;
}

WORD WriteActionRow(ActionContext* context, FormgridWindowRecord* w, const ActionRecord& r) {
    UndoLog* log = ActionUndoLog(context);
    SheetCursor c;
    InitSheetCursor(&c, w->state->store, 0);
    ErrorCode e = SeekSheet(&c, r.sheet);
    const WORD flags[3] = {r.menuFlags, r.promptFlags, r.helpFlags};
    const WORD texts[3] = {r.menuText, r.promptText, r.helpText};
    for (BYTE cell = 0; !e && cell < 3; ++cell) {
        // Only texts marked as changed are written, so a formula in an untouched cell is not
        // replaced by the plain text it showed.
        if (!(flags[cell] & kChangedByDialog)) continue;
        std::string text;
        if (!PoolString(texts[cell], &text)) e = kErrDamagedOperand;
        else e = SetCellString(&c, kSectionActions, r.row, cell, text.c_str(), log);
    }
    const ActionKind* kind = ActionKindOfBit(r.kind);
    // A guarded cell, a kind not in the table and a kind the sheet does not allow all leave the
    // action formula as it is, without an error.
    if (!e && kind && !IsCellGuarded(&c, kSectionActions, r.row, kActionCell) && ActionAllowed(*kind, &c)) {
        // Puts the formula together from the name and the quoted argument: kind 1 gives
        // OPENTEXTWIN(), and kind 128 with the text Page-2 gives GOTOPAGE("Page-2").
        std::string formula = std::string(kind->function) + "(";
        if (kind->argument) {
            std::string argument;
            char quoted[kFormulaRecordText];
            // The argument goes in as a literal, never as formula text.
            if (!PoolString(r.argumentText, &argument)) e = kErrDamagedOperand;
            else if (!QuoteLiteral(argument.c_str(), quoted, sizeof quoted)) e = kErrFormulaTooLong;
            else formula += quoted;
        }
        formula += ")";
        if (!e) e = SetCellText(&c, kSectionActions, r.row, kActionCell, formula.c_str(), log);
    }
    ClearErrorTrace();
    ReleaseSheetCursor(&c);
    return e ? Fail(e, __LINE__) : 0;
}

}  // namespace

WORD FormgridShapeActionCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    FormgridWindowRecord* w = FormgridOfContext(context);
    auto* r = static_cast<ActionRecord*>(parameter);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, sizeof(ActionRecord), 8, 16);
        case kPhaseEnable: {
            bool on = false;
            if (w && w->state) {
                const Position p = Find(w->state, w->state->currentSection, w->state->currentLine);
                // Needs a chosen cell on a line that shows a row, because ReadActionRow takes the
                // row number from the current line.
                on = p.section && p.section->kind == kKindActions && p.line && p.line->row != kNoRowShown &&
                     w->state->currentCell != kNoPosition;
            }
            return AnswerFormgridState(parameter, on ? kStateEnabled : 0);
        }
        case kPhaseOperand: return w && w->state && r ? ReadActionRow(w, r) : 0;
        case kPhaseUndo:
            if (UndoLog* log = ActionUndoLog(context)) return RollBackActionLog(log, 0);
            return 0;
        case kPhaseDo:
        case kPhaseRedo: break;
        default: return 0;
    }
    if (!w || !w->state || !r) return 0;
    // The row number in the record has a meaning only in the sheet it was read from, so a record
    // of another sheet is refused along with one that is too short.
    if (r->size < sizeof *r || r->sheet != w->sheetId) return Fail(kErrDamagedOperand, __LINE__);
    return WriteActionRow(context, w, *r);
}
