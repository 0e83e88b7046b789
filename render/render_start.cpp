#include "render/render_start.h"

#include "geometry/shape_walk.h"
#include "render/render_cache.h"
#include "render/render_context.h"

namespace {
const DrawingScaleServices kScales = {GetDrawingScale};
}  // namespace

void RegisterRenderer() {
    RegisterDrawingScaleServices(&kScales);
    RegisterRenderCaches();
}
