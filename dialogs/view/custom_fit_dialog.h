// Custom Fit (1536): how a freehand stroke becomes splines, arcs and lines.
// The settings are the program's, kept from one fit to the next; the
// dialog's record is Fit Curve's (1537) request.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdCustomFitDialog = 1536, kCmdFitCurveRequest = 1537;
constexpr WORD kFitPeriodicSplines = 1, kFitCircularArcs = 2, kFitCuspsAndBumps = 4;

struct CustomFitSettings {
    WORD recognise = kFitPeriodicSplines | kFitCircularArcs | kFitCuspsAndBumps;
    double tolerance = 0;  // inches
};
CustomFitSettings& TheCustomFitSettings();

#pragma pack(push, 1)
struct CustomFitRecord {
    WORD reserved;
    double tolerance;  // inches
    WORD recognise;
};
#pragma pack(pop)
static_assert(sizeof(CustomFitRecord) == 12);
static_assert(offsetof(CustomFitRecord, recognise) == 10);

INT_PTR CustomFitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WORD RunCustomFitDialog(ActionContext* context, void* parameter);
