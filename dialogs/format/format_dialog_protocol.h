// What every format dialog does alike: the controls filled from the table
// through the dialog's bindings, labels coloured by their entries' states,
// Apply running the property command at once, buttons that move to another
// format dialog, the question on closing with changes, and the edit-only
// run (phase 8) in which Apply and, for Automation, the moves are off.
#pragma once

#include "dialogs/engine/field_helpers.h"
#include "dialogs/format/format_dialog_context.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

struct FormatMove {
    WORD controlId;
    WORD command;
};

struct FormatDialogSpec {
    const FieldBinding* bindings;  // one per entry of the table
    int bindingCount;
    WORD applyId;
    WORD propertyCommand;
    bool applyAlways;  // Apply runs the command even with nothing changed
    const FormatMove* moves;
    int moveCount;
    // Reads the edit fields with messages before OK, Apply and the moves;
    // false keeps the dialog open. Null: nothing to read.
    bool (*validate)(HWND dialog, FormatDialogContext* context);
};

bool IsEditOnlyRun(const FormatDialogContext* context);
// The dialog's context: WM_INITDIALOG's data, later the run's.
FormatDialogContext* FormatContextOf(HWND dialog, UINT message, LPARAM lParam);

// WM_INITDIALOG's common part: edit fields and check boxes shown, Apply
// and the moves disabled as the run asks.
void StartFormatDialog(HWND dialog, FormatDialogContext* context, const FormatDialogSpec& spec);
// The common messages (label colours, OK, Cancel, Apply, the moves, the
// close box); 0 for the others.
INT_PTR HandleFormatDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                  FormatDialogContext* context, const FormatDialogSpec& spec);

// Marks the entry changed and redraws its label, once.
void TouchField(HWND dialog, FormatField* field, WORD labelId);
// Stores a list's selection (or its item data) in the entry, marked changed.
void StoreListSelection(HWND dialog, FormatField* field, int controlId, WORD labelId, bool itemData);
// Reads an edit field with messages in the entry's unit; on success the
// entry holds the value and the field shows it in the display unit.
bool ReadFormatEdit(HWND dialog, FormatField* field, int controlId, BYTE displayUnit, int kind);
// Runs the property command with the table; on success every changed entry
// is marked applied. 0, or the command's error.
WORD ApplyFormatTable(HWND dialog, FormatDialogContext* context, const FormatDialogSpec& spec);
// Ends the dialog with 1 after naming the next format dialog.
void MoveToFormatDialog(HWND dialog, FormatDialogContext* context, WORD command);
// Selects the list item whose value (index or item data) the entry holds.
void SelectListValue(HWND dialog, int controlId, WORD value, bool itemData);
