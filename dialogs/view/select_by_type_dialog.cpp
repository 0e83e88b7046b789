/*
 * Lets the user choose which kinds of shapes or which layers to select, then has command 1300
 * carry it out. The command first has 1300 fill a record in its operand phase, the dialog edits
 * that record in place, and an accepted dialog sends the same record back in the do phase. Type
 * boxes and the mode change the record at each click, while the layer choice stays in the list box
 * until OK.
 */
#include "dialogs/view/select_by_type_dialog.h"

#include "core/base/app_control_block.h"
#include "core/store/string_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/layers/layer_dialogs.h"
#include "dialogs/layers/layer_table.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "ui/list_helpers.h"

namespace {

constexpr SHORT kLine = 31980;
constexpr int kTypeRadio = 10, kLayerRadio = 11, kLayerList = 30, kAllButton = 3, kNoneButton = 4;

// The boxes in the order of the record's type fields.
constexpr int kTypeBoxes[6] = {20, 21, 22, 24, 25, 23};

// Redraws both radios and the six boxes from the record, which holds the real state; handlers
// change the record first and then call this.
void ShowSelectSpecial(HWND dialog, const SelectSpecialRecord* r) {
    CheckDlgButton(dialog, kTypeRadio, r->mode == kSelectByType ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kLayerRadio, r->mode == kSelectByLayer ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < 6; ++i) CheckDlgButton(dialog, kTypeBoxes[i], r->types[i] ? BST_CHECKED : BST_UNCHECKED);
}

void InitSelectSpecialDialog(HWND dialog, SelectSpecialState* s) {
    SelectSpecialRecord* r = s->record;
    if (r->guidesUnavailable) EnableWindow(GetDlgItem(dialog, kTypeBoxes[kSelectGuides]), FALSE);
    HWND list = GetDlgItem(dialog, kLayerList);
    SheetCursor page;
    // The cursor is released only if the page was opened. Without a context or page the list stays
    // empty and is handled as a page with no layers.
    if (s->context && OpenActionPage(s->context, &page)) {
        FillLayerListBox(list, &page, false, 0);
        ReleaseSheetCursor(&page);
    }
    // With no layers to pick, a record that arrives in layer mode is turned back to types, or OK
    // would apply a mode whose controls are disabled.
    if (SendMessageA(list, LB_GETCOUNT, 0, 0) <= 0) {
        EnableWindow(GetDlgItem(dialog, kLayerRadio), FALSE);
        EnableWindow(list, FALSE);
        if (r->mode == kSelectByLayer) r->mode = kSelectByType;
    } else if (r->layers != 0xFFFF) {
        SelectLayersInList(list, AppStoreOwner(), r->layers);
    }
    ShowSelectSpecial(dialog, r);
}

}  // namespace

// Stores the two pointers without copying, so the record and the context must live until the
// dialog ends.
void InitSelectSpecialState(ActionContext* context, SelectSpecialRecord* record, SelectSpecialState* state) {
    state->record = record;
    state->context = context;
}

INT_PTR SelectSpecialDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<SelectSpecialState*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!s || !s->record) return 0;
    SelectSpecialRecord* r = s->record;
    if (message == WM_INITDIALOG) {
        InitSelectSpecialDialog(dialog, s);
        return TRUE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == kLayerList) {
        // Picking a layer implies layer mode; the redraw is needed only when the mode really
        // changes.
        if (code == LBN_SELCHANGE && r->mode != kSelectByLayer) {
            r->mode = kSelectByLayer;
            ShowSelectSpecial(dialog, r);
        }
        return TRUE;
    }
    if (code != BN_CLICKED) return 0;
    for (int i = 0; i < 6; ++i) {
        if (id != kTypeBoxes[i]) continue;
        // Any nonzero field counts as on, so a 5 becomes 0 and the next click makes it 1. Touching
        // a type box also switches back to type mode.
        r->types[i] = r->types[i] ? 0 : 1;
        r->mode = kSelectByType;
        ShowSelectSpecial(dialog, r);
        return TRUE;
    }
    switch (id) {
    case kTypeRadio:
    case kLayerRadio:
        r->mode = id == kTypeRadio ? kSelectByType : kSelectByLayer;
        ShowSelectSpecial(dialog, r);
        if (id == kLayerRadio) SetFocus(GetDlgItem(dialog, kLayerList));
        return TRUE;
    case kAllButton:
    case kNoneButton: {
        const bool on = id == kAllButton;
        if (r->mode == kSelectByLayer) {
            // An index of -1 makes LB_SETSEL act on every line of a multiple-selection list. The
            // record is not touched until OK.
            SendDlgItemMessageA(dialog, kLayerList, LB_SETSEL, on ? TRUE : FALSE, static_cast<LPARAM>(-1));
            return TRUE;
        }
        // All leaves an unavailable guides field as it was, since its box is disabled; None clears
        // all six fields, guides included.
        for (int i = 0; i < 6; ++i)
            if (!on || i != kSelectGuides || !r->guidesUnavailable) r->types[i] = on ? 1 : 0;
        ShowSelectSpecial(dialog, r);
        return TRUE;
    }
    case IDOK:
        if (r->mode == kSelectByLayer) {
            WORD layers = r->layers;
            // Works on a local copy, so a failure keeps the dialog open with the record's layers
            // unchanged.
            if (StoreSelectedLayerNames(GetDlgItem(dialog, kLayerList), AppStoreOwner(), &layers) != 0) return TRUE;
            r->layers = layers;
        }
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
}

WORD SelectSpecialDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD phase = context->phase;
    // Only a first do phase shows the dialog; other phases and a repeat go straight to command
    // 1300.
    if (phase != kPhaseDo || context->source == kSourceRepeat)
        return CallCommandHandler(context, kCmdSelectSpecial, 0, parameter);
    SelectSpecialRecord own{};
    own.size = sizeof own;
    own.layers = 0xFFFF;
    // A caller's record is edited in place; without one a zeroed local record with no layers
    // serves. Both are filled by the operand phase before the dialog opens.
    auto* r = parameter ? static_cast<SelectSpecialRecord*>(parameter) : &own;
    if (WORD e = CallCommandHandler(context, kCmdSelectSpecial, kPhaseOperand, r)) return ReportError(e, nullptr, kLine + __LINE__);
    SelectSpecialState state;
    InitSelectSpecialState(context, r, &state);
    const INT_PTR result = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kCmdSelectSpecialDialog),
                                     App().frameWindow, SelectSpecialDialogProc, reinterpret_cast<LPARAM>(&state));
    WORD error = 0;
    // A dialog that was not accepted ends here with the error it left, 0 by default, and 1300 does
    // not run its do phase.
    if (!DialogAccepted(context, result, &error)) return error;
    return CallCommandHandler(context, kCmdSelectSpecial, kPhaseDo, r);
}
