#include "drawwin/tools/text/text_block_change.h"

#include <cmath>
#include <cstring>

#include "drawwin/select/select_commands.h"
#include "drawwin/tools/pointer/move_size_object.h"
#include "formula/eval/cell_inheritance.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/section_row_ops.h"
#include "render/shape_extents.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 0;
constexpr BYTE kS1 = kSectionSingleRows;
constexpr BYTE kCellTxtAngle = 6;
constexpr BYTE kUnitTextAngle = 80;
constexpr BYTE kKnownFlags = kTextBlockWidth | kTextBlockHeight | kTextBlockOffset | kTextBlockAngle;

bool Usable(double length) { return std::fabs(length) > kMinDivisor; }

// Cell `cell` of the text transform row as `length`, kept relative to the
// shape's size (Width for x, Height for y) when the size can divide.
ErrorCode SetRelative(SheetCursor* c, BYTE cell, double length, double size, bool horizontal, UndoLog* log) {
    if (!Usable(size)) return SetCellLength(c, kS1, kTextTransformRow, cell, length, log);
    return horizontal ? SetCellToWidthRatio(c, kS1, kTextTransformRow, cell, length / size, kNoSheetId, log)
                      : SetCellToHeightRatio(c, kS1, kTextTransformRow, cell, length / size, kNoSheetId, log);
}

// Whether any sheet the shape inherits from, or the shape itself, holds its
// text transform row. Without one the text block is the shape's box.
bool ShowsTextRow(SheetCursor* c) {
    SheetCursor supplier;
    const bool has = SeekRowSupplier(c, &supplier, kS1, kTextTransformRow, kNoCell, c->access, nullptr) == 0;
    ReleaseSheetCursor(&supplier);
    if (!has) ClearErrorTrace();
    return has;
}

// The text transform row of the shape, local to it. Added: no sheet held it,
// so it is new here, made local with its default formulas (a shape with a
// style) or added below, and its values come with the next recalculation.
ErrorCode LocalTextRow(SheetCursor* c, WORD shape, UndoLog* log, bool* added) {
    *added = !ShowsTextRow(c);
    ErrorCode e = MakeRowLocal(c, kS1, kTextTransformRow, kNoCell, 0, log);
    if (e == 1) {  // no row to copy: it is added below
        e = 0;
        ClearErrorTrace();
    }
    if (!e) e = SeekSheet(c, shape);
    if (!e && SeekSheetCell(c, shape, kS1, kTextTransformRow, kNoCell) != 0) {
        ClearErrorTrace();
        e = SeekSheet(c, shape);
        if (!e) e = AddTextTransformRow(c, log);
    }
    if (!e) e = SeekSheet(c, shape);
    return e;
}

ErrorCode Change(SheetCursor* c, const TextBlockChange& r, UndoLog* log) {
    bool added;
    ErrorCode e = LocalTextRow(c, r.shape, log, &added);
    if (e) return e;
    ShapeXForm x{};
    if ((e = GetShapeXForm(c, &x)) != 0) return e;
    if ((r.flags & kTextBlockAngle) && !(std::isfinite(x.angle) && std::isfinite(x.flipX) && std::isfinite(x.flipY)))
        return kErrBadTextAngle;
    // A new row's formulas have no values yet: its pin is the shape's.
    const double pinX = added ? x.locPinX : ReadCellNumber(c, kS1, kTextTransformRow, kCellPinX);
    const double pinY = added ? x.locPinY : ReadCellNumber(c, kS1, kTextTransformRow, kCellPinY);
    if (!e && (r.flags & kTextBlockWidth)) e = SetRelative(c, kCellWidth, r.width, x.width, true, log);
    if (!e && (r.flags & kTextBlockHeight)) e = SetRelative(c, kCellHeight, r.height, x.height, false, log);
    if (!e && (r.flags & kTextBlockOffset) && r.dx != 0) e = SetRelative(c, kCellPinX, pinX + r.dx, x.width, true, log);
    if (!e && (r.flags & kTextBlockOffset) && r.dy != 0)
        e = SetRelative(c, kCellPinY, pinY + r.dy, x.height, false, log);
    if (!e && (r.flags & kTextBlockAngle)) {
        const double a = TextAngleOnShape(r.angle, x.angle, x.flipX != 0, x.flipY != 0);
        e = SetCellNumber(c, kS1, kTextTransformRow, kCellTxtAngle, a, kUnitTextAngle, log);
    }
    return e;
}

bool IsShape(SheetCursor* c, WORD shape) {
    const bool found = SeekSheet(c, shape) == 0 && (c->sheetType == kSheetShape || c->sheetType == kSheetGroup);
    if (!found) ClearErrorTrace();
    return found;
}

WORD Run(ActionContext* context, void* parameter) {
    WORD length = 0;
    if (parameter) std::memcpy(&length, parameter, sizeof length);
    TextBlockChange r;
    if (ErrorCode e = ReadTextBlockChange(parameter, length, &r)) return ReportError(e, nullptr, kLine + __LINE__);
    BlockRef* store = SelectionStore(ActionSelection(context));
    if (!store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (!IsShape(&c, r.shape)) {
        ReleaseSheetCursor(&c);
        return ReportError(kErrDamagedOperand, nullptr, kLine + __LINE__);
    }
    return RunShapeCellChange(context, &c, &r, [](SheetCursor* cursor, const void* p, UndoLog* log) {
        return Change(cursor, *static_cast<const TextBlockChange*>(p), log);
    });
}

}  // namespace

ErrorCode ReadTextBlockChange(const void* bytes, size_t size, TextBlockChange* out) {
    if (!bytes || size != sizeof(TextBlockChange)) return kErrDamagedOperand;
    TextBlockChange r;
    std::memcpy(&r, bytes, sizeof r);
    if (r.length != sizeof r || (r.flags & ~kKnownFlags)) return kErrDamagedOperand;
    if (!std::isfinite(r.width) || !std::isfinite(r.height) || !std::isfinite(r.dx) || !std::isfinite(r.dy))
        return kErrDamagedOperand;
    if ((r.flags & kTextBlockAngle) && !std::isfinite(r.angle)) return kErrBadTextAngle;
    *out = r;
    return 0;
}

double TextAngleOnShape(double pageAngle, double shapeAngle, bool flipX, bool flipY) {
    double a = NormalizeAngle(pageAngle - shapeAngle);
    if (flipX) a = -a;
    if (flipY) a = -a;
    return a;
}

WORD ModifyTextBlockCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo: return Run(context, parameter);
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(TextBlockChange), 0, kPropRepeatable); return 0;
    default: return 0;
    }
}
