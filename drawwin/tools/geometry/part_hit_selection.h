// The parts that point selection hits (a segment of a selected shape's
// geometry) added to and taken from the view's part selection.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct DrawingViewRecord;
struct PointHit;

// Adds the hit's roles under its shape's item; 1 when the shape is not selected.
ErrorCode AddHitPartToSelection(DrawingViewRecord* view, const PointHit& hit);
// Takes the hit's roles from its row item, removing the item when none are left.
ErrorCode RemoveHitPartFromSelection(DrawingViewRecord* view, const PointHit& hit);
// Fills the part selection that point selection reaches.
void JoinPartHitSelection();
