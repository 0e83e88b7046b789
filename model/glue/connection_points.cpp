/*
 * Adds, changes and deletes connection points and control handles as rows of a shape's sheet, with
 * undo. An action enters through one of six small handlers into RunCommand, which checks the
 * operand record and calls the matching store-level function. That function runs its work through
 * OnSheet, on a cursor and write scope of its own, and sends a change notice when all writes
 * succeeded. Handles go through WriteControl to PlaceControl, which turns a snap result into cell
 * formulas. The one shared state is the registered service table, used to refresh a shape's bounds
 * after a handle moves.
 */
#include "model/glue/connection_points.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/base/service_tables.h"
#include "core/store/string_block.h"
#include "formula/compile/compiler.h"
#include "formula/compile/standard_formulas.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/store_formula.h"
#include "formula/recalc/store_standard_formula.h"
#include "formula/values/value_record.h"
#include "formula/values/vocabulary.h"
#include "model/commands/geometry_row_commands.h"
#include "model/structure/change_notices.h"
#include "model/structure/section_row_ops.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_cells.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/shape_protection.h"
#include "model/structure/undo_scope.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action.h"
#include "shell/commands/command_table.h"
#include "shell/actions/undo.h"
#include "text/value_format.h"

namespace {

constexpr SHORT kLine = 18500;  // trace lines of this file: kLine + line
constexpr ErrorCode kErrDamagedData = 118;  // an operand whose numbers are not finite
constexpr BYTE kS1 = kSectionSingleRows;
constexpr BYTE kSecConnections = kSectionConnections;
constexpr BYTE kSecControls = kSectionControls;
constexpr WORD kKindString = 55;
constexpr WORD kNumberFlags = 0x8001;
constexpr WORD kNumberDigits = 8;
constexpr BYTE kUnitDrawing = 64;

const ControlPlacementServices* g_services = nullptr;

// Guards the divisions by width or height. The sign doesn't matter, so a negative size still
// counts as usable.
bool Usable(double size) { return std::fabs(size) > kMinDivisor; }

double ReadNumber(SheetCursor* c, BYTE section, WORD row, BYTE cell) { return ReadCellNumber(c, section, row, cell); }

// The fraction is cut off and the low 16 bits are kept: 2.9 reads as 2 and -1 as 65535.
WORD ReadWord(SheetCursor* c, BYTE section, WORD row, BYTE cell) {
    return static_cast<WORD>(static_cast<long>(ReadNumber(c, section, row, cell)));
}

// Used when adding, where the caller may ask for the first row without knowing whether there is
// one; other row numbers pass unchanged.
WORD RowArgument(WORD row) { return row == kFirstRowIfNone ? 0 : row; }

// The behaviour formula of an offset rule: the string's "%s" becomes the
// number with eight decimals; compiled for the shape's sheet and stored.
ErrorCode WriteOffsetFormula(SheetCursor* c, BYTE section, WORD row, BYTE cell, UINT id, double value,
                             UndoLog* log) {
    char number[kValueTextMax];
    *FormatNumber(value, number, kNumberDigits, kNumberFlags) = 0;
    const ErrorCode e = SetCellFormulaFromString(c, section, row, cell, id, {number}, log);
    // A missing formula text gets its own error code and a trace entry here; other results go back
    // as they came.
    return e == kErrNoFormulaString ? ReportError(kErrNoBehaviourText, nullptr, kLine + __LINE__) : e;
}

// X (vertical: Y) of a row by the behaviour: v the new coordinate, size the
// shape's width (height).
ErrorCode WriteByBehaviour(SheetCursor* c, BYTE section, WORD row, BYTE cell, WORD behaviour, double v,
                           double size, bool vertical, bool adding, UndoLog* log) {
    // A guarded cell counts as success and keeps its content, so a caller can't tell from the
    // result whether the value was written.
    if (IsCellGuarded(c, section, row, cell)) return 0;
    // Behaviours 1 and 6 get their position once, when the row is added, and later moves leave the
    // cell alone.
    const bool fixed = behaviour == 1 || behaviour == 6;
    if (fixed && !adding) return 0;
    // The proportional case: with v 2 and size 8 the cell becomes 0.25 of the width or height.
    // Numbers above 9 are treated like 0. When the size is too small to divide by, the coordinate
    // is stored as a plain length, with tiny values flattened to 0.
    if (fixed || behaviour == 0 || behaviour == 5 || behaviour > 9) {
        if (!Usable(size)) return SetCellLength(c, section, row, cell, std::fabs(v) <= kMinDivisor ? 0 : v, log);
        return vertical ? SetCellToHeightRatio(c, section, row, cell, v / size, kNoSheetId, log)
                        : SetCellToWidthRatio(c, section, row, cell, v / size, kNoSheetId, log);
    }
    // Each vertical string id has to follow directly after its horizontal one.
    const UINT base = vertical ? 1 : 0;
    // With size 8 and v 6, behaviours 2 and 7 store 6 from the start, 3 and 8 store 6 - 4 = 2 from
    // the centre, and 4 and 9 store 8 - 6 = 2 from the end. A resized shape then keeps that
    // distance.
    switch (behaviour) {
    case 2:
    case 7: return WriteOffsetFormula(c, section, row, cell, kIdsOffsetFromStartX + base, v, log);
    case 3:
    case 8: return WriteOffsetFormula(c, section, row, cell, kIdsOffsetFromCentreX + base, v - size / 2, log);
    default: return WriteOffsetFormula(c, section, row, cell, kIdsOffsetFromEndX + base, size - v, log);
    }
}

// A connection row's X and Y, proportional to the shape's own size.
ErrorCode WritePoint(SheetCursor* c, WORD row, double x, double y, UndoLog* log) {
    // Behaviour 0 with adding set selects the proportional rule: a point at x 1 on a shape 4 wide
    // is stored as 0.25 of the width.
    const double w = ReadNumber(c, kS1, kTransformRow, kCellWidth);
    const double h = ReadNumber(c, kS1, kTransformRow, kCellHeight);
    ErrorCode e = WriteByBehaviour(c, kSecConnections, row, 0, 0, x, w, false, true, log);
    if (!e) e = WriteByBehaviour(c, kSecConnections, row, 1, 0, y, h, true, true, log);
    return e;
}

ErrorCode WriteCanGlue(SheetCursor* c, WORD row, int canGlue, UndoLog* log) {
    if (IsCellGuarded(c, kSecControls, row, kCellCtlCanGlue)) return 0;
    return SetCellBoolean(c, kSecControls, row, kCellCtlCanGlue, canGlue != 0, log);
}

ErrorCode Notify(SheetCursor* c) { return NotifyChange(kChangeCell, c->store, c->sheetType, c->sheet, 0); }

ErrorCode WritePrompt(SheetCursor* c, WORD row, const char* prompt, UndoLog* log) {
    if (IsCellGuarded(c, kSecControls, row, kCellCtlPrompt)) return 0;
    StandardFormula f{};
    f.kind = kKindString;
    f.sheet = kNoSheetId;
    f.ref1 = f.ref2 = kEmptyCellRef;
    // A null prompt is stored as an empty string. The block made here belongs to this function and
    // is deleted below whether or not the store succeeded, so a return added in between would leak
    // it.
    if (!NewString(&f.string, AppStoreOwner(), prompt ? prompt : "")) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    ErrorCode e = StoreStandardFormula(c, kSecControls, row, kCellCtlPrompt, f, kUserUIChoiceUser, true, log);
    DeleteStringBlock(&f.string);
    return e;
}

// Runs an operation on a cursor of its own; on failure the log goes back
// to its state on entry.
template <typename Body>
ErrorCode OnSheet(BlockRef* store, WORD sheet, UndoLog* log, SHORT line, Body body) {
    if (!store) return ReportError(kErrNullRef, nullptr, line);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    {
        // The inner braces end the scope, which holds the cursor's address, before the cursor is
        // released. Finish also runs when the seek failed and the body was skipped. The line comes
        // from the caller, so the trace names the public function and not this helper.
        WriteScope scope(&c, log, false);
        e = SeekSheet(&c, sheet);
        if (!e) e = body(&c);
        e = scope.Finish(e, line);
    }
    ReleaseSheetCursor(&c);
    return e;
}

// Writes the X and Y of one handle from a snap result. The cursor has to stand on the handle's
// shape, because c->sheet names that shape throughout. It works on a copy of the snap, since parts
// may be changed to another kind on the way.
ErrorCode PlaceControl(SheetCursor* c, WORD row, WORD xCon, WORD yCon, int canGlue, const SnapResult& snap,
                       int adding, UndoLog* log) {
    SnapResult s = snap;
    // A handle can't be glued to its own shape, and with gluing off it can't be glued at all. Such
    // a part becomes free but keeps its coordinate, so the handle still lands where it was
    // dropped.
    for (SnapPart& p : s.part)
        if (p.sheet == c->sheet || !canGlue) p.kind = kSnapFree;
    ErrorCode e = 0;
    SnapPart& p = s.part[0];
    // Part 0 decides for both axes. A cell point or a fraction has no connection row yet, so one
    // is added on the target sheet, and its row number comes back in `point`.
    if (p.kind == kSnapCellPoint || p.kind == kSnapFraction) {
        WORD point = kAppendConnectionRow;
        e = p.kind == kSnapCellPoint
                ? AddConnectionPointRefs(c, p.sheet, &point, CellRef{p.sheet, p.row, p.section, p.cell},
                                         CellRef{s.part[1].sheet, s.part[1].row, s.part[1].section, s.part[1].cell}, log)
                : AddConnectionPointAt(c, p.sheet, &point, p.reference, s.part[1].reference, log);
        if (e) return e;
        // Both parts now name the new row, cell 0 for x and cell 1 for y, and the loop below
        // handles them like an existing connection. p refers to part 0, which the first pass
        // overwrites, but its sheet is written back unchanged and is still right for part 1.
        for (int i = 0; i < 2; ++i)
            s.part[i] = SnapPart{s.part[i].coordinate, kSnapConnection, p.sheet, point, kSecConnections,
                                 static_cast<BYTE>(i), s.part[i].reference, s.part[i].extra};
    }
    const double w = ReadNumber(c, kS1, kTransformRow, kCellWidth);
    const double h = ReadNumber(c, kS1, kTransformRow, kCellHeight);
    // Result 1 is not a failure here and the placing goes on, whereas SetConnectionPoint turns the
    // same result into kErrNoElement.
    if ((e = MakeRowLocal(c, kSecControls, row, kNoCell, kLocalizeForWrite, log)) != 0 && e != 1) return e;
    e = 0;
    // One axis on a guide is enough: the other axis then gets the guide formula too, unless it is
    // a connection.
    const bool toGuide = s.part[0].kind == kSnapGuide || s.part[1].kind == kSnapGuide;
    for (int axis = 0; axis < 2 && !e; ++axis) {
        const SnapPart& q = s.part[axis];
        const BYTE cell = axis ? kCellCtlY : kCellCtlX;
        if (q.kind == kSnapConnection) {
            const CellRef x{q.sheet, q.row, kSecConnections, 0};
            const CellRef y{q.sheet, q.row, kSecConnections, 1};
            // The SetCurrentCell calls write into the row the cursor stands on, so the row is
            // sought again before each of them.
            e = SeekSheetCell(c, c->sheet, kSecControls, row, kNoCell);
            if (!e) e = SetCurrentCellToLoc(c, cell, x, y, log);
        } else if (toGuide) {
            const SnapPart& gx = s.part[0];
            const SnapPart& gy = s.part[1];
            // X and Y get the same arguments. With only x on a guide, a is that guide's cell and b
            // the empty reference, and both coordinates are passed in drawing units.
            const CellRef a = gx.kind == kSnapGuide ? CellRef{gx.sheet, gx.row, gx.section, gx.cell} : kEmptyCellRef;
            const CellRef b = gy.kind == kSnapGuide ? CellRef{gy.sheet, gy.row, gy.section, gy.cell} : kEmptyCellRef;
            e = SeekSheetCell(c, c->sheet, kSecControls, row, kNoCell);
            if (!e) e = SetCurrentCellToGlueLoc(c, cell, a, b, gx.coordinate, kUnitDrawing, gy.coordinate, kUnitDrawing, 0, 0, log);
        } else {
            // A free part follows the behaviour of its own axis, measured against the width for x
            // and the height for y.
            e = WriteByBehaviour(c, kSecControls, row, cell, axis ? yCon : xCon, q.coordinate, axis ? h : w, axis != 0,
                                 adding != 0, log);
        }
    }
    if (e) return e;
    // A shape whose align box follows its geometry is brought up to date.
    if (ReadNumber(c, kS1, kGlueInfoRow, kCellUpdateAlignBox) != 0) {
        const WORD locks = GetShapeLockBits(c);
        // Only both size locks together stop the refresh; with one of them set the bounds are
        // still recomputed. Without registered services the step is skipped and the placing still
        // succeeds.
        const bool sizeLocked = (locks & kLockWidth) && (locks & kLockHeight);
        if (!sizeLocked && !(locks & kLockCalcWH) && g_services) {
            if (c->sheetType == kSheetShape && g_services->UpdateShapeBounds) e = g_services->UpdateShapeBounds(c, log);
            else if (c->sheetType == kSheetGroup && g_services->UpdateGroupShape) e = g_services->UpdateGroupShape(c, log);
        }
    }
    return e;
}

ErrorCode WriteControl(SheetCursor* c, WORD row, WORD xCon, WORD yCon, int canGlue, WORD type, const char* prompt,
                       const SnapResult& snap, bool adding, UndoLog* log) {
    ErrorCode e = 0;
    if (adding) {
        // The row has to exist before its cells can be written. The first error stops the
        // remaining steps, and the scope opened in OnSheet takes back what was done.
        e = AddSectionRows(c, kSecControls, kControlRowType, row, nullptr, log);
        if (!e) e = SetCellInteger(c, kSecControls, row, kCellCtlXCon, xCon, log);
        if (!e) e = SetCellInteger(c, kSecControls, row, kCellCtlYCon, yCon, log);
        if (!e) e = WriteCanGlue(c, row, canGlue, log);
        if (!e) e = PlaceControl(c, row, xCon, yCon, canGlue, snap, 1, log);
        // The XDyn cell refers to X and the YDyn cell to Y of the same row, so they follow the
        // handle's position and not a copied number.
        for (BYTE i = 0; i < 2 && !e; ++i) {
            e = SeekSheetCell(c, c->sheet, kSecControls, row, kNoCell);
            if (!e) e = SetCurrentCellToRef(c, static_cast<BYTE>(kCellCtlXDyn + i),
                                            CellRef{kNoSheetId, row, kSecControls, static_cast<BYTE>(kCellCtlX + i)}, log);
        }
        if (!e) e = SetCellInteger(c, kSecControls, row, kCellCtlType, type, log);
        if (!e) e = WritePrompt(c, row, prompt, log);
    } else {
        // A row missing from this sheet is still accepted when the inherit source has a bit of the
        // mask set; PlaceControl then makes it local. With neither, there is nothing to change.
        if (SeekSheetCell(c, c->sheet, kSecControls, row, kNoCell) == kErrNoElement &&
            (GetCellInheritSource(c, kSecControls, row) & 0x0F000000) == 0)
            return kErrNoElement;
        // Cells whose value already matches are left alone, which keeps their formulas and adds
        // nothing to the undo log.
        if (ReadWord(c, kSecControls, row, kCellCtlXCon) != xCon) e = SetCellInteger(c, kSecControls, row, kCellCtlXCon, xCon, log);
        if (!e && ReadWord(c, kSecControls, row, kCellCtlYCon) != yCon)
            e = SetCellInteger(c, kSecControls, row, kCellCtlYCon, yCon, log);
        if (!e && (ReadNumber(c, kSecControls, row, kCellCtlCanGlue) != 0) != (canGlue != 0))
            e = WriteCanGlue(c, row, canGlue, log);
        if (!e) e = PlaceControl(c, row, xCon, yCon, canGlue, snap, 0, log);
        // Type and prompt are written only when the row is now found as a control row. A null
        // prompt keeps the stored text here, whereas adding stores an empty one.
        if (!e && SeekSheetCell(c, c->sheet, kSecControls, row, kNoCell) == 0 && c->rowType == kControlRowType) {
            if (ReadWord(c, kSecControls, row, kCellCtlType) != type) e = SetCellInteger(c, kSecControls, row, kCellCtlType, type, log);
            if (!e && prompt) e = WritePrompt(c, row, prompt, log);
        }
        // A guarded behaviour kept its value: place again by the stored ones.
        if (!e) {
            // For example, if behaviour 2 was asked for but a guarded cell still holds 0, the
            // first pass wrote an offset formula and this one replaces it with the proportional
            // one.
            const WORD storedX = ReadWord(c, kSecControls, row, kCellCtlXCon);
            const WORD storedY = ReadWord(c, kSecControls, row, kCellCtlYCon);
            if (storedX != xCon || storedY != yCon) e = PlaceControl(c, row, storedX, storedY, canGlue, snap, 0, log);
        }
    }
    if (!e) e = Notify(c);
    return e;
}

// The action's undo log, store and parameter record.
struct ActionParts {
    UndoLog* log = nullptr;
    BlockRef* store = nullptr;
    // Points into the caller's parameter or the context's record and is not owned, so it is valid
    // only while the action runs. A null log means that no undo unit was given.
    const BYTE* record = nullptr;
    size_t size = 0;
};

ActionParts PartsOf(ActionContext* context, void* parameter) {
    ActionParts p;
    if (context->undoUnit) GetUndoLog(context->undoUnit, context->targetRecord[0], &p.log);
    p.store = GeometryCommandStore(context);  // the selection's page, else the document's sheets
    if (parameter) {
        p.record = static_cast<const BYTE*>(parameter);
        // A parameter starts with its own size word, copied out because the bytes need not be
        // aligned.
        WORD size = 0;
        std::memcpy(&size, p.record, sizeof size);
        p.size = size;
        // A recorded operand is read within the bytes held, whatever its size word says.
        if (context->parameterRecord && context->parameterRecord->data.data() == p.record)
            p.size = std::min(p.size, context->parameterRecord->data.size());
    } else if (context->parameterRecord) {
        // Without a parameter the recorded operand is used, and its length is the number of bytes
        // held, not its size word.
        p.record = context->parameterRecord->data.data();
        p.size = context->parameterRecord->data.size();
    }
    return p;
}

// The prompt text of a control action: string `index` of its string list.
bool PromptOf(ActionContext* context, WORD index, std::string* out) {
    // False means there is no text, and the caller then passes a null prompt. The text ends at the
    // first zero byte, or at the end of the data when there is none.
    if (index == kNoPrompt || !context->parameterRecord) return false;
    const auto& list = context->parameterRecord->children;
    if (index >= list.size() || !list[index]) return false;
    const auto& data = list[index]->data;
    out->assign(data.begin(), std::find(data.begin(), data.end(), BYTE(0)));
    return true;
}

// The common frame of the six handlers. kind: 0 add, 1 set, 2 delete a
// connection point; 3, 4, 5 the same for a control handle.
WORD RunCommand(ActionContext* context, void* parameter, int kind) {
    if (!context) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const bool control = kind >= 3;
    switch (context->phase) {
    case kPhaseDescribe:
        if (auto* props = static_cast<CommandProperties*>(parameter)) {
            // Deletion reports the full record size as well, though 6 bytes are enough when it
            // runs. Of the six kinds, the two that carry a prompt index also set flag 16.
            props->parameterSize = control ? sizeof(ControlHandleParams) : sizeof(ConnectionPointParams);
            props->flags &= ~DWORD(8);
            if (kind == 3 || kind == 4) props->flags |= 16;
        }
        return 0;
    case kPhaseUndo: {
        UndoLog* log = nullptr;
        if (context->undoUnit) GetUndoLog(context->undoUnit, context->targetRecord[0], &log);
        // Undo needs no operand: it takes the whole log back to its start, and an action without a
        // log counts as undone.
        return log ? UndoToMark(log, 0, context->targetRecord[0], nullptr) : 0;
    }
    case kPhaseDo:
    case kPhaseRedo: break;
    default: return 0;
    }
    ActionParts p = PartsOf(context, parameter);
    // A deletion reads just three words: size, sheet and row. The other kinds copy a whole struct,
    // so the length check below has to come before the copies.
    const size_t need = kind == 2 || kind == 5 ? 6 : control ? sizeof(ControlHandleParams) : sizeof(ConnectionPointParams);
    if (!p.record || p.size < need) return ReportError(kErrBadRecord, nullptr, kLine + __LINE__);
    WORD sheet = 0, row = 0;
    std::memcpy(&sheet, p.record + 2, 2);
    std::memcpy(&row, p.record + 4, 2);
    if (!control) {
        ConnectionPointParams r{};
        // A deletion may bring only 6 bytes, so the struct stays zeroed and its coordinates are
        // not checked.
        if (kind != 2) std::memcpy(&r, p.record, sizeof r);
        if (kind != 2 && (!std::isfinite(r.x) || !std::isfinite(r.y)))
            return ReportError(kErrDamagedData, nullptr, kLine + __LINE__);
        switch (kind) {
        case 0: return AddConnectionPoint(p.store, sheet, row, r.x, r.y, p.log);
        case 1: return SetConnectionPoint(p.store, sheet, row, r.x, r.y, p.log);
        default: return DeleteConnectionPoint(p.store, sheet, row, p.log);
        }
    }
    if (kind == 5) return DeleteControlHandle(p.store, sheet, row, p.log);
    ControlHandleParams r{};
    std::memcpy(&r, p.record, sizeof r);
    // A value that isn't finite would spread through the ratios and offsets into the stored
    // formulas, so the record is refused before anything is written.
    if (!std::isfinite(r.snap.part[0].coordinate) || !std::isfinite(r.snap.part[1].coordinate) ||
        !std::isfinite(r.snap.part[0].reference) || !std::isfinite(r.snap.part[1].reference))
        return ReportError(kErrDamagedData, nullptr, kLine + __LINE__);
    std::string prompt;
    // `text` points into `prompt`, which therefore has to live until the call below returns.
    const char* text = PromptOf(context, r.prompt, &prompt) ? prompt.c_str() : nullptr;
    return kind == 3 ? AddControlHandle(p.store, sheet, row, r.xCon, r.yCon, r.canGlue, r.type, text, r.snap, p.log)
                     : SetControlHandle(p.store, sheet, row, r.xCon, r.yCon, r.canGlue, r.type, text, r.snap, p.log);
}

}  // namespace

// Keeps the pointer and not a copy, so the table must outlive its use. Null is allowed and
// switches the bounds refresh off.
void RegisterControlPlacementServices(const ControlPlacementServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(ControlPlacementServices, g_services);

ErrorCode AddConnectionPoint(BlockRef* store, WORD sheet, WORD row, double x, double y, UndoLog* undoLog) {
    return OnSheet(store, sheet, undoLog, kLine + __LINE__, [&](SheetCursor* c) {
        // The point is written to the row number used for the insertion, so both calls must get
        // the converted value.
        const WORD at = RowArgument(row);
        ErrorCode e = AddSectionRows(c, kSecConnections, kConnectionRowType, at, nullptr, undoLog);
        if (!e) e = WritePoint(c, at, x, y, undoLog);
        if (!e) e = Notify(c);
        return e;
    });
}

ErrorCode SetConnectionPoint(BlockRef* store, WORD sheet, WORD row, double x, double y, UndoLog* undoLog) {
    return OnSheet(store, sheet, undoLog, kLine + __LINE__, [&](SheetCursor* c) {
        ErrorCode e = MakeRowLocal(c, kSecConnections, row, kNoCell, kLocalizeForWrite, undoLog);
        // Result 1 would otherwise go on as an ordinary error number; here it means there is no
        // such row to set.
        if (e == 1) return ErrorCode(kErrNoElement);
        if (!e) e = WritePoint(c, row, x, y, undoLog);
        if (!e) e = Notify(c);
        return e;
    });
}

ErrorCode DeleteConnectionPoint(BlockRef* store, WORD sheet, WORD row, UndoLog* undoLog) {
    return OnSheet(store, sheet, undoLog, kLine + __LINE__, [&](SheetCursor* c) {
        ErrorCode e = DeleteRowsChecked(c, kSecConnections, row, 1, undoLog);
        if (!e) e = Notify(c);
        return e;
    });
}

ErrorCode AddControlHandle(BlockRef* store, WORD sheet, WORD row, WORD xCon, WORD yCon, int canGlue, WORD type,
                           const char* prompt, const SnapResult& snap, UndoLog* undoLog) {
    return OnSheet(store, sheet, undoLog, kLine + __LINE__, [&](SheetCursor* c) {
        return WriteControl(c, RowArgument(row), xCon, yCon, canGlue, type, prompt, snap, true, undoLog);
    });
}

ErrorCode SetControlHandle(BlockRef* store, WORD sheet, WORD row, WORD xCon, WORD yCon, int canGlue, WORD type,
                           const char* prompt, const SnapResult& snap, UndoLog* undoLog) {
    return OnSheet(store, sheet, undoLog, kLine + __LINE__, [&](SheetCursor* c) {
        return WriteControl(c, row, xCon, yCon, canGlue, type, prompt, snap, false, undoLog);
    });
}

ErrorCode DeleteControlHandle(BlockRef* store, WORD sheet, WORD row, UndoLog* undoLog) {
    return OnSheet(store, sheet, undoLog, kLine + __LINE__, [&](SheetCursor* c) {
        ErrorCode e = DeleteRowsChecked(c, kSecControls, row, 1, undoLog);
        if (!e) e = Notify(c);
        return e;
    });
}

ErrorCode SetControlPosition(SheetCursor* cursor, WORD row, WORD xCon, WORD yCon, int canGlue,
                             const SnapResult& snap, int adding, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // Unlike the functions above, this one works on the caller's cursor, which must already stand
    // on the shape, and it sends no change notice itself. It has its own write scope, so a failed
    // placing is taken back here too.
    WriteScope scope(cursor, undoLog, false);
    return scope.Finish(PlaceControl(cursor, row, xCon, yCon, canGlue, snap, adding, undoLog), kLine + __LINE__);
}

WORD AddConnectCommand(ActionContext* context, void* parameter) { return RunCommand(context, parameter, 0); }
WORD ModifyConnectCommand(ActionContext* context, void* parameter) { return RunCommand(context, parameter, 1); }
WORD DeleteConnectCommand(ActionContext* context, void* parameter) { return RunCommand(context, parameter, 2); }
WORD AddControlCommand(ActionContext* context, void* parameter) { return RunCommand(context, parameter, 3); }
WORD ModifyControlCommand(ActionContext* context, void* parameter) { return RunCommand(context, parameter, 4); }
WORD DeleteControlCommand(ActionContext* context, void* parameter) { return RunCommand(context, parameter, 5); }

void RegisterConnectionCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdAddConnect, &AddConnectCommand},   {kCmdModifyConnect, &ModifyConnectCommand},
        {kCmdDeleteConnect, &DeleteConnectCommand}, {kCmdAddControl, &AddControlCommand},
        {kCmdModifyControl, &ModifyControlCommand}, {kCmdDeleteControl, &DeleteControlCommand},
    };
    // The count is written by hand and must match the table when a command is added. The table is
    // static, so its records stay valid after this function returns.
    RegisterCommandTable(kRecords, 6);
}
