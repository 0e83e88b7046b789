// A dictionary list file (written beside the library for each dictionary
// name of the language table): the names of the dictionaries it stands for,
// separated by blanks, commas, semicolons or line ends. Only plain names
// (letters, digits, '_' and '-', at most 64) are taken: a name is never a path.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

std::vector<std::string> ParseDictionaryList(const char* bytes, size_t size);
