// The connector tool: a drag from one place to another draws a connector.
// Each end looks for a glue target under the pointer (a connection point or,
// with Ctrl and a master that glues by walking, a whole shape), the drag
// shows the route the connector will take, and the release drops the
// connector master glued at both ends. Connect Shapes drops the built-in
// connector the same way between two shapes.
#pragma once

#include "core/base/errors.h"
#include "model/glue/shape_ends.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

struct ActionContext;
struct DrawingViewRecord;
struct IMasterSource;

constexpr WORD kDragConnector = 127;
constexpr DWORD kMsgConnectorEnd = 2184;
constexpr WORD kConnectorMarker = 0xFFFF;
constexpr UINT kGlueTextFree = 433, kGlueTextPoint = 434, kGlueTextShape = 435, kGlueTextGuide = 436;
constexpr UINT kPromptBegin = 422, kPromptEnd = 425;

#pragma pack(push, 1)
struct ConnectorDragTail {
    WORD marker;          // 0xFFFF
    DWORD routeObject;    // 32-bit handle of the route object, 0 when none
    WORD routeStyle;
    DWORD endFound;       // the end has a glue target under the pointer
    RECT endMarker;       // the target's marker square (device)
    WORD routePointCount;  // 0 to 6
    double routePoints[6][2];
    POINT routeDevice[6];
    double beginX, beginY;
    POINT beginDevice;
    SnapResult beginGlue;
    POINT endDevice;
    SnapResult endGlue;
};
struct ConnectorDragRecord {
    DragRecord head;
    ConnectorDragTail tail;
};
#pragma pack(pop)
static_assert(sizeof(ConnectorDragRecord) == 518);

// The current master dropped between two glue records, from the stencil
// windows. With nothing registered a connector drawn without a master
// source fails with 0xFFFF.
struct ConnectorDropServices {
    ErrorCode (*DropMasterBetween)(HWND window, const SnapResult* first, const SnapResult* second);
};
void RegisterConnectorDropServices(const ConnectorDropServices* services);

// The glue target search of one connector end at a window point: found
// gives the target's point and marker square (device coordinates) and its
// glue; not found snaps the point with the flags into the glue record.
bool FindConnectorEnd(DrawingViewRecord* view, POINT window, WORD keys, WORD snapFlags, WORD glueFlags,
                      POINT* outDevice, RECT* outMarker, SnapResult* glue);
// The status text of a glue record: "Shape", "Free", "Point" or "Guide".
UINT GlueKindText(const SnapResult& glue);

// Drops the source's master as a connector glued by the two records: an end
// glued to a whole shape takes the side its route leaves by. With a context
// the drop runs inside that command, else as a command of the window.
ErrorCode DropConnectorBetween(DrawingViewRecord* view, ActionContext* context, IMasterSource* source,
                               SnapResult begin, SnapResult end);
// Connect Shapes' drop: the built-in connector between two shapes as wholes
// (or the source's master when one is given).
ErrorCode DropConnectorBetweenShapes(ActionContext* context, WORD from, WORD to);
ErrorCode DropSourceBetweenShapes(ActionContext* context, IMasterSource* source, WORD from, WORD to);

WORD ConnectorHover(HandlerNode* node, MessageRecord* record, void* parameter);      // 2071
WORD ConnectorDragStart(HandlerNode* node, MessageRecord* record, void* parameter);  // 2085-2087
WORD ConnectorDragEnd(HandlerNode* node, MessageRecord* record, void* parameter);    // 2184
const MessageMapEntry* ConnectorTrackerMap();

// The view's connector master source while the connector tool is current.
void UpdateConnectorSource(DrawingViewRecord* view);
void ReleaseConnectorSource(DrawingViewRecord* view);

// The tools of connection: connector, connection point and crop, and the
// control handle drag.
void JoinConnectionTools();
