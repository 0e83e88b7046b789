// The Drawing Size/Scale dialog (layout 1341): a page's size on paper and
// in the drawing kept consistent through the scale, with paper and scale
// tables, the printer's paper and the extent of the contents. It edits the
// page properties record of command 1340 in a state it shares with the page
// properties dialog.
#pragma once

#include "core/base/errors.h"
#include "dialogs/print/page_dialog_state.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdSizeScale = 1339, kSizeScaleLayout = 1341;
constexpr UINT kIdsSizeScaleTitles = 7847, kIdsZeroNotValid = 4071;
// Where the dialog takes the printer's paper and the contents' extent
// (inches; the contents as left, bottom, right, top). The defaults read the
// document's stored device mode and the shapes of the command window's page.
struct SizeScaleProbes {
    ErrorCode (*PrinterPaper)(PageDialogState* state, double* width, double* height);
    ErrorCode (*ContentsExtent)(PageDialogState* state, double* left, double* bottom, double* right, double* top);
};
// Null puts the defaults back.
void SetSizeScaleProbes(const SizeScaleProbes* probes);

// The working sizes and scale from the record (the initialisation's steps
// that the page properties dialog shares).
void LoadSizeScaleValues(HWND dialog, PageDialogState* state);

INT_PTR SizeScaleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WORD RunSizeScaleDialog(ActionContext* context, PagePropertiesRecord* record);
WORD SizeScaleCommand(ActionContext* context, void* parameter);
