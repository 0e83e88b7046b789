// What the drawing view's selection asks of an open text edit: whether one
// is open (and on which shape), ending it, and taking the text tool's caret
// off the view.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "textedit/text_caret.h"  // RemoveTextCaret

struct DrawingViewRecord;

DWORD IsViewEditingText(DrawingViewRecord* view, WORD* shape);
// keepEmptyShape: an emptied text-only shape stays; zoomMode as EndTextEdit's.
ErrorCode EndViewTextEdit(DrawingViewRecord* view, int keepEmptyShape, int zoomMode);
