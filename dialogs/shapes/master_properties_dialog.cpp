/*
 * Shows the properties of masters in a dialog and hands the edited values back to the command that
 * applies them. RunMasterPropertiesDialog works on a copy of the record inside
 * MasterPropertiesState, so the caller's record changes only after OK. While the dialog runs, the
 * window procedure marks the state word of each value the user edits, and the label's colour
 * follows that word. The values themselves are read from the controls only on OK, all of them at
 * once, so the state words are what tells edited values from the rest.
 */
#include "dialogs/shapes/master_properties_dialog.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/strings.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"

namespace {

constexpr int kName = 21, kPrompt = 41, kMatch = 70;
constexpr int kAlignFirst = 31, kAlignLast = 33, kSizeFirst = 51, kSizeLast = 54, kUpdateFirst = 61,
              kUpdateLast = 62;

// An id outside the range, such as 0, clears the whole group.
void CheckOnly(HWND dialog, int first, int last, int on) {
    for (int id = first; id <= last; ++id) CheckDlgButton(dialog, id, id == on ? BST_CHECKED : BST_UNCHECKED);
}

int CheckedOf(HWND dialog, int first, int last) {
    for (int id = first; id <= last; ++id)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id;
    return 0;
}

void ReadText(HWND dialog, int id, char* out, int size) {
    // Clearing the whole field first keeps the tail of a longer old text from staying behind the
    // new terminator.
    std::memset(out, 0, size_t(size));
    GetDlgItemTextA(dialog, id, out, size);
}

// The control's state word gets the touched flag once, and its label is
// repainted in the touched colour.
void Touch(HWND dialog, MasterPropertiesState* state, int id) {
    bool isLabel = false;
    WORD* word = FindMasterFieldState(id, state, &isLabel);
    if (!word || (*word & kFieldTouched)) return;
    *word |= kFieldTouched;
    // The repaint makes the label ask for its colours again, and the WM_CTLCOLORSTATIC branch
    // answers from the new state word.
    if (const int label = MasterFieldLabel(id)) InvalidateDialogItem(dialog, label);
}

}  // namespace

// The pointer leads into the state's own record, so a flag set through it is part of what OK hands
// back.
WORD* FindMasterFieldState(int id, MasterPropertiesState* s, bool* isLabel) {
    *isLabel = id == 20 || id == 30 || id == 40 || id == 50 || id == 60;
    MasterPropertiesRecord& r = s->record;
    if (id == 20 || id == kName) return &r.nameState;
    if (id == 30 || (id >= kAlignFirst && id <= kAlignLast)) return &r.alignState;
    if (id == 50 || (id >= kSizeFirst && id <= kSizeLast)) return &r.iconSizeState;
    if (id == 60 || (id >= kUpdateFirst && id <= kUpdateLast)) return &r.iconUpdateState;
    if (id == 40 || id == kPrompt) return &r.promptState;
    // The check box has a state word, but isLabel stays false for it, so the colour branch of the
    // window procedure leaves it alone.
    if (id == kMatch) return &r.matchByNameState;
    return nullptr;
}

int MasterFieldLabel(int id) {
    if (id == kName) return 20;
    if (id >= kAlignFirst && id <= kAlignLast) return 30;
    if (id >= kSizeFirst && id <= kSizeLast) return 50;
    if (id >= kUpdateFirst && id <= kUpdateLast) return 60;
    if (id == kPrompt) return 40;
    if (id == kMatch) return kMatch;
    return 0;
}

void InitMasterPropertiesDialog(HWND dialog, MasterPropertiesState* s) {
    const MasterPropertiesRecord& r = s->record;
    char caption[64] = {};
    const UINT id = s->command == kCmdNewMasterDialog ? kStrNewMasterCaption : kStrPropertiesCaption;
    if (LoadStringA(rsvd_appcb.ResourceModule, id, caption, sizeof caption) > 0) SetWindowTextA(dialog, caption);
    // The buffers are one byte longer than the fields and zeroed, so a name that fills all 32
    // bytes still ends properly.
    char name[sizeof r.name + 1] = {};
    std::memcpy(name, r.name, sizeof r.name);
    char prompt[sizeof r.prompt + 1] = {};
    std::memcpy(prompt, r.prompt, sizeof r.prompt);
    HWND nameBox = GetDlgItem(dialog, kName);
    SendMessageA(nameBox, EM_LIMITTEXT, 31, 0);
    // The text goes in before the box gets the focus, so an EN_CHANGE it raises fails the focus
    // test in the window procedure and does not mark the name as edited.
    SetWindowTextA(nameBox, name);
    SendMessageA(nameBox, EM_SETSEL, 0, -1);
    SetFocus(nameBox);
    CheckOnly(dialog, kAlignFirst, kAlignLast, r.align == 1 ? 31 : r.align == 2 ? 32 : 33);
    // Size 3 checks radio 53; a value outside 1 to 4 checks none, and ReadMasterPropertiesDialog
    // then keeps the old number.
    CheckOnly(dialog, kSizeFirst, kSizeLast, r.iconSize >= 1 && r.iconSize <= 4 ? 50 + r.iconSize : 0);
    CheckOnly(dialog, kUpdateFirst, kUpdateLast, r.iconUpdate ? 61 : 62);
    HWND promptBox = GetDlgItem(dialog, kPrompt);
    SendMessageA(promptBox, EM_LIMITTEXT, 255, 0);
    SetWindowTextA(promptBox, prompt);
    CheckDlgButton(dialog, kMatch, r.matchByName ? BST_CHECKED : BST_UNCHECKED);
}

void ReadMasterPropertiesDialog(MasterPropertiesState* s) {
    MasterPropertiesRecord& r = s->record;
    const HWND d = s->dialog;
    ReadText(d, kName, r.name, 32);
    const int align = CheckedOf(d, kAlignFirst, kAlignLast);
    // Any value but 1 and 2 ends as 3 here, just as InitMasterPropertiesDialog shows it with radio
    // 33.
    r.align = align == 31 ? 1 : align == 32 ? 2 : 3;
    if (const int size = CheckedOf(d, kSizeFirst, kSizeLast)) r.iconSize = WORD(size - 50);
    r.iconUpdate = IsDlgButtonChecked(d, 61) == BST_CHECKED ? 1 : 0;
    ReadText(d, kPrompt, r.prompt, 256);
    r.matchByName = IsDlgButtonChecked(d, kMatch) == BST_CHECKED ? 1 : 0;
    // A new master takes every value, so all six state words are marked, even for fields the user
    // left alone.
    if (s->command == kCmdNewMasterDialog)
        for (WORD* w : {&r.nameState, &r.alignState, &r.iconSizeState, &r.iconUpdateState, &r.promptState,
                        &r.matchByNameState})
            *w |= kFieldTouched;
}

INT_PTR MasterPropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<MasterPropertiesState*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!s) return 0;
    if (message == WM_INITDIALOG) {
        s->dialog = dialog;
        InitMasterPropertiesDialog(dialog, s);
        return 0;  // the focus stays in the name box
    }
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // The range still lets IDOK (1) and IDCANCEL (2) through.
        if (id < 1 || id > kMatch) return 0;
        if (id == kName || id == kPrompt) {
            // Only a change in the box that has the focus counts as the user's; text set by the
            // program must not mark the value.
            if (code == EN_CHANGE && GetFocus() == GetDlgItem(dialog, id)) Touch(dialog, s, id);
            return 0;
        }
        if (code != BN_CLICKED) return 0;
        if (id == IDOK) {
            ReadMasterPropertiesDialog(s);
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        const int groups[][2] = {{kAlignFirst, kAlignLast}, {kSizeFirst, kSizeLast}, {kUpdateFirst, kUpdateLast}};
        for (const auto& g : groups)
            if (id >= g[0] && id <= g[1]) {
                // The procedure moves the mark itself, and choosing the option already checked
                // also counts as an edit.
                CheckOnly(dialog, g[0], g[1], id);
                Touch(dialog, s, id);
                return TRUE;
            }
        if (id == kMatch) {
            // The mark is flipped here, so the control in the layout must not flip itself as well,
            // or the two would cancel out.
            CheckDlgButton(dialog, kMatch, IsDlgButtonChecked(dialog, kMatch) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            Touch(dialog, s, id);
            return TRUE;
        }
        return 0;
    }
    // The two tests leave out WM_CTLCOLOREDIT, which lies between them, so the edit boxes keep
    // their normal colours.
    if (message == WM_CTLCOLORMSGBOX || (message >= WM_CTLCOLORLISTBOX && message <= WM_CTLCOLORSTATIC)) {
        const int id = GetDlgCtrlID(static_cast<HWND>(lParam));
        bool isLabel = false;
        WORD* state = FindMasterFieldState(id, s, &isLabel);
        if (!state || !isLabel) return 0;
        return static_cast<INT_PTR>(SetFieldStateColors(static_cast<HDC>(wParam), &s->colours, *state));
    }
    return 0;
}

WORD RunMasterPropertiesDialog(ActionContext* context, WORD masterCommand, MasterPropertiesRecord* record) {
    if (!context || !record) return ReportError(kErrNullRef, nullptr, 0);
    MasterPropertiesState s{};
    s.record.size = kMasterPropertiesSize;
    s.command = context->commandId;
    const WORD phase = context->phase;
    if (phase == kPhaseDo) {
        WORD e = CallCommandHandler(context, masterCommand, kPhaseOperand, &s.record);
        // The operand call ran under another phase; the caller's is put back before the error
        // test, so it holds on failure too.
        context->phase = phase;
        if (e) return ReportError(e, nullptr, 0);
    } else {
        s.record = *record;
    }
    CreateFieldStateBrushes(&s.colours);
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kMasterPropertiesLayout),
                                App().frameWindow, MasterPropertiesDialogProc, reinterpret_cast<LPARAM>(&s));
    // The brushes are needed only while the dialog paints, and freeing them here covers each of
    // the returns below.
    DeleteFieldStateBrushes(&s.colours);
    // The runner showed why the dialog was not shown; nothing is applied.
    if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
    if (AnswerOfDialog(r) == DialogAnswer::Cancel) {
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    *record = s.record;
    // Outside kPhaseDo the caller only wanted the record edited, so nothing is applied.
    if (phase != kPhaseDo) return 0;
    WORD e = CallCommandHandler(context, masterCommand, 0, record);
    return e ? ReportError(e, nullptr, 0) : 0;
}

WORD MasterPropertiesDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    const WORD command = context->commandId == kCmdNewMasterDialog ? kCmdNewMaster : kCmdMasterProperties;
    auto* record = static_cast<MasterPropertiesRecord*>(parameter);
    const WORD phase = context->phase;
    // A repeat skips the dialog and goes straight to the master command with the parameter it was
    // given.
    if ((phase == kPhaseDo && context->source != kSourceRepeat) || phase == kPhaseEditOnly) {
        // Takes the place of a missing parameter; in kPhaseDo the masters' values are read first,
        // so its zeros are never shown.
        MasterPropertiesRecord local{};
        return RunMasterPropertiesDialog(context, command, record ? record : &local);
    }
    return CallCommandHandler(context, command, phase, parameter);
}
