// Connection points (Connections section, 7) and control handles (Controls
// section, 9) added, changed and deleted as undoable operations, and their
// commands. Positions are written to follow the shape when it is resized:
// proportional to its size, by a control's offset behaviour, or glued to a
// point of another shape or to a guide.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "model/glue/shape_ends.h"

struct SheetCursor;
struct UndoLog;
struct BlockRef;
struct ActionContext;

constexpr WORD kControlRowType = 170;
constexpr BYTE kCellCtlX = 0, kCellCtlY = 1, kCellCtlXDyn = 2, kCellCtlYDyn = 3, kCellCtlXCon = 4, kCellCtlYCon = 5,
               kCellCtlCanGlue = 6, kCellCtlType = 7, kCellCtlPrompt = 8;
constexpr WORD kFirstRowIfNone = 65535;  // a row argument of 65535 is row 0
constexpr ErrorCode kErrNoBehaviourText = 3304;

// Strings of the offset behaviours (X, then Y).
constexpr UINT kIdsOffsetFromStartX = 270, kIdsOffsetFromStartY = 271;
constexpr UINT kIdsOffsetFromCentreX = 272, kIdsOffsetFromCentreY = 273;
constexpr UINT kIdsOffsetFromEndX = 274, kIdsOffsetFromEndY = 275;

// Commands.
constexpr WORD kCmdAddConnect = 1263, kCmdModifyConnect = 1264, kCmdDeleteConnect = 1265, kCmdAddControl = 1266,
               kCmdModifyControl = 1267, kCmdDeleteControl = 1268;

#pragma pack(push, 1)
struct ConnectionPointParams {
    WORD size;  // not read
    WORD sheet;
    WORD row;
    double x;
    double y;
};
struct ControlHandleParams {
    WORD size;  // not read
    WORD sheet;
    WORD row;
    SnapResult snap;
    BYTE xCon;
    BYTE yCon;
    BYTE canGlue;
    BYTE type;
    WORD prompt;  // index in the action's string list; 65535 none
};
#pragma pack(pop)
static_assert(sizeof(ConnectionPointParams) == 22);
static_assert(offsetof(ConnectionPointParams, x) == 6);
static_assert(sizeof(ControlHandleParams) == 68);
static_assert(offsetof(ControlHandleParams, snap) == 6);
static_assert(offsetof(ControlHandleParams, xCon) == 62);
static_assert(offsetof(ControlHandleParams, prompt) == 66);
constexpr WORD kNoPrompt = 65535;

// What control placement asks of geometry and the add-on host: a shape's
// width, height and pin from its geometry, a group's from its members.
// With nothing registered neither is brought up to date.
struct ControlPlacementServices {
    ErrorCode (*UpdateShapeBounds)(SheetCursor* cursor, UndoLog* undoLog);
    ErrorCode (*UpdateGroupShape)(SheetCursor* cursor, UndoLog* undoLog);
};
void RegisterControlPlacementServices(const ControlPlacementServices* services);

// All open their own cursor and, on failure, roll the log back to its
// state on entry.
ErrorCode AddConnectionPoint(BlockRef* store, WORD sheet, WORD row, double x, double y, UndoLog* undoLog);
ErrorCode SetConnectionPoint(BlockRef* store, WORD sheet, WORD row, double x, double y, UndoLog* undoLog);
ErrorCode DeleteConnectionPoint(BlockRef* store, WORD sheet, WORD row, UndoLog* undoLog);
// prompt null: the empty text when adding, left as it is when changing.
ErrorCode AddControlHandle(BlockRef* store, WORD sheet, WORD row, WORD xCon, WORD yCon, int canGlue, WORD type,
                           const char* prompt, const SnapResult& snap, UndoLog* undoLog);
ErrorCode SetControlHandle(BlockRef* store, WORD sheet, WORD row, WORD xCon, WORD yCon, int canGlue, WORD type,
                           const char* prompt, const SnapResult& snap, UndoLog* undoLog);
ErrorCode DeleteControlHandle(BlockRef* store, WORD sheet, WORD row, UndoLog* undoLog);
// Writes X and Y of the cursor's control row from the snap result.
ErrorCode SetControlPosition(SheetCursor* cursor, WORD row, WORD xCon, WORD yCon, int canGlue,
                             const SnapResult& snap, int adding, UndoLog* undoLog);

// The six command handlers and their registration.
WORD AddConnectCommand(ActionContext* context, void* parameter);
WORD ModifyConnectCommand(ActionContext* context, void* parameter);
WORD DeleteConnectCommand(ActionContext* context, void* parameter);
WORD AddControlCommand(ActionContext* context, void* parameter);
WORD ModifyControlCommand(ActionContext* context, void* parameter);
WORD DeleteControlCommand(ActionContext* context, void* parameter);
void RegisterConnectionCommands();
