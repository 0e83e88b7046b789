/*
 * Splits a personal dictionary's bytes into lines, takes the word from each, and joins lines and
 * added words into bytes again. Keeping the lines beside the words is what lets comments and blank
 * lines outlast a save.
 */
#include "spelling/word_list.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::string WordOfLine(const std::string& line) {
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || line[first] == '#') return {};
    size_t last = line.size();
    while (last > first && IsBlank(line[last - 1])) --last;
    return line.substr(first, last - first);
}

WordList ParseWordList(const char* bytes, size_t size) {
    WordList list;
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        std::string line(bytes + start, end - start);
        // CR LF is one line end; without this step each such line would be followed by an empty
        // one.
        if (end + 1 < size && bytes[end] == '\r' && bytes[end + 1] == '\n') ++end;
        // A NUL is no part of a word: what follows it on the line is dropped.
        if (size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
        std::string word = WordOfLine(line);
        if (!word.empty()) list.words.push_back(std::move(word));
        list.lines.push_back(std::move(line));
        // A final line end adds no empty line, since start then equals size.
        start = end + 1;
    }
    return list;
}

std::string WordListFileBytes(const std::vector<std::string>& lines, const std::vector<std::string>& added) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    for (const std::string& w : added) out += w + "\n";
    return out;
}
