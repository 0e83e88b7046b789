// Modify Text Block (1194): a shape's text block given a new width or
// height, moved by an offset in the shape's local units, or turned to an
// angle on the page, from a 46-byte record. The text block tool's resize
// and move drags commit through it.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

constexpr WORD kCmdModifyTextBlock = 1194;
constexpr ErrorCode kErrBadTextAngle = 8308;  // an angle that is not a finite number

// Change flags.
constexpr BYTE kTextBlockWidth = 1, kTextBlockHeight = 2, kTextBlockOffset = 4, kTextBlockAngle = 8;

#pragma pack(push, 1)
struct TextBlockChange {
    WORD length;  // 46
    WORD shape;
    BYTE flags;
    BYTE spare;
    double width, height;
    double dx, dy;  // the shape's local units
    double angle;   // radians, on the page
};
#pragma pack(pop)
static_assert(sizeof(TextBlockChange) == 46);

// A record from outside, read within size: 0 when it is exactly its 46
// bytes with known flags and finite sizes and offsets; 8308 for an angle
// asked for that is not finite; else damaged data.
ErrorCode ReadTextBlockChange(const void* bytes, size_t size, TextBlockChange* out);

// The TxtAngle that shows the text at pageAngle on a shape turned by
// shapeAngle: the difference brought into (-pi, pi] in one step, negated
// once for each flip.
double TextAngleOnShape(double pageAngle, double shapeAngle, bool flipX, bool flipY);

WORD ModifyTextBlockCommand(ActionContext* context, void* parameter);
