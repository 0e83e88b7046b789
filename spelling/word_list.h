// A personal dictionary's file: a word a line; a line whose first character
// other than a blank is '#' is a comment. Lines end with LF, CR LF or CR.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct WordList {
    std::vector<std::string> lines;  // the file's lines as read, without their ends
    std::vector<std::string> words;  // the words among them, blanks around them removed
};

WordList ParseWordList(const char* bytes, size_t size);
// The word of one line, empty for a comment or a blank line.
std::string WordOfLine(const std::string& line);
// The file's bytes: its lines as read, then the added words, each ended by LF.
std::string WordListFileBytes(const std::vector<std::string>& lines, const std::vector<std::string>& added);
