// Painting the Formgrid window from its display tree, the inverting mark of
// the current cell, and the cursor and status text while the pointer moves
// over the window.
#pragma once

#include "drawwin/formgrid/formgrid_records.h"
#include "platform/types.h"

struct HandlerNode;
struct MessageRecord;

// The colour of a number of the program's interface colour set.
COLORREF FormgridUiColour(int number);

WORD FormgridOnPaint(HandlerNode* node, MessageRecord* record, void* parameter);
// Paints the items meeting the update rectangle (content coordinates).
ErrorCode PaintFormgridItems(HDC dc, const FormgridState* state, const RECT& update);
void DrawSelectionMarks(HDC dc, const FormgridState* state, const RECT& update);
// Draws or removes the mark of one item at once.
void DrawFocusFrame(const FormgridWindowRecord* window, const RECT& line, const FormgridCellItem& item);

// What lies under the content point: HoverArea and the cursor.
void HitTestFormgridCursor(FormgridWindowRecord* window, POINT clientPoint);
WORD FormgridOnHover(HandlerNode* node, MessageRecord* record, void* parameter);
// The status text of a hover area (0 for none).
UINT FormgridHoverString(WORD area);
