/*
 * Changes the toolbar's look in two ways: through a dialog that edits a ToolbarSettingsRecord in
 * place, and through commands that set one look without a dialog. Both work on the record of the
 * display command, which supplies the current settings in its operand phase and applies them in
 * its do phase. In the dialog, a change of style goes through SettleToolbarChoices before the
 * controls are redrawn, so the boxes show values the style allows. The look commands force the
 * same button values through ApplyToolbarStyleCommand.
 */
#include "dialogs/view/toolbars_dialog.h"

#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "model/commands/selection_commands.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"

namespace {

constexpr SHORT kLine = 31950;
// The four style radios have the ids 10 to 13, and the id less 10 is the style stored in the
// record.
constexpr int kFirstStyleRadio = 10, kColorBox = 20, kLargeBox = 21, kTipsBox = 22;

// Settles the record before drawing it, so showing can change it: with style 3 a set largeButtons
// becomes 0, and its box is shown clear and disabled.
void ShowToolbarChoices(HWND dialog, ToolbarSettingsRecord* r) {
    bool colorFree = true, largeFree = true;
    SettleToolbarChoices(r, &colorFree, &largeFree);
    for (int id = kFirstStyleRadio; id < kFirstStyleRadio + 4; ++id)
        CheckDlgButton(dialog, id, id - kFirstStyleRadio == r->style ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kColorBox, r->colorButtons ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kLargeBox, r->largeButtons ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kTipsBox, r->showToolTips ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, kColorBox), colorFree);
    EnableWindow(GetDlgItem(dialog, kLargeBox), largeFree);
}

WORD StyleOfCommand(WORD command) {
    switch (command) {
    case kCmdStandardToolbar: return 1;
    case kCmdLargeColorToolbar: return 2;
    case kCmdCompactToolbar: return 3;
    default: return 0;
    }
}

}  // namespace

// Both out pointers are written unconditionally and must not be null. Style 2 gives colorFree
// false with colorButtons forced to 1, and largeFree true with largeButtons left alone.
void SettleToolbarChoices(ToolbarSettingsRecord* r, bool* colorFree, bool* largeFree) {
    if (r->style > 3) r->style = 1;
    *colorFree = r->style < 2;
    *largeFree = r->style != 3;
    // A forced value replaces the user's choice for good: going from style 3 back to 1 frees both
    // boxes but leaves colour on and large off.
    if (!*colorFree) r->colorButtons = 1;
    if (!*largeFree) r->largeButtons = 0;
}

// Leaves showToolTips, and whatever the new style does not force, as they were. No range check is
// needed, since StyleOfCommand gives 0 to 3.
void ApplyToolbarStyleCommand(WORD command, ToolbarSettingsRecord* r) {
    r->style = StyleOfCommand(command);
    if (r->style >= 2) r->colorButtons = 1;
    if (r->style == 3) r->largeButtons = 0;
}

INT_PTR ToolbarsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The record arrives in lParam with WM_INITDIALOG and is read from the dialog's data
    // afterwards; a message that finds none is left unhandled.
    auto* r = reinterpret_cast<ToolbarSettingsRecord*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!r) return 0;
    if (message == WM_INITDIALOG) {
        ShowToolbarChoices(dialog, r);
        return TRUE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED) return 0;
    if (id >= kFirstStyleRadio && id < kFirstStyleRadio + 4) {
        r->style = static_cast<WORD>(id - kFirstStyleRadio);
        // The whole dialog is redrawn because a new style can force a box and change which ones
        // are enabled.
        ShowToolbarChoices(dialog, r);
        return TRUE;
    }
    switch (id) {
    case kColorBox:
    case kLargeBox:
    case kTipsBox: {
        // The record is packed: its fields are set by name, never through references.
        if (id == kColorBox) r->colorButtons = r->colorButtons ? 0 : 1;
        else if (id == kLargeBox) r->largeButtons = r->largeButtons ? 0 : 1;
        else r->showToolTips = r->showToolTips ? 0 : 1;
        // Only the clicked box is redrawn: a box whose value the style forces is disabled, so a
        // click cannot break the style's rules.
        const DWORD flag = id == kColorBox ? r->colorButtons : id == kLargeBox ? r->largeButtons : r->showToolTips;
        CheckDlgButton(dialog, id, flag ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    case IDOK:
    // The edits are already in the record by now, on Cancel too; only the result, 1 or 0, tells
    // the two apart.
    case IDCANCEL: EndDialog(dialog, id == IDOK ? 1 : 0); return TRUE;
    default: return 0;
    }
}

WORD ToolbarsDialogCommand(ActionContext* context, void* parameter) {
    return LaunchDialogCommand(context, parameter,
                               {kCmdToolbarsDialog, ToolbarsDialogProc, kCmdToolbarDisplay, sizeof(ToolbarSettingsRecord), true});
}

WORD ToolbarStyleCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD command = context->commandId;
    ToolbarSettingsRecord r{sizeof(ToolbarSettingsRecord), 0, 0, 0, 0};
    switch (context->phase) {
    case kPhaseDo: {
        // The current settings are read first, so that the look command changes the style and its
        // forced buttons and keeps the rest. If the read fails, nothing is applied.
        if (WORD e = CallCommandHandler(context, kCmdToolbarDisplay, kPhaseOperand, &r)) return e;
        ApplyToolbarStyleCommand(command, &r);
        return CallCommandHandler(context, kCmdToolbarDisplay, kPhaseDo, &r);
    }
    case kPhaseEnable: {
        // A failed read disables the command and is not reported as an error. Otherwise the
        // command whose style is the current one gets the check mark, as 1505 does for style 2.
        const WORD e = CallCommandHandler(context, kCmdToolbarDisplay, kPhaseOperand, &r);
        SetCommandEnabled(parameter, e == 0);
        if (!e && parameter && r.style == StyleOfCommand(command))
            static_cast<PhaseStateRecord*>(parameter)->state |= kStateChecked;
        return 0;
    }
    case kPhaseDescribe: DescribeCommand(parameter, 0, kPropNoUndo); return 0;
    default: return 0;
    }
}
