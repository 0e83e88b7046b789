// Size & Position: the operand records and the commands that read them from
// the selection and write them back. 1426 edits the ends, length, angle and
// height of the selected lines, 1427 the width, height, angle and flips of
// the selected boxes, 1485 (Set Pin) where a box's pin lies inside it and on
// the page; 1425 chooses one of the two dialogs by the primary shape.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "dialogs/engine/field_helpers.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdSizePosition = 1425, kCmdSizePosition1D = 1426, kCmdSizePosition2D = 1427, kCmdSetPin = 1485;
constexpr WORD kEndpointLayout = 1426, kSizePositionLayout = 1427;

// Which shapes Set Pin changes.
constexpr DWORD kPinAllShapes = 0, kPinOneDOnly = 1, kPinTwoDOnly = 2;
// How the endpoint dialog shows a line.
constexpr DWORD kShowEnds = 0, kShowBeginLengthAngle = 1, kShowEndLengthAngle = 2;

#pragma pack(push, 1)
struct EndpointParams {
    WORD size;  // 113
    BYTE head[4];
    DWORD mode;
    FormatField beginX, beginY, endX, endY;
    FormatField length;  // unit code 64
    FormatField angle;   // unit code 80
    FormatField height;
    BYTE rest[26];
};
struct SizeAngleParams {
    WORD size;  // 61
    BYTE head[4];
    FormatField width, height, angle, flipX, flipY;
};
struct PinParams {
    WORD size;  // 50
    DWORD filter;
    FormatField factorX;  // LocPinX over Width; -1 when not of that form
    FormatField factorY;
    FormatField pinX, pinY;
};
struct TwoDOperand {
    BYTE unused[2];
    SizeAngleParams size;
    PinParams pin;
};
union SizePositionOperand {
    EndpointParams endpoints;
    TwoDOperand twoD;
};
#pragma pack(pop)
static_assert(sizeof(EndpointParams) == 113 && offsetof(EndpointParams, rest) == 87);
static_assert(sizeof(SizeAngleParams) == 61 && offsetof(SizeAngleParams, width) == 6);
static_assert(sizeof(PinParams) == 50 && offsetof(PinParams, factorX) == 6);
static_assert(sizeof(SizePositionOperand) == 113);

// The two size records and the pin record are field tables of their own.
inline FormatParamRecord* AsFieldTable(SizeAngleParams* r) { return reinterpret_cast<FormatParamRecord*>(r); }
inline FormatParamRecord* AsFieldTable(PinParams* r) { return reinterpret_cast<FormatParamRecord*>(r); }
// The seven fields of the endpoint record, in order.
inline FormatField* EndpointField(EndpointParams* r, int i) { return &r->beginX + i; }
constexpr int kEndpointFieldCount = 7;

bool IsOneDKind(WORD kindCode);
bool IsTwoDKind(WORD kindCode);

// Phase 7 of 1426 (the context's command id) and 1427: the record from the
// selected lines or boxes, mode 0.
ErrorCode ReadSizePosition(ActionContext* context, void* record);
// Phases 1 and 3 of 1426 and 1427: the touched fields written to the
// selected lines or boxes, locked ones passed over with one warning.
ErrorCode ApplySizeAndPosition(ActionContext* context, void* record);
ErrorCode ReadPinParams(ActionContext* context, PinParams* record);
ErrorCode ApplyPinParams(ActionContext* context, PinParams* record);

WORD SizePositionCommand(ActionContext* context, void* parameter);  // 1426, 1427
WORD SetPinCommand(ActionContext* context, void* parameter);        // 1485
