// The text ranges of shapes in open documents, named by object references
// ({document handle, kind 1 the document's sheet, 2 a master, 3 a page,
// the page's or master's id, shape id}): lengths and spans as characters,
// units, and the temporary selection that the replace-text command edits.
#pragma once

#include "find/shape_text_ranges.h"

const ShapeTextRangeServices* AutomationShapeTextRanges();
