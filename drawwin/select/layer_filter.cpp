/*
 * Reduces the layer lookup to yes or no: only an answer of 1 counts, and a null argument means no.
 */
#include "drawwin/select/layer_filter.h"

#include "model/shapes/layers.h"

bool IsOnNamedLayer(SheetCursor* cursor, const char* layerName) {
    return cursor && layerName && IsShapeOnLayerNamed(cursor, layerName) == 1;
}
