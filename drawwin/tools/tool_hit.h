// What lies under the pointer for the current tool: a vertex of a selected
// shape (geometry tools), a selection or control handle, a connection point,
// a guide, a shape's body or text, or an empty place. The answer is the
// view's hit kind with its shape, part and connection point, a cursor and
// the status text; every tool branches on it.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct DrawingViewRecord;

// Hit kinds beside the drag kinds of drag_trackers.h.
constexpr WORD kHitNothing = 0, kHitRotationHandle = 102, kHitRotationPin = 103, kHitCropHandle = 104;
constexpr WORD kHitCropPan = 105, kHitTextDefault = 106, kHitOverText = 107, kHitTextRotate = 108;
constexpr WORD kHitTextHandle = 109, kHitOverTextBlock = 110, kHitStampSingle = 116, kHitStampGroup = 118;
constexpr WORD kHitZoom = 121, kHitConnectionPoint = 123, kHitControlHandle = 124;
constexpr WORD kHitConnectionCopy = 126, kHitConnector = 127;
constexpr WORD kHitGeometryDefault = 200, kHitGeometryPrimary = 201, kHitFirstVertex = 202;
constexpr WORD kHitLastVertex = 203, kHitVertex = 204, kHitGeometryPart = 205, kHitArcControl = 206;

constexpr WORD kCursorZoom = 10021, kCursorCopy = 10001, kCursorMove = 10050, kCursorPoint = 10002;
constexpr WORD kNoConnection = 0xFFFF;

// Decides the hit at the window point and returns its cursor; when asked,
// sets the cursor and the status text. Always updates the hover tip.
WORD UpdateToolHit(DrawingViewRecord* view, POINT point, bool selectedOnly, WORD defaultKind, WORD defaultCursor,
                   bool setCursor, WORD keys);
// The handle and control-handle test of the selected shapes (hit point set).
ErrorCode HitHandles(DrawingViewRecord* view, WORD* cursor);
ErrorCode HitShapes(DrawingViewRecord* view, WORD keys, bool selectedOnly, POINT hitPoint, WORD* cursor);
ErrorCode HitVertices(DrawingViewRecord* view, WORD keys, WORD* cursor);
// The shape's connection point nearest the hit point: its index, 0xFFFF
// when it has none.
ErrorCode FindNearestConnection(DrawingViewRecord* view, WORD shape, POINT hitPoint, WORD* index);
void UpdateHoverTip(DrawingViewRecord* view);
// The shape tools' hit while Ctrl and Shift are down.
void ShowZoomHit(DrawingViewRecord* view);
