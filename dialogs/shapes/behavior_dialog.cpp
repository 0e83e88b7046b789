/*
 * Lets the user edit the behavior settings of a record and has a command apply them.
 * RunBehaviorDialog works on a copy that the command fills first, and writes it back only after
 * OK, so a cancel leaves the caller's record alone. The dialog procedure changes the copy on every
 * click, marks the setting as changed and repaints the control whose colour shows that state.
 * Those marks later decide whether OK has anything to apply.
 */
#include "dialogs/shapes/behavior_dialog.h"

#include <cstddef>
#include <cstring>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/field_helpers.h"
#include "model/commands/behavior_settings.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"

namespace {

// The resize radios run in the opposite order to the stored value: 12, 13 and 14 stand for 2, 1
// and 0.
constexpr int kLineRadio = 10, kBoxRadio = 11, kScaleRadio = 12, kRepositionRadio = 13, kGroupSettingRadio = 14,
              kNonPrintingBox = 19, kInteractionLabel = 20, kResizeLabel = 22;
// Boxes 15, 16, 17 and 19 and the flag each shows (15 to 17 inverted: a
// cell of 1 means no handles).
struct BoxFlag {
    int box;
    int flag;
    bool inverted;
};
constexpr BoxFlag kBoxes[] = {{15, 0, true}, {16, 1, true}, {17, 2, true}, {19, 3, false}};

// One pointer carries both the record and the brushes to the dialog procedure. Both must live
// until RunDialog returns.
struct BehaviorRun {
    BehaviorParams* record;
    FieldStateColours colours;
};

// The record is packed: its flags are read and written by bytes.
BehaviorFlag GetFlag(const BehaviorParams* p, int i) {
    BehaviorFlag f;
    std::memcpy(&f, reinterpret_cast<const BYTE*>(p) + offsetof(BehaviorParams, flags) + i * sizeof f, sizeof f);
    return f;
}
void SetFlag(BehaviorParams* p, int i, const BehaviorFlag& f) {
    std::memcpy(reinterpret_cast<BYTE*>(p) + offsetof(BehaviorParams, flags) + i * sizeof f, &f, sizeof f);
}

void ShowBox(HWND dialog, const BehaviorParams* p, const BoxFlag& b) {
    // Comparing with inverted flips the handle boxes: for box 15 a value of 1 gives true != true,
    // so it is unchecked, while box 19 with 1 is checked.
    const bool on = GetFlag(p, b.flag).value != 0;
    CheckDlgButton(dialog, b.box, on != b.inverted ? BST_CHECKED : BST_UNCHECKED);
}
// Any value other than 1 shows as the box choice, so one of the two radios is always checked.
void ShowInteraction(HWND dialog, const BehaviorParams* p) {
    CheckDlgButton(dialog, kLineRadio, p->interaction == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kBoxRadio, p->interaction == 1 ? BST_UNCHECKED : BST_CHECKED);
}
void ShowResize(HWND dialog, const BehaviorParams* p) {
    CheckDlgButton(dialog, kScaleRadio, p->resize == 2 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kRepositionRadio, p->resize == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kGroupSettingRadio, p->resize == 0 ? BST_CHECKED : BST_UNCHECKED);
}

bool AnyChanged(const BehaviorParams* p) {
    // The states are bit sets, so OR-ing them together keeps the changed bit if any one setting
    // has it.
    WORD states = p->interactionState | p->groupDefaultState | p->resizeState;
    for (int i = 0; i < 4; ++i) states |= GetFlag(p, i).state;
    return (states & kBehaviorChanged) != 0;
}

// The result comes with found because 0 can also be the state of a known control.
WORD StateOfLabel(const BehaviorParams* p, int id, bool* found) {
    *found = true;
    if (id == kInteractionLabel) return p->interactionState;
    if (id == kResizeLabel) return p->resizeState;
    for (const BoxFlag& b : kBoxes)
        if (b.box == id) return GetFlag(p, b.flag).state;
    *found = false;
    return 0;
}

}  // namespace

INT_PTR BehaviorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* run = reinterpret_cast<BehaviorRun*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!run || !run->record) return 0;
    BehaviorParams* p = run->record;
    if (message == WM_INITDIALOG) {
        if (p->noLine) EnableWindow(GetDlgItem(dialog, kLineRadio), FALSE);
        ShowInteraction(dialog, p);
        ShowResize(dialog, p);
        for (const BoxFlag& b : kBoxes) ShowBox(dialog, p, b);
        return TRUE;
    }
    if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) {
        bool found = false;
        const WORD state = StateOfLabel(p, GetDlgCtrlID(static_cast<HWND>(lParam)), &found);
        // Returning 0 leaves controls without a state in their default colours.
        if (!found) return 0;
        return static_cast<INT_PTR>(SetFieldStateColors(static_cast<HDC>(wParam), &run->colours, state));
    }
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
    const int id = LOWORD(wParam);
    if (id == kLineRadio || id == kBoxRadio) {
        p->interaction = id == kLineRadio ? 1 : 0;
        // Only the changed bit is added; the other bits of the state are kept. The mark is set
        // even if the same radio is clicked again.
        p->interactionState |= kBehaviorChanged;
        ShowInteraction(dialog, p);
        // The group's colour is shown by its label, not by the radios, so the label is what needs
        // repainting.
        InvalidateDialogItem(dialog, kInteractionLabel);
        return TRUE;
    }
    if (id >= kScaleRadio && id <= kGroupSettingRadio) {
        // 14 - id turns the radio into the stored value: 12 gives 2, 13 gives 1 and 14 gives 0.
        p->resize = static_cast<BYTE>(kGroupSettingRadio - id);
        p->resizeState |= kBehaviorChanged;
        ShowResize(dialog, p);
        InvalidateDialogItem(dialog, kResizeLabel);
        return TRUE;
    }
    for (const BoxFlag& b : kBoxes)
        if (b.box == id) {
            BehaviorFlag f = GetFlag(p, b.flag);
            f.value = f.value ? 0 : 1;
            f.state |= kBehaviorChanged;
            // GetFlag returned a copy, so the change counts only once it is written back. ShowBox
            // reads the record and has to come after it.
            SetFlag(p, b.flag, f);
            ShowBox(dialog, p, b);
            InvalidateDialogItem(dialog, b.box);
            return TRUE;
        }
    return 0;
}

WORD RunBehaviorDialog(ActionContext* context, WORD command, BehaviorParams* record) {
    if (!context || !record) return 0;
    const WORD phase = context->phase;
    BehaviorParams copy = *record;
    if (phase == 1 || phase == kPhaseEditOnly) {
        copy.size = sizeof copy;
        // Both dialog phases refill the copy from the command. An error returns before any brush
        // exists, so nothing needs freeing.
        if (WORD e = CallCommandHandler(context, command, 7, &copy)) return e;
        context->phase = phase;
    }
    BehaviorRun run{&copy, {}};
    CreateFieldStateBrushes(&run.colours);
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kBehaviorLayout), App().frameWindow,
                                BehaviorDialogProc, reinterpret_cast<LPARAM>(&run));
    // The brushes are freed before the answer is looked at, so each return below is covered.
    DeleteFieldStateBrushes(&run.colours);
    if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
    // OK with no changed mark counts as nothing done, the same as a cancel. The exception is an
    // automation call in kPhaseEditOnly, which gets the record back even if it is unchanged.
    if (AnswerOfDialog(r) == DialogAnswer::Ok &&
        (AnyChanged(&copy) || (phase == kPhaseEditOnly && context->source == kSourceAutomation))) {
        *record = copy;
        // Only phase 1 applies the settings; kPhaseEditOnly just hands back the edited record.
        return phase == 1 ? CallCommandHandler(context, command, 0, record) : 0;
    }
    context->resultFlags |= kResultNothingDone;
    return 0;
}

WORD BehaviorDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    // A repeat in phase 1 shows no dialog and uses the given parameter again.
    const bool dialog = (context->phase == 1 && context->source != kSourceRepeat) || context->phase == kPhaseEditOnly;
    if (!dialog) return CallCommandHandler(context, kCmdBehaviorSettings, context->phase == 1 ? 1 : 0, parameter);
    BehaviorParams own{};
    own.size = sizeof own;
    // Without a parameter the dialog edits a local record, which lives until the command has been
    // applied.
    return RunBehaviorDialog(context, kCmdBehaviorSettings, parameter ? static_cast<BehaviorParams*>(parameter) : &own);
}
