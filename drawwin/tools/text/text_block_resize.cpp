/*
 * Turns a finished resize drag of a text block into the operand of one Modify Text Block command
 * and runs it. The handler checks the drag record, the fill step compares the sizes and sets the
 * flags, and the pin shift is worked out in the block's frame from the local pin factors and then
 * turned into the shape's. An error on the way stops the command from running.
 */
#include "drawwin/tools/text/text_block_resize.h"

#include <cmath>

#include "drawwin/tools/pointer/resize_drag.h"
#include "drawwin/tools/pointer/resize_geometry.h"
#include "drawwin/tools/text/text_block_change.h"
#include "drawwin/view/view_record.h"
#include "formula/compile/standard_formulas.h"
#include "formula/recalc/standard_formula_read.h"
#include "geometry/shapes/shape_draw_record.h"
#include "model/shapes/shape_creation.h"
#include "platform/kernel/handles.h"
#include "render/render_context.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action.h"
#include "shell/commands/command_table.h"

namespace {

constexpr SHORT kLine = 0;
constexpr BYTE kCellTxtLocPinX = 4;
constexpr WORD kKindTxtWidthTimes = 39, kKindTxtHeightTimes = 40, kKindRefTimes = 44;

// Handles of the text block's sides: x = 0, x = width, y = 0, y = height.
constexpr WORD kSideLeft = 4, kSideBottom = 7;

// Equal values and NaN both give false, so a size that is not a number never sets a flag.
bool Changed(double before, double after) { return std::islessgreater(before, after); }

// The vector turned from the text block's frame into the shape's local one.
ErrorCode TextFrameToShape(BlockRef* store, WORD shape, double* x, double* y) {
    ShapeDrawRecord info{};
    const DWORD handle = AddressToHandle32(store);
    ErrorCode e = GetShapeDrawInfo(handle, shape, &info);
    // Released before the error is looked at, so that both outcomes give the handle back.
    ReleaseHandle32(handle);
    if (e) return e;
    if (!info.textTransformRead) return 0;  // the text block is the shape's box
    RenderContext ctx{};
    if ((e = InitRenderContext(&ctx)) != 0) return e;
    e = ConcatTransformRow(&ctx, info.textTransform);
    // The shift is a vector, not a point: only the turn and flips apply, and adding the row's
    // translation would move the pin by the block's position too.
    if (!e) ApplyLinearTransform(&ctx, *x, *y, x, y);
    FreeRenderContext(&ctx);
    return e;
}

}  // namespace

void ReadTextLocPinFactor(SheetCursor* cursor, WORD shape, BYTE cell, double* factor) {
    *factor = 0.5;
    if (SeekSheet(cursor, shape) != 0) {
        ReportError(kErrNullRef, nullptr, kLine + __LINE__);
        return;
    }
    const WORD own = cell == kCellTxtLocPinX ? kKindTxtWidthTimes : kKindTxtHeightTimes;
    // The formula kinds are tried in turn, and only a formula that is not of the first kind leads
    // to the second; another error ends the search. TxtWidth times 0.25 gives 0.25, while a
    // multiplier that is not finite leaves 0.5.
    for (WORD kind : {own, kKindRefTimes}) {
        StandardFormula f{};
        const ErrorCode e = ReadStandardFormula(cursor, kSectionSingleRows, kTextTransformRow, cell, &f, kind);
        if (e == 0) {
            if (std::isfinite(f.k)) *factor = f.k;
            return;
        }
        if (e != kErrNotStandardFormula) {
            ReportError(e, nullptr, kLine + __LINE__);
            return;
        }
    }
}

ErrorCode ComputeTextBlockPinShift(DrawingViewRecord* view, const ResizeDragTail& drag, double* dx, double* dy) {
    *dx = *dy = 0;
    if (!view) return ReportError(kErrNoTextView, nullptr, kLine + __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    double fx, fy;
    ReadTextLocPinFactor(&c, drag.shapeId, kCellTxtLocPinX, &fx);
    ReadTextLocPinFactor(&c, drag.shapeId, kCellTxtLocPinX + 1, &fy);
    ReleaseSheetCursor(&c);
    // Only the four sides move the pin here; with another handle the shift stays zero. With a
    // factor of 0.5, widening from 2 to 3 by the side x = width takes a shift of 0.5 along x, as
    // the pin stays in the middle while x = 0 holds still.
    if (drag.handle >= kSideLeft && drag.handle <= kSideBottom)
        PinShiftForHandle(drag.handle, drag.newWidth - drag.startWidth, drag.newHeight - drag.startHeight, fx, fy, dx,
                          dy);
    if (*dx == 0 && *dy == 0) return 0;
    if (ErrorCode e = TextFrameToShape(view->shownSheetRef, drag.shapeId, dx, dy))
        return ReportError(e, nullptr, kLine + __LINE__);
    return 0;
}

ErrorCode FillTextBlockResize(DrawingViewRecord* view, const ResizeDragTail& drag, TextBlockChange* out) {
    TextBlockChange r{};
    r.length = sizeof r;
    r.shape = drag.shapeId;
    // A changed width alone sets the width and offset flags and leaves height at 0, unmarked. With
    // neither size changed the flags stay 0, which the handler takes as nothing to run.
    if (Changed(drag.startWidth, drag.newWidth)) r.flags |= kTextBlockWidth | kTextBlockOffset;
    if (Changed(drag.startHeight, drag.newHeight)) r.flags |= kTextBlockHeight | kTextBlockOffset;
    if (r.flags & kTextBlockWidth) r.width = drag.newWidth;
    if (r.flags & kTextBlockHeight) r.height = drag.newHeight;
    // Locals take the results because a pointer to a member of a packed record may be misaligned.
    double dx, dy;  // the record is packed
    if (ErrorCode e = ComputeTextBlockPinShift(view, drag, &dx, &dy)) return e;
    r.dx = dx, r.dy = dy;
    *out = r;
    return 0;
}

WORD ApplyTextBlockResize(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = record ? GetDrawingView(record->target) : nullptr;
    if (!view) return kErrNoTextView;
    // The tool's own resize (kind 106) ends with this message too: only a
    // resize drag's record is read.
    const auto* head = static_cast<const DragRecord*>(parameter);
    if (!head || head->kind != kDragTextBlockSize || head->track.size < sizeof(ResizeDragRecord)) return 0;
    const ResizeDragTail drag = reinterpret_cast<const ResizeDragRecord*>(head)->tail;
    TextBlockChange r;
    if (ErrorCode e = FillTextBlockResize(view, drag, &r)) return e;
    if (!r.flags) return 0;
    return RunCommand(view->viewWindow, kCmdModifyTextBlock, &r);
}
