/*
 * Carries a member's transform between the frame of a group's parent and the group's own, one
 * function undoing the other. Both start from a copy of the member's row, so cells they do not
 * rewrite pass through.
 */
#include "addonhost/grouping/group_frames.h"

namespace {

// +1 when the group's flips keep the sense of turning, -1 when one axis is mirrored.
double TurnSense(const TransformRow& g) { return (g.FlipX != 0) != (g.FlipY != 0) ? -1.0 : 1.0; }

// Any nonzero byte counts as set: 1 and 255 give 0.
BYTE Xor(BYTE a, BYTE b) { return (a != 0) != (b != 0) ? 1 : 0; }

}  // namespace

TransformRow TransformIntoGroupFrame(const TransformRow& group, const TransformRow& member) {
    TransformRow out = member;
    double pin[2];
    ParentToLocal(group, member.PinX.value, member.PinY.value, pin);
    out.PinX.value = pin[0];
    out.PinY.value = pin[1];
    // In a group at angle 0.5 with one flip, a member at 0.8 gets -(0.8 - 0.5) = -0.3; the way
    // back gives 0.5 + 0.3 = 0.8.
    out.Angle.value = TurnSense(group) * (member.Angle.value - group.Angle.value);
    out.FlipX = Xor(member.FlipX, group.FlipX);
    out.FlipY = Xor(member.FlipY, group.FlipY);
    return out;
}

TransformRow TransformOutOfGroupFrame(const TransformRow& group, const TransformRow& member) {
    TransformRow out = member;
    double pin[2];
    LocalToParent(group, member.PinX.value, member.PinY.value, pin);
    out.PinX.value = pin[0];
    out.PinY.value = pin[1];
    out.Angle.value = group.Angle.value + TurnSense(group) * member.Angle.value;
    out.FlipX = Xor(member.FlipX, group.FlipX);
    out.FlipY = Xor(member.FlipY, group.FlipY);
    return out;
}

bool IsRotatedOrFlipped(const TransformRow& group) {
    return group.Angle.value != 0 || group.FlipX != 0 || group.FlipY != 0;
}
