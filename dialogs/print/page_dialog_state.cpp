/*
 * Runs a page dialog from start to end: the command fills the record, the dialog edits a copy of
 * it in PageDialogState, and OK copies it back and may run the command again to apply it. The cell
 * helpers here are how values in the record are read and changed, with a touched bit to mark the
 * changed ones.
 */
#include "dialogs/print/page_dialog_state.h"

#include <cstdint>
#include <cstring>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "shell/actions/action_context.h"
#include "platform/user/windows/activation.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "text/units.h"

namespace {
constexpr BYTE kUnitInteger = 98;
constexpr WORD kCmdNewPageDialog = 1078;
}  // namespace

int CellKind(const PageCellValue& cell) { return static_cast<int>(PageCellNumber(cell)); }

void SetCellKind(PageCellValue* cell, int kind) {
    // An equal kind returns early and leaves the cell unmarked, so choosing the same list entry
    // again doesn't count as a change.
    if (CellKind(*cell) == kind && cell->unit == kUnitInteger) return;
    cell->unit = kUnitInteger;
    cell->value = 0;
    const int32_t n = kind;
    std::memcpy(&cell->value, &n, sizeof n);
    cell->spare |= kCellTouched >> 8;
}

Measure CellMeasure(const PageCellValue& cell) { return Measure{cell.unit, PageCellNumber(cell)}; }

void StoreCellMeasure(PageCellValue* cell, const Measure& m) {
    // Compares unit and number exactly: 1 inch replaced by 2.54 cm is stored and marked, although
    // the length is the same.
    if (cell->unit == m.unit && cell->value == m.value) return;
    cell->unit = m.unit;
    cell->value = m.value;
    cell->spare |= kCellTouched >> 8;
}

ErrorCode InitPageDialogState(ActionContext* action, WORD command, PagePropertiesRecord* record,
                              PageDialogState* state, void* parameter) {
    *state = PageDialogState{};
    const WORD phase = action->phase;
    // With a separate parameter the handler fills that, so `record` must lie inside it for the
    // copy below to see the values.
    const ErrorCode e = CallCommandHandler(action, command, kPhaseOperand, parameter ? parameter : record);
    action->phase = phase;
    if (e) return e;
    state->record = *record;
    state->action = action;
    state->document = action->document;
    DocWindowRecord* w = action->commandWindow ? GetDocWindowRecord(action->commandWindow) : nullptr;
    const bool master = w && w->sheet && w->sheet->type == kMasterType;
    // The new page command takes precedence over a master window.
    state->titleKind = action->commandId == kCmdNewPageDialog ? kTitleNewPage : master ? kTitleMaster : kTitlePage;
    state->pageId = w && w->sheet && w->sheet->type == kPageType ? w->sheet->id : 0xFFFF;
    state->nameIsDefault = command == kCmdInsertPage;
    return 0;
}

WORD RunPageDialog(ActionContext* action, WORD command, PagePropertiesRecord* record, void* parameter, WORD layout,
                   DLGPROC proc, bool apply) {
    PageDialogState s{};
    if (ErrorCode e = InitPageDialogState(action, command, record, &s, parameter)) return ReportError(e, nullptr, 1);
    HWND owner = GetActiveWindow();
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(layout), owner ? owner : App().frameWindow,
                                proc, reinterpret_cast<LPARAM>(&s));
    if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
    if (AnswerOfDialog(r) == DialogAnswer::Cancel) {
        action->resultFlags |= kResultNothingDone;
        return 0;
    }
    // Reached only on OK. After Cancel the caller's record still holds what the command filled in,
    // without the user's edits.
    std::memcpy(record, &s.record, sizeof *record);
    if (!apply) return 0;
    if (ErrorCode e = CallCommandHandler(action, command, action->phase, parameter ? parameter : record))
        return ReportError(e, nullptr, 2);
    return 0;
}
