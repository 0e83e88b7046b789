#include "render/drawing_model_services.h"

#include "model/shapes/layers.h"
#include "model/shapes/shape_text.h"

namespace {
const GeometryModelServices kDrawing = [] {
    GeometryModelServices s{};
    s.GetShapeLayerState = GetShapeLayerState;
    s.HasTextBlock = HasShapeText;
    return s;
}();
}  // namespace

int HasShapeText(SheetCursor* shape) {
    SheetText text;
    const bool has = GetSheetText(shape, &text, false, false) == 0 && text.text;
    ReleaseSheetText(&text);
    return has ? 1 : 0;
}

const GeometryModelServices* DrawingModelServices() { return &kDrawing; }
void InstallDrawingModelServices() { RegisterGeometryModelServices(&kDrawing); }
