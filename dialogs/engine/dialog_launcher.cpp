/*
 * Runs a dialog whose record is filled in and applied by another command's handler, in the order
 * phase 7, dialog, phase 1.
 */
#include "dialogs/engine/dialog_launcher.h"

#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/kernel/resources.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"

bool DialogAccepted(ActionContext* context, INT_PTR result, WORD* error) {
    const DialogAnswer answer = AnswerOfDialog(result);
    *error = answer == DialogAnswer::Failed ? kErrDialogNotShown : 0;
    if (answer == DialogAnswer::Cancel) context->resultFlags |= kResultNothingDone;
    return answer == DialogAnswer::Ok;
}

WORD LaunchDialogCommand(ActionContext* context, void* parameter, const DialogLauncher& launcher) {
    if (!context) return 0;
    const WORD phase = context->phase;
    const bool show = (phase == 1 && (launcher.anySource || context->source != kSourceRepeat)) || phase == 8;
    // A repeat in phase 1 arrives here and is applied without a dialog, unless anySource is set.
    if (!show) return CallCommandHandler(context, launcher.applyWith, phase == 1 ? 1 : 0, parameter);
    // The buffer must outlive the dialog and the final call, as both use the record in it.
    std::vector<BYTE> own;
    if (!parameter && launcher.recordSize >= sizeof(WORD)) {
        own.assign(launcher.recordSize, 0);
        std::memcpy(own.data(), &launcher.recordSize, sizeof(WORD));
        parameter = own.data();
    }
    if (WORD e = CallCommandHandler(context, launcher.applyWith, 7, parameter)) return e;
    // Puts back the command's own phase, whatever the phase 7 call left in the context.
    context->phase = phase;
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(launcher.layout), App().frameWindow,
                                launcher.proc, reinterpret_cast<LPARAM>(parameter));
    WORD error = 0;
    if (!DialogAccepted(context, r, &error)) return error;
    // Phase 8 stops after the dialog, and the record is not applied.
    return phase == 1 ? CallCommandHandler(context, launcher.applyWith, 1, parameter) : 0;
}
