// The stencil of basic masters written beside the sample drawing.
#pragma once

#include <string>

// Writes the stencil to the path (a .pxs file) with the program's own save.
void BuildBasicStencil(const std::string& path);
