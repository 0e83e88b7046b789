// Text helpers of the add-ons over code page 1252, where every character is
// one byte: a fit is never half a character.
#include <cstring>

#include "addons/addonsupport/addon_support.h"

// Counts the bytes of text that fit when one byte of the limit is kept for the terminator: ten
// characters in a limit of 10 give 9, three give 3.
int FitCharsToBytes(const char* text, int limit) {
    if (!text || limit <= 0) return 0;
    int n = static_cast<int>(std::strlen(text));
    return n < limit ? n : limit - 1;
}

// room goes in and out: it falls by the characters copied, so the terminator's byte still counts
// as free for a following piece. mark is written only when the text was cut.
void CopyFitting(char* buffer, const char* text, int* room, WORD* mark) {
    if (!buffer || !room || *room <= 0) return;
    const char* t = text ? text : "";
    int n = static_cast<int>(std::strlen(t));
    if (n < *room) {
        std::memcpy(buffer, t, static_cast<size_t>(n) + 1);
        *room -= n;
        return;
    }
    int fit = FitCharsToBytes(t, *room);
    std::memcpy(buffer, t, static_cast<size_t>(fit));
    buffer[fit] = 0;
    *room = 1;
    if (mark) *mark = 0xFFFE;
}

int FindListItem(const char* word, const char* list, char separator) {
    // A word holding the separator could not equal a single item, so it is refused at once. An
    // empty word does match an empty item, as at index 1 of a;;c.
    if (!word || !list || std::strchr(word, separator)) return -1;
    size_t length = std::strlen(word);
    int index = 0;
    for (const char* p = list;; ++index) {
        const char* end = std::strchr(p, separator);
        size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n == length && std::memcmp(p, word, n) == 0) return index;
        if (!end) return -1;
        p = end + 1;
    }
}

// Answers a pointer into the list, not a copy, so the item ends at length and not at a terminator.
// n counts from 0, and an empty list has no item 0.
const char* GetListItem(int n, const char* list, char separator, int* length) {
    if (length) *length = 0;
    if (n < 0 || !list || !*list) return nullptr;
    const char* p = list;
    for (int i = 0; i < n; ++i) {
        p = std::strchr(p, separator);
        if (!p) return nullptr;
        ++p;
    }
    const char* end = std::strchr(p, separator);
    if (length) *length = static_cast<int>(end ? end - p : static_cast<long>(std::strlen(p)));
    return p;
}

// Cuts the end in place and returns a pointer that may lie past the start, so a buffer must be
// freed by its original pointer.
char* TrimBlanks(char* text) {
    if (!text) return text;
    while (*text == ' ') ++text;
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
    return text;
}

std::string FormulaStringLiteral(std::string_view text) {
    std::string literal;
    literal.reserve(text.size() + 2);
    literal += '"';
    for (char c : text) {
        literal += c;
        if (c == '"') literal += '"';
    }
    literal += '"';
    return literal;
}

bool IsFormulaStringLiteral(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
    std::string_view inner = text.substr(1, text.size() - 2);
    for (size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] != '"') continue;
        // Quotes inside must come in pairs, taken from the left: in "a"b" the inner quote is
        // followed by b, so the text fails.
        if (i + 1 >= inner.size() || inner[i + 1] != '"') return false;
        ++i;
    }
    return true;
}
