#include "render/render_start.h"

#include "render/render_cache.h"

namespace {
// Filled when the library loads, as the render context's own table is.
const bool kRegistered = (RegisterRenderer(), true);
}  // namespace

void RegisterRenderer() {
    (void)kRegistered;
    RegisterRenderCaches();
}
