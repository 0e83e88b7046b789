// The check of a file chosen as a user dictionary: one word a line, '#'
// starting a comment to the line's end, no line longer than the longest
// word the speller takes.
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr DWORD kUserDictionaryScanBytes = 4096;

// The scan of a dictionary's first bytes: a NUL ends it; characters but
// the line feed count toward the line (a double-byte character as one),
// except inside a comment. False when a line is longer than maxWord.
bool UserDictionaryBytesFit(const BYTE* bytes, size_t size, DWORD maxWord);
// 1 when the file may serve as a user dictionary, else 0. When nothing is
// at the path, the path has no extension and the buffer has room, "." and
// "DIC" (string 9900) are appended to it. A file that cannot be opened
// counts as valid; else its first 4096 bytes are scanned.
int CheckUserDictionaryFile(char* path, DWORD size);
