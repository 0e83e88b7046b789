/*
 * Splits the bytes at separators and keeps, in file order and with any duplicates, the pieces that
 * pass IsPlainName.
 */
#include "spelling/dictionary_list.h"

#include <cctype>

namespace {
constexpr size_t kLongestName = 64;

bool IsPlainName(const std::string& n) {
    if (n.empty() || n.size() > kLongestName) return false;
    for (unsigned char c : n)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';'; }
}  // namespace

std::vector<std::string> ParseDictionaryList(const char* bytes, size_t size) {
    std::vector<std::string> names;
    std::string current;
    for (size_t i = 0; i <= size; ++i) {
        // The end of the bytes closes the last name as a separator would; it is tested first so
        // that bytes[size] is not read.
        if (i == size || IsSeparator(bytes[i])) {
            if (IsPlainName(current)) names.push_back(current);
            current.clear();
        } else if (current.size() <= kLongestName) {
            // Growth stops at 65 characters, one over the limit, so a longer piece is refused
            // whole instead of being cut to an acceptable 64.
            current += bytes[i];
        }
    }
    return names;
}
