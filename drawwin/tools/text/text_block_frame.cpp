/*
 * Reads where a shape's text block stands and builds the matrix that takes points of the block to
 * a chosen ancestor sheet. The reader merges two transform rows, the text one and the shape's own,
 * into one frame; the matrix function composes that frame with the shape's path to the stop sheet.
 * Both write their result only on success, so a caller's old value survives an error.
 */
#include "drawwin/tools/text/text_block_frame.h"

#include <cmath>
#include <cstring>

#include "formula/eval/cell_inheritance.h"
#include "model/shapes/shape_creation.h"
#include "render/render_context.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/transform_row.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kTransformRow = 1;

// Rows are read with inheritance into a zeroed buffer: a shorter stored row
// leaves its later cells 0.
ErrorCode ReadRow(SheetCursor* c, WORD row, TransformRow* out) {
    BYTE bytes[128] = {};
    const ErrorCode e = GetRowWithInheritance(c, kSectionSingleRows, row, bytes, sizeof bytes, nullptr, nullptr);
    if (!e) std::memcpy(out, bytes, sizeof *out);
    return e;
}

}  // namespace

ErrorCode ReadTextBlockFrame(BlockRef* store, WORD shape, TextBlockFrame* out) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    TransformRow shapeRow{}, textRow{};
    ErrorCode e = SeekSheet(&c, shape);
    if (!e) e = ReadRow(&c, kTransformRow, &shapeRow);
    bool own = false;
    if (!e) {
        // Any failure here counts as having no text row, so its error trace is cleared and not
        // reported; only a failed seek or shape row ends the call.
        own = ReadRow(&c, kTextTransformRow, &textRow) == 0;
        ClearErrorTrace();
    }
    ReleaseSheetCursor(&c);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // Without a row of its own the block is the shape's box about its local pin.
    const TransformRow& r = own ? textRow : shapeRow;
    TextBlockFrame f{};
    f.pinX = own ? r.PinX.value : r.LocPinX.value;
    f.pinY = own ? r.PinY.value : r.LocPinY.value;
    f.width = r.Width.value, f.height = r.Height.value;
    f.locPinX = r.LocPinX.value, f.locPinY = r.LocPinY.value;
    f.angle = own ? r.Angle.value : 0;
    f.flipX = own && r.FlipX != 0, f.flipY = own && r.FlipY != 0;
    f.own = own;
    f.shapeAngle = shapeRow.Angle.value;
    f.shapeFlipX = shapeRow.FlipX != 0, f.shapeFlipY = shapeRow.FlipY != 0;
    *out = f;
    return 0;
}

ErrorCode TextBlockToSheetMatrix(BlockRef* store, WORD shape, WORD stop, AffineMatrix* out) {
    TextBlockFrame f{};
    if (ErrorCode e = ReadTextBlockFrame(store, shape, &f)) return e;
    AffineMatrix m{1, 0, 0, 1, 0, 0};
    if (ErrorCode e = GetShapeToAncestorMatrix(&m, store, shape, stop)) return e;
    // Block to shape: about the local pin, flipped, turned, onto the text pin.
    const double c = std::cos(f.angle), s = std::sin(f.angle);
    const double fx = f.flipX ? -1 : 1, fy = f.flipY ? -1 : 1;
    const AffineMatrix t{c * fx, -s * fy, s * fx, c * fy, 0, 0};
    AffineMatrix text = t;
    // The translation sends the local pin to the text pin: unturned, with flipX, locPinX 1 and
    // pinX 3, tx is 3 - (-1 * 1) = 4, so x = 1 lands on 3. A block without a row has pin equal to
    // local pin and no turn, which gives the identity.
    text.tx = f.pinX - (t.m00 * f.locPinX + t.m01 * f.locPinY);
    text.ty = f.pinY - (t.m10 * f.locPinX + t.m11 * f.locPinY);
    out->m00 = m.m00 * text.m00 + m.m01 * text.m10;
    out->m01 = m.m00 * text.m01 + m.m01 * text.m11;
    out->m10 = m.m10 * text.m00 + m.m11 * text.m10;
    out->m11 = m.m10 * text.m01 + m.m11 * text.m11;
    out->tx = m.m00 * text.tx + m.m01 * text.ty + m.tx;
    out->ty = m.m10 * text.tx + m.m11 * text.ty + m.ty;
    return 0;
}
