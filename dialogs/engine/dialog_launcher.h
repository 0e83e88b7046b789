// The dialog command pattern: command X fills its parameter record through
// the command Y that applies it (phase 7), runs layout X, and on OK runs Y
// with the record; a repeat (source 6) skips the dialog, and every phase
// other than 1 and 8 goes to Y as it is.
#pragma once

#include "core/base/errors.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/types.h"
#include "platform/user/dialogs/dialogs.h"

struct ActionContext;

// A command's answer from the runner's result (AnswerOfDialog): a failure
// fails the command (error kErrDialogNotShown), a cancel marks the action
// nothing-done (error 0); true when the dialog was accepted.
bool DialogAccepted(ActionContext* context, INT_PTR result, WORD* error);

struct DialogLauncher {
    WORD layout;
    DLGPROC proc;     // gets the parameter record as its data
    WORD applyWith;   // Y
    WORD recordSize = 0;     // without a record given, one of this size (its first word the size)
    bool anySource = false;  // the dialog also for a repeat
};

WORD LaunchDialogCommand(ActionContext* context, void* parameter, const DialogLauncher& launcher);
