// What the renderer registers when the library loads: the page scales of the
// render context and the release of its temporary render caches.
#pragma once

void RegisterRenderer();
