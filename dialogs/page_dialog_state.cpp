/*
 * Reads and writes the cells of a page properties record and prepares the state a page dialog
 * works on. InitPageDialogState has the command fill the caller's record, copies it into the state
 * and then works out title, page id and default-name flag from the action and its window. The cell
 * helpers set the touched bit only when a cell really changes.
 */
#include "dialogs/page_dialog_state.h"

#include <cstdint>
#include <cstring>

#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "text/units.h"

namespace {
constexpr BYTE kUnitInteger = 98;
constexpr WORD kCmdNewPageDialog = 1078;
}  // namespace

int CellKind(const PageCellValue& cell) { return static_cast<int>(PageCellNumber(cell)); }

void SetCellKind(PageCellValue* cell, int kind) {
    // The unit is compared too, because CellKind drops fractions: a length of 2.7 would pass for
    // kind 2.
    if (CellKind(*cell) == kind && cell->unit == kUnitInteger) return;
    cell->unit = kUnitInteger;
    // Clears the whole field first, as the integer may cover only part of it.
    cell->value = 0;
    const int32_t n = kind;
    std::memcpy(&cell->value, &n, sizeof n);
    cell->spare |= kCellTouched >> 8;
}

Measure CellMeasure(const PageCellValue& cell) { return Measure{cell.unit, PageCellNumber(cell)}; }

void StoreCellMeasure(PageCellValue* cell, const Measure& m) {
    if (cell->unit == m.unit && cell->value == m.value) return;
    cell->unit = m.unit;
    cell->value = m.value;
    cell->spare |= kCellTouched >> 8;
}

ErrorCode InitPageDialogState(ActionContext* action, WORD command, PagePropertiesRecord* record,
                              PageDialogState* state, void* parameter) {
    *state = PageDialogState{};
    const WORD phase = action->phase;
    const ErrorCode e = CallCommandHandler(action, command, kPhaseOperand, parameter ? parameter : record);
    // Restored before the error check, so a failed fill doesn't leave the action in the operand
    // phase.
    action->phase = phase;
    if (e) return e;
    state->record = *record;
    state->action = action;
    state->document = action->document;
    DocWindowRecord* w = action->commandWindow ? GetDocWindowRecord(action->commandWindow) : nullptr;
    const bool master = w && w->sheet && w->sheet->type == kMasterType;
    state->titleKind = action->commandId == kCmdNewPageDialog ? kTitleNewPage : master ? kTitleMaster : kTitlePage;
    state->pageId = w && w->sheet && w->sheet->type == kPageType ? w->sheet->id : 0xFFFF;
    state->nameIsDefault = command == kCmdInsertPage;
    return 0;
}
