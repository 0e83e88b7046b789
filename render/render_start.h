// What the renderer registers when the library loads (and again when a test
// asks): the page scales of the render context and the release of its
// temporary render caches.
#pragma once

void RegisterRenderer();
