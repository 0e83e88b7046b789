// The three ruler windows of a drawing view (the corner box, the horizontal
// and the vertical ruler): showing and hiding them, their tiles after each
// zoom, their painting, the pointer over them, and the Rulers command.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"
#include "shell/actions/handler_chain.h"

struct DrawingViewRecord;

constexpr WORD kCmdRulers = 1039;
constexpr ErrorCode kErrRulerWindowMode = 8301, kErrRulerWindow = 8303, kErrRulerTile = 8309;
// SetRulersMode's modes.
constexpr int kRulersHide = 0, kRulersShow = 1, kRulersToggle = 2;

ErrorCode SetRulersMode(HWND window, int mode);
ErrorCode CreateRulers(DrawingViewRecord* view);
ErrorCode DestroyRulers(DrawingViewRecord* view);
// DestroyRulers without the zoom applied again: for the view's own end.
void CloseRulerWindows(DrawingViewRecord* view);
// The zero point in pixels and both tiles, after a zoom.
ErrorCode RebuildRulers(HWND window);

// The drawing view a ruler window belongs to (null for any other window).
DrawingViewRecord* RulerView(HWND ruler);
// A label's value in drawing units: from the zero point rightwards, or
// upwards on the vertical ruler.
double HorzRulerLabel(int x, int x0, double unitPixels);
double VertRulerLabel(int y, int y0, double unitPixels);

WORD RulerHover(HandlerNode* node, MessageRecord* record, void* parameter);        // 2071
WORD RulerPress(HandlerNode* node, MessageRecord* record, void* parameter);        // 2072-2073
WORD RulerDoublePress(HandlerNode* node, MessageRecord* record, void* parameter);  // 2074
WORD RulerDragStart(HandlerNode* node, MessageRecord* record, void* parameter);    // 2085

WORD RulersCommand(ActionContext* context, void* parameter);
