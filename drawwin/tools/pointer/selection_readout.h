// The status bar's readout of the primary selected shape of a drawing view
// while no drag runs: a guide's position, a 2-D shape's size and angle, a
// 1-D shape's length, angle and extents.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct DrawingViewRecord;

// Prompts of the readout (strings of the executable).
constexpr UINT kPromptX = 410, kPromptY = 411, kPromptWidth = 412, kPromptHeight = 413;
constexpr UINT kPromptLength = 414, kPromptAngle = 415, kPromptDx = 428, kPromptDy = 429;
// The angle's format flags by the edition's language code (0 or 1, else other).
constexpr WORD kAngleFlagsWestern = 0x8212, kAngleFlagsOther = 0x8011;

// In print preview the tiles' readout stands in for the shape's.
struct ReadoutServices {
    void (*ShowTileFeedback)(DrawingViewRecord* view, bool wholePage);
};
void RegisterReadoutServices(const ReadoutServices* services);
// The edition's language code (RCDATA 160), 0 until start-up reads it.
void SetEditionLanguageCode(WORD code);

// Refreshes the readout of the window's view for the tool bits (the view's
// `ToolMode` or the application's copy). Nothing for a window that is no
// drawing view, for the drawing tools, or without a selection.
ErrorCode UpdateSelectionReadout(HWND window, WORD tools);
