// The engine the build-time tools that write documents start: the control
// block and its texts, the object store with the sheet and document types,
// units and number texts, the formula vocabulary, names, interpreter and
// recalculation, the file layer, and shape editing as the program has it
// (new shapes in a document's default styles, which they inherit from). Exits with a message naming the tool
// when a step fails.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "core/store/block_ref.h"

[[noreturn]] void ToolDie(const std::string& what);
void ToolCheck(ErrorCode e, const std::string& what);
void SetToolName(const char* name);
void StartToolEngine();
// The document the tool writes (its root; null when done): the names of its
// styles, pages and masters are kept under it.
void SetToolDocument(BlockRef* root);
// A built master's stamp: its own id, and a stamp time made from the built
// document's and the master's names, so that every build writes the same
// bytes and no two built masters match each other in a merge (never 0: a
// master never stamped matches none).
void StampBuiltMaster(BlockRef* master, const std::string& document, const std::string& name);
