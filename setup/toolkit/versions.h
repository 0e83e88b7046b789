// Version texts of the setup information file ("4.0.0.125"): up to four
// decimal fields separated by dots.
#pragma once

#include <string>

// Field n (1 to 4) of the version as a number; 0 when missing or not a number.
long LGetVersionNthField(const std::string& version, int n);
// -1, 0 or 1 as a is older than, equal to or newer than b, field by field.
int CompareVersions(const std::string& a, const std::string& b);
// The file version of the file's version block ("5.0.0.0"); empty when the
// file has none or cannot be read.
std::string FileVersionText(const std::string& path);
