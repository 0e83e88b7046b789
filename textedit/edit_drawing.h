// Drawing the edited text in its edit window: the text area filled with the
// shape's fill (or the page colour) and the text drawn over it through an
// off-screen bitmap, copied until the text changes; and the edit window kept
// in step with its text: grown or shrunk by the shape's vertical alignment
// when the text no longer fits its block.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "textedit/text_edit_state.h"

struct DrawingViewRecord;

ErrorCode PaintEditText(TextEditState* state, HDC paintDC);
// True when the edit window was placed again (its size changed).
bool UpdateTextEditWindow(DrawingViewRecord* view, TextEditState* state, bool force);
ErrorCode RepaintTextEditWindow(HWND viewWindow);

// The growth (pixels, negative to shrink) the edit window needs for a text
// of height h in a text area of height A over a text box of height B; it
// never shrinks below the box.
INT TextAreaGrowth(INT textHeight, INT areaHeight, INT boxHeight);
// The edit rectangle's top and bottom (page y, growing upward) moved for a
// growth of `length` page units by the vertical alignment: middle grows by
// half at both, bottom at the top only, top and any other at the bottom.
void GrowByVerticalAlign(BYTE align, double length, double* top, double* bottom);
