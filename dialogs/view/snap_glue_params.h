// The record of Snap & Glue (1352), which the Snap & Glue dialog edits and
// the drawing tools apply: the snap switch and its eight targets, the glue
// switch and its four, then the strengths in pixels.
#pragma once

#include <cstddef>

#include "platform/types.h"

// Indexes of the flags: the snap switch, its targets (snap bits 0, 1, 8, 2,
// 3, 4, 5, 6; the dialog leaves the last), the glue switch, its targets
// (glue bits 0 to 3).
constexpr int kSnapOnFlag = 0, kFirstSnapTargetFlag = 1, kSnapTargetFlags = 8;
constexpr int kGlueOnFlag = 9, kFirstGlueTargetFlag = 10, kGlueTargetFlags = 4;
constexpr int kRulerStrength = 0, kGridStrength = 1, kGuideStrength = 2, kPointStrength = 3;

#pragma pack(push, 1)
struct SnapGlueParams {
    WORD size;          // 66
    DWORD flags[14];
    WORD strengths[4];  // rulers, grid, guides, points
};
#pragma pack(pop)
static_assert(sizeof(SnapGlueParams) == 66);
static_assert(offsetof(SnapGlueParams, strengths) == 58);
