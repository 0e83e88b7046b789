// Parts of selected shapes chosen for a geometry drag: a part is one point
// of one geometry row (its vertex, a line's midpoint or an arc's control
// point, one of an elliptical arc's two eccentricity points), kept as a row
// item {row type, row, roles} under a section item {row class, section}
// under the shape's item.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct BlockRef;
struct DrawingViewRecord;

// Part roles, the bits of `HitPart`.
constexpr WORD kPartVertex = 2, kPartControl = 4, kPartEccentricityFirst = 8, kPartEccentricitySecond = 16;
constexpr WORD kNoShape = 0xFFFF;

// Selects the view's hit part. Without Shift the parts selected before are
// cleared first, and a toggle of a part already selected leaves none. A
// toggle of a selected part takes it away; of the two eccentricity points
// of a row only the one hit stays.
ErrorCode SelectHitPart(DrawingViewRecord* view, bool toggle);
// Removes every section item with its row items; the handles of the shapes
// that lost parts are redrawn, except those of keepShape.
ErrorCode ClearPartSelection(DrawingViewRecord* view, BlockRef* selection, WORD keepShape);
// The same without redrawing.
ErrorCode ClearPartItems(BlockRef* selection);
// The section item {row class, section} under the item (added when
// missing): *ref moves onto it.
ErrorCode OpenSectionItem(BlockRef** ref, WORD rowClass, WORD section);
// The row item under the section item (added when missing, else the roles
// or-ed in): *ref moves onto it.
ErrorCode OpenRowItem(BlockRef** ref, WORD rowType, WORD row, WORD roles);
// The roles of a row item (0 for another block).
WORD RowItemRoles(const BlockRef* rowItem);
