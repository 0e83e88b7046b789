// The text tool's caret: the view's own blinking caret that marks where new
// text will go before any shape exists, as tall as the document's default
// text style, and the new text shape typing or Edit Text makes at it.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "textedit/text_tool.h"

struct DrawingViewRecord;

// What a new text shape takes of the default text style: the size of its
// first character row, the alignment of its first paragraph row and the text
// block's margins. False when the style cannot be read.
struct DefaultTextMetrics {
    double size = 0;
    int alignment = 0;
    TextMargins margins{};
};
bool ReadDefaultTextMetrics(const DrawingViewRecord* view, DefaultTextMetrics* out);

// Shows the caret at a centred device point; its page point is kept.
void PlaceTextCaret(DrawingViewRecord* view, POINT device);
// Destroys the caret and clears the shown flag.
void RemoveTextCaret(DrawingViewRecord* view);
// After the default styles changed: the caret again at its page point.
void ReplaceTextCaret(DrawingViewRecord* view);
void ShowTextCaret(DrawingViewRecord* view);
void DestroyTextCaret(DrawingViewRecord* view);
// The system caret at the caret's device point in window coordinates.
void UpdateCaretPos(DrawingViewRecord* view);

// A new text shape at the caret (command 1181), opened when tool option 8 is
// set. A style that cannot be read makes no shape.
ErrorCode NewTextAtCaret(DrawingViewRecord* view);
// Command 1181 on the active window with the record; the new, selected
// shape's text opened when the view's tool option 8 is set.
ErrorCode MakeNewTextShape(DrawingViewRecord* view, const PageRect& rect);
