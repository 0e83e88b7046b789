// The program that opens a document: the one the registry's classes give
// its extension (".ext" -> class -> shell\open\command), else the desktop's
// opener (xdg-open on the search path). Programs are started with an
// argument vector by absolute path, never through a shell.
#pragma once

#include "platform/types.h"

constexpr UINT SE_ERR_FNF = 2;       // the file is not there
constexpr UINT SE_ERR_NOASSOC = 31;  // nothing opens it

// Above 32 when found (the program's path in result, MAX_PATH bytes);
// else SE_ERR_FNF or SE_ERR_NOASSOC. directory: where a relative name is
// looked for (null: the current folder).
UINT FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result);

// Starts the program with the document as its one argument; false when it
// cannot be started.
BOOL OpenWithProgram(LPCSTR program, LPCSTR document);
// Tests put a starter in place of starting programs; it gets the argument
// vector (null-ended). Null: programs are started.
using DocumentProgramStarter = bool (*)(const char* const* arguments);
void SetDocumentProgramStarter(DocumentProgramStarter starter);
