// Add Text Shape (1181): a new text-only rectangle shape on the view's page,
// sized from a rectangle in page units, with the request's text, line and
// fill styles and its text, in front of every other shape and left selected;
// Automation's events wait while it is made and then tell of the one new
// shape. The text tool makes its new text shapes with it.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"

#include "textedit/text_tool.h"

struct ActionContext;

// The request's fixed part: u16 length; left, top, right, bottom (f64, page
// units, top above bottom); u16 text, line and fill style ids; then the
// text, closed by a NUL within the length.
constexpr size_t kTextShapeRequestHead = 40;
static_assert(sizeof(NewTextRecord) == kTextShapeRequestHead + 1, "the text tool's request holds an empty text");

struct TextShapeRequest {
    double left, top, right, bottom;
    WORD textStyle, lineStyle, fillStyle;
    const BYTE* text;  // within the record
    WORD textLength;   // without its NUL
};
// Reads a request from outside within its declared length: 200 unless the
// length covers the head and a NUL-closed text and the rectangle is finite
// with top above bottom and left before right.
ErrorCode ReadTextShapeRequest(const void* record, size_t size, TextShapeRequest* out);

struct SheetCursor;
struct UndoLog;
// A rectangle geometry section on the shape the cursor stands on: a move to
// (0, 0) and lines round the box, each point a fraction of Width and Height.
// The cursor then stands on the shape again.
ErrorCode AddTextBoxGeometry(SheetCursor* cursor, UndoLog* undoLog);

WORD AddTextShapeCommand(ActionContext* context, void* parameter);
void JoinAddTextShapeCommand();
