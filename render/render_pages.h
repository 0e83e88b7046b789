// The pages as the render caches' list asks for them: a page's background,
// whether it is a master, a page of the same document by id, the drawing
// scale's units and the current units.
#pragma once

struct RenderPageServices;

const RenderPageServices* DocumentRenderPages();
