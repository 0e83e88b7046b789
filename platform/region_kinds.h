// The kinds of region that clipping, region and scrolling calls answer,
// shared by the drawing layer and the window manager.
#pragma once

constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
