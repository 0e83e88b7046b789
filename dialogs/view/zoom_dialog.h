// The Zoom dialog (1038): the zoom of the active drawing window chosen from
// a fixed set, a percentage, the page width or the whole page, with the two
// zoom options; applied by Set Zoom (1310) on the record it edits.
#pragma once

#include "core/base/errors.h"
#include "dialogs/view/zoom_params.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdZoomDialog = 1038, kCmdApplyZoom = 1310;
constexpr WORD kZoomLayout = 1038;
constexpr double kZoomDialogWholePage = -1.0, kZoomDialogPageWidth = -2.0;


// What the dialog asks of the drawing windows and of the in-place session.
struct ViewDialogServices {
    // The greatest zoom of the active drawing window; 15 without one.
    double (*GetMaxZoom)();
    // 0 when the container of an in-place session zooms for the program.
    int (*ContainerCanZoom)();
};
void RegisterViewDialogServices(const ViewDialogServices* services);

// The greatest percentage the field accepts: the greatest zoom times 100,
// at most 30000.
int ZoomPercentLimit();
// The radio (10 to 17) whose zoom is the record's within 1e-9, else 18.
int ZoomRadioOf(double zoom);

INT_PTR ZoomDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The handler of 1038: the dialog in phases 1 and 8 (not for a repeat),
// else the record straight to 1310.
WORD RunZoomDialog(ActionContext* context, void* parameter);
