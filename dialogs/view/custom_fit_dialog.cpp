/*
 * Holds one program-wide set of curve fitting settings and turns it into the record that command
 * 1537 takes. The dialog procedure edits the settings directly; RunCustomFitDialog opens the
 * dialog in the do and edit-only phases, then copies the settings into a record. A do passes that
 * record on to command 1537, while edit-only just hands it back to the caller. A repeated do and
 * the other phases go to the command with no dialog.
 */
#include "dialogs/view/custom_fit_dialog.h"

#include <cfloat>
#include <cstring>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/field_helpers.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "text/units.h"

namespace {

constexpr SHORT kLine = 31900;
constexpr int kFirstBox = 10, kToleranceEdit = 20;

CustomFitSettings g_settings;

// Box 10 gives 1, box 11 gives 2 and box 12 gives 4, the kFit flags in order. The id must not be
// below kFirstBox, or the shift count turns negative.
WORD BitOf(int box) { return static_cast<WORD>(1u << (box - kFirstBox)); }

CustomFitRecord RecordOfSettings() {
    CustomFitRecord r{};
    r.tolerance = g_settings.tolerance;
    r.recognise = g_settings.recognise;
    return r;
}

}  // namespace

CustomFitSettings& TheCustomFitSettings() { return g_settings; }

INT_PTR CustomFitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        ValueRecord v{};
        v.tag = kUnitInches;
        v.number = g_settings.tolerance;
        SetDlgItemValue(dialog, kToleranceEdit, &v, kUnitDefaultDrawing);
        for (int box = kFirstBox; box < kFirstBox + 3; ++box)
            CheckDlgButton(dialog, box, (g_settings.recognise & BitOf(box)) ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    if (id >= kFirstBox && id < kFirstBox + 3) {
        if (HIWORD(wParam) != BN_CLICKED) return 0;
        // The box changes the setting at once: a Cancel keeps it.
        g_settings.recognise ^= BitOf(id);
        // The mark is set from the flag just flipped, so box and setting agree.
        CheckDlgButton(dialog, id, (g_settings.recognise & BitOf(id)) ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (id == IDOK) {
        ValueRecord v{};
        v.tag = kUnitInches;
        v.number = g_settings.tolerance;
        // A failed read leaves the dialog open and the stored tolerance as it was.
        if (ReadDlgItemValueInRange(dialog, kToleranceEdit, &v, kUnitDefaultDrawing, true, kValueLength, 0, DBL_MAX) == 0) {
            g_settings.tolerance = v.number;
            EndDialog(dialog, 1);
        }
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return 0;
}

WORD RunCustomFitDialog(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD phase = context->phase;
    const bool repeat = context->source == kSourceRepeat;
    auto* given = static_cast<CustomFitRecord*>(parameter);
    if ((phase == kPhaseDo && !repeat) || phase == kPhaseEditOnly) {
        const INT_PTR result = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kCmdCustomFitDialog),
                                         App().frameWindow, CustomFitDialogProc, 0);
        WORD error = 0;
        if (!DialogAccepted(context, result, &error)) return error;
        CustomFitRecord r = RecordOfSettings();
        // The caller's buffer must have room for the 12 packed bytes.
        if (given) std::memcpy(given, &r, sizeof r);
        return phase == kPhaseDo ? CallCommandHandler(context, kCmdFitCurveRequest, kPhaseDo, &r) : 0;
    }
    // A redo refills the caller's record from the present settings; a repeat passes it on
    // unchanged.
    if (phase == kPhaseRedo && !repeat && given) {
        const CustomFitRecord r = RecordOfSettings();
        std::memcpy(given, &r, sizeof r);
    }
    return CallCommandHandler(context, kCmdFitCurveRequest, 0, parameter);
}
