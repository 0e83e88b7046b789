// Strings and raw data loaded by number: from the edition resource library
// when one is loaded and has them, else from the given module or the
// program's resource module (the executable). The library itself holds no
// string or data tables.
#pragma once

#include <string>

#include "platform/types.h"

// Characters copied (0 when the string is empty or missing everywhere).
int LoadResString(HMODULE module, UINT id, char* buffer, int size);
int LoadResStringW(HMODULE module, UINT id, WCHAR* buffer, int size);
// The string as a copy (at most 255 characters; empty when missing).
std::string LoadResText(UINT id);
// The loaded raw data resource (RT_RCDATA) of the id, null when it exists
// nowhere. When size is given it receives the resource's byte count.
HGLOBAL FindResData(HMODULE module, UINT id, DWORD* size = nullptr);
// The bytes of a resource that FindResData gave (read-only); null for 0.
const BYTE* LockResData(HGLOBAL data);
// Adds flags to the process's error mode; returns the previous mode.
UINT AddErrorMode(UINT flags);

// The executable's start-up: records the program's modules in the control
// block, loads the edition resource library from the program folder (the
// technical edition's first, then the standard one; 0 when neither loads)
// and routes error messages through LoadResString.
void LoadEditionLibrary();
// Frees the edition library at exit.
void FreeEditionLibrary();
