// Move Object and Size Object (1186 and 1188 for a one-dimensional shape,
// 1187 and 1189 for a two-dimensional one): one shape's ends, height, size
// or pin written from a parameter record, as a finished move or resize drag
// commits them.
#pragma once

#include <cstddef>

#include "model/glue/shape_ends.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kCmdMoveObjectOneD = 1186, kCmdMoveObjectTwoD = 1187;
constexpr WORD kCmdSizeObjectOneD = 1188, kCmdSizeObjectTwoD = 1189;

// Change masks.
constexpr WORD kOneDHeight = 1, kOneDBegin = 2, kOneDEnd = 4;
constexpr WORD kBoxWidth = 1, kBoxHeight = 2, kBoxPin = 4;

#pragma pack(push, 1)
struct OneDMoveSizeRecord {
    WORD length;  // 126
    WORD shape;
    WORD mask;
    double height;
    SnapResult beginSnap, endSnap;
};
struct BoxMoveSizeRecord {
    WORD length;  // 78
    WORD shape;
    WORD mask;
    double width, height;
    SnapResult pin;
};
#pragma pack(pop)
static_assert(sizeof(OneDMoveSizeRecord) == 126);
static_assert(offsetof(OneDMoveSizeRecord, beginSnap) == 14);
static_assert(sizeof(BoxMoveSizeRecord) == 78);
static_assert(offsetof(BoxMoveSizeRecord, pin) == 22);

// A record from outside: exactly its length, a known mask and every number
// finite.
bool IsOneDMoveSizeRecordSound(const void* bytes, size_t size);
bool IsBoxMoveSizeRecordSound(const void* bytes, size_t size);

// The body of the commands that change one shape's cells from a checked
// record: the change runs on the cursor (standing on the shape) with
// recalculation held off; the cursor is released; a failure rolls the
// action back and is reported.
using ShapeCellChange = ErrorCode (*)(SheetCursor* cursor, const void* record, UndoLog* log);
WORD RunShapeCellChange(ActionContext* context, SheetCursor* cursor, const void* record, ShapeCellChange change);

WORD MoveSizeObjectCommand(ActionContext* context, void* parameter);  // 1186-1189
