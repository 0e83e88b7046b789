#include "render/render_start.h"

#include "render/render_cache.h"
#include "render/shape_drawing.h"
#include "render/shape_extents.h"

namespace {
// Filled when the library loads, as the render context's own table is.
const bool kRegistered = (RegisterRenderer(), true);
}  // namespace

void RegisterRenderer() {
    (void)kRegistered;
    RegisterRenderCaches();
    RegisterShapeDrawing();
    RegisterShapeExtents();
}
