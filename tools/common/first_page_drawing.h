// A drawing of one page made by a tool or a benchmark: a new version-4
// drawing whose first page the caller fills, saved at a path. A failure ends
// the program with a message (ToolCheck).
#pragma once

#include <functional>
#include <string>

struct SheetCursor;

// `draw` fills the page through the cursor, which stands on the page sheet.
void WriteFirstPageDrawing(const std::string& path, const std::function<void(SheetCursor*)>& draw);
