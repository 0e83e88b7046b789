// The program-wide options as one record: what the Options dialog edits and
// the Options command (1348) stores in the settings.
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr WORD kNoStringBlock = 65535;
constexpr int kOptionFolderCount = 7;

#pragma pack(push, 1)
struct OptionsRecord {
    WORD size;  // 98
    WORD pageUnit, textUnit, angleUnit;
    DWORD summaryPrompt;
    WORD lineTolerance, curveTolerance;  // 0 (tight) to 10 (loose)
    // Ids of string blocks of the application's store holding the folder
    // lists: drawings, templates, stencils, filters, help, add-ons, start-up.
    WORD folders[kOptionFolderCount];
    char userName[64];
    DWORD resolveDrawingsFolders;  // 1: the user typed in the Drawings field
};
#pragma pack(pop)
static_assert(sizeof(OptionsRecord) == 98);
static_assert(offsetof(OptionsRecord, folders) == 16);
static_assert(offsetof(OptionsRecord, userName) == 30);
