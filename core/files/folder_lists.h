// Folder lists: the ';'-separated folders that settings give for templates,
// stencils, add-ons and other files. Each entry becomes a lower-case
// absolute folder path that names an existing directory.
#pragma once

#include <string>

#include "platform/types.h"

// The program module's full path up to and including its last backslash,
// lower-cased; "\" when the module path cannot be had.
void GetProgramFolder(char* buffer, int size);

// A pattern entry ("x\*.pxs") stands for its folder: the entry is cut at the
// '*' and then after its last separator (nothing left when there is none).
void CutPatternEntry(std::string* entry);

// Takes entries from the cursor until one gives a folder and returns the
// advanced cursor; the buffer then holds the folder, a backslash and the
// file part (empty when no entry gave one). Relative entries are taken
// under the base folder.
const char* NextPathFromList(const char* cursor, const char* baseFolder, const char* filePart, char* buffer,
                             int size);

// The first path of a folder of the list (base folder null: the program
// folder) at which the file exists, in the buffer; null when none.
char* FindFileOnFolderList(const char* list, const char* baseFolder, const char* fileName, char* buffer, int size);
