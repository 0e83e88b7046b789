// An index of the cached rectangles of a view's shapes: a uniform grid over
// the page, each cell listing the members of the shown sheet whose cached
// rectangle meets it, so that a search around a point visits, in stacking
// order, only the members that may meet its square instead of every row of
// the Members section. Guides, members without a valid cached rectangle and
// members spanning many cells are visited by every search, and so are the
// members whose box entries changed since the index was made. The index is
// made again when the view shows another sheet, the layout of the caches
// changed (RenderCacheBoxChangesSince), a shape it does not hold got an
// entry, or many members changed: while the program runs, as an idle
// action, the searches walking plainly meanwhile; without an action queue,
// at once. Members added at the end of the shown sheet (a drop, a paste)
// are taken from the page's change batch at once and visited by every
// search, as changed ones are.
#pragma once

#include "core/base/errors.h"
#include "drawwin/view/view_coordinates.h"
#include "geometry/shapes/shape_walk.h"

struct DrawingViewRecord;

// Walks the members of the view's shown sheet as WalkSheetShapes does (the
// record's direction, filter, callbacks and stop; nested member lists passed
// to the filter before their members), visiting only the members that the
// index finds may meet the square (page, top above bottom). Without a sheet
// shown, or when the index cannot be made, it is the plain walk.
ErrorCode WalkShapesMeeting(DrawingViewRecord* view, const PageRect& square, ShapeWalkRecord* record);

// Frees the view's index (the view unloads its page or closes).
void ReleaseShapeGridIndex(const DrawingViewRecord* view);
