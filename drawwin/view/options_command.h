// The Options command (1348): the program-wide options as one record, its
// capture and its application, undone by applying the record it leaves.
#pragma once

#include "core/base/errors.h"
#include "dialogs/options/options_record.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

void CaptureOptions(OptionsRecord* record);
// Applies the record and leaves in it what was there before (for undo and
// redo); the document's drawing scale follows the page unit where the
// drawing is at 1:1 in it.
ErrorCode ApplyOptions(ActionContext* context, OptionsRecord* record);
WORD OptionsCommand(ActionContext* context, void* parameter);
