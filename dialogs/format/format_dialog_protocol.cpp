/*
 * Gives format dialogs their shared behaviour from a spec of bindings, button ids and moves. Entry
 * i of the parameter record belongs to binding i, and that pairing serves the filling of the
 * controls, the label colours and the refresh after Apply. StartFormatDialog runs first, at
 * WM_INITDIALOG; the list and edit helpers then write user input into the entries. The touched bit
 * in an entry's state tells Apply whether there is anything to send to the property command. When
 * the spec has a validate function, it must succeed before OK, Apply or a move goes ahead.
 */
#include "dialogs/format/format_dialog_protocol.h"

#include <algorithm>

#include "dialogs/engine/dialog_runner.h"
#include "platform/kernel/locale.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"

namespace {

// List and combo boxes answer different message numbers, so callers test the class first. A
// control of any other class is addressed as a list box.
bool IsComboBox(HWND control) {
    char name[32] = {};
    GetClassNameA(control, name, sizeof name);
    return lstrcmpiA(name, "ComboBox") == 0;
}

}  // namespace

bool IsEditOnlyRun(const FormatDialogContext* context) {
    return context && context->action && context->action->phase == kPhaseEditOnly;
}

FormatDialogContext* FormatContextOf(HWND dialog, UINT message, LPARAM lParam) {
    return reinterpret_cast<FormatDialogContext*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
}

void StartFormatDialog(HWND dialog, FormatDialogContext* context, const FormatDialogSpec& spec) {
    if (!context || !context->record) return;
    // The shorter of the two lists sets the limit: 8 entries with 6 bindings show 6 fields.
    const int n = std::min(FieldCount(context->record), spec.bindingCount);
    for (int i = 0; i < n; ++i) ShowFieldValue(dialog, &context->record->fields[i], &spec.bindings[i], 0, 0);
    if (!IsEditOnlyRun(context)) return;
    if (spec.applyId) EnableWindow(GetDlgItem(dialog, spec.applyId), FALSE);
    if (context->action->source == kSourceAutomation)
        for (int i = 0; i < spec.moveCount; ++i) EnableWindow(GetDlgItem(dialog, spec.moves[i].controlId), FALSE);
}

// Does nothing for a null or already touched entry, so repeated edits do not make the label
// flicker.
void TouchField(HWND dialog, FormatField* field, WORD labelId) {
    if (!field || IsFieldTouched(field)) return;
    field->state |= kFieldTouched;
    InvalidateDialogItem(dialog, labelId);
}

void StoreListSelection(HWND dialog, FormatField* field, int controlId, WORD labelId, bool itemData) {
    HWND control = GetDlgItem(dialog, controlId);
    if (!field || !control) return;
    const bool combo = IsComboBox(control);
    const LRESULT at = SendMessageA(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    // A negative index means nothing is selected; the entry then keeps its value and stays
    // unmarked.
    if (at < 0) return;
    const LRESULT value =
        itemData ? SendMessageA(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(at), 0) : at;
    SetFieldInteger(field, static_cast<WORD>(value));
    TouchField(dialog, field, labelId);
}

void SelectListValue(HWND dialog, int controlId, WORD value, bool itemData) {
    HWND control = GetDlgItem(dialog, controlId);
    if (!control) return;
    const bool combo = IsComboBox(control);
    LRESULT at = value;
    if (itemData) {
        // Stays -1 when no item carries the value, and setting -1 clears the selection. With item
        // data 5, 9 and 12, value 9 selects index 1.
        at = -1;
        const LRESULT n = SendMessageA(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n && at < 0; ++i)
            if (SendMessageA(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == value)
                at = i;
    }
    SendMessageA(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

bool ReadFormatEdit(HWND dialog, FormatField* field, int controlId, BYTE displayUnit, int kind) {
    if (!field) return true;
    // The read goes into a copy, so a failed one leaves the entry's number and tag alone. A null
    // entry counts as success, which lets validation continue.
    ValueRecord v{};
    v.tag = field->tag;
    v.number = field->number;
    if (ReadDlgItemValue(dialog, controlId, &v, field->tag, true, kind) != 0) return false;
    field->tag = v.tag;
    field->number = v.number;
    SetDlgItemFieldValue(dialog, controlId, field, displayUnit);
    return true;
}

// Returns 0 both when the command succeeds and when there was nothing to run, so 0 does not prove
// that anything was applied.
WORD ApplyFormatTable(HWND dialog, FormatDialogContext* context, const FormatDialogSpec& spec) {
    if (!context || !context->record) return 0;
    if (!spec.applyAlways && !AnyField(context->record, IsFieldTouched)) return 0;
    if (!context->action) return 0;
    // An error leaves before the refresh loop, so this function does not present rejected entries
    // as applied.
    if (WORD e = CallCommandHandler(context->action, spec.propertyCommand, 1, context->record)) return e;
    const int n = std::min(FieldCount(context->record), spec.bindingCount);
    for (int i = 0; i < n; ++i) RefreshAppliedField(dialog, &context->record->fields[i], &spec.bindings[i], 0, 0);
    return 0;
}

void MoveToFormatDialog(HWND dialog, FormatDialogContext* context, WORD command) {
    // An edit-only run just records the next command in its action; otherwise the command becomes
    // the current one. Both end with 1, the same result as OK.
    if (IsEditOnlyRun(context)) context->action->nextCommand = command;
    else SelectCurrentCommand(command);
    EndDialog(dialog, 1);
}

INT_PTR HandleFormatDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                  FormatDialogContext* context, const FormatDialogSpec& spec) {
    if (!context) return 0;
    switch (message) {
    case WM_CTLCOLORSTATIC: {
        const int id = GetDlgCtrlID(static_cast<HWND>(lParam));
        const int at = FindFieldBinding(spec.bindings, spec.bindingCount, 0xFFFF, static_cast<WORD>(id));
        FormatField* field = at >= 0 ? ContextField(context, at) : nullptr;
        // Returning 0 leaves the label to the dialog's default colours.
        if (!field || id == 0) return 0;
        return static_cast<INT_PTR>(SetFieldStateColors(static_cast<HDC>(wParam), &context->colours, field->state));
    }
    case WM_CLOSE:
        // A nonzero answer keeps the dialog open. Cancel, below, ends it without asking.
        if (!ConfirmApplyIfTouched(dialog, context->record)) EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND: {
        if (HIWORD(wParam) != BN_CLICKED) return 0;
        const WORD id = LOWORD(wParam);
        if (id == IDOK) {
            if (!spec.validate || spec.validate(dialog, context)) EndDialog(dialog, 1);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        // An applyId of 0 means the dialog has no Apply button.
        if (spec.applyId && id == spec.applyId) {
            if (!spec.validate || spec.validate(dialog, context)) ApplyFormatTable(dialog, context, spec);
            return TRUE;
        }
        for (int i = 0; i < spec.moveCount; ++i)
            if (id == spec.moves[i].controlId) {
                if (!spec.validate || spec.validate(dialog, context)) MoveToFormatDialog(dialog, context, spec.moves[i].command);
                return TRUE;
            }
        return 0;
    }
    default: return 0;
    }
}
