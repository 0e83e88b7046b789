// Painting a stencil window: its background and the cells that meet the
// paint rectangle, with one scratch icon record for them all.
#pragma once

#include "platform/types.h"

struct StencilWindowRecord;
struct WindowMessageArgs;

// The window's layout must be valid (placed) before its paint.
WORD PaintStencilWindow(StencilWindowRecord* w);
// Answers erased; fills the clip box with the stencil background, the brush
// aligned with the content.
WORD EraseStencilWindow(StencilWindowRecord* w, WindowMessageArgs* args);
