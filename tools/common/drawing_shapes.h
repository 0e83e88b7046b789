// Shapes made as the program makes them, for the tools and benchmarks that
// build drawings: a box (the rectangle tool's outline, in the shape's Width
// and Height, so that it follows a resize) with a centred label in its text
// block, and a connector (a one-dimensional shape
// with an arrowhead) whose ends are formulas on two boxes' cells, so that it
// follows them. Made with the shape model's creation and setters; a failure
// ends the program with a message (ToolCheck).
#pragma once

#include "platform/types.h"

struct SheetCursor;

enum ConnectorSides { kBottomToTop, kRightToLeft };

// The cursor stands on the new shape; its sheet id is returned.
// The label's type is textSize inches high.
WORD AddLabelledBox(SheetCursor* cursor, WORD parent, double pinX, double pinY, double width, double height,
                    const char* label, double textSize, BYTE fillColour);
// From the bottom middle of `from` to the top middle of `to`, or from the
// middle of its right side to the middle of the left side of `to`.
WORD AddConnector(SheetCursor* cursor, WORD parent, WORD from, WORD to, ConnectorSides sides);
// A plain line of 1 pt between two points of the parent (inches).
WORD AddLine(SheetCursor* cursor, WORD parent, double beginX, double beginY, double endX, double endY);
