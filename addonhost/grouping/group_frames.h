// A member's placement carried into and out of a group's local frame: the
// pin through the group's transform, the angle less the group's (its sign
// turned by a single flip of the group), the flips combined with the
// group's. Width, height and local pin stay as they are.
#pragma once

#include "sheet/transform_row.h"

// The member's transform in its parent's coordinates, as the group's local
// frame sees it.
TransformRow TransformIntoGroupFrame(const TransformRow& group, const TransformRow& member);
// The inverse: a member of the group as its group's parent sees it.
TransformRow TransformOutOfGroupFrame(const TransformRow& group, const TransformRow& member);
// Whether the group turns or mirrors its members.
bool IsRotatedOrFlipped(const TransformRow& group);
