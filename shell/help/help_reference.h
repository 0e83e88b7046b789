// Help references: "file!keyword" texts of shapes, menu items and the HELP
// function, and where a named help file may be opened from.
#pragma once

#include "platform/types.h"

// Splits at the first '!': the part before is the file, the part after the
// keyword; without '!' all of the text is the file and the keyword is empty.
// Both outputs are terminated and cut to their sizes.
void SplitHelpReference(const char* text, char* file, int fileSize, char* keyword, int keywordSize);

// The help file of a name: its file name part (the text after the last
// folder separator or drive) found in a folder of the HelpPath setting.
// False, with an empty buffer, when it is not found there.
bool FindHelpFileOnHelpPath(const char* name, char* buffer, int size);
// The folders of the HelpPath setting as the lookup takes them (relative
// ones under the program folder), separated by "; "; "(none)" without any.
void DescribeHelpFolders(char* buffer, int size);
