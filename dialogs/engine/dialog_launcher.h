// The dialog command pattern: command X fills its parameter record through
// the command Y that applies it (phase 7), runs layout X, and on OK runs Y
// with the record; a repeat (source 6) skips the dialog, and every phase
// other than 1 and 8 goes to Y as it is.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "platform/user/dialogs/dialogs.h"

struct ActionContext;

// A dialog that could not be shown ends its command failed, applying
// nothing (the runner showed why).
constexpr ErrorCode kErrDialogNotShown = 2701;

// What a launcher makes of the runner's result: -1 fails the command (error
// kErrDialogNotShown), 0 marks the action nothing-done (error 0); true when
// the dialog ended with OK.
bool DialogAccepted(ActionContext* context, INT_PTR result, WORD* error);

struct DialogLauncher {
    WORD layout;
    DLGPROC proc;     // gets the parameter record as its data
    WORD applyWith;   // Y
    WORD recordSize = 0;     // without a record given, one of this size (its first word the size)
    bool anySource = false;  // the dialog also for a repeat
};

WORD LaunchDialogCommand(ActionContext* context, void* parameter, const DialogLauncher& launcher);
