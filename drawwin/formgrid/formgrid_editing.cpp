/*
 * Turns the text typed in the formula bar into a change of the selected Formgrid cell and runs the
 * bar's own paste and clipboard commands. Accepting copies the bar into a FormgridFormulaRecord
 * for the set-formula command, which stamps it with the current position, then stores compiled
 * tokens or renames the row. A refused text goes back to the bar selected and the command still
 * answers 0, since the user has already been told. Sheet changes are undone from the action's log,
 * the bar's own edits by the edit control.
 */
#include "drawwin/formgrid/formgrid_editing.h"

#include <cstring>
#include <vector>

#include "controlbars/bar_states.h"
#include "core/text/resource_loaders.h"
#include "core/base/errors.h"
#include "drawwin/formgrid/formgrid_layout.h"
#include "drawwin/formgrid/formgrid_rows.h"
#include "drawwin/formgrid/formgrid_selection.h"
#include "drawwin/formgrid/formgrid_window.h"
#include "drawwin/glue/snap_search.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/compile/compiler.h"
#include "formula/recalc/cell_text.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "geometry/editing/action_links.h"
#include "model/glue/connection_points.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/structure/change_notices.h"
#include "model/structure/section_row_ops.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/strings.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/input/beep.h"
#include "platform/user/input/clipboard.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/rectangles.h"
#include "shell/actions/action_error.h"
#include "shell/actions/undo.h"
#include "shell/commands/command_table.h"
#include "shell/commands/startup_alerts.h"
#include "shell/menus/menu_services.h"
#include "shell/windows/program_windows.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "ui/focus_and_keys.h"

namespace {

ErrorCode Fail(ErrorCode e, SHORT line) { return ReportError(e, "formgrid", line); }

constexpr WORD kCmdInsertRowBefore = 1112;
constexpr UINT kCopyCaptionString = 5067;
constexpr size_t kReadLimit = 4096;  // what Accept reads of the bar before checking the record's size

// The bar back to the user: its text selected from start to end.
void BackToBar(WORD start, WORD end) {
    // The focus moves first because UpdateFormulaBar overwrites the text of a bar without the
    // focus, and the user's unfinished text would be lost with it. An end past the text, such as
    // 32767, selects up to its last character.
    FocusBarControl(kFormulaBarItem);
    SendToBarControl(kFormulaBarItem, EM_SETSEL, start, end);
    RefreshFormgridBars();
}

void FormulaRejected(WORD start, WORD end) {
    MessageBeep(0);
    AlertByStringId(kFormulaErrorString);
    BackToBar(start, end);
}

// A control's behaviour cell changed: Modify Control's operation places the
// control again by its row as the shape gives it, within the same action.
ErrorCode ModifyControlByItsRow(BlockRef* store, SheetCursor* c, const FormgridCellAddress& a, UndoLog* log) {
    if (ErrorCode e = SeekSheet(c, a.sheet)) return e;
    auto cell = [&](BYTE k) { return ReadCellNumber(c, kSectionControls, a.row, k); };
    // The snap result is emptied and then given just the two coordinates read from the row, so the
    // control is placed by its stored position and not by any snap partner.
    SnapResult at;
    EmptySnapResult(&at);
    at.part[0].coordinate = cell(kCellCtlX);
    at.part[1].coordinate = cell(kCellCtlY);
    const WORD xCon = static_cast<WORD>(cell(kCellCtlXCon)), yCon = static_cast<WORD>(cell(kCellCtlYCon));
    // The cell holds a number, and any value other than zero counts as yes.
    const int canGlue = cell(kCellCtlCanGlue) != 0 ? 1 : 0;
    const WORD type = static_cast<WORD>(cell(kCellCtlType));
    return SetControlHandle(store, a.sheet, a.row, xCon, yCon, canGlue, type, nullptr, at, log);
}

void FocusActiveView() {
    if (HWND active = ActiveView()) SetFocusUnlessSuppressed(active);
}

// Applies the record's text to the cell at its section, line and cell indexes. A display-only box,
// or one that is neither a value nor a row name, is left alone. Answers 0 both on success and for
// a text the user has been sent back to correct; an error code comes back when inserting the row,
// storing the formula or placing the control fails.
WORD ApplyFormulaOrName(ActionContext* context, FormgridWindowRecord* w, FormgridFormulaRecord* r) {
    FormgridState* s = w->state;
    if (r->section == kNoPosition) return 0;
    FormgridLineBlock* line = nullptr;
    FormgridCellItem* item = nullptr;
    if (FindFormgridCell(s, r->section, r->line, r->cell, nullptr, &line, &item) != 0 || !line || !item) return 0;
    if ((item->flags & kItemDisplayOnly) || !(item->flags & (kItemRowName | kItemValue))) return 0;
    // The box belongs to the empty line that a list section shows when it has no rows, so a real
    // row must exist before anything can be stored.
    if (line->row == kNoRowShown) {
        FormgridSectionBlock* section = nullptr;
        FindFormgridCell(s, r->section, kNoPosition, kNoPosition, &section, nullptr, nullptr);
        // The section id is kept by value, because the insertion rebuilds the tree and the block
        // pointers found above no longer hold. It is compared afterwards, so that an index which
        // now leads to another section stores nothing.
        const BYTE id = section ? section->sectionId : 0;
        // A row made for the empty line, then the item looked up again in the rebuilt tree.
        WORD rowOperand[4] = {8, r->section, r->line, r->cell};
        if (WORD e = CallCommandHandler(context, kCmdInsertRowBefore, kPhaseDo, rowOperand)) return Fail(e, __LINE__);
        FlushAllChanges();
        if (FindFormgridCell(s, r->section, r->line, r->cell, nullptr, &line, &item) != 0 || !item || !item->hasAddress ||
            item->address.section != id)
            return 0;
    }
    if (!item->hasAddress) return 0;
    const FormgridCellAddress a = item->address;
    SheetCursor c;
    InitSheetCursor(&c, s->store, 0);
    ErrorCode e = SeekSheet(&c, a.sheet);
    const WORD sheetKind = e ? kSheetShape : c.sheetType;  // what the notices name
    UndoLog* log = ActionUndoLog(context);
    if (!e && (item->flags & kItemRowName)) {
        // The buffer starts zeroed and one byte is held back, so the name stays terminated; at
        // most 31 characters are used.
        char name[32] = {};
        std::strncpy(name, r->text, sizeof name - 1);
        WORD nameId = 0;
        e = SetListRowName(&c, a.section, a.row, name, &nameId, log);
        ReleaseSheetCursor(&c);
        if (e) {
            // The error is shown here and 0 is returned, which leaves the name in the bar, fully
            // selected, for another try.
            ReportActionError(nullptr, context->commandId, e);
            BackToBar(0, 32767);
            return 0;
        }
        NotifyChange(2106, s->store, sheetKind, a.sheet, 0);
        RefreshFormgridBars();
        FocusActiveView();
        return 0;
    }
    char text[kFormulaRecordText] = {};
    std::memcpy(text, r->text, sizeof text);
    text[sizeof text - 1] = 0;
    // In a text cell, an entry without a leading equals sign is taken literally and made into a
    // string formula: typing 5 apples compiles as "5 apples" with its quotes. With the equals sign
    // it is compiled as a formula, like an entry in any other cell. Quoting adds at least two
    // characters, so a text that fitted the record may be refused here.
    if (item->cellType == kTextCellType && text[0] != '=') {
        char quoted[kFormulaRecordText];
        if (!QuoteLiteral(r->text, quoted, sizeof quoted)) {
            ReleaseSheetCursor(&c);
            FormulaRejected(0, 32767);
            return 0;
        }
        std::memcpy(text, quoted, sizeof text);
    }
    BYTE tokens[256];
    WORD at = 0, second = 0;
    // The compiler gets the text without the equals sign, which is why its error position needs
    // the offset added back below.
    const char* source = text[0] == '=' ? text + 1 : text;
    if (CompileFormula(source, tokens, sizeof tokens, s->store, a.sheet, &at, &second) != 0) {
        ClearErrorTrace();
        ReleaseSheetCursor(&c);
        // Moves the compiler's position to one in the full text. For =1+*2 the source is 1+*2; an
        // error at 2 gives start 3, and selecting 3 to 4 marks the asterisk. At the end of the
        // text nothing is left to mark, so start and end are equal and just the caret is placed.
        const WORD offset = static_cast<WORD>(source - text);
        const WORD start = static_cast<WORD>(at + offset);
        FormulaRejected(start, static_cast<WORD>(start + 1 > std::strlen(text) ? start : start + 1));
        return 0;
    }
    bool circular = false;
    if (!e) {
        e = SetCellFormula(&c, a.section, a.row, a.cell, tokens, log);
        // The engine refuses a formula that uses its own cell: the user is
        // told, and the text stays in the bar, selected, to be mended.
        if (e == kErrCircularReference) {
            ClearErrorTrace();
            ReleaseSheetCursor(&c);
            AlertByStringId(kCircularString);
            BackToBar(0, 32767);
            return 0;
        }
        // One it stored after all is kept; the user is told.
        circular = !e && CheckCircularReference(s->store, CellRef{a.sheet, a.row, a.section, a.cell}) ==
                             kErrCircularReference;
        // A circular result is an answer and not a failure of the command, so the trace left by
        // the check is dropped.
        ClearErrorTrace();
    }
    if (!e) {
        if (circular) AlertByStringId(kCircularString);
        NotifyChange(2106, s->store, sheetKind, a.sheet, 0);
        NotifyFormgridRowSelection(w, true, false);
        // Changing either behaviour cell of a control also changes how it is attached, so its
        // handle is set again. It follows the store, since the helper reads the new values back
        // from the row, and it uses the same log, so one undo takes back both.
        if (a.section == kSectionControls && (a.cell == kCellCtlXCon || a.cell == kCellCtlYCon))
            e = ModifyControlByItsRow(s->store, &c, a, log);
    }
    ReleaseSheetCursor(&c);
    if (e) return Fail(e, __LINE__);
    RefreshFormgridBars();
    FocusActiveView();
    return 0;
}

}  // namespace

// Each put keeps one byte free for the terminator. The text a"b becomes "a""b", six characters,
// and so needs a size of 7; an empty text becomes two quotes. When it answers false, out has no
// terminator and must not be used as a string.
bool QuoteLiteral(const char* text, char* out, size_t size) {
    size_t n = 0;
    auto put = [&](char ch) {
        if (n + 1 >= size) return false;
        out[n++] = ch;
        return true;
    };
    if (!put('"')) return false;
    for (const char* p = text; *p; ++p) {
        if (*p == '"' && !put('"')) return false;
        if (!put(*p)) return false;
    }
    if (!put('"')) return false;
    out[n] = 0;
    return true;
}

// Must come before any strlen or copy of a record's text, as those would run past a field that has
// no zero byte in it.
bool TextEndsWithin(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

// A name box gives its text as it stands, a row name the part after the first dot, and a value its
// formula behind an equals sign. Other boxes, and values without an address, give an empty text.
void GetFormulaBarText(FormgridState* s, const FormgridCellItem& item, char* out, int size) {
    out[0] = 0;
    if (item.flags & kItemName) {
        lstrcpynA(out, item.text, size);
        return;
    }
    if (item.flags & kItemRowName) {
        const char* dot = nullptr;
        // Finds the first dot, taking a double-byte character as one step. A box that reads
        // Prop.Cost puts Cost into the bar, the part that a rename replaces.
        for (const char* p = item.text; *p; ++p) {
            if (*p == '.') {
                dot = p;
                break;
            }
            if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) ++p;
        }
        lstrcpynA(out, dot ? dot + 1 : item.text, size);
        return;
    }
    // The equals sign and the terminator need two bytes.
    if (!(item.flags & kItemValue) || !item.hasAddress || size < 2) return;
    SheetCursor c;
    InitSheetCursor(&c, s->store, 0);
    if (SeekSheet(&c, item.address.sheet) == 0) {
        char text[kCellTextMax + 1] = {};
        // Asks for the formula without the placeholder for cells that have none, as that wording
        // must not end up in the bar as if it were a formula. Such a text cell then shows nothing,
        // any other cell a lone equals sign.
        GetCellDisplayText(&c, item.address, true, false, text, sizeof text, nullptr);
        if (!(item.cellType == kTextCellType && !text[0])) {
            out[0] = '=';
            lstrcpynA(out + 1, text, size - 1);
        }
    }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
}

void UpdateFormulaBar(HWND window) {
    FormgridWindowRecord* w = GetFormgridWindow(window);
    // While the bar has the focus it may hold text that is not yet accepted, so it is left alone.
    if (!w || !w->state || FormulaBarHasFocus()) return;
    char text[kCellTextMax + 2] = {};
    FormgridCellItem* item = nullptr;
    FormgridState* s = w->state;
    if (FindFormgridCell(s, s->currentSection, s->currentLine, s->currentCell, nullptr, nullptr, &item) == 0 && item)
        GetFormulaBarText(s, *item, text, sizeof text);
    SendToBarControl(kFormulaBarItem, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// The point is in content coordinates, before scrolling. Neighbouring rectangles share a pixel,
// and the first one hit at each level decides. A row-name box carries cell 255 and types nothing.
void InsertReferenceAtPoint(FormgridState* s, LONG x, LONG y) {
    const POINT p{x, y};
    if (!s || !PtInRect(&s->content, p)) return;
    for (const FormgridSectionBlock& section : s->sections) {
        if (!PtInRect(&section.rect, p)) continue;
        for (const FormgridLineBlock& line : section.lines) {
            if (!PtInRect(&line.rect, p)) continue;
            for (const FormgridCellItem& item : line.items) {
                if (!PtInRect(&item.box, p)) continue;
                if (!(item.flags & (kItemName | kItemRowName | kItemValue)) || !item.hasAddress ||
                    item.address.cell == 255)
                    return;
                char name[32] = {};
                const CellRef ref{item.address.sheet, item.address.row, item.address.section, item.address.cell};
                // The name is written as seen from the shown sheet. The TRUE in the message below
                // lets the edit control undo the insertion.
                CellRefToText(s->store, ref, s->sheetId, true, name, sizeof name);
                ClearErrorTrace();
                SendToBarControl(kFormulaBarItem, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(name));
                return;
            }
            return;
        }
        return;
    }
}

// Shared by the accept and set-formula commands. The log is cleared after a successful rollback,
// so the same changes are not rolled back twice; if the rollback fails, the log is kept and the
// error returned.
WORD UndoFormgridEdit(ActionContext* context) {
    if (UndoLog* log = ActionUndoLog(context)) {
        if (ErrorCode e = RollBackActionLog(log, 0)) return Fail(e, __LINE__);
        ClearUndoLog(log);
    }
    if (FormgridWindowRecord* w = FormgridOfContext(context); w && w->state) {
        NotifyFormgridRowSelection(w, true, false);
        FocusActiveView();
        RefreshFormgridBars();
    }
    return 0;
}

WORD FormgridSetFormulaCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, sizeof(FormgridFormulaRecord), 0, 0);
        case kPhaseEnable: return AnswerFormgridState(parameter, kStateEnabled);
        case kPhaseUndo: return UndoFormgridEdit(context);
        case kPhaseDo:
        case kPhaseRedo: break;
        default: return 0;
    }
    FormgridWindowRecord* w = FormgridOfContext(context);
    auto* r = static_cast<FormgridFormulaRecord*>(parameter);
    if (!w || !w->state || !r) return 0;
    if (r->size < sizeof *r || !TextEndsWithin(r->text, sizeof r->text)) return Fail(kErrDamagedOperand, __LINE__);
    // Do writes the current position into the caller's record, and redo reads it from there, so
    // the formula returns to its first cell even if the selection has moved since. That cell is
    // selected again before the text is applied.
    if (context->phase == kPhaseDo) {
        r->section = w->state->currentSection;
        r->line = w->state->currentLine;
        r->cell = w->state->currentCell;
    } else {
        DeselectFormgridCell(w, true);
        SelectFormgridCell(w, r->section, r->line, r->cell, true);
    }
    return ApplyFormulaOrName(context, w, r);
}

WORD FormgridAcceptCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, 18, 0, 0);
        case kPhaseEnable: return AnswerFormgridState(parameter, kStateEnabled);
        case kPhaseUndo: return UndoFormgridEdit(context);
        case kPhaseDo: break;
        default: return 0;
    }
    FormgridWindowRecord* w = FormgridOfContext(context);
    if (!w || !w->state) return 0;
    // The buffer is far larger than the record so that an over-long text can be recognised. A
    // 300-character entry arrives whole and is refused; read into 256 bytes it would arrive cut to
    // 255 and look as if it fitted. The longest accepted text has 255 characters.
    std::vector<char> text(kReadLimit + 1, 0);
    SendToBarControl(kFormulaBarItem, WM_GETTEXT, kReadLimit + 1, reinterpret_cast<LPARAM>(text.data()));
    text[kReadLimit] = 0;
    // A text that does not fit the record (or the compiler's limit) is never cut and compiled.
    if (std::strlen(text.data()) >= kFormulaRecordText) {
        FormulaRejected(0, 32767);
        return 0;
    }
    FormgridFormulaRecord r{};
    r.size = sizeof r;
    std::strcpy(r.text, text.data());
    // Runs within the same context, so what the inner command logs belongs to this action, and
    // this command's undo phase can roll it back.
    return CallCommandHandler(context, kCmdSetFormula, kPhaseDo, &r);
}

WORD FormgridCancelCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, 18, 0, 0);
        case kPhaseEnable: return AnswerFormgridState(parameter, kStateEnabled);
        case kPhaseDo: break;
        default: return 0;
    }
    // Stores nothing. The focus leaves the bar first, since UpdateFormulaBar does not touch a bar
    // that has it.
    FocusActiveView();
    RefreshFormgridBars();
    return 0;
}

WORD FormgridPasteTextCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    const bool function = context->commandId == kCmdPasteFunction;
    switch (context->phase) {
        case kPhaseDescribe:
            return DescribeFormgridCommand(parameter, function ? sizeof(InsertFunctionRecord) : sizeof(InsertNameRecord),
                                           0, 2);
        case kPhaseEnable: return AnswerFormgridState(parameter, FormulaBarHasFocus() ? kStateEnabled : 0);
        case kPhaseUndo: SendToBarControl(kFormulaBarItem, EM_UNDO, 0, 0); return 0;
        case kPhaseDo:
        case kPhaseRedo: break;
        default: return 0;
    }
    if (!parameter) return 0;
    // Read before the insertion, because the start of the old selection is where the new text will
    // begin.
    DWORD selection = static_cast<DWORD>(SendToBarControl(kFormulaBarItem, EM_GETSEL, 0, 0));
    const WORD caret = LOWORD(selection);
    if (function) {
        const auto* r = static_cast<const InsertFunctionRecord*>(parameter);
        if (r->size < sizeof *r || !TextEndsWithin(r->text, sizeof r->text)) return Fail(kErrDamagedOperand, __LINE__);
        const size_t length = std::strlen(r->text);
        // Both argument offsets must lie within the text and be in order, as they become a
        // selection in the bar.
        if (r->argumentStart > length || r->argumentEnd > length || r->argumentStart > r->argumentEnd) return Fail(kErrDamagedOperand, __LINE__);
        SendToBarControl(kFormulaBarItem, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(r->text));
        FocusBarControl(kFormulaBarItem);
        // Selects the first argument for overtyping. With the caret at 5 and ABS(number) inserted
        // with offsets 4 and 10, the selection runs from 9 to 15 and covers the word number.
        SendToBarControl(kFormulaBarItem, EM_SETSEL, caret + r->argumentStart, caret + r->argumentEnd);
    } else {
        const auto* r = static_cast<const InsertNameRecord*>(parameter);
        if (r->size < sizeof *r || !TextEndsWithin(r->name, sizeof r->name)) return Fail(kErrDamagedOperand, __LINE__);
        SendToBarControl(kFormulaBarItem, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(r->name));
        FocusBarControl(kFormulaBarItem);
        const WPARAM end = caret + std::strlen(r->name);
        SendToBarControl(kFormulaBarItem, EM_SETSEL, end, end);
    }
    return 0;
}

WORD FormgridClipboardCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    // The command ids also serve windows other than a Formgrid, so without one the handler that
    // this one replaced does the work.
    if (!FormgridOfContext(context)) return RunReplacedHandler(context, parameter);
    const WORD id = context->commandId;
    const UINT message = id == kCmdFormgridCut ? WM_CUT : id == kCmdFormgridCopy ? WM_COPY
                       : id == kCmdFormgridPaste ? WM_PASTE : WM_CLEAR;
    switch (context->phase) {
        case kPhaseDescribe:
            return id == kCmdFormgridCopy ? DescribeFormgridCommand(parameter, kParamNone, 1, 2)
                                          : DescribeFormgridCommand(parameter, kParamNone, 0, 0);
        case kPhaseEnable: {
            WORD state = 0;
            if (FormulaBarHasFocus()) {
                if (id == kCmdFormgridPaste) {
                    state = IsClipboardFormatAvailable(1) ? kStateEnabled : 0;
                } else {
                    // The low word is the start of the selection and the high word its end; equal
                    // values mean a bare caret, with nothing to cut, copy or clear.
                    const DWORD sel = static_cast<DWORD>(SendToBarControl(kFormulaBarItem, EM_GETSEL, 0, 0));
                    state = LOWORD(sel) != HIWORD(sel) ? kStateEnabled : 0;
                }
            }
            // A menu's Copy item reads as the Formgrid's own.
            if (id == kCmdFormgridCopy) {
                char caption[64] = {};
                if (LoadResString(0, kCopyCaptionString, caption, sizeof caption) > 0) SetItemTextOfState(parameter, caption);
            }
            return AnswerFormgridState(parameter, state);
        }
        case kPhaseUndo: SendToBarControl(kFormulaBarItem, EM_UNDO, 0, 0); return 0;
        case kPhaseDo:
        case kPhaseRedo: break;
        default: return 0;
    }
    if (id == kCmdFormgridPaste) {
        // Tested again here, as the clipboard may have changed since the command was enabled.
        if (!IsClipboardFormatAvailable(1)) return 0;
    } else {
        // Drops the control's older undo state, so that undoing this command cannot take back an
        // edit made before it. This matters most for copy, which changes no text itself.
        SendToBarControl(kFormulaBarItem, EM_EMPTYUNDOBUFFER, 0, 0);
    }
    SendToBarControl(kFormulaBarItem, message, 0, 0);
    return 0;
}
