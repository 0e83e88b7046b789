/*
 * Tests the locked bit of the layer state; failed reads give false.
 */
#include "drawwin/view/shape_layer_check.h"

#include "model/shapes/layers.h"

bool LayersHoldShapeBack(SheetCursor* cursor) {
    BYTE state = 0;
    return GetShapeLayerState(cursor, &state, nullptr) == 0 && (state & kLayerStateLocked);
}
