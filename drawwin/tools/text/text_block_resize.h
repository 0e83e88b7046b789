// The end of a text block resize drag (drag kind 109, message 2174 to the
// text block tool): one Modify Text Block with the new width and height and
// the shift of the text pin that keeps the side opposite the dragged handle
// where it was. A drag that ends at its starting size runs nothing.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"

struct DrawingViewRecord;
struct ResizeDragTail;
struct SheetCursor;
struct TextBlockChange;

constexpr WORD kDragTextBlockSize = 109;
constexpr DWORD kMsgTextBlockSizeEnd = 2174;
constexpr ErrorCode kErrNoTextView = 0x2070;

// The fraction of the text block at which a local pin cell (4 TxtLocPinX,
// 5 TxtLocPinY) stands: the number of TxtWidth (TxtHeight) times a number,
// or of a cell reference times a number; 0.5 for any other formula.
void ReadTextLocPinFactor(SheetCursor* cursor, WORD shape, BYTE cell, double* factor);

// The pin shift of the drag, in the shape's local coordinates.
ErrorCode ComputeTextBlockPinShift(DrawingViewRecord* view, const ResizeDragTail& drag, double* dx, double* dy);

// The operand of the commit: sizes and pin shift of the drag, flag 1 (2)
// with 4 when the width (height) changed.
ErrorCode FillTextBlockResize(DrawingViewRecord* view, const ResizeDragTail& drag, TextBlockChange* out);

// 2174: the parameter is the drag's record, read only when its head names
// drag kind 109 (any other does nothing); 0x2070 when the message names no
// view.
WORD ApplyTextBlockResize(HandlerNode* node, MessageRecord* record, void* parameter);
