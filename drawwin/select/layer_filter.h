// Selecting by layer: whether the shape under the cursor lies on the named
// layer (its names compared without case; "{No Layer}" names a shape on none).
#pragma once

struct SheetCursor;

bool IsOnNamedLayer(SheetCursor* cursor, const char* layerName);
