// What the merge asks of the shape model through its table: an instance of
// a document's master dropped on a page (its pin at the point, its size the
// master's), the snap moves of a copy and of its ends, and the styles of a
// copy linked again with its own formatting kept.
#pragma once

struct MergeServices;

// Fills those slots of the merge's table; the others are left as they are.
void FillMergeShapeServices(MergeServices* services);
