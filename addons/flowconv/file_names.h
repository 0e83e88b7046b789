// File-name helpers of the converter.
#pragma once

#include <string>

// Whether the file system reports a status for the path.
bool ConverterFileExists(const char* path);
// The text after the last "." when that "." stands after the last "\" or "/"
// and the text is not empty; else empty.
std::string ConverterFileExtension(const char* path);
// A plain file name: not empty, no separator or drive, not ".." or ".".
bool IsPlainFileName(const std::string& name);
