/*
 * Reads a shape's layer state through a short-lived cursor and identifies the reader used.
 */
#include "render/shape_layer_state.h"

#include "model/shapes/layers.h"
#include "sheet/sheet_cursor.h"

ErrorCode ReadShapeLayerState(BlockRef* store, WORD shape, BYTE* state, BYTE* colour) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, shape);
    // After a failed seek both outputs stay unwritten, but the cursor is still released.
    if (!e) e = GetShapeLayerState(&c, state, colour);
    ReleaseSheetCursor(&c);
    return e;
}

bool IsShapeLayerStateReader(ErrorCode (*reader)(SheetCursor* shape, BYTE* state, BYTE* colour)) {
    // Compares addresses, so a wrapper around that reader gives false.
    return reader != nullptr && reader == &GetShapeLayerState;
}
