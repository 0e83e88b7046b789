// The render cache lists of the sheet layer on the rendering's caches and
// the documents' pages: a page's background chain, its drawing units.
#pragma once

// Fills the lists' tables (at the rendering's start-up).
void InstallRenderCacheListSeams();
