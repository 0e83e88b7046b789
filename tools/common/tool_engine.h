// The engine the build-time tools that write documents start: the control
// block and its texts, the object store with the sheet and document types,
// units and number texts, the formula vocabulary, names, interpreter and
// recalculation, and the file layer. Exits with a message naming the tool
// when a step fails.
#pragma once

#include <string>

#include "core/base/errors.h"

[[noreturn]] void ToolDie(const std::string& what);
void ToolCheck(ErrorCode e, const std::string& what);
void SetToolName(const char* name);
void StartToolEngine();
