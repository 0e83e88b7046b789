/*
 * Small in-place helpers that allocate nothing; QuoteText can fail, and then leaves the text as it
 * was.
 */
#include "core/base/small_helpers.h"

#include <cstring>

#include "core/base/errors.h"

WORD QuoteText(char* text, size_t bufferSize, bool noQuotedTest) {
    if (!text) return ReportError(kErrNullPointer, nullptr, 16500);
    size_t n = strnlen(text, bufferSize);
    if (!noQuotedTest && n >= 2 && text[0] == '"' && text[n - 1] == '"') return 0;
    // Two quotes and the terminator make the 3: five characters need a buffer of 8.
    if (n + 3 > bufferSize) return ReportError(kErrQuotedTooLong, nullptr, 16501);
    std::memmove(text + 1, text, n);
    text[0] = '"';
    text[n + 1] = '"';
    text[n + 2] = 0;
    return 0;
}

int LowestSetBit(WORD value) {
    if (!value) return -1;
    int i = 0;
    while (!(value & 1)) {
        value >>= 1;
        ++i;
    }
    return i;
}

void ClearHandle(DWORD* handle) {
    if (handle) *handle = 0;
}
