// Fills the render caches' list tables (RenderCacheServices with its
// RenderPageServices) with the render caches' own entries and the
// documents' pages (render/render_pages).
#include "app/startup/drawing/render_cache_seams.h"

#include "render/render_cache.h"
#include "render/render_pages.h"
#include "sheet/render_cache_list.h"

void InstallRenderCacheListSeams() { RegisterRenderCacheServices(RenderCacheListServices(), DocumentRenderPages()); }
