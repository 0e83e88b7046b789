// Turning shapes about their pins and moving pins: Rotate (1190) sets one
// shape's angle, Rotate Left (1056) and Rotate Right (1494) turn every
// selected shape a quarter turn, Set Pin (1191) moves a pin without moving
// the shape.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kCmdRotate = 1190, kCmdSetPin = 1191, kCmdRotateLeft = 1056, kCmdRotateRight = 1494;
// An angle that names no direction, or a shape without a transform row.
constexpr ErrorCode kErrNoTransform = 8308;

#pragma pack(push, 1)
struct RotateRecord {
    WORD length;  // 12
    WORD shape;
    double angle;  // radians
};
struct SetPinRecord {
    WORD length;  // 20
    WORD shape;
    double x, y;  // the new pin, page coordinates
};
#pragma pack(pop)
static_assert(sizeof(RotateRecord) == 12);
static_assert(sizeof(SetPinRecord) == 20);

// A record from outside: its length is its size and within the bytes given,
// its numbers finite. False otherwise.
bool ReadRotateRecord(const void* bytes, size_t size, RotateRecord* out);
bool ReadSetPinRecord(const void* bytes, size_t size, SetPinRecord* out);

// The angle brought into [-pi, pi) in one step; false when it names no
// direction (not finite, or so large that neighbouring doubles lie radians
// apart).
bool ReduceAngle(double angle, double* out);

// Sets the angle (radians) of the cursor's shape about its pin: a guide is
// left alone, a two-dimensional shape keeps its size, a line's ends turn
// about the pin. 8308 for an angle that names no direction, nothing written.
ErrorCode SetShapeAngle(SheetCursor* cursor, double angle, UndoLog* undoLog);

WORD RotateShapeCommand(ActionContext* context, void* parameter);  // 1190
WORD MovePinCommand(ActionContext* context, void* parameter);      // 1191
// The quarter turn of every selected shape: left for any command but 1494.
ErrorCode RotateShapes90(ActionContext* context);
WORD RotateQuarterCommand(ActionContext* context, void* parameter);  // 1056, 1494

// Joins the commands to the drawing window's table.
void JoinRotateCommands();
