// The view's current tool: the tool bits of the view's `ToolMode`, the tool's
// message map and idle cursor, and `InstallTool`, which puts the tool's
// handler node in front of the view's own. A tool keeps no data of its own:
// its state lives in the view and in the records of the drags in progress.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"

struct DrawingViewRecord;

constexpr ErrorCode kErrNoToolNode = 8302;

// Tool bits of `ToolMode`.
constexpr WORD kToolBitPointer = 1, kToolBitPencil = 2, kToolBitLine = 4, kToolBitArc = 8, kToolBitFreeform = 16;
constexpr WORD kToolBitRectangle = 32, kToolBitEllipse = 64, kToolBitConnector = 128;
constexpr WORD kToolBitConnectionPoint = 256, kToolBitStamp = 512, kToolBitText = 1024;
constexpr WORD kToolBitTextBlock = 2048, kToolBitRotation = 4096, kToolBitCrop = 8192, kToolBitTile = 16384;
constexpr WORD kToolBitFormatPainter = 32768;  // beside a tool's bit while the format painter is on
constexpr WORD kGeometryToolMask = 30;         // pencil, line, arc, freeform

// The messages around a change of tool, to the view's window.
constexpr DWORD kMsgToolLeaving = 2187;    // parameter: the old tool node
constexpr DWORD kMsgToolInstalled = 2186;  // no parameter

// The tool maps.
enum class ToolMap : BYTE {
    Pointer, DrawingTool, ShapeTool, Connector, ConnectionPoint, Text, Rotation, Crop, Tile, Count
};
// The handlers a tool's own code gives its map: hover (2071), click
// (2077-2078; the tile tool's 2077-2081), drag start (2085-2087; the tile
// tool's 2071-2073 and 2085-2087 too), the end of a handle drag (2161) and
// the tool's other messages (the record names which).
enum class ToolSlot : BYTE { Hover, Click, DragStart, ResizeEnd, Other, Count };

// The tool's map for a `ToolMode`; the pointer's for any value that is not
// exactly one tool bit.
ToolMap ToolMapOfMode(WORD toolMode);
// The idle cursor of a `ToolMode`: 10044 while the format painter is on,
// 10007 for a value that names no tool.
WORD ToolIdleCursor(WORD toolMode);
// The message map of a tool map.
const MessageMapEntry* ToolMessageMap(ToolMap map);

// Installs a tool's own handler for a slot (null: the message passes on).
// The pointer's hover and drag start are built in.
void SetToolHandler(ToolMap map, ToolSlot slot, NodeHandler handler);

// Makes the tool of the view's `ToolMode` its current tool: 2187 to the
// view's window with the old node, the old node removed, the new node pushed
// in front with the status panes emptied, then 2186. Error 8302 when no node
// can be made.
ErrorCode InstallTool(DrawingViewRecord* view);
