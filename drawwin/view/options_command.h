// The Options command (1348): the program-wide options as one record, its
// capture and its application, undone by applying the record it leaves.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

constexpr WORD kNoStringBlock = 65535;

#pragma pack(push, 1)
struct OptionsRecord {
    WORD size;
    WORD pageUnit, textUnit, angleUnit;
    DWORD summaryPrompt;
    WORD lineTolerance, curveTolerance;
    // Ids of string blocks of the application's store holding the folder
    // lists: drawings, templates, stencils, filters, help, add-ons, start-up.
    WORD folders[7];
    char userName[64];
    DWORD resolveDrawingsFolders;
};
#pragma pack(pop)
static_assert(sizeof(OptionsRecord) == 98);
static_assert(offsetof(OptionsRecord, folders) == 16);
static_assert(offsetof(OptionsRecord, userName) == 30);

void CaptureOptions(OptionsRecord* record);
// Applies the record and leaves in it what was there before (for undo and
// redo); the document's drawing scale follows the page unit where the
// drawing is at 1:1 in it.
ErrorCode ApplyOptions(ActionContext* context, OptionsRecord* record);
WORD OptionsCommand(ActionContext* context, void* parameter);
