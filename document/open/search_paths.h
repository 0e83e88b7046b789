// Finding a file named without a folder on the search path of its kind, with
// one retry under the other name that the name maps give it.
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr UINT kIdsCustomNameMap = 8010;  // "CustomFNMapping"
constexpr UINT kIdrStandardNameMap = 930;

// The search path of a file kind (the control block's text), null when the
// kind has none.
const char* SearchPathOfKind(int kind);

// 1 and the buffer unchanged for a name with a root ("\x", "/x", "C:x").
// Otherwise the name is looked for in each folder of its kind's search path;
// when it is in none, its mapped name is looked for once more. Found: the
// full path replaces the buffer and the result is 1. Not found, no search
// path, or a name whose ".." parts would leave the folder: 0, buffer as it was.
int FindFileOnSearchPath(char* path, int size);

// Looks the name up in one map of NUL-ended short=long lines, read only
// within length bytes (ended early by an empty line).
bool MapNameInList(const char* map, size_t length, const char* name, bool shortToLong, char* out, int size);

// The name's other name from the user's map, then the built-in one; the
// buffer, or null when neither maps it.
char* MapFileName(const char* name, bool shortToLong, char* out, int size);

// Where a document named by a workspace entry is now, first hit wins: its
// name beside the workspace file; for a name that is no stencil, the stored
// path; the search path of its kind; for a stencil, the stored path. 1 and
// the found path in the buffer; else 0 and the bare name.
int ResolveWorkspaceDocPath(const char* workspacePath, char* path, int size);
