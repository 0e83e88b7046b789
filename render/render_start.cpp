#include "render/render_start.h"

#include "geometry/shape_walk.h"
#include "render/render_cache.h"
#include "render/render_context.h"

namespace {
const DrawingScaleServices kScales = {GetDrawingScale};
// Filled when the library loads, as the render context's own table is.
const bool kRegistered = (RegisterRenderer(), true);
}  // namespace

void RegisterRenderer() {
    (void)kRegistered;
    RegisterDrawingScaleServices(&kScales);
    RegisterRenderCaches();
}
