// The zoom commands of the drawing window and their states.
#pragma once

#include <cstddef>

#include "dialogs/view/zoom_params.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

constexpr WORD kCmdZoomWholePage = 1033;
constexpr WORD kCmdZoom75 = 1034;
constexpr WORD kCmdZoomActualSize = 1035;
constexpr WORD kCmdZoom150 = 1036;
constexpr WORD kCmdZoom200 = 1037;
constexpr WORD kCmdSetZoom = 1126;
constexpr WORD kCmdChangeZoom = 1215;
constexpr WORD kCmdZoomIn = 1216;
constexpr WORD kCmdZoomOut = 1217;
constexpr WORD kCmdAreaZoom = 1218;
constexpr WORD kCmdZoom50 = 1279;
constexpr WORD kCmdZoom400 = 1280;
constexpr WORD kCmdCustomZoom = 1310;
constexpr WORD kCmdLastZoom = 1495;
constexpr WORD kCmdZoomPageWidth = 1496;
constexpr WORD kCmdZoomSingleTile = 1512;

#pragma pack(push, 1)
// Set Zoom (1126): the text of the toolbar's zoom box.
struct SetZoomRecord {
    WORD size;
    char text[78];
};
// Change Zoom (1215).
struct ChangeZoomRecord {
    WORD size;
    double zoom;
    double centreX, centreY;
    DWORD keep;
};
// Area Zoom (1218), page units, top above bottom.
struct AreaZoomRecord {
    WORD size;
    double left, top, right, bottom;
};
#pragma pack(pop)
static_assert(sizeof(SetZoomRecord) == 80);
static_assert(sizeof(ChangeZoomRecord) == 30);
static_assert(offsetof(ChangeZoomRecord, keep) == 26);
static_assert(sizeof(AreaZoomRecord) == 34);

WORD ZoomCommand(ActionContext* context, void* parameter);
WORD ZoomInCommand(ActionContext* context, void* parameter);
WORD ZoomOutCommand(ActionContext* context, void* parameter);
WORD ChangeZoomCommand(ActionContext* context, void* parameter);
WORD AreaZoomCommand(ActionContext* context, void* parameter);
// The state (0, 2, or 3 when checked) of a zoom command.
WORD ZoomCommandState(ActionContext* context, WORD command);
