// Files of other programs' formats: the built-in table of the formats that
// converter add-ons open and save, the common dialog's filters for them, and
// the command that converts a path.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

constexpr int kForeignOpenDialog = 1;
constexpr int kForeignSaveDialog = 2;
constexpr WORD kCmdInsertPictureAsDrawing = 1527;

struct ForeignFileRow {
    WORD command;  // 0 ends the table
    int dialogKind;
    UINT filterName;  // string ids
    UINT patterns;
};
extern const ForeignFileRow ForeignFileTable[];

// Appends, for each available row of the kind, its filter name and its
// patterns, each NUL-ended, while they fit before end.
void AppendForeignFileFilters(int dialogKind, char** write, const char* end);
// The converter command for the path's extension, 1527 for a picture file
// in the open dialog, else 0.
WORD FindForeignFileCommand(int dialogKind, const char* path);
// The command of a foreign file whose converter add-on is installed, else 0.
WORD IsForeignFile(int dialogKind, const char* path);
// Runs the converter bound to the path's command; -1 when there is none.
int OpenForeignFile(int dialogKind, const char* path);
// 0 for a native file or an extension no filter of the list matches; 2 when
// it matches and an add-on saves that format; 1 when it matches without one.
int MatchForeignFileFilter(const char* path, const char* filterList, DWORD listLength);
